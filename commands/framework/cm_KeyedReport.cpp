#include "cm_KeyedReport.h"

#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_UcString.h"

#include <string>

void cm_reportKeyed(const wchar_t* key, const char* unit, int line, const vc_String& extra)
{
    const std::wstring keyText = key != nullptr ? key : L"";
    std::wstring text;
    for (const char* c = unit != nullptr ? unit : ""; *c; ++c)
        text += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    text += L" (line " + std::to_wstring(line) + L") ";
    if (keyText.size() < 40)
        text += L". [" + keyText + L"]  " + zel_LangInterface::langStr(vc_String(keyText)).wstr();
    else
        text += keyText;
    const std::wstring detail = L" " + extra.wstr();
    // A temporary manager when none is registered: the failure is never lost.
    zel_ReportScope errors;
    errors->reportDetail(zel_UcString(text.c_str()), detail.c_str());
}

void cm_reportKeyedAndTell(const wchar_t* key, const char* unit, int line, const vc_String& extra)
{
    cm_reportKeyed(key, unit, line, extra);
    const std::wstring told =
        zel_LangInterface::langStr(vc_String(key != nullptr ? key : L"")).wstr() + L" " + extra.wstr();
    zel_ReportScope errors;
    errors->showMessage(told.c_str());
}
