#pragma once
// The application-wide record of switches and counters through which the
// layers tell each other what is going on: an operation sets its bit, does its
// work and clears it. The record is reached through the global context.
//
// Only the bits flushRunning, committing and spare80000000 are guarded by a
// critical section of their own (the flush, the multi-user commit thread and
// their waiters hand them over); everything else is read and written without
// a lock. Every member is atomic, so such reads never tear.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

#include "vc_TokenString.h"

class vc_String;
class zel_WorldObject;
template <class T>
class vc_SortCollection;

class ow_KernelState {
public:
    // Option bits.
    enum : uint32_t {
        CalculationOff = 0x1,
        FlushRunning = 0x2,
        CountersFrozen = 0x4,
        StatisticsRunning = 0x8,
        CheckRun = 0x10,
        Spare20 = 0x20,
        Spare40 = 0x40,
        OldCheckInOut = 0x80,
        TransferRun = 0x100,
        Pasting = 0x200,
        PlainNumbers = 0x400,
        ViewerMode = 0x800,
        ReadOnly = 0x2000,
        LockFree = 0x4000,
        LoidCopy = 0x8000,
        Bit10000 = 0x10000,
        LocksTaken = 0x20000,
        ChangesPending = 0x40000,
        DataChanged = 0x80000,
        Committing = 0x400000,
        InteractiveSelection = 0x800000,
        Calculating = 0x2000000,
        UserAdministration = 0x4000000,
        Copying = 0x20000000,
        Spare40000000 = 0x40000000,
        Spare80000000 = 0x80000000,
    };

    ow_KernelState();
    ~ow_KernelState();
    ow_KernelState(const ow_KernelState&) = delete;
    ow_KernelState& operator=(const ow_KernelState&) = delete;

    // The one record of the process.
    static ow_KernelState& instance();

    uint32_t options() const { return m_options.load(); }

