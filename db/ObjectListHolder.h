#pragma once
// ObjectListHolder, stand-in: the process-wide holder of the background-thread
// module, as far as the database layer uses it: the two change-tracking
// singletons and the state of the continuous-check thread.
//
// The full module also keeps the object lists of the background checks and
// the multi-user commit thread; it belongs with the database-network
// maintenance and replaces this stand-in there.

#include "vc_Collection.h"
#include "zel_PersistentObject.h"

#include <atomic>
#include <cstdint>

class owu_MOCManager;
class owu_OnlineCheckManager;

class ObjectListHolder {
public:
    // Run states of the continuous-check thread.
    enum : int32_t { Running = 0, StopRequested = 1, Stopped = 2 };

    // The holder of the process, made on first use.
    static ObjectListHolder& instance();

    ObjectListHolder(const ObjectListHolder&) = delete;
    ObjectListHolder& operator=(const ObjectListHolder&) = delete;

    // Not owned: whoever sets one deletes it.
    owu_MOCManager* mocManager() const { return m_mocManager.load(); }
    void setMocManager(owu_MOCManager* manager) { m_mocManager = manager; }
    owu_OnlineCheckManager* onlineCheckManager() const { return m_onlineCheckManager.load(); }
    void setOnlineCheckManager(owu_OnlineCheckManager* manager) { m_onlineCheckManager = manager; }

    // The plant objects whose graphics changed or that were copied during
    // one drawing command (the object manipulator fills and empties it).
    // The layer knows them as persistent objects.
    vc_Collection<zel_PersistentObject>& objects() { return m_objects; }

    // The thread that started the check thread (it receives its events).
    uint32_t mainThreadId() const { return m_mainThreadId.load(); }
    void setMainThreadId(uint32_t id) { m_mainThreadId = id; }
    // The check thread's run state; the stopping side and the thread talk
    // through it only.
    int32_t checkThreadState() const { return m_checkThreadState.load(); }
    void setCheckThreadState(int32_t state) { m_checkThreadState = state; }

private:
    ObjectListHolder() = default;

    std::atomic<owu_MOCManager*> m_mocManager{nullptr};
    std::atomic<owu_OnlineCheckManager*> m_onlineCheckManager{nullptr};
    std::atomic<uint32_t> m_mainThreadId{0};
    std::atomic<int32_t> m_checkThreadState{Stopped};
    vc_Collection<zel_PersistentObject> m_objects;
};
