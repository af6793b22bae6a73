// Transactions: commit, rollback, savepoints, single-object commits, locks
// and moving new objects between databases.

#include "odb_fixture.h"

#include "PError.h"
#include "engine/session.h"
#include "engine/store.h"
#include "odb_c.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

using odbtest::errorOf;

int lockOf(const PLink& l)
{
    const odb::Cod* c = odb::Session::require().find(l.loid());
    return c ? c->lock : -1;
}

// The stored p4 of an object, read past the session.
int storedP4(const std::string& root, const char* db, const PLink& l)
{
    auto store = odb::Store::open(root, db);
    int32_t cls = 0;
    std::string blob;
    if (!store->read(l.loid(), cls, blob))
        return -1;
    odb::AttrValue v;
    odb::readAttribute(odb::classInfo(PClassObject<tst_Root>::Pointer()),
                       reinterpret_cast<const unsigned char*>(blob.data()), blob.size(), 5, v);
    o_4b x;
    std::memcpy(&x, v.data, sizeof x);
    return x;
}

}  // namespace

class TxnTest : public OdbTest {};

TEST_F(TxnTest, CommitWritesNewChangedAndDeletedObjects)
{
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* b = newPersistent<tst_Root>();
    a->p4 = 1;
    b->p4 = 2;
    const PLink la(a), lb(b);
    m_dom->commit();
    EXPECT_EQ(storedP4(m_root, "alpha", la), 1);

    const o_uid before = m_dom->gettransid();
    a->dirty();
    a->p4 = 10;
    b->deleteobj();
    tst_Root* c = newPersistent<tst_Root>();
    c->p4 = 3;
    const PLink lc(c);
    m_dom->commit();
    // One transaction id for the session's life (other clients keep it to
    // tell whether this session still runs).
    EXPECT_EQ(m_dom->gettransid().word[0], before.word[0]);
    EXPECT_EQ(m_dom->gettransid().word[1], before.word[1]);
    EXPECT_EQ(storedP4(m_root, "alpha", la), 10);
    EXPECT_EQ(storedP4(m_root, "alpha", lb), -1);
    EXPECT_EQ(storedP4(m_root, "alpha", lc), 3);
    EXPECT_FALSE(a->is_dirty());
    EXPECT_FALSE(c->is_dirty());
    EXPECT_TRUE(lb.is_deleted());
}

TEST_F(TxnTest, RollbackFreesNewObjectsRereadsChangedOnesAndRevivesDeletedOnes)
{
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* b = newPersistent<tst_Root>();
    tst_Root* gone = newPersistent<tst_Root>();
    tst_Node* n = newPersistent<tst_Node>();
    a->p4 = 1;
    a->pName.set("one");
    b->pParent = n;
    gone->p4 = 7;
    const PLink la(a), lb(b), lgone(gone), ln(n);
    m_dom->commit();

    a->dirty();
    a->p4 = 2;
    a->pName.set("two");
    b->deleteobj();  // also changes n
    delete gone;
    tst_Root* fresh = newPersistent<tst_Root>();
    const PLink lf(fresh);
    m_dom->rollback();

    EXPECT_EQ(la.get(), static_cast<PObject*>(a));  // read back in place
    EXPECT_EQ(a->p4, 1);
    EXPECT_STREQ(a->pName.text(), "one");
    EXPECT_FALSE(a->is_dirty());
    EXPECT_FALSE(lb.is_deleted());
    EXPECT_EQ(b->pParent.get(), n);
    EXPECT_EQ(n->pChildren.size(), 1u);
    EXPECT_EQ(static_cast<tst_Root*>(lgone.get())->p4, 7);
    EXPECT_EQ(errorOf([&] { lf.get(); }), PError::NoSuchObject);
    EXPECT_EQ(tst_Root::destroyed, 1);  // only the `delete`
    o_resetcoditer(2);
    EXPECT_EQ(o_nextcod(), nullptr);
}

