// Links, link vectors and vectors.

#include "odb_fixture.h"

#include "PError.h"
#include "engine/session.h"
#include "engine/twoway.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

using odbtest::errorOf;

std::string remoteName(const PLink& l)
{
    char* name = l.findremoteobj();
    std::string s = name ? name : "(null)";
    std::free(name);
    return s;
}

}  // namespace

class LinkTest : public OdbTest {};

TEST_F(LinkTest, LinksCrossDatabases)
{
    m_dom->connectdb("beta");
    tst_Root* home = newPersistent<tst_Root>();
    m_dom->set_default_db("beta");
    tst_Root* away = newPersistent<tst_Root>();
    away->pName.set("in beta");
    home->pOther = away;
    home->pList.add(away);
    away->pOther = home;
    m_dom->set_default_db("alpha");
    const PLink lh(home), la(away);
    EXPECT_EQ(odb::loidDbid(la.loid()), 102);
    EXPECT_EQ(remoteName(lh), "alpha");
    EXPECT_EQ(remoteName(la), "beta");
    m_dom->commit();

    reopen(true);
    tst_Root* h = static_cast<tst_Root*>(lh.get());
    EXPECT_STREQ(h->pOther->pName.text(), "in beta");
    EXPECT_EQ(h->pList[0].get()->pOther.get(), static_cast<tst_Root*>(h));

    reopen(false);
    h = static_cast<tst_Root*>(lh.get());
    EXPECT_EQ(errorOf([&] { h->pOther.get(); }), PError::NotConnected);
    EXPECT_TRUE(h->pOther.is_deleted());  // cannot be had
    EXPECT_EQ(remoteName(h->pOther), "(null)");
}

TEST_F(LinkTest, LinkQueriesAndCasts)
{
    tst_Derived* d = newPersistent<tst_Derived>();
    PLink l(d);
    EXPECT_FALSE(l.is_null());
    EXPECT_TRUE(l.is_pinned());
    EXPECT_FALSE(l.is_deleted());
    EXPECT_TRUE(l.isinstanceof(PClassObject<tst_Root>::Pointer()));
    EXPECT_FALSE(l.isinstanceof(PClassObject<tst_Node>::Pointer()));
    EXPECT_EQ(l.as<tst_Root>(), static_cast<tst_Root*>(d));
    EXPECT_EQ(l.as<tst_Node>(), nullptr);
    EXPECT_EQ(static_cast<PObject*>(d)->as(PClassObject<tst_Root>::Pointer()), static_cast<PObject*>(d));
    EXPECT_EQ(errorOf([&] { static_cast<PObject*>(d)->as(PClassObject<tst_Node>::Pointer()); }), PError::BadArgument);
    EXPECT_EQ(l.get_loid().word[1] >> 16, 101u);

    PLink none;
    EXPECT_TRUE(none.is_null());
    EXPECT_FALSE(none.is_deleted());
    EXPECT_FALSE(none.is_pinned());
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(none.as(PClassObject<tst_Root>::Pointer()), nullptr);
    l.clear();
    EXPECT_TRUE(l.is_null());

    Link<tst_Root> typed = static_cast<tst_Root*>(d);
    EXPECT_EQ(typed->p4, 0);
    typed = static_cast<tst_Root*>(nullptr);
    EXPECT_TRUE(typed.is_null());
}

TEST_F(LinkTest, LinkVectorsAddInsertRemoveAndFind)
{
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* b = newPersistent<tst_Root>();
    tst_Root* c = newPersistent<tst_Root>();
    LinkVstr<tst_Root> v;
    v.add(a);
    v.add(c);
    v.insert(1, PLink(b));
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].get(), b);
    EXPECT_EQ(v.index_of(PLink(c)), 2);
    EXPECT_TRUE(v.contains(a));
    v.add(a);
    EXPECT_TRUE(v.remove(a));  // the first one
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].get(), b);
    EXPECT_EQ(v[2].get(), a);
    v.remove_at(0);
    EXPECT_EQ(v[0].get(), c);
    EXPECT_FALSE(v.remove(b));
    EXPECT_EQ(v.index_of(PLink(b)), -1);
    v[0] = b;
    EXPECT_EQ(v[0].get(), b);

    // Vectors are values.
    LinkVstr<tst_Root> copy = v;
    copy.add(c);
    EXPECT_EQ(v.size(), 2u);
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_EQ(errorOf([&] { v.remove_at(5); }), PError::BadArgument);
}

