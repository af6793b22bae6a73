// Commit, lock downgrade, savepoints, the commit of single objects while a
// report runs, and the fast-release accounting of objects in use.

#include "ow_Database.h"

#include "ow_DatabaseAdmin.h"
#include "ow_DatabaseDetail.h"

#include "PDOM.h"
#include "PError.h"
#include "VSession.h"
#include "odb_c.h"
#include "ow_DatabaseServices.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_accessData.h"
#include "vc_Environment.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_PersistentObject.h"
#include "zel_UcString.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

using odbase::kUnit;

namespace {

constexpr int kCommitAttempts = 5;
constexpr o_4b kCommitObjectsAction = 18;

std::atomic<int64_t> g_commitRetryDelayMs{5000};

// Set while the commit lets the object manager apply its pending counts, so
// that a commit started from inside that step does not repeat it.
std::atomic<bool> g_refreshGuard{false};

// Use count per object of the fast-release accounting, for the process;
// guarded by the database object's layerLock. Keyed by identity only: the
// objects are never touched through it. Made before the program starts, so
// it outlives the database object, whose end may still commit.
std::map<const zel_PersistentObject*, int32_t> g_objectUse;

std::map<const zel_PersistentObject*, int32_t>& objectUse()
{
    return g_objectUse;
}

// logMessage of the error manager: the text with user, computer and time.
void logKeyed(const char* key)
{
    zel_ReportScope scope;
    scope->reportWithUser(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

// A commit refused because another commit over several databases that
// cannot be settled holds some of its objects: nothing was written and the
// changes stay in the session. The user is told which objects and what the
// administrator can do (shown once for the same cause, logged each time).
// Waiting does not end it, so it is neither retried nor the end of the
// program.
void tellCommitHeld(const PError& error)
{
    static std::mutex lastLock;
    static std::string lastShown;
    const vc_String text = odbase::langTextWith("ERROR_COMMIT_HELD", vc_String(error.description()));
    bool show = false;
    {
        std::lock_guard<std::mutex> guard(lastLock);
        show = lastShown != error.description();
        if (show)
            lastShown = error.description();
    }
    zel_ReportScope scope;
    if (show)
        scope->reportAndShow(zel_UcString(text.asWChar()));
    else
        scope->report(zel_UcString(text.asWChar()));
}

}  // namespace

void ow_Database::setCommitRetryDelay(std::chrono::milliseconds delay)
{
    g_commitRetryDelayMs = delay.count();
}

void ow_Database::waitForBackgroundCommit()
{
    while (odbase::kernelState().isCommitting())
        odbase::sleepMs(100);
}

void ow_Database::downgradeAllLocks()
{
    if (!odbase::hasClient())
        return;
    try {
        PLinkVstr notDowngraded;
        dom->downgradelocks(PLinkVstr(), NOLOCK, &notDowngraded);
    } catch (const PError&) {
        logKeyed("WARNING_ERROR_ON_DOWNGRADELOCKS");
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
}

void ow_Database::endOnFailedCommit(const vc_String& errorText)
{
    {
        zel_ReportScope scope;
        scope->reportWithUser(zel_LangInterface::langStr(L"ERROR_ON_COMMIT").asWChar());
    }
    // What is lost: the session's new, changed and deleted objects, per
    // database, so that the user knows what to enter again.
    std::map<std::string, int> lost;
    try {
        o_resetcoditer(O_CODITER_DIRTY);
        while (o_object cod = o_nextcod()) {
            std::string database = "?";
            try {
                if (char* name = PLink(cod).findremoteobj()) {
                    database = name;
                    std::free(name);
                }
            } catch (...) {
            }
            ++lost[database];
        }
    } catch (...) {
    }
    int total = 0;
    std::string perDatabase;
    for (const auto& [database, count] : lost) {
        total += count;
        perDatabase += (perDatabase.empty() ? "" : ", ") + database + ": " + std::to_string(count);
    }
    vc_String line;
    line.format(L"The changes of this session could not be saved and are lost: %d objects not written (%hs). "
                L"Reason: %s. The program ends.",
                total, perDatabase.c_str(), errorText.asWChar());
    {
        zel_ReportScope scope;
        scope->report(zel_UcString(line.asWChar()));
    }
    std::fprintf(stderr, "%s\n", line.asChar());
    std::fflush(stdout);
    std::fflush(stderr);
    // No exit handlers: they would end the session and try this commit again.
    std::_Exit(1);
}

// --- commit -------------------------------------------------------------------------------------------------------------------

void ow_Database::commit()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    ow_KernelState& state = odbase::kernelState();
    try {
        state.setChangesPending(false);
        if (zel_ObjectManager* objects = context.objectManager())
            ow_DatabaseManagers::current().applyPendingObjectCounts(objects);

        if (state.isLockFree()) {
            if (odbase::isApplication("Voskare-Veltrin"))
                downgradeAllLocks();
            return;
        }
        if (!isWritable()) {
            // The user's message (a box in the information program), not only
            // the console: the changes stay unsaved until the conflict ends.
            zel_ReportScope scope;
            scope->showMessage(zel_LangInterface::langStr(L"SYSWARNING_DATANOTSAVED").asWChar());
            return;
        }
        if (!g_refreshGuard.exchange(true)) {
            try {
                zel_ChangeNotices::current()->refreshObjectManager();
            } catch (...) {
                g_refreshGuard = false;
                throw;
            }
            g_refreshGuard = false;
        }
        // Without a session there is nothing to write.
        if (!odbase::hasClient() || !VSession::current())
            return;
        waitForBackgroundCommit();

        vc_String errorText(L"Undefined");
        bool committed = false;
        for (int attempt = 0; attempt < kCommitAttempts && !committed; ++attempt) {
            try {
                dom->checkpointcommit();
                committed = true;
                break;
            } catch (const PError& e) {
                if (e.get_error_number() == PError::UnsettledCommit) {
                    tellCommitHeld(e);
                    return;
                }
                char text[512];
                e.description(text, sizeof text);
                errorText = vc_String(text);
                if (e.get_error_number() == PError::CommitFailed || e.get_error_number() == PError::CannotRelease)
                    break;
            } catch (...) {
            }
            odbase::sleepMs(static_cast<uint32_t>(g_commitRetryDelayMs.load()));
        }
        if (!committed)
            endOnFailedCommit(errorText);
        zel_ChangeNotices::changesSettled();
        downgradeAllLocks();
        clearObjectUse();
    } catch (const PError& e) {
        odbase::reportAccessFailure(&e, __LINE__);
    } catch (...) {
        odbase::reportAccessFailure(nullptr, __LINE__);
    }
}

void ow_Database::markChangedAndCommit()
{
    ow_GlobalContext::instance().markDataChanged();
    commit();
}

void ow_Database::commitMultiUser()
{
    ow_KernelState& state = odbase::kernelState();
    const vc_MultiUserType mode = vc_Environment::multiUser();
    if (!isSessionOpen() || mode == vc_NoMultiUser || (mode == vc_MultiUser && !state.isLocksTaken()) ||
        state.isLockFree())
        return;
    zel_ChangeNotices::current()->refreshObjectManager();
    waitForBackgroundCommit();
    if (mode == vc_MultiUser) {
        state.setLocksTaken(false);
        state.setDataChanged(true);
        commit();
        return;
    }
    if (odbase::hasClient()) {
        try {
            dom->checkpointcommit();
            zel_ChangeNotices::changesSettled();
        } catch (const PError& e) {
            if (e.get_error_number() != PError::UnsettledCommit)
                endOnFailedCommit(vc_String(e.description()));
            tellCommitHeld(e);
            state.setLocksTaken(false);
            return;
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }
    }
    downgradeAllLocks();
    clearObjectUse();
    state.setLocksTaken(false);
}

// --- savepoints -------------------------------------------------------------------------------------------------------------------

bool ow_Database::setSavepoint()
{
    if (!odbase::hasClient() || !isSessionOpen())
        return false;
    try {
        dom->savepoint();
        return true;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return false;
}

bool ow_Database::undoToSavepoint()
{
    if (!odbase::hasClient() || !isSessionOpen())
        return false;
    if (odbase::kernelState().isLockFree())
        return true;
    try {
        dom->undosavepoint();
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        return false;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        return false;
    }
    zel_ChangeNotices::changesSettled();
    try {
        // Objects made since the savepoint are gone: the global elements
        // must not list them.
        for (int32_t i = int32_t(m_accessRecords.count()) - 1; i >= 0; --i) {
            ow_accessData* record = m_accessRecords.at(uint32_t(i));
            if (record && record->globalElements)
                ow_DatabaseModel::current().dropInvalidObjects(*record);
        }
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        return false;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        return false;
    }
    return true;
}

// --- single objects while a report runs ---------------------------------------------------------------------------------

void ow_Database::commitObjects(vc_Collection<zel_PersistentObject>& objects, zel_PersistentObject* except)
{
    if (!odbase::hasClient() || odbase::kernelState().isLockFree() || !odbase::kernelState().isWritingReportJob() ||
        !vc_Environment::releaseObjectsDuringReport())
        return;
    try {
        PLinkVstr links;
        for (uint32_t i = 0; i < objects.count(); ++i) {
            zel_PersistentObject* object = objects.at(i);
            if (object && object != except && object->is_persistent() && object->is_dirty())
                links.add(PLink(object));
        }
        if (links.size() == 0)
            return;
        waitForBackgroundCommit();
        PLinkVstr committed;
        PLinkVstr failed;
        dom->xactwithvstr(links, kCommitObjectsAction, 0, &committed, &failed);
        PLinkVstr notDowngraded;
        dom->downgradelocks(links, NOLOCK, &notDowngraded);
    } catch (const PError& e) {
        zel_ReportScope scope;
        scope->reportWithUser(zel_LangInterface::langStr(L"ERROR_ON_OBJ_COMMIT").asWChar());
    } catch (...) {
        {
            zel_ReportScope scope;
            scope->reportWithUser(zel_LangInterface::langStr(L"ERROR_ON_OBJ_COMMIT").asWChar());
        }
        reportCaughtException(kUnit, __LINE__);
    }
}

// --- fast-release accounting ---------------------------------------------------------------------------------------------------

void ow_Database::trackObjectUse(zel_PersistentObject* object, bool released)
{
    // The setting first: without fast release (the usual case) nothing is
    // tracked, and asking whether the object is stored costs a look-up.
    const int limit = vc_Environment::fastReleaseObjectCount();
    if (!object || limit == 0)
        return;
    // Out of line: every change of every object asks, and the lock and the
    // table made this function's entry and exit cost more than the answer
    // of the usual case.
    [ this, object, released, limit ]() __attribute__((noinline))
    {
        if (!object->is_persistent() || odbase::kernelState().isCalculationOff())
            return;
        {
            win::CriticalSectionLock lock(m_layerLock);
            auto& uses = objectUse();
            auto it = uses.find(object);
            if (it == uses.end()) {
                uses.emplace(object, released ? 0 : 1);
            } else if (released) {
                if (--it->second == 0)
                    ++m_zeroUseCount;
            } else {
                if (++it->second == 1)
                    --m_zeroUseCount;
            }
        }
        if (!m_releasing && limit != -1 && m_zeroUseCount > limit)
            releaseObjects();
    }
    ();
}

void ow_Database::clearObjectUse()
{
    win::CriticalSectionLock lock(m_layerLock);
    objectUse().clear();
    m_zeroUseCount = 0;
}

void ow_Database::releaseObjects()
{
    vc_Collection<zel_PersistentObject> inUse;
    try {
        collectCachedObjects(vc_String(), inUse);
        dropUnusedObjects(inUse);
        commit();
    } catch (...) {
    }
    m_releasing = true;
    for (uint32_t i = 0; i < inUse.count(); ++i) {
        try {
            inUse.at(i)->prepareChange();
        } catch (...) {
        }
    }
    m_releasing = false;
}

bool ow_Database::collectCachedObjects(const vc_String& name, vc_Collection<zel_PersistentObject>& objects)
{
    PClass* base = PClassObject<zel_PersistentObject>::Pointer();
    o_resetcoditer(O_CODITER_DIRTY);
    while (o_object cod = o_nextcod()) {
        try {
            // A deleted object is freed by the next commit: it must not be
            // taken up again after one.
            if (PLink(cod).is_deleted())
                continue;
            PObject* object = o_objectof(cod);
            if (!object || !object->is_instance_of(base))
                continue;
            auto* persistent = static_cast<zel_PersistentObject*>(object);
            if (!name.isEmpty() && !sameDatabase(databaseNameOf(persistent), name))
                continue;
            objects.append(persistent);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }
    }
    return true;
}

void ow_Database::dropUnusedObjects(vc_Collection<zel_PersistentObject>& objects)
{
    for (int32_t i = int32_t(objects.count()) - 1; i >= 0; --i) {
        win::CriticalSectionLock lock(m_layerLock);
        const auto& uses = objectUse();
        auto it = uses.find(objects.at(uint32_t(i)));
        if (it != uses.end() && it->second == 0)
            objects.removeAt(uint32_t(i));
    }
}

void ow_Database::setReleasing(bool releasing)
{
    m_releasing = releasing;
}
