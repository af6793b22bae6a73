// The project tree window on a stored project, headless: its list of tree
// definitions with the recently chosen ones, closing (the last tree asks),
// the root object's deletion through the update manager, followers, the
// menu bar and tool bar in the three kinds of window, and read-only refusal.

#include "info_test_support.h"

#include "PClass.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "clipboard_commands.h"
#include "giu_GuiContext.h"
#include "giu_ReportFileDialog.h"
#include "mdi_tree_test_support.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_User.h"
#include "ow_UserManager.h"
#include "ow_WasteBasket.h"
#include "vc_Action.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_ClipBoard.h"
#include "zel_ClipBoardManager.h"
#include "zel_InspectorInfo.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_Project.h"
#include "zel_RootProject.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_ViewerInfo.h"
#include "zel_VoskareView.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using infotest::InfoProjectTest;
using infotest::menuLines;

std::string narrowText(const std::wstring& text)
{
    return vc_String(text).asChar();
}

class MdiTreeDialogTest : public InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        mditreetest::loadShippedTexts();
        giu_GuiContext::instance().setAppMode(0);
        // Unsorted on purpose: the window sorts its copy by name.
        mditreetest::useDefinitions({L"Delta;SUB;STRUCTURE;;;", L"Alpha;SUB;STRUCTURE;;;",
                                     L"Gamma;MAJOR;COMPOSITE;ZEL-PIPE;;", L"Beta;SUB;PROJECT;Project;;",
                                     L"Epsilon;SUB;STRUCTURE;;;", L"Zeta;SUB;STRUCTURE;;;", L"Eta;SUB;STRUCTURE;;;",
                                     L"Theta;SUB;STRUCTURE;;;", L"Iota;SUB;STRUCTURE;;;", L"Kappa;SUB;STRUCTURE;;;"});
        main = std::make_unique<zel_VoskareView>(VFrame{0, 0, 1280, 800}, L"main");
        main->show();
        pipe = world("ZEL-PIPE");
        pipe->setName(zel_UcString(L"P1"));
    }
    void TearDown() override
    {
        main.reset();
        mditreetest::forgetDefinitions();
        giu_GuiContext::instance().setAppMode(0);
        ow_GlobalContext::instance().kernelState().setReadOnly(false);
        InfoProjectTest::TearDown();
    }

    zel_MdiTreeDialog* open(zel_PropertyObject* root) { return main->openTreeWindow(root); }

    static std::vector<std::string> names(const zel_MdiTreeDialog& window)
    {
        std::vector<std::string> list;
        for (std::uint32_t i = 0; i < window.definitions().count(); ++i) {
            std::string name = vc_String(window.definitions().at(i)->word(0).asWChar()).asChar();
            list.push_back(name == vc_String(zel_MdiTreeDialog::separatorText()).asChar() ? "--" : name);
        }
        return list;
    }
    static std::vector<std::string> rows(const zel_MdiTreeDialog& window)
    {
        std::vector<std::string> list;
        for (const std::wstring& row : window.definitionBox()->rows())
            list.push_back(row == zel_MdiTreeDialog::separatorText() ? "--" : narrowText(row));
        return list;
    }
    int rowOf(const zel_MdiTreeDialog& window, const std::string& name)
    {
        const auto list = names(window);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == name && static_cast<int>(i) > window.separatorIndex())
                return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<zel_VoskareView> main;
    zel_WorldObject* pipe = nullptr;
};

// ===== definitions =================================================================================

TEST_F(MdiTreeDialogTest, OpensWithSortedDefinitionsAndTheRootTypesDefault)
{
    zel_MdiTreeDialog* window = open(project);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(names(*window), (std::vector<std::string>{"Alpha", "Beta", "Delta", "Epsilon", "Eta", "Gamma", "Iota",
                                                        "Kappa", "Theta", "Zeta"}));
    EXPECT_EQ(window->separatorIndex(), -1);
    // Word 3 of "Beta" names the project's type.
    EXPECT_EQ(window->currentDefinitionIndex(), 1);
    EXPECT_EQ(narrowText(window->currentDefinition().word(0).asWChar()), "Beta");
    EXPECT_EQ(window->definitionBox()->selectedRow(), 1);
    EXPECT_EQ(rows(*window), names(*window));
    // A root whose type no definition names starts on the first row.
    zel_MdiTreeDialog* other = open(pipe);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->currentDefinitionIndex(), 5);  // "Gamma" names ZEL-PIPE
}

// A sequence of choices by name (a leading ">" picks the recent copy) and
// the list, the current row and the separator's place afterwards.
struct RecentCase {
    const char* what;
    std::vector<std::string> picks;
    std::vector<std::string> names;
    int current;
    int separator;
};

// The window taking the focus hands it to the pane that had it last: the
// table once the user was in it, the tree once the user went back there.
TEST_F(MdiTreeDialogTest, TheWindowGivesTheFocusToThePaneThatHadItLast)
{
    zel_MdiTreeDialog* window = open(project);
    ASSERT_NE(window->tableView(), nullptr);
    ASSERT_NE(window->treeView(), nullptr);
    window->show();
    ASSERT_TRUE(window->tableView()->setFocus());
    EXPECT_TRUE(window->tablePaneFocus());
    ASSERT_TRUE(window->setFocus());
    EXPECT_TRUE(window->tableView()->hasFocus()) << "the table had it last";
    ASSERT_TRUE(window->treeView()->takeFocus());
    EXPECT_FALSE(window->tablePaneFocus()) << "the tree took it";
    ASSERT_TRUE(window->setFocus());
    EXPECT_FALSE(window->hasFocus()) << "handed on";
    EXPECT_FALSE(window->tableView()->hasFocus()) << "to the tree";
    EXPECT_FALSE(window->tablePaneFocus());
}

TEST_F(MdiTreeDialogTest, RecentDefinitionsGoInFrontOfTheSeparator)
{
    const std::vector<std::string> all{"Alpha", "Beta", "Delta", "Epsilon", "Eta",
                                       "Gamma", "Iota", "Kappa", "Theta",   "Zeta"};
    auto with = [&all](std::vector<std::string> front) {
        front.push_back("--");
        front.insert(front.end(), all.begin(), all.end());
        return front;
    };
    const RecentCase cases[] = {
        {"the first choice inserts the separator and moves the row down by 2", {"Delta"}, with({"Delta"}), 4, 1},
        {"a second choice goes in front", {"Delta", "Eta"}, with({"Eta", "Delta"}), 7, 2},
        {"choosing the recent copy moves it to row 0", {"Delta", "Eta", ">Delta"}, with({"Delta", "Eta"}), 0, 2},
        {"choosing below the separator drops the older copy and keeps the definition",
         {"Delta", "Eta", "Delta"},
         with({"Delta", "Eta"}),
         5,
         2},
        {"a ninth definition drops the oldest of eight",
         {"Alpha", "Beta", "Delta", "Epsilon", "Eta", "Gamma", "Iota", "Kappa", "Theta"},
         with({"Theta", "Kappa", "Iota", "Gamma", "Eta", "Epsilon", "Delta", "Beta"}),
         17,
         8},
    };
    for (const RecentCase& c : cases) {
        SCOPED_TRACE(c.what);
        zel_MdiTreeDialog* window = open(pipe);
        ASSERT_NE(window, nullptr);
        for (const std::string& pick : c.picks) {
            int row = -1;
            if (pick[0] == '>') {
                const auto list = names(*window);
                for (int i = 0; i < window->separatorIndex(); ++i)
                    if (list[static_cast<std::size_t>(i)] == pick.substr(1))
                        row = i;
            } else {
                row = rowOf(*window, pick);
            }
            ASSERT_GE(row, 0) << pick;
            window->onDefinitionChosen(row);
        }
        EXPECT_EQ(names(*window), c.names);
        EXPECT_EQ(window->currentDefinitionIndex(), c.current);
        EXPECT_EQ(window->separatorIndex(), c.separator);
        EXPECT_EQ(window->definitionBox()->selectedRow(), c.current);
        EXPECT_EQ(narrowText(window->currentDefinition().word(0).asWChar()), names(*window)[c.current]);
        // The box shows the recent entries with ">" and their names.
        const auto shown = rows(*window);
        ASSERT_EQ(shown.size(), c.names.size());
        for (int i = 0; i < c.separator; ++i)
            EXPECT_EQ(shown[static_cast<std::size_t>(i)], ">" + c.names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(shown[static_cast<std::size_t>(c.separator)], "--");
        main->closeChild(window);
    }
}

TEST_F(MdiTreeDialogTest, TheBoxNamesTheRecentEntriesByTheirTexts)
{
    wintest::TempDir texts;
    std::ofstream(texts.file("ENGLISH.lng"), std::ios::binary) << "Delta=Delta structure\nEta=Eta connections\n";
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(texts.wfile("ENGLISH.lng").c_str())));
    zel_MdiTreeDialog* window = open(pipe);
    ASSERT_NE(window, nullptr);
    window->onDefinitionChosen(rowOf(*window, "Delta"));
    window->onDefinitionChosen(rowOf(*window, "Eta"));
    // Chosen now or carried into a new window, a recent entry shows its text.
    zel_MdiTreeDialog* second = open(project);
    ASSERT_NE(second, nullptr);
    for (const zel_MdiTreeDialog* shown : {window, second}) {
        const auto list = rows(*shown);
        ASSERT_GE(list.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + 3),
                  (std::vector<std::string>{">Eta connections", ">Delta structure", "--"}));
    }
    mditreetest::loadShippedTexts();
}

