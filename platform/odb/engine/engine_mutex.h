#pragma once
// The one lock of the engine: the class registry and the session.
//
// Every engine operation takes it, and the system's code calls the engine
// many hundred times for each object it makes (each link followed, each
// dirty test, each class check), mostly from a thread that does not hold it
// yet, sometimes from inside another engine call. A std::recursive_mutex
// costs a library call and its type dispatch twice per operation; this lock
// takes the common ways inline: a thread that holds it already counts one
// deeper without any atomic read-modify-write, a free lock is taken by one
// compare-and-swap and given back by one exchange, and only a thread that
// finds it taken waits (on the lock word, through the system's futex).

#include <atomic>
#include <mutex>

namespace odb {

class EngineMutex {
public:
    constexpr EngineMutex() noexcept = default;
    EngineMutex(const EngineMutex&) = delete;
    EngineMutex& operator=(const EngineMutex&) = delete;

    // Inline at every caller, which the compiler did not do by itself: the
    // common ways are a few instructions, fewer than a call costs. The
    // waiting and the wake-up stay out of line.
    [[gnu::always_inline]] void lock() noexcept
    {
        const void* self = threadTag();
        // Only this thread ever stores its own tag, so reading it here means
        // this thread holds the lock; any other value means it does not.
        if (m_owner.load(std::memory_order_relaxed) == self) {
            ++m_depth;
            return;
        }
        int expected = kFree;
        if (!m_state.compare_exchange_strong(expected, kTaken, std::memory_order_acquire, std::memory_order_relaxed))
            waitForIt();
        m_owner.store(self, std::memory_order_relaxed);
        m_depth = 1;
    }

    bool try_lock() noexcept
    {
        const void* self = threadTag();
        if (m_owner.load(std::memory_order_relaxed) == self) {
            ++m_depth;
            return true;
        }
        int expected = kFree;
        if (!m_state.compare_exchange_strong(expected, kTaken, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        m_owner.store(self, std::memory_order_relaxed);
        m_depth = 1;
        return true;
    }

    // Only by the thread that holds it, once per lock or successful try_lock.
    [[gnu::always_inline]] void unlock() noexcept
    {
        if (--m_depth != 0)
            return;
        m_owner.store(nullptr, std::memory_order_relaxed);
        if (m_state.exchange(kFree, std::memory_order_release) == kWaited)
            wakeOne();
    }

    // Whether the calling thread holds the lock.
    bool heldHere() const noexcept { return m_owner.load(std::memory_order_relaxed) == threadTag(); }

private:
    static constexpr int kFree = 0;
    static constexpr int kTaken = 1;   // taken, nobody waits
    static constexpr int kWaited = 2;  // taken, someone may wait: the release wakes one

    static const void* threadTag() noexcept
    {
        static thread_local char tag;
        return &tag;
    }

    [[gnu::noinline, gnu::cold]] void wakeOne() noexcept { m_state.notify_one(); }

    [[gnu::noinline, gnu::cold]] void waitForIt() noexcept
    {
        // Marked as waited on before sleeping, so the holder's release wakes
        // a sleeper; a thread that takes the lock this way keeps the mark
        // (it cannot know whether others still wait), which costs at most
        // one needless wake-up.
        int seen = m_state.exchange(kWaited, std::memory_order_acquire);
        while (seen != kFree) {
            m_state.wait(kWaited, std::memory_order_relaxed);
            seen = m_state.exchange(kWaited, std::memory_order_acquire);
        }
    }

    std::atomic<int> m_state{kFree};
    std::atomic<const void*> m_owner{nullptr};
    unsigned m_depth = 0;  // read and written only by the holder
};

// Made at compile time and never destroyed: class registration before main
// and statics destroyed after it take the lock too.
inline constinit EngineMutex g_engineMutex;

inline EngineMutex& engineMutex() noexcept
{
    return g_engineMutex;
}

// Takes the lock for its scope. Not std::lock_guard: the compiler kept that
// one's constructor and destructor out of line in the larger callers, a call
// each around the inline take and give.
class EngineLock {
public:
    [[gnu::always_inline]] explicit EngineLock(EngineMutex& m) noexcept : m_mutex(m) { m.lock(); }
    [[gnu::always_inline]] ~EngineLock() { m_mutex.unlock(); }
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

private:
    EngineMutex& m_mutex;
};

}  // namespace odb
