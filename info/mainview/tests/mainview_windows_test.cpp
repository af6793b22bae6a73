// The main view's child windows on a stored project: the Window menu and its
// arrangements, closing the active window (the main tree window only after
// its question), the "MHLV" layout with the inspector beside the window,
// the quick insert dialog the view owns, and the objects made from a
// default object for the quick insert.

#include "slides_world.h"

#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "numbering_tool_world.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_InspectorInfo.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_QuickInsertDialog.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"
#include "zel_VoskareView.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace mainview_windows_test {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// A command system that records the assignments it was asked for.
class RecordingCommands : public VirtualCmdSystem {
public:
    void assignAll(zel_PropertyObject* object, zel_PropertyObject* other) override
    {
        assigned.emplace_back(object, other);
    }
    std::vector<std::pair<zel_PropertyObject*, zel_PropertyObject*>> assigned;
};

class MainViewWindowsTest : public slidestest::SlidesWorld {
protected:
    void SetUp() override
    {
        SlidesWorld::SetUp();
        ui::Core::instance().setScreens({{0, 0, 1920, 1080}});
        work = makeIn<zel_Project>(project());
        view = std::make_unique<zel_VoskareView>(VFrame{0, 0, 1000, 700}, L"main");
        view->setStoreObject(work);
        previousCommands = ow_GlobalContext::instance().cmdSystem();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCmdSystem(previousCommands);
        view.reset();
        SlidesWorld::TearDown();
    }
    ui::Core& core() { return ui::Core::instance(); }
    VMenuItem* windowEntry(const wchar_t* key) { return view->windowMenu()->itemLabelled(text(key)); }

    zel_Project* work = nullptr;
    std::unique_ptr<zel_VoskareView> view;
    VirtualCmdSystem* previousCommands = nullptr;
};

// ===== the Window menu =============================================================================

TEST_F(MainViewWindowsTest, TheWindowMenuHoldsItsEntriesBeforeTheListOfWindows)
{
    VPopupMenu* menu = view->windowMenu();
    ASSERT_EQ(menu->count(), zel_VoskareView::kWindowMenuEntries);
    const struct {
        const wchar_t* label;  // null: a separator
        const wchar_t* help;
    } expected[] = {
        {L"MENU_CASCADE", L"MENUHELP_CASCADE"},
        {L"MENU_TILEHORI", L"MENUHELP_TILEHORI"},
        {L"MENU_TILEVERT", L"MENUHELP_TILEVERT"},
        {L"MENU_ARRANGE", L"MENUHELP_ARRANGE"},
        {nullptr, nullptr},
        {L"MENU_CLOSE", L"MENUHELP_CLOSE"},
        {L"MENU_CLOSEALL", L"MENUHELP_CLOSE"},
        {nullptr, nullptr},
    };
    for (std::size_t i = 0; i < menu->count(); ++i) {
        VMenuItem* item = menu->itemAt(i);
        if (expected[i].label == nullptr) {
            EXPECT_TRUE(item->isSeparator()) << i;
            continue;
        }
        EXPECT_EQ(item->label(), text(expected[i].label)) << i;
        EXPECT_EQ(item->help(), text(expected[i].help)) << i;
        EXPECT_TRUE(item->isEnabled()) << i;
    }
    EXPECT_EQ(view->windowMenu(), menu) << "built once";
    // The help menu's entry.
    ASSERT_EQ(view->helpMenu()->count(), 1u);
    EXPECT_EQ(view->helpMenu()->itemAt(0)->label(), text(L"MENU_CONTENTS"));
}

// The messages the user is shown.
class ShownMessages : public zel_ErrorManager {
public:
    ShownMessages() { ow_GlobalContext::instance().setErrorManager(this); }
    ~ShownMessages() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void showMessage(const wchar_t* text) override { shown.emplace_back(text); }
    std::vector<std::wstring> shown;
};

