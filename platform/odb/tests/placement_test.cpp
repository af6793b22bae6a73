// Where objects are stored: objects placed near an anchor (PDOM::placeobj)
// lie together in the file, in the order they were numbered, and follow their
// anchor when placed near another; nothing about how they are read changes.

#include "engine/store.h"

#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "odb_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using odbtest::errorOf;

class PlacementTest : public OdbTest {
protected:
    // The LOIDs of alpha's objects in the order the file keeps them, read on
    // a connection of its own.
    std::vector<odb::Loid> storedOrder() const
    {
        std::vector<odb::Loid> order;
        auto store = odb::Store::open(m_root, "alpha");
        store->rawReadAll([&](odb::Loid l, int32_t, const void*, size_t) { order.push_back(l); });
        return order;
    }
    // The expected order: objects grouped by their anchor (anchors in the
    // order given, objects placed nowhere first), by LOID inside a group.
    static std::vector<odb::Loid> grouped(const std::map<odb::Loid, int>& groupOf)
    {
        std::vector<std::pair<int, odb::Loid>> order;
        for (const auto& [l, g] : groupOf)
            order.push_back({g, l});
        std::sort(order.begin(), order.end());
        std::vector<odb::Loid> loids;
        for (const auto& [g, l] : order)
            loids.push_back(l);
        return loids;
    }
};

TEST_F(PlacementTest, ObjectsMovedBetweenAnchorsAreStoredWithTheirNewGroupAndStillRead)
{
    tst_Node* first = newPersistent<tst_Node>();
    tst_Node* second = newPersistent<tst_Node>();
    std::map<odb::Loid, int> groupOf = {{first->getloid(), 0}, {second->getloid(), 0}};
    LinkVstr<tst_Root> roots;
    for (int i = 0; i < 40; ++i) {
        tst_Root* r = newPersistent<tst_Root>();
        r->p4 = i;
        roots.add(r);
        // Made interleaved, as objects of two projects made side by side.
        m_dom->placeobj(r, i % 2 ? second : first);
        groupOf[r->getloid()] = i % 2 ? 2 : 1;
    }
    m_dom->commit();
    EXPECT_EQ(storedOrder(), grouped(groupOf));

    // Moving stored objects needs no other change: the placement itself is
    // written at the next commit.
    for (int i = 1; i < 40; i += 4) {
        m_dom->placeobj(roots[std::size_t(i)].get(), first);
        EXPECT_TRUE(roots[std::size_t(i)]->is_dirty());
        groupOf[roots[std::size_t(i)]->getloid()] = 1;
    }
    m_dom->commit();
    EXPECT_EQ(storedOrder(), grouped(groupOf));

    // A placement rolled back is forgotten; a null anchor asks for nothing.
    m_dom->placeobj(roots[0].get(), second);
    m_dom->rollback();
    m_dom->placeobj(roots[2].get(), nullptr);
    EXPECT_FALSE(roots[2]->is_dirty());
    roots[4]->p4 = 1004;
    roots[4]->dirty();
    m_dom->commit();
    EXPECT_EQ(storedOrder(), grouped(groupOf));
    EXPECT_EQ(errorOf([&] { m_dom->placeobj(nullptr, first); }), PError::BadArgument);

    // Every object is read back whole, by a group read and by single faults.
    reopen();
    m_dom->greadobjs(roots, "alpha", NOLOCK);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(roots[std::size_t(i)]->p4, i == 4 ? 1004 : i) << i;
    reopen();
    for (int i = 39; i >= 0; i -= 3)
        EXPECT_EQ(roots[std::size_t(i)]->p4, i == 4 ? 1004 : i) << i;
}

}  // namespace
