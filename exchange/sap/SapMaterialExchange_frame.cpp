// The bridge step the material-side SAP runs share: the wait display of a
// run, the bridge program started with the run's words and awaited, and the
// password handed to it.

#include "SapMaterialExchange.h"

#include "ErpInterface.h"
#include "SapBridge.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <string>
#include <vector>

namespace SapMaterialExchange_frame_cpp {

// Short language texts are keys of longer ones.
constexpr int kLookAgainBelow = 40;

}  // namespace SapMaterialExchange_frame_cpp

vc_String SapMaterialExchange::waitText(const vc_String& key)
{
    using namespace SapMaterialExchange_frame_cpp;
    vc_String text = zel_LangInterface::langStr(key);
    if (text.length() < kLookAgainBelow)
        text = zel_LangInterface::langStr(text);
    return text;
}

void SapMaterialExchange::showWaitStart(const wchar_t* key)
{
    zel_ReportScope scope(false);
    if (!scope)
        return;
    const vc_String text = waitText(vc_String(key));
    scope->beginWait(text.asWChar());
    scope->waitProgress(text.asWChar(), 0);
}

void SapMaterialExchange::showWaitStep(const wchar_t* key, int step)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->waitProgress(waitText(vc_String(key)).asWChar(), step);
}

void SapMaterialExchange::showWaitEnd(const wchar_t* key)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->progressEnd(waitText(vc_String(key)).asWChar());
}

vc_String SapMaterialExchange::bridgePassword()
{
    // The users' own passwords are kept only as salted hashes, so none can
    // be handed on: the bridge gets the SAP password of the settings.
    return ErpInterface::unscrambleErpPassword(sapSetting(L"SAP_PWD"), sapLogin());
}

bool SapMaterialExchange::runBridge(const vc_String& parameterFile, const vc_String& runModeCode, bool showProgress)
{
    std::vector<std::wstring> words;
    words.push_back(L"INIFILE=" + parameterFile.wstr());
    words.push_back(L"USER=" + sapLogin().wstr());
    if (!runModeCode.isEmpty())
        words.push_back(L"RUNNINGMODE=" + runModeCode.wstr());

    if (showProgress)
        showWaitStep(L"WAIT_FOR_ERP", 3);
    if (SapBridge::run(words, bridgePassword()))
        return true;

    if (showProgress)
        showWaitEnd(L"WAIT_READY");
    zel_ReportScope scope(false);
    if (scope)
        scope->showMessage(zel_LangInterface::langStr(vc_String(L"INFO_ERROR_ON_PROGRAM")).asWChar());
    return false;
}
