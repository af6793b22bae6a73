#pragma once
// zel_UpdateManagerInfo: the update manager of the graphical application, a
// kit object and a zel_UpdateManager in one. Queued notices reach the
// observers 100 ms after the last of them (the notice timer), when the
// window message "Database Event" arrives (posted by the background checks
// of hosts and databases to the user-interface thread), and when the layer
// asks before it shows fresh data (flushPending). An object about to change
// marks changes pending: a flush then commits first, and 500 ms later (the
// pending timer) the pending changes are flushed and committed.
//
// While a CAD host is attached, the host runs a timer alongside the pending
// timer (startTimer, stopTimer) and flushes through the registered callback,
// and the notice timer starts only while a window is on the modal stack.
//
// One instance exists; made on first use, it becomes the current update
// manager and takes over the registrations and queued notices of the plain
// manager that served until then. Everything runs on the user-interface
// thread.

#include "kit.h"
#include "zel_UpdateManager.h"

#include <cstdint>
#include <vector>

class zel_UpdateManagerInfo : public VObject, public zel_UpdateManager {
    V_CLASS(zel_UpdateManagerInfo)
public:
    // The singleton, made (and made current) on first use.
    static zel_UpdateManagerInfo* instance();
    // The number of the window message "Database Event".
    static std::uint32_t databaseEventMessage();

    zel_UpdateManagerInfo();
    ~zel_UpdateManagerInfo() override;

    // The handler of the notice timer and of "Database Event": the flush of
    // the update-manager part, which commits when changes are pending.
    static void notifyHandler(VObject* observer);
    // The CAD host's request for a flush: flushPending on the singleton.
    static void hostFlushCallback();

    // Stops the pending timer; when changes are pending, flushes with a
    // commit and runs the multi-user commit; clears pending.
    void flushPending();
    // The same without a flush: the queued notices wait for the notice timer.
    void flushPendingWithHost();
    bool isPending() const { return m_pending; }

    void actionQueued() override;
    void scheduleLateFlush() override;
    void lockWaitEnded() override;
    void lockWaitStarting() override;
    // The base flush with commit when changes are pending; the argument is not used.
    void flush(bool commit) override;
    bool changeStarting() override;
    // In multi-user type 2, rebuilds the tree texts of the collected objects;
    // with more than 100 a progress dialog shows the run, and Escape ends it.
    // The collection is emptied either way.
    void refreshMultiUserObjects() override;
    // The progress steps the last rebuild's dialog showed (none without one).
    const std::vector<int>& rebuildSteps() const { return m_rebuildSteps; }

    bool isNoticeTimerRunning() const { return m_noticeTimer.isRunning(); }
    bool isPendingTimerRunning() const { return m_pendingTimer.isRunning(); }

private:
    // Starts the notice timer to fire this many milliseconds from now.
    void startNoticeTimer(int milliseconds);
    // The notice timer's handler: flushes once the last start's time is reached.
    void noticeTimerFired();

    VTimer m_noticeTimer;
    // When the flush is due, and when the running notice timer fires (no later), on the kit's clock.
    std::uint64_t m_noticeDue = 0;
    std::uint64_t m_noticeFiresAt = 0;
    VTimer m_pendingTimer;
    bool m_pending = false;
    std::vector<int> m_rebuildSteps;
};
