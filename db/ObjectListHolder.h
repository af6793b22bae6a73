#pragma once
// ObjectListHolder: the process-wide holder of the object list that the
// operations on plant objects through their graphics and connections share
// within one operation (the plant objects already touched), and of the
// control values of the background threads: the two change-tracking
// singletons and the state of the continuous-check thread.
//
// The list owns none of its objects and, like the holder, has no lock: it is
// used by one thread at a time (the one that runs the drawing command).

#include "vc_Collection.h"

#include <atomic>
#include <cstdint>

class ow_ChangeTracking;
class ow_OnlineChecking;
// A plant object with graphics (the object model's class; the list holds
// pointers only).
class zel_ObjectWithGraphic;

class ObjectListHolder {
public:
    // Run states of the continuous-check thread.
    enum : int32_t { Running = 0, StopRequested = 1, Stopped = 2 };

    // The holder of the process, made on first use and never destroyed.
    static ObjectListHolder& instance();

    ObjectListHolder(const ObjectListHolder&) = delete;
    ObjectListHolder& operator=(const ObjectListHolder&) = delete;

    // The change-tracking manager (owu_MOCManager) and the online check
    // manager (owu_OnlineCheckManager), as ow_TrackingManagers.h describes
    // them. Not owned: whoever sets one deletes it.
    ow_ChangeTracking* mocManager() const { return m_mocManager.load(); }
    void setMocManager(ow_ChangeTracking* manager) { m_mocManager = manager; }
    ow_OnlineChecking* onlineCheckManager() const { return m_onlineCheckManager.load(); }
    void setOnlineCheckManager(ow_OnlineChecking* manager) { m_onlineCheckManager = manager; }

    // The process-wide list of plant objects touched by the current
    // operation: their graphics were brought up to date, their connections
    // changed, or they were copied. Its users append (when absent), search
    // and clear it with the collection's own operations; the object
    // manipulator empties it when it resets. Defined with the object model
    // (model/operations/ObjectListHolderObjects.cpp), which knows the class.
    static vc_Collection<zel_ObjectWithGraphic>& objectList();

    // The thread that started the check thread (it receives its events).
    uint32_t mainThreadId() const { return m_mainThreadId.load(); }
    void setMainThreadId(uint32_t id) { m_mainThreadId = id; }
    // The check thread's run state; the stopping side and the thread talk
    // through it only.
    int32_t checkThreadState() const { return m_checkThreadState.load(); }
    void setCheckThreadState(int32_t state) { m_checkThreadState = state; }

private:
    ObjectListHolder() = default;

    std::atomic<ow_ChangeTracking*> m_mocManager{nullptr};
    std::atomic<ow_OnlineChecking*> m_onlineCheckManager{nullptr};
    std::atomic<uint32_t> m_mainThreadId{0};
    std::atomic<int32_t> m_checkThreadState{Stopped};
};
