// The electrical utilities' one plant, area and cabinet context as the
// program's start-up makes it: handed out by the utility context, idle until
// a list is asked for, then following the project through the update
// manager's flushes and reset by an opened project; no callback reaches a
// context after its destructor.

#include "electric_test_world.h"

#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "owu_PlantAreaContext.h"
#include "vc_Action.h"
#include "zel_ObjectDeleter.h"
#include "zel_Project.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

namespace electrictest {
namespace plant_area_lists_test {

class PlantAreaListsTest : public ElectricTest {
protected:
    void SetUp() override
    {
        ElectricTest::SetUp();
        ow_GlobalContext::instance().setCurrentProject(project, false);
        // Tests before this one may have put a fresh update manager in place
        // of the start-up's, without its observers: the context observes the
        // current one again, as it observed the start-up's.
        if (owu_PlantAreaContext* context = ow_UtilityContext::instance().plantAreaContext()) {
            zel_UpdateManager* updates = zel_UpdateManager::instance();
            updates->removeObserver(context);
            updates->addObserver(context, &owu_PlantAreaContext::updateCallback,
                                 &owu_PlantAreaContext::projectOpenedCallback, nullptr, nullptr, nullptr);
        }
    }
    void TearDown() override
    {
        // The context outlives the test's project: leave it as the start-up made it.
        if (owu_PlantAreaContext* context = ow_UtilityContext::instance().plantAreaContext()) {
            context->reset();
            context->setCurrentPlant(nullptr);
            context->setCurrentArea(nullptr);
        }
        ElectricTest::TearDown();
    }
    // Made outside the project and filed once named and typed: an object made
    // while a project is current files itself at once.
    zel_WorldObject* place(const char* type, const wchar_t* name)
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        zel_WorldObject* object = worldIn(nullptr, type);
        object->setName(zel_UcString(name));
        project->addWorldObject(object);
        ow_GlobalContext::instance().setCurrentProject(project, false);
        return object;
    }
    static void flush() { zel_UpdateManager::instance()->flush(false); }
};

TEST_F(PlantAreaListsTest, TheStartUpMakesOneContextThatIgnoresNoticesUntilAListIsAskedFor)
{
    owu_PlantAreaContext* context = ow_UtilityContext::instance().plantAreaContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->mode(), owu_PlantAreaContext::NotSet);
    place("ZEL-PLNT", L"P1");
    flush();
    EXPECT_EQ(context->mode(), owu_PlantAreaContext::NotSet);
    EXPECT_EQ(context->currentPlant(), nullptr);
    EXPECT_EQ(std::wstring(context->typeList().asWChar()),
              L"ZEL-RLAY,ZEL-SWIT,ZEL-PSWT,ZEL-MPRO,ZEL-MREL,ZEL-CBRK,ZEL-CPRO,ZEL-FISC,ZEL-FICP");
    EXPECT_EQ(context->typeIndex(), 0);
    EXPECT_FALSE(context->option());
}

TEST_F(PlantAreaListsTest, TheContextFollowsTheProjectThroughTheUpdateManager)
{
    owu_PlantAreaContext& context = *ow_UtilityContext::instance().plantAreaContext();
    zel_WorldObject* north = place("ZEL-PLNT", L"north");
    place("ZEL-PLNT", L"south");
    flush();

    // The first request builds everything, in mode 1, the first plant current.
    ASSERT_EQ(context.plants(false).count(), 2u);
    EXPECT_EQ(context.mode(), owu_PlantAreaContext::Area);
    EXPECT_EQ(context.currentPlant(), context.plants(false).at(0));

    // A new area reaches the area list at the flush; plants are left as they are in mode 1.
    zel_WorldObject* area = place("ZEL-AREA", L"A1");
    place("ZEL-PLNT", L"east");
    flush();
    EXPECT_EQ(namesOf(context.areas(false)), L"A1");
    EXPECT_EQ(context.plants(false).count(), 2u);

    // In mode 0 a new plant is listed at the next flush, and a relay filed
    // under the current plant reaches the object list.
    context.setMode(owu_PlantAreaContext::Plant);
    context.setCurrentPlant(north);
    place("ZEL-PLNT", L"west");
    zel_WorldObject* relay = place("ZEL-RLAY", L"K1");
    link(north, relay);
    flush();
    EXPECT_EQ(context.plants(false).count(), 4u);
    EXPECT_EQ(namesOf(context.objects(false)), L"K1");

    // The deleted current plant is forgotten; the plant list is built again.
    zel_ObjectDeleter deleter;
    ASSERT_EQ(deleter.deleteObject(north, 0, false, false, false), 1);
    flush();
    EXPECT_EQ(context.currentPlant(), nullptr);
    EXPECT_EQ(context.plants(false).count(), 3u);

    // An opened project resets the context: the next request builds it again in mode 1.
    zel_UpdateManager::instance()->projectClosed();
    ASSERT_EQ(zel_UpdateManager::instance()->projectOpened(project), 1);
    EXPECT_EQ(context.mode(), owu_PlantAreaContext::NotSet);
    EXPECT_EQ(namesOf(context.areas(false)), L"A1");
    EXPECT_EQ(context.mode(), owu_PlantAreaContext::Area);
    EXPECT_EQ(context.currentArea(), area);
}

TEST_F(PlantAreaListsTest, NoCallbackReachesAContextAfterItsDestructor)
{
    // The context lives in storage of our own; after its destructor the
    // storage is filled with a pattern that a late callback would overwrite.
    alignas(owu_PlantAreaContext) unsigned char storage[sizeof(owu_PlantAreaContext)];
    auto* context = new (storage) owu_PlantAreaContext;
    context->setMode(owu_PlantAreaContext::Project);
    context->~owu_PlantAreaContext();
    std::memset(storage, 0x5a, sizeof storage);
    zel_UpdateManager::instance()->projectOpened(project);
    place("ZEL-PLNT", L"P1");
    flush();
    for (unsigned char byte : storage)
        ASSERT_EQ(byte, 0x5a);
}

}  // namespace plant_area_lists_test
}  // namespace electrictest
