#include "win_thread.h"

#include "win_sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

TEST(Thread, RunsTheRoutineAndKeepsItsExitCode)
{
    win::Thread thread;
    std::atomic<uint32_t> seenId{0};
    ASSERT_TRUE(thread.Start([&]() -> uint32_t {
        seenId = win::GetCurrentThreadId();
        return 42;
    }));
    const uint32_t id = thread.Id();
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, win::GetCurrentThreadId());
    EXPECT_TRUE(thread.Wait(win::INFINITE));
    EXPECT_EQ(seenId.load(), id);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.ExitCode(), 42u);
    thread.Join();
    EXPECT_FALSE(thread.HasThread());
}

TEST(Thread, WaitGivesUpAfterTheTimeWhileTheThreadRunsOn)
{
    win::Event release(true);
    win::Thread thread;
    ASSERT_TRUE(thread.Start([&]() -> uint32_t {
        release.Wait(win::INFINITE);
        return 7;
    }));
    EXPECT_FALSE(thread.Wait(20));
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_EQ(thread.ExitCode(), 0u) << "no exit code before the end";

    release.Set();
    EXPECT_TRUE(thread.Wait(win::INFINITE));
    EXPECT_EQ(thread.ExitCode(), 7u);
}

TEST(Thread, OneThreadPerObjectUntilJoined)
{
    win::Thread thread;
    ASSERT_TRUE(thread.Start([] { return 1u; }));
    EXPECT_FALSE(thread.Start([] { return 2u; }));
    thread.Join();
    ASSERT_TRUE(thread.Start([] { return 3u; }));
    thread.Join();
}

TEST(Thread, AnEscapingExceptionEndsOnlyTheThread)
{
    win::Thread thread;
    ASSERT_TRUE(thread.Start([]() -> uint32_t { throw std::runtime_error("boom"); }));
    EXPECT_TRUE(thread.Wait(win::INFINITE));
    EXPECT_EQ(thread.ExitCode(), 0xFFFFFFFFu);
}

TEST(Thread, DestroyingTheObjectLeavesARunningThreadAlone)
{
    auto release = std::make_shared<win::Event>(true);
    auto finished = std::make_shared<win::Event>(true);
    {
        win::Thread thread;
        ASSERT_TRUE(thread.Start([release, finished]() -> uint32_t {
            release->Wait(win::INFINITE);
            finished->Set();
            return 0;
        }));
    }
    EXPECT_FALSE(finished->IsSet());
    release->Set();
    EXPECT_TRUE(finished->Wait(5000));
}

TEST(Thread, NoThreadMeansNothingToWaitFor)
{
    win::Thread thread;
    EXPECT_TRUE(thread.Wait(0));
    EXPECT_EQ(thread.Id(), 0u);
    EXPECT_FALSE(thread.SetIdlePriority());
    EXPECT_FALSE(thread.Start(nullptr));
}

TEST(Thread, IdlePriorityCanBeSet)
{
    win::Event release(true);
    win::Thread thread;
    ASSERT_TRUE(thread.Start([&]() -> uint32_t {
        release.Wait(win::INFINITE);
        return 0;
    }));
    EXPECT_TRUE(thread.SetIdlePriority());
    release.Set();
    thread.Join();
}

}  // namespace