TEST(LinkVectorValueTest, VectorsAreValuesAndStringsStayTerminated)
{
    Vstr<o_double> v;
    EXPECT_TRUE(v.is_empty());
    v.add(1.5);
    v.add(2.5);
    Vstr<o_double> w = v;
    w[0] = 9;
    EXPECT_EQ(v[0], 1.5);
    EXPECT_FALSE(v.equal_bytes(w));
    w = v;
    EXPECT_TRUE(v.equal_bytes(w));
    v.set_size(5);
    EXPECT_EQ(v.size(), 5u);
    EXPECT_EQ(v[4], 0.0);  // grown with zeros
    v.set_size(1);
    EXPECT_EQ(v.get_size_bytes(), sizeof(o_double));
    v.release();
    EXPECT_TRUE(v.is_empty());
    EXPECT_EQ(v.data(), nullptr);

    PString s;
    EXPECT_STREQ(s.c_str(), "");
    s = "abc";
    s += "def";
    EXPECT_STREQ(s, "abcdef");
    EXPECT_EQ(s.get_length(), 6u);
    s.set_size_bytes(2);
    EXPECT_STREQ(s.c_str(), "ab");
    s.append(s.c_str());  // from itself
    EXPECT_STREQ(s.c_str(), "abab");
    s.insert_bytes(0, "x", 1);
    EXPECT_STREQ(s.c_str(), "xabab");
    s.remove_bytes(1, 2);
    EXPECT_STREQ(s.c_str(), "xab");
    EXPECT_TRUE(s == "xab");
    EXPECT_LT(s.compare("xac"), 0);
    s = static_cast<const char*>(nullptr);
    EXPECT_STREQ(s.c_str(), "");
    PString big;
    for (int i = 0; i < 1000; ++i)
        big.append("0123456789");
    EXPECT_EQ(std::strlen(big.c_str()), 10000u);
}

// A stored link whose object is of another class than the link stands for
// (what a damaged database or a forged LOID gives) is an error, never an
// object read as one of the wrong class.
TEST_F(LinkTest, TypedLinksRefuseObjectsOfAnotherClass)
{
    tst_Root* root = newPersistent<tst_Root>();
    tst_Derived* derived = newPersistent<tst_Derived>();
    tst_Node* node = newPersistent<tst_Node>();
    node->pLabel.set("a node");
    tst_Root* other = newPersistent<tst_Root>();
    // The damage: every typed link of root, and of the two-way links of
    // other, leads to the node or to a root where a node belongs.
    root->pOther = Link<tst_Root>(PLink(node));
    root->pList.add(PLink(derived));
    root->pList.add(PLink(node));
    odb::TwoWayAccess::link(root->pParent) = PLink(other);
    odb::TwoWayAccess::links(other->pPeers).add(PLink(node));
    const odb::Loid r = PLink(root).loid(), n = PLink(node).loid(), d = PLink(derived).loid();
    m_dom->commit();

    // Read back from the file in a fresh session, and from the cache.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "faulted in" : "cached");
        if (pass == 0)
            reopen();
        auto* rt = static_cast<tst_Root*>(PLink::fromLoid(r).get());
        const struct {
            const char* what;
            std::function<void()> read;
        } reads[] = {
            {"Link<T>", [&] { (void)rt->pOther.get(); }},
            {"Link<T>::operator->", [&] { (void)rt->pOther->p4; }},
            {"LinkVstr<T> element", [&] { (void)rt->pList[1].get(); }},
            {"BiLink<T>", [&] { (void)rt->pParent.get(); }},
            {"BiLinkVstr<T>", [&] { (void)rt->pParent.link().as<tst_Root>()->pPeers(0); }},
        };
        for (const auto& c : reads) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(errorOf(c.read), PError::CorruptDatabase);
        }
        // A subclass object is one of its base class, and untyped access
        // still hands out whatever is stored.
        EXPECT_EQ(PLink(rt->pList[0].get()).loid(), d);
        EXPECT_EQ(PLink(rt->pOther.PLink::get()).loid(), n);
        EXPECT_EQ(Link<tst_Persistent>(rt->pOther).get(), PLink::fromLoid(n).get());
        EXPECT_EQ(Link<PObject>(rt->pOther).get(), PLink::fromLoid(n).get());
        EXPECT_EQ(rt->pOther.as<tst_Root>(), nullptr);
        EXPECT_STREQ(Link<tst_Node>(rt->pOther)->pLabel.text(), "a node");
    }
}

