// The project tree window over the tree tests' world: what its table lists
// for a tree selection (one level by the definition's link kinds, all depths,
// or everything under the root), the selection handed to followers, the
// table driving the tree, the notices that refill the table, and the RTF
// report started in the viewer the settings name.

#include "tree_test_world.h"

#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "info_test_support.h"
#include "mdi_tree_test_support.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Action.h"
#include "win_file.h"
#include "win_path.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_InspectorInfo.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_VoskareView.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using treetest::narrow;

class MdiTreeSelectionTest : public treetest::TreeWorld {
protected:
    void SetUp() override
    {
        TreeWorld::SetUp();
        mditreetest::useDefinitions({treetest::kStructureTree, treetest::kConnectedTree});
        main = std::make_unique<zel_VoskareView>(VFrame{0, 0, 1280, 800}, L"main");
        main->show();
        zel_MdiTreeDialog::resetLastTreeSelection();
    }
    void TearDown() override
    {
        main.reset();
        mditreetest::forgetDefinitions();
        TreeWorld::TearDown();
    }

    // The user selects the object in the window's tree.
    static void select(zel_MdiTreeDialog& window, zel_PropertyObject* object)
    {
        ASSERT_NE(window.treeView(), nullptr);
        ASSERT_NE(window.treeView()->treeControl(), nullptr);
        window.treeView()->treeControl()->expandAll();
        ASSERT_NE(window.treeView()->treeControl()->selectObject(object), 0u);
        window.treeView()->notifySelectionChanged();
    }
    static std::vector<std::string> table(const zel_MdiTreeDialog& window)
    {
        std::vector<std::string> list = names(window.tableObjects());
        std::sort(list.begin(), list.end());
        return list;
    }

    std::unique_ptr<zel_VoskareView> main;
};

TEST_F(MdiTreeSelectionTest, TheTableListsTheSelectedObjectsSubObjects)
{
    zel_MdiTreeDialog* window = main->openTreeWindow(project);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(narrow(window->currentDefinition().word(0)), "TREE_STRUCTURE");
    select(*window, unit1);
    EXPECT_EQ(window->currentObject(), unit1);
    EXPECT_EQ(table(*window), (std::vector<std::string>{"Pipe 1", "Pipe 2", "Pipe 3", "Pump 1"}));
    // The composite parts are one level further down.
    select(*window, pump);
    EXPECT_EQ(table(*window), (std::vector<std::string>{"Coupling 1", "Motor 1"}));
    // Without sub-objects of the definition the object stands for itself.
    select(*window, pipe1);
    EXPECT_EQ(table(*window), (std::vector<std::string>{"Pipe 1"}));
}

TEST_F(MdiTreeSelectionTest, AllLevelsCollectsEveryDepthAndOnlySubOffListsTheWholeTree)
{
    zel_MdiTreeDialog* window = main->openTreeWindow(project);
    select(*window, unit1);
    window->toggleAllLevels();
    EXPECT_EQ(table(*window),
              (std::vector<std::string>{"Coupling 1", "Motor 1", "Pipe 1", "Pipe 2", "Pipe 3", "Pump 1"}));
    window->toggleAllLevels();
    window->toggleOnlySub();
    const std::vector<std::string> all = table(*window);
    EXPECT_GT(all.size(), 10u);
    EXPECT_NE(std::find(all.begin(), all.end(), "Instrument 2"), all.end());
    // The tree's selection now only moves the table's current row.
    select(*window, pipe2);
    EXPECT_EQ(table(*window), all);
    EXPECT_EQ(window->tableView()->currentObject(), pipe2);
}

TEST_F(MdiTreeSelectionTest, TheTableDrivesTheTreeWhenItListsTheWholeTree)
{
    zel_MdiTreeDialog* window = main->openTreeWindow(project);
    window->toggleOnlySub();
    window->tableView()->setCurrentObject(area2);
    window->onTableSelection(0);
    EXPECT_EQ(window->currentObject(), area2);
    // In only-sub mode the table never moves the tree.
    window->toggleOnlySub();
    select(*window, unit1);
    window->tableView()->setCurrentObject(pipe1);
    window->onTableSelection(0);
    EXPECT_EQ(window->currentObject(), unit1);
}

