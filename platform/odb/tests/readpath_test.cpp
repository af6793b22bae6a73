// The read path: group reads after a partial cache, read snapshots, objects
// in the session's arena (life, release, reuse, tombstones), the LOID index
// and walk marks.

#include "engine/session.h"
#include "engine/store.h"
#include "engine/work_pool.h"

#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "odb_fixture.h"
#include "sharing_record.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using odbtest::errorOf;

odb::Session& engineSession()
{
    return odb::Session::require();
}

class ReadPathTest : public OdbTest {
protected:
    // n tst_Roots stored in alpha (p4 = 0 .. n-1), none in memory after.
    LinkVstr<tst_Root> storedRoots(int n)
    {
        LinkVstr<tst_Root> links;
        for (int i = 0; i < n; ++i) {
            tst_Root* r = newPersistent<tst_Root>();
            r->p4 = i;
            r->pName.set(("root " + std::to_string(i)).c_str());
            links.add(r);
        }
        m_dom->commit();
        m_dom->releaseobjs(links);
        return links;
    }
    // count objects stored in alpha, added to `all` in order: where isNode
    // says so a tst_Node labelled "node i", the others tst_Roots with p4 = i
    // and the name given (none without rootName). Their LOIDs, in order.
    std::vector<odb::Loid> storedMix(int count, const std::function<bool(int)>& isNode,
                                     const std::function<std::string(int)>& rootName, PLinkVstr& all)
    {
        std::vector<odb::Loid> loids;
        for (int i = 0; i < count; ++i) {
            PObject* o;
            if (isNode(i)) {
                auto* n = newPersistent<tst_Node>();
                n->pLabel.set(("node " + std::to_string(i)).c_str());
                o = n;
            } else {
                auto* r = newPersistent<tst_Root>();
                r->p4 = i;
                if (rootName)
                    r->pName.set(rootName(i).c_str());
                o = r;
            }
            all.add(PLink(o));
            loids.push_back(PLink(o).loid());
        }
        m_dom->commit();
        return loids;
    }
    // The LOIDs of the objects in memory, in order.
    std::vector<odb::Loid> loidsInMemory()
    {
        std::vector<odb::Loid> found;
        engineSession().forEachCod([&](odb::Cod* c) {
            if (c->obj)
                found.push_back(c->loid);
        });
        std::sort(found.begin(), found.end());
        return found;
    }
    // Ends the session, damages the stored row of the LOID in alpha (bytes
    // no object decodes from) and begins a new session.
    void damageStoredRow(odb::Loid loid)
    {
        endSession();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((m_root + "/alpha/db.sqlite").c_str(), &db), SQLITE_OK);
        const std::string sql = "UPDATE obj SET data=X'FFFFFFFF' WHERE loid=" + std::to_string(int64_t(loid));
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        beginSession();
    }
    // Reads all from a fresh session on one thread, then on four, after the
    // row of damaged was damaged: each read fails as a damaged row does and
    // leaves that object out; then() checks the session after each. The
    // objects each read left in memory, one thread's first.
    std::vector<std::vector<odb::Loid>> readPastDamagedRow(PLinkVstr& all, odb::Loid damaged,
                                                           const std::function<void()>& then)
    {
        std::vector<std::vector<odb::Loid>> left;
        for (std::size_t threads : {1u, 4u}) {
            SCOPED_TRACE(threads);
            odb::setWorkerThreads(threads);
            reopen();
            EXPECT_EQ(errorOf([&] { m_dom->greadobjs(all, "alpha", NOLOCK); }), PError::CorruptDatabase);
            left.push_back(loidsInMemory());
            EXPECT_FALSE(std::binary_search(left.back().begin(), left.back().end(), damaged));
            then();
            EXPECT_EQ(errorOf([&] { (void)PLink::fromLoid(damaged).get(); }), PError::CorruptDatabase);
        }
        return left;
    }
};

TEST_F(ReadPathTest, AGroupReadReadsEveryObjectNotInMemoryWhateverIsCachedAlready)
{
    const LinkVstr<tst_Root> links = storedRoots(50);
    // The first of the list is in memory, and a few others.
    for (int i : {0, 7, 49})
        ASSERT_EQ(links[std::size_t(i)]->p4, i);
    EXPECT_FALSE(links.all_cached());
    const auto before = engineSession().readCounts();
    m_dom->greadobjs(links, "alpha", NOLOCK);
    const auto after = engineSession().readCounts();
    EXPECT_EQ(after.faults, before.faults);
    EXPECT_EQ(after.groupReads, before.groupReads + 1);
    EXPECT_EQ(after.groupObjects, before.groupObjects + 47);
    EXPECT_TRUE(links.all_cached());
    for (std::size_t i = 0; i < links.size(); ++i) {
        EXPECT_TRUE(links[i].is_pinned());
        EXPECT_EQ(links[i]->p4, int(i));
    }
    // Nothing left to read: no request at all.
    m_dom->greadobjs(links, "alpha", NOLOCK);
    EXPECT_EQ(engineSession().readCounts().groupReads, after.groupReads);

    // all_cached: null links need nothing, a deleted object is in memory.
    LinkVstr<tst_Root> withNull;
    withNull.add(PLink());
    withNull.add(links[3]);
    EXPECT_TRUE(withNull.all_cached());
    links[3]->deleteobj();
    EXPECT_TRUE(withNull.all_cached());
    m_dom->rollback();
}

