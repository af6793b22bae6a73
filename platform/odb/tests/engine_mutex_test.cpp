// The engine's lock: recursive for its holder, exclusive between threads,
// and a waiting thread gets it when the holder lets go.

#include "odb_fixture.h"
#include "PQuery.h"
#include "engine/engine_mutex.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(EngineMutexTest, TheHolderGoesDeeperAndOnlyTheLastUnlockFreesIt)
{
    odb::EngineMutex m;
    EXPECT_FALSE(m.heldHere());
    m.lock();
    m.lock();
    EXPECT_TRUE(m.try_lock());
    EXPECT_TRUE(m.heldHere());

    const auto triedElsewhere = [&] {
        bool got = true;
        std::thread([&] {
            got = m.try_lock();
            if (got)
                m.unlock();
        }).join();
        return got;
    };
    EXPECT_FALSE(triedElsewhere());
    m.unlock();
    m.unlock();
    EXPECT_TRUE(m.heldHere());
    EXPECT_FALSE(triedElsewhere());
    m.unlock();
    EXPECT_FALSE(m.heldHere());
    EXPECT_TRUE(triedElsewhere());
    // Given back by the other thread: free again, here too.
    EXPECT_TRUE(m.try_lock());
    m.unlock();
}

TEST(EngineMutexTest, AThreadThatWaitsGetsTheLockWithTheHoldersWrites)
{
    odb::EngineMutex m;
    int value = 0;  // guarded by m
    std::atomic<bool> waiting{false};
    m.lock();
    std::thread waiter([&] {
        waiting = true;
        odb::EngineLock lock(m);
        EXPECT_EQ(value, 42);
        value = 43;
    });
    while (!waiting)
        std::this_thread::yield();
    // Long enough for the waiter to go to sleep on the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    value = 42;
    m.unlock();
    waiter.join();
    odb::EngineLock lock(m);
    EXPECT_EQ(value, 43);
}

TEST(EngineMutexTest, ThreadsTakingItNestedNeverOverlap)
{
    odb::EngineMutex m;
    long counter = 0;  // guarded by m: a lost update shows an overlap
    int inside = 0;
    bool overlapped = false;
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                odb::EngineLock outer(m);
                if (++inside != 1)
                    overlapped = true;
                {
                    odb::EngineLock inner(m);
                    const long read = counter;
                    if ((i + t) % 512 == 0)
                        std::this_thread::yield();
                    counter = read + 1;
                }
                --inside;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(counter, long(kThreads) * kRounds);
}

class EngineLockSessionTest : public OdbTest {};

// Threads sharing the session make objects at once: the engine's lock keeps
// its object numbers, memory and lists whole.
TEST_F(EngineLockSessionTest, ObjectsMadeByThreadsAtOnceAreAllStoredOnce)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 150;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ASSERT_EQ(VSession::set_session("VOSKARE", 0), VSession::current());
            for (int i = 0; i < kEach; ++i) {
                tst_Root* r = newPersistent<tst_Root>();
                r->p4 = t * 1000 + i;
                EXPECT_TRUE(r->is_dirty());
            }
            VSession::set_session(nullptr, 0);
        });
    for (auto& th : threads)
        th.join();
    m_dom->commit();
    reopen();
    PLinkVstr all = PClassObject<tst_Root>::Pointer()->select(nullptr, 1, PPredicate());
    std::set<o_4b> values;
    std::set<uint64_t> loids;
    for (std::size_t i = 0; i < all.size(); ++i) {
        values.insert(static_cast<tst_Root*>(all[i].get())->p4);
        loids.insert(all[i].loid());
    }
    EXPECT_EQ(all.size(), std::size_t(kThreads * kEach));
    EXPECT_EQ(loids.size(), std::size_t(kThreads * kEach));
    EXPECT_EQ(values.size(), std::size_t(kThreads * kEach));
    EXPECT_EQ(*values.begin(), 0);
    EXPECT_EQ(*values.rbegin(), (kThreads - 1) * 1000 + kEach - 1);
}

}  // namespace
