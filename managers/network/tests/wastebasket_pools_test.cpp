// Delete pools: putting plant objects into the waste basket cuts their links
// and marks them deleted in the stored data; recovering links them again;
// purging deletes them for good; taking back by objects recovers the newest
// pools of a kind down to the one that holds them.

#include "managers_test_support.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DeletePool.h"
#include "ow_WasteBasket.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_ValueCollection.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

#include <memory>
#include <string>
#include <vector>

using namespace managerstest;

namespace {

class WasteBasketTest : public ManagersDbTest {
protected:
    void SetUp() override
    {
        ManagersDbTest::SetUp();
        db = getDatabaseMgr()->getDatabase();
        // parent -> child -> grandchild, and parent -> sibling (structure links).
        parent = newWorld();
        child = newWorld();
        grandchild = newWorld();
        sibling = newWorld();
        ASSERT_EQ(parent->addSubObject(child, 8), 1);
        ASSERT_EQ(child->addSubObject(grandchild, 8), 1);
        ASSERT_EQ(parent->addSubObject(sibling, 8), 1);
        commit();
        basket = std::make_unique<ow_WasteBasket>();
    }
    void TearDown() override
    {
        basket.reset();
        ManagersDbTest::TearDown();
    }

    zel_WorldObject* newWorld()
    {
        m_dom->set_default_db("plant.prj");
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
        m_dom->set_default_db("plant.sys");
        return object;
    }

    static std::vector<zel_PropertyObject*> subs(zel_PropertyObject* object)
    {
        vc_Collection<zel_PropertyObject> found;
        zel_TypeNumberList none;
        object->collectSubObjects(found, 8, none, none);
        std::vector<zel_PropertyObject*> result;
        for (uint32_t i = 0; i < found.count(); ++i)
            result.push_back(found.at(i));
        return result;
    }

    // Commits, begins the session anew and reads the objects back from the
    // store by their LOIDs.
    void reload()
    {
        const zel_String ids[] = {db->loidText(parent), db->loidText(child), db->loidText(grandchild),
                                  db->loidText(sibling)};
        reopen();
        zel_WorldObject** objects[] = {&parent, &child, &grandchild, &sibling};
        for (int i = 0; i < 4; ++i)
            *objects[i] = static_cast<zel_WorldObject*>(db->objectFromLoid(ids[i]));
    }

    void put(std::initializer_list<zel_PropertyObject*> objects, int kind = 0, bool block = false)
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_PropertyObject* object : objects)
            list.append(object);
        basket->putObjects(list, kind, block);
    }

    ow_Database* db = nullptr;
    zel_WorldObject* parent = nullptr;
    zel_WorldObject* child = nullptr;
    zel_WorldObject* grandchild = nullptr;
    zel_WorldObject* sibling = nullptr;
    std::unique_ptr<ow_WasteBasket> basket;
};

using Objects = std::vector<zel_PropertyObject*>;

TEST_F(WasteBasketTest, APoolCutsTheLinksAndRecoveryRestoresThemInTheStore)
{
    put({child});
    ASSERT_EQ(basket->poolCount(), 1u);
    ow_DeletePool* pool = basket->poolAt(0);
    EXPECT_EQ(std::string(vc_String(pool->name().asWChar()).asChar()), "Pool - 1");
    EXPECT_EQ(pool->deletedCount(), 1u);
    // Both links of the child were cut: to its parent and to its own sub.
    EXPECT_EQ(pool->linkCount(), 2u);

    const zel_String childId = db->loidText(child);
    reload();
    EXPECT_TRUE(child->isDeleted());
    EXPECT_FALSE(grandchild->isDeleted());
    EXPECT_EQ(subs(parent), Objects{sibling});
    EXPECT_TRUE(subs(child).empty());
    EXPECT_FALSE(db->isValidObject(child, true));

    // The pool lives in this client's memory; it still holds the child's LOID.
    ASSERT_TRUE(basket->poolAt(0)->holds(child));
    EXPECT_TRUE(basket->poolAt(0)->recover());
    basket->removePool(basket->poolAt(0));
    EXPECT_EQ(basket->poolCount(), 0u);
    reload();
    EXPECT_FALSE(child->isDeleted());
    EXPECT_EQ(subs(parent), (Objects{sibling, child}));
    EXPECT_EQ(subs(child), Objects{grandchild});
    EXPECT_EQ(db->loidText(child), childId);
}