TEST_F(TxnTest, UndoSavepointRestoresTheStateAtTheSavepoint)
{
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* c = newPersistent<tst_Root>();
    tst_Root* d = newPersistent<tst_Root>();
    tst_Root* e = newPersistent<tst_Root>();
    a->p4 = 1;
    c->p4 = 30;
    d->p4 = 40;
    e->p4 = 50;
    e->pName.set("e");
    const PLink la(a), lc(c), ld(d), le(e);
    m_dom->commit();

    a->dirty();
    a->p4 = 2;                                // dirty at the savepoint
    tst_Root* f = newPersistent<tst_Root>();  // new at the savepoint
    f->p4 = 5;
    tst_Root* g = newPersistent<tst_Root>();
    g->p4 = 6;
    const PLink lf(f), lg(g);
    m_dom->savepoint();

    a->p4 = 3;
    f->p4 = 55;
    delete g;                                 // new, deleted after
    tst_Root* b = newPersistent<tst_Root>();  // made after
    const PLink lb(b);
    c->dirty();  // clean at the savepoint
    c->p4 = 31;
    d->deleteobj();
    delete e;
    m_dom->undosavepoint();

    EXPECT_EQ(a->p4, 2);
    EXPECT_TRUE(a->is_dirty());
    EXPECT_EQ(f->p4, 5);
    EXPECT_TRUE(f->is_dirty());
    EXPECT_EQ(static_cast<tst_Root*>(lg.get())->p4, 6);
    EXPECT_EQ(errorOf([&] { lb.get(); }), PError::NoSuchObject);
    EXPECT_EQ(c->p4, 30);
    EXPECT_FALSE(c->is_dirty());
    EXPECT_FALSE(ld.is_deleted());
    EXPECT_EQ(d->p4, 40);
    tst_Root* e2 = static_cast<tst_Root*>(le.get());
    EXPECT_EQ(e2->p4, 50);
    EXPECT_STREQ(e2->pName.text(), "e");

    // The savepoint stays: a second undo goes back to the same state.
    a->p4 = 4;
    m_dom->undosavepoint();
    EXPECT_EQ(a->p4, 2);

    m_dom->commit();
    EXPECT_EQ(storedP4(m_root, "alpha", la), 2);
    EXPECT_EQ(storedP4(m_root, "alpha", lf), 5);
    EXPECT_EQ(storedP4(m_root, "alpha", lg), 6);
    EXPECT_EQ(storedP4(m_root, "alpha", lb), -1);
}

// A commit ends the savepoint: undo then goes back to the transaction's
// beginning, the state the commit stored, and keeps the locks taken since.
TEST_F(TxnTest, UndoSavepointWithoutASavepointGoesBackToTheLastCommit)
{
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* d = newPersistent<tst_Root>();
    a->p4 = 1;
    d->p4 = 4;
    const PLink la(a), ld(d);
    m_dom->savepoint();
    m_dom->checkpointcommit();

    a->dirty();
    a->p4 = 2;
    d->deleteobj();
    const PLink lb(newPersistent<tst_Root>());
    m_dom->undosavepoint();

    EXPECT_EQ(la.get(), static_cast<PObject*>(a)) << "read back in place";
    EXPECT_EQ(a->p4, 1);
    EXPECT_FALSE(a->is_dirty());
    EXPECT_EQ(lockOf(la), WLOCK);
    EXPECT_FALSE(ld.is_deleted());
    EXPECT_EQ(errorOf([&] { lb.get(); }), PError::NoSuchObject);
    o_resetcoditer(2);
    EXPECT_EQ(o_nextcod(), nullptr) << "nothing left to commit";
    m_dom->commit();
    EXPECT_EQ(storedP4(m_root, "alpha", la), 1);
    EXPECT_EQ(storedP4(m_root, "alpha", ld), 4);
    EXPECT_EQ(storedP4(m_root, "alpha", lb), -1);

    // The same from the session's start, before any commit.
    reopen();
    tst_Root* fresh = newPersistent<tst_Root>();
    const PLink lfresh(fresh);
    m_dom->undosavepoint();
    EXPECT_EQ(errorOf([&] { lfresh.get(); }), PError::NoSuchObject);
}