// The inspector's and viewer's first place: right of the tree's rows,
// below the tool bar, above the table; a tree pane the user made low gives
// the height below the tool bar.
TEST_F(MdiTreeDialogTest, TheFreeAreaLiesBesideTheTreeBelowTheToolBar)
{
    zel_MdiTreeDialog* window = open(pipe);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->toolBar(), nullptr);
    const auto screen = [this](VWindow* w) {
        const auto origin = core.clientToScreen(w->handle(), 0, 0);
        const VFrame f = w->frame();
        return VFrame{origin.first, origin.second, f.width, f.height};
    };
    const struct {
        const char* what;
        int sashY;  // -1: as opened
        bool besideTheTree;
    } cases[] = {{"as opened", -1, true}, {"a low tree pane", 100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sashY >= 0)
            window->dragHorizontalSash(c.sashY);
        const VFrame area = window->freeAreaOnScreen();
        const VFrame tools = screen(window->toolBar());
        const VFrame tree = screen(window->treeView());
        EXPECT_GE(area.y, tools.y + tools.height) << "below the tool bar";
        EXPECT_GE(area.x, tree.x + tree.width / 2) << "right of the tree's rows";
        EXPECT_LE(area.x + area.width, tree.x + tree.width) << "short of the window's edge";
        if (c.besideTheTree)
            EXPECT_LE(area.y + area.height, tree.y + tree.height) << "above the table";
        else
            EXPECT_GE(area.height, 150) << "high enough for a dialog";
    }
}

// The user drags the sashes with the mouse: the vertical one opens the
// table left of it (it has no width at first), the horizontal one gives the
// tree less room; the window keeps the proportions the user left.
TEST_F(MdiTreeDialogTest, TheUserDragsTheSashesToShareTheRoom)
{
    zel_MdiTreeDialog* window = open(pipe);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->secondTableView()->frame().width, 0);
    const auto drag = [this](VWindow* sash, int dx, int dy) {
        core.leftButtonDown(sash->handle(), 2, 2);
        core.mouseMove(sash->handle(), 2 + dx / 2, 2 + dy / 2);
        core.leftButtonUp(sash->handle(), 2 + dx, 2 + dy);
    };
    const int tableWidth = window->tableView()->frame().width;
    const int sashX = window->verticalSash()->frame().x;
    drag(window->verticalSash(), 300, 0);
    // The layout truncates the proportion it keeps: a pixel may go.
    EXPECT_NEAR(window->verticalSash()->frame().x, sashX + 300, 1);
    EXPECT_GT(window->secondTableView()->frame().width, 280);
    EXPECT_LT(window->tableView()->frame().width, tableWidth - 280);
    EXPECT_GT(window->tableSplitRatio(), 0.0);

    const int treeHeight = window->treeView()->frame().height;
    const int tableHeight = window->tableView()->frame().height;
    const int sashY = window->horizontalSash()->frame().y;
    drag(window->horizontalSash(), 0, -100);
    EXPECT_NEAR(window->horizontalSash()->frame().y, sashY - 100, 1);
    const int tree = window->treeView()->frame().height;
    const int table = window->tableView()->frame().height;
    EXPECT_NEAR(tree, treeHeight - 100, 1);
    EXPECT_NEAR(table, tableHeight + 100, 1);
    EXPECT_EQ(window->secondTableView()->frame().height, table) << "both tables alike";
    EXPECT_NEAR(window->treeTableRatio(), static_cast<double>(tree) / table, 1e-9);

    // A release without a press before it moves nothing.
    const int placed = window->verticalSash()->frame().x;
    core.leftButtonUp(window->verticalSash()->handle(), 200, 2);
    EXPECT_EQ(window->verticalSash()->frame().x, placed);
}

TEST_F(MdiTreeDialogTest, TheSeparatorRowAndTheCurrentRowChangeNothing)
{
    zel_MdiTreeDialog* window = open(pipe);
    window->onDefinitionChosen(rowOf(*window, "Delta"));
    const auto before = names(*window);
    const std::wstring title = window->title();
    window->onDefinitionChosen(window->separatorIndex());
    EXPECT_EQ(window->currentDefinitionIndex(), 4);
    EXPECT_EQ(window->definitionBox()->selectedRow(), 4);
    window->onDefinitionChosen(4);
    EXPECT_EQ(names(*window), before);
    EXPECT_EQ(window->title(), title);
}

TEST_F(MdiTreeDialogTest, TheUsersChoiceInTheBoxSwitchesTheDefinition)
{
    zel_MdiTreeDialog* window = open(pipe);
    ASSERT_TRUE(core.chooseItem(window->definitionBox()->handle(), rowOf(*window, "Eta")));
    EXPECT_EQ(narrowText(window->currentDefinition().word(0).asWChar()), "Eta");
    EXPECT_EQ(window->separatorIndex(), 1);
    EXPECT_NE(window->title().find(L"Eta"), std::wstring::npos);
}

TEST_F(MdiTreeDialogTest, ANewWindowStartsWithTheRecentEntriesOfTheActiveOne)
{
    zel_MdiTreeDialog* first = open(pipe);
    first->onDefinitionChosen(rowOf(*first, "Delta"));
    first->onDefinitionChosen(rowOf(*first, "Eta"));
    zel_MdiTreeDialog* second = open(project);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->separatorIndex(), 2);
    EXPECT_TRUE(second->hasRecentSeparator());
    const auto list = names(*second);
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + 3),
              (std::vector<std::string>{"Eta", "Delta", "--"}));
    EXPECT_EQ(rows(*second)[0], ">Eta");
}

TEST_F(MdiTreeDialogTest, DefinitionMenuListsTheEntriesAfterTheSeparator)
{
    zel_MdiTreeDialog* first = open(pipe);
    first->onDefinitionChosen(rowOf(*first, "Delta"));
    zel_MdiTreeDialog* window = open(pipe);
    VPopupMenu* menu = window->definitionMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->count(), 10u);
    for (std::size_t i = 0; i < menu->count(); ++i)
        EXPECT_EQ(menu->itemAt(i)->itemData(), static_cast<int>(i));
    // The menu ticks the entry of the current definition below the separator.
    EXPECT_EQ(window->currentDefinitionIndex(), 7);  // "Gamma"
    EXPECT_TRUE(menu->itemAt(5)->isChecked());
    EXPECT_EQ(window->onDefinitionMenu(menu->itemAt(0)), 1);
    EXPECT_EQ(narrowText(window->currentDefinition().word(0).asWChar()), "Alpha");
    EXPECT_EQ(window->currentDefinitionIndex(), 2);
    EXPECT_EQ(window->definitionBox()->selectedRow(), 2);
    EXPECT_TRUE(menu->itemAt(0)->isChecked());
    EXPECT_FALSE(menu->itemAt(5)->isChecked());
    // The menu does not touch the recent entries; the same entry again does nothing.
    EXPECT_EQ(window->separatorIndex(), 1);
    EXPECT_EQ(window->onDefinitionMenu(menu->itemAt(0)), 0);
}

