// Vectors shared by the objects read from a database: equal vectors decoded
// once, every write through any path copying the writer's own out first,
// the others keeping theirs, what is stored following, and the shared
// blocks going when nobody holds them.

#include "engine/vblock.h"
#include "engine/vector_pool.h"

#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "odb_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vectorsharingtest {
namespace {

const odb::VBlock* blockOf(const PVstr& v)
{
    return static_cast<const odb::VBlock*>(v._v_block());
}

bool shared(const PVstr& v)
{
    const odb::VBlock* b = blockOf(v);
    return b && odb::vblockShared(b);
}

odb::VBlock* share(odb::VectorPool& pool, const std::string& text, std::size_t n, bool& found)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    return pool.share(p, uint32_t(n), odb::VectorPool::hash(p, uint32_t(n)), found);
}

TEST(VectorPoolTest, EqualBytesShareOneBlockAndBlocksNobodyHoldsGoWhenThePoolGrows)
{
    odb::VectorPool pool;
    const std::string a = "the same type text";
    const std::string b = "the same type texT";  // differs in its last byte only
    bool found = true;
    odb::VBlock* first = share(pool, a, a.size(), found);
    EXPECT_FALSE(found);
    odb::VBlock* second = share(pool, a, a.size(), found);
    EXPECT_TRUE(found);
    EXPECT_EQ(first, second);
    odb::VBlock* other = share(pool, b, b.size(), found);
    EXPECT_FALSE(found);
    EXPECT_NE(other, first);
    // A prefix is another vector.
    odb::VBlock* prefix = share(pool, a, 8, found);
    EXPECT_FALSE(found);
    EXPECT_NE(prefix, first);
    ASSERT_TRUE(odb::vblockShared(first));
    EXPECT_EQ(first->size, a.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first->bytes())), a);  // terminated
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(prefix->bytes())), a.substr(0, 8));
    EXPECT_EQ(pool.blocks(), 3u);

    // Two holds on the first block; let go of one: it stays, found again.
    odb::vblockFree(second);
    odb::VBlock* again = share(pool, a, a.size(), found);
    EXPECT_TRUE(found);
    EXPECT_EQ(again, first);

    // Nobody holds the other blocks: growing the pool frees them, held
    // blocks stay and are still found.
    odb::vblockFree(other);
    odb::vblockFree(prefix);
    for (int i = 0; i < 200; ++i) {
        const std::string text = "text " + std::to_string(i);
        odb::vblockFree(share(pool, text, text.size(), found));
    }
    EXPECT_LT(pool.blocks(), 200u);
    EXPECT_EQ(share(pool, a, a.size(), found), first);
    EXPECT_TRUE(found);
    odb::vblockFree(first);
    odb::vblockFree(first);
    odb::vblockFree(first);
    // The pool frees what is left (the address sanitizer checks).
}

