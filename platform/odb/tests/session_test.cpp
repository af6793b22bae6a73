// The session: persistence, activation, the cache, group reads, identity
// texts, release, refresh, queries over a class's extent and the errors.

#include "odb_fixture.h"

#include "PError.h"
#include "engine/node.h"
#include "engine/session.h"
#include "engine/store.h"
#include "odb_c.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

using odbtest::errorOf;

odb::Session& session()
{
    return odb::Session::require();
}

std::string loidText(const PDOM& dom, const PLink& l)
{
    char buf[28];
    dom.printloid(l, buf);
    return buf;
}

}  // namespace

class SessionTest : public OdbTest {};

TEST_F(SessionTest, ObjectsSurviveAReconnectWithEveryStoredValue)
{
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* b = newPersistent<tst_Root>();
    tst_Derived* d = newPersistent<tst_Derived>();
    a->dirty();
    a->pMark = 1;
    a->pChar = 'q';
    a->pU1 = 255;
    a->p2 = -7;
    a->pU2 = 65535;
    a->p4 = 123456789;
    a->pD = -0.125;
    a->pName.set("alpha one");
    a->pOther = b;
    a->pList.add(b);
    a->pList.add(d);
    a->pNumbers.add(42);
    a->pNumbers.add(-1);
    d->pExtra = 99;
    d->pNote.set("note");
    d->pName.set("derived");
    const PLink la(a), lb(b), ld(d);
    EXPECT_EQ(odb::loidDbid(la.loid()), 101);
    m_dom->commit();
    EXPECT_FALSE(a->is_dirty());

    reopen();
    EXPECT_FALSE(la.is_pinned());
    tst_Root* a2 = static_cast<tst_Root*>(la.get());
    ASSERT_NE(a2, nullptr);
    EXPECT_TRUE(la.is_pinned());
    EXPECT_STREQ(a2->class_name(), "tst_Root");
    EXPECT_EQ(a2->pMark, 1);
    EXPECT_EQ(a2->pChar, 'q');
    EXPECT_EQ(a2->pU1, 255);
    EXPECT_EQ(a2->p2, -7);
    EXPECT_EQ(a2->pU2, 65535);
    EXPECT_EQ(a2->p4, 123456789);
    EXPECT_EQ(a2->pD, -0.125);
    EXPECT_STREQ(a2->pName.text(), "alpha one");
    EXPECT_EQ(a2->pOther.loid(), lb.loid());
    ASSERT_EQ(a2->pList.size(), 2u);
    EXPECT_EQ(a2->pList[1].loid(), ld.loid());
    ASSERT_EQ(a2->pNumbers.size(), 2u);
    EXPECT_EQ(a2->pNumbers[0], 42);
    EXPECT_EQ(a2->pNumbers[1], -1);
    EXPECT_EQ(a2->getloid(), la.loid());

    // Links fault their objects in; a derived object comes back as itself.
    tst_Derived* d2 = static_cast<tst_Derived*>(a2->pList[1].get());
    EXPECT_STREQ(d2->class_name(), "tst_Derived");
    EXPECT_EQ(d2->pExtra, 99);
    EXPECT_STREQ(d2->pNote.text(), "note");
    EXPECT_STREQ(d2->pName.text(), "derived");
    EXPECT_EQ(a2->pOther.get(), lb.get());
}

TEST_F(SessionTest, ActivationClearsPointersAndMakesEmbeddedValuesPersistent)
{
    tst_Root* a = newPersistent<tst_Root>();
    int local = 0;
    a->pPtr = &local;
    a->pName.set("x");
    const PLink la(a);
    EXPECT_TRUE(a->pName.is_persistent());
    EXPECT_EQ(a->pName.whatSlot(), PClassObject<tst_String>::Pointer());
    m_dom->commit();
    reopen();

    tst_Root* r = static_cast<tst_Root*>(la.get());
    EXPECT_EQ(r->pPtr, nullptr);
    EXPECT_TRUE(r->is_persistent());
    EXPECT_TRUE(r->pName.is_persistent());
    EXPECT_EQ(r->pName.whatSlot(), PClassObject<tst_String>::Pointer());
    EXPECT_EQ(r->pParent.whatSlot(), PClassObject<BiLink<tst_Node>>::Pointer());
    EXPECT_FALSE(r->is_dirty());
    // Changing an embedded value marks its owner.
    r->pName.dirty();
    EXPECT_TRUE(r->is_dirty());
    EXPECT_TRUE(r->pName.is_dirty());
    EXPECT_EQ(errorOf([&] { PLink bad(&r->pName); }), PError::BadArgument);
}