TEST_F(MdiTreeDialogTest, ReloadPicksByNameThenByRootTypeThenTheFirstRow)
{
    zel_MdiTreeDialog* window = open(pipe);
    window->onDefinitionChosen(rowOf(*window, "Delta"));
    window->reloadDefinitions(zel_UcString(L"Eta"));
    EXPECT_EQ(window->separatorIndex(), -1);
    EXPECT_FALSE(window->hasRecentSeparator());
    EXPECT_EQ(names(*window).size(), 10u);
    EXPECT_EQ(window->currentDefinitionIndex(), 4);
    EXPECT_EQ(window->definitionBox()->rows().size(), 10u);
    EXPECT_EQ(window->definitionBox()->selectedRow(), 4);
    window->reloadDefinitions(zel_UcString(L"Nowhere"));
    EXPECT_EQ(narrowText(window->currentDefinition().word(0).asWChar()), "Gamma");

    zel_MdiTreeDialog* clipboardLike = open(world("ZEL-VALV"));
    clipboardLike->reloadDefinitions(zel_UcString(L"Nowhere"));
    EXPECT_EQ(clipboardLike->currentDefinitionIndex(), 0);
}

TEST_F(MdiTreeDialogTest, SelectDefinitionByName)
{
    zel_MdiTreeDialog* window = open(pipe);
    window->selectDefinition("Kappa");
    EXPECT_EQ(narrowText(window->currentDefinition().word(0).asWChar()), "Kappa");
    EXPECT_EQ(window->definitionBox()->selectedRow(), 7);
    window->selectDefinition("Nicht Bearbeitet");
    EXPECT_EQ(narrowText(window->currentDefinition().word(0).asWChar()), "Kappa");
}

// ===== closing =====================================================================================

TEST_F(MdiTreeDialogTest, TheLastTreeClosesOnlyWhenTheUserSaysYes)
{
    zel_MdiTreeDialog* window = open(pipe);
    ASSERT_TRUE(window->isLastTree());
    core.script().answer(ui::kAnswerNo);
    EXPECT_EQ(window->close(), 1);
    EXPECT_FALSE(main->isClosing());
    ASSERT_EQ(core.messageBoxes().size(), 1u);
    EXPECT_EQ(narrowText(core.messageBoxes()[0].text),
              "This is the main tree window. Close it? The project database closes with the last tree window.");
    EXPECT_EQ(main->openTreeCount(), 1);
    core.script().answer(ui::kAnswerYes);
    EXPECT_EQ(window->close(), 0);
    // The window is gone, and the project database with it; the program
    // goes on.
    EXPECT_TRUE(main->treeWindows().empty());
    EXPECT_EQ(main->storeObject(), nullptr);
    EXPECT_FALSE(main->isClosing());
    EXPECT_FALSE(main->isQuitting());
}

// The tree window's File > Exit is the program's end, as the main view's
// own Exit: not a mark that nothing acts on.
TEST_F(MdiTreeDialogTest, FileExitOfATreeWindowEndsTheProgram)
{
    zel_MdiTreeDialog* window = open(pipe);
    ASSERT_NE(window->menuBar(), nullptr);
    VPopupMenu* file = window->menuBar()->itemAt(0)->submenu();
    ASSERT_NE(file, nullptr);
    VMenuItem* exit = file->itemAt(file->count() - 1);
    ASSERT_EQ(exit->label(), zel_LangInterface::langStr(L"MENU_EXIT").wstr());
    exit->choose();
    EXPECT_TRUE(main->isQuitting());
    EXPECT_TRUE(main->treeWindows().empty());
    EXPECT_TRUE(core.messageBoxes().empty());
}

TEST_F(MdiTreeDialogTest, OtherTreesCloseAtOnceAndLeaveTheWindowMenu)
{
    zel_MdiTreeDialog* first = open(pipe);
    zel_MdiTreeDialog* second = open(project);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isLastTree());
    EXPECT_EQ(main->openTreeCount(), 2);
    // The windows list themselves after the menu's own entries.
    const std::size_t own = zel_VoskareView::kWindowMenuEntries;
    EXPECT_EQ(main->windowMenu()->count(), own + 2);
    EXPECT_TRUE(main->windowMenu()->itemAt(own + 1)->isChecked());
    EXPECT_EQ(second->close(), 0);
    EXPECT_EQ(main->openTreeCount(), 1);
    EXPECT_EQ(main->windowMenu()->count(), own + 1);
    EXPECT_EQ(main->activeTreeWindow(), first);
    EXPECT_TRUE(core.messageBoxes().empty());
}

TEST_F(MdiTreeDialogTest, ProjectManagerModeEndsThroughTheMainView)
{
    giu_GuiContext::instance().setAppMode(1);
    zel_MdiTreeDialog* window = open(pipe);
    EXPECT_EQ(window->close(), 0);
    EXPECT_TRUE(main->isClosing());
    EXPECT_TRUE(core.messageBoxes().empty());
    // The main view's frame is asked to close until it has gone.
    EXPECT_TRUE(zel_CmdInfoManager::isClosePending(main->handle()));
    core.processMessages();
    EXPECT_TRUE(main->isHidden());
    core.advance(std::chrono::milliseconds(zel_CmdInfoManager::kClosePeriodMs));
    core.processMessages();
    EXPECT_FALSE(zel_CmdInfoManager::isClosePending(main->handle()));
}

// ===== update notices ==============================================================================

TEST_F(MdiTreeDialogTest, DeletingTheRootClosesTheWindowAfterTheNotice)
{
    zel_MdiTreeDialog* window = open(pipe);
    zel_MdiTreeDialog* other = open(project);
    ASSERT_NE(other, nullptr);
    zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance();
    updates->objectDeleted(pipe, false, false);
    updates->flush(false);
    // Still there while the update manager finishes its round.
    EXPECT_TRUE(VWindow::isLive(window));
    EXPECT_TRUE(window->isClosePending());
    EXPECT_EQ(main->treeWindows().size(), 2u);
    core.processMessages();
    EXPECT_EQ(main->treeWindows().size(), 1u);
    EXPECT_EQ(main->treeWindows()[0], other);
    EXPECT_EQ(main->openTreeCount(), 1);
    // The next notice reaches only the window that is left.
    updates->objectDeleted(world("ZEL-VALV"), false, false);
    updates->flush(false);
    core.processMessages();
    EXPECT_EQ(main->treeWindows().size(), 1u);
}

TEST_F(MdiTreeDialogTest, OtherNoticesKeepTheWindow)
{
    zel_MdiTreeDialog* window = open(pipe);
    vc_Collection<vc_LinkAction> links;
    vc_Collection<vc_ChangeAction> changes;
    vc_Collection<vc_Action> actions;
    vc_Collection<vc_DeleteAction> deletes;
    vc_DeleteAction gone(world("ZEL-VALV"));
    deletes.append(&gone);
    EXPECT_TRUE(window->onDatabaseChange(links, changes, actions, deletes));
    EXPECT_FALSE(window->isClosePending());
    EXPECT_EQ(window->statusLine(), L"");
    core.processMessages();
    EXPECT_EQ(main->treeWindows().size(), 1u);
}

// ===== followers ===================================================================================

TEST_F(MdiTreeDialogTest, FollowersAreForgottenWhenEitherSideGoes)
{
    zel_MdiTreeDialog* leader = open(pipe);
    zel_MdiTreeDialog* follower = main->openTreeWindow(project, true);
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->leader(), leader);
    ASSERT_EQ(leader->followers().count(), 1u);
    main->closeChild(follower);
    EXPECT_EQ(leader->followers().count(), 0u);

    zel_MdiTreeDialog* again = main->openTreeWindow(project, true);
    ASSERT_EQ(again->leader(), leader);
    main->closeChild(leader);
    EXPECT_EQ(again->leader(), nullptr);
}

TEST_F(MdiTreeDialogTest, FollowersThatFollowEachOtherAreWalkedOnce)
{
    zel_MdiTreeDialog* a = open(pipe);
    zel_MdiTreeDialog* b = main->openTreeWindow(project, true);
    // A ring: a follows b as well.
    b->addFollower(a);
    a->updateFollowers();
    EXPECT_EQ(b->leader(), a);
    // Going, a leaves b's followers although b is not its leader.
    main->closeChild(a);
    EXPECT_EQ(b->followers().count(), 0u);
    EXPECT_EQ(b->leader(), nullptr);
}

// ===== menus and tool bar ==========================================================================

std::vector<std::string> barOf(const VMenu& bar)
{
    std::vector<std::string> list;
    for (std::size_t i = 0; i < bar.count(); ++i)
        list.push_back(narrowText(bar.itemAt(i)->label()));
    return list;
}

