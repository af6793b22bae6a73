// The project object: a new project and its copies, its type masters and world objects, its check-out manager
// made on first need and recording while the project is current, its consistency check and its deletion.

#include "project_test_support.h"

#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_TypeMaster.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "zel_ChangeNotices.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using projecttest::mastersOf;
using projecttest::objectsOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const auto kCheckManager = SCHEMA_MEMBER(zel_Project, pCheckPrjMgr);
const auto kFolder = SCHEMA_MEMBER(zel_Project, pUcWholePath);
const auto kNumber = SCHEMA_MEMBER(zel_Project, pProjectNumber);
const auto kMasterProject = SCHEMA_MEMBER(ow_TypeMaster, pProject);
const auto kWorldMaster = SCHEMA_MEMBER(zel_WorldObject, pTypeMaster);
const auto kNewObjects = SCHEMA_MEMBER(ow_CheckPrjManager, pNewObj);
const auto kDeletions = SCHEMA_MEMBER(ow_CheckPrjManager, pDelObj);
const auto kManagerProject = SCHEMA_MEMBER(ow_CheckPrjManager, pProject);

using ProjectObjectTest = projecttest::ProjectTest;

TEST_F(ProjectObjectTest, NewProjectIsAnEmptyProjectOfItsOwn)
{
    EXPECT_STREQ(project->type().asChar(), "Project");
    EXPECT_EQ(project->kindCode(), 4);
    EXPECT_EQ(project->project(), project);
    EXPECT_EQ(project->isInDB(), 0);
    EXPECT_FALSE(project->hasDependents());
    EXPECT_FALSE(project->isFolderLocked());
    EXPECT_TRUE((project->*kCheckManager).is_null());
    EXPECT_EQ(project->getRootProject(), nullptr);
}

TEST_F(ProjectObjectTest, CopyKeepsTheLastFolderNameAndNothingThatHangsOnTheProject)
{
    world("ZEL-PUMP");
    project->getCheckPrjManager();
    project->*kFolder = zel_UcString(L"C:\\plants\\north\\Plant7");
    project->*kNumber = 42;

    zel_Project* copy = project->copyPersistent();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->checkPersistent());
    EXPECT_EQ(std::wstring((copy->*kFolder).asWChar()), L"Plant7");
    EXPECT_EQ(copy->*kNumber, 42);
    EXPECT_THAT(mastersOf(copy), IsEmpty());
    EXPECT_TRUE((copy->*kCheckManager).is_null());

    project->*kFolder = zel_UcString(L"Plant7");
    zel_Project* clone = project->clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(clone->checkPersistent());
    EXPECT_EQ(std::wstring((clone->*kFolder).asWChar()), L"Plant7");
    delete clone;
}

TEST_F(ProjectObjectTest, WorldObjectsGoIntoOneTypeMasterPerType)
{
    zel_WorldObject* pump1 = world("ZEL-PUMP");
    zel_WorldObject* pipe = world("ZEL-PIPE");
    zel_WorldObject* pump2 = world("ZEL-PUMP");
    const std::vector<ow_TypeMaster*> masters = mastersOf(project);
    ASSERT_EQ(masters.size(), 2u);
    EXPECT_STREQ(masters[0]->type().asChar(), "ZEL-PUMP");
    EXPECT_STREQ(masters[1]->type().asChar(), "ZEL-PIPE");
    EXPECT_EQ(masters[0]->worldObjectCount(), 2);
    EXPECT_EQ(db->databaseNameOf(masters[0]), db->databaseNameOf(project));
    EXPECT_EQ(pump1->project(), project);
    EXPECT_EQ(pump2->project(), project);
    EXPECT_EQ(pipe->project(), project);
    EXPECT_TRUE(project->hasDependents());

    // Another project takes the pump over; this one keeps its type master.
    zel_Project* other = newProject();
    other->addWorldObject(pump1);
    EXPECT_EQ(pump1->project(), other);
    EXPECT_EQ(masters[0]->worldObjectCount(), 1);

    project->removeWorldObject(pipe);
    EXPECT_EQ(pipe->project(), nullptr);
    EXPECT_EQ(masters[1]->worldObjectCount(), 0);
}