    // Testers answer whether the bit is set; setters set (true) or clear (false)
    // it and return the new option word.
    bool isCalculationOff() const { return test(CalculationOff); }
    uint32_t setCalculationOff(bool on) { return change(CalculationOff, on); }
    bool isFlushRunning() const { return testLocked(FlushRunning); }
    void setFlushRunning(bool on) { changeLocked(FlushRunning, on); }
    bool isCountersFrozen() const { return test(CountersFrozen); }
    uint32_t setCountersFrozen(bool on) { return change(CountersFrozen, on); }
    bool isStatisticsRunning() const { return test(StatisticsRunning); }
    uint32_t setStatisticsRunning(bool on) { return change(StatisticsRunning, on); }
    bool isCheckRun() const { return test(CheckRun); }
    uint32_t setCheckRun(bool on) { return change(CheckRun, on); }
    bool isSpare20() const { return test(Spare20); }
    uint32_t setSpare20(bool on) { return change(Spare20, on); }
    bool isSpare40() const { return test(Spare40); }
    uint32_t setSpare40(bool on) { return change(Spare40, on); }
    bool isOldCheckInOut() const { return test(OldCheckInOut); }
    uint32_t setOldCheckInOut(bool on) { return change(OldCheckInOut, on); }
    bool isTransferRun() const { return test(TransferRun); }
    uint32_t setTransferRun(bool on) { return change(TransferRun, on); }
    bool isPasting() const { return test(Pasting); }
    uint32_t setPasting(bool on) { return change(Pasting, on); }
    bool isPlainNumbers() const { return test(PlainNumbers); }
    uint32_t setPlainNumbers(bool on) { return change(PlainNumbers, on); }
    bool isViewerMode() const { return test(ViewerMode); }
    uint32_t setViewerMode(bool on) { return change(ViewerMode, on); }
    bool isReadOnly() const { return test(ReadOnly); }
    uint32_t setReadOnly(bool on) { return change(ReadOnly, on); }
    bool isLockFree() const { return test(LockFree); }
    uint32_t setLockFree(bool on) { return change(LockFree, on); }
    // Bit 0x8000: the check-out and the check-in copy objects between the
    // work copy's and the server's databases. While it is set, a copy's hook
    // takes the partner that carries its source's logical id in the target
    // database (loidCopyPartner), where there is one, instead of the
    // source's own partner or a new copy.
    bool isLoidCopy() const { return test(LoidCopy); }
    uint32_t setLoidCopy(bool on)
    {
        if (on)
            m_loidCopyRun.fetch_add(1);
        return change(LoidCopy, on);
    }
    // Counts the times the bit was set: what a copy learnt about the target
    // database while the bit was set holds for that one copy only.
    uint32_t loidCopyRun() const { return m_loidCopyRun.load(); }
    // Bit 0x20: a maintenance run, in which the article order reports values
    // it cannot read as a comparison failure. Nothing in the program sets it.
    bool isMaintenanceRun() const { return test(Spare20); }
    uint32_t setMaintenanceRun(bool on) { return change(Spare20, on); }
    bool isBit10000() const { return test(Bit10000); }
    uint32_t setBit10000(bool on) { return change(Bit10000, on); }
    bool isLocksTaken() const { return test(LocksTaken); }
    uint32_t setLocksTaken(bool on) { return change(LocksTaken, on); }
    bool isChangesPending() const { return test(ChangesPending); }
    uint32_t setChangesPending(bool on) { return change(ChangesPending, on); }
    bool isDataChanged() const { return test(DataChanged); }
    uint32_t setDataChanged(bool on) { return change(DataChanged, on); }
    bool isCommitting() const { return testLocked(Committing); }
    // Sets the bit own unless the bit other is set, testing and setting in
    // one step; false, with nothing changed, while other is set. The
    // multi-user commit claims its bit this way against a running flush.
    bool claimUnless(uint32_t own, uint32_t other);
    void setCommitting(bool on) { changeLocked(Committing, on); }
    bool isInteractiveSelection() const { return test(InteractiveSelection); }
    uint32_t setInteractiveSelection(bool on) { return change(InteractiveSelection, on); }
    bool isCalculating() const { return test(Calculating); }
    uint32_t setCalculating(bool on) { return change(Calculating, on); }
    bool isUserAdministration() const { return test(UserAdministration); }
    uint32_t setUserAdministration(bool on) { return change(UserAdministration, on); }
    bool isCopying() const { return test(Copying); }
    uint32_t setCopying(bool on) { return change(Copying, on); }
    bool isSpare40000000() const { return test(Spare40000000); }
    uint32_t setSpare40000000(bool on) { return change(Spare40000000, on); }
    bool isSpare80000000() const { return testLocked(Spare80000000); }
    void setSpare80000000(bool on) { changeLocked(Spare80000000, on); }

    // Object-creation mode: 0 normal, 1 catalogue objects, 2 replays and copies.
    // Whoever changes it saves the old value and restores it afterwards.
    int32_t checkMode() const { return m_checkMode.load(); }
    void setCheckMode(int32_t mode) { m_checkMode.store(mode); }

    // Nesting counter of silent refreshes: true raises it, false lowers it but
    // never below 0. Returns the new count.
    int32_t countRefresh(bool raise) { return count(m_refreshDepth, raise); }
    bool isRefreshing() const { return m_refreshDepth.load() > 0; }

    // Nesting counter of the system's own writes.
    int32_t countNesting(bool raise) { return count(m_internalWriteDepth, raise); }
    bool isNested() const { return m_internalWriteDepth.load() > 0; }

    // The last answer of the copy-drawing question: 0, 1 or 2; anything else
    // is stored as 0.
    uint16_t copyDrawingChoice() const { return m_copyDrawingChoice.load(); }
    void setCopyDrawingChoice(int16_t choice);