// Help > Contents and the project bar's HELP button hand the suite's help
// file to the viewer program; a viewer that cannot start is named in a
// message.
TEST_F(MainViewWindowsTest, TheHelpEntryAndButtonOpenTheHelpFileInTheViewer)
{
    // The program's own texts: the message is to say something.
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
    const std::string help = dir.file("voskare help.chm");
    std::ofstream(help) << "chm";
    const std::string record = dir.file("viewer.txt");
    const std::string viewer = dir.file("viewer.sh");
    std::ofstream(viewer) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record << ".part'\n"
                          << "mv '" << record << ".part' '" << record << "'\n";
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    wintest::ScopedEnv file("HELP_FILE", help);
    // The viewer runs on its own: its record is awaited, at most five seconds.
    const auto recorded = [&] {
        for (int i = 0; i < 250 && !std::filesystem::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(record);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(record);
        return text;
    };
    VButton* button = nullptr;
    for (VWindow* child : view->projectToolBar()->childWindows())
        if (child->name() == L"HELP")
            button = kit_cast<VButton>(child);
    ASSERT_NE(button, nullptr);
    const struct {
        const char* what;
        std::function<void()> ask;
    } roads[] = {
        {"menu", [&] { view->helpMenu()->itemAt(0)->choose(); }},
        {"button", [&] { core().click(button->handle()); }},
    };
    // The opener is read as every configured program: its words, a path
    // with blanks in double quotes.
    const std::string spaced = dir.file("my viewer.sh");
    std::filesystem::copy_file(viewer, spaced);
    const struct {
        std::string configured;
        std::string given;  // what the viewer gets before the file
    } openers[] = {
        {viewer, ""},
        {"\"" + spaced + "\" --page 2", "--page\n2\n"},
    };
    for (const auto& road : roads) {
        ShownMessages messages;
        for (const auto& opener : openers) {
            wintest::ScopedEnv program("VOSKARE_OPEN_PROGRAM", opener.configured);
            road.ask();
            EXPECT_EQ(recorded(), opener.given + help + "\n") << road.what << ", " << opener.configured;
        }
        EXPECT_TRUE(messages.shown.empty()) << road.what;

        const std::string missing = dir.file("no such viewer");
        wintest::ScopedEnv program("VOSKARE_OPEN_PROGRAM", "\"" + missing + "\"");
        road.ask();
        ASSERT_EQ(messages.shown.size(), 1u) << road.what;
        const std::wstring said = messages.shown[0];
        EXPECT_NE(said.find(std::filesystem::path(missing).wstring()), std::wstring::npos) << road.what;
        EXPECT_NE(said.find(std::filesystem::path(help).wstring()), std::wstring::npos) << road.what;
        EXPECT_EQ(said.find(L"HELPVIEWER_NOT_STARTED"), std::wstring::npos) << "a text, not its key";
    }
}

TEST_F(MainViewWindowsTest, CascadeAndTilingArrangeTheOpenWindowsInTheClientArea)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(view->openTreeWindow(work), nullptr);
    const std::vector<zel_MdiTreeDialog*> trees = view->treeWindows();
    ASSERT_EQ(trees.size(), 3u);
    const auto [width, height] = view->clientSize();
    ASSERT_GT(width, 300);
    ASSERT_GT(height, 300);

    windowEntry(L"MENU_TILEHORI")->choose();
    int top = 0;
    for (zel_MdiTreeDialog* tree : trees) {
        const VFrame f = tree->frame();
        EXPECT_EQ(f.x, 0);
        EXPECT_EQ(f.y, top) << "one above the other, without a gap";
        EXPECT_EQ(f.width, width);
        top += f.height;
    }
    EXPECT_EQ(top, height) << "together the whole height";

    windowEntry(L"MENU_TILEVERT")->choose();
    int left = 0;
    for (zel_MdiTreeDialog* tree : trees) {
        const VFrame f = tree->frame();
        EXPECT_EQ(f.x, left) << "side by side";
        EXPECT_EQ(f.y, 0);
        EXPECT_EQ(f.height, height);
        left += f.width;
    }
    EXPECT_EQ(left, width);

    windowEntry(L"MENU_CASCADE")->choose();
    for (std::size_t i = 0; i < trees.size(); ++i) {
        const VFrame f = trees[i]->frame();
        EXPECT_EQ(f.x, static_cast<int>(i) * 24);
        EXPECT_EQ(f.y, static_cast<int>(i) * 24);
        EXPECT_EQ(f.width, width * 3 / 4);
        EXPECT_EQ(f.height, height * 3 / 4);
        EXPECT_LE(f.x + f.width, width) << "inside the client area";
    }
    EXPECT_EQ(view->activeTreeWindow(), trees.back()) << "the last window on top is the active one";
}