TEST_F(SessionTest, NestedPersistentNewInsideAConstructor)
{
    tst_Holder* h = newPersistent<tst_Holder>();
    ASSERT_FALSE(h->pChild.is_null());
    tst_Root* child = h->pChild.get();
    EXPECT_TRUE(h->is_persistent());
    EXPECT_TRUE(child->is_persistent());
    EXPECT_NE(h->getloid(), child->getloid());
    // The holder's value made after the child belongs to the holder.
    EXPECT_TRUE(h->pTag.is_persistent());
    EXPECT_EQ(h->pTag.whatSlot(), PClassObject<tst_String>::Pointer());
    EXPECT_EQ(child->pName.whatSlot(), PClassObject<tst_String>::Pointer());
    const PLink lh(h);
    m_dom->commit();
    reopen();
    tst_Holder* h2 = static_cast<tst_Holder*>(lh.get());
    EXPECT_STREQ(h2->pTag.text(), "tag");
    EXPECT_STREQ(h2->pChild.get()->class_name(), "tst_Root");
}

TEST_F(SessionTest, GroupReadLoadsManyObjectsAndSkipsMissingOnes)
{
    constexpr int kCount = 3000;
    LinkVstr<tst_Root> links;
    for (int i = 0; i < kCount; ++i) {
        tst_Root* r = newPersistent<tst_Root>();
        r->p4 = i;
        r->pName.set(std::to_string(i).c_str());
        links.add(r);
    }
    m_dom->commit();
    reopen();

    // Unordered, with a repeat, a null link and a LOID that does not exist.
    LinkVstr<tst_Root> wanted;
    for (int i = kCount - 1; i >= 0; --i)
        wanted.add(links[std::size_t(i)]);
    wanted.add(links[0]);
    wanted.add(PLink());
    wanted.add(PLink::fromLoid(odb::makeLoid(101, 999999)));
    m_dom->greadobjs(wanted, "alpha", RLOCK);
    EXPECT_EQ(session().cachedCount(), std::size_t(kCount));
    for (int i = 0; i < kCount; i += 97) {
        ASSERT_TRUE(links[std::size_t(i)].is_pinned());
        EXPECT_EQ(links[std::size_t(i)]->p4, i);
        EXPECT_STREQ(links[std::size_t(i)]->pName.text(), std::to_string(i).c_str());
    }
    EXPECT_EQ(session().find(links[5].loid())->lock, RLOCK);

    LinkVstr<tst_Root> elsewhere;
    elsewhere.add(PLink::fromLoid(odb::makeLoid(102, 1)));
    EXPECT_EQ(errorOf([&] { m_dom->greadobjs(elsewhere, nullptr, RLOCK); }), PError::NotConnected);
}

