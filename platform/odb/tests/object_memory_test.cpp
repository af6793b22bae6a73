// The memory of objects: the blocks behind transient, new and activated
// objects (alignment, the descriptor in front of a persistent block, a
// constructor that throws), and vectors decoded inside their object, which
// change in place or move out without touching their neighbours.

#include "engine/object_arena.h"
#include "engine/session.h"

#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "odb_fixture.h"
#include "sharing_record.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace objectmemorytest {
namespace {

odb::Session& engineSession()
{
    return odb::Session::require();
}

bool aligned16(const void* p)
{
    return reinterpret_cast<uintptr_t>(p) % 16 == 0;
}

// A root whose constructor fails once its PObject part is made.
class tst_FailingRoot : public tst_Root {
public:
    tst_FailingRoot() : tst_Root() { throw std::runtime_error("constructor fails"); }
};

class ObjectMemoryTest : public OdbTest {};

TEST_F(ObjectMemoryTest, EveryKindOfObjectIsAlignedAndOnlyPersistentOnesAreLive)
{
    // Transient objects (plain new) are the caller's: not live, freed by delete.
    tst_Root* transient = new tst_Root;
    EXPECT_TRUE(aligned16(transient));
    EXPECT_FALSE(odb::isLiveObject(transient));
    transient->pName.set("transient");
    EXPECT_STREQ(transient->pName.text(), "transient");
    delete transient;

    tst_Root* made = newPersistent<tst_Root>();
    tst_Derived* derived = newPersistent<tst_Derived>();
    made->pName.set("made");
    const PLink lm(made), ld(derived);
    EXPECT_TRUE(aligned16(made));
    EXPECT_TRUE(aligned16(derived));
    EXPECT_TRUE(odb::isLiveObject(made));
    EXPECT_TRUE(odb::isLiveObject(derived));
    m_dom->commit();
    reopen();

    // Activated objects sit in the arena the same way.
    auto* read = static_cast<tst_Root*>(lm.get());
    auto* readDerived = static_cast<tst_Derived*>(ld.get());
    EXPECT_TRUE(aligned16(read));
    EXPECT_TRUE(aligned16(readDerived));
    EXPECT_TRUE(odb::isLiveObject(read));
    EXPECT_STREQ(read->pName.text(), "made");

    // delete finds the descriptor in front of the block: a tombstone now,
    // the row goes at the commit.
    delete readDerived;
    EXPECT_TRUE(ld.is_deleted());
    EXPECT_FALSE(odb::isLiveObject(readDerived));
    m_dom->commit();
    reopen();
    EXPECT_EQ(odbtest::errorOf([&] { ld.get(); }), PError::NoSuchObject);
    EXPECT_STREQ(static_cast<tst_Root*>(lm.get())->pName.text(), "made");
}

TEST_F(ObjectMemoryTest, ANewObjectWhoseConstructorThrowsLeavesNothingBehind)
{
    const std::size_t cached = engineSession().cachedCount();
    EXPECT_THROW(new (PClassObject<tst_Root>::Pointer()) tst_FailingRoot, std::runtime_error);
    EXPECT_EQ(engineSession().cachedCount(), cached);

    // The session goes on: the next object is made, stored and read back,
    // and nothing of the failed one was written.
    tst_Root* next = newPersistent<tst_Root>();
    next->p4 = 5;
    const PLink ln(next);
    m_dom->commit();
    reopen();
    EXPECT_EQ(static_cast<tst_Root*>(ln.get())->p4, 5);
    PLinkVstr all = PClassObject<tst_Root>::Pointer()->select(nullptr, 0, PPredicate());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].loid(), ln.loid());
}