// While shown, the inspector shows the table's current object: the row's
// in only-sub mode (the tree keeps its selection), and in the whole-tree
// mode the tree's selection that the row moved. A follower's inspector
// follows the follower's new selection.
TEST_F(MdiTreeSelectionTest, TheInspectorFollowsTheTablesRowAndTheFollowersSelection)
{
    const wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());  // the inspector's layout
    zel_MdiTreeDialog* window = main->openTreeWindow(project);
    select(*window, unit1);
    window->toggleInspector();
    ASSERT_NE(window->inspector(), nullptr);
    ASSERT_EQ(window->inspector()->shownObject(), unit1);
    window->tableView()->setCurrentObject(pipe2);
    window->onTableSelection(0);
    EXPECT_EQ(window->currentObject(), unit1) << "only-sub: the tree keeps its selection";
    EXPECT_EQ(window->inspector()->shownObject(), pipe2);

    window->toggleOnlySub();
    window->tableView()->setCurrentObject(area2);
    window->onTableSelection(0);
    EXPECT_EQ(window->currentObject(), area2);
    EXPECT_EQ(window->inspector()->shownObject(), area2);
    window->toggleOnlySub();

    zel_MdiTreeDialog* follower = main->openTreeWindow(project, true);
    follower->toggleInspector();
    ASSERT_NE(follower->inspector(), nullptr);
    main->activateChild(window);
    select(*window, unit2);
    ASSERT_EQ(follower->treeView()->rootObject(), unit2);
    EXPECT_EQ(follower->inspector()->shownObject(), follower->currentObject());
}

// A refill of the table while the user edits a cell opens the editor again
// at the current cell.
TEST_F(MdiTreeSelectionTest, ARefillOfTheTableReopensTheCellTheUserWasEditing)
{
    zel_MdiTreeDialog* window = main->openTreeWindow(project);
    select(*window, unit1);
    zel_TableView* table = window->tableView();
    table->setCurrentObject(pipe2);
    table->table()->setCurrentCell(table->table()->currentRow(), 0);
    ASSERT_EQ(table->beginCellEdit(), 1);
    window->fillTable(false);
    EXPECT_TRUE(table->isEditing()) << "the cell is open again";
    EXPECT_EQ(table->currentObject(), pipe2);
    table->endCellEdit(false);
}

TEST_F(MdiTreeSelectionTest, FollowersTakeTheLeadersSelectionAsTheirRoot)
{
    zel_MdiTreeDialog* leader = main->openTreeWindow(project);
    zel_MdiTreeDialog* follower = main->openTreeWindow(project, true);
    zel_MdiTreeDialog* second = main->openTreeWindow(project, true);
    ASSERT_EQ(second->leader(), follower);
    main->activateChild(leader);
    select(*leader, unit2);
    EXPECT_EQ(follower->treeView()->rootObject(), unit2);
    // The hidden types stay out of the table as out of the tree.
    EXPECT_EQ(table(*follower), (std::vector<std::string>{"Motor 1", "Valve 1", "Valve 2"}));
    // The follower's own follower follows the follower's new selection.
    EXPECT_EQ(second->treeView()->rootObject(), follower->currentObject());
}

TEST_F(MdiTreeSelectionTest, TheSameSelectionAgainChangesNothingNotEvenFollowers)
{
    zel_MdiTreeDialog* leader = main->openTreeWindow(project);
    zel_MdiTreeDialog* follower = main->openTreeWindow(project, true);
    main->activateChild(leader);
    select(*leader, unit1);
    ASSERT_EQ(follower->treeView()->rootObject(), unit1);
    hold(unit1, top("ZEL-PIPE", L"Pipe 4"), ow_LinkKind::STRUCTURE);
    // The same selection reported again: neither table is refilled.
    leader->treeView()->notifySelectionChanged();
    EXPECT_EQ(table(*leader), (std::vector<std::string>{"Pipe 1", "Pipe 2", "Pipe 3", "Pump 1"}));
    EXPECT_EQ(follower->treeView()->rootObject(), unit1);
    EXPECT_EQ(zel_MdiTreeDialog::lastTreeSelection(), unit1);
}

