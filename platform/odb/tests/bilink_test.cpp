// Two-way links: both sides kept in step through every change.

#include "odb_fixture.h"

#include "PError.h"
#include "engine/session.h"

#include <gmock/gmock.h>

#include <functional>
#include <vector>

namespace {

using odbtest::errorOf;

std::vector<odb::Loid> loidsOf(const PBiLinkVstr& v)
{
    std::vector<odb::Loid> out;
    for (std::size_t i = 0; i < v.size(); ++i)
        out.push_back(v[i].loid());
    return out;
}

odb::Loid id(const PObject* o)
{
    return PLink(o).loid();
}

}  // namespace

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class BiLinkTest : public OdbTest {
protected:
    void commitAll()
    {
        m_dom->commit();
        ASSERT_FALSE(odb::Session::require().cachedLoids(true).size());
    }
};

TEST_F(BiLinkTest, LinkAndVectorSidesFollowEachOther)
{
    tst_Node* n1 = newPersistent<tst_Node>();
    tst_Node* n2 = newPersistent<tst_Node>();
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* b = newPersistent<tst_Root>();
    commitAll();

    n1->pChildren.add(a);  // vector side: the link side follows
    EXPECT_EQ(a->pParent.get(), n1);
    EXPECT_TRUE(n1->is_dirty());
    EXPECT_TRUE(a->is_dirty());
    b->pParent = n1;  // link side: the vector side follows
    EXPECT_THAT(loidsOf(n1->pChildren), ElementsAre(id(a), id(b)));
    n1->pChildren.add(a);  // once only
    EXPECT_EQ(n1->pChildren.size(), 2u);

    a->pParent = n2;  // moving: the old vector loses it
    EXPECT_THAT(loidsOf(n1->pChildren), ElementsAre(id(b)));
    EXPECT_THAT(loidsOf(n2->pChildren), ElementsAre(id(a)));
    n2->pChildren.add(b);  // adding to another vector moves the link too
    EXPECT_EQ(b->pParent.get(), n2);
    EXPECT_THAT(loidsOf(n1->pChildren), IsEmpty());
    EXPECT_EQ(n2->pChildren.locate_index_of(b), 1);

    EXPECT_TRUE(n2->pChildren.remove(a));
    EXPECT_TRUE(a->pParent.is_null());
    EXPECT_FALSE(n2->pChildren.remove(a));
    b->pParent.remove_link_to(n1);  // not linked to n1: nothing happens
    EXPECT_EQ(b->pParent.get(), n2);
    b->pParent.remove_link_to(n2);
    EXPECT_THAT(loidsOf(n2->pChildren), IsEmpty());

    n1->pChildren.add(a);
    n1->pChildren.add(b);
    n1->pChildren.shift_over_index(0);
    EXPECT_TRUE(a->pParent.is_null());
    EXPECT_THAT(loidsOf(n1->pChildren), ElementsAre(id(b)));
    n1->pChildren.clear();
    EXPECT_TRUE(b->pParent.is_null());
}

TEST_F(BiLinkTest, SelfInverseAttributesOnBothEnds)
{
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* b = newPersistent<tst_Root>();
    tst_Root* c = newPersistent<tst_Root>();
    a->pPeers.add(b);
    a->pPeers.add(c);
    EXPECT_THAT(loidsOf(b->pPeers), ElementsAre(id(a)));
    EXPECT_THAT(loidsOf(c->pPeers), ElementsAre(id(a)));
    c->pPeers.remove(a);
    EXPECT_THAT(loidsOf(a->pPeers), ElementsAre(id(b)));
    a->pPeers.add(a);  // itself: one link
    EXPECT_THAT(loidsOf(a->pPeers), ElementsAre(id(b), id(a)));
    a->pPeers.remove(a);
    EXPECT_THAT(loidsOf(a->pPeers), ElementsAre(id(b)));

    tst_Node* n1 = newPersistent<tst_Node>();
    tst_Node* n2 = newPersistent<tst_Node>();
    tst_Node* n3 = newPersistent<tst_Node>();
    n1->pPartner = n2;
    EXPECT_EQ(n2->pPartner.get(), n1);
    n3->pPartner = n2;  // n2 leaves n1 for n3
    EXPECT_EQ(n2->pPartner.get(), n3);
    EXPECT_TRUE(n1->pPartner.is_null());
    n3->pPartner.clear();
    EXPECT_TRUE(n2->pPartner.is_null());
}

