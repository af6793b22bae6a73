// The plant, area and object lists of the electrical utilities over a real
// project: built on first request, scoped by the mode, rebuilt on the update
// notices that concern them, reset by an opened project.

#include "users_test_support.h"

#include "ow_GlobalContext.h"
#include "owu_PlantAreaContext.h"
#include "vc_Action.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include <string>
#include <vector>

namespace userstest {
namespace {

constexpr int kStructureLink = 8;

class PlantAreaContextTest : public UsersDbTest {
protected:
    void SetUp() override
    {
        UsersDbTest::SetUp();
        project = newProject("plant.sys");
        ow_GlobalContext::instance().setCurrentProject(project, false);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        UsersDbTest::TearDown();
    }
    // A plant object of the type in the project, under holder when given
    // (else one of the project's top-level objects).
    zel_WorldObject* place(const char* type, const wchar_t* name, zel_PropertyObject* holder = nullptr)
    {
        // Made outside the project and filed once its type is set: a plant
        // object made while a project is current files itself at once, under
        // the type it has then (none).
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        zel_WorldObject* object = world(type, name);
        ow_GlobalContext::instance().setCurrentProject(project, false);
        project->addWorldObject(object);
        if (holder) {
            EXPECT_EQ(holder->addSubObject(object, kStructureLink), 1);
        }
        return object;
    }
    static std::vector<std::string> names(vc_Collection<zel_PropertyObject>& list)
    {
        std::vector<std::string> result;
        for (std::uint32_t i = 0; i < list.count(); ++i)
            result.push_back(zel_String(list.at(i)->getPropertyValue(L"P_name").asWChar()).asChar());
        return result;
    }
    static bool holds(vc_Collection<zel_PropertyObject>& list, zel_PropertyObject* object)
    {
        for (std::uint32_t i = 0; i < list.count(); ++i)
            if (list.at(i) == object)
                return true;
        return false;
    }

