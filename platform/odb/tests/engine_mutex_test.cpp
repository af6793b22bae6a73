// The engine's lock: recursive for its holder, exclusive between threads,
// and a waiting thread gets it when the holder lets go.

#include "PQuery.h"
#include "engine/engine_mutex.h"
#include "engine/session.h"
#include "engine/work_pool.h"
#include "odb_fixture.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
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

using odbtest::errorOf;

// Whether a thread other than this one can take the engine's lock now.
bool freeForOthers()
{
    bool got = false;
    std::thread([&] {
        got = odb::engineMutex().try_lock();
        if (got)
            odb::engineMutex().unlock();
    }).join();
    return got;
}

// A hold keeps the engine's lock for its scope: holds nest, the engine's own
// calls inside only go deeper (their errors included), and the lock is free
// again once the outermost hold ends, however its scope is left.
TEST_F(EngineLockSessionTest, AHoldNestsAndEndsWithItsOutermostScopeHoweverItIsLeft)
{
    tst_Root* root = newPersistent<tst_Root>();
    const PLink link(root);
    const PLink missing = PLink::fromLoid(link.loid() + 5000);
    m_dom->commit();
    ASSERT_TRUE(freeForOthers());
    {
        const odb::EngineHold outer;
        EXPECT_TRUE(odb::engineMutex().heldHere());
        {
            const odb::EngineHold inner;
            EXPECT_EQ(link.get(), root);
            EXPECT_EQ(errorOf([&] { (void)missing.get(); }), PError::NoSuchObject);
            root->dirty();
            EXPECT_TRUE(root->is_dirty());
            m_dom->commit();
        }
        EXPECT_TRUE(odb::engineMutex().heldHere());
        EXPECT_FALSE(freeForOthers());
    }
    EXPECT_FALSE(odb::engineMutex().heldHere());
    EXPECT_TRUE(freeForOthers());

    const struct {
        const char* what;
        std::function<void()> body;
    } leaving[] = {
        {"an engine error", [&] { (void)missing.get(); }},
        {"another exception", [] { throw std::runtime_error("not the engine's"); }},
    };
    for (const auto& l : leaving) {
        SCOPED_TRACE(l.what);
        bool thrown = false;
        try {
            const odb::EngineHold outer;
            const odb::EngineHold inner;
            l.body();
        } catch (...) {
            thrown = true;
        }
        EXPECT_TRUE(thrown);
        EXPECT_FALSE(odb::engineMutex().heldHere());
        EXPECT_TRUE(freeForOthers());
    }
}

// Another thread's engine call waits for the hold to end and then goes on.
TEST_F(EngineLockSessionTest, AnotherThreadsEngineCallWaitsForTheHoldToEnd)
{
    tst_Root* root = newPersistent<tst_Root>();
    root->p4 = 5;
    const PLink link(root);
    std::atomic<bool> started{false}, done{false};
    auto hold = std::make_unique<odb::EngineHold>();
    std::thread other([&] {
        started = true;
        tst_Root* made = newPersistent<tst_Root>();
        made->pOther = static_cast<tst_Root*>(link.get());
        done = true;
    });
    while (!started)
        std::this_thread::yield();
    // Time for the other thread to reach the lock; it cannot pass it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done);
    root->p4 = 6;
    hold.reset();
    other.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(static_cast<tst_Root*>(link.get())->p4, 6);
}

// Work the engine hands to the worker pool never takes the engine's lock on
// a worker, so it finishes inside a hold: look-ups of a long list shared out
// over the pool, and a group read whose rows come from a worker.
TEST_F(EngineLockSessionTest, PoolWorkStartedInsideAHoldFinishes)
{
    constexpr std::size_t kObjects = 600;  // a group read of them reads beside a worker
    PLinkVstr made;
    for (std::size_t i = 0; i < kObjects; ++i) {
        tst_Root* r = newPersistent<tst_Root>();
        r->p4 = o_4b(i);
        made.add(r);
    }
    m_dom->commit();
    odb::setWorkerThreads(4);
    reopen();
    {
        const odb::EngineHold hold;
        m_dom->greadobjs(made, "alpha", NOLOCK);
        EXPECT_TRUE(made.all_cached());
        EXPECT_EQ(odb::Session::require().readCounts().faults, 0u);
        // Long enough to be shared out over the pool: every link many times.
        std::vector<odb::Loid> many(std::size_t(1) << 16);
        for (std::size_t i = 0; i < many.size(); ++i)
            many[i] = made[i % kObjects].loid();
        std::vector<PObject*> found(many.size());
        EXPECT_EQ(PLinkVstr::resident_objects_pooled(many.data(), many.size(), PClassObject<tst_Root>::Pointer(),
                                                     found.data()),
                  0u);
        for (std::size_t i = 0; i < many.size(); i += 997)
            EXPECT_EQ(static_cast<tst_Root*>(found[i])->p4, o_4b(i % kObjects));
    }
    odb::setWorkerThreads(0);
}

}  // namespace
