// Services around the session's life: the read-only switch, the continuous
// check thread, waste baskets and stale application update managers.

#include "ow_Database.h"

#include "ow_DatabaseDetail.h"

#include "ObjectListHolder.h"
#include "PBiLink.h"
#include "PDOM.h"
#include "PError.h"
#include "odb_activity.h"
#include "ow_BackgroundJobs.h"
#include "ow_DatabaseServices.h"
#include "ow_KernelState.h"
#include "ow_accessData.h"
#include "win_thread.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

using odbase::kUnit;

namespace {

// Set the first time the session is made read-only here; never cleared.
std::atomic<bool> g_readOnlySet{false};

// Hands the check thread's handle between the stopping side and the thread
// that ends by itself, so that it is closed exactly once. Made before the
// program starts: the database object's end still stops the thread.
std::mutex g_checkThreadLock;

std::mutex& checkThreadLock()
{
    return g_checkThreadLock;
}

constexpr int kStopWaits = 100;
constexpr uint32_t kStopWaitMs = 100;

}  // namespace

void ow_Database::updateReadOnlyState()
{
    if (odbase::isApplication("Halvard"))
        return;
    ow_KernelState& state = odbase::kernelState();
    if (isWritable()) {
        // A read-only bit that other code set is not ours to clear.
        if (state.isReadOnly() && g_readOnlySet.load())
            state.setReadOnly(false);
        return;
    }
    if (!state.isReadOnly()) {
        state.setReadOnly(true);
        g_readOnlySet = true;
    }
}

// --- the continuous-check thread ---------------------------------------------------------------------------------

void ow_Database::startCheckThread()
{
    std::lock_guard<std::mutex> lock(checkThreadLock());
    if (m_checkThread)
        return;
    ObjectListHolder& holder = ObjectListHolder::instance();
    holder.setMainThreadId(win::GetCurrentThreadId());
    holder.setCheckThreadState(0);
    if (!odbase::isApplication("Halvard"))
        return;
    auto thread = std::make_unique<win::Thread>();
    // The thread lowers its own priority before anything else, so that the
    // check cycle's raise to normal is always the later change.
    if (!thread->Start([] {
            win::SetCurrentThreadIdlePriority();
            return uint32_t(THREAD_Execute(L"CHECKCONTINUOS"));
        }))
        return;
    m_checkThread = std::move(thread);
}

void ow_Database::stopCheckThread()
{
    std::unique_ptr<win::Thread> thread;
    {
        std::lock_guard<std::mutex> lock(checkThreadLock());
        thread = std::move(m_checkThread);
    }
    if (!thread)
        return;
    ObjectListHolder& holder = ObjectListHolder::instance();
    holder.setCheckThreadState(1);
    for (int i = 0; i < kStopWaits && holder.checkThreadState() != 2; ++i)
        odbase::sleepMs(kStopWaitMs);
    // A thread that did not stop in time is never ended by force (it might be
    // in the middle of writing an entry): it is left to run out on its own,
    // without its handle, and the error file says so.
    if (holder.checkThreadState() == 2 && thread->Wait(10 * kStopWaitMs)) {
        thread->Join();
        return;
    }
    thread->Detach();
    zel_ReportScope scope;
    scope->writeErrorFile(L"The background check did not stop within 10 seconds; it ends on its own.");
}

void ow_Database::closeCheckThreadHandle()
{
    std::unique_ptr<win::Thread> thread;
    {
        std::lock_guard<std::mutex> lock(checkThreadLock());
        thread = std::move(m_checkThread);
    }
    // Called on the thread itself: it runs on to its end without a handle.
    if (thread)
        thread->Detach();
}

// --- waste baskets ---------------------------------------------------------------------------------------------------------

ow_WasteBasket* ow_Database::wasteBasket(const vc_String& name)
{
    if (!isConnected(name))
        return nullptr;
    if (ow_accessData* record = accessData(name))
        return record->wasteBasket;
    return ow_DatabaseManagers::current().newWasteBasket();
}

bool ow_Database::emptyWasteBasket(const vc_String& name)
{
    try {
        ow_WasteBasket* basket = wasteBasket(name);
        if (!basket)
            return true;
        ow_DatabaseManagers::current().emptyBasket(basket);
        return true;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return false;
}

// --- stale application update managers ------------------------------------------------------------------------------

void ow_Database::removeStaleUpdateManagers()
{
    ow_DatabaseManagers::current().removeStaleUpdateManagers();
}