    zel_Project* project = nullptr;
};

TEST_F(PlantAreaContextTest, ListsAreBuiltOnFirstRequestAndScopedByTheMode)
{
    zel_WorldObject* north = place("ZEL-PLNT", L"north");
    zel_WorldObject* south = place("ZEL-PLNT", L"south");
    zel_WorldObject* cabinet = place("ZEL-CABI", L"cabinet", north);
    zel_WorldObject* relayNorth = place("ZEL-RLAY", L"relay north", north);
    zel_WorldObject* relayCabinet = place("ZEL-RLAY", L"relay cabinet", cabinet);
    zel_WorldObject* relaySouth = place("ZEL-RLAY", L"relay south", south);
    place("ZEL-SWIT", L"switch", south);

    owu_PlantAreaContext context;
    EXPECT_EQ(context.mode(), owu_PlantAreaContext::NotSet);
    ASSERT_EQ(context.plants(false).count(), 2u);
    EXPECT_EQ(context.mode(), owu_PlantAreaContext::Area);
    EXPECT_EQ(context.currentPlant(), context.plants(false).at(0));
    EXPECT_EQ(context.currentArea(), cabinet);
    EXPECT_EQ(names(context.objects(false)), std::vector<std::string>{"relay cabinet"});

    context.setCurrentPlant(north);
    context.setMode(owu_PlantAreaContext::Plant);
    EXPECT_EQ(context.objects(false).count(), 0u);  // empty until the next refresh
    vc_Collection<zel_PropertyObject>& underNorth = context.objects(true);
    EXPECT_TRUE(holds(underNorth, relayNorth));
    // The walk goes through plants and the chosen type only: not into the cabinet.
    EXPECT_FALSE(holds(underNorth, relayCabinet));
    EXPECT_FALSE(holds(underNorth, relaySouth));

    context.setMode(owu_PlantAreaContext::Project);
    EXPECT_EQ(context.scopeObject(), project);
    context.setTypeIndex(99);  // beyond the type list: no chosen type
    context.setMode(owu_PlantAreaContext::Plant);
    EXPECT_EQ(context.objects(true).count(), 0u);
}

TEST_F(PlantAreaContextTest, UpdatesRebuildWhatTheyConcernAndAnOpenedProjectResets)
{
    zel_WorldObject* north = place("ZEL-PLNT", L"north");
    owu_PlantAreaContext context;

    // Before any request, notices change nothing.
    vc_Collection<vc_LinkAction> links;
    vc_Collection<vc_ChangeAction> changes;
    vc_Collection<vc_Action> created;
    vc_Collection<vc_DeleteAction> deletes;
    zel_WorldObject* east = place("ZEL-PLNT", L"east");
    vc_Action made(east);
    created.append(&made);
    EXPECT_TRUE(context.onUpdate(links, changes, created, deletes));
    EXPECT_EQ(context.mode(), owu_PlantAreaContext::NotSet);

    context.setMode(owu_PlantAreaContext::Plant);
    EXPECT_EQ(context.plants(false).count(), 2u);
    zel_WorldObject* west = place("ZEL-PLNT", L"west");
    EXPECT_EQ(context.plants(false).count(), 2u);
    vc_Action madeWest(west);
    created.clear();
    created.append(&madeWest);
    context.onUpdate(links, changes, created, deletes);
    EXPECT_EQ(context.plants(false).count(), 3u);

    // A relay linked under the current plant: the object list follows.
    context.setCurrentPlant(north);
    zel_WorldObject* relay = place("ZEL-RLAY", L"relay", north);
    vc_LinkAction linked(north, relay, kStructureLink, 0);
    links.append(&linked);
    created.clear();
    context.onUpdate(links, changes, created, deletes);
    EXPECT_TRUE(holds(context.objects(false), relay));

    // Another project opened: everything is built again, in mode 1.
    context.onProjectOpened(project);
    EXPECT_EQ(context.mode(), owu_PlantAreaContext::NotSet);
    context.plants(false);
    EXPECT_EQ(context.mode(), owu_PlantAreaContext::Area);
    links.clear();
}

TEST_F(PlantAreaContextTest, AGonePlantIsForgotten)
{
    zel_WorldObject* north = place("ZEL-PLNT", L"north");
    owu_PlantAreaContext context;
    context.setCurrentPlant(north);
    EXPECT_EQ(context.currentPlant(), north);
    north->remove();
    EXPECT_EQ(context.currentPlant(), nullptr);
    context.setReferenceObject(north);
    EXPECT_EQ(context.referenceObject(), nullptr);
}

TEST_F(PlantAreaContextTest, ADeletedCurrentPlantRebuildsThePlantsAndWidensTheScope)
{
    zel_WorldObject* north = place("ZEL-PLNT", L"north");
    zel_WorldObject* south = place("ZEL-PLNT", L"south");
    zel_WorldObject* relayNorth = place("ZEL-RLAY", L"relay north", north);
    zel_WorldObject* relaySouth = place("ZEL-RLAY", L"relay south", south);
    owu_PlantAreaContext context;
    context.setMode(owu_PlantAreaContext::Plant);
    ASSERT_EQ(context.plants(false).count(), 2u);
    context.setCurrentPlant(north);
    EXPECT_TRUE(holds(context.objects(true), relayNorth));
    EXPECT_FALSE(holds(context.objects(false), relaySouth));

    vc_Collection<vc_LinkAction> links;
    vc_Collection<vc_ChangeAction> changes;
    vc_Collection<vc_Action> created;
    vc_Collection<vc_DeleteAction> deletes;
    vc_DeleteAction gone(north);
    deletes.append(&gone);
    north->remove();
    context.onUpdate(links, changes, created, deletes);
    deletes.clear();
    EXPECT_EQ(names(context.plants(false)), std::vector<std::string>{"south"});
    // Without a current plant, mode 0 lists the chosen type under the whole project.
    EXPECT_EQ(context.currentPlant(), nullptr);
    EXPECT_TRUE(holds(context.objects(false), relaySouth));
}

}  // namespace
}  // namespace userstest