// The frame's bars take the top of the client area: the arrangements and
// new windows keep below them, and windows open before the bars came move
// along.
TEST_F(MainViewWindowsTest, TheWindowsShareTheAreaBelowTheFramesBars)
{
    ASSERT_NE(view->openTreeWindow(work), nullptr);
    ASSERT_NE(view->openTreeWindow(work), nullptr);
    const auto [width, height] = view->clientSize();
    constexpr int kBars = 30;
    const VFrame before = view->treeWindows()[1]->frame();
    view->setChildAreaTop(kBars);
    EXPECT_EQ(view->childArea().y, kBars);
    EXPECT_EQ(view->childArea().height, height - kBars);
    EXPECT_EQ(view->treeWindows()[1]->frame().y, before.y + kBars) << "moved along";
    for (zel_MdiTreeDialog* tree : view->treeWindows())
        EXPECT_LE(tree->frame().y + tree->frame().height, height) << "cut at the area's bottom";

    for (const wchar_t* arrangement : {L"MENU_TILEHORI", L"MENU_TILEVERT", L"MENU_CASCADE"}) {
        windowEntry(arrangement)->choose();
        for (zel_MdiTreeDialog* tree : view->treeWindows()) {
            const VFrame f = tree->frame();
            SCOPED_TRACE(std::string(vc_String(arrangement).copyAsUTF8()));
            EXPECT_GE(f.y, kBars) << "below the bars";
            EXPECT_LE(f.y + f.height, height);
            EXPECT_LE(f.x + f.width, width);
        }
    }
    windowEntry(L"MENU_TILEHORI")->choose();
    EXPECT_EQ(view->treeWindows()[0]->frame().y, kBars);
    EXPECT_EQ(view->treeWindows()[1]->frame().y + view->treeWindows()[1]->frame().height, height);
}

// A further window leaves the active one in sight. One that fills the area
// would be covered by a window one step further down and right: the windows
// go side by side, and with more of them into rows and columns, none over
// another. A smaller active window gets the new one a step further on.
TEST_F(MainViewWindowsTest, AFurtherWindowLeavesTheActiveOneInSight)
{
    zel_MdiTreeDialog* first = view->openTreeWindow(work);
    ASSERT_NE(first, nullptr);
    const VFrame area = view->childArea();
    ASSERT_EQ(first->frame().width, area.width) << "the first fills the area";
    zel_MdiTreeDialog* second = view->openTreeWindow(work);
    ASSERT_NE(second, nullptr);
    const VFrame a = first->frame();
    const VFrame b = second->frame();
    EXPECT_EQ(a.x, area.x);
    EXPECT_EQ(a.x + a.width, b.x) << "side by side";
    EXPECT_EQ(b.x + b.width, area.x + area.width);
    EXPECT_EQ(a.height, area.height);
    EXPECT_EQ(b.height, area.height);
    EXPECT_EQ(view->activeTreeWindow(), second);

    // A window of half the area: the next one a step further on.
    second->move(VFrame{area.x, area.y, area.width * 2 / 3, area.height * 2 / 3});
    zel_MdiTreeDialog* third = view->openTreeWindow(work);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->frame().x, area.x + zel_VoskareView::kCascadeStep);
    EXPECT_EQ(third->frame().y, area.y + zel_VoskareView::kCascadeStep);

    for (int i = 0; i < 30 && view->treeWindows().size() < 20; ++i)
        ASSERT_NE(view->openTreeWindow(work), nullptr);
    const std::vector<zel_MdiTreeDialog*>& trees = view->treeWindows();
    const auto overlap = [](const VFrame& p, const VFrame& q) {
        return p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
    };
    const VFrame last = trees.back()->frame();
    for (std::size_t i = 0; i < trees.size(); ++i) {
        const VFrame t = trees[i]->frame();
        EXPECT_LE(t.x + t.width, area.x + area.width) << i;
        EXPECT_LE(t.y + t.height, area.y + area.height) << i;
        if (i + 1 < trees.size()) {
            EXPECT_FALSE(overlap(t, last) && t.x >= last.x && t.y >= last.y && t.x + t.width <= last.x + last.width &&
                         t.y + t.height <= last.y + last.height)
                << "window " << i << " lies wholly under the newest";
        }
    }
    EXPECT_EQ(view->activeTreeWindow(), trees.back());
}