// The split mode of type masters decides which master of a type takes a new object: with none, the one master of
// the type; by size, the last one that holds fewer than 1000; by user, the one named after the user; with an unknown
// mode, none (every object gets a master of its own).
TEST_F(ProjectObjectTest, TheSplitModeDecidesWhichTypeMasterTakesANewObject)
{
    struct Addition {
        const char* user;
        const char* type;
        std::size_t master;  // the place in the project's list of the master expected to hold the object
    };
    struct Case {
        const char* mode;
        int before;  // pumps of anna's in the project before the mode is set
        std::vector<Addition> additions;
        std::vector<int> held;  // what each master of the project holds at the end
    };
    const Case cases[] = {
        {"", 0, {{"anna", "ZEL-PUMP", 0}, {"bert", "ZEL-PUMP", 0}, {"anna", "ZEL-PIPE", 1}}, {2, 1}},
        {"0", 1, {{"bert", "ZEL-PUMP", 0}, {"anna", "ZEL-PIPE", 1}, {"bert", "ZEL-PUMP", 0}}, {3, 1}},
        // The 999th and 1000th pump still go in; the next starts a master, whoever adds it.
        {"1",
         998,
         {{"anna", "ZEL-PUMP", 0},
          {"anna", "ZEL-PUMP", 0},
          {"anna", "ZEL-PUMP", 1},
          {"bert", "ZEL-PUMP", 1},
          {"bert", "ZEL-PIPE", 2}},
         {1000, 2, 1}},
        {"2",
         1,
         {{"bert", "ZEL-PUMP", 1},
          {"anna", "ZEL-PUMP", 0},
          {"bert", "ZEL-PIPE", 2},
          {"anna", "ZEL-PIPE", 3},
          {"bert", "ZEL-PUMP", 1}},
         {2, 2, 1, 1}},
        {"3", 1, {{"anna", "ZEL-PUMP", 1}, {"anna", "ZEL-PUMP", 2}}, {1, 1, 1}},
    };
    const vc_String userBefore = vc_Environment::userName();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("split mode \"") + c.mode + "\"");
        project = newProject();
        vc_Environment::setUserName(vc_String("anna"));
        for (int i = 0; i < c.before; ++i)
            world("ZEL-PUMP");
        vc_EnvironmentScope mode(vc_String("SPLIT_TYPEMASTERS"), vc_String(c.mode));
        for (const Addition& addition : c.additions) {
            SCOPED_TRACE(std::string(addition.user) + " adds a " + addition.type);
            vc_Environment::setUserName(vc_String(addition.user));
            zel_WorldObject* object = world(addition.type);
            const std::vector<ow_TypeMaster*> masters = mastersOf(project);
            ASSERT_LT(addition.master, masters.size());
            EXPECT_EQ((object->*kWorldMaster).get(), masters[addition.master]);
            EXPECT_EQ(object->project(), project);
            // A new master is named after the user who made it; split by user, only he adds to it.
            if (std::string(c.mode) == "2") {
                EXPECT_EQ(std::wstring(masters[addition.master]->name().asWChar()), vc_String(addition.user).wstr());
            }
        }
        std::vector<int> held;
        for (ow_TypeMaster* master : mastersOf(project))
            held.push_back(master->worldObjectCount());
        EXPECT_EQ(held, c.held);
    }
    vc_Environment::setUserName(userBefore);
}

TEST_F(ProjectObjectTest, CheckOutManagerIsMadeOnceInTheProjectsDatabase)
{
    db->connectDatabase(vc_String(L"parts.art"));
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"parts.art")));
    ow_CheckPrjManager* manager = project->getCheckPrjManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(db->databaseNameOf(manager), db->databaseNameOf(project));
    EXPECT_EQ(std::string(db->defaultDatabaseName().asChar()), "parts.art");
    EXPECT_EQ(project->getCheckPrjManager(), manager);
    EXPECT_EQ(manager->project(), project);
    // A new manager: the empty link at position 0 and nothing else.
    EXPECT_EQ((manager->*kNewObjects).size(), 1u);
    EXPECT_TRUE((manager->*kNewObjects)[0].is_null());
    EXPECT_EQ(manager->changeCount(), 0);
    // Every object of the project reaches it through its project.
    EXPECT_EQ(world("ZEL-PUMP")->checkPrjManager(), manager);
}