TEST_F(BiLinkTest, BothSidesAreStoredAndComeBack)
{
    tst_Node* n = newPersistent<tst_Node>();
    tst_Derived* d = newPersistent<tst_Derived>();  // a subclass holds the pair's attribute too
    tst_Root* r = newPersistent<tst_Root>();
    n->pChildren.add(d);
    n->pChildren.add(r);
    d->pPeers.add(r);
    const PLink ln(n), ld(d), lr(r);
    commitAll();
    reopen();

    tst_Node* n2 = static_cast<tst_Node*>(ln.get());
    EXPECT_THAT(loidsOf(n2->pChildren), ElementsAre(ld.loid(), lr.loid()));
    tst_Root* r2 = static_cast<tst_Root*>(lr.get());
    EXPECT_EQ(r2->pParent.link(), ln);
    EXPECT_THAT(loidsOf(r2->pPeers), ElementsAre(ld.loid()));
    // Changing after the reload still finds the inverse.
    r2->pParent.clear();
    EXPECT_THAT(loidsOf(n2->pChildren), ElementsAre(ld.loid()));
    EXPECT_EQ(n2->pChildren.relative(0), static_cast<tst_Root*>(static_cast<tst_Derived*>(ld.get())));
}

TEST_F(BiLinkTest, DeleteRemovesBackReferences)
{
    tst_Node* n = newPersistent<tst_Node>();
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* b = newPersistent<tst_Root>();
    n->pChildren.add(a);
    n->pChildren.add(b);
    a->pPeers.add(b);
    commitAll();

    delete a;  // the destructors unlink
    EXPECT_EQ(tst_Root::destroyed, 1);
    EXPECT_THAT(loidsOf(n->pChildren), ElementsAre(id(b)));
    EXPECT_THAT(loidsOf(b->pPeers), IsEmpty());

    delete n;  // the vector side unlinks its objects
    EXPECT_TRUE(b->pParent.is_null());
    m_dom->commit();
    const PLink lb(b);
    reopen();
    EXPECT_TRUE(static_cast<tst_Root*>(lb.get())->pParent.is_null());
}

TEST_F(BiLinkTest, DeleteobjUnlinksWithoutDestructors)
{
    tst_Node* n = newPersistent<tst_Node>();
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* b = newPersistent<tst_Root>();
    a->pParent = n;
    a->pPeers.add(b);
    commitAll();

    a->deleteobj();
    EXPECT_EQ(tst_Root::destroyed, 0);
    EXPECT_THAT(loidsOf(n->pChildren), IsEmpty());
    EXPECT_THAT(loidsOf(b->pPeers), IsEmpty());
    EXPECT_TRUE(a->pParent.is_null());  // memory still readable
    EXPECT_EQ(errorOf([&] { a->deleteobj(); }), PError::NoSuchObject);
    EXPECT_EQ(errorOf([&] { b->pPeers.add(a); }), PError::LinkTargetMissing);

    LinkVstr<tst_Node> group;
    group.add(n);
    m_dom->gdeleteobjs(group);
    m_dom->commit();
    EXPECT_TRUE(PLink::fromLoid(id(b)).get() == b);
    EXPECT_TRUE(group[0].is_deleted());
}

TEST_F(BiLinkTest, ObjectsThatCannotBeHadRaise40413)
{
    m_dom->connectdb("beta");
    m_dom->set_default_db("beta");
    tst_Node* far = newPersistent<tst_Node>();
    m_dom->set_default_db("alpha");
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* b = newPersistent<tst_Root>();
    tst_Root* c = newPersistent<tst_Root>();
    a->pParent = far;
    b->pParent = far;
    c->pPeers.add(b);
    const PLink la(a), lb(b), lc(c);
    commitAll();
    reopen(false);  // beta is gone

    tst_Root* a2 = static_cast<tst_Root*>(la.get());
    tst_Root* c2 = static_cast<tst_Root*>(lc.get());
    // Linking to it fails and changes nothing.
    EXPECT_EQ(errorOf([&] { c2->pParent = a2->pParent; }), PError::LinkTargetMissing);
    EXPECT_TRUE(c2->pParent.is_null());
    EXPECT_FALSE(c2->is_dirty());
    // deleteobj fails before anything changes.
    EXPECT_EQ(errorOf([&] { a2->deleteobj(); }), PError::LinkTargetMissing);
    EXPECT_FALSE(a2->is_dirty());
    EXPECT_FALSE(la.is_deleted());
    // A dangling link can be cleared.
    a2->pParent.clear();
    EXPECT_TRUE(a2->pParent.is_null());
    // Destroying a link to it removes what it can, then raises; the object
    // is deleted all the same.
    tst_Root* b2 = static_cast<tst_Root*>(lb.get());
    EXPECT_EQ(errorOf([&] { delete b2; }), PError::LinkTargetMissing);
    EXPECT_TRUE(lb.is_deleted());
    EXPECT_THAT(loidsOf(c2->pPeers), IsEmpty());
}

TEST_F(BiLinkTest, TransientTwoWayLinksArePlainLinks)
{
    tst_Node* n = newPersistent<tst_Node>();
    tst_Root t;
    t.pParent = n;
    EXPECT_EQ(t.pParent.get(), n);
    EXPECT_THAT(loidsOf(n->pChildren), IsEmpty());
    t.pParent.clear();
    tst_Node tn;
    tn.pChildren.add(newPersistent<tst_Root>());
    EXPECT_EQ(tn.pChildren.size(), 1u);
}
