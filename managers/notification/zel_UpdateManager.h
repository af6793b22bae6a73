#pragma once
// zel_UpdateManager: the process-wide collector of change notices. The object
// model announces every object created, deleted, linked or unlinked, every
// property changed or removed, and every user command begun and ended; the
// manager keeps each notice as an action record (vc_Action.h) in a queue and,
// on a flush, hands the queues to the observers registered with it. It also
// passes on at once, unqueued, the opening and closing of the current
// project, a text notice with plant objects and five drawing notices.
//
// Exactly one manager is current, reached through instance(). It starts as a
// plain zel_UpdateManager; the information layer installs its subclass with
// setCurrent, which takes over the registrations and the queued records.
//
// The manager is used by one thread at a time (the user-interface thread, or
// the benchmark worker during a run) and takes no lock of its own. A flush
// marks itself in the kernel state's flush bit: notices announced while it
// runs go into a second queue set and reach the observers at the next flush;
// a flush started inside a flush returns at once. The flush and the
// background multi-user commit never commit at the same time.
//
// Every callback takes the observer's context first and returns bool, which
// is ignored. Callbacks are called newest registration first, except the
// removed-properties callbacks (oldest first); a null callback is skipped; an
// exception from one callback is reported and the next one follows.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_CommandAction.h"
#include "vc_ValueCollection.h"
#include "zel_ChangeNotices.h"
#include "zel_QueuedChanges.h"

class ow_AppUpdateManager;
class zel_CadDrawing;
class zel_Project;
class zel_PropertyObject;
class zel_WorldObject;

class zel_UpdateManager : public zel_ChangeNotices {
public:
    using zel_ChangeNotices::ActionsCallback;
    using zel_ChangeNotices::NotifyCallback;
    using zel_ChangeNotices::ProjectClosedCallback;
    using zel_ChangeNotices::ProjectOpenedCallback;
    using zel_ChangeNotices::UpdateCallback;
    using DrawingCallback = bool (*)(void* context, zel_CadDrawing* drawing);
    using CommandsCallback = bool (*)(void* context, const vc_Collection<vc_CommandAction>& commands);
    using ObjectListCallback = bool (*)(void* context, const vc_Collection<zel_PropertyObject>& objects);

    // Mode 1, nothing queued, nobody registered; the merge threshold from
    // "CHGACTION_OPTIMIZE_COUNT" (1000000 when empty, a negative value 0);
    // the last autosave now.
    zel_UpdateManager();
    zel_UpdateManager(const zel_UpdateManager&) = delete;
    zel_UpdateManager& operator=(const zel_UpdateManager&) = delete;
    // Deletes the application update manager still set and the records of
    // the first queue set and the command queue; no longer current after it.
    // Virtual: the current manager may be a subclass, deleted through setCurrent.
    virtual ~zel_UpdateManager();

    // The current manager; a plain one is made on the first call.
    static zel_UpdateManager* instance();
    // Makes next current. next takes over from the current manager its main,
    // drawing and command registrations, mode, first queue set, command
    // queue and purged objects (not the second set, the once-deleted
    // objects, the multi-user objects, the object-list registrations, the
    // hold count, the suspension, the autosave time, the application update
    // manager, the merge threshold or the remembered project); then the old
    // manager is deleted. null just deletes the current manager.
    static void setCurrent(zel_UpdateManager* next);

    // --- virtual operations ---------------------------------------------------------------------

    // Called after every action queued in the first set; nothing here.
    virtual void actionQueued();
    // Nothing here.
    virtual void scheduleLateFlush();
    // In multi-user type 2: rebuilds the tree texts of the objects collected
    // by addMultiUserObject (each still valid one). Empties the collection.
    virtual void refreshMultiUserObjects();
    // The object model calls these around its wait for a write lock; nothing here.
    void lockWaitEnded() override;
    void lockWaitStarting() override;
    // Hands the queues to the observers (see the source for its steps): with
    // commit, commits the session first unless "COMMIT_BEFORE_UPDATE" is
    // "OFF"; autosaves at the logged-in user's interval.
    void flush(bool commit) override;
    // The global context made project the current project. Remembers it and
    // announces it when no project is remembered and the system database is
    // connected. 1 when it was announced, 0 otherwise.
    virtual int projectOpened(zel_Project* project);
    // The context's form: the current project as a property object.
    int projectOpened(zel_PropertyObject* project) override;
    // The current project was cleared: forgets the remembered project and
    // announces the closing when it belonged to the open project database.
    void projectClosed() override;
    // Calls the notify callbacks.
    void notify(const wchar_t* text, vc_Collection<zel_WorldObject>& objects) override;
    // The object model asks before it marks an object dirty; true lets the
    // change go on without the write lock. False here.
    bool changeStarting() override;
    // Lets the session's object manager add its pending use counts.
    void refreshObjectManager() override;

    // --- mode and holding -----------------------------------------------------------------------