TEST_F(TxnTest, CheckpointCommitKeepsLocksAndCommitReleasesThem)
{
    tst_Root* a = newPersistent<tst_Root>();
    const PLink la(a);
    EXPECT_EQ(lockOf(la), WLOCK);
    m_dom->checkpointcommit();
    EXPECT_EQ(lockOf(la), WLOCK);
    m_dom->commit();
    EXPECT_EQ(lockOf(la), NOLOCK);

    m_dom->upgradelock(a, ULOCK);
    EXPECT_EQ(lockOf(la), ULOCK);
    m_dom->downgradelocks(PLinkVstr(), NOLOCK);
    EXPECT_EQ(lockOf(la), NOLOCK);
    a->dirty();
    EXPECT_EQ(lockOf(la), WLOCK);
    m_dom->commit();

    m_dom->set_default_lock(NOLOCK);
    EXPECT_EQ(m_dom->get_default_lock(), NOLOCK);
    reopen();
    EXPECT_EQ(m_dom->get_default_lock(), RLOCK);  // each session starts with read locks
    m_session->set_default_lock(NOLOCK);
    la.get();
    EXPECT_EQ(lockOf(la), NOLOCK);
}

TEST_F(TxnTest, XactwithvstrCommitsOnlyTheGivenObjects)
{
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* b = newPersistent<tst_Root>();
    const PLink la(a), lb(b);
    m_dom->commit();
    a->dirty();
    a->p4 = 1;
    b->dirty();
    b->p4 = 2;
    LinkVstr<tst_Root> only;
    only.add(a);
    PLinkVstr out1, out2;
    out1.add(PLink(b));
    m_dom->xactwithvstr(only, 18, 0, &out1, &out2);
    EXPECT_EQ(out1.size(), 0u);
    EXPECT_FALSE(a->is_dirty());
    EXPECT_TRUE(b->is_dirty());
    EXPECT_EQ(storedP4(m_root, "alpha", la), 1);
    EXPECT_EQ(storedP4(m_root, "alpha", lb), 0);
    m_dom->rollback();
    EXPECT_EQ(a->p4, 1);
    EXPECT_EQ(b->p4, 0);
}

TEST_F(TxnTest, NewObjectsMoveToAnotherDatabaseWithTheirLinks)
{
    m_dom->connectdb("beta");
    tst_Root* x = newPersistent<tst_Root>();
    tst_Root* y = newPersistent<tst_Root>();
    tst_Node* n = newPersistent<tst_Node>();
    x->p4 = 8;
    y->pOther = x;
    y->pList.add(x);
    n->pChildren.add(x);
    const PLink oldX(x), ly(y);
    LinkVstr<tst_Root> move;
    move.add(x);
    m_dom->setobjsdb(move, "beta");

    const PLink newX(x);
    EXPECT_EQ(odb::loidDbid(newX.loid()), 102);
    EXPECT_EQ(y->pOther.loid(), newX.loid());
    EXPECT_EQ(y->pList[0].loid(), newX.loid());
    EXPECT_EQ(n->pChildren[0].loid(), newX.loid());
    EXPECT_EQ(x->pParent.get(), n);
    EXPECT_EQ(oldX.get(), static_cast<PObject*>(x));  // an old link still finds it

    // Stored objects stay where they are.
    m_dom->commit();
    PLinkVstr failed;
    LinkVstr<tst_Root> stored;
    stored.add(y);
    m_dom->migrateobjs(stored, "alpha", "beta", &failed);
    EXPECT_THAT(std::vector<odb::Loid>(failed.loids(), failed.loids() + failed.size()), ElementsAre(ly.loid()));

    reopen(true);
    tst_Root* y2 = static_cast<tst_Root*>(ly.get());
    EXPECT_EQ(y2->pOther->p4, 8);
    EXPECT_EQ(storedP4(m_root, "beta", newX), 8);
}