// Whether more objects of a class (with its subclasses) are stored than a threshold: the same answer below, at
// and above the class's count, and below, at and above the count of every stored row (which the file tells
// without counting the class), with rows of another class stored or not.
TEST_F(ReadPathTest, AStoredCountAboveAThresholdIsAnsweredAlikeAroundTheClassAndTheFileCounts)
{
    auto storedRows = [] { return std::uint64_t(engineSession().requireDb("alpha").store->count()); };
    auto check = [&](const char* when, const char* className, std::uint64_t classRows) {
        const std::uint64_t all = storedRows();
        for (const std::uint64_t threshold :
             {classRows - 1, classRows, classRows + 1, all - 1, all, all + 1, all + 1000}) {
            SCOPED_TRACE(std::string(when) + ": " + className + " above " + std::to_string(threshold));
            EXPECT_EQ(m_dom->stored_instances_above("alpha", className, threshold), classRows > threshold);
        }
    };
    // Enough objects that the file is small beside the thresholds near their count: the file's count decides
    // there.
    const std::uint64_t before = storedRows();
    for (int i = 0; i < 3000; ++i)
        newPersistent<tst_Root>()->p4 = i;
    for (int i = 0; i < 1000; ++i)
        newPersistent<tst_Derived>()->p4 = i;
    m_dom->commit();
    ASSERT_EQ(storedRows(), before + 4000);
    check("roots only", "tst_Root", 4000);
    check("roots only", "tst_Derived", 1000);
    for (int i = 0; i < 600; ++i)
        newPersistent<tst_String>()->set("text");
    m_dom->commit();
    check("with strings", "tst_Root", 4000);
    check("with strings", "tst_Derived", 1000);
    check("with strings", "tst_String", 600);
}

TEST_F(ReadPathTest, ObjectsLieInTheArenaUntilReleasedAndTheirMemoryIsUsedAgain)
{
    const LinkVstr<tst_Root> links = storedRoots(3);
    tst_Root* first = links[0].get();
    EXPECT_TRUE(odb::isLiveObject(first));
    EXPECT_TRUE(odb::isLiveObject(static_cast<PObject*>(first)));
    EXPECT_FALSE(odb::isLiveObject(reinterpret_cast<char*>(first) + 1));  // inside, not a start
    PLink(links[0]).releaseobj();
    EXPECT_FALSE(odb::isLiveObject(first));
    // The next object of the same size takes the block, and is live there.
    tst_Root* second = links[1].get();
    tst_Root* again = links[0].get();
    EXPECT_TRUE(odb::isLiveObject(second));
    EXPECT_TRUE(odb::isLiveObject(again));
    EXPECT_STREQ(again->pName.text(), "root 0");
    EXPECT_EQ(again->p4, 0);

    // An object deleted with delete is a tombstone until the commit: its
    // link fails, its memory is not live, the row goes at the commit.
    const PLink gone(again);
    delete again;
    EXPECT_FALSE(odb::isLiveObject(again));
    EXPECT_TRUE(gone.is_deleted());
    EXPECT_EQ(errorOf([&] { gone.get(); }), PError::NoSuchObject);
    m_dom->commit();
    EXPECT_TRUE(gone.is_deleted());
    EXPECT_EQ(errorOf([&] { gone.get(); }), PError::NoSuchObject);

    // New objects come from the arena too; one whose constructor did not
    // finish is not live.
    tst_Root* fresh = newPersistent<tst_Root>();
    EXPECT_TRUE(odb::isLiveObject(fresh));
    m_dom->rollback();
    EXPECT_FALSE(odb::isLiveObject(fresh));
}

TEST_F(ReadPathTest, AnObjectNumberPastTheIndexPagesIsFoundAllTheSame)
{
    // Only a damaged numbering gives such numbers; the index keeps them
    // beside its pages.
    tst_Root* r = newPersistent<tst_Root>();
    r->p4 = 41;
    const odb::Loid loid = PLink(r).loid();
    m_dom->commit();
    const odb::Loid far = odb::makeLoid(odb::loidDbid(loid), (uint64_t(1) << 40) + 5);
    endSession();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((m_root + "/alpha/db.sqlite").c_str(), &db), SQLITE_OK);
    const std::string sql =
        "UPDATE obj SET loid=" + std::to_string(int64_t(far)) + " WHERE loid=" + std::to_string(int64_t(loid));
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    beginSession();
    const Link<tst_Root> link = PLink::fromLoid(far);
    EXPECT_EQ(link->p4, 41);
    EXPECT_TRUE(link.is_pinned());
    std::vector<odb::Loid> seen;
    engineSession().forEachCod([&](odb::Cod* c) { seen.push_back(c->loid); });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), far), 1);
    link.get()->dirty();
    link->p4 = 42;
    m_dom->commit();
    PLink(link).releaseobj();
    EXPECT_FALSE(link.is_pinned());
    EXPECT_EQ(link->p4, 42);
}

TEST_F(ReadPathTest, WalkMarksTellObjectsMetBeforeAndNeedNoClearing)
{
    const LinkVstr<tst_Root> links = storedRoots(3);
    tst_Root* a = links[0].get();
    tst_Root* b = links[1].get();
    tst_Root transient;
    {
        odb::WalkMarks walk;
        ASSERT_TRUE(walk.active());
        EXPECT_EQ(walk.marked(a), 0);
        EXPECT_EQ(walk.mark(a), 1);
        EXPECT_EQ(walk.mark(a), 0);
        EXPECT_EQ(walk.marked(a), 1);
        EXPECT_EQ(walk.marked(b), 0);
        EXPECT_EQ(walk.mark(&transient), -1);  // no descriptor
        EXPECT_EQ(walk.mark(&a->pName), -1);   // embedded in a
        EXPECT_EQ(walk.mark(nullptr), -1);
        {
            // A walk inside the walk marks on its own.
            odb::WalkMarks inner;
            ASSERT_TRUE(inner.active());
            EXPECT_EQ(inner.marked(a), 0);
            EXPECT_EQ(inner.mark(b), 1);
            // Every mark is taken: a third walk keeps its own set.
            odb::WalkMarks third;
            EXPECT_FALSE(third.active());
            EXPECT_EQ(third.mark(a), -1);
            EXPECT_EQ(third.marked(a), -1);
        }
        EXPECT_EQ(walk.marked(b), 0);  // the inner walk's mark is not ours
        walk.renew();
        EXPECT_EQ(walk.marked(a), 0);
    }
    // The next walk starts with nothing marked.
    odb::WalkMarks next;
    EXPECT_EQ(next.marked(a), 0);
    EXPECT_EQ(next.mark(a), 1);
    // An object read again after a release carries no mark.
    PLink(links[0]).releaseobj();
    EXPECT_EQ(next.marked(links[0].get()), 0);
}