std::vector<std::string> buttonsOf(const zel_MdiTreeDialog& window)
{
    std::vector<std::string> list;
    for (VWindow* child : window.toolBar()->childWindows()) {
        if (child == window.definitionBox())
            list.push_back("[definitions]");
        else if (child->name().empty())
            list.push_back("|");
        else
            list.push_back(narrowText(child->name()) + (child->isEnabled() ? "" : " (off)"));
    }
    // Runs of gaps as one mark with their length.
    std::vector<std::string> joined;
    for (const std::string& entry : list) {
        if (entry == "|" && !joined.empty() && joined.back().rfind("|", 0) == 0) {
            joined.back() = "|" + std::to_string(std::stoi(joined.back().substr(1)) + 1);
            continue;
        }
        joined.push_back(entry == "|" ? "|1" : entry);
    }
    return joined;
}

TEST_F(MdiTreeDialogTest, MenuBarAndToolBarOfAProjectWindow)
{
    zel_MdiTreeDialog* window = open(project);
    ASSERT_NE(window->menuBar(), nullptr);
    EXPECT_EQ(main->installedMenu(), window->menuBar());
    EXPECT_EQ(main->installedToolBar(), window->toolBar());
    EXPECT_EQ(barOf(*window->menuBar()), (std::vector<std::string>{"File", "Edit", "Tree", "Extra", "Window", "Help"}));
    const std::vector<std::string> tree = menuLines(*window->menuBar()->itemAt(2)->submenu());
    EXPECT_EQ(tree,
              (std::vector<std::string>{"Edit tree definitions...",
                                        "--",
                                        "Expand",
                                        "Collapse",
                                        "Expand all",
                                        "--",
                                        "Edit object...",
                                        "Insert as project...",
                                        "Insert as structure...",
                                        "Select from catalogue...",
                                        "--",
                                        "Zoom",
                                        "Pan",
                                        "Preview",
                                        "--",
                                        "Major objects",
                                        "--",
                                        "Sorted tree (on)",
                                        "--",
                                        "Inspector",
                                        "--",
                                        "Tree type",
                                        "  Alpha",
                                        "  Beta (on)",
                                        "  Delta",
                                        "  Epsilon",
                                        "  Eta",
                                        "  Gamma",
                                        "  Iota",
                                        "  Kappa",
                                        "  Theta",
                                        "  Zeta",
                                        "--",
                                        "Quick insert",
                                        "Table shows sub-objects only",
                                        "--",
                                        narrowText(zel_LangInterface::langStr(vc_String(L"MENU_ACTUAL")).wstr())}));
    EXPECT_EQ(buttonsOf(*window), (std::vector<std::string>{"|8",
                                                            "OPENDATABASE",
                                                            "SAVE",
                                                            "|8",
                                                            "OPENTREE",
                                                            "|8",
                                                            "PREVLAYER",
                                                            "NEXTLAYER",
                                                            "ALLLAYER",
                                                            "|8",
                                                            "OBJECTEDIT",
                                                            "OBJECTMANAGERSINGLE",
                                                            "OBJECTMANAGERMULTI",
                                                            "SELECTORSINGLE",
                                                            "|8",
                                                            "[definitions]",
                                                            "|8",
                                                            "ONLYSUB",
                                                            "SUBN",
                                                            "INSPECTOR",
                                                            "VIEWER",
                                                            "TREESORTED",
                                                            "SEARCHPROJECT",
                                                            "|1",
                                                            "HELP"}));
    EXPECT_TRUE(window->toolButton(L"ONLYSUB")->isPressed());
    EXPECT_TRUE(window->toolButton(L"TREESORTED")->isPressed());
}

TEST_F(MdiTreeDialogTest, FileMenuWithAndWithoutTheArticleDatabase)
{
    struct Case {
        const char* catalogue;
        std::size_t exportAt;
        std::size_t saveAt;
    };
    for (const Case& c : {Case{nullptr, 7, 11}, Case{"selektor", 5, 9}, Case{"Selector", 5, 9}}) {
        SCOPED_TRACE(c.catalogue != nullptr ? c.catalogue : "unset");
        wintest::ScopedEnv catalogue("ZEL_USECATALOG",
                                     c.catalogue != nullptr ? std::optional<std::string>(c.catalogue) : std::nullopt);
        zel_MdiTreeDialog* window = open(project);
        VMenu* file = window->menuBar()->itemAt(0)->submenu();
        EXPECT_EQ(narrowText(file->itemAt(c.exportAt)->label()), "Export");
        EXPECT_EQ(narrowText(file->itemAt(c.saveAt)->label()), "Save");
        main->closeChild(window);
    }
}

TEST_F(MdiTreeDialogTest, WasteBasketWindowHasFewerMenusAndButtons)
{
    ow_WasteBasket basket;
    zel_MdiTreeDialog* window = open(&basket);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(barOf(*window->menuBar()), (std::vector<std::string>{"Extra", "Window", "Help"}));
    EXPECT_EQ(buttonsOf(*window), (std::vector<std::string>{"|8", "PREVLAYER", "NEXTLAYER", "ALLLAYER", "|8",
                                                            "[definitions]", "|8", "ONLYSUB", "SUBN"}));
    main->closeChild(window);
}

TEST_F(MdiTreeDialogTest, ProjectManagerModeDisablesAndLeavesOutEditing)
{
    // A plain user, whatever tests before left behind.
    ow_UserManager::instance()->setBasicRights(false, false, false, false, false, false, false, false, false, false,
                                               false, false, false);
    giu_GuiContext::instance().setAppMode(1);
    zel_MdiTreeDialog* window = open(project);
    EXPECT_EQ(barOf(*window->menuBar()), (std::vector<std::string>{"File", "Edit", "Tree", "Window", "Help"}));
    const auto file = menuLines(*window->menuBar()->itemAt(0)->submenu());
    EXPECT_EQ(file[0], "Open project database... (off)");
    EXPECT_EQ(file[1], "Close project database (off)");
    EXPECT_EQ(file.back(), "Exit");
    const auto edit = menuLines(*window->menuBar()->itemAt(1)->submenu());
    for (const std::string& line : edit) {
        EXPECT_EQ(line.find("Show clipboard"), std::string::npos);
        EXPECT_EQ(line.find("Work copy"), std::string::npos);
    }
    const auto tree = menuLines(*window->menuBar()->itemAt(2)->submenu());
    EXPECT_EQ(tree[0], "Edit tree definitions... (off)");
    EXPECT_EQ(tree[6], "Edit object... (off)");
    EXPECT_EQ(tree[7], "Insert as project... (off)");
    EXPECT_EQ(tree[8], "Insert as structure... (off)");
    EXPECT_EQ(tree[9], "--");
    EXPECT_EQ(tree[14], "Major objects (off)");
    EXPECT_EQ(tree[18], "Inspector (off)");
    EXPECT_EQ(tree[20], "Quick insert (off)");
    for (const std::string& line : tree)
        EXPECT_EQ(line.find("Tree type"), std::string::npos);
    // The definition menu is made but placed nowhere.
    ASSERT_NE(window->definitionMenu(), nullptr);
    EXPECT_EQ(window->definitionMenu()->count(), 0u);
    const auto buttons = buttonsOf(*window);
    EXPECT_EQ(buttons, (std::vector<std::string>{"|8",
                                                 "OPENDATABASE (off)",
                                                 "SAVE (off)",
                                                 "|8",
                                                 "OPENTREE (off)",
                                                 "|8",
                                                 "PREVLAYER",
                                                 "NEXTLAYER",
                                                 "ALLLAYER",
                                                 "|8",
                                                 "OBJECTEDIT (off)",
                                                 "|8",
                                                 "[definitions]",
                                                 "|8",
                                                 "USER (off)",
                                                 "CHGPWD",
                                                 "ONLYSUB",
                                                 "SUBN",
                                                 "INSPECTOR (off)",
                                                 "VIEWER",
                                                 "TREESORTED",
                                                 "|1",
                                                 "HELP"}));
    EXPECT_FALSE(window->definitionBox()->isEnabled());
}

