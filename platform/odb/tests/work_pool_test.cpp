#include "engine/work_pool.h"
#include "store_test_support.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Restores the default pool after each test.
class WorkPoolTest : public ::testing::Test {
protected:
    void TearDown() override { odb::setWorkerThreads(0); }
};

TEST_F(WorkPoolTest, EveryIndexIsVisitedOnceInChunksOfAtLeastTheMinimum)
{
    struct Case {
        std::size_t threads, count, minChunk;
    };
    const Case cases[] = {
        {1, 1000, 10}, {4, 0, 10},      {4, 1, 1},   {4, 7, 100},  {4, 1000, 1},
        {4, 1001, 64}, {3, 99999, 512}, {8, 65, 16}, {2, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.count << " of " << c.minChunk);
        odb::setWorkerThreads(c.threads);
        EXPECT_EQ(odb::workerThreads(), c.threads);
        std::vector<std::atomic<int>> visits(c.count);
        std::atomic<int> shortChunks{0};
        odb::forEachChunk(c.count, c.minChunk, [&](std::size_t begin, std::size_t end) {
            ASSERT_LT(begin, end);
            ASSERT_LE(end, c.count);
            if (end - begin < std::max<std::size_t>(c.minChunk, 1))
                shortChunks.fetch_add(1);
            for (std::size_t i = begin; i < end; ++i)
                visits[i].fetch_add(1);
        });
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(visits[i].load(), 1) << "index " << i;
        // Only the chunk that ends at `count` may be short.
        EXPECT_LE(shortChunks.load(), 1);
    }
}

// Without a setting the pool has a thread for each processor the process may
// run on (as taskset or a container leaves it), at most four; the setting
// wins over both.
TEST_F(WorkPoolTest, TheDefaultPoolFollowsTheProcessorsTheProcessMayRunOn)
{
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(::sched_getaffinity(0, sizeof mine, &mine), 0);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mine))
            cpus.push_back(cpu);
    const char* setting = std::getenv("VOSKARE_WORKERS");
    const std::string kept = setting ? setting : "";
    struct Restore {
        const cpu_set_t& set;
        bool had;
        std::string value;
        ~Restore()
        {
            ::sched_setaffinity(0, sizeof set, &set);
            if (had)
                ::setenv("VOSKARE_WORKERS", value.c_str(), 1);
            else
                ::unsetenv("VOSKARE_WORKERS");
            odb::setWorkerThreads(0);
        }
    } restore{mine, setting != nullptr, kept};
    const struct Case {
        std::size_t processors;
        const char* setting;
        std::size_t threads;
    } cases[] = {
        {1, nullptr, 1}, {2, nullptr, 2}, {3, nullptr, 3}, {6, nullptr, 4}, {2, "3", 3}, {6, "1", 1},
    };
    for (const Case& c : cases) {
        if (c.processors > cpus.size())
            continue;
        SCOPED_TRACE(testing::Message() << c.processors << " processors, setting " << (c.setting ? c.setting : "-"));
        cpu_set_t some;
        CPU_ZERO(&some);
        for (std::size_t k = 0; k < c.processors; ++k)
            CPU_SET(cpus[k], &some);
        ASSERT_EQ(::sched_setaffinity(0, sizeof some, &some), 0);
        if (c.setting)
            ::setenv("VOSKARE_WORKERS", c.setting, 1);
        else
            ::unsetenv("VOSKARE_WORKERS");
        odb::setWorkerThreads(0);
        EXPECT_EQ(odb::workerThreads(), c.threads);
    }
}

TEST_F(WorkPoolTest, SeveralThreadsTakePartAndOneThreadMeansTheCallerAlone)
{
    for (std::size_t threads : {1u, 4u}) {
        odb::setWorkerThreads(threads);
        std::mutex mutex;
        std::set<std::thread::id> seen;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        odb::forEachChunk(64, 1, [&](std::size_t, std::size_t) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                seen.insert(std::this_thread::get_id());
            }
            // Hold each chunk until a second thread has shown up, so that
            // the caller cannot take every chunk before the workers wake.
            while (threads > 1 && std::chrono::steady_clock::now() < deadline) {
                std::lock_guard<std::mutex> lock(mutex);
                if (seen.size() > 1)
                    break;
            }
        });
        if (threads == 1) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(*seen.begin(), std::this_thread::get_id());
        } else {
            EXPECT_GT(seen.size(), 1u);
        }
    }
}

TEST_F(WorkPoolTest, AChunkThatThrowsReachesTheCallerAndThePoolGoesOn)
{
    odb::setWorkerThreads(4);
    std::atomic<int> ran{0};
    EXPECT_THROW(odb::forEachChunk(10000, 10,
                                   [&](std::size_t begin, std::size_t) {
                                       ran.fetch_add(1);
                                       if (begin == 5000)
                                           throw std::runtime_error("chunk failed");
                                   }),
                 std::runtime_error);
    EXPECT_GE(ran.load(), 1);

    std::atomic<std::size_t> sum{0};
    odb::forEachChunk(10000, 10, [&](std::size_t begin, std::size_t end) { sum.fetch_add(end - begin); });
    EXPECT_EQ(sum.load(), 10000u);
}