TEST_F(ReadPathTest, ACommitInsideASnapshotWritesAndLaterReadsSeeIt)
{
    const LinkVstr<tst_Root> links = storedRoots(2);
    odb::ReadSnapshot snapshot;
    links[0].get()->dirty();
    links[0]->p4 = 100;
    m_dom->commit();
    PLink(links[0]).releaseobj();
    EXPECT_EQ(links[0]->p4, 100);
    {
        odb::ReadSnapshot nested;
        EXPECT_EQ(links[1]->p4, 1);
    }
    tst_Root* fresh = newPersistent<tst_Root>();
    fresh->p4 = 7;
    const PLink lf(fresh);
    m_dom->commit();
    PLink(lf).releaseobj();
    EXPECT_EQ(static_cast<tst_Root*>(lf.get())->p4, 7);
}

// A walk takes a list's objects in one call: each entry is the object in
// memory, and every other case (null link, not in memory, released, deleted,
// another class) is left null for the walk to take one by one.
TEST_F(ReadPathTest, AListResolvedForAWalkFollowsReleasesRefreshesAndDeletes)
{
    const LinkVstr<tst_Root> stored = storedRoots(4);
    tst_Node* node = newPersistent<tst_Node>();
    tst_Derived* derived = newPersistent<tst_Derived>();
    LinkVstr<tst_Root> links = stored;
    links.add(PLink());
    links.add(PLink(derived));
    m_dom->commit();
    PLinkVstr mixed = links;
    mixed.add(PLink(node));  // not a tst_Root

    auto resolve = [](const PLinkVstr& list, PClass* cls, std::size_t& missing) {
        std::vector<PObject*> out(list.size(), reinterpret_cast<PObject*>(1));
        missing = list.resident_objects(cls, out.data());
        return out;
    };
    PClass* rootClass = PClassObject<tst_Root>::Pointer();
    std::size_t missing = 0;

    // Nothing of the four stored roots is in memory yet.
    std::vector<PObject*> out = resolve(mixed, rootClass, missing);
    EXPECT_EQ(missing, 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], nullptr);
    EXPECT_EQ(out[4], nullptr);                         // the null link
    EXPECT_EQ(out[5], static_cast<PObject*>(derived));  // a subclass passes
    EXPECT_EQ(out[6], nullptr);                         // another class is the caller's to judge

    // After a group read every root is there, as its link hands it out.
    m_dom->greadobjs(stored, "alpha", NOLOCK);
    out = resolve(mixed, rootClass, missing);
    EXPECT_EQ(missing, 0u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], static_cast<PObject*>(stored[i].get()));
    // Without a class every object passes.
    out = resolve(mixed, nullptr, missing);
    EXPECT_EQ(out[6], static_cast<PObject*>(node));

    // A refresh reads the object again in place: the same object, new state.
    tst_Root* first = stored[0].get();
    {
        tst_Root* other = stored[0].get();
        other->dirty();
        other->p4 = 50;
        m_dom->commit();
    }
    first->p4 = 99;  // a stray change without dirty; the refresh drops it
    m_dom->refreshobj(first, NOLOCK);
    out = resolve(stored, rootClass, missing);
    EXPECT_EQ(out[0], static_cast<PObject*>(first));
    EXPECT_EQ(static_cast<tst_Root*>(out[0])->p4, 50);

    // Released (evicted): not in memory any more, never the old address.
    PLink(stored[1]).releaseobj();
    out = resolve(stored, rootClass, missing);
    EXPECT_EQ(missing, 1u);
    EXPECT_EQ(out[1], nullptr);
    EXPECT_EQ(stored[1]->p4, 1);  // its link faults it in again
    out = resolve(stored, rootClass, missing);
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(out[1], static_cast<PObject*>(stored[1].get()));

    // Deleted in this session: left to the caller, whose link raises.
    stored[2]->deleteobj();
    out = resolve(stored, rootClass, missing);
    EXPECT_EQ(missing, 0u);  // in memory, as a group read sees it
    EXPECT_EQ(out[2], nullptr);
    EXPECT_EQ(errorOf([&] { stored[2].get(); }), PError::NoSuchObject);
    m_dom->rollback();
    out = resolve(stored, rootClass, missing);
    EXPECT_EQ(out[2], static_cast<PObject*>(stored[2].get()));

    // No session: nothing is in memory.
    endSession();
    out = resolve(stored, rootClass, missing);
    EXPECT_EQ(missing, stored.size());
    for (PObject* object : out)
        EXPECT_EQ(object, nullptr);
    beginSession();
}