TEST_F(MdiTreeSelectionTest, LinkNoticesOnTheSelectionRefillTheTableExceptForModifications)
{
    zel_MdiTreeDialog* window = main->openTreeWindow(project);
    select(*window, unit1);
    zel_WorldObject* pipe4 = top("ZEL-PIPE", L"Pipe 4");
    zel_WorldObject* change = top("VCS-MODI", L"Change 2");
    hold(unit1, pipe4, ow_LinkKind::STRUCTURE);
    vc_Collection<vc_LinkAction> links;
    vc_Collection<vc_ChangeAction> changes;
    vc_Collection<vc_Action> actions;
    vc_Collection<vc_DeleteAction> deletes;
    vc_LinkAction modification(unit1, change, ow_LinkKind::STRUCTURE, 0);
    links.append(&modification);
    window->onDatabaseChange(links, changes, actions, deletes);
    EXPECT_EQ(table(*window), (std::vector<std::string>{"Pipe 1", "Pipe 2", "Pipe 3", "Pump 1"}));
    vc_LinkAction linked(unit1, pipe4, ow_LinkKind::STRUCTURE, 0);
    links.append(&linked);
    window->onDatabaseChange(links, changes, actions, deletes);
    EXPECT_EQ(table(*window), (std::vector<std::string>{"Pipe 1", "Pipe 2", "Pipe 3", "Pipe 4", "Pump 1"}));
    EXPECT_EQ(window->statusLine(), L"");
}

TEST_F(MdiTreeSelectionTest, DeletingAListedObjectRefillsTheTable)
{
    zel_MdiTreeDialog* window = main->openTreeWindow(project);
    select(*window, unit1);
    ASSERT_NE(unit1->removeSubObject(pipe3, ow_LinkKind::STRUCTURE), 0);
    vc_Collection<vc_LinkAction> links;
    vc_Collection<vc_ChangeAction> changes;
    vc_Collection<vc_Action> actions;
    vc_Collection<vc_DeleteAction> deletes;
    vc_DeleteAction elsewhere(instrument1);
    deletes.append(&elsewhere);
    window->onDatabaseChange(links, changes, actions, deletes);
    EXPECT_EQ(table(*window).size(), 4u);
    vc_DeleteAction listed(pipe3);
    deletes.append(&listed);
    window->onDatabaseChange(links, changes, actions, deletes);
    EXPECT_EQ(table(*window), (std::vector<std::string>{"Pipe 1", "Pipe 2", "Pump 1"}));
}