// Vectors that agree in their first bytes but differ in length (zeros
// after a short text), in a later byte or only in the first ones must each
// get a block of their own, and each must be found again; also when their
// fingerprints are equal (one fingerprint for all of them stands for a
// collision: then only the bytes and the size tell them apart).
TEST(VectorPoolTest, VectorsAlikeInTheirFirstBytesOrPaddedWithZerosAreToldApart)
{
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::vector<std::string> vectors;  // pairwise different
    };
    const Case cases[] = {
        {"short texts and the same with zeros after them", {"AB"s, "AB\0"s, "AB\0\0"s, "AB\0\0\0\0\0\0"s}},
        {"eight bytes and nine with the same start", {"ZEL-PLNT"s, "ZEL-PLNT\0"s, "ZEL-PLNTS"s}},
        {"long vectors that differ after their eighth byte",
         {std::string(40, 'x'), std::string(40, 'x') + "y", std::string(8, 'x') + std::string(32, 'y')}},
        {"long vectors that differ in their first bytes only",
         {"a" + std::string(39, 'x'), "b" + std::string(39, 'x')}},
        {"a single zero byte and one zero byte more", {"\0"s, "\0\0"s}},
    };
    for (const bool collide : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what + std::string(collide ? ", one fingerprint" : ""));
            auto take = [&](odb::VectorPool& pool, const std::string& v, bool& found) {
                const auto* p = reinterpret_cast<const unsigned char*>(v.data());
                const uint32_t n = uint32_t(v.size());
                return pool.share(p, n, collide ? 0x5EEDu : odb::VectorPool::hash(p, n), found);
            };
            odb::VectorPool pool;
            std::vector<odb::VBlock*> first;
            bool found = true;
            for (const std::string& v : c.vectors) {
                first.push_back(take(pool, v, found));
                EXPECT_FALSE(found) << "a vector of " << v.size() << " bytes was taken for another";
            }
            for (std::size_t i = 0; i < c.vectors.size(); ++i) {
                const std::string& v = c.vectors[i];
                odb::VBlock* again = take(pool, v, found);
                EXPECT_TRUE(found);
                EXPECT_EQ(again, first[i]);
                ASSERT_EQ(again->size, v.size());
                EXPECT_EQ(std::memcmp(again->bytes(), v.data(), v.size()), 0);
                EXPECT_EQ(again->bytes()[v.size()], 0);
            }
            EXPECT_EQ(pool.blocks(), c.vectors.size());
            for (odb::VBlock* b : first) {
                odb::vblockFree(b);
                odb::vblockFree(b);
            }
        }
}

// Holds are let go of on any thread (objects dropped outside the engine's
// lock): a block stays exactly while one hold is left, however the holds
// went.
TEST(VectorPoolTest, HoldsLetGoOfOnOtherThreadsFreeABlockOnlyWhenTheLastOneGoes)
{
    odb::VectorPool pool;
    const std::string kept = "a list held by many objects";
    const std::string gone = "a list nobody holds at the end";
    constexpr int kThreads = 4;
    constexpr int kHoldsEach = 500;
    bool found = false;
    std::vector<odb::VBlock*> keptHolds;
    std::vector<odb::VBlock*> goneHolds;
    for (int i = 0; i < kThreads * kHoldsEach; ++i) {
        keptHolds.push_back(share(pool, kept, kept.size(), found));
        goneHolds.push_back(share(pool, gone, gone.size(), found));
    }
    odb::VBlock* keptBlock = keptHolds.front();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = t * kHoldsEach; i < (t + 1) * kHoldsEach; ++i) {
                odb::vblockFree(goneHolds[std::size_t(i)]);
                if (i != 0)  // one hold on the kept block stays
                    odb::vblockFree(keptHolds[std::size_t(i)]);
            }
        });
    for (std::thread& t : threads)
        t.join();
    // Grow the pool until it is rebuilt (a new block does not add one to
    // the count): the block nobody holds goes, and the fillers before.
    for (int i = 0;; ++i) {
        ASSERT_LT(i, 1000);
        const std::size_t before = pool.blocks();
        const std::string text = "filler " + std::to_string(i);
        odb::vblockFree(share(pool, text, text.size(), found));
        if (pool.blocks() != before + 1)
            break;
    }
    EXPECT_EQ(pool.blocks(), 2u);  // the kept block and the last filler
    EXPECT_EQ(share(pool, kept, kept.size(), found), keptBlock);
    EXPECT_TRUE(found);
    share(pool, gone, gone.size(), found);
    EXPECT_FALSE(found);
    odb::vblockFree(keptBlock);
    odb::vblockFree(keptBlock);
}