// A long list (many times the look-ahead of the look-up) mixing two
// databases, null links, another class, objects out of memory, deleted,
// released and read again, a LOID of a database not connected and repeated
// links: every entry, at every place in the list and for every length, is
// what the link alone says of it.
TEST_F(ReadPathTest, ALongListIsResolvedEntryByEntryAsItsLinksAlone)
{
    const LinkVstr<tst_Root> inAlpha = storedRoots(400);
    m_dom->connectdb("beta");
    m_dom->set_default_db("beta");
    LinkVstr<tst_Root> inBeta;
    for (int i = 0; i < 150; ++i) {
        tst_Root* r = newPersistent<tst_Root>();
        r->p4 = 1000 + i;
        inBeta.add(r);
    }
    m_dom->set_default_db("alpha");
    tst_Node* node = newPersistent<tst_Node>();
    m_dom->commit();
    m_dom->releaseobjs(inBeta);

    PLinkVstr list;
    const PLink notConnected = PLink::fromLoid((odb::Loid(999) << 48) | 5);
    for (std::size_t i = 0; i < 1500; ++i) {
        if (i % 7 == 3)
            list.add(PLink());
        else if (i % 11 == 5)
            list.add(PLink(node));
        else if (i % 13 == 4)
            list.add(inBeta[(i * 7) % inBeta.size()]);
        else if (i == 777)
            list.add(notConnected);
        else
            list.add(inAlpha[(i * 37) % inAlpha.size()]);
    }
    // In memory: every third root of alpha and half of beta; a few of those
    // deleted in this session; one released and read again.
    for (std::size_t i = 0; i < inAlpha.size(); i += 3)
        ASSERT_EQ(inAlpha[i]->p4, int(i));
    for (std::size_t i = 0; i < inBeta.size(); i += 2)
        ASSERT_EQ(inBeta[i]->p4, 1000 + int(i));
    PLink(inAlpha[3]).releaseobj();
    ASSERT_EQ(inAlpha[3]->p4, 3);
    for (std::size_t i : {0u, 30u, 303u})
        inAlpha[i]->deleteobj();
    inBeta[4]->deleteobj();

    auto expectEntryByEntry = [&](std::size_t from, std::size_t n, PClass* cls) {
        std::vector<PObject*> out(n, reinterpret_cast<PObject*>(1));
        const std::size_t missing = PLinkVstr::resident_objects(list.loids() + from, n, cls, out.data());
        std::size_t notInMemory = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const PLink& link = list[from + i];
            PObject* expected = nullptr;
            if (link.is_pinned()) {
                PObject* object = link.get();
                if (!cls || link.isinstanceof(cls))
                    expected = object;
            }
            if (!link.is_null() && !engineSession().find(link.loid()))
                ++notInMemory;
            EXPECT_EQ(out[i], expected) << "entry " << from + i << " of a list of " << n << " from " << from;
        }
        EXPECT_EQ(missing, notInMemory) << "a list of " << n << " from " << from;
        // The reader of passes on the worker pool answers the same, whether it fetches the objects or not.
        for (const bool fetchObjects : {true, false}) {
            std::vector<PObject*> read(n, reinterpret_cast<PObject*>(1));
            std::size_t readMissing = 0;
            {
                const PLinkVstr::ResidentReader reader(cls, fetchObjects);
                readMissing = reader.objects(list.loids() + from, n, read.data());
            }
            EXPECT_EQ(read, out) << "the reader, a list of " << n << " from " << from;
            EXPECT_EQ(readMissing, notInMemory) << "the reader, a list of " << n << " from " << from;
        }
    };
    PClass* rootClass = PClassObject<tst_Root>::Pointer();
    for (const auto& [from, n] : std::vector<std::pair<std::size_t, std::size_t>>{
             {0, 1500}, {0, 1}, {5, 23}, {100, 25}, {700, 512}, {700, 513}, {1499, 1}})
        for (PClass* cls : {rootClass, static_cast<PClass*>(nullptr)})
            expectEntryByEntry(from, n, cls);

    // Read in chunks on four threads at once, the whole list gives what one look-up gives.
    odb::setWorkerThreads(4);
    for (PClass* cls : {rootClass, static_cast<PClass*>(nullptr)}) {
        std::vector<PObject*> alone(list.size());
        PLinkVstr::resident_objects(list.loids(), list.size(), cls, alone.data());
        std::vector<PObject*> pooled(list.size(), reinterpret_cast<PObject*>(1));
        {
            const PLinkVstr::ResidentReader reader(cls);
            odb::forEachChunk(list.size(), 16, [&](std::size_t begin, std::size_t end) {
                reader.objects(list.loids() + begin, end - begin, pooled.data() + begin);
            });
        }
        EXPECT_EQ(pooled, alone);
    }
    odb::setWorkerThreads(0);

    // A list long enough to be looked up on the pool (the mixed list over and over) answers, on one thread and
    // on four, what one look-up answers, with as many links not in memory.
    std::vector<odb::Loid> longList;
    while (longList.size() < 50000)
        longList.insert(longList.end(), list.loids(), list.loids() + list.size());
    for (const std::size_t threads : {1u, 4u}) {
        odb::setWorkerThreads(threads);
        for (PClass* cls : {rootClass, static_cast<PClass*>(nullptr)}) {
            std::vector<PObject*> alone(longList.size());
            const std::size_t missing =
                PLinkVstr::resident_objects(longList.data(), longList.size(), cls, alone.data());
            ASSERT_GT(missing, 0u);
            std::vector<PObject*> pooled(longList.size(), reinterpret_cast<PObject*>(1));
            EXPECT_EQ(PLinkVstr::resident_objects_pooled(longList.data(), longList.size(), cls, pooled.data()), missing)
                << threads << " threads";
            EXPECT_EQ(pooled, alone) << threads << " threads";
        }
    }
    odb::setWorkerThreads(0);
    m_dom->rollback();
}

// The threads of one walk claim objects at once (the parts of a level on the worker pool): each object is
// claimed by exactly one of them, one marked before by none, and afterwards the walk knows them all as marked.
TEST_F(ReadPathTest, ClaimsOfOneWalkOnSeveralThreadsTakeEachObjectOnce)
{
    constexpr std::size_t kObjects = 1000;
    constexpr std::size_t kOffers = 4;  // each object offered this many times, by chunks far apart
    const LinkVstr<tst_Root> links = storedRoots(int(kObjects));
    std::vector<tst_Root*> objects;
    for (std::size_t i = 0; i < kObjects; ++i)
        objects.push_back(links[i].get());
    tst_Root transient;
    odb::setWorkerThreads(4);
    {
        odb::WalkMarks walk;
        ASSERT_TRUE(walk.active());
        EXPECT_EQ(walk.mark(objects[5]), 1);
        std::vector<std::atomic<int>> claims(kObjects);
        std::atomic<int> unmarkable{0};
        odb::forEachChunk(kObjects * kOffers, 50, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const int claimed = walk.claim(objects[i % kObjects]);
                if (claimed > 0)
                    claims[i % kObjects].fetch_add(1);
                if (walk.claim(&transient) < 0 && walk.claim(nullptr) < 0)
                    unmarkable.fetch_add(1);
            }
        });
        for (std::size_t i = 0; i < kObjects; ++i) {
            EXPECT_EQ(claims[i].load(), i == 5 ? 0 : 1) << "object " << i;
            EXPECT_EQ(walk.marked(objects[i]), 1) << "object " << i;
        }
        EXPECT_EQ(unmarkable.load(), int(kObjects * kOffers));  // no descriptor, no mark
        // Another walk's marks are its own; a walk without a mark of its own claims nothing.
        odb::WalkMarks other;
        EXPECT_EQ(other.claim(objects[0]), 1);
        odb::WalkMarks third;
        EXPECT_FALSE(third.active());
        EXPECT_EQ(third.claim(objects[1]), -1);
    }
    odb::setWorkerThreads(0);
}