// A narrow window keeps every control of its tool bar: what does not fit
// goes to a further row and the bar grows; wide again, one row.
TEST_F(MainViewWindowsTest, ANarrowWindowsToolBarWrapsItsControlsIntoRows)
{
    zel_MdiTreeDialog* window = view->openTreeWindow(work);
    ASSERT_NE(window, nullptr);
    VToolBar* bar = window->toolBar();
    ASSERT_NE(bar, nullptr);
    for (int width : {3000, 420, 200, 3000}) {
        SCOPED_TRACE(width);
        window->move(VFrame{0, 0, width, 500});
        window->sizeChanged(window->clientSize().first, window->clientSize().second);
        const int inside = window->clientSize().first;
        EXPECT_EQ(bar->frame().width, inside);
        int bottom = 0;
        for (VWindow* child : bar->childWindows()) {
            const VFrame f = child->frame();
            EXPECT_GE(f.x, 0);
            EXPECT_LE(f.x + f.width, inside) << vc_String(child->text()).copyAsUTF8();
            bottom = std::max(bottom, f.y + f.height);
        }
        EXPECT_LE(bottom, bar->frame().height) << "the rows lie in the bar";
        EXPECT_EQ(bar->frame().height > 40, width < 3000) << "more rows only when narrow";
        EXPECT_EQ(window->definitionBox()->frame().width, std::min(250, inside - 10));
        EXPECT_GE(window->treeView()->frame().y, bar->frame().height) << "the tree below the bar";
    }
}

TEST_F(MainViewWindowsTest, CloseAndCloseAllOfTheWindowMenu)
{
    ASSERT_NE(view->openTreeWindow(work), nullptr);
    zel_MdiTreeDialog* second = view->openTreeWindow(work);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isLastTree());
    // A further window closes without a question.
    windowEntry(L"MENU_CLOSE")->choose();
    EXPECT_EQ(view->treeWindows().size(), 1u);
    EXPECT_TRUE(core().messageBoxes().empty());
    ASSERT_NE(view->openTreeWindow(work), nullptr);
    // Close all takes the main tree window too: it asks first; No keeps
    // every window.
    core().script().answer(ui::kAnswerNo);
    windowEntry(L"MENU_CLOSEALL")->choose();
    EXPECT_EQ(view->treeWindows().size(), 2u);
    EXPECT_EQ(view->storeObject(), work);
    ASSERT_EQ(core().messageBoxes().size(), 1u);
    EXPECT_EQ(core().messageBoxes().back().text, text(L"Q1004_CLOSELASTTREE"));
    core().script().answer(ui::kAnswerYes);
    windowEntry(L"MENU_CLOSEALL")->choose();
    EXPECT_TRUE(view->treeWindows().empty());
    EXPECT_EQ(view->storeObject(), nullptr) << "the last window took the project database with it";
    EXPECT_EQ(core().messageBoxes().size(), 2u);
}