    // Byte switches. Each setter returns the previous value, so callers can
    // exchange and restore.
    bool isOnDemandCalc() const { return m_onDemandCalc.load(); }
    bool setOnDemandCalc(bool on);  // also ends every evaluation in progress
    // While set, a walk over the database network's entries takes what they
    // hold and does not fill them from the databases (a tree's search sets
    // it: a search must not connect every database of the network).
    bool isTreeRebuild() const { return m_treeRebuild.load(); }
    bool setTreeRebuild(bool on) { return m_treeRebuild.exchange(on); }
    bool isSkipNetworkRefresh() const { return isTreeRebuild(); }
    bool setSkipNetworkRefresh(bool on) { return setTreeRebuild(on); }
    bool isAutoMergeCopy() const { return m_autoMergeCopy.load(); }
    bool setAutoMergeCopy(bool on) { return m_autoMergeCopy.exchange(on); }
    bool isSessionForcedOpen() const { return m_sessionForcedOpen.load(); }
    bool setSessionForcedOpen(bool on) { return m_sessionForcedOpen.exchange(on); }
    bool isMakingProperty() const { return m_makingProperty.load(); }
    bool setMakingProperty(bool on) { return m_makingProperty.exchange(on); }
    bool isCheckWithGraphics() const { return m_checkWithGraphics.load(); }
    bool setCheckWithGraphics(bool on) { return m_checkWithGraphics.exchange(on); }
    bool isWritingReportJob() const { return m_writingReportJob.load(); }
    bool setWritingReportJob(bool on) { return m_writingReportJob.exchange(on); }
    bool isLoginSwitch() const { return m_loginSwitch.load(); }
    bool setLoginSwitch(bool on) { return m_loginSwitch.exchange(on); }
    bool isNetworkSwitch() const { return m_networkSwitch.load(); }
    bool setNetworkSwitch(bool on) { return m_networkSwitch.exchange(on); }
    bool isAddWithoutLock() const { return m_addWithoutLock.load(); }
    bool setAddWithoutLock(bool on) { return m_addWithoutLock.exchange(on); }
    bool isNoMajorMessage() const { return m_noMajorMessage.load(); }
    bool setNoMajorMessage(bool on) { return m_noMajorMessage.exchange(on); }
    bool isDashWithUnit() const { return m_dashWithUnit.load(); }
    bool setDashWithUnit(bool on) { return m_dashWithUnit.exchange(on); }
    bool isLinkCheckSwitch() const { return m_linkCheckSwitch.load(); }
    bool setLinkCheckSwitch(bool on) { return m_linkCheckSwitch.exchange(on); }
    // While the links of one object are copied to another: an added sub object keeps its other majors.
    bool isCopyingLinks() const { return m_copyingLinks.load(); }
    bool setCopyingLinks(bool on) { return m_copyingLinks.exchange(on); }
    // Around one add of the connection utility: a refused cyclic add prints nothing.
    // A switch read beside the check-run bit: during a check run, changes are
    // processed further (an added object graphic recalculates its object) only
    // while it is on. Off at start; nothing in the program sets it.
    bool isCheckRunOverride() const { return m_checkRunOverride.load(); }
    bool setCheckRunOverride(bool on) { return m_checkRunOverride.exchange(on); }
    bool isQuietAdd() const { return m_quietAdd.load(); }
    bool setQuietAdd(bool on) { return m_quietAdd.exchange(on); }

    // The skip mode of the object copy under way, from its option "skipMadeByObjs": 0 off, 1 objects with a
    // "MADE_BY" value and excluded objects are not copied along, 2 only excluded objects are not.
    int32_t skipMadeByMode() const { return m_skipMadeByMode.load(); }
    void setSkipMadeByMode(int32_t mode) { m_skipMadeByMode.store(mode); }

    // Option word of the object copy under way.
    int32_t copyOptions() const { return m_copyOptions.load(); }
    void setCopyOptions(int32_t options) { m_copyOptions.store(options); }

    // File paths already handled by the current document operation (the
    // folders that got their access rights); the operations that start such
    // a run reset the list. Guarded: the rights may be set from a worker.
    void addHandledFile(const vc_String& path);
    bool isHandledFile(const vc_String& path) const;
    void resetHandledFiles();