TEST_F(MdiTreeDialogTest, OnlySubSwitchesTheAllLevelsButton)
{
    zel_MdiTreeDialog* window = open(project);
    VButton* onlySub = window->toolButton(L"ONLYSUB");
    VButton* allLevels = window->toolButton(L"SUBN");
    ASSERT_TRUE(core.click(onlySub->handle()));
    EXPECT_FALSE(window->onlySub());
    EXPECT_FALSE(onlySub->isPressed());
    EXPECT_FALSE(allLevels->isEnabled());
    window->toggleOnlySub();
    EXPECT_TRUE(window->onlySub());
    EXPECT_TRUE(allLevels->isEnabled());
    window->toggleAllLevels();
    EXPECT_TRUE(window->allLevels());
    EXPECT_TRUE(allLevels->isPressed());
}

// ===== read-only sessions ==========================================================================

TEST_F(MdiTreeDialogTest, CommandsThatChangeDataDoNothingInAReadOnlySession)
{
    zel_MdiTreeDialog* window = open(project);
    project->setName(zel_UcString(L"Changed"));
    ASSERT_TRUE(theDatabase().hasChangedObjects());
    ow_GlobalContext::instance().kernelState().setReadOnly(true);
    window->onQuickObjectInsert();
    EXPECT_FALSE(main->isQuickInsertShown());
    EXPECT_EQ(main->keyPress(0x2053, 0), 1);
    EXPECT_TRUE(theDatabase().hasChangedObjects()) << "Ctrl+S saves nothing in a read-only session";
    ow_GlobalContext::instance().kernelState().setReadOnly(false);
    // The dialog shows its layout from the shipped layouts.
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    window->onQuickObjectInsert();
    EXPECT_TRUE(main->isQuickInsertShown());
}

// ===== the password ================================================================================

TEST_F(MdiTreeDialogTest, ThePasswordChangesOnlyWithTheRightOldOneAndTwoEqualNewOnes)
{
    auto* user = new (PClassObject<ow_User>::Pointer()) ow_User();
    user->setName(zel_UcString(L"anna"));
    user->setPassword(vc_String(L"old-one"));
    ow_UserManager* users = ow_UserManager::instance();
    ASSERT_NE(users, nullptr);
    const zel_String savedLoid = users->currentUserLoid();
    const zel_UcString savedName = users->currentUserName();
    const std::wstring savedUid = users->currentUserUid() != nullptr ? users->currentUserUid() : L"";
    users->setCurrentUser(theDatabase().loidText(user), zel_UcString(L"anna"), L"uid-anna");
    zel_MdiTreeDialog* window = open(project);
    struct Case {
        const char* what;
        std::vector<std::wstring> answers;
        const wchar_t* works;  // the password afterwards
        bool told = false;     // a message box says why nothing changed
    };
    const Case cases[] = {
        {"a wrong old password changes nothing", {L"guess"}, L"old-one", true},
        {"two different new ones change nothing", {L"old-one", L"new-1", L"new-2"}, L"old-one", true},
        {"cancelled at the second new one", {L"old-one", L"new-1", L""}, L"old-one"},
        {"the right old one and two equal new ones", {L"old-one", L"new-1", L"new-1"}, L"new-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            core.script().answerText(c.answers[i].empty() ? 0 : 1, c.answers[i]);
        if (c.told)
            core.script().answer(1);
        const std::size_t asked = core.questions().size();
        const std::size_t boxes = core.messageBoxes().size();
        window->onChangePassword();
        EXPECT_TRUE(core.script().empty());
        // No question carries the stored value.
        for (std::size_t i = asked; i < core.questions().size(); ++i) {
            EXPECT_TRUE(core.questions()[i].question.initialText.empty());
            EXPECT_NE(core.questions()[i].question.caption.find(L"anna"), std::wstring::npos);
        }
        EXPECT_EQ(core.messageBoxes().size() - boxes, c.told ? 1u : 0u);
        EXPECT_TRUE(user->checkPassword(vc_String(c.works)));
    }
    users->setCurrentUser(savedLoid, savedName, savedUid.c_str());
}

// ===== panes =======================================================================================

TEST_F(MdiTreeDialogTest, ResizingKeepsTheProportionsTheSashesWereLeftAt)
{
    zel_MdiTreeDialog* window = open(project);
    window->move(VFrame{0, 0, 1000, 700});
    const VFrame tree0 = window->treeView()->frame();
    const VFrame table0 = window->tableView()->frame();
    // At the start the tree takes 70 % and the second table has no width.
    EXPECT_NEAR(static_cast<double>(tree0.height + 20) / (tree0.height + table0.height + 40), 0.7, 0.05);
    EXPECT_EQ(window->secondTableView()->frame().width, 0);

    window->dragHorizontalSash(400);
    window->dragVerticalSash(300);
    const double ratio = window->treeTableRatio();
    const double split = window->tableSplitRatio();
    EXPECT_GT(split, 0.0);
    window->move(VFrame{0, 0, 1200, 780});
    const double treeHeight = window->treeView()->frame().height;
    const double tableHeight = window->tableView()->frame().height;
    EXPECT_NEAR(treeHeight / tableHeight, ratio, 0.1);
    EXPECT_NEAR(static_cast<double>(window->secondTableView()->frame().width) / window->tableView()->frame().width,
                split, 0.1);

    // A table left without height stays (almost) without height.
    window->dragHorizontalSash(780);
    EXPECT_EQ(window->treeTableRatio(), 100000.0);
    window->move(VFrame{0, 0, 1200, 600});
    EXPECT_LE(window->tableView()->frame().height, 1);
}

// ===== clipboards ==================================================================================

TEST_F(MdiTreeDialogTest, TheClipboardOpensInANewWindowTitledByIt)
{
    zel_MdiTreeDialog* window = open(project);
    EXPECT_EQ(window->onShowDbClipboard(), 0);  // no clipboard manager
    auto* manager = new (PClassObject<zel_ClipBoardManager>::Pointer()) zel_ClipBoardManager();
    ow_GlobalContext::instance().setClipBoardManager(manager);
    EXPECT_EQ(window->onShowDbClipboard(), 1);
    ow_GlobalContext::instance().setClipBoardManager(nullptr);
    ASSERT_EQ(main->treeWindows().size(), 2u);
    zel_MdiTreeDialog* shown = main->treeWindows()[1];
    EXPECT_NE(dynamic_cast<zel_ClipBoard*>(shown->rootObject()), nullptr);
    EXPECT_NE(shown->title().find(L"Clipboard"), std::wstring::npos);
    EXPECT_EQ(window->objectToOpen(), nullptr);
}

TEST_F(MdiTreeDialogTest, AUserAdministrationWindowKeepsTheUserManagerAsItsRoot)
{
    // An object of the user manager's type; the session has no system
    // database, so no user manager object replaces it.
    zel_PropertyObject* users = world("VCS-UMGR");
    giu_GuiContext::instance().setAppMode(1);
    zel_MdiTreeDialog* window = open(users);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->userAdministration());
    EXPECT_TRUE(window->toolButton(L"USER")->isPressed());
    vc_Collection<vc_LinkAction> links;
    vc_Collection<vc_ChangeAction> changes;
    vc_Collection<vc_Action> actions;
    vc_Collection<vc_DeleteAction> deletes;
    vc_DeleteAction gone(users);
    deletes.append(&gone);
    EXPECT_TRUE(window->onDatabaseChange(links, changes, actions, deletes));
    EXPECT_FALSE(window->isClosePending());
    EXPECT_EQ(window->rootObject(), theDatabase().userManagerObject());
    EXPECT_EQ(window->tableObjects().count(), 0u);
    core.processMessages();
    EXPECT_EQ(main->treeWindows().size(), 1u);
    // Its close is the window's own, not the program's end.
    EXPECT_EQ(window->onCloseUserAdministration(), 1);
    EXPECT_TRUE(main->treeWindows().empty());
    EXPECT_FALSE(main->isClosing());
}

