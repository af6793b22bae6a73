// zel_UpdateManager: the current manager, the queues, the commands and the
// flush (source unit "OUPDTMGR" in error reports). The observers and the
// direct notices are in OUPDTMGR_notices.cpp.

#include "zel_UpdateManager.h"

#include "QBRDatabaseMgr.h"
#include "ow_AppUpdateManager.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_time.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_PropertyObject.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace {

const char* const kUpdateMgrUnit = "OUPDTMGR";

std::atomic<zel_UpdateManager*> g_current{nullptr};

// The flush polls the background commit's bit this often, and waits for it
// at most this long.
constexpr uint32_t kCommitPollMs = 100;
std::atomic<int64_t> g_commitWaitLimitMs{10000};

// The queue takes the record over; a failure to grow the queue deletes it.
// A long queue (a run that creates and files many objects queues a creation
// and a link or two per object until the next delivery) doubles its room
// whenever it has held a power of two of records, instead of growing by a
// step of slots each time, which moved the whole queue again every few
// hundred records. Without memory for the doubling it grows as before.
template <class T>
void enqueue(vc_Collection<T>& queue, std::unique_ptr<T> record)
{
    const uint32_t count = queue.count();
    if (count >= 1024 && (count & (count - 1)) == 0 && count <= UINT32_MAX / 2) {
        try {
            queue.reserve(2 * count);
        } catch (...) {
        }
    }
    queue.append(record.get());
    record.release();
}

template <class T>
void appendAndEmpty(vc_Collection<T>& target, vc_Collection<T>& source)
{
    target.appendAll(source);
    source.clear();
}

bool isViewString(const char* name)
{
    return name && std::strcmp(name, "P_viewstring") == 0;
}

}  // namespace

// --- the current manager ------------------------------------------------------------------------------

zel_UpdateManager::zel_UpdateManager() : m_lastAutosave(vc_ActionClock::now().time)
{
    const long count = settings::ChgActionOptimizeCount.read();
    m_optimizeCount = count < 0 ? 0 : static_cast<int>(count);
}