TEST_F(ProjectObjectTest, ChangeListsAreClearedBackToThoseOfANewManager)
{
    ow_CheckPrjManager* manager = project->getCheckPrjManager();
    (manager->*kNewObjects).add(world("ZEL-PUMP"));
    (manager->*kDeletions).add(1.5);
    EXPECT_EQ(manager->clearChangeLists(), 0);
    int32_t created = -1, deleted = -1, links = -1, changes = -1;
    manager->listSizes(created, deleted, links, changes);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(links, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE((manager->*kNewObjects)[0].is_null());
}

// The receiver of notices, as far as who observes it.
class ObserverList : public zel_ChangeNotices {
public:
    void addObserver(void* context, UpdateCallback, ProjectOpenedCallback, ProjectClosedCallback, NotifyCallback,
                     ActionsCallback) override
    {
        observers.push_back(context);
    }
    void removeObserver(void* context) override { std::erase(observers, context); }
    std::vector<void*> observers;
};

ObserverList* g_observers = nullptr;
zel_ChangeNotices* observerList()
{
    return g_observers;
}

TEST_F(ProjectObjectTest, ManagerObservesTheNoticesOnlyWhileItsProjectIsCurrent)
{
    ObserverList list;
    g_observers = &list;
    zel_ChangeNotices::setProvider(&observerList);
    ow_CheckPrjManager* manager = project->getCheckPrjManager();
    ow_GlobalContext& context = ow_GlobalContext::instance();

    context.setCurrentProject(project, false);
    EXPECT_EQ(list.observers, std::vector<void*>{manager});
    context.setCurrentProject(nullptr, false);
    EXPECT_TRUE(list.observers.empty());

    zel_ChangeNotices::setProvider(nullptr);
    g_observers = nullptr;
}

TEST_F(ProjectObjectTest, CurrentProjectGetsItsManagerWhenItHasNone)
{
    ow_GlobalContext::instance().setCurrentProject(project, false);
    EXPECT_FALSE((project->*kCheckManager).is_null());
}

TEST_F(ProjectObjectTest, CleanDropsTypeMastersOfAnotherProjectAndRepointsTheManager)
{
    world("ZEL-PUMP");
    ow_TypeMaster* master = mastersOf(project)[0];
    zel_Project* other = newProject();
    // The type master names the other project while this one still lists it.
    struct Raw : PBiLink {
        using PBiLink::ulink;
    };
    (master->*kMasterProject).*(&Raw::ulink) = PLink(other);
    ow_CheckPrjManager* manager = project->getCheckPrjManager();
    (manager->*kManagerProject).*(&Raw::ulink) = PLink(other);

    EXPECT_TRUE(project->clean(false, 1));
    EXPECT_THAT(mastersOf(project), IsEmpty());
    EXPECT_EQ(manager->project(), project);
}

// An object its project still holds is in no delete pool: a check takes a deleted mark off it, with or
// without repair; an object outside any project keeps its mark.
TEST_F(ProjectObjectTest, ACheckTakesTheDeletedMarkOffAnObjectItsProjectHolds)
{
    for (const bool repair : {false, true}) {
        SCOPED_TRACE(repair ? "repair" : "check");
        zel_WorldObject* held = world("ZEL-PUMP");
        zel_WorldObject* loose = worldIn(nullptr, "ZEL-PUMP");
        held->setDeleted(true);
        loose->setDeleted(true);
        EXPECT_TRUE(held->clean(repair, 0));
        EXPECT_FALSE(held->isDeleted());
        loose->clean(repair, 0);
        EXPECT_TRUE(loose->isDeleted());
    }
}

TEST_F(ProjectObjectTest, DeletingAProjectDeletesItsTypeMastersWorldObjectsAndManager)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    ow_TypeMaster* master = mastersOf(project)[0];
    ow_CheckPrjManager* manager = project->getCheckPrjManager();
    ow_GlobalContext::instance().setCurrentProject(project, false);
    const PLink links[] = {PLink(pump), PLink(master), PLink(manager)};
    delete project;
    project = nullptr;
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), nullptr);
    for (const PLink& link : links)
        EXPECT_TRUE(link.is_deleted());
}

}  // namespace