// Users, groups and roles are copied and pasted through the system
// database's clipboard: the user administration's window makes that
// database's clipboard manager the current one, made there when it has none
// and taken again by a second window; another project-manager window leaves
// the session's clipboard as it is.
TEST_F(MdiTreeDialogTest, AUserAdministrationWindowMakesTheSystemDatabasesClipboardCurrent)
{
    ow_Database& db = theDatabase();
    const vc_String system = db.systemDbName();
    ASSERT_TRUE(db.connectDatabase(system));
    const auto systemManagers = [&system] {
        ow_DirtyHelper guard;
        PLinkVstr found = PClassObject<zel_ClipBoardManager>::Pointer()->select(system.asChar(), 0, PPredicate());
        std::vector<zel_ClipBoardManager*> managers;
        for (std::size_t i = 0; i < found.size(); ++i)
            managers.push_back(static_cast<zel_ClipBoardManager*>(found[i].get()));
        return managers;
    };
    ASSERT_TRUE(systemManagers().empty());
    auto* own = new (PClassObject<zel_ClipBoardManager>::Pointer()) zel_ClipBoardManager;
    ow_GlobalContext::instance().setClipBoardManager(own);
    giu_GuiContext::instance().setAppMode(1);

    ASSERT_NE(open(project), nullptr);
    EXPECT_EQ(ow_GlobalContext::instance().clipBoardManager(), own);

    zel_MdiTreeDialog* window = open(world("VCS-UMGR"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->userAdministration());
    const std::vector<zel_ClipBoardManager*> made = systemManagers();
    ASSERT_EQ(made.size(), 1u) << "one clipboard manager made in the system database";
    EXPECT_EQ(ow_GlobalContext::instance().clipBoardManager(), made[0]);

    ow_GlobalContext::instance().setClipBoardManager(own);
    ASSERT_NE(open(world("VCS-UMGR")), nullptr);
    EXPECT_EQ(systemManagers(), made);
    EXPECT_EQ(ow_GlobalContext::instance().clipBoardManager(), made[0]);
}

}  // namespace