TEST_F(SessionTest, LoidTextsRoundTripAndBadTextsAreRefused)
{
    tst_Root* r = newPersistent<tst_Root>();
    const PLink l(r);
    const std::string text = loidText(*m_dom, l);
    EXPECT_EQ(text.rfind("101.0.", 0), 0u);
    EXPECT_EQ(m_dom->scanloid(text.c_str()), l);

    const odb::Loid big = odb::makeLoid(65535, (uint64_t(65535) << 32) | 4294967295u);
    EXPECT_EQ(loidText(*m_dom, PLink::fromLoid(big)), "65535.65535.4294967295");
    EXPECT_EQ(loidText(*m_dom, PLink()), "0.0.0");
    EXPECT_EQ(m_dom->scanloid("65535.65535.4294967295").loid(), big);
    EXPECT_TRUE(m_dom->scanloid("0.0.0").is_null());

    for (const char* bad : {"", "1.2", "1.2.3.4", "1..3", "a.b.c", "-1.0.1", " 1.0.1", "1.0.1 ", "65536.0.1",
                            "1.65536.1", "1.0.4294967296", "1.0.99999999999", "+1.0.1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(errorOf([&] { m_dom->scanloid(bad); }), PError::BadArgument);
    }
    EXPECT_EQ(errorOf([&] { m_dom->scanloid(nullptr); }), PError::BadArgument);
}

TEST_F(SessionTest, GetcodFindsCachedAndStoredObjects)
{
    tst_Root* r = newPersistent<tst_Root>();
    const PLink l(r);
    EXPECT_EQ(o_objectof(m_dom->getcod(l.get_loid())), static_cast<PObject*>(r));
    m_dom->commit();
    reopen();
    o_object cod = m_dom->getcod(l.get_loid());
    ASSERT_NE(cod, nullptr);
    EXPECT_EQ(PLink(cod), l);
    EXPECT_STREQ(o_objectof(cod)->class_name(), "tst_Root");
    EXPECT_EQ(errorOf([&] { m_dom->getcod(odb::toUid(odb::makeLoid(101, 777777))); }), PError::NoSuchObject);
}

TEST_F(SessionTest, CachedObjectIterationByCategory)
{
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* b = newPersistent<tst_Root>();
    const PLink la(a), lb(b);
    m_dom->commit();
    reopen();
    la.get();
    lb.get();
    auto walk = [](o_4b category) {
        std::vector<odb::Loid> seen;
        o_resetcoditer(category);
        while (o_object c = o_nextcod())
            seen.push_back(PLink(c).loid());
        return seen;
    };
    EXPECT_THAT(walk(O_CODITER_ALL), ElementsAre(la.loid(), lb.loid()));
    EXPECT_TRUE(walk(O_CODITER_DIRTY).empty());
    lb->dirty();
    tst_Root* c = newPersistent<tst_Root>();
    const PLink lc(c);
    EXPECT_THAT(walk(O_CODITER_DIRTY), ElementsAre(lb.loid(), lc.loid()));

    // Objects released during the walk are skipped.
    m_dom->commit();
    o_resetcoditer(O_CODITER_ALL);
    PLink(la).releaseobj();
    std::vector<odb::Loid> rest;
    while (o_object cod = o_nextcod())
        rest.push_back(PLink(cod).loid());
    EXPECT_THAT(rest, ElementsAre(lb.loid(), lc.loid()));
}

TEST_F(SessionTest, ReleaseFreesObjectsWithoutRunningDestructors)
{
    LinkVstr<tst_Root> links;
    for (int i = 0; i < 3; ++i) {
        tst_Root* r = newPersistent<tst_Root>();
        r->pName.set("kept in the database");
        r->pNumbers.add(i);
        links.add(r);
    }
    m_dom->commit();
    tst_Root* first = links[0].get();
    EXPECT_TRUE(odb::isLiveObject(first));
    m_dom->releaseobjs(links);
    EXPECT_EQ(tst_Root::destroyed, 0);
    EXPECT_FALSE(odb::isLiveObject(first));
    EXPECT_FALSE(links[0].is_pinned());
    // Read again on the next use.
    EXPECT_STREQ(links[0]->pName.text(), "kept in the database");

    links[1]->dirty();
    EXPECT_EQ(errorOf([&] { m_dom->releaseobjs(links); }), PError::CannotRelease);
    EXPECT_TRUE(links[0].is_pinned());  // nothing was released
    EXPECT_EQ(errorOf([&] { links[1].releaseobj(); }), PError::CannotRelease);
    m_dom->autozap(LinkVstr<tst_Root>());
    m_dom->zapcods();
    m_dom->compactheap();
    m_dom->freesegments();
    EXPECT_EQ(tst_Root::destroyed, 0);
}

TEST_F(SessionTest, IsLiveObjectKnowsLiveReleasedAndDeletedObjects)
{
    tst_Root* fresh = newPersistent<tst_Root>();
    EXPECT_TRUE(odb::isLiveObject(fresh));
    EXPECT_TRUE(odb::isLiveObject(static_cast<PObject*>(fresh)));  // its PObject part
    tst_Root transient;
    EXPECT_FALSE(odb::isLiveObject(&transient));
    EXPECT_FALSE(odb::isLiveObject(nullptr));

    tst_Root* kept = newPersistent<tst_Root>();
    tst_Root* gone = newPersistent<tst_Root>();
    m_dom->commit();
    kept->deleteobj();
    EXPECT_TRUE(odb::isLiveObject(kept));  // memory valid until the commit
    EXPECT_TRUE(PLink::fromLoid(kept->getloid()).is_deleted());
    const PLink lg(gone);
    delete gone;
    EXPECT_FALSE(odb::isLiveObject(gone));
    EXPECT_TRUE(lg.is_deleted());
    m_dom->commit();
    EXPECT_FALSE(odb::isLiveObject(kept));
    EXPECT_TRUE(odb::isLiveObject(fresh));
}

// Every change after which an object may no longer be what isLiveObjectOf
// found changes the cache's count (callers keep answers beside it); a read
// that only adds objects leaves it as it is.
TEST_F(SessionTest, TheCacheCountChangesWheneverAnObjectMayStopBeingLive)
{
    const auto release = [&](tst_Root* r) {
        PLinkVstr links;
        links.add(PLink(r));
        m_dom->releaseobjs(links);
    };
    const struct {
        const char* what;
        std::function<void(tst_Root*)> change;
    } cases[] = {
        {"deleteobj", [](tst_Root* r) { r->deleteobj(); }},
        {"delete", [](tst_Root* r) { delete r; }},
        {"release", release},
        {"rollback of a new object",
         [&](tst_Root*) {
             newPersistent<tst_Root>();
             m_dom->rollback();
         }},
        {"disconnect", [&](tst_Root*) { m_dom->disconnectdb("alpha"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tst_Root* r = newPersistent<tst_Root>();
        m_dom->commit();
        const std::uint64_t before = odb::cacheChanges();
        c.change(r);
        EXPECT_NE(odb::cacheChanges(), before);
        if (std::string(c.what) == "disconnect") {
            m_dom->connectdb("alpha");
            m_dom->set_default_db("alpha");
        }
        m_dom->commit();
    }
    // A read only adds objects.
    PLinkVstr links;
    for (int i = 0; i < 3; ++i)
        links.add(PLink(newPersistent<tst_Root>()));
    m_dom->commit();
    m_dom->releaseobjs(links);
    const std::uint64_t before = odb::cacheChanges();
    m_dom->greadobjs(links, "alpha", NOLOCK);
    EXPECT_EQ(odb::cacheChanges(), before);
    EXPECT_TRUE(odb::isLiveObject(PLink::fromLoid(links.loids()[0]).get()));
}

TEST_F(SessionTest, DeleteRunsDestructorsAndRemovesTheRowAtCommit)
{
    tst_Root* r = newPersistent<tst_Root>();
    const PLink l(r);
    m_dom->commit();
    delete r;
    EXPECT_EQ(tst_Root::destroyed, 1);
    EXPECT_EQ(errorOf([&] { l.get(); }), PError::NoSuchObject);
    m_dom->commit();
    reopen();
    EXPECT_TRUE(l.is_deleted());
    EXPECT_EQ(errorOf([&] { l.get(); }), PError::NoSuchObject);

    // A new object deleted before it was stored leaves nothing behind.
    tst_Root* t = newPersistent<tst_Root>();
    const PLink lt(t);
    delete t;
    m_dom->commit();
    EXPECT_EQ(errorOf([&] { lt.get(); }), PError::NoSuchObject);
}

TEST_F(SessionTest, RefreshRereadsCleanObjectsInPlace)
{
    tst_Root* r = newPersistent<tst_Root>();
    r->p4 = 1;
    r->pName.set("before");
    tst_Root* other = newPersistent<tst_Root>();
    other->p4 = 10;
    const PLink l(r), lo(other);
    m_dom->commit();

    // Another writer changes both objects in the database file.
    {
        auto store = odb::Store::open(m_root, "alpha");
        const odb::ClassInfo& info = odb::classInfo(PClassObject<tst_Root>::Pointer());
        int32_t cls = 0;
        std::string blob;
        ASSERT_TRUE(store->read(l.loid(), cls, blob));
        tst_Root copy;
        copy.p4 = 2;
        copy.pName.set("after");
        odb::encode(info, reinterpret_cast<const char*>(&copy), blob);
        auto w = store->beginWrite();
        w.put(l.loid(), cls, blob.data(), blob.size());
        copy.p4 = 20;
        odb::encode(info, reinterpret_cast<const char*>(&copy), blob);
        w.put(lo.loid(), cls, blob.data(), blob.size());
        w.commit();
    }
    other->dirty();
    other->p4 = 11;
    m_dom->refreshobj(r, NOLOCK);
    EXPECT_EQ(l.get(), static_cast<PObject*>(r));  // the same memory
    EXPECT_EQ(r->p4, 2);
    EXPECT_STREQ(r->pName.text(), "after");
    LinkVstr<tst_Root> both;
    both.add(l);
    both.add(lo);
    m_dom->refreshobjs(both, "alpha", NOLOCK);
    EXPECT_EQ(other->p4, 11);  // the session's own change stays

    // An object removed from the database cannot be refreshed.
    {
        auto store = odb::Store::open(m_root, "alpha");
        auto w = store->beginWrite();
        w.remove(l.loid());
        w.commit();
    }
    EXPECT_EQ(errorOf([&] { m_dom->refreshobj(r, NOLOCK); }), PError::NoSuchObject);
}

TEST_F(SessionTest, UnknownClassAndSchemaMismatchAreRefusedOnRead)
{
    odb::Loid unknown, mismatched;
    {
        auto store = odb::Store::open(m_root, "alpha");
        const int32_t id = store->defineClass("tst_Vanished", "tst_Vanished::x\tchar\t1\t1\n");
        unknown = store->reserveLoids(1);
        auto w = store->beginWrite();
        w.put(unknown, id, "x", 1);
        w.commit();
    }
    {
        auto store = odb::Store::open(m_root, "beta");
        const int32_t id = store->defineClass("tst_Root", "tst_Root::pOld\to_4b\t4\t1\n");
        mismatched = store->reserveLoids(1);
        auto w = store->beginWrite();
        w.put(mismatched, id, "abcd", 4);
        w.commit();
    }
    m_dom->connectdb("beta");
    EXPECT_EQ(errorOf([&] { PLink::fromLoid(unknown).get(); }), PError::UnknownClass);
    EXPECT_EQ(errorOf([&] { PLink::fromLoid(mismatched).get(); }), PError::SchemaMismatch);
    // Writing the class there is refused too, and nothing is lost here.
    m_dom->set_default_db("beta");
    tst_Root* r = newPersistent<tst_Root>();
    EXPECT_EQ(errorOf([&] { m_dom->commit(); }), PError::SchemaMismatch);
    EXPECT_TRUE(r->is_dirty());
}

TEST_F(SessionTest, DatabaseErrors)
{
    struct Case {
        const char* what;
        std::function<void()> call;
        int error;
    };
    const Case cases[] = {
        {"unsafe name", [&] { m_dom->connectdb("../alpha"); }, PError::BadArgument},
        {"name with a slash", [&] { m_dom->connectdb("a/b"); }, PError::BadArgument},
        {"no such database", [&] { m_dom->connectdb("gamma"); }, PError::NoSuchDatabase},
        {"connected twice", [&] { m_dom->connectdb("alpha@localhost"); }, PError::AlreadyConnected},
        {"another machine's database", [&] { m_dom->connectdb("beta@nosuchhost.invalid"); }, PError::NoSuchDatabase},
        {"another machine's database by address", [&] { m_dom->connectdb("beta@192.0.2.1"); }, PError::NoSuchDatabase},
        {"disconnect unknown", [&] { m_dom->disconnectdb("beta"); }, PError::NotConnected},
        {"default not connected", [&] { m_dom->set_default_db("beta"); }, PError::NotConnected},
        {"link into a database not connected", [&] { PLink::fromLoid(odb::makeLoid(102, 1)).get(); },
         PError::NotConnected},
        {"link to a missing object", [&] { PLink::fromLoid(odb::makeLoid(101, 5555)).get(); }, PError::NoSuchObject},
        {"link to a transient object",
         [&] {
             tst_Root t;
             PLink l(&t);
         },
         PError::BadArgument},
        {"unknown transaction action", [&] { m_dom->xactwithvstr(PLinkVstr(), 3, 0); }, PError::NotSupported},
        {"second session", [&] { VSession s("other", "alpha", "VOSKARE", 0, 0, nullptr); }, PError::NotSupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf(c.call), c.error);
    }

    // Changes of a database keep it connected until they are committed.
    tst_Root* r = newPersistent<tst_Root>();
    (void)r;
    EXPECT_EQ(errorOf([&] { m_dom->disconnectdb("alpha"); }), PError::DatabaseInUse);
    m_dom->commit();
    EXPECT_EQ(errorOf([&] { m_dom->disconnectdb("alpha@nosuchhost.invalid"); }), PError::NotConnected);
    m_dom->disconnectdb("alpha@127.0.0.1");
    EXPECT_STREQ(m_dom->get_default_db(), "");
    EXPECT_EQ(errorOf([&] { newPersistent<tst_Root>(); }), PError::NotConnected);

    endSession();
    EXPECT_EQ(errorOf([&] { m_dom->commit(); }), PError::NoSession);
    EXPECT_EQ(errorOf([&] { newPersistent<tst_Root>(); }), PError::NoSession);
}

TEST_F(SessionTest, DisconnectReleasesTheDatabasesObjects)
{
    m_dom->connectdb("beta");
    m_dom->set_default_db("beta");
    tst_Root* r = newPersistent<tst_Root>();
    const PLink l(r);
    m_dom->commit();
    l.get();
    m_dom->disconnectdb("beta");
    EXPECT_FALSE(odb::isLiveObject(r));
    EXPECT_EQ(tst_Root::destroyed, 0);
    o_vstr info = nullptr;
    EXPECT_EQ(o_getclientconnectinfo("beta", &info, 0), 0);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(o_getclientconnectinfo("alpha", &info, 0), 0);
    EXPECT_NE(info, nullptr);
    o_deletevstr(&info);
    EXPECT_EQ(info, nullptr);
    m_dom->connectdb("beta");
    EXPECT_STREQ(static_cast<tst_Root*>(l.get())->class_name(), "tst_Root");
}

TEST_F(SessionTest, ScanExtentSeesTheSessionsOwnChanges)
{
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* b = newPersistent<tst_Root>();
    tst_Derived* d = newPersistent<tst_Derived>();
    tst_Node* n = newPersistent<tst_Node>();
    a->p4 = 1;
    b->p4 = 2;
    d->p4 = 3;
    (void)n;
    const PLink la(a), lb(b), ld(d);
    m_dom->commit();
    reopen();

    odb::Session& s = session();
    odb::Database& db = s.requireDb("alpha");
    PClass* root = PClassObject<tst_Root>::Pointer();
    auto all = [](const odb::ObjectAccess&) { return true; };
    EXPECT_THAT(s.scanExtent(db, root, false, all), ElementsAre(la.loid(), lb.loid()));
    EXPECT_THAT(s.scanExtent(db, root, true, all), ElementsAre(la.loid(), lb.loid(), ld.loid()));

    // p4 is attribute 5 of the layout; the filter reads it from memory or blob.
    auto p4Is = [](int v) {
        return [v](const odb::ObjectAccess& o) {
            odb::AttrValue value;
            o_4b x = 0;
            if (o.read(5, value))
                std::memcpy(&x, value.data, sizeof x);
            return x == v;
        };
    };
    lb->dirty();
    static_cast<tst_Root*>(lb.get())->p4 = 1;       // changed in memory
    static_cast<tst_Root*>(la.get())->deleteobj();  // deleted
    tst_Root* c = newPersistent<tst_Root>();        // new
    c->p4 = 1;
    EXPECT_THAT(s.scanExtent(db, root, true, p4Is(1)), ElementsAre(lb.loid(), PLink(c).loid()));
    EXPECT_TRUE(s.scanExtent(db, PClassObject<tst_Holder>::Pointer(), true, all).empty());
}

TEST_F(SessionTest, ThreadsShareTheSession)
{
    LinkVstr<tst_Root> links;
    for (int i = 0; i < 200; ++i) {
        tst_Root* r = newPersistent<tst_Root>();
        r->p4 = i;
        links.add(r);
    }
    m_dom->commit();
    reopen();
    std::vector<std::thread> threads;
    std::vector<long> sums(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            EXPECT_EQ(VSession::set_session("VOSKARE", 0), VSession::current());
            for (std::size_t i = 0; i < links.size(); ++i)
                sums[std::size_t(t)] += links[i]->p4;
            VSession::set_session(nullptr, 0);
        });
    for (auto& th : threads)
        th.join();
    for (long s : sums)
        EXPECT_EQ(s, 199 * 200 / 2);
    EXPECT_EQ(VSession::set_session("DummyTr", 0), m_session.get());
    EXPECT_EQ(VSession::set_session("other", 0), nullptr);
}

TEST(SessionEnvironmentTest, PathsComeFromTheEnvironmentUntilSet)
{
    ::setenv("VERSANT_DB", "/from/env", 1);
    ::setenv("VERSANT_DBID", "/ids/env", 1);
    odb::Session::setDbPath("");
    PDOM* before = dom;
    PDOM d(0, nullptr);
    EXPECT_EQ(dom, before ? before : &d);
    d.setdbpath("/set/db");
    EXPECT_EQ(odb::Session::dbPath(), "/set/db");
    d.setdbidpath("/set/ids");
    EXPECT_EQ(odb::Session::dbidPath(), "/set/ids");
    EXPECT_STREQ(d.get_default_db(), "");
    EXPECT_EQ(VSession::current(), nullptr);
    ::unsetenv("VERSANT_DB");
    ::unsetenv("VERSANT_DBID");
}

// A program's static objects may end their sessions at exit, after the
// engine's own statics are gone: the check of a database's node must still
// work then (it crashed a program that ended with an error).
TEST(LocalNodeDeathTest, IsAnsweredWhileStaticObjectsAreDestroyedAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char name[256] = {};
    ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
    static std::string host;
    host = name;
    struct AskedAtExit {
        ~AskedAtExit() { std::_Exit(odb::isLocalNode(host) ? 0 : 3); }
    };
    EXPECT_EXIT(
        {
            static AskedAtExit asked;  // made first, so destroyed after what the check keeps
            if (!odb::isLocalNode(host))
                std::_Exit(4);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The same for the databases: a session that a static object ends at exit
// closes its files after the statics the engine made later are gone.
TEST(SessionAtExitDeathTest, AStaticObjectEndsTheSessionAndClosesItsDatabases)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static std::string root;
    struct EndsAtExit {
        ~EndsAtExit()
        {
            odb::Session::end();
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
            std::_Exit(0);
        }
    };
    EXPECT_EXIT(
        {
            static EndsAtExit ends;  // made first, so destroyed after what the engine keeps
            std::string tmpl = (std::filesystem::temp_directory_path() / "odb_exit_XXXXXX").string();
            if (!::mkdtemp(tmpl.data()))
                std::_Exit(4);
            root = tmpl;
            auto* dom = new PDOM(0, nullptr);
            dom->setdbpath(root.c_str());
            odb::Store::create(root, "gamma", 103);
            new VSession("DummyTr", "gamma", "VOSKARE", 0x800000, 0, nullptr);  // ended by ends
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