TEST_F(ReadPathTest, ASnapshotOutlivingItsSessionEndsNothingOfTheNext)
{
    auto snapshot = std::make_unique<odb::ReadSnapshot>();
    endSession();
    beginSession();
    snapshot.reset();  // made in the old session: the new one is not touched
    const LinkVstr<tst_Root> links = storedRoots(1);
    EXPECT_EQ(links[0]->p4, 0);
}

// A large group read reads its rows on a worker while the caller activates
// them: the same objects with the same values as with one thread, the
// stored classes learned on the way (none is known after a reconnect), and
// a damaged row stops it where one thread stops, with the same error and
// the same objects left in memory.
TEST_F(ReadPathTest, AGroupReadWithItsRowsReadOnAWorkerActivatesWhatOneThreadDoes)
{
    struct Threads {
        ~Threads() { odb::setWorkerThreads(0); }
    } restore;
    constexpr int kCount = 1500;
    PLinkVstr all;
    const std::vector<odb::Loid> loids = storedMix(
        kCount, [](int i) { return i % 3 == 1; },
        [](int i) { return "root " + std::to_string(i) + std::string(std::size_t(i % 50), '+'); }, all);
    auto check = [&] {
        for (int i = 0; i < kCount; ++i) {
            const PLink l = PLink::fromLoid(loids[std::size_t(i)]);
            if (i % 3 == 1)
                ASSERT_STREQ(Link<tst_Node>(l)->pLabel.text(), ("node " + std::to_string(i)).c_str()) << i;
            else
                ASSERT_EQ(Link<tst_Root>(l)->p4, i);
        }
    };
    // Several times with workers: one slow to start leaves a read to the caller.
    for (std::size_t threads : {1u, 4u, 4u, 4u}) {
        SCOPED_TRACE(threads);
        odb::setWorkerThreads(threads);
        reopen();
        const auto before = engineSession().readCounts();
        m_dom->greadobjs(all, "alpha", NOLOCK);
        const auto after = engineSession().readCounts();
        EXPECT_EQ(after.groupObjects, before.groupObjects + kCount);
        EXPECT_TRUE(all.all_cached());
        check();
        EXPECT_EQ(engineSession().readCounts().faults, after.faults);
    }

    // The 1000th object's row damaged.
    const odb::Loid damaged = loids[999];
    ASSERT_NO_FATAL_FAILURE(damageStoredRow(damaged));
    const auto left = readPastDamagedRow(all, damaged, [&] {
        EXPECT_FALSE(loidsInMemory().empty());
        // The session goes on: what is left is read one by one.
        EXPECT_EQ(Link<tst_Root>(PLink::fromLoid(loids[0]))->p4, 0);
        EXPECT_EQ(Link<tst_Root>(PLink::fromLoid(loids[kCount - 1]))->p4, kCount - 1);
    });
    EXPECT_EQ(left[0], left[1]);
}

// Reads of a thousand objects count as large (they activate on the pool's
// threads); the pool and that bound are set back at the end.
struct LargeReadsOnThreads {
    std::size_t large = odb::Store::setLargeReadMin(1000);
    ~LargeReadsOnThreads()
    {
        odb::setWorkerThreads(0);
        odb::Store::setLargeReadMin(large);
    }
};

// A group read large enough that the memory of its objects is made ready on
// another worker while its rows are activated here: the same objects, values
// and counts as with one thread; with a damaged row late in the read, the
// same error and the same objects left in memory.
TEST_F(ReadPathTest, AGroupReadWithItsMemoryMadeReadyBesideItActivatesWhatOneThreadDoes)
{
    const LargeReadsOnThreads restore;
    constexpr int kCount = 6000;
    PLinkVstr all;
    const std::vector<odb::Loid> loids = storedMix(
        kCount, [](int i) { return i % 3 == 1; }, [](int i) { return "root of kind " + std::to_string(i % 40); }, all);
    struct Seen {
        std::vector<std::string> values;
        std::vector<odb::Loid> inMemory;
    };
    auto look = [&] {
        Seen seen;
        for (int i = 0; i < kCount; ++i) {
            const PLink l = PLink::fromLoid(loids[std::size_t(i)]);
            if (i % 3 == 1) {
                seen.values.emplace_back(Link<tst_Node>(l)->pLabel.text());
            } else {
                const Link<tst_Root> r(l);
                seen.values.push_back(std::to_string(r->p4) + " " + r->pName.text());
            }
        }
        seen.inMemory = loidsInMemory();
        return seen;
    };
    std::vector<Seen> runs;
    for (std::size_t threads : {1u, 4u, 4u, 4u}) {
        SCOPED_TRACE(threads);
        odb::setWorkerThreads(threads);
        reopen();
        const auto before = engineSession().readCounts();
        m_dom->greadobjs(all, "alpha", NOLOCK);
        const auto after = engineSession().readCounts();
        EXPECT_EQ(after.groupObjects, before.groupObjects + kCount);
        EXPECT_EQ(after.groupReads, before.groupReads + 1);
        EXPECT_TRUE(all.all_cached());
        runs.push_back(look());
        EXPECT_EQ(engineSession().readCounts().faults, after.faults);
    }
    for (std::size_t k = 1; k < runs.size(); ++k) {
        EXPECT_EQ(runs[k].values, runs[0].values) << k;
        EXPECT_EQ(runs[k].inMemory, runs[0].inMemory) << k;
    }

    // The 5000th object's row damaged.
    const odb::Loid damaged = loids[4999];
    ASSERT_NO_FATAL_FAILURE(damageStoredRow(damaged));
    const auto left = readPastDamagedRow(all, damaged, [&] {
        EXPECT_GE(loidsInMemory().size(), 4999u);
        // The session goes on: objects made after the failure read well.
        for (int i : {4998, 5000, kCount - 1}) {
            const PLink l = PLink::fromLoid(loids[std::size_t(i)]);
            if (i % 3 == 1) {
                EXPECT_EQ(std::string(Link<tst_Node>(l)->pLabel.text()), "node " + std::to_string(i));
            } else {
                EXPECT_EQ(Link<tst_Root>(l)->p4, i);
            }
        }
    });
    EXPECT_EQ(left[0], left[1]);
}

