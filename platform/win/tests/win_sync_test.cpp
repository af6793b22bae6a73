#include "win_sync.h"
#include "win_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

TEST(CriticalSection, OwnerMayEnterAgainOthersWaitUntilLastLeave)
{
    win::CriticalSection section;
    section.Enter();
    section.Enter();

    auto otherGetsIn = [&] {
        std::atomic<bool> got{false};
        win::Thread other;
        other.Start([&]() -> uint32_t {
            if (section.TryEnter()) {
                got = true;
                section.Leave();
            }
            return 0;
        });
        other.Join();
        return got.load();
    };

    EXPECT_FALSE(otherGetsIn());
    section.Leave();
    EXPECT_FALSE(otherGetsIn()) << "one Enter is still open";
    section.Leave();
    EXPECT_TRUE(otherGetsIn());
}

TEST(CriticalSection, GuardKeepsCountersExact)
{
    win::CriticalSection section;
    long counter = 0;
    std::vector<std::unique_ptr<win::Thread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.push_back(std::make_unique<win::Thread>());
        threads.back()->Start([&]() -> uint32_t {
            for (int i = 0; i < 20000; ++i) {
                win::CriticalSectionLock lock(section);
                win::CriticalSectionLock nested(section);  // recursive entry inside a guard
                ++counter;
            }
            return 0;
        });
    }
    for (auto& thread : threads)
        thread->Join();
    EXPECT_EQ(counter, 80000);
}

TEST(Event, WaitTimesOutWhenNotSet)
{
    win::Event event(true);
    EXPECT_FALSE(event.Wait(10));
    EXPECT_FALSE(event.IsSet());
}

TEST(Event, ManualResetStaysSetForEveryWaiter)
{
    win::Event event(true);
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(Event, AutoResetReleasesOneWaitAndFallsBack)
{
    win::Event event(false, true);
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(Event, SetFromAnotherThreadWakesTheWaiter)
{
    win::Event event(false);
    win::Thread setter;
    setter.Start([&]() -> uint32_t {
        event.Set();
        return 0;
    });
    EXPECT_TRUE(event.Wait(win::INFINITE));
    setter.Join();
}

}  // namespace