// A stored root with a link list, the vector decoded after it and a text,
// read back from the store: its vectors lie inside its memory, side by side.
TEST_F(ObjectMemoryTest, ALinkListDecodedInsideItsObjectChangesWithoutTouchingItsNeighbours)
{
    struct Case {
        const char* what;
        std::function<void(tst_Root&, const PLink& extra)> change;
        std::vector<int> expected;  // the list afterwards, as indexes into {b, c, extra}
    };
    const Case cases[] = {
        {"resized to its own size",
         [](tst_Root& r, const PLink&) { r.pList.set_size_bytes(r.pList.get_size_bytes()); },
         {0, 1}},
        {"the last removed", [](tst_Root& r, const PLink&) { r.pList.remove_at(1); }, {0}},
        {"the first removed", [](tst_Root& r, const PLink&) { r.pList.remove_at(0); }, {1}},
        {"a link replaced", [](tst_Root& r, const PLink& extra) { r.pList[0] = Link<tst_Root>(extra); }, {2, 1}},
        {"one added", [](tst_Root& r, const PLink& extra) { r.pList.add(extra); }, {0, 1, 2}},
        {"cut to one", [](tst_Root& r, const PLink&) { r.pList.set_size_bytes(sizeof(PLink)); }, {0}},
        {"emptied", [](tst_Root& r, const PLink&) { r.pList.set_size_bytes(0); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tst_Root* a = newPersistent<tst_Root>();
        tst_Root* b = newPersistent<tst_Root>();
        tst_Root* d = newPersistent<tst_Root>();
        tst_Root* extra = newPersistent<tst_Root>();
        a->pName.set("alpha");
        a->pList.add(b);
        a->pList.add(d);
        a->pNumbers.add(42);
        a->pNumbers.add(-1);
        a->pNumbers.add(7);
        a->pPeers.add(b);
        const PLink la(a), le(extra);
        const PLink targets[] = {PLink(b), PLink(d), le};
        m_dom->commit();
        reopen();

        auto* r = static_cast<tst_Root*>(la.get());
        ASSERT_EQ(r->pList.size(), 2u);
        r->dirty();
        c.change(*r, le);
        const auto check = [&](tst_Root& o) {
            ASSERT_EQ(o.pList.size(), c.expected.size());
            for (std::size_t i = 0; i < c.expected.size(); ++i)
                EXPECT_EQ(o.pList[i].loid(), targets[c.expected[i]].loid()) << i;
            ASSERT_EQ(o.pNumbers.size(), 3u);
            EXPECT_EQ(o.pNumbers[0], 42);
            EXPECT_EQ(o.pNumbers[1], -1);
            EXPECT_EQ(o.pNumbers[2], 7);
            EXPECT_STREQ(o.pName.text(), "alpha");
            ASSERT_EQ(o.pPeers.size(), 1u);
            EXPECT_EQ(o.pPeers[0].loid(), targets[0].loid());
        };
        check(*r);
        // What is stored is what the object held.
        m_dom->commit();
        reopen();
        check(*static_cast<tst_Root*>(la.get()));
    }
}

// A descriptor finds its object right behind its block header and its
// database through the database's slot, for new and activated objects
// alike; an object deleted with delete leaves a descriptor without object.
TEST_F(ObjectMemoryTest, ADescriptorFindsItsObjectAndItsDatabase)
{
    const auto expectDescriptorOf = [&](tst_Root* object, const char* when) {
        SCOPED_TRACE(when);
        const odb::Cod* c = engineSession().find(PLink(object).loid());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(static_cast<char*>(c->obj), reinterpret_cast<char*>(object));
        EXPECT_EQ(odb::blockCod(odb::blockOf(c->obj)), c);
        EXPECT_EQ(c->cls, PClassObject<tst_Root>::Pointer());
        const odb::Database* db = c->db;
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->name, "alpha");
        EXPECT_EQ(c->db->dbid, odb::loidDbid(c->loid));
    };
    tst_Root* made = newPersistent<tst_Root>();
    const PLink link(made);
    expectDescriptorOf(made, "new");
    m_dom->commit();
    reopen();
    auto* read = static_cast<tst_Root*>(link.get());
    expectDescriptorOf(read, "activated");

    const odb::Cod* c = engineSession().find(link.loid());
    delete read;
    ASSERT_EQ(engineSession().find(link.loid()), c);  // a tombstone until the commit
    EXPECT_EQ(static_cast<char*>(c->obj), nullptr);
    EXPECT_FALSE(c->obj);
    m_dom->rollback();
}

// Texts decoded inside their object keep their terminating 0, whatever
// their length, and a link list read back beside them does not disturb it.
TEST_F(ObjectMemoryTest, TextsDecodedInsideTheirObjectStayTerminated)
{
    std::vector<PLink> made;
    std::vector<std::string> texts;
    for (std::size_t n : {1, 7, 8, 9, 15, 16, 17, 40}) {
        tst_Derived* o = newPersistent<tst_Derived>();
        texts.push_back(std::string(n, char('a' + n % 26)));
        o->pName.set(texts.back().c_str());
        o->pNote.set((texts.back() + "!").c_str());
        for (std::size_t k = 0; k < n % 4; ++k)
            o->pList.add(o);
        made.emplace_back(o);
    }
    m_dom->commit();
    reopen();
    for (std::size_t i = 0; i < made.size(); ++i) {
        auto* o = static_cast<tst_Derived*>(made[i].get());
        EXPECT_STREQ(o->pName.text(), texts[i].c_str()) << i;
        EXPECT_STREQ(o->pNote.text(), (texts[i] + "!").c_str()) << i;
        // Resizing a text to its own size changes nothing either.
        o->dirty();
        o->pName.pStr.set_size_bytes(o->pName.pStr.get_size_bytes());
        EXPECT_STREQ(o->pName.text(), texts[i].c_str()) << i;
    }
    m_dom->rollback();
}

// The live-object check is not fooled by bytes that look like a descriptor
// and its block header: a text decoded inside an activated object (arena
// memory) made to hold a copy of a real descriptor, followed by the header
// of a persistent block, is no object; only the descriptor its database's
// index holds makes one.
TEST_F(ObjectMemoryTest, BytesThatLookLikeADescriptorAreNoLiveObject)
{
    // Distinct texts: the session keeps each inside its object, whatever
    // earlier tests taught the codec about this class's texts.
    FreshSharingRecord fresh;
    std::vector<PLink> made;
    for (int i = 0; i < 100; ++i) {
        tst_Root* o = newPersistent<tst_Root>();
        o->pName.set((std::to_string(i) + std::string(200, char('a' + i % 26))).c_str());
        made.emplace_back(o);
    }
    m_dom->commit();
    reopen();
    std::vector<tst_Root*> read;
    for (const PLink& l : made)
        read.push_back(static_cast<tst_Root*>(l.get()));
    tst_Root* host = read.back();
    const auto* block = static_cast<const odb::VBlock*>(host->pName.pStr._v_block());
    ASSERT_TRUE(block && odb::vblockInline(block) && !odb::vblockShared(block));

    const odb::Cod* real = engineSession().find(made.front().loid());
    ASSERT_NE(real, nullptr);
    char* text = host->pName.pStr.buffer();  // in place: the block is the object's own
    ASSERT_EQ(text, reinterpret_cast<const char*>(block->bytes()));
    const std::size_t prefix = sizeof(odb::Cod) + sizeof(odb::BlockHeader);
    const uintptr_t fake = (reinterpret_cast<uintptr_t>(text) + prefix + 15) & ~uintptr_t(15);
    ASSERT_LE(fake, reinterpret_cast<uintptr_t>(text) + 200);
    char* fakeCod = reinterpret_cast<char*>(fake - prefix);
    std::memcpy(fakeCod, real, sizeof(odb::Cod));
    const odb::BlockHeader header{odb::kBlockPersistent, 64};
    std::memcpy(fakeCod + sizeof(odb::Cod), &header, sizeof header);

    EXPECT_FALSE(odb::isLiveObject(reinterpret_cast<void*>(fake)));
    EXPECT_TRUE(odb::isLiveObject(read.front()));
    EXPECT_TRUE(odb::isLiveObject(host));
    m_dom->rollback();
}

// The slots behind the descriptors' databases: each live database holds
// its own, a slot given back reads null and is not the next one handed out.
TEST(DatabaseSlotTest, LiveDatabasesHoldTheirOwnSlotAndAGoneOneReadsNull)
{
    odb::Database first;
    odb::Database second;
    EXPECT_NE(first.slot.number(), 0u);
    EXPECT_NE(first.slot.number(), second.slot.number());

    odb::CodDatabase ref;
    EXPECT_EQ(static_cast<odb::Database*>(ref), nullptr);
    ref = &second;
    EXPECT_EQ(static_cast<odb::Database*>(ref), &second);
    EXPECT_EQ(&*ref, &second);
    ref = &first;
    EXPECT_EQ(ref->slot.number(), first.slot.number());

    uint16_t goneSlot;
    {
        auto gone = std::make_unique<odb::Database>();
        goneSlot = gone->slot.number();
        ref = gone.get();
        EXPECT_EQ(static_cast<odb::Database*>(ref), gone.get());
    }
    EXPECT_EQ(static_cast<odb::Database*>(ref), nullptr);
    odb::Database next;
    EXPECT_NE(next.slot.number(), goneSlot);
    ref = nullptr;
    EXPECT_EQ(static_cast<odb::Database*>(ref), nullptr);
}

// Chunks made ready on another thread: taken in place of the arena's next
// chunk while it prepares, at the size made ready, never beyond the budget;
// one made ready but not taken goes back; afterwards chunks are the arena's
// own again.
TEST(ObjectArenaTest, ChunksMadeReadyElsewhereStandInForTheNextOnesWithinTheBudget)
{
    constexpr std::size_t kMiB = 1024 * 1024;
    odb::ObjectArena arena;
    const std::size_t first = arena.nextChunkBytes();
    // A budget below one chunk makes nothing ready.
    arena.beginPreparing(first - 1);
    EXPECT_FALSE(arena.prepareChunk());
    arena.endPreparing();

    // 64 MB wanted: chunks of 8 MB are made ready, a few at most.
    arena.beginPreparing(64 * kMiB);
    std::thread([&] {
        for (std::size_t k = 0; k <= odb::ObjectArena::kReadyChunks; ++k)
            EXPECT_TRUE(arena.prepareChunk());
    }).join();
    char* a = static_cast<char*>(arena.allocate(1000));
    EXPECT_EQ(arena.reserved(), 8 * kMiB);
    char* last = a;
    for (std::size_t k = 2; k <= odb::ObjectArena::kReadyChunks; ++k) {
        while (arena.reserved() == (k - 1) * 8 * kMiB)
            last = static_cast<char*>(arena.allocate(40000));
        EXPECT_EQ(arena.reserved(), k * 8 * kMiB);
    }
    // None is ready now: the arena maps its own, of the size it makes next.
    const std::size_t taken = arena.reserved();
    const std::size_t own = arena.nextChunkBytes();
    while (arena.reserved() == taken)
        last = static_cast<char*>(arena.allocate(40000));
    EXPECT_EQ(arena.reserved(), taken + own);
    EXPECT_TRUE(arena.owns(a, 1000));
    EXPECT_TRUE(arena.owns(last, 40000));
    // Those made ready and not taken go back at the end.
    std::thread([&] {
        EXPECT_TRUE(arena.prepareChunk());
        EXPECT_TRUE(arena.prepareChunk());
    }).join();
    arena.endPreparing();
    const std::size_t next = arena.nextChunkBytes();
    while (arena.reserved() == taken + own)
        last = static_cast<char*>(arena.allocate(40000));
    EXPECT_EQ(arena.reserved(), taken + own + next);

    // While the arena's thread allocates, two others make 2 MB chunks ready
    // (25 MB wanted), twelve at most between them.
    odb::ObjectArena small;
    small.beginPreparing(25 * kMiB);
    std::atomic<bool> stop{false};
    std::atomic<int> ended{0};
    std::vector<std::thread> preparers;
    for (int t = 0; t < 2; ++t)
        preparers.emplace_back([&] {
            while (!stop.load() && small.prepareChunk()) {
            }
            ++ended;
        });
    // Blocks while the other threads make chunks ready: zero-filled, apart.
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    for (std::size_t i = 0; ended.load() < 2 && small.reserved() < 1024 * kMiB; ++i) {
        const std::size_t bytes = 16 + (i * 7919) % 3000;
        auto* p = static_cast<unsigned char*>(small.allocate(bytes));
        for (std::size_t k = 0; k < bytes; ++k)
            ASSERT_EQ(p[k], 0) << i;
        std::memset(p, int(i % 251) + 1, bytes);
        blocks.emplace_back(p, bytes);
    }
    // Twelve chunks of 2 MB were made ready: the budget is spent, and those
    // not taken go back.
    EXPECT_EQ(ended.load(), 2);
    stop = true;
    for (std::thread& t : preparers)
        t.join();
    small.endPreparing();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_TRUE(small.owns(blocks[i].first, blocks[i].second));
        for (std::size_t k = 0; k < blocks[i].second; ++k)
            ASSERT_EQ(blocks[i].first[k], (i % 251) + 1) << i;
    }
}

}  // namespace
}  // namespace objectmemorytest
