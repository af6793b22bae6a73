// The menu of the tree view's empty space: golden dumps per window, root,
// application mode and CAD back-search setting; the entries' commands, the
// search callback and the back-search switch, on the stored tree world.

#include "tree_events_support.h"

#include "../../popup/tests/popup_test_world.h"

#include "PClass.h"
#include "giu_GuiContext.h"
#include "giu_MenuDump.h"
#include "kit.h"
#include "kit_Menu.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "ow_WasteBasket.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "zel_LangInterface.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_XCadEvent.h"

#include "info_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zel_TreeView_space_test_cpp {

class CadHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
};

// A search window that hands out a fixed text and remembers its handler.
class SearchWindow : public giu_SearchDialog {
public:
    void setFindHandler(VWindow* window, Handler handler) override
    {
        target = window;
        find = handler;
    }
    void setReplaceHandler(VWindow*, Handler) override {}
    void setReplaceAllHandler(VWindow*, Handler) override {}
    void run() override { ++runs; }
    const wchar_t* searchText() override { return text.c_str(); }
    int matches(const wchar_t*) override { return 0; }
    void setReplaceMode(int) override {}
    bool replaceIn(vc_String&) override { return false; }
    // The search reads the option as it starts its walk: what the kernel's
    // network switch says then is what the walk sees.
    bool searchOption() override
    {
        skipDuringSearch = ow_KernelState::instance().isSkipNetworkRefresh();
        return false;
    }
    bool skipDuringSearch = false;
    VWindow* target = nullptr;
    Handler find = nullptr;
    int runs = 0;
    std::wstring text;
};

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

class SpaceMenuTest : public treeevents::EventWorld {
protected:
    void SetUp() override
    {
        EventWorld::SetUp();
        savedBackSearch = vc_Environment::getRegUserVar(vc_String(), vc_String(L"DT_BACKSEARCH"));
    }
    void TearDown() override
    {
        ow_UtilityContext::instance().setCadApplication(nullptr);
        giu_GuiContext::instance().setSearchDialog(nullptr);
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"DT_BACKSEARCH"), savedBackSearch);
        EventWorld::TearDown();
    }
    static std::string dump(zel_TreeView* view)
    {
        VPopupMenu menu;
        view->fillSpaceMenu(&menu);
        return giu_menuDump(menu);
    }
    static void setBackSearch(const wchar_t* value)
    {
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"DT_BACKSEARCH"), vc_String(value));
    }
    static vc_String backSearch() { return vc_Environment::getRegUserVar(vc_String(), vc_String(L"DT_BACKSEARCH")); }
    // The right button on the empty space below the nodes; the menu
    // answered with the entry of the label (none: no entry chosen).
    int pressOnSpace(zel_TreeView* view, const wchar_t* chosen = nullptr)
    {
        int id = 0;
        if (chosen != nullptr) {
            VPopupMenu menu;
            view->fillSpaceMenu(&menu);
            VMenuItem* item = menu.itemLabelled(text(chosen));
            EXPECT_NE(item, nullptr);
            id = item != nullptr ? item->id() : 0;
        }
        ui::Core::instance().script().answer(id);
        return view->treeControl()->rightButtonDown(200, 590);
    }

    // A view of a tree dialog while a CAD host is attached, with the
    // per-user back-search value.
    zel_TreeView* inTreeDialogWithHost(const wchar_t* backSearchValue)
    {
        ow_UtilityContext::instance().setCadApplication(&cad);
        setBackSearch(backSearchValue);
        zel_TreeView* view = buildView();
        view->setInTreeDialog(true);
        return view;
    }

    CadHost cad;
    vc_String savedBackSearch;
};

TEST_F(SpaceMenuTest, MenusPerWindowRootModeAndBackSearchSetting)
{
    struct Case {
        const char* name;
        std::function<zel_TreeView*()> setUp;
    };
    auto* basket = new (PClassObject<ow_WasteBasket>::Pointer()) ow_WasteBasket;
    const std::vector<Case> cases{
        {"a tree view in a dialog", [&] { return buildView(); }},
        {"the project-manager mode",
         [&] {
             giu_GuiContext::instance().setAppMode(1);
             return buildView();
         }},
        {"a tree of the waste basket", [&] { return buildView(treetest::kStructureTree, 1, basket); }},
        {"the project tree window",
         [&] {
             zel_TreeView* view = buildView();
             view->uponPopupMenu([](zel_TreeView*) {});
             return view;
         }},
        {"a tree dialog with a CAD host, back search on", [&] { return inTreeDialogWithHost(L"ON"); }},
        {"a tree dialog with a CAD host, back search unset", [&] { return inTreeDialogWithHost(L""); }},
        {"a tree dialog with a CAD host, back search switched off in the configuration",
         [&] { return inTreeDialogWithHost(L"ON"); }},
        {"a tree dialog with a CAD host of kind 1",
         [&] {
             cad.setHostKind(1);
             return inTreeDialogWithHost(L"ON");
         }},
        {"a tree view outside a tree dialog with a CAD host",
         [&] {
             ow_UtilityContext::instance().setCadApplication(&cad);
             return buildView();
         }},
    };
    std::string all;
    for (const Case& c : cases) {
        std::unique_ptr<vc_EnvironmentScope> off;
        if (std::string(c.name).find("switched off") != std::string::npos)
            off = std::make_unique<vc_EnvironmentScope>(vc_String(L"DT_BACKSEARCH"), vc_String(L"OFF"));
        zel_TreeView* view = c.setUp();
        all += std::string("== ") + c.name + "\n" + dump(view);
        giu_GuiContext::instance().setAppMode(0);
        ow_UtilityContext::instance().setCadApplication(nullptr);
        cad.setHostKind(0);
    }
    popuptest::expectGolden("../../../tree/tests/fixtures/space/space_menus.txt", all);
}