TEST_F(MainViewWindowsTest, TheMainTreeWindowClosesOnlyWhenTheUserConfirms)
{
    zel_MdiTreeDialog* main = view->openTreeWindow(work);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->isLastTree());
    for (int answer : {ui::kAnswerNo, ui::kAnswerCancel}) {
        core().script().answer(answer);
        EXPECT_EQ(view->closeActiveWindow(), 1);
        EXPECT_EQ(view->treeWindows().size(), 1u) << answer;
        EXPECT_TRUE(main->isLastTree()) << "the mark stays";
        EXPECT_EQ(view->storeObject(), work);
    }
    ASSERT_EQ(core().messageBoxes().size(), 2u);
    EXPECT_EQ(core().messageBoxes().back().text, text(L"Q1004_CLOSELASTTREE"));

    core().script().answer(ui::kAnswerYes);
    EXPECT_EQ(view->closeActiveWindow(), 1);
    EXPECT_TRUE(view->treeWindows().empty()) << "a confirmed close closes the window";
    EXPECT_EQ(view->storeObject(), nullptr) << "and the project database with it";
    EXPECT_FALSE(view->isQuitting()) << "the program goes on";
    EXPECT_EQ(view->closeActiveWindow(), 1) << "no window: nothing";
    EXPECT_EQ(core().messageBoxes().size(), 3u);
}

// ===== the MHLV layout =============================================================================

TEST_F(MainViewWindowsTest, WithMhlvTheInspectorOpensBesideTheTreeWindow)
{
    wintest::ScopedEnv mhlv("MHLV", std::string("ON"));
    zel_MdiTreeDialog* first = view->openTreeWindow(work);
    ASSERT_NE(first, nullptr);
    const auto [width, height] = view->clientSize();
    const VFrame f = first->frame();
    EXPECT_EQ(f.x, 0);
    EXPECT_EQ(f.width, width * 6 / 10) << "the left 60 per cent";
    EXPECT_EQ(f.height, height);
    EXPECT_FALSE(first->isMaximized());
    EXPECT_TRUE(first->isLastTree());
    const auto origin = core().clientToScreen(view->handle(), width * 6 / 10, 0);
    const VFrame beside{origin.first, origin.second, width - width * 6 / 10, height};
    // The window's own inspector, on its object, shown in the right 40 per
    // cent of the client area.
    const auto expectInspectorBeside = [&](zel_MdiTreeDialog* window, const char* what) {
        zel_InspectorInfo* inspector = window->inspector();
        ASSERT_NE(inspector, nullptr) << what;
        EXPECT_FALSE(inspector->isHidden()) << what;
        const VFrame at = inspector->frame();
        EXPECT_EQ(std::vector<int>({at.x, at.y, at.width, at.height}),
                  std::vector<int>({beside.x, beside.y, beside.width, beside.height}))
            << what;
        EXPECT_EQ(inspector->shownObject(), window->currentObject()) << what;
        EXPECT_NE(inspector->shownObject(), nullptr) << what;
    };
    expectInspectorBeside(first, "first window");

    // A further window gets its inspector there as well.
    zel_MdiTreeDialog* further = view->openTreeWindow(work);
    ASSERT_NE(further, nullptr);
    expectInspectorBeside(further, "further window");
    EXPECT_NE(further->inspector(), first->inspector());
    EXPECT_EQ(view->treeWindowCount(), 2);

    // So do the windows of one object, without counting.
    zel_WorldObject* pipe = object("ZEL-PIPE");
    work->addWorldObject(pipe);
    view->closeAllWindows();
    view->setStoreObject(work);
    const vc_String loid(theDatabase().loidText(pipe).asChar());
    EXPECT_EQ(view->openTreeWindowsFor(loid), 1);
    ASSERT_EQ(view->treeWindows().size(), 1u);
    EXPECT_EQ(view->treeWindows()[0]->frame().width, width * 6 / 10);
    expectInspectorBeside(view->treeWindows()[0], "the object's window");
    EXPECT_EQ(view->treeWindowCount(), 2);
}