    // 0 off, 1 persistent objects only, any other value all objects.
    void setMode(int32_t mode) override { m_mode = mode; }
    int32_t mode() const override { return m_mode; }
    bool isEnabled() const { return m_mode != 0; }
    // On: mode 0 and suspended; off: mode 1.
    void suspend(bool on);
    bool isSuspended() const { return m_suspended; }
    // Nests: while held, a flush only calls actionQueued.
    void holdUpdates(bool hold);

    // --- announcing changes -----------------------------------------------------------------------

    void objectCreated(zel_PropertyObject* object) override;
    void linkAdded(zel_PropertyObject* object, zel_PropertyObject* linkedObject, int32_t linkKind) override;
    void linkRemoved(zel_PropertyObject* object, zel_PropertyObject* linkedObject, int32_t linkKind) override;
    void propertyChanged(zel_PropertyObject* object, const char* name, const wchar_t* oldValue, const wchar_t* newValue,
                         int32_t index) override;
    void propertyChanged(zel_PropertyObject* object, const char* name, const char* oldValue, const char* newValue,
                         int32_t index) override;
    // The name is not kept.
    void propertyRemoved(zel_PropertyObject* object, const char* name) override;
    // purge: the object is going away; its queued records lose it and it is
    // listed for the object-list observers. once: at most one delete record
    // per object between two flushes.
    void objectDeleted(zel_PropertyObject* object, bool purge, bool once) override;
    // Every record of the queue whose object (or linked object) is the given
    // one loses it and its key. Also used by the undo manager.
    static void forgetObject(vc_Collection<vc_Action>& queue, const zel_PropertyObject* object);
    static void forgetObject(vc_Collection<vc_ChangeAction>& queue, const zel_PropertyObject* object);
    static void forgetObject(vc_Collection<vc_DeleteAction>& queue, const zel_PropertyObject* object);
    static void forgetObject(vc_Collection<vc_LinkAction>& queue, const zel_PropertyObject* object);
    // Shrinks the first queue set before delivery: a deletion drops its
    // object's earlier changes and deletions, a creation every change of its
    // object, the latest change of a property stands for the earlier ones,
    // links added and removed again cancel out; links of objects deleted
    // after them lose those objects (the keys stay). Records without an
    // object are never merged. The survivors keep their order of queuing.
    void optimizeActions();
    // How often the queues were merged before the flush since the last one
    // (past "CHGACTION_OPTIMIZE_COUNT").
    uint32_t earlyMerges() const { return m_earlyMerges; }

    // --- commands -------------------------------------------------------------------------------------

    // Neither runs with mode 0 or while a flush runs.
    void beginCommand(const wchar_t* name, zel_PropertyObject* object) override;
    // Ends the newest queued command of that name and object that has not
    // ended yet; calls actionQueued also when none matched.
    void endCommand(const wchar_t* name, zel_PropertyObject* object) override;

    // --- observers ----------------------------------------------------------------------------------------

    // A context registers once; a second registration is ignored. Removing
    // an unregistered context does nothing.
    void addObserver(void* context, UpdateCallback update, ProjectOpenedCallback opened, ProjectClosedCallback closed,
                     NotifyCallback notify, ActionsCallback removedProperties) override;
    void removeObserver(void* context) override;
    void addDrawingObserver(void* context, DrawingCallback opened, DrawingCallback closed, DrawingCallback activated,
                            DrawingCallback deactivated, DrawingCallback saved);
    void removeDrawingObserver(void* context);
    void addCommandObserver(void* context, CommandsCallback begun, CommandsCallback ended);
    void removeCommandObserver(void* context);
    void addObjectListObserver(void* context, ObjectListCallback purged);
    void removeObjectListObserver(void* context);

    // Drawing notices. Closed, activated and deactivated call nobody for a
    // null drawing, with mode 0, or with mode 1 for a drawing that is not
    // persistent; opened and saved always call.
    void drawingOpened(zel_CadDrawing* drawing) override;
    void drawingClosed(zel_CadDrawing* drawing) override;
    void drawingActivated(zel_CadDrawing* drawing) override;
    void drawingDeactivated(zel_CadDrawing* drawing) override;
    void drawingSaved(zel_CadDrawing* drawing) override;

    // In multi-user type 2, collects the object for refreshMultiUserObjects.
    void addMultiUserObject(zel_PropertyObject* object);
    void rememberObject(zel_PropertyObject* object) override { addMultiUserObject(object); }
    // The collected objects still there (in no particular order), and
    // forgetting them: for managers that rebuild the texts their own way.
    std::vector<zel_PropertyObject*> multiUserObjects() const;
    void clearMultiUserObjects() { m_viewStringObjects.clear(); }

    // --- other ---------------------------------------------------------------------------------------------

    // Owned: deleted with the manager unless taken back with null first.
    void setAppUpdateManager(ow_AppUpdateManager* manager) override { m_appUpdateManager = manager; }
    ow_AppUpdateManager* appUpdateManager() const override { return m_appUpdateManager; }
    // Called when the application's session is closed; nothing to do.
    void close() {}