TEST_F(MdiTreeSelectionTest, ReportGoesToTheConfiguredViewerAndItsFileGoesWithTheWindow)
{
    namespace fs = std::filesystem;
    const fs::path templates = dir.file("rtf");
    const fs::path temp = dir.file("tmp");
    fs::create_directories(templates);
    fs::create_directories(temp);
    {
        std::ofstream(templates / "ZEL-UNIT.rtf") << "{\\rtf1 $P_name$}";
    }
    const fs::path argvFile = dir.file("argv.txt");
    const fs::path viewer = dir.file("viewer.sh");
    {
        std::ofstream script(viewer);
        script << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << argvFile.string() << "'\n";
    }
    fs::permissions(viewer, fs::perms::owner_all);
    rewriteIni("OBJECTRTF_PATH=" + templates.string() + "\nTEMP_PATH=" + temp.string() +
               "\nRTF_VIEWER=" + viewer.string() + "\n");
    zel_MdiTreeDialog* window = main->openTreeWindow(project);
    select(*window, unit1);
    // Cancelled: nothing is written.
    core.script().answer(0);
    window->onRtfPrint();
    EXPECT_TRUE(window->reportFile().empty());
    core.script().answerText(1, (templates / "ZEL-UNIT.rtf").wstring());
    window->onRtfPrint();
    ASSERT_FALSE(window->reportFile().empty());
    const std::wstring first = window->reportFile();
    for (int i = 0; i < 100 && !fs::exists(argvFile); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream argv(argvFile);
    std::string line;
    std::getline(argv, line);
    EXPECT_NE(line.find("vskr"), std::string::npos) << line;
    EXPECT_FALSE(std::getline(argv, line));
    // A second report replaces the first file; the window removes the last.
    core.script().answerText(1, (templates / "ZEL-UNIT.rtf").wstring());
    window->onRtfPrint();
    const std::wstring second = window->reportFile();
    EXPECT_NE(first, second);
    EXPECT_FALSE(win::FileExists(win::ToNativePath(first)));
    EXPECT_TRUE(win::FileExists(win::ToNativePath(second)));
    main->closeChild(window);
    EXPECT_FALSE(win::FileExists(win::ToNativePath(second)));
}

TEST_F(MdiTreeSelectionTest, UpDownTurnsOnlyTheTree)
{
    zel_MdiTreeDialog* window = main->openTreeWindow(project);
    select(*window, unit1);
    VMenu* tree = window->menuBar()->itemAt(2)->submenu();
    VMenuItem* upDown = tree->itemAt(15);
    ASSERT_EQ(upDown->label(), zel_LangInterface::langStr(vc_String(L"MENU_UPDOWN")).wstr());
    window->onUpDown(upDown);
    EXPECT_TRUE(upDown->isChecked());
    EXPECT_EQ(narrow(window->treeView()->treeDefinition().word(1)), "MAJOR");
    EXPECT_EQ(narrow(window->currentDefinition().word(1)), "SUB");
    // The table keeps collecting sub-objects of the (rebuilt) tree's selection.
    ASSERT_EQ(window->currentObject(), project);
    window->fillTable(true);
    EXPECT_EQ(table(*window), (std::vector<std::string>{"Area 1", "Area 2"}));
    window->onUpDown(upDown);
    EXPECT_FALSE(upDown->isChecked());
    EXPECT_EQ(narrow(window->treeView()->treeDefinition().word(1)), "SUB");
}

TEST_F(MdiTreeSelectionTest, KeysOfTheWindow)
{
    zel_MdiTreeDialog* window = main->openTreeWindow(project);
    ASSERT_TRUE(window->tableView()->setFocus());
    EXPECT_EQ(window->keyPressed(9, 0), 1);
    EXPECT_TRUE(window->treeView()->treeControl()->hasFocus());
    EXPECT_EQ(window->keyPressed(0x4009, 0), 1);
    EXPECT_TRUE(window->tableView()->hasFocus());
    // Ctrl+S and Ctrl+N are the main view's: Ctrl+S saves the session.
    project->setName(zel_UcString(L"Changed"));
    ASSERT_TRUE(theDatabase().hasChangedObjects());
    window->keyPressed(0x2053, 0);
    EXPECT_FALSE(theDatabase().hasChangedObjects());
    // F3 opens the registered search and also reaches the tree.
    struct Search : giu_SearchDialog {
        void setFindHandler(VWindow* w, Handler h) override
        {
            window = w;
            handler = h;
        }
        void setReplaceHandler(VWindow*, Handler) override {}
        void setReplaceAllHandler(VWindow*, Handler) override {}
        void run() override { ++runs; }
        const wchar_t* searchText() override { return L"Pipe*"; }
        int matches(const wchar_t*) override { return 0; }
        void setReplaceMode(int) override {}
        bool replaceIn(vc_String&) override { return false; }
        bool searchOption() override { return false; }
        VWindow* window = nullptr;
        Handler handler = nullptr;
        int runs = 0;
    } search;
    window->keyPressed(114, 0);  // none registered: nothing
    giu_GuiContext::instance().setSearchDialog(&search);
    window->keyPressed(114, 0);
    giu_GuiContext::instance().setSearchDialog(nullptr);
    EXPECT_EQ(search.runs, 1);
    EXPECT_EQ(search.window, window);
    ASSERT_NE(search.handler, nullptr);
}

TEST_F(MdiTreeSelectionTest, EditMenuRightsAndTheProjectManager)
{
    struct Case {
        const char* what;
        int mode;
        bool readOnly;
        bool cutEnabled;
        bool deleteEnabled;
    };
    const Case cases[] = {
        {"rights decide", 0, false, true, true},
        {"project manager: cut stays off, delete follows the rights", 1, false, false, true},
        {"a read-only session: the rights refuse both", 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        giu_GuiContext::instance().setAppMode(c.mode);
        zel_MdiTreeDialog* window = main->openTreeWindow(project);
        select(*window, unit1);
        ow_KernelState::instance().setReadOnly(c.readOnly);
        VMenu* edit = window->menuBar()->itemAt(1)->submenu();
        edit->open();
        EXPECT_EQ(edit->itemAt(0)->isEnabled(), c.cutEnabled);
        EXPECT_EQ(edit->itemAt(4)->isEnabled(), c.deleteEnabled);
        ow_KernelState::instance().setReadOnly(false);
        main->closeChild(window);
    }
    giu_GuiContext::instance().setAppMode(0);
}

TEST_F(MdiTreeSelectionTest, TreeMenuTicksFollowTheWindow)
{
    zel_MdiTreeDialog* window = main->openTreeWindow(project);
    select(*window, unit1);
    VMenu* tree = window->menuBar()->itemAt(2)->submenu();
    // The quick insert dialog shows its layout from the shipped layouts.
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    window->onQuickObjectInsert();
    tree->open();
    EXPECT_TRUE(tree->itemAt(23)->isChecked());  // quick insert shown
    EXPECT_TRUE(tree->itemAt(24)->isChecked());  // only sub
    window->onTableShowOnlyLeaf(tree->itemAt(24));
    EXPECT_FALSE(tree->itemAt(24)->isChecked());
    EXPECT_FALSE(window->onlySub());
    // Without the drawing host zoom, pan and preview stay off.
    EXPECT_FALSE(tree->itemAt(11)->isEnabled());
}

// The window's Edit and Extra menus are the tree's own commands: deleting
// the selected object takes it out of the tree and the table, and the Extra
// menu is the tree's extra menu for the selection.
TEST_F(MdiTreeSelectionTest, EditAndExtraEntriesAreTheTreesCommands)
{
    zel_MdiTreeDialog* window = main->openTreeWindow(project);
    select(*window, unit1);
    ASSERT_EQ(table(*window), (std::vector<std::string>{"Pipe 1", "Pipe 2", "Pipe 3", "Pump 1"}));
    select(*window, pipe3);
    window->onDelete();
    select(*window, unit1);
    EXPECT_EQ(table(*window), (std::vector<std::string>{"Pipe 1", "Pipe 2", "Pump 1"}));

    VMenu extra;
    window->onExtraMenu(extra);
    EXPECT_GT(extra.count(), 0);
}

// The messages meant for the user, as the program's error manager gets them.
class ToldMessages : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { told.emplace_back(text); }
    std::vector<std::wstring> told;
};

// Entries that could not do their work once returned without a word: each
// now says why.
TEST_F(MdiTreeSelectionTest, AnEntryThatCannotDoItsWorkSaysWhy)
{
    zel_MdiTreeDialog* window = main->openTreeWindow(project);
    ASSERT_NE(window, nullptr);
    ToldMessages messages;
    ow_GlobalContext::instance().setErrorManager(&messages);
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> run;
        std::function<void()> tearDown;
        const wchar_t* told;  // the key of the text told
    };
    const auto readOnly = [] { ow_KernelState::instance().setReadOnly(true); };
    const auto writable = [] { ow_KernelState::instance().setReadOnly(false); };
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    const std::vector<Case> cases = {
        {"delete, read-only", readOnly, [&] { window->onDelete(); }, writable, L"INFO_SESSION_READONLY"},
        {"cut, read-only", readOnly, [&] { window->onCut(); }, writable, L"INFO_SESSION_READONLY"},
        {"paste, read-only", readOnly, [&] { window->onPaste(); }, writable, L"INFO_SESSION_READONLY"},
        {"import without commands", [] { ow_GlobalContext::instance().setCmdSystem(nullptr); },
         [&] { window->onCsvImport(); }, [&] { ow_GlobalContext::instance().setCmdSystem(commands); },
         L"INFO_COMMAND_NOT_AVAILABLE"},
    };
    select(*window, unit1);
    select(*window, pipe3);
    for (const Case& c : cases) {
        c.setUp();
        messages.told.clear();
        c.run();
        c.tearDown();
        EXPECT_EQ(messages.told, (std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(c.told)).wstr()}))
            << c.what;
    }
    ow_GlobalContext::instance().setErrorManager(nullptr);
}

}  // namespace