// The pool hands out holds (under the engine's lock) while other threads let
// go of holds at the same time: none of either may be lost, or a held block
// would be freed (or one nobody holds kept).
TEST(VectorPoolTest, HoldsTakenWhileOtherThreadsLetGoOfHoldsAreAllCounted)
{
    odb::VectorPool pool;
    const std::string text = "a list taken and let go of at once";
    constexpr int kThreads = 4;
    constexpr int kHoldsEach = 2000;
    bool found = false;
    odb::VBlock* keeper = share(pool, text, text.size(), found);
    std::vector<odb::VBlock*> early;
    for (int i = 0; i < kThreads * kHoldsEach; ++i)
        early.push_back(share(pool, text, text.size(), found));
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = t * kHoldsEach; i < (t + 1) * kHoldsEach; ++i)
                odb::vblockFree(early[std::size_t(i)]);
        });
    go.store(true);
    std::vector<odb::VBlock*> late;
    for (int i = 0; i < kThreads * kHoldsEach; ++i) {
        late.push_back(share(pool, text, text.size(), found));
        EXPECT_EQ(late.back(), keeper);
    }
    for (std::thread& t : threads)
        t.join();
    auto rebuildPool = [&] {
        // A new block does not add one to the count once the pool is rebuilt.
        for (int i = 0;; ++i) {
            ASSERT_LT(i, 100000);
            const std::size_t before = pool.blocks();
            const std::string filler = "filler " + std::to_string(i);
            odb::vblockFree(share(pool, filler, filler.size(), found));
            if (pool.blocks() != before + 1)
                return;
        }
    };
    for (odb::VBlock* b : late)
        odb::vblockFree(b);
    rebuildPool();
    // The keeper's hold is left: the block is still the one found.
    EXPECT_EQ(share(pool, text, text.size(), found), keeper);
    EXPECT_TRUE(found);
    odb::vblockFree(keeper);
    odb::vblockFree(keeper);
    rebuildPool();
    share(pool, text, text.size(), found);
    EXPECT_FALSE(found);  // nobody held it: it went with the rebuild
}

// The pool and the codec's sketch index tables by the fingerprint's low
// bits: vectors alike but for a few bytes (names with a common start, lists
// of neighbouring LOIDs) must spread over them, or every look-up walks one
// long run of slots.
TEST(VectorPoolTest, FingerprintsOfVectorsAlikeButForAFewBytesSpreadOverTheTable)
{
    struct Case {
        const char* what;
        std::function<std::string(int)> bytes;
    };
    const Case cases[] = {
        {"names of 8 characters",
         [](int i) { return "D-" + std::string(6 - std::to_string(i).size(), '0') + std::to_string(i); }},
        {"long texts that differ at the end", [](int i) { return std::string(40, 'x') + std::to_string(i); }},
        {"LOID lists that differ in their last link",
         [](int i) {
             std::string s;
             for (uint64_t l : {uint64_t(0x0421000000000100ull), uint64_t(0x0421000000000200ull),
                                uint64_t(0x0421000000010000ull) + uint64_t(i)})
                 s.append(reinterpret_cast<const char*>(&l), sizeof l);
             return s;
         }},
        {"LOID lists that differ in their first link's database",
         [](int i) {
             std::string s;
             for (uint64_t l : {(uint64_t(i) << 48) | 5u, uint64_t(0x0421000000000200ull)})
                 s.append(reinterpret_cast<const char*>(&l), sizeof l);
             return s;
         }},
    };
    constexpr int kInputs = 4096;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bool> used(kInputs);
        int distinct = 0;
        for (int i = 0; i < kInputs; ++i) {
            const std::string b = c.bytes(i);
            const uint32_t h =
                odb::VectorPool::hash(reinterpret_cast<const unsigned char*>(b.data()), uint32_t(b.size()));
            if (!used[h % kInputs]) {
                used[h % kInputs] = true;
                ++distinct;
            }
        }
        // Random fingerprints fill about 63% of the slots.
        EXPECT_GT(distinct, kInputs / 2);
    }
}

class VectorSharingTest : public OdbTest {
protected:
    static constexpr int kObjects = 120;  // more than the codec tries before judging

