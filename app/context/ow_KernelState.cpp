#include "ow_KernelState.h"

#include "vc_String.h"
#include "vc_sortColl.h"
#include "win_sync.h"

namespace {

// One lock per handed-over bit: the update manager's flush, the multi-user
// commit thread, and a spare. No operation holds two of them at once.
win::CriticalSection& lockOf(uint32_t bit)
{
    static win::CriticalSection updateLock;
    static win::CriticalSection commitLock;
    static win::CriticalSection spareLock;
    switch (bit) {
    case ow_KernelState::FlushRunning:
        return updateLock;
    case ow_KernelState::Committing:
        return commitLock;
    default:
        return spareLock;
    }
}

const vc_String kHandledFileSeparator(L"|");

}  // namespace

ow_KernelState::ow_KernelState() : m_options(Bit10000), m_handledFiles(vc_String(), kHandledFileSeparator)
{
    // The sections exist before any caller can reach a locked bit.
    lockOf(FlushRunning);
    lockOf(Committing);
    lockOf(Spare80000000);
}

ow_KernelState::~ow_KernelState()
{
    clearEvaluating();
}

ow_KernelState& ow_KernelState::instance()
{
    static ow_KernelState state;
    return state;
}

bool ow_KernelState::testLocked(uint32_t bit) const
{
    win::CriticalSectionLock guard(lockOf(bit));
    return test(bit);
}

void ow_KernelState::changeLocked(uint32_t bit, bool on)
{
    win::CriticalSectionLock guard(lockOf(bit));
    change(bit, on);
}

bool ow_KernelState::claimUnless(uint32_t own, uint32_t other)
{
    uint32_t current = m_options.load();
    for (;;) {
        if ((current & other) != 0)
            return false;
        if (m_options.compare_exchange_weak(current, current | own))
            return true;
    }
}

int32_t ow_KernelState::count(std::atomic<int32_t>& counter, bool raise)
{
    int32_t current = counter.load();
    for (;;) {
        int32_t next = raise ? current + 1 : current - 1;
        if (!raise && current <= 0)
            return current;  // lowering at 0 changes nothing
        if (counter.compare_exchange_weak(current, next))
            return next;
    }
}

void ow_KernelState::setCopyDrawingChoice(int16_t choice)
{
    m_copyDrawingChoice.store(choice >= 0 && choice <= 2 ? uint16_t(choice) : 0);
}

bool ow_KernelState::setOnDemandCalc(bool on)
{
    clearEvaluating();
    return m_onDemandCalc.exchange(on);
}

void ow_KernelState::addHandledFile(const vc_String& path)
{
    std::lock_guard<std::mutex> lock(m_handledMutex);
    m_handledFiles += path;
    m_handledFiles += m_handledFiles.token();
}

bool ow_KernelState::isHandledFile(const vc_String& path) const
{
    std::lock_guard<std::mutex> lock(m_handledMutex);
    return m_handledFiles.findWord(path) >= 0;
}

void ow_KernelState::resetHandledFiles()
{
    std::lock_guard<std::mutex> lock(m_handledMutex);
    m_handledFiles.assign(vc_String());
    m_handledFiles.token(kHandledFileSeparator);
}

bool ow_KernelState::isEvaluating(const zel_WorldObject* object, const vc_String& name) const
{
    auto entry = m_evaluating.find(object);
    if (entry == m_evaluating.end())
        return false;
    vc_String key(name);
    return entry->second->find(&key) != nullptr;
}

void ow_KernelState::beginEvaluating(const zel_WorldObject* object, const vc_String& name)
{
    auto& names = m_evaluating[object];
    if (!names)
        names = new vc_SortCollection<vc_String>;
    vc_String* copy = new vc_String(name);
    if (!names->insertIfAbsent(copy))
        delete copy;
}

void ow_KernelState::endEvaluating(const zel_WorldObject* object, const vc_String& name)
{
    auto entry = m_evaluating.find(object);
    if (entry == m_evaluating.end())
        return;
    vc_String key(name);
    delete entry->second->remove(&key);
}

void ow_KernelState::clearEvaluating()
{
    for (auto& entry : m_evaluating) {
        entry.second->clearAndDestroy();
        delete entry.second;
    }
    m_evaluating.clear();
}

ow_KeepCreationScope::ow_KeepCreationScope(bool keep, bool letGo)
{
    ow_KernelState& state = ow_KernelState::instance();
    if (keep) {
        state.countNesting(true);
        m_raised = true;
        state.setCopying(true);
        return;
    }
    state.setCopying(false);
    if (letGo && state.isNested()) {
        state.countNesting(false);
        m_lowered = true;
    }
}

ow_KeepCreationScope::~ow_KeepCreationScope()
{
    ow_KernelState& state = ow_KernelState::instance();
    state.setCopying(false);
    if (m_raised)
        state.countNesting(false);
    if (m_lowered)
        state.countNesting(true);
}