// A group read with neighbours also reads the objects stored among those asked
// for (here every other one), on one thread and beside a worker, large and
// small: each as stored, except what the session holds already (its change
// and its deletion stand), and one whose row cannot be read is left out
// without an error (its own read reports the damage). A read that locks
// reads only what it asks for.
TEST_F(ReadPathTest, AGroupReadWithNeighboursReadsTheObjectsAmongThoseAskedFor)
{
    struct Threads {
        ~Threads() { odb::setWorkerThreads(0); }
    } restore;
    constexpr int kCount = 1500;
    PLinkVstr all;
    const std::vector<odb::Loid> loids = storedMix(
        kCount, [](int i) { return i % 5 == 3; }, nullptr, all);
    const int damaged = 1001, changed = 501, deleted = 507;
    ASSERT_NO_FATAL_FAILURE(damageStoredRow(loids[std::size_t(damaged)]));
    auto object = [&](int i) { return PLink::fromLoid(loids[std::size_t(i)]); };
    auto inMemory = [&](int i) {
        const odb::Cod* c = engineSession().find(loids[std::size_t(i)]);
        return c != nullptr;
    };
    struct Case {
        const char* what;
        int from, to;  // every other object from `from` up to `to` asked for
        std::size_t threads;
        o_lockmode lock;
    };
    const Case cases[] = {
        {"large, one thread", 0, kCount - 1, 1, NOLOCK},
        {"large, beside a worker", 0, kCount - 1, 4, NOLOCK},
        {"small", 400, 700, 4, NOLOCK},
        {"locking", 0, kCount - 1, 4, RLOCK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        odb::setWorkerThreads(c.threads);
        reopen();
        // The session's own: a change and a deletion among the neighbours.
        Link<tst_Root>(object(changed))->dirty();
        Link<tst_Root>(object(changed))->p4 = -1;
        Link<tst_Root>(object(deleted))->deleteobj();
        PLinkVstr asked;
        int askedCount = 0;
        for (int i = c.from; i <= c.to; i += 2, ++askedCount)
            asked.add(object(i));
        const auto before = engineSession().readCounts();
        m_dom->greadobjswithneighbours(asked, "alpha", c.lock);
        const auto after = engineSession().readCounts();
        EXPECT_EQ(after.groupReads, before.groupReads + 1);
        EXPECT_EQ(after.faults, before.faults);
        int neighbours = 0;
        for (int i = 0; i < kCount; ++i) {
            const bool among = i > c.from && i < c.to && (i - c.from) % 2 == 1;
            if (i == changed || i == deleted)
                continue;
            const bool expected =
                (i >= c.from && i <= c.to && (i - c.from) % 2 == 0) || (among && c.lock == NOLOCK && i != damaged);
            EXPECT_EQ(inMemory(i), expected) << i;
            neighbours += int(expected && among);
        }
        EXPECT_EQ(after.groupObjects - before.groupObjects, std::uint64_t(askedCount + neighbours));
        EXPECT_EQ(Link<tst_Root>(object(changed))->p4, -1);
        EXPECT_NE(errorOf([&] { (void)object(deleted).get(); }), 0);
        for (int i = c.from; i <= c.to; ++i)
            if (i != changed && i != deleted && i != damaged) {
                if (i % 5 == 3)
                    ASSERT_STREQ(Link<tst_Node>(object(i))->pLabel.text(), ("node " + std::to_string(i)).c_str()) << i;
                else
                    ASSERT_EQ(Link<tst_Root>(object(i))->p4, i);
            }
        if (c.from < damaged && damaged < c.to) {
            EXPECT_EQ(errorOf([&] { (void)object(damaged).get(); }), PError::CorruptDatabase);
        }
        m_dom->rollback();
    }
    // Asked for, the damaged row fails the read as a read without neighbours does.
    for (std::size_t threads : {1u, 4u}) {
        odb::setWorkerThreads(threads);
        reopen();
        PLinkVstr asked;
        for (int i = 1; i < kCount; i += 2)
            asked.add(object(i));
        EXPECT_EQ(errorOf([&] { m_dom->greadobjswithneighbours(asked, "alpha", NOLOCK); }), PError::CorruptDatabase);
    }
}

}  // namespace

