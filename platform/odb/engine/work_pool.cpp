#include "work_pool.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace odb {

namespace {

// True while this thread runs a chunk: a forEachChunk from inside one runs
// on the spot instead of waiting for workers that may all be busy.
thread_local bool t_inChunk = false;

struct WaitCounters {
    std::atomic<std::uint64_t> ns[3] = {};
    std::atomic<std::uint64_t> sleeps{0};
};

WaitCounters& waitCounters() noexcept
{
    static WaitCounters counters;
    return counters;
}

std::uint64_t nowNs() noexcept
{
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

struct Job {
    const std::function<void(std::size_t, std::size_t)>* fn = nullptr;
    // A single task for one worker instead of chunks (runAlongside).
    const std::function<void()>* side = nullptr;
    std::atomic<bool> sideTaken{false};
    // Steps called over and over on every other worker beside side and
    // main, until one returns false or main has returned.
    const std::function<bool()>* step = nullptr;
    std::atomic<bool> stepsOver{false};
    std::atomic<bool> mainDone{false};
    std::size_t count = 0;
    std::size_t chunk = 1;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::exception_ptr error;

    void work()
    {
        const bool outer = t_inChunk;
        t_inChunk = true;
        if (side) {
            if (!sideTaken.exchange(true, std::memory_order_relaxed)) {
                try {
                    (*side)();
                } catch (...) {
                    std::lock_guard<std::mutex> lock(errorMutex);
                    error = std::current_exception();
                }
            } else if (step) {
                runSteps();
            }
            t_inChunk = outer;
            return;
        }
        for (;;) {
            if (failed.load(std::memory_order_relaxed))
                break;
            const std::size_t begin = next.fetch_add(chunk, std::memory_order_relaxed);
            if (begin >= count)
                break;
            try {
                (*fn)(begin, std::min(count, begin + chunk));
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorMutex);
                if (!error)
                    error = std::current_exception();
                failed.store(true, std::memory_order_relaxed);
            }
        }
        t_inChunk = outer;
    }

    void runSteps()
    {
        try {
            while (!mainDone.load(std::memory_order_acquire) && !stepsOver.load(std::memory_order_acquire)) {
                if (!(*step)())
                    stepsOver.store(true, std::memory_order_release);
            }
        } catch (...) {
            stepsOver.store(true, std::memory_order_release);
            std::lock_guard<std::mutex> lock(errorMutex);
            if (!error)
                error = std::current_exception();
        }
    }
};

class Pool {
public:
    explicit Pool(std::size_t threads) : m_pid(::getpid())
    {
        m_workers.reserve(threads - 1);
        for (std::size_t i = 1; i < threads; ++i)
            m_workers.emplace_back([this] { run(); });
    }

    ~Pool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }

    std::size_t threads() const { return m_workers.size() + 1; }

    // The pool for one job, or nothing (an unlocked lock) when it has no
    // workers here or another thread is using it.
    std::unique_lock<std::mutex> take()
    {
        if (m_workers.empty() || ::getpid() != m_pid)
            return {};
        return std::unique_lock<std::mutex>(m_use, std::try_to_lock);
    }

    // False when the job must run on the caller's thread alone.
    bool tryRun(Job& job)
    {
        std::unique_lock<std::mutex> use = take();
        if (!use.owns_lock())
            return false;
        post(job);
        job.work();
        finish();
        return true;
    }

    // Runs job.side on a worker and main on the caller; false when the pool
    // cannot take it (nothing has run then).
    bool tryRunAlongside(Job& job, const std::function<void()>& main)
    {
        std::unique_lock<std::mutex> use = take();
        if (!use.owns_lock())
            return false;
        post(job);
        std::exception_ptr mainError;
        const bool outer = t_inChunk;
        t_inChunk = true;  // the pool is taken: chunks asked for by main run here
        try {
            main();
        } catch (...) {
            mainError = std::current_exception();
        }
        job.mainDone.store(true, std::memory_order_release);
        t_inChunk = outer;
        finish();
        if (mainError)
            std::rethrow_exception(mainError);
        return true;
    }

    // Waits for a running job, then keeps new ones from starting until the
    // pool is gone.
    std::unique_lock<std::mutex> quiesce() { return std::unique_lock<std::mutex>(m_use); }

private:
    void post(Job& job)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_job = &job;
            m_busy = m_workers.size();
            ++m_generation;
        }
        m_wake.notify_all();
    }

    void finish()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_busy != 0) {
            const std::uint64_t since = nowNs();
            m_done.wait(lock, [this] { return m_busy == 0; });
            addWait(WaitFor::Others, nowNs() - since, true);
        }
        m_job = nullptr;
    }

    void run()
    {
        std::uint64_t seen = 0;
        for (;;) {
            Job* job = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
                if (m_stop)
                    return;
                seen = m_generation;
                job = m_job;
            }
            job->work();
            std::lock_guard<std::mutex> lock(m_mutex);
            if (--m_busy == 0)
                m_done.notify_one();
        }
    }

    const pid_t m_pid;
    std::vector<std::thread> m_workers;
    std::mutex m_use;  // one job at a time
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    Job* m_job = nullptr;
    std::size_t m_busy = 0;
    std::uint64_t m_generation = 0;
    bool m_stop = false;
};

