#pragma once
// Windows-style locks: the recursive critical section with a scoped guard, and
// an event that threads wait on with a time limit.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace win {

// Waits without a time limit.
inline constexpr uint32_t INFINITE = 0xFFFFFFFFu;

// A lock that the owning thread may enter again; it is free once every Enter
// has been matched by a Leave. Not copyable.
class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { m_mutex.lock(); }
    bool TryEnter() { return m_mutex.try_lock(); }
    void Leave() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Enters the section for the life of the guard.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection& section) : m_section(section) { m_section.Enter(); }
    ~CriticalSectionLock() { m_section.Leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& m_section;
};

// A signalled/non-signalled flag. A manual-reset event stays signalled until
// Reset and releases every waiter; an auto-reset event releases one waiter and
// falls back to non-signalled.
class Event {
public:
    explicit Event(bool manualReset, bool initiallySet = false) : m_manualReset(manualReset), m_set(initiallySet) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // True when the event was signalled within the time (INFINITE: no limit).
    bool Wait(uint32_t timeoutMs = INFINITE);
    bool IsSet() const;

private:
    const bool m_manualReset;
    bool m_set;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
};

}  // namespace win