// Objects read without a lock by a group read, on the caller alone or with
// their rows read on a worker (which works out their stamps in a large
// read): when one is locked later, a row another connection changed since is
// read again (the stamp taken at the read tells it), and one nobody changed
// stays as it is.
TEST_F(ReadPathTest, ObjectsOfAGroupReadAreReadAgainWhenLockedOnlyIfTheirRowsChangedSince)
{
    struct Restore {
        std::chrono::microseconds wait = odb::Store::setAlongsideWait(std::chrono::seconds(2));
        std::size_t large = odb::Store::largeReadMin();
        ~Restore()
        {
            odb::setWorkerThreads(0);
            odb::Store::setAlongsideWait(wait);
            odb::Store::setLargeReadMin(large);
        }
    } restore;
    constexpr int kCount = 1200;  // well above what a worker reads
    const LinkVstr<tst_Root> links = storedRoots(kCount);
    std::vector<odb::Loid> loids;
    for (std::size_t i = 0; i < links.size(); ++i)
        loids.push_back(PLink(links[i]).loid());
    const struct Case {
        std::size_t threads;
        bool large;
    } cases[] = {{1, false}, {4, false}, {1, true}, {4, true}, {4, true}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, large " << c.large);
        odb::setWorkerThreads(c.threads);
        odb::Store::setLargeReadMin(c.large ? 1000 : restore.large);
        reopen();
        m_dom->greadobjs(links, "alpha", NOLOCK);
        ASSERT_TRUE(links.all_cached());
        // Another connection stores object 900+k's state as object 100+k's.
        const int changed = 100 + round, model = 900 + round, untouched = 500 + round;
        ++round;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((m_root + "/alpha/db.sqlite").c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        const std::string sql = "UPDATE obj SET data=(SELECT data FROM obj WHERE loid=" +
                                std::to_string(int64_t(loids[std::size_t(model)])) +
                                ") WHERE loid=" + std::to_string(int64_t(loids[std::size_t(changed)]));
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        // In memory both still hold what was read.
        EXPECT_EQ(links[std::size_t(changed)]->p4, changed);
        links[std::size_t(changed)]->dirty();
        EXPECT_EQ(links[std::size_t(changed)]->p4, model);
        EXPECT_EQ(std::string(links[std::size_t(changed)]->pName.text()), "root " + std::to_string(model));
        links[std::size_t(untouched)]->dirty();
        EXPECT_EQ(links[std::size_t(untouched)]->p4, untouched);
        m_dom->rollback();
    }
}

// A large group read is activated on several threads: its first rows on the
// caller, the rest shared out between the caller and the pool's workers (the
// one that reads among them, when it is ahead and after its read). It makes the same objects, values, locks and counts as
// one thread does, with and without neighbours; a damaged row fails it as
// it fails one thread, with the same objects left in memory.
TEST_F(ReadPathTest, ALargeGroupReadActivatedOnSeveralThreadsMakesWhatOneThreadMakes)
{
    const LargeReadsOnThreads restore;
    constexpr int kCount = 6000;
    PLinkVstr all;
    const std::vector<odb::Loid> loids = storedMix(
        kCount, [](int i) { return i % 3 == 1; },
        [](int i) { return i % 7 == 0 ? "root " + std::to_string(i) : "root of kind " + std::to_string(i % 40); }, all);
    struct Seen {
        std::vector<std::string> values;
        std::vector<odb::Loid> inMemory;
    };
    auto look = [&] {
        Seen seen;
        seen.inMemory = loidsInMemory();
        for (int i = 0; i < kCount; ++i) {
            const PLink l = PLink::fromLoid(loids[std::size_t(i)]);
            if (i % 3 == 1) {
                seen.values.emplace_back(Link<tst_Node>(l)->pLabel.text());
            } else {
                const Link<tst_Root> r(l);
                seen.values.push_back(std::to_string(r->p4) + " " + r->pName.text());
            }
        }
        return seen;
    };
    const struct Case {
        const char* what;
        std::size_t threads;
        bool neighbours;  // every other object asked for, the others read as its neighbours
        o_lockmode lock;
        bool shared;  // activated on several threads
    } cases[] = {
        {"one thread", 1, false, NOLOCK, false},
        {"two threads: one reads, both activate", 2, false, NOLOCK, true},
        {"three threads", 3, false, NOLOCK, true},
        {"four threads", 4, false, NOLOCK, true},
        {"four threads, read locks", 4, false, RLOCK, true},
        {"one thread, neighbours", 1, true, NOLOCK, false},
        {"four threads, neighbours", 4, true, NOLOCK, true},
    };
    std::vector<Seen> runs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        odb::setWorkerThreads(c.threads);
        reopen();
        PLinkVstr asked;
        for (int i = 0; i < kCount; i += c.neighbours ? 2 : 1)
            asked.add(PLink::fromLoid(loids[std::size_t(i)]));
        const auto before = engineSession().readCounts();
        if (c.neighbours)
            m_dom->greadobjswithneighbours(asked, "alpha", c.lock);
        else
            m_dom->greadobjs(asked, "alpha", c.lock);
        const auto after = engineSession().readCounts();
        EXPECT_EQ(after.groupReads, before.groupReads + 1);
        // With neighbours, the last object lies past the last one asked for.
        EXPECT_EQ(after.groupObjects, before.groupObjects + kCount - (c.neighbours ? 1 : 0));
        EXPECT_EQ(after.sharedReads, before.sharedReads + (c.shared ? 1 : 0));
        EXPECT_EQ(after.faults, before.faults);
        for (std::size_t k = 0; k < asked.size(); ++k) {
            const odb::Cod* cod = engineSession().find(asked[k].loid());
            ASSERT_NE(cod, nullptr) << k;
            ASSERT_EQ(cod->lock, std::uint8_t(c.lock)) << k;
        }
        const auto beforeLook = engineSession().readCounts();
        runs.push_back(look());
        EXPECT_EQ(engineSession().readCounts().faults, beforeLook.faults + (c.neighbours ? 1 : 0));
        m_dom->rollback();
    }
    // Each as the first case read alike (with or without neighbours) has it.
    for (std::size_t k = 1; k < runs.size(); ++k) {
        std::size_t like = 0;
        while (cases[like].neighbours != cases[k].neighbours)
            ++like;
        EXPECT_EQ(runs[k].values, runs[like].values) << cases[k].what;
        EXPECT_EQ(runs[k].inMemory, runs[like].inMemory) << cases[k].what;
    }

    // The 5000th object's row damaged.
    const odb::Loid damaged = loids[4999];
    ASSERT_NO_FATAL_FAILURE(damageStoredRow(damaged));
    std::vector<std::uint64_t> shared;
    const auto left = readPastDamagedRow(all, damaged, [&] {
        shared.push_back(engineSession().readCounts().sharedReads);
        EXPECT_GE(loidsInMemory().size(), 4999u);
        for (int i : {4998, 5000, kCount - 1}) {
            const PLink l = PLink::fromLoid(loids[std::size_t(i)]);
            if (i % 3 == 1)
                EXPECT_EQ(std::string(Link<tst_Node>(l)->pLabel.text()), "node " + std::to_string(i));
            else
                EXPECT_EQ(Link<tst_Root>(l)->p4, i);
        }
    });
    EXPECT_EQ(shared, (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(left[0], left[1]);
}

// While a large group read is activated on several threads, another
// connection deletes pairs of objects, each pair in one commit: one object of
// the read's first rows (those activated on the caller alone) and one of its
// last. The read sees one state of the database throughout: of each pair it
// reads both or neither.
TEST_F(ReadPathTest, AGroupReadOnSeveralThreadsSeesOneStateWhileAWriterDeletes)
{
    struct Restore {
        std::size_t large = odb::Store::setLargeReadMin(4000);  // the first 1,000 rows on the caller
        ~Restore()
        {
            odb::setWorkerThreads(0);
            odb::Store::setLargeReadMin(large);
        }
    } restore;
    odb::setWorkerThreads(4);
    constexpr int kCount = 6000;
    constexpr int kPairs = 300;  // per round
    const LinkVstr<tst_Root> links = storedRoots(kCount);
    std::vector<odb::Loid> loids;
    for (std::size_t i = 0; i < links.size(); ++i)
        loids.push_back(PLink(links[i]).loid());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        reopen();
        auto first = [&](int k) { return loids[std::size_t(round * kPairs + k)]; };
        auto last = [&](int k) { return loids[std::size_t(kCount - 1 - (round * kPairs + k))]; };
        std::atomic<bool> go{false}, stop{false};
        std::atomic<int> deleted{0};
        std::string failure;
        std::thread writer([&] {
            sqlite3* db = nullptr;
            if (sqlite3_open((m_root + "/alpha/db.sqlite").c_str(), &db) != SQLITE_OK) {
                failure = "cannot open";
                sqlite3_close(db);
                return;
            }
            sqlite3_busy_timeout(db, 5000);
            while (!go.load())
                std::this_thread::yield();
            for (int k = 0; k < kPairs && !stop.load(); ++k) {
                const std::string sql = "DELETE FROM obj WHERE loid IN (" + std::to_string(int64_t(first(k))) + "," +
                                        std::to_string(int64_t(last(k))) + ")";
                if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                    failure = sqlite3_errmsg(db);
                    break;
                }
                deleted.fetch_add(1);
            }
            sqlite3_close(db);
        });
        go.store(true);
        m_dom->greadobjs(links, "alpha", NOLOCK);
        const int during = deleted.load();
        stop.store(true);
        writer.join();
        ASSERT_EQ(failure, "");
        const auto inMemory = [&](odb::Loid l) { return engineSession().find(l) != nullptr; };
        for (int k = 0; k < kPairs; ++k)
            EXPECT_EQ(inMemory(first(k)), inMemory(last(k))) << k << " of " << during << " deleted by the read's end";
    }
}

