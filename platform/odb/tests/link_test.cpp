// Links, link vectors and vectors.

#include "odb_fixture.h"

#include "PError.h"
#include "engine/session.h"
#include "engine/twoway.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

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
    EXPECT_EQ(errorOf([&] { static_cast<PObject*>(d)->as(PClassObject<tst_Node>::Pointer()); }),
              PError::BadArgument);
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