// Following a link answers from memory when its object is there and reads it
// otherwise; every way an object can be had or not gives the same answer,
// whether the engine's lock is taken per call or held around all of them,
// and an object in memory is never read again.
TEST_F(LinkTest, FollowingALinkAnswersTheSameInEveryStateOfItsObject)
{
    m_dom->connectdb("beta");
    PClass* const rootClass = PClassObject<tst_Root>::Pointer();
    tst_Root* stored = newPersistent<tst_Root>();
    tst_Root* released = newPersistent<tst_Root>();
    released->p4 = 17;
    tst_Root* deleted = newPersistent<tst_Root>();
    tst_Root* destroyed = newPersistent<tst_Root>();
    tst_Derived* derived = newPersistent<tst_Derived>();
    tst_Node* node = newPersistent<tst_Node>();
    m_dom->set_default_db("beta");
    const PLink lAway(newPersistent<tst_Root>());
    m_dom->set_default_db("alpha");
    const PLink lStored(stored), lReleased(released), lDeleted(deleted), lDestroyed(destroyed), lDerived(derived),
        lNode(node);
    // A LOID of alpha that no object has.
    const PLink lMissing = PLink::fromLoid(lReleased.loid() + 5000);
    m_dom->commit();

    tst_Root* fresh = newPersistent<tst_Root>();
    const PLink lFresh(fresh);
    tst_Root* moved = newPersistent<tst_Root>();
    const PLink lMovedFrom(moved);
    PLinkVstr toMove;
    toMove.add(moved);
    m_dom->setobjsdb(toMove, "beta");
    ASSERT_NE(PLink(moved).loid(), lMovedFrom.loid());
    PLink(lReleased).releaseobj();
    ASSERT_FALSE(lReleased.is_pinned());
    deleted->deleteobj();
    delete destroyed;

    struct Case {
        const char* what;
        PLink link;
        PObject* object;  // what get() answers (null: what the read gives)
        int error;        // of get(), get_typed(Root) and as(Root); 0: none
        int typedError;   // of get_typed(Root) where it differs
        bool isRoot;      // as(Root) answers the object
        int firstReads;   // objects the first three follows read
        int laterReads;   // objects each later three read
    };
    const Case cases[] = {
        {"new, in memory", lFresh, fresh, 0, 0, true, 0, 0},
        {"stored, in memory", lStored, stored, 0, 0, true, 0, 0},
        {"of a subclass", lDerived, derived, 0, 0, true, 0, 0},
        {"of another class", lNode, node, 0, PError::CorruptDatabase, false, 0, 0},
        {"moved to another database", lMovedFrom, moved, 0, 0, true, 0, 0},
        {"released", lReleased, nullptr, 0, 0, true, 1, 0},
        {"deleted", lDeleted, nullptr, PError::NoSuchObject, 0, false, 0, 0},
        {"deleted with delete", lDestroyed, nullptr, PError::NoSuchObject, 0, false, 0, 0},
        {"never made", lMissing, nullptr, PError::NoSuchObject, 0, false, 3, 3},
    };
    odb::Session& session = odb::Session::require();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round == 0 ? "first" : round == 1 ? "again" : "again, the engine held");
        std::unique_ptr<odb::EngineHold> hold;
        if (round == 2)
            hold = std::make_unique<odb::EngineHold>();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const uint64_t before = session.readCounts().faults;
            PObject *got = nullptr, *typed = nullptr, *as = nullptr;
            EXPECT_EQ(errorOf([&] { got = c.link.get(); }), c.error);
            EXPECT_EQ(errorOf([&] { typed = c.link.get_typed(rootClass); }), c.typedError ? c.typedError : c.error);
            EXPECT_EQ(errorOf([&] { as = c.link.as(rootClass); }), c.error);
            EXPECT_EQ(session.readCounts().faults - before, uint64_t(round == 0 ? c.firstReads : c.laterReads));
            if (c.error)
                continue;
            PObject* const expected = c.object ? c.object : got;
            ASSERT_NE(expected, nullptr);
            EXPECT_EQ(got, expected);
            EXPECT_EQ(typed, c.typedError ? nullptr : expected);
            EXPECT_EQ(as, c.isRoot ? expected : nullptr);
            EXPECT_TRUE(PLink(expected).is_pinned());
        }
    }
    EXPECT_EQ(static_cast<tst_Root*>(lReleased.get())->p4, 17);

    // A database not connected, and no session at all.
    m_dom->commit();
    m_dom->disconnectdb("beta");
    for (const auto& [what, error] :
         {std::pair{"not connected", int(PError::NotConnected)}, std::pair{"no session", int(PError::NoSession)}}) {
        SCOPED_TRACE(what);
        if (error == PError::NoSession)
            endSession();
        EXPECT_EQ(errorOf([&] { (void)lAway.get(); }), error);
        EXPECT_EQ(errorOf([&] { (void)lAway.get_typed(rootClass); }), error);
        EXPECT_EQ(errorOf([&] { (void)lAway.as(rootClass); }), error);
    }
}