TEST_F(WorkPoolTest, NestedAndConcurrentCallsFinish)
{
    odb::setWorkerThreads(4);
    std::atomic<std::size_t> inner{0};
    odb::forEachChunk(100, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            odb::forEachChunk(50, 1, [&](std::size_t b, std::size_t e) { inner.fetch_add(e - b); });
    });
    EXPECT_EQ(inner.load(), 100u * 50u);

    // Two callers at once: one gets the workers, the other runs alone;
    // both see all of their work done.
    std::atomic<std::size_t> a{0}, b{0};
    std::thread other([&] {
        for (int round = 0; round < 50; ++round)
            odb::forEachChunk(2000, 8, [&](std::size_t x, std::size_t y) { a.fetch_add(y - x); });
    });
    for (int round = 0; round < 50; ++round)
        odb::forEachChunk(2000, 8, [&](std::size_t x, std::size_t y) { b.fetch_add(y - x); });
    other.join();
    EXPECT_EQ(a.load(), 50u * 2000u);
    EXPECT_EQ(b.load(), 50u * 2000u);
}

TEST_F(WorkPoolTest, AForkedChildWorksAlone)
{
    odb::setWorkerThreads(4);
    odb::forEachChunk(1000, 1, [](std::size_t, std::size_t) {});  // workers started
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The workers were not copied into the child: waiting for them
        // would never end. The child allocates nothing (the chunk's function
        // holds one pointer, which fits in the function object itself): the
        // workers idle in the parent at the fork, but the sanitizers'
        // allocator is not fork-safe, and a lock a worker held there would
        // never be released here.
        struct Seen {
            std::size_t sum = 0;
            std::thread::id self;
            bool elsewhere = false;
        } seen;
        seen.self = std::this_thread::get_id();
        Seen* const at = &seen;
        odb::forEachChunk(1000, 1, [at](std::size_t b, std::size_t e) {
            at->sum += e - b;
            at->elsewhere = at->elsewhere || std::this_thread::get_id() != at->self;
        });
        ::_exit(seen.sum == 1000 && !seen.elsewhere ? 0 : 1);
    }
    // Bounded: a child that hangs is killed and fails the test.
    EXPECT_EQ(odb::test::waitChild(child, 60000), 0);
}

// A producer on a worker and a consumer on the caller that wait for each
// other: both run at once, the consumer on the caller's thread.
TEST_F(WorkPoolTest, AlongsideRunsTheSideOnAWorkerWhileTheMainRunsOnTheCaller)
{
    odb::setWorkerThreads(4);
    const std::thread::id caller = std::this_thread::get_id();
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> produced{0};
        std::atomic<bool> sideDone{false};
        std::thread::id sideThread, mainThread;
        int consumed = 0;
        bool inlineChunks = true;
        const bool ran = odb::runAlongside(
            [&] {
                sideThread = std::this_thread::get_id();
                for (int i = 1; i <= 1000; ++i)
                    produced.store(i, std::memory_order_release);
                sideDone.store(true);
            },
            [&] {
                mainThread = std::this_thread::get_id();
                while (consumed < 1000)  // would never end if the side ran after main
                    consumed = produced.load(std::memory_order_acquire);
                // The pool is taken: chunks asked for here run on the caller.
                odb::forEachChunk(1000, 1, [&](std::size_t, std::size_t) {
                    inlineChunks = inlineChunks && std::this_thread::get_id() == caller;
                });
            });
        ASSERT_TRUE(ran);
        EXPECT_TRUE(sideDone.load());
        EXPECT_EQ(mainThread, caller);
        EXPECT_NE(sideThread, caller);
        EXPECT_EQ(consumed, 1000);
        EXPECT_TRUE(inlineChunks);
    }
}

// Where no worker can be had, nothing runs and the caller is told so.
TEST_F(WorkPoolTest, AlongsideRefusesWithoutAFreeWorker)
{
    int runs = 0;
    auto count = [&] { ++runs; };
    odb::setWorkerThreads(1);
    EXPECT_FALSE(odb::runAlongside(count, count));
    odb::setWorkerThreads(4);
    std::atomic<int> refused{0};
    odb::forEachChunk(8, 1, [&](std::size_t, std::size_t) {
        if (!odb::runAlongside([] {}, [] {}))
            refused.fetch_add(1);
    });
    EXPECT_EQ(refused.load(), 8);
    bool inner = true;
    ASSERT_TRUE(odb::runAlongside([] {}, [&] { inner = odb::runAlongside(count, count); }));
    EXPECT_FALSE(inner);
    EXPECT_EQ(runs, 0);
}