TEST_F(TxnTest, TheClosureIsWhatTheObjectsReachInTheirDatabase)
{
    m_dom->connectdb("beta");
    // a -> b (link), a -> {c, d} (vector), c -> a (back), d -> node (two-way),
    // b -> elsewhere (another database), far only through c.
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* b = newPersistent<tst_Root>();
    tst_Root* c = newPersistent<tst_Root>();
    tst_Root* d = newPersistent<tst_Root>();
    tst_Root* far = newPersistent<tst_Root>();
    tst_Node* node = newPersistent<tst_Node>();
    m_dom->set_default_db("beta");
    tst_Root* elsewhere = newPersistent<tst_Root>();
    m_dom->set_default_db("alpha");
    a->pOther = b;
    a->pList.add(c);
    a->pList.add(d);
    c->pOther = a;
    c->pList.add(far);
    node->pChildren.add(d);
    b->pOther = elsewhere;
    const odb::Loid la = PLink(a).loid(), lb = PLink(b).loid(), lc = PLink(c).loid(), ld = PLink(d).loid(),
                    lfar = PLink(far).loid(), lnode = PLink(node).loid(), lelsewhere = PLink(elsewhere).loid();
    m_dom->commit();
    // From the store: nothing of it is in memory any more.
    reopen(true);

    const auto closure = [&](std::vector<odb::Loid> given, const char* db, o_4b levels) {
        PLinkVstr links;
        for (odb::Loid l : given)
            links.add(PLink::fromLoid(l));
        const PLinkVstr found = m_dom->getclosure(links, db, levels);
        return std::vector<odb::Loid>(found.loids(), found.loids() + found.size());
    };
    using ::testing::ElementsAre;
    using ::testing::UnorderedElementsAre;
    const std::vector<odb::Loid> all = closure({la}, "alpha", 0);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), la) << "the given object first";
    EXPECT_THAT(all, UnorderedElementsAre(la, lb, lc, ld, lfar, lnode)) << "each once, the cycle a-c followed once";
    EXPECT_THAT(closure({la}, "alpha", 1), UnorderedElementsAre(la, lb, lc, ld)) << "one link away";
    // Only objects of the database asked, and nothing is followed through another one.
    EXPECT_THAT(closure({lb}, "beta", 0), ::testing::IsEmpty());
    EXPECT_THAT(closure({lelsewhere, la}, "beta", 0), ElementsAre(lelsewhere));

    // A deleted object is passed over, and so is what only it reached.
    PLink::fromLoid(lc).get()->deleteobj();
    m_dom->commit();
    EXPECT_THAT(closure({la, lc}, "alpha", 0), UnorderedElementsAre(la, lb, ld, lnode));
}

// A commit over two databases that one of them cannot take writes neither:
// both keep their changes in the session.
TEST_F(TxnTest, AFailedDatabaseLeavesTheWholeCommitUnwritten)
{
    {
        auto store = odb::Store::open(m_root, "beta");
        store->defineClass("tst_Root", "tst_Root::pOld\to_4b\t4\t1\n");
    }
    m_dom->connectdb("beta");
    tst_Root* here = newPersistent<tst_Root>();
    here->p4 = 1;
    m_dom->set_default_db("beta");
    tst_Root* there = newPersistent<tst_Root>();
    const PLink lh(here), lt(there);
    EXPECT_EQ(errorOf([&] { m_dom->commit(); }), PError::SchemaMismatch);
    EXPECT_TRUE(here->is_dirty());
    EXPECT_EQ(storedP4(m_root, "alpha", lh), -1);
    EXPECT_TRUE(there->is_dirty());
    // The session goes on: the changes can be dropped.
    m_dom->rollback();
    EXPECT_EQ(errorOf([&] { lt.get(); }), PError::NoSuchObject);
    EXPECT_EQ(errorOf([&] { lh.get(); }), PError::NoSuchObject);
}