// A window that follows another lies where the side is: its inspector
// opens inside it, clear of its tool bar and its table.
TEST_F(MainViewWindowsTest, WithMhlvAFollowingWindowsInspectorLeavesItsToolBarAndTableInSight)
{
    wintest::ScopedEnv mhlv("MHLV", std::string("ON"));
    ASSERT_NE(view->openTreeWindow(work), nullptr);
    zel_MdiTreeDialog* follower = view->openTreeWindow(work, true);
    ASSERT_NE(follower, nullptr);
    zel_InspectorInfo* inspector = follower->inspector();
    ASSERT_NE(inspector, nullptr);
    ASSERT_FALSE(inspector->isHidden());
    const auto onScreen = [this](VWindow* window) {
        const auto origin = core().clientToScreen(window->handle(), 0, 0);
        const auto size = window->clientSize();
        return VFrame{origin.first, origin.second, size.first, size.second};
    };
    const auto overlaps = [](const VFrame& a, const VFrame& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    const VFrame at = inspector->frame();
    ASSERT_NE(follower->toolBar(), nullptr);
    EXPECT_FALSE(overlaps(at, onScreen(follower->toolBar()))) << "the tool bar";
    EXPECT_FALSE(overlaps(at, onScreen(follower->tableView()))) << "the table";
    const VFrame window = onScreen(follower);
    EXPECT_TRUE(at.x >= window.x && at.y >= window.y && at.x + at.width <= window.x + window.width &&
                at.y + at.height <= window.y + window.height)
        << "inside the window";
}

// Where the user left the inspector last, it opens again, beside the
// window or not.
TEST_F(MainViewWindowsTest, WithMhlvAStoredInspectorPlacementReplacesTheSide)
{
    wintest::ScopedEnv mhlv("MHLV", std::string("ON"));
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_INSPECTOR_POS"), vc_String(L"100;120;300;200"));
    zel_MdiTreeDialog* first = view->openTreeWindow(work);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->inspector(), nullptr);
    const VFrame at = first->inspector()->frame();
    EXPECT_EQ(std::vector<int>({at.x, at.y, at.width, at.height}), std::vector<int>({100, 120, 300, 200}));
    view->closeAllWindows();
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_INSPECTOR_POS"), vc_String());
}

// The inspector beside the window shows what the window's tree selects.
TEST_F(MainViewWindowsTest, TheInspectorBesideTheWindowShowsWhatTheTreeSelects)
{
    wintest::ScopedEnv mhlv("MHLV", std::string("ON"));
    giu_GuiContext& context = giu_GuiContext::instance();
    context.clearTreeDefinitions();
    context.addTreeDefinition(new zel_UcTokenString(L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;", L";"));
    zel_WorldObject* valve = object("ZEL-VALV");
    ASSERT_EQ(work->addSubObject(valve, ow_LinkKind::STRUCTURE), 1);
    zel_MdiTreeDialog::resetLastTreeSelection();
    zel_MdiTreeDialog* window = view->openTreeWindow(work);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->inspector(), nullptr);
    EXPECT_NE(window->inspector()->shownObject(), valve);
    window->treeView()->treeControl()->expandAll();
    ASSERT_NE(window->treeView()->treeControl()->selectObject(valve), 0u);
    window->treeView()->notifySelectionChanged();
    EXPECT_EQ(window->inspector()->shownObject(), valve);
    view->closeAllWindows();
    context.clearTreeDefinitions();
}

// Without MHLV no window has an inspector of its own.
TEST_F(MainViewWindowsTest, WithoutMhlvNoInspectorOpens)
{
    wintest::ScopedEnv mhlv("MHLV", std::nullopt);
    zel_MdiTreeDialog* first = view->openTreeWindow(work);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->inspector(), nullptr);
}

// ===== the quick insert dialog =====================================================================