namespace zel_MdiTreeDialog_commands_test_cpp {

// The command system the window's import, export and search entries hand
// their commands to; its copy and paste go through the clipboard manager.
class RecordingCommands : public infotest::ClipboardCommands {
public:
    bool runCommand(const char* className, zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*) override
    {
        ran.emplace_back(className != nullptr ? className : "");
        objects.push_back(object);
        return true;
    }
    int showInDrawing(DrawingView view, zel_PropertyObject* object, bool) override
    {
        shown.emplace_back(view, object);
        return 1;
    }
    std::vector<std::string> ran;
    std::vector<zel_PropertyObject*> objects;
    std::vector<std::pair<DrawingView, zel_PropertyObject*>> shown;
};

class CommandMenuTest : public MdiTreeDialogTest {
protected:
    void SetUp() override
    {
        MdiTreeDialogTest::SetUp();
        previous = ow_GlobalContext::instance().cmdSystem();
        ow_GlobalContext::instance().setCmdSystem(&commands);
        // The inspector's and the viewer's layouts.
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCmdSystem(previous);
        layouts.reset();
        MdiTreeDialogTest::TearDown();
    }
    std::unique_ptr<wintest::ScopedEnv> layouts;
    // The user selects the object in the window's tree.
    // The project's objects show in its structure tree ("Alpha").
    static void select(zel_MdiTreeDialog* window, zel_PropertyObject* object)
    {
        ASSERT_NE(window->treeView(), nullptr);
        if (narrowText(window->currentDefinition().word(0).asWChar()) != "Alpha")
            window->selectDefinition("Alpha");
        window->treeView()->treeControl()->expandAll();
        ASSERT_NE(window->treeView()->treeControl()->selectObject(object), 0u);
        window->treeView()->notifySelectionChanged();
        ASSERT_EQ(window->currentObject(), object);
    }
    static VMenuItem* entry(zel_MdiTreeDialog* window, const wchar_t* menu, const wchar_t* sub, const wchar_t* key)
    {
        const auto label = [](const wchar_t* k) { return zel_LangInterface::langStr(vc_String(k)).wstr(); };
        VMenuItem* top = window->menuBar()->itemLabelled(label(menu));
        VMenuItem* item =
            top != nullptr && top->submenu() != nullptr ? top->submenu()->itemLabelled(label(sub)) : nullptr;
        if (key == nullptr || item == nullptr)
            return item;
        return item->submenu() != nullptr ? item->submenu()->itemLabelled(label(key)) : nullptr;
    }
    RecordingCommands commands;
    VirtualCmdSystem* previous = nullptr;
};

TEST_F(CommandMenuTest, TheImportAndExportEntriesRunTheirCommands)
{
    zel_MdiTreeDialog* window = open(project);
    const struct {
        const wchar_t* menu;
        const wchar_t* key;
        const char* command;
    } cases[] = {
        {L"MENU_EXPORTMENU", L"MENU_AUCOEXPORT", "qbr_AucotecExport"},
        {L"MENU_IMPORTMENU", L"MENU_AUCOIMPORT", "qbr_AucotecImport"},
        {L"MENU_IMPORTMENU", L"MENU_CSVIMPORT", "zel_CSVImport"},
        {L"MENU_IMPORTMENU", L"MENU_EXCELXMLIMPORT", "cmd_ExcelXmlImport"},
        {L"MENU_IMPORTMENU", L"MENU_ACCESSIMPORT", "zel_ImportAccessCmd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        commands.ran.clear();
        VMenuItem* item = entry(window, L"MENU_FILE", c.menu, c.key);
        ASSERT_NE(item, nullptr);
        item->choose();
        EXPECT_EQ(commands.ran, std::vector<std::string>{c.command});
    }
    main->closeChild(window);
}

// With the switch "VOR" on, the list import runs for the project of the
// selected object, and only when that project stands below a root project.
TEST_F(CommandMenuTest, TheListImportTakesTheProjectOfTheSelectedObject)
{
    wintest::ScopedEnv vor("VOR", std::string("ON"));
    zel_MdiTreeDialog* window = open(project);
    select(window, pipe);
    VMenuItem* item = entry(window, L"MENU_FILE", L"MENU_IMPORTMENU", L"MENU_VORMAKIMPORT");
    ASSERT_NE(item, nullptr);
    item->choose();
    EXPECT_TRUE(commands.ran.empty()) << "a project without a root project";
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    root->addSubObject(project, ow_LinkKind::STRUCTURE);
    item->choose();
    EXPECT_EQ(commands.ran, std::vector<std::string>{"zel_VORMAKImport"});
    EXPECT_EQ(commands.objects, std::vector<zel_PropertyObject*>{project}) << "the pipe's project, not the pipe";
    main->closeChild(window);
}

// The window's table leaves as a worksheet through the table view's own
// export, not as a stand-in's note.
TEST_F(CommandMenuTest, TheWorksheetExportIsTheTableViews)
{
    zel_MdiTreeDialog* window = open(project);
    VMenuItem* item = entry(window, L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_EXCELXMLPRINT");
    ASSERT_NE(item, nullptr);
    item->choose();
    EXPECT_TRUE(commands.ran.empty());
    main->closeChild(window);
}

// The search is preset from the selected object's project only when that
// project belongs to a root project; without one nothing is searched.
TEST_F(CommandMenuTest, TheSearchEntrySearchesTheProjectOfTheSelection)
{
    zel_MdiTreeDialog* window = open(project);
    VMenuItem* search = entry(window, L"MENU_EDIT", L"MENU_SEARCHOBJS", nullptr);
    ASSERT_NE(search, nullptr);
    search->choose();
    EXPECT_TRUE(commands.ran.empty()) << "a project without a root project";

    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    root->addSubObject(project, ow_LinkKind::STRUCTURE);
    ASSERT_EQ(project->getRootProject(), root);
    search->choose();
    EXPECT_EQ(commands.ran, std::vector<std::string>{"cm_SearchInDatabases"});
    EXPECT_EQ(commands.objects, std::vector<zel_PropertyObject*>{project});
    main->closeChild(window);
}

// The tool button, the Tree menu's entry and Ctrl+I reach the one inspector
// of the window; the button's pressed state and the entry's check mark say
// whether it is shown. Ctrl+I only shows it (a second press keeps it).
TEST_F(CommandMenuTest, TheInspectorEntriesToggleTheInspectorOnTheSelection)
{
    const struct {
        const char* what;
        std::function<void(zel_MdiTreeDialog*)> act;
        bool secondHides;
    } cases[] = {
        {"tool button", [](zel_MdiTreeDialog* w) { w->toolButton(L"INSPECTOR")->clicked(); }, true},
        {"menu entry", [](zel_MdiTreeDialog* w) { entry(w, L"MENU_TREE", L"MENU_INSPECTOR", nullptr)->choose(); },
         true},
        {"Ctrl+I", [](zel_MdiTreeDialog* w) { w->keyPress(0x2049); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel_MdiTreeDialog* window = open(project);
        ASSERT_NE(window->toolButton(L"INSPECTOR"), nullptr);
        VMenuItem* item = entry(window, L"MENU_TREE", L"MENU_INSPECTOR", nullptr);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(window->currentObject(), nullptr);
        c.act(window);
        ASSERT_NE(window->inspector(), nullptr);
        EXPECT_FALSE(window->inspector()->isHidden());
        EXPECT_EQ(window->inspector()->shownObject(), window->currentObject());
        EXPECT_TRUE(window->toolButton(L"INSPECTOR")->isPressed());
        EXPECT_TRUE(item->isChecked());
        zel_InspectorInfo* first = window->inspector();
        c.act(window);
        EXPECT_EQ(window->inspector(), first) << "one inspector per window";
        EXPECT_EQ(window->inspector()->isHidden(), c.secondHides);
        EXPECT_EQ(window->toolButton(L"INSPECTOR")->isPressed(), !c.secondHides);
        EXPECT_EQ(item->isChecked(), !c.secondHides);
        main->closeChild(window);
    }
}

// While shown, the inspector follows the tree's selection; its own close
// hides it and releases the button and the check mark.
TEST_F(CommandMenuTest, TheInspectorFollowsTheSelectionAndItsCloseReleasesTheButton)
{
    zel_MdiTreeDialog* window = open(project);
    window->toggleInspector();
    ASSERT_NE(window->inspector(), nullptr);
    select(window, pipe);
    EXPECT_EQ(window->inspector()->shownObject(), pipe);
    EXPECT_EQ(window->inspector()->close(), 1);
    EXPECT_TRUE(window->inspector()->isHidden());
    EXPECT_FALSE(window->toolButton(L"INSPECTOR")->isPressed());
    EXPECT_FALSE(entry(window, L"MENU_TREE", L"MENU_INSPECTOR", nullptr)->isChecked());
    // A close of the hidden inspector does not bring it back.
    EXPECT_EQ(window->inspector()->close(), 1);
    EXPECT_TRUE(window->inspector()->isHidden());
    EXPECT_FALSE(window->toolButton(L"INSPECTOR")->isPressed());
    main->closeChild(window);
}

// A viewer that notes what it is asked to do.
struct NotedViewer : ViewerObject {
    explicit NotedViewer(std::vector<std::string>& notes) : notes(notes) {}
    bool initialize() override { return true; }
    void terminate() override { notes.push_back("terminate"); }
    std::string fileExtensions() override { return ".PDF"; }
    void releaseWindow(ui::Handle) override {}
    void windowResized(ui::Handle) override {}
    void showFile(ui::Handle, const std::wstring& path) override { notes.push_back("show " + narrowText(path)); }
    std::vector<std::string>& notes;
};

std::vector<std::string> g_viewerNotes;

// The viewer button shows and hides the window's viewer, which follows the
// selection while shown, hides on its own close and goes with the window.
TEST_F(CommandMenuTest, TheViewerButtonTogglesTheViewerWhichGoesWithTheWindow)
{
    g_viewerNotes.clear();
    zel_ViewerInfo::setModuleSource([] {
        std::vector<std::unique_ptr<ViewerObject>> modules;
        modules.push_back(std::make_unique<NotedViewer>(g_viewerNotes));
        return modules;
    });
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "mdi viewer report.pdf";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "%PDF";
    zel_WorldObject* report = world("ZEL-REPO");
    report->setPropertyText(vc_String(L"P_filename"), vc_String(file.wstring()), false);

    zel_MdiTreeDialog* window = open(project);
    VButton* button = window->toolButton(L"VIEWER");
    ASSERT_NE(button, nullptr);
    button->clicked();
    ASSERT_NE(window->viewer(), nullptr);
    EXPECT_FALSE(window->viewer()->isHidden());
    EXPECT_TRUE(button->isPressed());
    select(window, report);
    EXPECT_EQ(window->viewer()->currentObject(), report);
    EXPECT_EQ(g_viewerNotes, std::vector<std::string>{"show " + file.string()});
    button->clicked();
    EXPECT_TRUE(window->viewer()->isHidden());
    EXPECT_FALSE(button->isPressed());
    button->clicked();
    EXPECT_FALSE(window->viewer()->isHidden());
    // The viewer's own close: hidden, the button released.
    EXPECT_EQ(window->viewer()->close(), 1);
    EXPECT_TRUE(window->viewer()->isHidden());
    EXPECT_FALSE(button->isPressed());
    g_viewerNotes.clear();
    main->closeChild(window);
    EXPECT_EQ(g_viewerNotes, std::vector<std::string>{"terminate"});
    zel_ViewerInfo::setModuleSource(nullptr);
    std::filesystem::remove(file);
}

// Zoom, pan and preview are offered by what the selection is (a drawing;
// an object with graphics, zoomed only where a graphic lies in the current
// drawing) and run the command system's drawing commands on it.
TEST_F(CommandMenuTest, TheDrawingEntriesFollowTheSelectionAndRunTheDrawingCommands)
{
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    project->addSubObject(drawing, ow_LinkKind::PROJECT);
    zel_WorldObject* shown = world("ZEL-PIPE");
    auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
    shown->addObjectGraphic(graphic);
    auto* elsewhere = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    using View = VirtualCmdSystem::DrawingView;
    const struct {
        const char* what;
        zel_PropertyObject* selected;
        zel_CadDrawing* current;
        bool zoom;
        bool preview;
    } cases[] = {
        {"a project", project, nullptr, false, false},
        {"a drawing", drawing, nullptr, true, true},
        {"an object without graphics", pipe, nullptr, false, false},
        {"an object with graphics, no current drawing", shown, nullptr, true, true},
        {"an object with graphics, none in the current drawing", shown, elsewhere, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ow_GlobalContext::instance().setCurrentDrawing(c.current);
        // The window's root is what its tree has selected at first.
        zel_MdiTreeDialog* window = open(c.selected);
        ASSERT_EQ(window->currentObject(), c.selected);
        VMenuItem* tree = window->menuBar()->itemLabelled(zel_LangInterface::langStr(vc_String(L"MENU_TREE")).wstr());
        ASSERT_NE(tree, nullptr);
        window->updateTreeMenu(*tree->submenu());
        EXPECT_EQ(entry(window, L"MENU_TREE", L"MENU_ZOOM", nullptr)->isEnabled(), c.zoom);
        EXPECT_EQ(entry(window, L"MENU_TREE", L"MENU_PAN", nullptr)->isEnabled(), c.zoom);
        EXPECT_EQ(entry(window, L"MENU_TREE", L"MENU_PREVIEW", nullptr)->isEnabled(), c.preview);
        main->closeChild(window);
    }
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    using Shown = std::pair<View, zel_PropertyObject*>;
    zel_MdiTreeDialog* window = open(shown);
    ASSERT_EQ(window->currentObject(), shown);
    for (const wchar_t* key : {L"MENU_ZOOM", L"MENU_PAN", L"MENU_PREVIEW"})
        entry(window, L"MENU_TREE", key, nullptr)->choose();
    EXPECT_EQ(commands.shown, (std::vector<Shown>{{View::Zoom, shown}, {View::Pan, shown}, {View::Preview, shown}}));
    main->closeChild(window);
    commands.shown.clear();
    window = open(drawing);
    for (const wchar_t* key : {L"MENU_ZOOM", L"MENU_PAN", L"MENU_PREVIEW"})
        entry(window, L"MENU_TREE", key, nullptr)->choose();
    EXPECT_EQ(commands.shown,
              (std::vector<Shown>{{View::Zoom, drawing}, {View::Pan, drawing}, {View::Preview, drawing}}));
    main->closeChild(window);
}

// System copy puts the selection on the user's clipboard in the clipboard
// database (shared by every client); system paste makes a copy of it under
// the selection; the project clipboard entry opens a tree window on that
// clipboard.
TEST_F(CommandMenuTest, SystemCopyAndPasteGoThroughTheSharedClipboard)
{
    ow_Database& db = theDatabase();
    const vc_String shared = db.clipboardDbName();
    ASSERT_FALSE(shared.isEmpty());
    zel_MdiTreeDialog* window = open(project);
    select(window, pipe);
    entry(window, L"MENU_EDIT", L"MENU_SYSTEMCOPY", nullptr)->choose();
    ASSERT_TRUE(db.isConnected(shared)) << "the clipboard database";
    zel_ClipBoardManager* manager = nullptr;
    {
        ow_DirtyHelper guard;
        manager = ow_DatabaseManagers::current().clipBoardManager(db, shared);
    }
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager, ow_GlobalContext::instance().clipBoardManager()) << "not the session's own clipboard";
    EXPECT_FALSE(manager->isEmpty(zel_UcString(vc_Environment::userName().asWChar())));

    const auto pipesUnder = [this] {
        vc_Collection<zel_PropertyObject> subs;
        project->collectSubObjectsDeep(subs, 0xFF, zel_TypeNumberList(), zel_TypeNumberList(), 10);
        int count = 0;
        for (std::uint32_t i = 0; i < subs.count(); ++i)
            count += std::string(subs.at(i)->type().asChar()) == "ZEL-PIPE" ? 1 : 0;
        return count;
    };
    // What the tree shows below the project.
    const auto pipesShown = [this, window] {
        zel_TreeControl* control = window->treeView()->treeControl();
        vc_Collection<zel_PropertyObject> below;
        control->collectObjectsBelow(control->handleOfObject(project), below, false);
        int count = 0;
        for (std::uint32_t i = 0; i < below.count(); ++i)
            count += std::string(below.at(i)->type().asChar()) == "ZEL-PIPE" ? 1 : 0;
        return count;
    };
    const int before = pipesUnder();
    const int shownBefore = pipesShown();
    select(window, project);
    const std::size_t boxesBefore = core.messageBoxes().size();
    entry(window, L"MENU_EDIT", L"MENU_SYSTEMPASTE", nullptr)->choose();
    for (std::size_t i = boxesBefore; i < core.messageBoxes().size(); ++i)
        ADD_FAILURE() << narrowText(core.messageBoxes()[i].text);
    EXPECT_EQ(pipesUnder(), before + 1);
    EXPECT_EQ(pipesShown(), shownBefore + 1) << "the copy shows in the tree";

    const std::size_t windows = main->treeWindows().size();
    EXPECT_EQ(window->onShowProjectClipboard(), 1);
    ASSERT_EQ(main->treeWindows().size(), windows + 1);
    zel_MdiTreeDialog* opened = main->treeWindows().back();
    EXPECT_NE(dynamic_cast<zel_ClipBoard*>(opened->rootObject()), nullptr);
    main->closeChild(opened);
    main->closeChild(window);
}

// The template dialog of the RTF report is handed the template it proposes
// (the object's type in the object templates' folder) as a path of this
// system: with "\\" the dialog would take the whole text for one file name.
TEST_F(CommandMenuTest, TheReportTemplateIsProposedAsAPathOfThisSystem)
{
    zel_MdiTreeDialog* window = open(project);
    select(window, project);
    infotest::FileDialogProposals presenter;
    core.setPresenter(&presenter);
    window->onRtfPrint();
    core.setPresenter(nullptr);
    main->closeChild(window);
    ASSERT_EQ(presenter.proposals.size(), 1u);
    const std::wstring& proposed = presenter.proposals.front();
    EXPECT_EQ(proposed.find(L'\\'), std::wstring::npos) << narrowText(proposed.c_str());
    EXPECT_EQ(proposed, win::ToNativePath(vc_Environment::objectRtfPath().wstr()) + L"/" +
                            vc_String(project->type().asChar()).wstr() + L".rtf");
}

// In a Quintar installation the report first asks whether the logic
// analyser checks the object; only a yes runs the property check.
TEST_F(CommandMenuTest, TheQuintarReportAsksForTheLogicAnalyser)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "mdi rtf templates";
    std::filesystem::create_directories(folder);
    const std::filesystem::path templ = folder / "Project.rtf";
    std::ofstream(templ) << "{\\rtf1 }";
    wintest::ScopedEnv quintar("QUINTAR", "ON");
    const std::wstring question = zel_LangInterface::langStr(vc_String(L"YESNO_LOGICANALYSER")).wstr();
    ASSERT_NE(question, L"YESNO_LOGICANALYSER") << "the text is in the language file";
    for (const int answer : {ui::kAnswerNo, ui::kAnswerYes}) {
        SCOPED_TRACE(answer);
        zel_MdiTreeDialog* window = open(project);
        select(window, project);
        commands.ran.clear();
        const std::size_t boxes = core.messageBoxes().size();
        // The template, the question, then the box that no RTF viewer started.
        core.script().answerText(1, templ.wstring()).answer(answer).answer(1);
        window->onRtfPrint();
        ASSERT_GT(core.messageBoxes().size(), boxes);
        EXPECT_EQ(core.messageBoxes()[boxes].text, question);
        EXPECT_EQ(commands.ran, answer == ui::kAnswerYes ? std::vector<std::string>{"zel_CheckPropertyCmd"}
                                                         : std::vector<std::string>{});
        core.script().clear();
        main->closeChild(window);
    }
    std::filesystem::remove_all(folder);
}

// In the project manager the window's report menu has no object of its
// own: a report chosen from it is made for the object selected in the tree,
// which the logic analyser of a Quintar installation is offered first.
TEST_F(CommandMenuTest, AProjectManagerReportIsMadeForTheTreesSelection)
{
    class Yes : public zel_ErrorManager {
    public:
        bool askYesNo(zel_UcString) override { return true; }
    } yes;
    zel_ErrorManager* previousErrors = ow_GlobalContext::instance().errorManager();
    ow_GlobalContext::instance().setErrorManager(&yes);
    const std::filesystem::path reports = std::filesystem::path(::testing::TempDir()) / "mdi report templates";
    std::filesystem::create_directories(reports / "PipeList");
    std::ofstream(reports / "PipeList" / "start.tpl") << "APP_TEMPLATE=list.rtf\nAPP_EXTENTION=rtf\n";
    wintest::ScopedEnv reportPath("REPORT_PATH", reports.string());
    wintest::ScopedEnv quintar("QUINTAR", "ON");
    giu_GuiContext::instance().setAppMode(1);
    giu_GuiContext::instance().setMainView(main.get());
    zel_MdiTreeDialog* window = open(project);
    select(window, pipe);
    commands.ran.clear();
    commands.objects.clear();
    // The options dialog that follows is cancelled: no report is made.
    core.script().then([this] {
        VWindow* dialog = VWindow::fromHandle(ui::Core::instance().topModal());
        if (auto* options = kit_cast<giu_ReportFileDialog>(dialog))
            core.click(options->cancelButton()->handle());
    });
    VMenuItem* reportsEntry = entry(window, L"MENU_FILE", L"MENU_REPORTS", nullptr);
    ASSERT_NE(reportsEntry, nullptr);
    ASSERT_NE(reportsEntry->submenu(), nullptr);
    reportsEntry->submenu()->open();
    VMenuItem* pipeList = reportsEntry->submenu()->itemLabelled(L"PipeList");
    ASSERT_NE(pipeList, nullptr);
    pipeList->choose();
    EXPECT_EQ(commands.ran, std::vector<std::string>{"zel_CheckPropertyCmd"});
    EXPECT_EQ(commands.objects, std::vector<zel_PropertyObject*>{pipe});
    core.script().clear();
    main->closeChild(window);
    giu_GuiContext::instance().setAppMode(0);
    ow_GlobalContext::instance().setErrorManager(previousErrors);
    std::filesystem::remove_all(reports);
}

// A window without its tree (the class table's) has nothing to paste into
// and nothing to show in a drawing.
TEST_F(CommandMenuTest, TheEntriesOfAWindowWithoutATreeDoNothing)
{
    zel_MdiTreeDialog bare;
    EXPECT_EQ(bare.onSystemPaste(), 1);
    EXPECT_EQ(bare.onZoom(), 1);
    EXPECT_TRUE(commands.shown.empty());
}

// The last project-manager window without a main view ends the session
// and the program.
TEST_F(CommandMenuTest, TheLastProjectManagerWindowWithoutAMainViewEndsTheProgram)
{
    static std::vector<int> ended;
    ended.clear();
    void (*previousEnd)(int) = zel_MdiTreeDialog::endProgram;
    zel_MdiTreeDialog::endProgram = [](int code) { ended.push_back(code); };
    giu_GuiContext::instance().setAppMode(1);
    zel_MdiTreeDialog bare;
    EXPECT_EQ(bare.close(), 0);
    EXPECT_EQ(ended, std::vector<int>{0});
    zel_MdiTreeDialog::endProgram = previousEnd;
}

}  // namespace zel_MdiTreeDialog_commands_test_cpp