// A commit of many new objects beside changed and deleted stored ones: all
// of it is stored; a stored row under one new object's LOID, wherever that
// object falls among the others, fails the commit naming it, and nothing of
// the commit is written.
TEST_F(TxnTest, ManyNewObjectsAreStoredWholeOrNotAtAll)
{
    tst_Root* changed = newPersistent<tst_Root>();
    changed->p4 = 1;
    tst_Root* gone = newPersistent<tst_Root>();
    gone->p4 = 2;
    const PLink lChanged(changed), lGone(gone);
    m_dom->commit();

    constexpr int kMany = 600;  // more than one hand-over to the store
    const auto makeMany = [&](std::vector<PLink>& made) {
        changed = static_cast<tst_Root*>(lChanged.get());
        changed->dirty();
        changed->p4 = 100;
        static_cast<tst_Root*>(lGone.get())->deleteobj();
        for (int i = 0; i < kMany; ++i) {
            tst_Root* r = newPersistent<tst_Root>();
            r->p4 = 1000 + i;
            made.emplace_back(r);
        }
    };
    for (int clashAt : {0, 39, 300, kMany - 1}) {
        SCOPED_TRACE(clashAt);
        std::vector<PLink> made;
        makeMany(made);
        {
            // Another writer stores a row under that object's number.
            auto store = odb::Store::open(m_root, "alpha");
            auto w = store->beginWrite();
            w.put(made[std::size_t(clashAt)].loid(), 1, "x", 1);
            w.commit();
        }
        try {
            m_dom->commit();
            ADD_FAILURE() << "the commit replaced a stored object";
        } catch (const PError& e) {
            EXPECT_EQ(e.get_error_number(), PError::DuplicateLoid);
            EXPECT_NE(std::string(e.what()).find(odb::loidText(made[std::size_t(clashAt)].loid())), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(storedP4(m_root, "alpha", lChanged), 1);
        EXPECT_EQ(storedP4(m_root, "alpha", lGone), 2);
        for (int i : {0, clashAt == 0 ? 1 : clashAt - 1, kMany - 1}) {
            if (i != clashAt) {
                EXPECT_EQ(storedP4(m_root, "alpha", made[std::size_t(i)]), -1) << i;
            }
        }
        m_dom->rollback();
    }
    std::vector<PLink> made;
    makeMany(made);
    m_dom->commit();
    EXPECT_EQ(storedP4(m_root, "alpha", lChanged), 100);
    EXPECT_EQ(storedP4(m_root, "alpha", lGone), -1);
    for (int i = 0; i < kMany; ++i)
        ASSERT_EQ(storedP4(m_root, "alpha", made[std::size_t(i)]), 1000 + i) << i;
}

// New objects never take the place of stored ones: not when the database's
// next object number is damaged, and not when an object appears under a
// number the session reserved.
TEST_F(TxnTest, NewObjectsNeverReplaceStoredOnes)
{
    tst_Root* a = newPersistent<tst_Root>();
    a->p4 = 1;
    tst_Root* b = newPersistent<tst_Root>();
    b->p4 = 2;
    const PLink la(a), lb(b);
    m_dom->commit();
    endSession();
    odb::Store::open(m_root, "alpha")->writeMeta("next_number", "1");
    beginSession();
    tst_Root* c = newPersistent<tst_Root>();
    c->p4 = 3;
    const PLink lc(c);
    m_dom->commit();
    EXPECT_GT(lc.loid(), lb.loid());
    EXPECT_EQ(storedP4(m_root, "alpha", la), 1);
    EXPECT_EQ(storedP4(m_root, "alpha", lb), 2);
    EXPECT_EQ(storedP4(m_root, "alpha", lc), 3);

    // Another writer stores objects under the next two numbers this session
    // reserved (only damage outside the engine does that).
    tst_Root* d = newPersistent<tst_Root>();
    d->p4 = 4;
    const odb::Loid next = PLink(d).loid() + 1;
    {
        auto store = odb::Store::open(m_root, "alpha");
        int32_t cls = 0;
        std::string blob;
        ASSERT_TRUE(store->read(lc.loid(), cls, blob));
        auto w = store->beginWrite();
        w.put(next, cls, blob.data(), blob.size());
        w.put(next + 1, cls, blob.data(), blob.size());
        w.commit();
    }
    // One of them in the cache: the new object may not take its place there.
    tst_Root* cached = static_cast<tst_Root*>(PLink::fromLoid(next).get());
    EXPECT_EQ(errorOf([&] { newPersistent<tst_Root>(); }), PError::DuplicateLoid);
    EXPECT_EQ(PLink::fromLoid(next).get(), cached);
    EXPECT_EQ(cached->p4, 3);
    // The other only in the file: the commit refuses to replace it.
    tst_Root* e = newPersistent<tst_Root>();
    e->p4 = 5;
    ASSERT_EQ(PLink(e).loid(), next + 1);
    EXPECT_EQ(errorOf([&] { m_dom->commit(); }), PError::DuplicateLoid);
    EXPECT_EQ(storedP4(m_root, "alpha", PLink::fromLoid(next + 1)), 3);
    EXPECT_EQ(storedP4(m_root, "alpha", PLink(d)), -1);  // the commit wrote nothing
    m_dom->rollback();
}