// A large read whose first rows repeat their names and whose later rows all
// differ, activated on several threads: the threads stop sharing the names
// once sharing stops paying, as one thread does, instead of keeping the
// decision the first rows taught (a block in the pool for each of the
// unique names: as much memory again as the names inside their objects).
TEST_F(ReadPathTest, ThreadsOfALargeReadStopSharingVectorsThatStopRepeating)
{
    const LargeReadsOnThreads restore;
    constexpr int kCount = 6000, kRepeating = 1500;
    LinkVstr<tst_Root> links;
    for (int i = 0; i < kCount; ++i) {
        tst_Root* r = newPersistent<tst_Root>();
        r->p4 = i;
        const std::string name =
            i < kRepeating ? "root of kind " + std::to_string(i % 10) : "root " + std::to_string(i);
        r->pName.set(name.c_str());
        links.add(r);
    }
    m_dom->commit();
    std::vector<std::size_t> blocks;
    for (std::size_t threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        FreshSharingRecord fresh;
        odb::setWorkerThreads(threads);
        reopen();
        const auto before = engineSession().readCounts();
        m_dom->greadobjs(links, "alpha", NOLOCK);
        EXPECT_EQ(engineSession().readCounts().sharedReads, before.sharedReads + (threads > 1 ? 1 : 0));
        blocks.push_back(engineSession().vectorPool().blocks());
        for (int i : {0, kRepeating, kCount - 1})
            EXPECT_EQ(links[std::size_t(i)]->p4, i);
    }
    // Each of the four activating threads (the one that reads among them)
    // learns on its own: at most what one thread keeps, each.
    EXPECT_LE(blocks[1], 4 * blocks[0]);
    EXPECT_LT(blocks[0], std::size_t(kCount - kRepeating) / 2);
}

// The other way round: the first rows' names all differ (sharing stops on
// them), the later rows repeat a few names. Each thread starts sharing
// again once the names repeat, as one thread does; a thread's own pool
// starts empty, so its first names are all new to it.
TEST_F(ReadPathTest, ThreadsOfALargeReadStartSharingVectorsThatStartRepeating)
{
    const LargeReadsOnThreads restore;
    constexpr int kCount = 20000, kUnique = 2000;
    LinkVstr<tst_Root> links;
    for (int i = 0; i < kCount; ++i) {
        tst_Root* r = newPersistent<tst_Root>();
        r->p4 = i;
        const std::string name = i < kUnique ? "root " + std::to_string(i) : "root of kind " + std::to_string(i % 10);
        r->pName.set(name.c_str());
        links.add(r);
    }
    m_dom->commit();
    for (std::size_t threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        FreshSharingRecord fresh;
        odb::setWorkerThreads(threads);
        reopen();
        m_dom->greadobjs(links, "alpha", NOLOCK);
        int unique = 0, lastQuarter = 0;
        for (int i = 0; i < kCount; ++i) {
            const bool shared = links[std::size_t(i)]->pName.pStr.shared_block() != nullptr;
            unique += i < kUnique && shared;
            lastQuarter += i >= kCount - kCount / 4 && shared;
        }
        EXPECT_LT(unique, kUnique / 4);
        EXPECT_GT(lastQuarter, kCount / 4 / 2);
        EXPECT_STREQ(links[std::size_t(kCount - 1)]->pName.text(), "root of kind 9");
    }
}