TEST_F(MainViewWindowsTest, TheQuickInsertDialogIsMadeOnceShownAndHiddenAndGoesWithTheDatabase)
{
    EXPECT_FALSE(view->isQuickInsertShown());
    EXPECT_EQ(view->quickInsertDialog(), nullptr) << "made on first use";
    EXPECT_EQ(view->toggleQuickInsert(), 1);
    zel_QuickInsertDialog* dialog = view->quickInsertDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(view->isQuickInsertShown());
    ASSERT_NE(dialog->findControl(vc_String(L"objectid")), nullptr) << "its layout is loaded";
    dialog->findControl(vc_String(L"objectid"))->setText(L"P-42");

    // Closing the dialog only hides it; the view shows the same one again,
    // with what was typed.
    dialog->close();
    EXPECT_FALSE(view->isQuickInsertShown());
    view->toggleQuickInsert();
    EXPECT_EQ(view->quickInsertDialog(), dialog);
    EXPECT_TRUE(view->isQuickInsertShown());
    EXPECT_EQ(dialog->objectId().wstr(), L"P-42");
    view->toggleQuickInsert();
    EXPECT_FALSE(view->isQuickInsertShown());
    view->toggleQuickInsert();

    EXPECT_TRUE(view->closeProjectDatabase());
    EXPECT_EQ(view->quickInsertDialog(), nullptr) << "deleted with the project database";
    EXPECT_FALSE(view->isQuickInsertShown());
}

// ===== objects from a default object ===============================================================

TEST_F(MainViewWindowsTest, InsertDefaultObjectsMakesCountObjectsAndAssignsThemToAProject)
{
    RecordingCommands commands;
    ow_GlobalContext::instance().setCmdSystem(&commands);
    numberingtooltest::MessageRecorder messages;
    zel_WorldObject* pump = defaultObject("ZEL-PUMP", L"P-QUICK", L"Lib");

    EXPECT_EQ(view->insertDefaultObjects(L"P-QUICK", 3), 0) << "no tree window: nothing starts";
    zel_MdiTreeDialog* window = view->openTreeWindow(work);
    ASSERT_NE(window, nullptr);
    zel_PropertyObject* parent = window->currentObject();
    ASSERT_EQ(parent, work) << "the window stands on its root";

    EXPECT_EQ(view->insertDefaultObjects(L"P-QUICK", 3), 1);
    ASSERT_EQ(commands.assigned.size(), 3u);
    for (const auto& [owner, made] : commands.assigned) {
        EXPECT_EQ(owner, parent);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, pump) << "a new object, not the default object";
        EXPECT_STREQ(made->type().asChar(), "ZEL-PUMP");
    }
    EXPECT_NE(commands.assigned[0].second, commands.assigned[1].second);
    EXPECT_TRUE(messages.messages.empty());

    // An unknown default object: one message for the request, however many
    // objects were asked for.
    commands.assigned.clear();
    EXPECT_EQ(view->insertDefaultObjects(L"NO-SUCH-OBJECT", 5), 1);
    EXPECT_TRUE(commands.assigned.empty());
    EXPECT_EQ(messages.messages, (std::vector<std::wstring>{text(L"I1000_CANNOTFINDDEFOBJ")}));

    // Without an object manager nothing starts.
    messages.messages.clear();
    ow_GlobalContext::instance().setObjectManager(nullptr);
    EXPECT_EQ(view->insertDefaultObjects(L"P-QUICK", 1), 0);
    EXPECT_TRUE(messages.messages.empty());
    ow_GlobalContext::instance().setObjectManager(manager);
}