    // kObjects roots holding equal vectors (name, numbers, list, peers), each
    // with a unique note, stored and read back in a fresh session.
    std::vector<PLink> makeEqualRoots()
    {
        tst_Derived* target = newPersistent<tst_Derived>();
        tst_Derived* second = newPersistent<tst_Derived>();
        m_targets = {PLink(target), PLink(second)};
        std::vector<PLink> made;
        for (int i = 0; i < kObjects; ++i) {
            tst_Derived* o = newPersistent<tst_Derived>();
            o->pName.set("same name");
            o->pNote.set(("note " + std::to_string(i)).c_str());
            o->pNumbers.add(42);
            o->pNumbers.add(-7);
            o->pList.add(target);
            o->pList.add(second);
            made.emplace_back(o);
        }
        m_dom->commit();
        reopen();
        return made;
    }

    static tst_Derived* at(const PLink& l) { return static_cast<tst_Derived*>(l.get()); }

    // The vectors as made by makeEqualRoots.
    void expectUnchanged(tst_Derived& o)
    {
        EXPECT_STREQ(o.pName.text(), "same name");
        const Vstr<o_4b>& numbers = o.pNumbers;
        ASSERT_EQ(numbers.size(), 2u);
        EXPECT_EQ(numbers[0], 42);
        EXPECT_EQ(numbers[1], -7);
        const LinkVstr<tst_Root>& list = o.pList;
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].loid(), m_targets[0].loid());
        EXPECT_EQ(list[1].loid(), m_targets[1].loid());
    }

    std::vector<PLink> m_targets;
};

TEST_F(VectorSharingTest, ObjectsReadWithEqualVectorsShareThemAndUniqueOnesStayInsideTheirObjects)
{
    const std::vector<PLink> made = makeEqualRoots();
    std::vector<tst_Derived*> read;
    for (const PLink& l : made)
        read.push_back(at(l));
    const odb::VBlock* name = blockOf(read[0]->pName.pStr);
    int sharedNames = 0, sharedNotes = 0;
    for (tst_Derived* o : read) {
        expectUnchanged(*o);
        sharedNames += blockOf(o->pName.pStr) == name && shared(o->pName.pStr);
        sharedNotes += shared(o->pNote.pStr);
        EXPECT_EQ(blockOf(o->pNumbers), blockOf(read[0]->pNumbers));
        EXPECT_EQ(blockOf(o->pList), blockOf(read[0]->pList));
    }
    EXPECT_EQ(sharedNames, kObjects);
    // Unique notes pay nothing to share: after a trial they are decoded inside
    // their objects.
    EXPECT_LT(sharedNotes, kObjects * 3 / 4);
    EXPECT_STREQ(read.back()->pNote.text(), ("note " + std::to_string(kObjects - 1)).c_str());
}