std::size_t defaultThreads()
{
    if (const char* text = std::getenv("VOSKARE_WORKERS")) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(text, &end, 10);
        if (end != text && *end == '\0' && value >= 1)
            return std::min<std::size_t>(value, 64);
    }
    // The processors this process may run on, not the machine's: under
    // taskset or in a container with a CPU set, more threads than those
    // would only take turns.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    std::size_t processors = 0;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        processors = std::size_t(CPU_COUNT(&allowed));
    if (processors == 0)
        processors = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(processors, 1, 4);
}

// Never destroyed: a static destructor elsewhere may still hand out work at
// exit, and idle workers blocked on a condition cost nothing then.
struct Holder {
    std::mutex mutex;
    std::shared_ptr<Pool> pool;
};

Holder& holder()
{
    static Holder* const instance = new Holder;
    return *instance;
}

std::shared_ptr<Pool> currentPool()
{
    Holder& h = holder();
    std::lock_guard<std::mutex> lock(h.mutex);
    if (!h.pool)
        h.pool = std::make_shared<Pool>(defaultThreads());
    return h.pool;
}

}  // namespace

void forEachChunk(std::size_t count, std::size_t minChunk, const std::function<void(std::size_t, std::size_t)>& fn)
{
    if (count == 0)
        return;
    minChunk = std::max<std::size_t>(minChunk, 1);
    if (t_inChunk || count <= minChunk) {
        fn(0, count);
        return;
    }
    std::shared_ptr<Pool> pool = currentPool();
    // A few chunks per thread, so that a thread slowed by misses or by the
    // machine's other work does not hold up the rest.
    const std::size_t threads = pool->threads();
    const std::size_t spread = (count + threads * 4 - 1) / (threads * 4);
    Job job;
    job.fn = &fn;
    job.count = count;
    job.chunk = std::max(minChunk, spread);
    if (threads == 1 || job.chunk >= count || !pool->tryRun(job))
        job.work();
    if (job.error)
        std::rethrow_exception(job.error);
}

namespace {

bool runJobAlongside(Job& job, const std::function<void()>& main)
{
    if (t_inChunk)
        return false;
    std::shared_ptr<Pool> pool = currentPool();
    if (pool->threads() == 1)
        return false;
    if (!pool->tryRunAlongside(job, main))
        return false;
    if (job.error)
        std::rethrow_exception(job.error);
    return true;
}

}  // namespace

bool runAlongside(const std::function<void()>& side, const std::function<void()>& main)
{
    Job job;
    job.side = &side;
    return runJobAlongside(job, main);
}

bool runAlongside(const std::function<void()>& side, const std::function<void()>& main,
                  const std::function<bool()>& step)
{
    Job job;
    job.side = &side;
    job.step = &step;
    return runJobAlongside(job, main);
}

std::size_t workerThreads()
{
    return currentPool()->threads();
}

void setWorkerThreads(std::size_t threads)
{
    Holder& h = holder();
    std::shared_ptr<Pool> old;
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        old = std::move(h.pool);
        h.pool = std::make_shared<Pool>(threads == 0 ? defaultThreads() : std::min<std::size_t>(threads, 64));
    }
    if (old) {
        // Let a job that already holds the old pool finish before its
        // workers are stopped (the last holder joins them).
        std::unique_lock<std::mutex> wait = old->quiesce();
    }
}

ThreadWaits threadWaits() noexcept
{
    const WaitCounters& c = waitCounters();
    ThreadWaits w;
    w.forRowsNs = c.ns[int(WaitFor::Rows)].load(std::memory_order_relaxed);
    w.forRoomNs = c.ns[int(WaitFor::Room)].load(std::memory_order_relaxed);
    w.forOthersNs = c.ns[int(WaitFor::Others)].load(std::memory_order_relaxed);
    w.sleeps = c.sleeps.load(std::memory_order_relaxed);
    return w;
}

void addWait(WaitFor kind, std::uint64_t ns, bool slept) noexcept
{
    WaitCounters& c = waitCounters();
    c.ns[int(kind)].fetch_add(ns, std::memory_order_relaxed);
    if (slept)
        c.sleeps.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace odb