// The dialog the view made inserts: its Insert button and Enter make the
// objects typed in the active window's current object, from the definition
// database's object manager when the session has none registered yet.
TEST_F(MainViewWindowsTest, TheQuickInsertDialogsInsertButtonAndEnterMakeTheObjects)
{
    RecordingCommands commands;
    ow_GlobalContext::instance().setCmdSystem(&commands);
    defaultObject("ZEL-PUMP", L"P-QUICK", L"Lib");
    db->commit();
    ow_GlobalContext::instance().setObjectManager(nullptr);
    zel_MdiTreeDialog* window = view->openTreeWindow(work);
    ASSERT_NE(window, nullptr);
    view->toggleQuickInsert();
    zel_QuickInsertDialog* dialog = view->quickInsertDialog();
    ASSERT_NE(dialog, nullptr);
    VWindow* id = dialog->findControl(vc_String(L"objectid"));
    VWindow* button = dialog->findControl(vc_String(L"insertbutton"));
    ASSERT_NE(id, nullptr);
    ASSERT_NE(button, nullptr);
    id->setText(L"P-QUICK");
    ui::Core::instance().click(button->handle());
    ASSERT_EQ(commands.assigned.size(), 1u) << "the count starts at 1";
    EXPECT_EQ(commands.assigned[0].first, work);
    EXPECT_STREQ(commands.assigned[0].second->type().asChar(), "ZEL-PUMP");
    EXPECT_EQ(dialog->keyPress(13), 1);
    EXPECT_EQ(commands.assigned.size(), 2u);
    EXPECT_EQ(ow_GlobalContext::instance().objectManager(), manager);
}

TEST_F(MainViewWindowsTest, ObjectsMadeUnderAnObjectOfAnotherKindStayUnassigned)
{
    RecordingCommands commands;
    ow_GlobalContext::instance().setCmdSystem(&commands);
    defaultObject("ZEL-PUMP", L"P-QUICK", L"Lib");
    zel_WorldObject* pipe = object("ZEL-PIPE");
    work->addWorldObject(pipe);
    if (pipe->kindCode() == 1)
        GTEST_SKIP() << "a pipe is a major object here";
    zel_MdiTreeDialog* window = view->openTreeWindow(pipe);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->currentObject(), pipe);
    const std::uint32_t before = manager->defaultObjectList().count();
    EXPECT_EQ(view->insertDefaultObjects(L"P-QUICK", 2), 1);
    EXPECT_TRUE(commands.assigned.empty());
    EXPECT_EQ(manager->defaultObjectList().count(), before) << "the new objects are no default objects";
}

// ===== entries that cannot do their work ===========================================================

// The messages meant for the user, as the program's error manager gets them.
class ToldMessages : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { told.emplace_back(text); }
    std::vector<std::wstring> told;
};

// Entries of the main view that once returned without a word now say why.
TEST_F(MainViewWindowsTest, AnEntryThatCannotDoItsWorkSaysWhy)
{
    ToldMessages messages;
    ow_GlobalContext::instance().setErrorManager(&messages);
    struct Case {
        const char* what;
        bool readOnly;
        bool commands;
        std::function<void()> run;
        const wchar_t* told;  // the key of the text told
    };
    RecordingCommands commands;
    const std::vector<Case> cases = {
        {"article database, read-only", true, true, [&] { view->changeArticleDatabase(); }, L"INFO_SESSION_READONLY"},
        {"update databases, read-only", true, true, [&] { view->updateProjectDatabases(); }, L"INFO_SESSION_READONLY"},
        {"reinit without commands", false, false, [&] { view->reinitProjectDatabase(); },
         L"INFO_COMMAND_NOT_AVAILABLE"},
        {"waste basket without a project database", false, true,
         [&] {
             view->setStoreObject(nullptr);
             view->openWasteBasket();
             view->setStoreObject(work);
         },
         L"INFO_NO_WASTEBASKET"},
    };
    for (const Case& c : cases) {
        ow_GlobalContext::instance().setCmdSystem(c.commands ? &commands : nullptr);
        ow_KernelState::instance().setReadOnly(c.readOnly);
        messages.told.clear();
        c.run();
        ow_KernelState::instance().setReadOnly(false);
        EXPECT_EQ(messages.told, (std::vector<std::wstring>{text(c.told)})) << c.what;
    }
    ow_GlobalContext::instance().setErrorManager(nullptr);
}

}  // namespace mainview_windows_test
