// The wait display and the messages of the ERP and SAP exchange runs.

#include "ErpWaitDisplay.h"

#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

namespace ErpWaitDisplay_cpp {

// A language text shorter than this is taken for a further key.
constexpr int kLookAgainBelow = 40;

}  // namespace ErpWaitDisplay_cpp

vc_String ErpWaitDisplay::text(const vc_String& key)
{
    using namespace ErpWaitDisplay_cpp;
    vc_String shown = zel_LangInterface::langStr(key);
    if (shown.length() < kLookAgainBelow)
        shown = zel_LangInterface::langStr(shown);
    return shown;
}

void ErpWaitDisplay::begin(const wchar_t* key)
{
    zel_ReportScope errors(false);
    if (errors)
        errors->beginWait(text(vc_String(key)).asWChar());
}

void ErpWaitDisplay::step(const wchar_t* key, int step)
{
    zel_ReportScope errors(false);
    if (errors)
        errors->waitProgress(text(vc_String(key)).asWChar(), step);
}

void ErpWaitDisplay::end(const wchar_t* key)
{
    zel_ReportScope errors(false);
    if (errors)
        errors->waitText(text(vc_String(key)).asWChar());
}

void ErpWaitDisplay::message(const wchar_t* key)
{
    zel_ReportScope errors(false);
    if (errors)
        errors->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
}
