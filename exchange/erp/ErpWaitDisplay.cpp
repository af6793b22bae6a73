// The wait display and the messages of the ERP and SAP exchange runs.

#include "ErpWaitDisplay.h"

#include "vc_String.h"
#include "win_sync.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <algorithm>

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

uint32_t ErpWaitDisplay::bridgeWaitLimit(const vc_String& configured)
{
    uint64_t limit = 0;
    for (const wchar_t c : configured.wstr()) {
        if (c < L'0' || c > L'9')
            break;
        limit = std::min<uint64_t>(limit * 10 + uint64_t(c - L'0'), win::INFINITE - 1);
    }
    return limit == 0 ? kDefaultBridgeWaitMs : uint32_t(limit);
}

ProcessRunner::WaitEnd ErpWaitDisplay::runBridge(const std::vector<std::wstring>& args, uint32_t limitMs)
{
    return ProcessRunner().runExternalProgramWithin(args, limitMs, [] {
        zel_ReportScope errors(false);
        return errors && errors->waitCancelled();
    });
}

const wchar_t* ErpWaitDisplay::bridgeFailure(ProcessRunner::WaitEnd end)
{
    switch (end) {
    case ProcessRunner::WaitEnd::Ended:
        return nullptr;
    case ProcessRunner::WaitEnd::TimedOut:
        return L"INFO_ERP_BRIDGE_TIMEOUT";
    case ProcessRunner::WaitEnd::Cancelled:
        return L"INFO_ERP_BRIDGE_CANCELLED";
    case ProcessRunner::WaitEnd::NotStarted:
        break;
    }
    return L"INFO_ERROR_ON_PROGRAM";
}
