// Services around the session's life: the read-only switch, the continuous
// check thread, waste baskets and stale application update managers.

#include "ow_Database.h"

#include "ow_DatabaseDetail.h"

#include "ObjectListHolder.h"
#include "PBiLink.h"
#include "PDOM.h"
#include "PError.h"
#include "odb_activity.h"
#include "ow_AppUpdateManager.h"
#include "ow_DBUpdateManager.h"
#include "ow_KernelState.h"
#include "ow_WasteBasket.h"
#include "ow_accessData.h"
#include "win_thread.h"
#include "zel_ErrorManager.h"
#include "ow_DatabaseStandins.h"
#include "zel_UpdateManager.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

using odbase::kUnit;

// The check thread's work (background-thread module).
void THREAD_Execute(const wchar_t* command);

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
    if (!thread->Start([] {
            THREAD_Execute(L"CHECKCONTINUOS");
            return uint32_t(0);
        }))
        return;
    thread->SetIdlePriority();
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
    // A thread that did not stop in time cannot be ended by force here: it is
    // left to run out on its own, without its handle.
    if (holder.checkThreadState() == 2 && thread->Wait(10 * kStopWaitMs))
        thread->Join();
    else
        thread->Detach();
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
    return new ow_WasteBasket;
}

bool ow_Database::emptyWasteBasket(const vc_String& name)
{
    try {
        ow_WasteBasket* basket = wasteBasket(name);
        if (!basket)
            return true;
        odbase::emptyBasket(basket);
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
    std::vector<o_transinfo> transactions;
    try {
        odbase::client().getactivityinfo(nullptr, nullptr, nullptr, &transactions, nullptr);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        return;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        return;
    }
    ow_AppUpdateManager* own = zel_UpdateManager::instance()->appUpdateManager();
    if (!own)
        return;

    auto isActive = [&](uint64_t id) {
        for (const o_transinfo& t : transactions)
            if (odb::fromUid(t.id) == id)
                return true;
        return false;
    };

    std::vector<ow_AppUpdateManager*> stale;
    for (std::size_t d = 0; d < odbase::databaseManagersOf(own).size(); ++d) {
        ow_DBUpdateManager* databaseManager = nullptr;
        try {
            databaseManager = odbase::databaseManagersOf(own).relative(d);
            if (!databaseManager)
                continue;
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
            continue;
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
            continue;
        }
        // The list shrinks as managers leave it: walk a copy of it.
        const PLinkVstr links = odbase::applicationManagersOf(databaseManager).links();
        for (std::size_t a = 0; a < links.size(); ++a) {
            ow_AppUpdateManager* manager = nullptr;
            uint64_t id = 0;
            try {
                manager = static_cast<ow_AppUpdateManager*>(links[a].get());
                if (!manager || manager == own)
                    continue;
                uint32_t low = 0;
                uint32_t high = 0;
                odbase::transactionIdOf(manager, low, high);
                id = (uint64_t(high) << 32) | low;
            } catch (const PError& e) {
                reportCaughtDatabaseError(e, kUnit, __LINE__);
                continue;
            } catch (...) {
                reportCaughtException(kUnit, __LINE__);
                continue;
            }
            if (isActive(id))
                continue;
            if (std::find(stale.begin(), stale.end(), manager) == stale.end())
                stale.push_back(manager);
            try {
                odbase::removeAppUpdateManager(databaseManager, manager);
            } catch (const PError& e) {
                reportCaughtDatabaseError(e, kUnit, __LINE__);
            } catch (...) {
                reportCaughtException(kUnit, __LINE__);
            }
        }
    }
    for (ow_AppUpdateManager* manager : stale) {
        try {
            delete manager;
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }
    }
}