    // The longest a flush waits for the background multi-user commit to end
    // (10 s); after it the flush delivers nothing this time and leaves its
    // queues for the next one. Tests shorten it.
    static void setCommitWaitLimit(std::chrono::milliseconds limit);

private:
    // A notice's record: while a flush runs it waits in the second queue for
    // the next flush; otherwise it joins the queue and counts as queued.
    template <class T>
    void queueRecord(vc_Collection<T>& queue, vc_Collection<T>& duringFlush, std::unique_ptr<T> record);
    // Past the merge threshold, merges the queues when the changes have doubled since the last such merge.
    void mergeEarlyWhenLong();
    // The changes of the first set, records and queued ones.
    uint32_t changeCount() const { return m_changes.count() + m_queuedChanges.count(); }
    bool passesGate(zel_PropertyObject* object) const;
    zel_Project* rememberedProject() const;
    bool flushRunning() const;
    void forgetEverywhere(zel_PropertyObject* object);
    bool waitForMultiUserCommit();
    void commitSession();
    void deliverPurgedObjects();
    void deliverCommands(bool begun);
    void deliverUpdates();
    void deliverRemovedProperties();
    void autosave();
    void takeOverSecondSet();
    void forgetProject();
    void drawingNotice(vc_ValueCollection<DrawingCallback>& callbacks, zel_CadDrawing* drawing, int32_t line);

    int32_t m_mode = 1;
    bool m_suspended = false;
    int64_t m_lastAutosave = 0;
    int32_t m_holdCount = 0;
    ow_AppUpdateManager* m_appUpdateManager = nullptr;
    int32_t m_optimizeCount = 1000000;
    // The records the last merge past the threshold left in the queues, and
    // how many such merges there were before a flush.
    uint32_t m_recordsAfterEarlyMerge = 0;
    uint32_t m_earlyMerges = 0;
    zel_Project* m_project = nullptr;
    int64_t m_projectIdentity = 0;

    vc_Collection<vc_Action> m_created;
    vc_Collection<vc_DeleteAction> m_deletes;
    vc_Collection<vc_LinkAction> m_links;
    // The changes of the first set: the records made so far (merged,
    // handed on or taken over), then the changes queued since, not yet
    // made into records.
    vc_Collection<vc_ChangeAction> m_changes;
    zel_QueuedChanges m_queuedChanges;
    vc_Collection<vc_Action> m_removedProperties;
    // The objects a delete record was queued for since the last flush, by
    // address and identity: an object made at the address of a deleted one
    // is another object.
    std::map<const zel_PropertyObject*, int64_t> m_deletedOnce;
    vc_Collection<vc_CommandAction> m_commands;
    vc_Collection<vc_Action> m_created2;
    vc_Collection<vc_DeleteAction> m_deletes2;
    vc_Collection<vc_LinkAction> m_links2;
    vc_Collection<vc_ChangeAction> m_changes2;
    vc_Collection<vc_Action> m_removedProperties2;
    vc_Collection<zel_PropertyObject> m_purgedObjects;

    vc_ValueCollection<UpdateCallback> m_updateCallbacks;
    vc_ValueCollection<ProjectOpenedCallback> m_projectOpenedCallbacks;
    vc_ValueCollection<ProjectClosedCallback> m_projectClosedCallbacks;
    vc_ValueCollection<NotifyCallback> m_notifyCallbacks;
    vc_ValueCollection<ActionsCallback> m_removedPropertiesCallbacks;
    vc_ValueCollection<void*> m_observerContexts;

    vc_ValueCollection<void*> m_drawingContexts;
    vc_ValueCollection<DrawingCallback> m_drawingOpenedCallbacks;
    vc_ValueCollection<DrawingCallback> m_drawingClosedCallbacks;
    vc_ValueCollection<DrawingCallback> m_drawingActivatedCallbacks;
    vc_ValueCollection<DrawingCallback> m_drawingDeactivatedCallbacks;
    vc_ValueCollection<DrawingCallback> m_drawingSavedCallbacks;

    vc_ValueCollection<void*> m_commandContexts;
    vc_ValueCollection<CommandsCallback> m_commandsBegunCallbacks;
    vc_ValueCollection<CommandsCallback> m_commandsEndedCallbacks;

    vc_ValueCollection<void*> m_objectListContexts;
    vc_ValueCollection<ObjectListCallback> m_purgedObjectsCallbacks;

    // Objects whose tree texts are to be rebuilt, by address and identity.
    std::map<zel_PropertyObject*, int64_t> m_viewStringObjects;
};

// The scope of one user command: begins the command on the current manager
// and ends it on the manager current when the scope ends.
class zel_CommandActionScope {
public:
    zel_CommandActionScope(const wchar_t* name, zel_PropertyObject* object);
    ~zel_CommandActionScope();
    zel_CommandActionScope(const zel_CommandActionScope&) = delete;
    zel_CommandActionScope& operator=(const zel_CommandActionScope&) = delete;

private:
    vc_String m_name;
    bool m_hasName;
    zel_PropertyObject* m_object;
};
