#pragma once
// Threads as the system uses them on Windows: start a routine, wait for it with
// a time limit, read its exit code, lower its priority.

#include <cstdint>
#include <functional>
#include <memory>

namespace win {

// The id of the calling thread (the kernel's thread id).
uint32_t GetCurrentThreadId();
// The calling thread runs only when the machine is otherwise idle
// (THREAD_PRIORITY_IDLE), or again at normal priority. False when the
// system refuses.
bool SetCurrentThreadIdlePriority();
bool SetCurrentThreadNormalPriority();

class Thread {
public:
    using Routine = std::function<uint32_t()>;

    Thread();
    // Like closing a Windows thread handle: a thread that still runs is not
    // stopped, it goes on alone; a finished one is cleaned up.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the routine on a new thread. False when this object already has a
    // thread (finished or not: Join or Detach it first) or none can be created.
    bool Start(Routine routine);

    // True when the thread has ended within the time (INFINITE from win_sync.h,
    // 0xFFFFFFFF, waits without limit). True at once when there is no thread.
    bool Wait(uint32_t timeoutMs);
    // Waits for the end and releases the thread; afterwards Start may be called again.
    void Join();
    // Lets the thread run on by itself; this object no longer has a thread.
    // There is no forced stop on this platform: a thread that ignores its stop
    // request is detached instead.
    void Detach();

    bool HasThread() const;
    bool IsRunning() const;
    // The routine's result once it has ended; 0 before.
    uint32_t ExitCode() const;
    // The kernel id of the thread; 0 when there is none.
    uint32_t Id() const;
    // Runs the thread only when the machine is otherwise idle (Windows'
    // THREAD_PRIORITY_IDLE). False when the system refuses.
    bool SetIdlePriority();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace win
