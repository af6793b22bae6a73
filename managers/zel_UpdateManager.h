#pragma once
// The update manager: the process-wide collector of change notices. Exactly
// one manager is current at a time, reached through instance(); it starts as a
// plain zel_UpdateManager, and the information layer installs its own
// subclass with setCurrent.
//
// The object model calls three hooks around a change of a persistent object:
// changeStarting before it marks the object dirty (true lets the change pass
// without locks), lockWaitStarting before it waits for the commit thread and
// takes the lock, lockWaitEnded after it has marked the object dirty.

class zel_PropertyObject;

class zel_UpdateManager {
public:
    zel_UpdateManager() = default;
    zel_UpdateManager(const zel_UpdateManager&) = delete;
    zel_UpdateManager& operator=(const zel_UpdateManager&) = delete;
    // Virtual: the current manager may be a subclass, deleted through this base.
    virtual ~zel_UpdateManager();

    // The current manager; a plain one is made on the first call.
    static zel_UpdateManager* instance();
    // Makes next current and deletes the manager that was current before.
    static void setCurrent(zel_UpdateManager* next);

    // Nothing in the plain manager.
    virtual void lockWaitEnded();
    virtual void lockWaitStarting();
    // False in the plain manager.
    virtual bool changeStarting();
    // The global context made project the current project (called for every
    // project it sets, also the same one again); its answer is what
    // setCurrentProject returns. The plain manager does nothing and answers 0.
    virtual int projectOpened(zel_PropertyObject* project);
};