// What main throws comes out once the side is done; what the side throws
// comes out when main did not throw; the pool works on afterwards.
TEST_F(WorkPoolTest, AlongsideRethrowsAfterBothSidesAreDone)
{
    odb::setWorkerThreads(4);
    std::atomic<bool> sideDone{false};
    EXPECT_THROW(odb::runAlongside(
                     [&] {
                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                         sideDone.store(true);
                     },
                     [] { throw std::runtime_error("main failed"); }),
                 std::runtime_error);
    EXPECT_TRUE(sideDone.load());
    EXPECT_THROW(odb::runAlongside([] { throw std::logic_error("side failed"); }, [] {}), std::logic_error);
    try {
        odb::runAlongside([] { throw std::logic_error("side failed"); }, [] { throw std::runtime_error("main"); });
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error&) {
    }
    std::atomic<std::size_t> sum{0};
    odb::forEachChunk(10000, 10, [&](std::size_t begin, std::size_t end) { sum.fetch_add(end - begin); });
    EXPECT_EQ(sum.load(), 10000u);
    EXPECT_TRUE(odb::runAlongside([] {}, [] {}));
}

// Steps beside a side and a main: on every other worker (several at once),
// called until one says there is nothing more to do or main has returned,
// never after the call returns, and not at all without a worker to spare.
TEST_F(WorkPoolTest, StepsRunOnTheOtherWorkersUntilTheyEndOrMainReturns)
{
    const std::thread::id caller = std::this_thread::get_id();
    auto waitFor = [](const std::function<bool()>& ready) {
        const auto since = std::chrono::steady_clock::now();
        while (!ready() && std::chrono::steady_clock::now() - since < std::chrono::seconds(10))
            std::this_thread::yield();
        return ready();
    };
    // Threads of the pool: the caller, the side's worker, and `spare` for steps.
    for (const std::size_t threads : {4u, 3u}) {
        const std::size_t spare = threads - 2;
        odb::setWorkerThreads(threads);
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(testing::Message() << threads << " threads, round " << round);
            std::atomic<int> steps{0};
            std::mutex mutex;
            std::set<std::thread::id> stepThreads;
            std::thread::id sideThread;
            bool stepsSeen = false;
            ASSERT_TRUE(odb::runAlongside([&] { sideThread = std::this_thread::get_id(); },
                                          [&] {
                                              stepsSeen = waitFor([&] {
                                                  std::lock_guard<std::mutex> lock(mutex);
                                                  return steps.load() >= 100 && stepThreads.size() == spare;
                                              });
                                          },
                                          [&] {
                                              {
                                                  std::lock_guard<std::mutex> lock(mutex);
                                                  stepThreads.insert(std::this_thread::get_id());
                                              }
                                              steps.fetch_add(1);
                                              return true;
                                          }));
            EXPECT_TRUE(stepsSeen);
            EXPECT_EQ(stepThreads.size(), spare);
            EXPECT_EQ(stepThreads.count(caller), 0u);
            EXPECT_EQ(stepThreads.count(sideThread), 0u);
            const int atReturn = steps.load();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(steps.load(), atReturn);
        }

        // A step that returns false ends them: only steps already under way
        // on the other spare workers come after it.
        std::atomic<int> steps{0};
        ASSERT_TRUE(odb::runAlongside([] {}, [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); },
                                      [&] { return steps.fetch_add(1) + 1 < 5; }));
        EXPECT_GE(steps.load(), 5);
        EXPECT_LE(steps.load(), int(4 + spare));

        // What a step throws comes out after main; no step starts after it.
        steps = 0;
        bool mainDone = false;
        EXPECT_THROW(odb::runAlongside([] {},
                                       [&] {
                                           waitFor([&] { return steps.load() > 0; });
                                           std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                           mainDone = true;
                                       },
                                       [&]() -> bool {
                                           steps.fetch_add(1);
                                           throw std::logic_error("step failed");
                                       }),
                     std::logic_error);
        EXPECT_TRUE(mainDone);
        EXPECT_GE(steps.load(), 1);
        EXPECT_LE(steps.load(), int(spare));
    }

    // Two threads: the side and main run, the steps do not.
    odb::setWorkerThreads(2);
    std::atomic<int> steps{0};
    std::atomic<int> ran{0};  // side and main count at the same time
    ASSERT_TRUE(odb::runAlongside([&] { ++ran; }, [&] { ++ran; }, [&] { return steps.fetch_add(1) < 0; }));
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(steps.load(), 0);
    odb::setWorkerThreads(1);
    EXPECT_FALSE(odb::runAlongside([&] { ++ran; }, [&] { ++ran; }, [&] { return steps.fetch_add(1) < 0; }));
    EXPECT_EQ(ran, 2);
}

}  // namespace
