// The object commands of the popups on a stored project: emptying a waste
// basket, recovering delete pools (blocked and unchangeable ones included),
// adding projects with and without the object editor, the edit entry on
// objects and network entries, and adding objects below an object.

#include "popup_commands_test_world.h"

#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DeletePool.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ow_WasteBasket.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_RootProject.h"
#include "zel_TokenString.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace giu_PopupCommands_objects_test_cpp {

class ObjectCommandsTest : public popupcmdtest::PopupCommandWorld {
protected:
    ow_WasteBasket* basket() { return theDatabase().wasteBasket(theDatabase().databaseNameOf(project)); }
    bool alive(zel_PropertyObject* object) { return theDatabase().isValidObject(object, true); }
    bool stored(zel_PropertyObject* object) { return theDatabase().isValidObject(object, false); }
    std::vector<zel_PropertyObject*> projectsOf(zel_RootProject* root)
    {
        vc_Collection<zel_PropertyObject> found;
        root->collectSubObjects(found, ow_LinkKind::PROJECT, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> list;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            if (found.at(i)->is_instance_of(PClassObject<zel_Project>::Pointer(), 1))
                list.push_back(found.at(i));
        return list;
    }
};

TEST_F(ObjectCommandsTest, EmptyingTheWasteBasketDeletesItsPoolsForGood)
{
    ASSERT_NE(basket(), nullptr);
    zel_WorldObject* pipe = world("ZEL-PIPE");
    basket()->putObject(pipe, 0, false);
    ASSERT_GT(basket()->poolCount(), 0u);
    ASSERT_TRUE(choose(basket(), L"MENU_EMPTY_TRASH"));
    EXPECT_EQ(basket()->poolCount(), 0u);
    EXPECT_FALSE(stored(pipe));
}

TEST_F(ObjectCommandsTest, RecoverRemovesThePoolOnlyWhenItGaveItsObjectsBack)
{
    const struct {
        const char* what;
        int block;  // 0 none, 1 recovery blocked
        bool recovered;
        const wchar_t* told;  // the key of the box that says why not
    } cases[] = {
        {"a plain pool gives its objects back and goes", 0, true, nullptr},
        {"a blocked pool keeps its objects and stays, and the user is told", 1, false, L"INFO_POOL_RECOVERY_BLOCKED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(basket(), nullptr);
        zel_WorldObject* area = world("ZEL-AREA");
        zel_WorldObject* pipe = world("ZEL-PIPE");
        hold(area, pipe);
        const std::size_t before = basket()->poolCount();
        basket()->putObject(pipe, 0, c.block == 1);
        ASSERT_EQ(basket()->poolCount(), before + 1);
        ow_DeletePool* pool = basket()->poolAt(before);
        ASSERT_FALSE(alive(pipe));

        view.infos.clear();
        ASSERT_TRUE(choose(pool, L"MENU_RECOVER"));
        EXPECT_EQ(alive(pipe), c.recovered);
        if (c.told == nullptr) {
            EXPECT_TRUE(view.infos.empty());
        } else {
            const std::wstring text = zel_LangInterface::langStr(vc_String(c.told)).wstr();
            ASSERT_EQ(view.infos.size(), 1u);
            EXPECT_EQ(view.infos[0], zel_LangInterface::langStr(vc_String(L"MENU_RECOVER")).wstr() + L"|" + text);
        }
        EXPECT_TRUE(stored(pipe)) << "never deleted for good";
        if (c.recovered) {
            EXPECT_EQ(basket()->poolCount(), before);
            vc_Collection<zel_PropertyObject> above;
            pipe->collectMajorObjects(above, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
            EXPECT_EQ(projecttest::objectsOf(above), std::vector<zel_PropertyObject*>{area}) << "linked again";
        } else {
            ASSERT_EQ(basket()->poolCount(), before + 1);
            EXPECT_TRUE(basket()->poolAt(before)->holds(pipe)) << "no orphan outside every pool";
        }
    }
}

TEST_F(ObjectCommandsTest, AddProjectAsksTheEditorOnlyWithTheSwitch)
{
    const struct {
        const char* what;
        const char* editorSwitch;
        bool editorAnswer;
        bool asked;
        bool added;
    } cases[] = {
        {"without the switch", nullptr, false, false, true},
        {"no switch value", "maybe", false, false, true},
        {"on in another letter case is no switch", "on", true, false, true},
        {"editor left with OK", "ON", true, true, true},
        {"editor cancelled", "ON", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
        std::unique_ptr<wintest::ScopedEnv> editorSwitch;
        if (c.editorSwitch != nullptr)
            editorSwitch = std::make_unique<wintest::ScopedEnv>("SHOW_OBJECTEDITOR_ON_NEW", c.editorSwitch);
        view.edited.clear();
        view.editorAnswer = c.editorAnswer;
        ASSERT_TRUE(choose(root, L"MENU_ADDPROJECT"));
        EXPECT_EQ(view.edited.size(), c.asked ? 1u : 0u);
        const std::vector<zel_PropertyObject*> added = projectsOf(root);
        ASSERT_EQ(added.size(), c.added ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(stored(view.edited[0]), c.added) << "a rejected project is deleted";
        }
        if (c.added) {
            EXPECT_EQ(added[0]->getPropertyValue(L"LANGUAGE"), vc_Environment::language());
        }
    }
}

// A read-only session, and a user without the right the object manager asks
// before it makes a project (default rights read only, every basic right
// off), get the entry greyed and no project; the handler itself refuses
// such a user with the reason.
TEST_F(ObjectCommandsTest, AReadOnlySessionOrAUserWithoutTheCreateRightMakesNoProject)
{
    ow_UserManager* users = ow_UserManager::instance();
    const struct {
        const char* what;
        bool readOnly;
        bool noRight;
    } cases[] = {
        {"a read-only session", true, false},
        {"no create right", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
        ow_KernelState::instance().setReadOnly(c.readOnly);
        if (c.noRight) {
            users->setDefaultRightsReadOnly();
            users->setBasicRights(false, false, false, false, false, false, false, false, false, false, false, false,
                                  false);
        }
        bool enabled = true;
        ASSERT_TRUE(choose(root, L"MENU_ADDPROJECT", &enabled));
        EXPECT_FALSE(enabled);
        EXPECT_TRUE(projectsOf(root).empty());
        if (c.noRight) {
            view.infos.clear();
            util.onAddProject(*menu->itemAt(0));
            EXPECT_TRUE(projectsOf(root).empty()) << "the handler asks the right too";
            ASSERT_EQ(view.infos.size(), 1u);
            EXPECT_NE(view.infos[0].find(zel_LangInterface::langStr(vc_String(L"SYSWARNING_NO_CREATE_RIGHT")).wstr()),
                      std::wstring::npos);
            users->restoreDefaultRights();
            users->evaluateRights(nullptr, nullptr);
        }
        ow_KernelState::instance().setReadOnly(false);
    }
}

// The search of the root project's popup goes to the command system with
// the root project, whose database the command searches.
TEST_F(ObjectCommandsTest, SearchObjectsRunsTheSearchCommandOnTheRootProject)
{
    struct Recording : VirtualCmdSystem {
        bool runCommand(const char* className, zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*) override
        {
            runs.emplace_back(std::string(className), object);
            return true;
        }
        std::vector<std::pair<std::string, zel_PropertyObject*>> runs;
    } commands;
    VirtualCmdSystem* previous = ow_GlobalContext::instance().cmdSystem();
    ow_GlobalContext::instance().setCmdSystem(&commands);
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    ASSERT_TRUE(choose(root, L"MENU_SEARCHOBJS"));
    ow_GlobalContext::instance().setCmdSystem(previous);
    ASSERT_EQ(commands.runs.size(), 1u);
    EXPECT_EQ(commands.runs[0].first, "cm_SearchInDatabases");
    EXPECT_EQ(commands.runs[0].second, root);
}

TEST_F(ObjectCommandsTest, EditOpensTheEditorForTheObjectOrTheEntrysProject)
{
    zel_WorldObject* pipe = world("ZEL-PIPE");
    ASSERT_TRUE(choose(pipe, L"TEXT_EDIT"));
    ASSERT_EQ(view.edited, std::vector<zel_PropertyObject*>{pipe});

    // A database entry is edited as the entry itself.
    ow_DbNetwork* database = ow_DbNetwork::createEntry(zel_String("VCS-DB"), zel_UcString(L"plant.prj"));
    view.edited.clear();
    ASSERT_TRUE(choose(database, L"TEXT_EDIT"));
    EXPECT_EQ(view.edited, std::vector<zel_PropertyObject*>{database});

    // A project entry whose project cannot be opened edits nothing.
    ow_DbNetwork* unreachable = ow_DbNetwork::createEntry(zel_String("VCS-PROJ"), zel_UcString(L"gone"));
    view.edited.clear();
    ASSERT_TRUE(choose(unreachable, L"TEXT_EDIT"));
    EXPECT_TRUE(view.edited.empty());
}

class AddObjectTest : public ObjectCommandsTest {
protected:
    void SetUp() override
    {
        ObjectCommandsTest::SetUp();
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(objects);
        for (const char* type : {"ZEL-VALV", "VCS-NODE"}) {
            zel_WorldObject* made = worldIn(nullptr, type);
            made->setName(zel_UcString(L""));
            ASSERT_EQ(objects->addDefaultObject(made), made);
        }
        // Valves may hang below pipes; network nodes never hang below anything.
        objects->addLinkType(zel_TokenString("ZEL-PIPE;ZEL-VALV;1:n;STRUCTURE;", ";"));
        zel_ObjectManager::discardSessionTables();
        objects->addAddRule(zel_TokenString("ZEL-PIPE;ZEL-VALV,VCS-NODE", ";"));
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
    }
    void TearDown() override
    {
        zel_ObjectManager::discardSessionTables();
        ObjectCommandsTest::TearDown();
    }
    // The live objects of the type in the default database, the default
    // objects included.
    std::vector<zel_PropertyObject*> ofType(const char* type)
    {
        std::vector<zel_PropertyObject*> result;
        const PPredicate typed(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer(type));
        const vc_String name = theDatabase().defaultDatabaseName();
        PLinkVstr found = PClassObject<zel_WorldObject>::Pointer()->select(name.asChar(), 0, typed);
        for (std::size_t i = 0; i < found.size(); ++i)
            if (zel_PropertyObject* object = static_cast<zel_WorldObject*>(found[i].get()); object && alive(object))
                result.push_back(object);
        return result;
    }
    zel_ObjectManager* objects = nullptr;
};

TEST_F(AddObjectTest, AnAllowedTypeHangsBelowAndARefusedOneLeavesNoOrphan)
{
    wintest::ScopedEnv mhlv("MHLV", "ON");
    zel_WorldObject* pipe = world("ZEL-PIPE");
    const std::size_t valves = ofType("ZEL-VALV").size();
    const std::size_t nodes = ofType("VCS-NODE").size();
    const auto chooseAdd = [&](const wchar_t* type) {
        menu = std::make_unique<VPopupMenu>();
        util.fillPopupMenu(window.get(), 0, 0, menu.get(), pipe);
        VMenuItem* submenu = find(*menu, zel_LangInterface::langStr(vc_String(L"MENU_ADD_OBJECT")).wstr());
        ASSERT_NE(submenu, nullptr);
        VMenuItem* entry = find(*submenu->submenu(), zel_LangInterface::langStr(vc_String(type)).wstr());
        ASSERT_NE(entry, nullptr);
        entry->choose();
    };
    chooseAdd(L"ZEL-VALV");
    std::vector<zel_PropertyObject*> below;
    {
        vc_Collection<zel_PropertyObject> found;
        pipe->collectSubObjects(found, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                zel_TypeNumberList());
        for (std::uint32_t i = 0; i < found.count(); ++i)
            below.push_back(found.at(i));
    }
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(std::string(below[0]->type().asChar()), "ZEL-VALV");
    EXPECT_TRUE(errors.console.empty());

    chooseAdd(L"VCS-NODE");
    EXPECT_EQ(errors.console,
              std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"INFO_CANNOTADDOBJECT")).wstr()});
    EXPECT_EQ(ofType("VCS-NODE").size(), nodes) << "the refused object is deleted again";
    EXPECT_EQ(ofType("ZEL-VALV").size(), valves + 1);
}

// Chosen in a tree's popup, the new object is shown and chosen in that tree.
TEST_F(AddObjectTest, TheNewObjectIsChosenInTheTreeThePopupCameFrom)
{
    wintest::ScopedEnv mhlv("MHLV", "ON");
    zel_WorldObject* pipe = world("ZEL-PIPE");
    giu_GuiContext& context = giu_GuiContext::instance();
    context.clearTreeDefinitions();
    context.addTreeDefinition(new zel_UcTokenString(L"T;SUB;STRUCTURE,COMPOSITE;;;", L";"));
    auto* tree = new zel_TreeView(VFrame{0, 0, 300, 300}, window.get(), pipe, nullptr);
    tree->buildTree(1);
    ASSERT_EQ(tree->selectedObject(), pipe);
    util.setSourceTreeView(tree);
    menu = std::make_unique<VPopupMenu>();
    util.fillPopupMenu(window.get(), 0, 0, menu.get(), pipe);
    VMenuItem* submenu = find(*menu, zel_LangInterface::langStr(vc_String(L"MENU_ADD_OBJECT")).wstr());
    ASSERT_NE(submenu, nullptr);
    VMenuItem* entry = find(*submenu->submenu(), zel_LangInterface::langStr(vc_String(L"ZEL-VALV")).wstr());
    ASSERT_NE(entry, nullptr);
    entry->choose();
    zel_PropertyObject* chosen = tree->selectedObject();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(std::string(chosen->type().asChar()), "ZEL-VALV") << "the new valve is chosen in the tree";
    util.setSourceTreeView(nullptr);
    context.clearTreeDefinitions();
}

}  // namespace giu_PopupCommands_objects_test_cpp
