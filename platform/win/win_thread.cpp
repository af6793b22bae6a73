#include "win_thread.h"

#include "win_sync.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace win {

uint32_t GetCurrentThreadId()
{
    return static_cast<uint32_t>(gettid());
}

bool SetCurrentThreadIdlePriority()
{
    sched_param param{};
    param.sched_priority = 0;
    return pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) == 0;
}

bool SetCurrentThreadNormalPriority()
{
    sched_param param{};
    param.sched_priority = 0;
    return pthread_setschedparam(pthread_self(), SCHED_OTHER, &param) == 0;
}

// Shared between the object and the running thread, so that a detached thread
// never touches freed memory.
struct Thread::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    bool started = false;
    bool finished = false;
    uint32_t id = 0;
    uint32_t exitCode = 0;
};

Thread::Thread() = default;

Thread::~Thread()
{
    if (!m_state)
        return;
    if (IsRunning())
        Detach();
    else
        Join();
}

bool Thread::Start(Routine routine)
{
    if (m_state || !routine)
        return false;
    auto state = std::make_shared<State>();
    try {
        state->thread = std::thread([state, routine = std::move(routine)]() {
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->id = GetCurrentThreadId();
                state->started = true;
            }
            state->changed.notify_all();
            uint32_t code = 0;
            try {
                code = routine();
            } catch (...) {
                // An escaping exception would end the process; the thread just ends.
                code = 0xFFFFFFFFu;
            }
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->exitCode = code;
                state->finished = true;
            }
            state->changed.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    // The id is known once the thread runs; callers may ask for it at once.
    std::unique_lock<std::mutex> lock(state->mutex);
    state->changed.wait(lock, [&] { return state->started; });
    lock.unlock();
    m_state = std::move(state);
    return true;
}

bool Thread::Wait(uint32_t timeoutMs)
{
    if (!m_state)
        return true;
    std::unique_lock<std::mutex> lock(m_state->mutex);
    auto ended = [this] { return m_state->finished; };
    if (timeoutMs == INFINITE) {
        m_state->changed.wait(lock, ended);
        return true;
    }
    return m_state->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended);
}

void Thread::Join()
{
    if (!m_state)
        return;
    if (m_state->thread.joinable())
        m_state->thread.join();
    m_state.reset();
}

void Thread::Detach()
{
    if (!m_state)
        return;
    if (m_state->thread.joinable())
        m_state->thread.detach();
    m_state.reset();
}

bool Thread::HasThread() const
{
    return m_state != nullptr;
}

bool Thread::IsRunning() const
{
    if (!m_state)
        return false;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return !m_state->finished;
}

uint32_t Thread::ExitCode() const
{
    if (!m_state)
        return 0;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->finished ? m_state->exitCode : 0;
}

uint32_t Thread::Id() const
{
    if (!m_state)
        return 0;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->id;
}

bool Thread::SetIdlePriority()
{
    if (!m_state || !m_state->thread.joinable())
        return false;
    sched_param param{};
    param.sched_priority = 0;
    return pthread_setschedparam(m_state->thread.native_handle(), SCHED_IDLE, &param) == 0;
}

}  // namespace win
