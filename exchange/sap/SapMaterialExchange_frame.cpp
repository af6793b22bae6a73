// The bridge step the material-side SAP runs share: the wait display of a
// run, the bridge program started with the run's words and awaited, and the
// password handed to it.

#include "SapMaterialExchange.h"

#include "ErpInterface.h"
#include "ErpWaitDisplay.h"
#include "SapBridge.h"
#include "vc_Settings.h"
#include "win_path.h"

#include <string>
#include <vector>

vc_String SapMaterialExchange::waitText(const vc_String& key)
{
    return ErpWaitDisplay::text(key);
}

void SapMaterialExchange::showWaitStart(const wchar_t* key)
{
    ErpWaitDisplay::begin(key);
    ErpWaitDisplay::step(key, 0);
}

void SapMaterialExchange::showWaitStep(const wchar_t* key, int step)
{
    ErpWaitDisplay::step(key, step);
}

void SapMaterialExchange::showWaitEnd(const wchar_t* key)
{
    ErpWaitDisplay::end(key);
}

vc_String SapMaterialExchange::bridgePassword()
{
    // The users' own passwords are kept only as salted hashes, so none can
    // be handed on: the bridge gets the SAP password of the settings.
    return ErpInterface::unscrambleErpPassword(settings::SapPwd.text(), sapLogin());
}

bool SapMaterialExchange::runBridge(const vc_String& parameterFile, const vc_String& runModeCode, bool showProgress)
{
    std::vector<std::wstring> words;
    // The bridge runs here and takes the file in this system's own form: the
    // settings may name it with "\".
    words.push_back(L"INIFILE=" + win::ToNativePath(parameterFile.wstr()));
    words.push_back(L"USER=" + sapLogin().wstr());
    if (!runModeCode.isEmpty())
        words.push_back(L"RUNNINGMODE=" + runModeCode.wstr());

    if (showProgress)
        showWaitStep(L"WAIT_FOR_ERP", 3);
    if (SapBridge::run(words, bridgePassword()))
        return true;

    if (showProgress)
        showWaitEnd(L"WAIT_READY");
    ErpWaitDisplay::message(L"INFO_ERROR_ON_PROGRAM");
    return false;
}