    // Recursion guard of calculated values: the property names under
    // evaluation per world object.
    bool isEvaluating(const zel_WorldObject* object, const vc_String& name) const;
    void beginEvaluating(const zel_WorldObject* object, const vc_String& name);
    void endEvaluating(const zel_WorldObject* object, const vc_String& name);

private:
    bool test(uint32_t bit) const { return (m_options.load() & bit) != 0; }
    uint32_t change(uint32_t bit, bool on)
    {
        return on ? (m_options.fetch_or(bit) | bit) : (m_options.fetch_and(~bit) & ~bit);
    }
    bool testLocked(uint32_t bit) const;
    void changeLocked(uint32_t bit, bool on);
    static int32_t count(std::atomic<int32_t>& counter, bool raise);
    void clearEvaluating();

    std::atomic<uint32_t> m_options;
    std::atomic<uint32_t> m_loidCopyRun{0};
    std::atomic<int32_t> m_checkMode{0};
    std::atomic<int32_t> m_refreshDepth{0};
    std::atomic<int32_t> m_internalWriteDepth{0};
    std::atomic<uint16_t> m_copyDrawingChoice{0};
    std::atomic<bool> m_onDemandCalc{false};
    std::atomic<bool> m_treeRebuild{false};
    std::atomic<bool> m_autoMergeCopy{false};
    std::atomic<bool> m_sessionForcedOpen{false};
    std::atomic<bool> m_makingProperty{false};
    std::atomic<bool> m_checkWithGraphics{false};
    std::atomic<bool> m_writingReportJob{false};
    std::atomic<bool> m_loginSwitch{false};
    std::atomic<bool> m_networkSwitch{false};
    std::atomic<bool> m_addWithoutLock{false};
    std::atomic<bool> m_noMajorMessage{false};
    std::atomic<bool> m_dashWithUnit{false};
    std::atomic<bool> m_linkCheckSwitch{false};
    std::atomic<bool> m_copyingLinks{false};
    std::atomic<bool> m_quietAdd{false};
    std::atomic<bool> m_checkRunOverride{false};
    std::atomic<int32_t> m_copyOptions{0};
    std::atomic<int32_t> m_skipMadeByMode{0};
    mutable std::mutex m_handledMutex;
    vc_TokenString m_handledFiles;
    std::map<const zel_WorldObject*, vc_SortCollection<vc_String>*> m_evaluating;
};

// The logical-id copy bit for the time of one copy between databases (the
// check-out's copy into the work copy, the check-in's copies both ways); the
// state it found is put back at the end, also when the copy throws.
class ow_LoidCopyScope {
public:
    ow_LoidCopyScope() : m_was(ow_KernelState::instance().isLoidCopy())
    {
        ow_KernelState::instance().setLoidCopy(true);
    }
    ~ow_LoidCopyScope() { ow_KernelState::instance().setLoidCopy(m_was); }
    ow_LoidCopyScope(const ow_LoidCopyScope&) = delete;
    ow_LoidCopyScope& operator=(const ow_LoidCopyScope&) = delete;

private:
    bool m_was;
};

// Around a copy of objects (the clipboard's paste, the copy run of the
// check-out, the interactive copy): with keep, the copies take over the
// creation data (users and times) of their sources, and the nesting counter
// of the system's own writes is raised so that the copying stamps nothing;
// without it, the copies get new creation data, and with letGo a nesting
// the caller holds is let go for the time of the copy (the paste and the
// check-out's copy do, the interactive copy does not). Both are set back at
// the end: the bit cleared, the counter as it was.
class ow_KeepCreationScope {
public:
    explicit ow_KeepCreationScope(bool keep, bool letGo = true);
    ~ow_KeepCreationScope();
    ow_KeepCreationScope(const ow_KeepCreationScope&) = delete;
    ow_KeepCreationScope& operator=(const ow_KeepCreationScope&) = delete;

private:
    bool m_raised = false;
    bool m_lowered = false;
};