zel_UpdateManager::~zel_UpdateManager()
{
    // The application update manager is this client's stored inbox; deleting
    // it removes it from its database at the next commit.
    try {
        delete m_appUpdateManager;
    } catch (...) {
    }
    m_appUpdateManager = nullptr;
    m_created.clearAndDestroy();
    m_deletes.clearAndDestroy();
    m_links.clearAndDestroy();
    m_changes.clearAndDestroy();
    m_queuedChanges.clear();
    m_removedProperties.clearAndDestroy();
    m_created2.clearAndDestroy();
    m_deletes2.clearAndDestroy();
    m_links2.clearAndDestroy();
    m_changes2.clearAndDestroy();
    m_removedProperties2.clearAndDestroy();
    m_commands.clearAndDestroy();
    m_deletedOnce.clear();
    m_purgedObjects.clear();
    zel_UpdateManager* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

zel_UpdateManager* zel_UpdateManager::instance()
{
    zel_UpdateManager* current = g_current.load();
    if (current)
        return current;
    auto* plain = new zel_UpdateManager();
    if (g_current.compare_exchange_strong(current, plain))
        return plain;
    delete plain;  // another thread made one first
    return current;
}

void zel_UpdateManager::setCurrent(zel_UpdateManager* next)
{
    zel_UpdateManager* previous = g_current.load();
    if (next == previous)
        return;
    if (previous && next) {
        next->m_updateCallbacks = previous->m_updateCallbacks;
        next->m_projectOpenedCallbacks = previous->m_projectOpenedCallbacks;
        next->m_projectClosedCallbacks = previous->m_projectClosedCallbacks;
        next->m_notifyCallbacks = previous->m_notifyCallbacks;
        next->m_removedPropertiesCallbacks = previous->m_removedPropertiesCallbacks;
        next->m_observerContexts = previous->m_observerContexts;
        next->m_mode = previous->m_mode;
        appendAndEmpty(next->m_created, previous->m_created);
        appendAndEmpty(next->m_deletes, previous->m_deletes);
        appendAndEmpty(next->m_links, previous->m_links);
        // Records before queued changes in each manager: the next one's
        // queued changes become records before the previous one's records.
        next->m_queuedChanges.moveTo(next->m_changes);
        appendAndEmpty(next->m_changes, previous->m_changes);
        next->m_queuedChanges.append(previous->m_queuedChanges);
        appendAndEmpty(next->m_removedProperties, previous->m_removedProperties);
        next->m_drawingContexts = previous->m_drawingContexts;
        next->m_drawingOpenedCallbacks = previous->m_drawingOpenedCallbacks;
        next->m_drawingClosedCallbacks = previous->m_drawingClosedCallbacks;
        next->m_drawingActivatedCallbacks = previous->m_drawingActivatedCallbacks;
        next->m_drawingDeactivatedCallbacks = previous->m_drawingDeactivatedCallbacks;
        next->m_drawingSavedCallbacks = previous->m_drawingSavedCallbacks;
        appendAndEmpty(next->m_commands, previous->m_commands);
        next->m_commandContexts = previous->m_commandContexts;
        next->m_commandsBegunCallbacks = previous->m_commandsBegunCallbacks;
        next->m_commandsEndedCallbacks = previous->m_commandsEndedCallbacks;
        appendAndEmpty(next->m_purgedObjects, previous->m_purgedObjects);
    }
    delete previous;
    g_current.store(next);
}

void zel_UpdateManager::setCommitWaitLimit(std::chrono::milliseconds limit)
{
    g_commitWaitLimitMs.store(limit.count());
}

// --- virtual operations of the plain manager ----------------------------------------------------------

void zel_UpdateManager::actionQueued() {}

void zel_UpdateManager::scheduleLateFlush() {}

void zel_UpdateManager::lockWaitEnded() {}

void zel_UpdateManager::lockWaitStarting() {}

bool zel_UpdateManager::changeStarting()
{
    return false;
}

void zel_UpdateManager::refreshObjectManager()
{
    if (zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager())
        objects->flushUseCounts();
}

// --- mode and holding -------------------------------------------------------------------------------------

void zel_UpdateManager::suspend(bool on)
{
    m_suspended = on;
    m_mode = on ? 0 : 1;
}

void zel_UpdateManager::holdUpdates(bool hold)
{
    if (hold)
        ++m_holdCount;
    else if (m_holdCount > 0)
        --m_holdCount;
}

// --- announcing changes -------------------------------------------------------------------------------------

bool zel_UpdateManager::passesGate(zel_PropertyObject* object) const
{
    if (m_mode == 0)
        return false;
    if (m_mode == 1)
        return object && object->checkPersistent();
    return true;
}

bool zel_UpdateManager::flushRunning() const
{
    // Asked at every notice. The bit is only ever changed by one atomic
    // step on the option word (under its lock, or by a compare-and-swap), so
    // one atomic read sees what the locked read would: the lock orders the
    // setters among themselves, not a lone reader.
    return (ow_KernelState::instance().options() & ow_KernelState::FlushRunning) != 0;
}

template <class T>
void zel_UpdateManager::queueRecord(vc_Collection<T>& queue, vc_Collection<T>& duringFlush, std::unique_ptr<T> record)
{
    if (flushRunning()) {
        enqueue(duringFlush, std::move(record));
        return;
    }
    enqueue(queue, std::move(record));
    actionQueued();
}

void zel_UpdateManager::objectCreated(zel_PropertyObject* object)
{
    if (!passesGate(object))
        return;
    queueRecord(m_created, m_created2, std::make_unique<vc_Action>(object));
}

void zel_UpdateManager::linkAdded(zel_PropertyObject* object, zel_PropertyObject* linkedObject, int32_t linkKind)
{
    if (!passesGate(object))
        return;
    queueRecord(m_links, m_links2, std::make_unique<vc_LinkAction>(object, linkedObject, linkKind, 0));
}

void zel_UpdateManager::linkRemoved(zel_PropertyObject* object, zel_PropertyObject* linkedObject, int32_t linkKind)
{
    if (!passesGate(object))
        return;
    queueRecord(m_links, m_links2, std::make_unique<vc_LinkAction>(object, linkedObject, linkKind, 1));
}

void zel_UpdateManager::mergeEarlyWhenLong()
{
    // Past the threshold the queues are merged at once, but the next merge
    // waits until the queues have grown by the threshold or by what the last
    // merge left, whichever is more: a long run of changes that do not merge
    // is then merged a few times (n log n in all), not once per change. What
    // a merge left counts every record it goes over again, the creations,
    // deletions and links as well as the changes: a run that creates many
    // objects and changes each of them leaves no changes after a merge but
    // all the creations, and spacing the merges by the changes alone would
    // sort the growing list of creations again every threshold changes.
    const uint32_t threshold = static_cast<uint32_t>(m_optimizeCount);
    if (threshold == 0 || changeCount() <= threshold)
        return;
    const auto queued = [this] { return changeCount() + m_created.count() + m_deletes.count() + m_links.count(); };
    const uint32_t count = queued();
    const uint32_t growth = std::max(threshold, m_recordsAfterEarlyMerge);
    if (count - std::min(count, m_recordsAfterEarlyMerge) < growth)
        return;
    optimizeActions();
    ++m_earlyMerges;
    m_recordsAfterEarlyMerge = queued();
}

void zel_UpdateManager::propertyChanged(zel_PropertyObject* object, const char* name, const wchar_t* oldValue,
                                        const wchar_t* newValue, int32_t index)
{
    if (!passesGate(object))
        return;
    if (flushRunning()) {
        // A tree text changed by the delivery itself would only come back.
        if (!isViewString(name))
            enqueue(m_changes2, std::make_unique<vc_ChangeAction>(object, name, oldValue, newValue, index));
        return;
    }
    m_queuedChanges.add(object, name, oldValue, newValue, index);
    mergeEarlyWhenLong();
    actionQueued();
}

void zel_UpdateManager::propertyChanged(zel_PropertyObject* object, const char* name, const char* oldValue,
                                        const char* newValue, int32_t index)
{
    if (!passesGate(object))
        return;
    if (flushRunning()) {
        if (!isViewString(name))
            enqueue(m_changes2, std::make_unique<vc_ChangeAction>(object, name, oldValue, newValue, index));
        return;
    }
    m_queuedChanges.add(object, name, oldValue, newValue, index);
    actionQueued();
}

void zel_UpdateManager::propertyRemoved(zel_PropertyObject* object, const char*)
{
    if (!passesGate(object))
        return;
    queueRecord(m_removedProperties, m_removedProperties2, std::make_unique<vc_Action>(object));
}

void zel_UpdateManager::objectDeleted(zel_PropertyObject* object, bool purge, bool once)
{
    if (!object)
        return;
    const bool persistent = object->checkPersistent();
    if (m_mode == 0) {
        // Switched off, the queues must still never keep a pointer to an
        // object that goes away.
        if (purge && persistent) {
            forgetEverywhere(object);
            m_purgedObjects.append(object);
        }
        return;
    }
    if (m_mode == 1 && !persistent)
        return;

    if (flushRunning()) {
        enqueue(m_deletes2, std::make_unique<vc_DeleteAction>(object));
    } else {
        const int64_t identity = vc_objectIdentity(object);
        const auto known = m_deletedOnce.find(object);
        const bool queuedBefore = known != m_deletedOnce.end() && known->second == identity;
        if (!once || !queuedBefore) {
            m_deletedOnce[object] = identity;
            enqueue(m_deletes, std::make_unique<vc_DeleteAction>(object));
        }
    }
    if (purge) {
        forgetEverywhere(object);
        m_purgedObjects.append(object);
    }
    actionQueued();
}

namespace {

template <class T>
void forgetIn(vc_Collection<T>& queue, const zel_PropertyObject* object)
{
    if (!object)
        return;
    for (uint32_t i = queue.count(); i > 0; --i) {
        T* record = queue.at(i - 1);
        if (record && record->isObject(object)) {
            record->setObject(nullptr);
            record->setObjectKey(0);
        }
    }
}

}  // namespace

void zel_UpdateManager::forgetObject(vc_Collection<vc_Action>& queue, const zel_PropertyObject* object)
{
    forgetIn(queue, object);
}

void zel_UpdateManager::forgetObject(vc_Collection<vc_ChangeAction>& queue, const zel_PropertyObject* object)
{
    forgetIn(queue, object);
}

void zel_UpdateManager::forgetObject(vc_Collection<vc_DeleteAction>& queue, const zel_PropertyObject* object)
{
    forgetIn(queue, object);
}

void zel_UpdateManager::forgetObject(vc_Collection<vc_LinkAction>& queue, const zel_PropertyObject* object)
{
    if (!object)
        return;
    for (uint32_t i = queue.count(); i > 0; --i) {
        vc_LinkAction* record = queue.at(i - 1);
        if (!record)
            continue;
        if (record->isObject(object)) {
            record->setObject(nullptr);
            record->setObjectKey(0);
        }
        if (record->isLinkedObject(object)) {
            record->setLinkedObject(nullptr);
            record->setLinkedKey(0);
        }
    }
}

void zel_UpdateManager::forgetEverywhere(zel_PropertyObject* object)
{
    forgetObject(m_created, object);
    forgetObject(m_deletes, object);
    forgetObject(m_links, object);
    forgetObject(m_changes, object);
    m_queuedChanges.forget(object);
    forgetObject(m_removedProperties, object);
    forgetObject(m_created2, object);
    forgetObject(m_deletes2, object);
    forgetObject(m_links2, object);
    forgetObject(m_changes2, object);
    forgetObject(m_removedProperties2, object);
}

// --- commands -------------------------------------------------------------------------------------------------

void zel_UpdateManager::beginCommand(const wchar_t* name, zel_PropertyObject* object)
{
    if (m_mode == 0 || flushRunning())
        return;
    enqueue(m_commands, std::make_unique<vc_CommandAction>(name, object));
    actionQueued();
}

void zel_UpdateManager::endCommand(const wchar_t* name, zel_PropertyObject* object)
{
    if (m_mode == 0 || flushRunning())
        return;
    // An ended command of the same name and object is passed over: it is an
    // inner one, and the open one around it is the one ending now.
    for (uint32_t i = m_commands.count(); i > 0; --i) {
        vc_CommandAction* command = m_commands.at(i - 1);
        if (!command->hasEnded() && command->matches(name, object)) {
            command->stampEnd();
            break;
        }
    }
    actionQueued();
}

zel_CommandActionScope::zel_CommandActionScope(const wchar_t* name, zel_PropertyObject* object)
    : m_name(name), m_hasName(name != nullptr), m_object(object)
{
    zel_UpdateManager::instance()->beginCommand(name, object);
}

zel_CommandActionScope::~zel_CommandActionScope()
{
    try {
        zel_UpdateManager::instance()->endCommand(m_hasName ? m_name.asWChar() : nullptr, m_object);
    } catch (...) {
    }
}

// --- the flush ----------------------------------------------------------------------------------------------------

namespace {

// Clears the flush bit however the flush ends.
class FlushMark {
public:
    FlushMark() { ow_KernelState::instance().setFlushRunning(true); }
    ~FlushMark() { ow_KernelState::instance().setFlushRunning(false); }
    FlushMark(const FlushMark&) = delete;
    FlushMark& operator=(const FlushMark&) = delete;
};

}  // namespace

// The order is what observers rely on: the session is committed before
// anybody is told; purged objects and begun commands are announced before
// the changes, ended commands after them; the removed properties come last,
// then the autosave; what was announced meanwhile waits in the second set
// for the next flush.
void zel_UpdateManager::flush(bool commit)
{
    if (m_holdCount > 0) {
        actionQueued();
        return;
    }
    if (flushRunning())
        return;
    FlushMark mark;

    if (!waitForMultiUserCommit()) {
        // The background commit does not end: rather than block this thread
        // (the user interface's), the records wait for the next flush.
        actionQueued();
        return;
    }
    if (commit && settings::CommitBeforeUpdate.on())
        commitSession();

    if (m_appUpdateManager) {
        try {
            // The inbox hands on every change as it was queued.
            m_queuedChanges.moveTo(m_changes);
            m_appUpdateManager->publishUpdates(m_links, m_changes, m_created, m_deletes);
            m_appUpdateManager->receiveUpdates(m_links, m_changes, m_created, m_deletes);
        } catch (...) {
            reportCaughtException(kUpdateMgrUnit, 1882);
        }
    }
    deliverPurgedObjects();
    deliverCommands(true);
    optimizeActions();
    // What the merge left unmade (it ran out of memory) is delivered unmerged.
    m_queuedChanges.moveTo(m_changes);
    deliverUpdates();
    deliverCommands(false);

    m_links.clearAndDestroy();
    m_changes.clearAndDestroy();
    m_created.clearAndDestroy();
    m_deletes.clearAndDestroy();
    m_deletedOnce.clear();
    m_recordsAfterEarlyMerge = 0;
    m_earlyMerges = 0;
    m_purgedObjects.clear();
    for (uint32_t i = m_commands.count(); i > 0; --i) {
        if (!m_commands.at(i - 1)->hasEnded())
            continue;
        vc_CommandAction* ended = m_commands.removeAt(i - 1);
        try {
            delete ended;
        } catch (...) {
        }
    }
    deliverRemovedProperties();
    autosave();
    takeOverSecondSet();
}

bool zel_UpdateManager::waitForMultiUserCommit()
{
    const uint64_t start = win::GetTickCount64();
    while (ow_KernelState::instance().isCommitting()) {
        const int64_t waited = static_cast<int64_t>(win::GetTickCount64() - start);
        const int64_t left = g_commitWaitLimitMs.load() - waited;
        if (left <= 0)
            return false;
        win::Sleep(static_cast<uint32_t>(left < kCommitPollMs ? left : kCommitPollMs));
    }
    return true;
}

void zel_UpdateManager::commitSession()
{
    theDatabase().commit();
}

void zel_UpdateManager::deliverPurgedObjects()
{
    if (m_purgedObjects.count() == 0 || m_objectListContexts.count() == 0)
        return;
    for (uint32_t i = m_objectListContexts.count(); i > 0; --i) {
        if (i > m_objectListContexts.count())
            continue;
        ObjectListCallback callback = m_purgedObjectsCallbacks.at(i - 1);
        if (!callback)
            continue;
        try {
            callback(m_objectListContexts.at(i - 1), m_purgedObjects);
        } catch (...) {
            reportCaughtException(kUpdateMgrUnit, 1905);
        }
    }
}

void zel_UpdateManager::deliverCommands(bool begun)
{
    if (m_commands.count() == 0)
        return;
    // A list of its own that never owns the commands.
    vc_Collection<vc_CommandAction> listed(m_commands.count());
    for (uint32_t i = 0; i < m_commands.count(); ++i) {
        vc_CommandAction* command = m_commands.at(i);
        if (begun ? command->isNew() : command->hasEnded())
            listed.append(command);
    }
    if (listed.count() == 0)
        return;
    vc_ValueCollection<CommandsCallback>& callbacks = begun ? m_commandsBegunCallbacks : m_commandsEndedCallbacks;
    for (uint32_t i = m_commandContexts.count(); i > 0; --i) {
        if (i > m_commandContexts.count())
            continue;
        CommandsCallback callback = callbacks.at(i - 1);
        if (!callback)
            continue;
        try {
            callback(m_commandContexts.at(i - 1), listed);
        } catch (...) {
        }
    }
    if (begun)
        for (uint32_t i = 0; i < listed.count(); ++i)
            listed.at(i)->clearNew();
}

void zel_UpdateManager::deliverUpdates()
{
    for (uint32_t i = m_observerContexts.count(); i > 0; --i) {
        if (i > m_observerContexts.count())
            continue;
        UpdateCallback callback = m_updateCallbacks.at(i - 1);
        if (!callback)
            continue;
        try {
            callback(m_observerContexts.at(i - 1), m_links, m_changes, m_created, m_deletes);
        } catch (...) {
            reportCaughtException(kUpdateMgrUnit, 1973);
        }
    }
}

void zel_UpdateManager::deliverRemovedProperties()
{
    if (m_removedProperties.count() == 0)
        return;
    for (uint32_t i = 0; i < m_observerContexts.count(); ++i) {
        ActionsCallback callback = m_removedPropertiesCallbacks.at(i);
        if (!callback)
            continue;
        try {
            callback(m_observerContexts.at(i), m_removedProperties);
        } catch (...) {
            bool reported = false;
            try {
                reportCaughtException(kUpdateMgrUnit, 2058);
                reported = true;
            } catch (...) {
            }
            if (!reported) {
                try {
                    reportObjectError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), nullptr, 2, kUpdateMgrUnit,
                                      2062);
                } catch (...) {
                }
                break;
            }
        }
    }
    m_removedProperties.clearAndDestroy();
}