// With the main view registered, its popup builder adds the empty space's
// entries (the activities, undo and redo) after the levels.
TEST_F(SpaceMenuTest, TheMainViewAddsTheActivitiesAndUndoAfterTheLevels)
{
    zel_TreeView* view = buildView();
    const std::string without = dump(view);
    infotest::MainViewScope main;
    VPopupMenu builder;
    main.view().fillPopupMenu(view, &builder, nullptr);
    ASSERT_NE(builder.itemLabelled(text(L"MENU_UNDO")), nullptr);
    VPopupMenu menu;
    view->fillSpaceMenu(&menu);
    // The search and level entries, then the builder's, then the rest.
    const std::string levels = without.substr(0, without.find(vc_String(text(L"MENU_OBJECTMANAGERSINGLE")).asChar()));
    EXPECT_EQ(giu_menuDump(menu), levels + giu_menuDump(builder) + without.substr(levels.size()));
}

TEST_F(SpaceMenuTest, EntriesCarryTheirHelpTexts)
{
    VPopupMenu menu;
    buildView()->fillSpaceMenu(&menu);
    const std::pair<const wchar_t*, const wchar_t*> entries[] = {
        {L"MENU_SEARCH", L"MENUHELP_SEARCH"},
        {L"MENU_LAYERNEXT", L"MENUHELP_LAYERNEXT"},
        {L"MENU_LAYERPREV", L"MENUHELP_LAYERPREV"},
        {L"MENU_LAYERALL", L"MENUHELP_LAYERALL"},
        {L"MENU_OBJECTMANAGERSINGLE", L"MENUHELP_OBJECTMANAGERSINGLE"},
        {L"MENU_OBJECTMANAGERMULTI", L"MENUHELP_OBJECTMANAGERMULTI"},
        {L"MENU_SELECTORSINGLE", L"MENUHELP_SELECTORSINGLE"},
        {L"MENU_ACTUAL", L"MENUHELP_ACTUAL"},
    };
    for (const auto& [label, help] : entries) {
        VMenuItem* item = menu.itemLabelled(text(label));
        ASSERT_NE(item, nullptr) << vc_String(label).asChar();
        EXPECT_EQ(item->help(), text(help)) << vc_String(label).asChar();
        EXPECT_TRUE(item->isEnabled());
    }
}

TEST_F(SpaceMenuTest, TheRightButtonOnEmptySpaceShowsOneMenuAndRunsTheChosenEntry)
{
    zel_TreeView* view = buildView();
    EXPECT_EQ(pressOnSpace(view), 1);
    VMenu* first = view->popupMenu();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(giu_menuDump(*first), dump(view));
    EXPECT_EQ(pressOnSpace(view), 1);
    EXPECT_NE(view->popupMenu(), nullptr) << "the second build replaced the first menu";

    const auto has = [&](const char* line) {
        const std::vector<std::string> lines = treetest::treeLines(*view->treeControl());
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    ASSERT_TRUE(has("  Area 2 +"));
    EXPECT_EQ(pressOnSpace(view, L"MENU_LAYERALL"), 1);
    EXPECT_TRUE(ui::Core::instance().script().empty());
    EXPECT_TRUE(has("  Area 2 -")) << "the levels opened";
}

TEST_F(SpaceMenuTest, TheSearchEntryRegistersTheViewAndTheCallbackFindsInTheTree)
{
    zel_TreeView* view = buildView(treetest::kStructureTree, 4);
    EXPECT_EQ(pressOnSpace(view, L"MENU_SEARCH"), 1) << "no search window: nothing happens";

    SearchWindow window;
    window.text = L"Pipe 2";
    giu_GuiContext::instance().setSearchDialog(&window);
    EXPECT_EQ(pressOnSpace(view, L"MENU_SEARCH"), 1);
    EXPECT_EQ(window.runs, 1);
    ASSERT_EQ(window.target, view);
    ASSERT_NE(window.find, nullptr);
    window.find(view);
    EXPECT_EQ(view->treeControl()->selectedObject(), pipe2);
    // The walk of the search fills no database-network entry from its
    // databases; the switch is off again afterwards.
    EXPECT_TRUE(window.skipDuringSearch);
    EXPECT_FALSE(ow_KernelState::instance().isSkipNetworkRefresh());
}

TEST_F(SpaceMenuTest, TheBackSearchEntryTogglesThePerUserValue)
{
    ow_UtilityContext::instance().setCadApplication(&cad);
    zel_TreeView* view = buildView();
    view->setInTreeDialog(true);
    const auto choose = [&] {
        VPopupMenu menu;
        view->fillSpaceMenu(&menu);
        VMenuItem* item = menu.itemLabelled(text(L"MENU_DT_BACKSEARCH"));
        ASSERT_NE(item, nullptr);
        item->choose();
    };
    setBackSearch(L"");
    const wchar_t* expected[] = {L"ON", L"OFF", L"ON"};
    for (const wchar_t* value : expected) {
        choose();
        EXPECT_EQ(backSearch().wstr(), value);
    }
}

}  // namespace zel_TreeView_space_test_cpp