TEST_F(WasteBasketTest, PurgingDeletesThePooledObjectsForGood)
{
    const zel_String childId = db->loidText(child);
    put({child, grandchild});
    // Taken together: only the link to the parent was cut.
    EXPECT_EQ(basket->poolAt(0)->linkCount(), 1u);
    basket->purge();
    EXPECT_EQ(basket->poolCount(), 0u);
    commit();
    reopen();
    EXPECT_EQ(db->objectFromLoid(childId), nullptr);
}

TEST_F(WasteBasketTest, PutsMakeOnePoolEachUnlessCollecting)
{
    // Nothing to put: no pool.
    vc_Collection<zel_PropertyObject> empty;
    basket->putObjects(empty, 0, false);
    EXPECT_EQ(basket->poolCount(), 0u);

    put({grandchild});
    put({sibling});
    ASSERT_EQ(basket->poolCount(), 2u);
    EXPECT_EQ(std::string(vc_String(basket->poolAt(1)->name().asWChar()).asChar()), "Pool - 2");

    // An object already in a pool is not taken a second time.
    put({sibling});
    EXPECT_EQ(basket->poolAt(2)->deletedCount(), 0u);

    EXPECT_TRUE(basket->beginCollecting(true));
    put({child});
    put({parent});
    EXPECT_FALSE(basket->beginCollecting(false));
    ASSERT_EQ(basket->poolCount(), 4u);
    EXPECT_EQ(basket->poolAt(3)->deletedCount(), 2u);
    EXPECT_EQ(std::string(vc_String(basket->poolAt(3)->name().asWChar()).asChar()), "Pool - 4");
    EXPECT_FALSE(ow_WasteBasket::collectIntoLastPool());
    EXPECT_TRUE(basket->hasDependents());
}

TEST_F(WasteBasketTest, TakingBackRecoversTheNewestPoolsOfTheKindDownToTheOneNeeded)
{
    put({grandchild}, 0);  // pool 0, kind 0: the one asked for
    put({sibling}, 1);     // pool 1, kind 1: stays
    put({child}, 0);       // pool 2, kind 0: newer, comes back too
    ASSERT_EQ(basket->poolCount(), 3u);

    vc_Collection<zel_PropertyObject> unknown;
    unknown.append(parent);
    EXPECT_FALSE(basket->dropDeletePools(unknown, 0));
    vc_Collection<zel_PropertyObject> ofOtherKind;
    ofOtherKind.append(sibling);
    EXPECT_FALSE(basket->dropDeletePools(ofOtherKind, 0));
    EXPECT_EQ(basket->poolCount(), 3u);

    vc_Collection<zel_PropertyObject> wanted;
    wanted.append(grandchild);
    EXPECT_TRUE(basket->dropDeletePools(wanted, 0));
    ASSERT_EQ(basket->poolCount(), 1u);
    EXPECT_EQ(basket->poolAt(0)->kind(), 1);
    reload();
    EXPECT_FALSE(grandchild->isDeleted());
    EXPECT_FALSE(child->isDeleted());
    EXPECT_TRUE(sibling->isDeleted());
    EXPECT_EQ(subs(parent), Objects{child});
    EXPECT_EQ(subs(child), Objects{grandchild});
}

TEST_F(WasteBasketTest, ALinkWhoseOtherEndIsStillDeletedIsNotRestored)
{
    put({child});   // cuts parent -> child and child -> grandchild
    put({parent});  // cuts parent -> sibling
    // Recovering the child's pool alone: its parent is still in a pool.
    basket->poolAt(0)->recover();
    reload();
    EXPECT_FALSE(child->isDeleted());
    EXPECT_EQ(subs(child), Objects{grandchild});
    EXPECT_TRUE(parent->isDeleted());
    EXPECT_TRUE(subs(parent).empty());
}

TEST_F(WasteBasketTest, ABlockedPoolGivesNothingBack)
{
    put({child}, 0, true);
    ow_DeletePool* pool = basket->poolAt(0);
    EXPECT_TRUE(pool->recover());
    EXPECT_EQ(pool->deletedCount(), 0u);
    reload();
    EXPECT_TRUE(child->isDeleted());
    EXPECT_EQ(subs(parent), Objects{sibling});
}

TEST_F(WasteBasketTest, AnObjectTakenOutIsLiveButNotLinked)
{
    put({child});
    EXPECT_TRUE(basket->takeObjectOut(nullptr));
    EXPECT_FALSE(basket->takeObjectOut(parent));
    EXPECT_TRUE(basket->takeObjectOut(child));
    EXPECT_EQ(basket->poolAt(0)->deletedCount(), 0u);
    reload();
    EXPECT_FALSE(child->isDeleted());
    EXPECT_EQ(subs(parent), Objects{sibling});
}

}  // namespace