void zel_UpdateManager::autosave()
{
    ow_KernelState& state = ow_KernelState::instance();
    if (state.isOldCheckInOut() || vc_Environment::multiUser() == vc_MultiUserUpdate || state.isCheckRun() ||
        state.isTransferRun())
        return;
    const int32_t interval = ow_UserManager::instance()->autosaveInterval();
    if (interval == 0 || ow_UtilityContext::instance().cadApplication() != nullptr)
        return;
    const int64_t now = vc_ActionClock::now().time;
    if (now <= m_lastAutosave + interval)
        return;

    const vc_String saving = zel_LangInterface::langStr(vc_String(L"WAIT_AUTOSAVE"));
    {
        zel_ReportScope report;
        report->showFormatted(L"%s", saving.asWChar());
        report->beginWait(saving.asWChar());
        report->waitProgress(saving.asWChar(), 1);
    }
    m_lastAutosave = now;
    commitSession();
    const vc_String ready = zel_LangInterface::langStr(vc_String(L"WAIT_READY"));
    zel_ReportScope report;
    report->waitText(ready.asWChar());
    report->showFormatted(L"%s", ready.asWChar());
}

void zel_UpdateManager::takeOverSecondSet()
{
    if (m_created2.count() == 0 && m_deletes2.count() == 0 && m_links2.count() == 0 && m_changes2.count() == 0 &&
        m_removedProperties2.count() == 0)
        return;
    m_queuedChanges.moveTo(m_changes);
    appendAndEmpty(m_created, m_created2);
    appendAndEmpty(m_deletes, m_deletes2);
    appendAndEmpty(m_links, m_links2);
    appendAndEmpty(m_changes, m_changes2);
    appendAndEmpty(m_removedProperties, m_removedProperties2);
    actionQueued();
}