// Every way of writing a vector changes the writer's vector only; the
// others still read, and the store keeps, what they held.
TEST_F(VectorSharingTest, EveryWriteChangesTheWritersVectorOnlyAndIsStored)
{
    struct Case {
        const char* what;
        std::function<void(tst_Derived&, const PLink& extra)> change;
        std::function<void(tst_Derived&, const PLink& extra)> check;
    };
    const auto numbersAre = [](tst_Derived& o, std::vector<o_4b> expected) {
        const Vstr<o_4b>& numbers = o.pNumbers;
        ASSERT_EQ(numbers.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(numbers[i], expected[i]) << i;
    };
    const auto listIs = [](tst_Derived& o, std::vector<odb::Loid> expected) {
        const LinkVstr<tst_Root>& list = o.pList;
        ASSERT_EQ(list.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(list[i].loid(), expected[i]) << i;
    };
    const Case cases[] = {
        {"an element written through []", [](tst_Derived& o, const PLink&) { o.pNumbers[1] = 9; },
         [&](tst_Derived& o, const PLink&) {
             numbersAre(o, {42, 9});
         }},
        {"an element written through data()", [](tst_Derived& o, const PLink&) { o.pNumbers.data()[0] = 5; },
         [&](tst_Derived& o, const PLink&) {
             numbersAre(o, {5, -7});
         }},
        {"a text written through buffer()", [](tst_Derived& o, const PLink&) { o.pName.pStr.buffer()[0] = 'S'; },
         [](tst_Derived& o, const PLink&) { EXPECT_STREQ(o.pName.text(), "Same name"); }},
        {"a text set", [](tst_Derived& o, const PLink&) { o.pName.set("other"); },
         [](tst_Derived& o, const PLink&) { EXPECT_STREQ(o.pName.text(), "other"); }},
        {"a text appended to", [](tst_Derived& o, const PLink&) { o.pName.pStr.append("!"); },
         [](tst_Derived& o, const PLink&) { EXPECT_STREQ(o.pName.text(), "same name!"); }},
        {"resized to its own size", [](tst_Derived& o, const PLink&) { o.pNumbers.set_size(2); },
         [&](tst_Derived& o, const PLink&) {
             numbersAre(o, {42, -7});
         }},
        {"cut", [](tst_Derived& o, const PLink&) { o.pNumbers.set_size(1); },
         [&](tst_Derived& o, const PLink&) { numbersAre(o, {42}); }},
        {"grown", [](tst_Derived& o, const PLink&) { o.pNumbers.set_size(3); },
         [&](tst_Derived& o, const PLink&) {
             numbersAre(o, {42, -7, 0});
         }},
        {"an element removed", [](tst_Derived& o, const PLink&) { o.pNumbers.remove_at(0); },
         [&](tst_Derived& o, const PLink&) { numbersAre(o, {-7}); }},
        {"an element inserted", [](tst_Derived& o, const PLink&) { o.pNumbers.insert(1, 3); },
         [&](tst_Derived& o, const PLink&) {
             numbersAre(o, {42, 3, -7});
         }},
        {"emptied", [](tst_Derived& o, const PLink&) { o.pNumbers.set_size(0); },
         [&](tst_Derived& o, const PLink&) { numbersAre(o, {}); }},
        {"assigned from another object's equal vector",
         [](tst_Derived& o, const PLink& extra) {
             o.pNumbers = static_cast<tst_Derived*>(extra.get())->pNumbers;
             o.pNumbers[0] = 1;
         },
         [&](tst_Derived& o, const PLink&) {
             numbersAre(o, {1, -7});
         }},
        {"moved from a vector of its own",
         [](tst_Derived& o, const PLink&) {
             Vstr<o_4b> mine;
             mine.add(8);
             o.pNumbers = std::move(mine);
         },
         [&](tst_Derived& o, const PLink&) { numbersAre(o, {8}); }},
        {"a link replaced through []", [](tst_Derived& o, const PLink& extra) { o.pList[0] = Link<tst_Root>(extra); },
         [&](tst_Derived& o, const PLink& extra) {
             listIs(o, {extra.loid(), m_targets[1].loid()});
         }},
        {"a link removed", [](tst_Derived& o, const PLink&) { o.pList.remove_at(0); },
         [&](tst_Derived& o, const PLink&) { listIs(o, {m_targets[1].loid()}); }},
        {"a link added", [](tst_Derived& o, const PLink& extra) { o.pList.add(extra); },
         [&](tst_Derived& o, const PLink& extra) {
             listIs(o, {m_targets[0].loid(), m_targets[1].loid(), extra.loid()});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PLink> made = makeEqualRoots();
        std::vector<tst_Derived*> read;
        for (const PLink& l : made)
            read.push_back(at(l));
        ASSERT_TRUE(shared(read[5]->pNumbers));
        ASSERT_TRUE(shared(read[5]->pList));
        const PLink writer = made[5], extra = made[6];
        read[5]->dirty();
        c.change(*read[5], extra);
        c.check(*read[5], extra);
        for (std::size_t i = 0; i < read.size(); ++i)
            if (i != 5) {
                SCOPED_TRACE(i);
                expectUnchanged(*read[i]);
            }
        // What is stored is what each object held.
        m_dom->commit();
        reopen();
        c.check(*at(writer), extra);
        for (std::size_t i = 0; i < made.size(); ++i)
            if (i != 5) {
                SCOPED_TRACE(i);
                expectUnchanged(*at(made[i]));
            }
        m_dom->rollback();
    }
}

// A two-way list shared by its objects changes on one side only when the
// other side's link is set, and the inverse of every other object stays.
TEST_F(VectorSharingTest, ATwoWayLinkChangedOnOneObjectLeavesTheOthersListsAlone)
{
    tst_Root* peer = newPersistent<tst_Root>();
    std::vector<PLink> made;
    for (int i = 0; i < kObjects; ++i) {
        tst_Root* o = newPersistent<tst_Root>();
        made.emplace_back(o);
    }
    // Every object holds the same single peer.
    for (const PLink& l : made)
        static_cast<tst_Root*>(l.get())->pPeers.add(peer);
    const PLink lp(peer);
    m_dom->commit();
    reopen();
    std::vector<tst_Root*> read;
    for (const PLink& l : made)
        read.push_back(static_cast<tst_Root*>(l.get()));
    ASSERT_EQ(read[0]->pPeers.size(), 1u);
    EXPECT_TRUE(shared(read[3]->pPeers.links()));

    auto* p = static_cast<tst_Root*>(lp.get());
    ASSERT_EQ(p->pPeers.size(), std::size_t(kObjects));
    read[3]->pPeers.remove(p);
    EXPECT_EQ(read[3]->pPeers.size(), 0u);
    EXPECT_EQ(p->pPeers.size(), std::size_t(kObjects - 1));
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (i != 3) {
            EXPECT_EQ(read[i]->pPeers.size(), 1u) << i;
        }
    }
    m_dom->commit();
    reopen();
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(static_cast<tst_Root*>(made[i].get())->pPeers.size(), i == 3 ? 0u : 1u) << i;
}

// Releasing, refreshing and rolling back an object that shares a vector
// gives it what is stored and leaves the others theirs; objects released
// and read again share again.
TEST_F(VectorSharingTest, ReleasedRefreshedAndRolledBackObjectsKeepTheirVectorsAndFreeTheBlocks)
{
    const std::vector<PLink> made = makeEqualRoots();
    for (const PLink& l : made)
        at(l);
    // Changed and rolled back: the stored vector again.
    at(made[2])->dirty();
    at(made[2])->pNumbers[0] = 77;
    m_dom->rollback();
    expectUnchanged(*at(made[2]));
    // Changed in the store by this session, then refreshed elsewhere: the
    // others still hold the old vector until they are read again.
    at(made[4])->dirty();
    at(made[4])->pNumbers[0] = 11;
    m_dom->commit();
    m_dom->refreshobj(at(made[4]), NOLOCK);
    EXPECT_EQ(static_cast<const Vstr<o_4b>&>(at(made[4])->pNumbers)[0], 11);
    expectUnchanged(*at(made[5]));

    // Released: the shared blocks lose their holders (and are freed when the
    // pool grows); read again, the objects share one block again.
    PLinkVstr all;
    for (const PLink& l : made)
        all.add(l);
    m_dom->releaseobjs(all);
    for (const PLink& l : made)
        EXPECT_FALSE(l.is_pinned());
    const odb::VBlock* numbers = blockOf(at(made[0])->pNumbers);
    EXPECT_TRUE(shared(at(made[0])->pNumbers));
    for (std::size_t i = 1; i < made.size(); ++i) {
        if (i != 4) {
            EXPECT_EQ(blockOf(at(made[i])->pNumbers), numbers) << i;
        }
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 4) {
            EXPECT_EQ(static_cast<const Vstr<o_4b>&>(at(made[i])->pNumbers)[0], 11);
        } else {
            expectUnchanged(*at(made[i]));
        }
    }
}

}  // namespace
}  // namespace vectorsharingtest
