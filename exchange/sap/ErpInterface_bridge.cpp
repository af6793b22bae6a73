// The bridge step the SAP requisition and customer runs share.

#include "ErpInterface.h"

#include "ErpWaitDisplay.h"
#include "SapBridge.h"
#include "win_path.h"
#include "zel_ErrorManager.h"

#include <string>
#include <vector>

bool ErpInterface::runSapBridge(const vc_String& parameterFile)
{
    const vc_String login = sapLogin();
    const std::vector<std::wstring> words = {L"INIFILE=" + win::ToNativePath(parameterFile.wstr()),
                                             L"DEFPATH=" + win::ToNativePath(sapDefaultPath().wstr()),
                                             L"USER=" + login.wstr()};
    ErpWaitDisplay::step(L"WAIT_FOR_ERP", 3);
    if (SapBridge::run(words, unscrambleErpPassword(sapPasswordEntry(), login)))
        return true;
    // A wait the user cancelled ended the bridge: it did start.
    bool cancelled = false;
    {
        zel_ReportScope errors(false);
        cancelled = errors && errors->waitCancelled();
    }
    ErpWaitDisplay::end(L"WAIT_READY");
    ErpWaitDisplay::message(cancelled ? L"INFO_ERP_BRIDGE_CANCELLED" : L"INFO_ERROR_ON_PROGRAM");
    return false;
}
