// The object manager window: the loaded layout with its lists bound, the
// type buttons of the page, the slide paging, the keys, the menus of a
// library tab and of a row, and the run's results (none after cancel).

#include "objmgr_world.h"

#include "BitmapDllList.h"
#include "kit_Menu.h"
#include "ow_UtilityContext.h"
#include "ui_Types.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_SheetButton.h"
#include "zel_SheetTabLine.h"
#include "zel_SldView.h"
#include "zel_Table.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace objmgr_window_test_cpp {

using Labels = std::vector<std::wstring>;

class ObjectManagerWindowTest : public objmgrtest::ObjectManagerWorld {
protected:
    void SetUp() override
    {
        ObjectManagerWorld::SetUp();
        owned = std::make_unique<objmgrtest::ScriptedObjectManager>();
    }
    void TearDown() override
    {
        core.script().clear();
        owned.reset();
        ObjectManagerWorld::TearDown();
    }
    objmgrtest::ScriptedObjectManager& dialog() { return *owned; }
    // The labels of the menu's entries, "-" for a separator, "(off)" after
    // a disabled one, a submenu's entries indented below it.
    static Labels labels(const VPopupMenu* menu, const std::wstring& indent = L"")
    {
        Labels shown;
        for (std::size_t i = 0; menu != nullptr && i < menu->count(); ++i) {
            const VMenuItem* item = menu->itemAt(i);
            if (item->isSeparator()) {
                shown.push_back(indent + L"-");
                continue;
            }
            shown.push_back(indent + item->label() + (item->isEnabled() ? L"" : L" (off)"));
            for (const std::wstring& below : labels(item->submenu(), indent + L"  "))
                shown.push_back(below);
        }
        return shown;
    }
    std::unique_ptr<objmgrtest::ScriptedObjectManager> owned;
};

TEST_F(ObjectManagerWindowTest, TheSlidesFollowTheCurrentRowOncePastTheTwelfth)
{
    const struct {
        int current;
        int start;
    } cases[] = {{0, 0}, {5, 0}, {11, 0}, {12, 1}, {15, 4}, {19, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(zel_NewObjectManagerInfo::slidePageStart(c.current), c.start) << c.current;
}

TEST_F(ObjectManagerWindowTest, TheWindowShowsTheListsAndACancelledRunHandsNothingOver)
{
    for (int i = 1; i <= 5; ++i)
        item("ZEL-PUMP", (L"P" + std::to_wstring(i)).c_str(), L"Lib", 1, i);
    item("ZEL-VALV", L"V1", L"Lib", 2, 1);
    int rows = -1;
    std::size_t sheets = 0;
    std::size_t trades = 0;
    std::size_t types = 0;
    bool secondTypeShown = false;
    bool thirdTypeShown = true;
    int shownSlides = 0;
    bool tradeButtonOff = false;
    int f3 = -1;
    int f5 = -1;
    core.script().then([&] {
        zel_NewObjectManagerInfo& shown = dialog();
        rows = shown.table() != nullptr ? shown.table()->rowCount() : -1;
        if (auto* line = kit_cast<gi_SheetLine>(shown.findControl(vc_String(L"sheetline"))))
            sheets = line->sheetCount();
        if (auto* list = kit_cast<zel_DefinitionBox>(shown.findControl(vc_String(L"combobox1"))))
            trades = list->rows().size();
        if (auto* list = kit_cast<zel_DefinitionBox>(shown.findControl(vc_String(L"combobox2"))))
            types = list->rows().size();
        secondTypeShown = !shown.findControl(vc_String(L"b2"))->isHidden();
        thirdTypeShown = !shown.findControl(vc_String(L"b3"))->isHidden();
        for (int k = 1; k <= 12; ++k)
            shownSlides += shown.findControl(vc_String(L"sldView" + std::to_wstring(k)))->isHidden() ? 0 : 1;
        tradeButtonOff = !shown.findControl(vc_String(L"lt"))->isEnabled();
        f3 = shown.keyPressed(0x72);
        f5 = shown.keyPressed(0x74);
        VNotifier::instance().modalTop()->close();
    });
    dialog().open(zel_String("ZEL-PUMP"));
    EXPECT_EQ(rows, 5) << "the top ten of the pump";
    EXPECT_EQ(sheets, 2u);
    EXPECT_EQ(trades, 10u);
    EXPECT_EQ(types, 2u);
    EXPECT_TRUE(secondTypeShown);
    EXPECT_FALSE(thirdTypeShown);
    EXPECT_EQ(shownSlides, 5);
    EXPECT_TRUE(tradeButtonOff) << "no default object of that trade";
    EXPECT_EQ(f3, 0);
    EXPECT_EQ(f5, 1);
    EXPECT_NE(dialog().wasCancelled(), 0);
    vc_Collection<zel_PropertyObject> taken;
    dialog().takeResults(taken);
    EXPECT_EQ(taken.count(), 0u);
}

// Each slide shows its object's own slide: that of the object's graphic
// entry for the first current graphic key that has one; an object with no
// entry for any current key shows the "no picture" slide.
TEST_F(ObjectManagerWindowTest, EachSlideShowsTheSlideOfItsObjectsEntryForTheCurrentKeys)
{
    zel_WorldObject* pump = item("ZEL-PUMP", L"P1", L"Lib", 1, 3);
    zel_WorldObject* other = item("ZEL-PUMP", L"P2", L"Lib", 1, 2);
    item("ZEL-PUMP", L"P3", L"Lib", 1, 1);
    link(pump, L"\\pump.dwg", "SYMBOL", 2);
    link(pump, L"\\pump3d.dwg", "TOP", 0);
    link(other, L"\\other3d.dwg", "TOP", 0);
    writeSlide(L"\\pump.dwg");
    // Held on the heap: a key's destructor may throw, a test's may not.
    const auto symbol = std::make_unique<zel_GraphicKey>(key("SYMBOL", 2));
    ow_UtilityContext::instance().entryCollection()->append(symbol.get());
    std::vector<std::wstring> shown;
    core.script().then([&] {
        for (int k = 1; k <= 12; ++k) {
            auto* slide = kit_cast<zel_SldView>(dialog().findControl(vc_String(L"sldView" + std::to_wstring(k))));
            if (slide != nullptr && !slide->isHidden())
                shown.emplace_back(slide->fileName().asWChar());
        }
        VNotifier::instance().modalTop()->close();
    });
    dialog().open(zel_String("ZEL-PUMP"));
    ow_UtilityContext::instance().entryCollection()->clear();
    ASSERT_EQ(shown.size(), 3u);
    const auto endsWith = [](const std::wstring& text, const std::wstring& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    int own = 0;
    int none = 0;
    for (const std::wstring& file : shown) {
        own += endsWith(file, L"pump.sld") ? 1 : 0;
        none += endsWith(file, L"norep.sld") ? 1 : 0;
    }
    EXPECT_EQ(own, 1) << "the pump's symbol slide";
    EXPECT_EQ(none, 2) << "no entry for the current key: the other pump's top view does not count";
    EXPECT_TRUE(std::find_if(shown.begin(), shown.end(), [&](const std::wstring& file) {
                    return endsWith(file, L"pump3d.sld") || endsWith(file, L"other3d.sld");
                }) == shown.end());
}

TEST_F(ObjectManagerWindowTest, InsertingEndsTheRunWithTheCurrentObject)
{
    zel_WorldObject* pump = item("ZEL-PUMP", L"P1", L"Lib", 1, 1);
    core.script().then([&] { dialog().insertOnlySymbol(); });
    dialog().open(zel_String("ZEL-PUMP"));
    vc_Collection<zel_PropertyObject> taken;
    dialog().takeResults(taken);
    ASSERT_EQ(taken.count(), 1u);
    EXPECT_EQ(taken.at(0), pump);
    EXPECT_EQ(zel_ObjectManager::useCountOf(pump), 2);
}

// The slides take the mouse as the kit delivers it: a click makes the
// slide's object the table's current row, a right click does so before the
// row's menu opens (not the slide's own zoom menu), and a move in the table
// by key moves the slides' mark with it.
TEST_F(ObjectManagerWindowTest, ASlideClickMakesItsObjectCurrentAndTheSlidesFollowTheTable)
{
    for (int i = 1; i <= 5; ++i)
        item("ZEL-PUMP", (L"P" + std::to_wstring(i)).c_str(), L"Lib", 1, 1);
    struct Seen {
        std::wstring current;
        std::wstring expected;
        std::vector<int> marked;
    };
    Seen click;
    Seen rightClick;
    Seen keyUp;
    bool menuAnswered = false;
    core.script().then([&] {
        zel_NewObjectManagerInfo& shown = dialog();
        show(shown, "ZEL-PUMP", L"Lib");
        ASSERT_NE(shown.table(), nullptr);
        auto slide = [&](int k) {
            return kit_cast<zel_SldView>(shown.findControl(vc_String(L"sldView" + std::to_wstring(k))));
        };
        // The object the table shows at a visible position.
        auto visibleName = [&](int position) {
            int* visible = nullptr;
            const int count = shown.table()->visibleRows(visible);
            const std::unique_ptr<int[]> owned(visible);
            return position < count ? std::wstring(shown.rows().at(visible[position])->name().asWChar())
                                    : std::wstring();
        };
        auto seen = [&](Seen& into, int position) {
            into.current = shown.currentObject() != nullptr ? shown.currentObject()->name().asWChar() : L"";
            into.expected = visibleName(position);
            for (int k = 1; k <= 12; ++k)
                if (slide(k) != nullptr && !slide(k)->isHidden() && slide(k)->isSelected() != 0)
                    into.marked.push_back(k);
        };
        shown.table()->setCurrentRow(0);
        shown.refreshSlides();
        core.leftButtonDown(slide(3)->handle(), 5, 5);
        core.leftButtonUp(slide(3)->handle(), 5, 5);
        seen(click, 2);
        core.script().answer(0);
        core.rightButtonDown(slide(5)->handle(), 5, 5);
        menuAnswered = core.script().empty();
        seen(rightClick, 4);
        shown.table()->setFocus();
        constexpr int keyUpCode = 38;
        core.pressKey(shown.table()->handle(), keyUpCode);
        seen(keyUp, 3);
        VNotifier::instance().modalTop()->close();
    });
    dialog().open(zel_String("ZEL-PUMP"));
    EXPECT_EQ(click.current, click.expected) << "the third slide's object";
    EXPECT_EQ(click.marked, std::vector<int>{3});
    EXPECT_TRUE(menuAnswered) << "a menu opened on the right click";
    EXPECT_EQ(rightClick.current, rightClick.expected) << "current before the row's menu";
    EXPECT_EQ(rightClick.marked, std::vector<int>{5});
    EXPECT_EQ(keyUp.current, keyUp.expected);
    EXPECT_EQ(keyUp.marked, std::vector<int>{4}) << "the slides follow the table's row";
}

// Rows put in another order by the column head's menu move the slides with
// them: the pump with its own slide is shown on the slide of its new place.
TEST_F(ObjectManagerWindowTest, SortingFromTheColumnHeadMovesTheSlides)
{
    zel_WorldObject* pump = item("ZEL-PUMP", L"P1", L"Lib", 1, 1);
    item("ZEL-PUMP", L"P2", L"Lib", 1, 1);
    item("ZEL-PUMP", L"P3", L"Lib", 1, 1);
    link(pump, L"\\pump.dwg", "SYMBOL", 2);
    writeSlide(L"\\pump.dwg");
    // Held on the heap: a key's destructor may throw, a test's may not.
    const auto symbol = std::make_unique<zel_GraphicKey>(key("SYMBOL", 2));
    ow_UtilityContext::instance().entryCollection()->append(symbol.get());
    struct Page {
        int pumpPosition = -1;  // the pump's visible position
        int pumpSlide = -1;     // the slide showing the pump's own slide, 0-based
    };
    Page before;
    Page after;
    bool menuAnswered = false;
    const auto endsWith = [](const std::wstring& text, const std::wstring& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    core.script().then([&] {
        zel_NewObjectManagerInfo& shown = dialog();
        show(shown, "ZEL-PUMP", L"Lib");
        ASSERT_NE(shown.table(), nullptr);
        ASSERT_NE(shown.table()->table(), nullptr);
        auto page = [&](Page& into) {
            int* visible = nullptr;
            const int count = shown.table()->visibleRows(visible);
            const std::unique_ptr<int[]> owned(visible);
            for (int i = 0; i < count; ++i)
                if (visible[i] >= 0 && shown.rows().at(visible[i]) == pump)
                    into.pumpPosition = i;
            for (int k = 1; k <= 12; ++k) {
                auto* slide = kit_cast<zel_SldView>(shown.findControl(vc_String(L"sldView" + std::to_wstring(k))));
                if (slide != nullptr && !slide->isHidden() && endsWith(slide->fileName().asWChar(), L"pump.sld"))
                    into.pumpSlide = k - 1;
            }
        };
        shown.table()->setCurrentRow(0);
        shown.refreshSlides();
        page(before);
        // Ascending when the pump is first, else descending: either way it moves.
        const std::wstring entry =
            zel_LangInterface::langStr(vc_String(before.pumpPosition == 0 ? L"MENU_SORTDN" : L"MENU_SORTUP")).wstr();
        VMenuItem* sort = zel_TableView::findMenuItem(shown.table()->contextMenu(), entry);
        ASSERT_NE(sort, nullptr);
        zel_Table& grid = *shown.table()->table();
        core.script().answer(sort->id());
        core.rightButtonDown(grid.handle(), grid.rowHeaderWidth() + 5, std::max(1, grid.headerHeight() / 2));
        menuAnswered = core.script().empty();
        page(after);
        VNotifier::instance().modalTop()->close();
    });
    dialog().open(zel_String("ZEL-PUMP"));
    ow_UtilityContext::instance().entryCollection()->clear();
    EXPECT_TRUE(menuAnswered) << "the column head's menu opened";
    ASSERT_GE(before.pumpPosition, 0);
    EXPECT_EQ(before.pumpSlide, before.pumpPosition);
    ASSERT_GE(after.pumpPosition, 0);
    EXPECT_NE(after.pumpPosition, before.pumpPosition) << "the sort moved the pump's row";
    EXPECT_EQ(after.pumpSlide, after.pumpPosition) << "its slide went with it";
}

// A double click on a slide inserts its object at once: the run ends with
// OK and the object itself as its result, one use counted.
TEST_F(ObjectManagerWindowTest, ADoubleClickOnASlideInsertsItsObject)
{
    item("ZEL-PUMP", L"P1", L"Lib", 1, 1);
    zel_WorldObject* second = item("ZEL-PUMP", L"P2", L"Lib", 1, 1);
    int secondSlide = 0;
    core.script().then([&] {
        zel_NewObjectManagerInfo& shown = dialog();
        show(shown, "ZEL-PUMP", L"Lib");
        ASSERT_NE(shown.table(), nullptr);
        int* visible = nullptr;
        const int count = shown.table()->visibleRows(visible);
        const std::unique_ptr<int[]> owned(visible);
        for (int i = 0; i < count; ++i)
            if (visible[i] >= 0 && shown.rows().at(visible[i]) == second)
                secondSlide = i + 1;
        ASSERT_GT(secondSlide, 0);
        const ui::Handle view = shown.findControl(vc_String(L"sldView" + std::to_wstring(secondSlide)))->handle();
        core.leftButtonDown(view, 5, 5);
        core.leftButtonUp(view, 5, 5);
        core.leftButtonDoubleClick(view, 5, 5);
        core.leftButtonUp(view, 5, 5);
    });
    dialog().open(zel_String("ZEL-PUMP"));
    EXPECT_EQ(dialog().wasCancelled(), 0) << "ended with OK";
    vc_Collection<zel_PropertyObject> taken;
    dialog().takeResults(taken);
    ASSERT_EQ(taken.count(), 1u);
    EXPECT_EQ(taken.at(0), second);
    EXPECT_EQ(zel_ObjectManager::useCountOf(second), 2);
}

// The keys as the kit delivers them to the focused control: Enter in the
// filter line applies the filter and leaves the dialog open, with the focus
// back on the type list; Enter there takes the chosen type; Delete in the
// table deletes nothing; Escape ends the run, handing nothing over.
TEST_F(ObjectManagerWindowTest, EnterFiltersOrTakesTheTypeAndKeepsTheDialogOpen)
{
    for (const wchar_t* name : {L"abc", L"ABD", L"xab"})
        item("ZEL-PUMP", name, L"Lib");
    item("ZEL-VALV", L"v1", L"Lib");
    std::vector<std::wstring> filtered;
    bool openAfterEnter = false;
    bool typeListFocused = false;
    std::string typeAfterEnter;
    std::size_t rowsBeforeDelete = 0;
    std::size_t rowsAfterDelete = 99;
    core.script().then([&] {
        zel_NewObjectManagerInfo& shown = dialog();
        show(shown, "ZEL-PUMP", L"Lib");
        VWindow* filter = shown.findControl(vc_String(L"ofilter"));
        ASSERT_NE(filter, nullptr);
        filter->setText(L"ab");
        filter->setFocus();
        core.pressKey(filter->handle(), ui::kKeyReturn);
        for (std::uint32_t i = 0; i < shown.rows().count(); ++i)
            filtered.emplace_back(shown.rows().at(i)->name().asWChar());
        openAfterEnter = VNotifier::instance().modalTop() == &shown;
        auto* types = kit_cast<zel_DefinitionBox>(shown.findControl(vc_String(L"combobox2")));
        ASSERT_NE(types, nullptr);
        typeListFocused = types->hasFocus();
        types->selectRow(typeIndex(shown, "ZEL-VALV"));
        core.pressKey(types->handle(), ui::kKeyReturn);
        typeAfterEnter = shown.currentType().asChar();
        show(shown, "ZEL-VALV", L"Lib");
        rowsBeforeDelete = shown.rows().count();
        if (shown.table() != nullptr) {
            shown.table()->setCurrentRow(0);
            shown.table()->setFocus();
            core.pressKey(shown.table()->handle(), 0x2E);
        }
        show(shown, "ZEL-VALV", L"Lib");
        rowsAfterDelete = shown.rows().count();
        core.pressKey(shown.handle(), ui::kKeyEscape);
    });
    dialog().open(zel_String("ZEL-PUMP"));
    EXPECT_EQ(filtered, (std::vector<std::wstring>{L"abc", L"ABD"}));
    EXPECT_TRUE(openAfterEnter) << "Enter is no OK here";
    EXPECT_TRUE(typeListFocused);
    EXPECT_EQ(typeAfterEnter, "ZEL-VALV");
    EXPECT_EQ(rowsBeforeDelete, 1u);
    EXPECT_EQ(rowsAfterDelete, 1u) << "Delete goes nowhere";
    EXPECT_NE(dialog().wasCancelled(), 0);
    vc_Collection<zel_PropertyObject> taken;
    dialog().takeResults(taken);
    EXPECT_EQ(taken.count(), 0u);
}

// A type button shows its type's picture ("OM_" and the type code, from the
// extension picture folders) with margins of 3 beside its text; a type
// without a picture keeps a button with its text only.
TEST_F(ObjectManagerWindowTest, ATypeButtonShowsItsTypesPicture)
{
    const std::string pictures = dir.file("pictures");
    std::filesystem::create_directories(pictures);
    wintest::writeBytes(pictures + "/OM_ZEL-PUMP.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0"
                                                                   "\x10\x08\x06\0\0\0",
                                                                   29));
    rewriteIni("EXTENSION_BITMAP_FOLDERS=" + pictures + "\n");
    BitmapDllList::instance().loadLibraries();
    item("ZEL-PUMP", L"P1", L"Lib");
    item("ZEL-VALV", L"V1", L"Lib");
    std::map<std::string, std::vector<std::wstring>> drawn;
    std::map<std::string, bool> shownButton;
    core.script().then([&] {
        for (const char* type : {"ZEL-PUMP", "ZEL-VALV"}) {
            const int index = typeIndex(dialog(), type);
            VWindow* button = index >= 0 ? dialog().findControl(vc_String(L"b" + std::to_wstring(index + 1))) : nullptr;
            if (button == nullptr)
                continue;
            shownButton[type] = !button->isHidden() && button->text() == text(vc_String(type).wstr().c_str());
            for (const VWindow::Drawing& d : button->drawings())
                drawn[type].push_back(d.bitmap + L"@" + std::to_wstring(d.x) + L"," + std::to_wstring(d.y));
        }
        VNotifier::instance().modalTop()->close();
    });
    dialog().open(zel_String("ZEL-PUMP"));
    EXPECT_EQ(drawn["ZEL-PUMP"], std::vector<std::wstring>{L"OM_ZEL-PUMP@3,3"});
    EXPECT_TRUE(drawn["ZEL-VALV"].empty());
    EXPECT_TRUE(shownButton["ZEL-PUMP"]);
    EXPECT_TRUE(shownButton["ZEL-VALV"]) << "a type without a picture keeps its text button";
    rewriteIni("");
    BitmapDllList::instance().loadLibraries();
}

// F5 pressed in the window refreshes the default objects, as the refresh
// button does: the current library is forgotten.
TEST_F(ObjectManagerWindowTest, F5FromTheKeyboardRefreshesTheDefaultObjects)
{
    item("ZEL-PUMP", L"P1", L"Lib");
    std::wstring before = L"?";
    std::wstring after = L"?";
    core.script().then([&] {
        show(dialog(), "ZEL-PUMP", L"Lib");
        before = dialog().currentLibrary().asWChar();
        core.pressKey(dialog().handle(), 0x74);
        after = dialog().currentLibrary().asWChar();
        VNotifier::instance().modalTop()->close();
    });
    dialog().open(zel_String("ZEL-PUMP"));
    EXPECT_EQ(before, L"Lib");
    EXPECT_EQ(after, L"") << "the refresh forgets the library";
}

TEST_F(ObjectManagerWindowTest, TheLibraryMenuFollowsTheTabAndTheRights)
{
    item("ZEL-PUMP", L"P1", L"Lib", 1, 1);
    dialog().preselectType(zel_String("ZEL-PUMP"));
    EXPECT_EQ(labels(dialog().libraryMenu()),
              (Labels{text(L"MENU_ADDBIB"), text(L"MENU_EDITBIB") + L" (off)", text(L"MENU_REMOVEBIB") + L" (off)",
                      text(L"MENU_DELBIBTOP10"), L"-", text(L"MENU_EXPORTDEFBIB")}));
    show(dialog(), "ZEL-PUMP", L"Lib");
    EXPECT_EQ(labels(dialog().libraryMenu()),
              (Labels{text(L"MENU_ADDBIB"), text(L"MENU_EDITBIB"), text(L"MENU_REMOVEBIB"),
                      text(L"MENU_DELBIBTOP10") + L" (off)", L"-", text(L"MENU_EXPORTDEFBIB")}));
}

TEST_F(ObjectManagerWindowTest, TheRowMenuOffersOtherLibrariesOnlyOutsideTheTopTen)
{
    item("ZEL-PUMP", L"P1", L"Lib", 1, 1);
    auto hasMove = [this] {
        for (const std::wstring& label : labels(dialog().entryMenu()))
            if (label == text(L"MENU_MOVELIB"))
                return true;
        return false;
    };
    dialog().preselectType(zel_String("ZEL-PUMP"));
    EXPECT_FALSE(hasMove()) << "top ten";
    show(dialog(), "ZEL-PUMP", L"Lib");
    EXPECT_FALSE(hasMove()) << "no other library";

    item("ZEL-PUMP", L"P2", L"Other", 1, 0);
    dialog().preselectType(zel_String("ZEL-PUMP"));
    show(dialog(), "ZEL-PUMP", L"Lib");
    const Labels shown = labels(dialog().entryMenu());
    const std::wstring exportLabel = text(L"MENU_EXPORTDEFOBJ");
    EXPECT_NE(std::find(shown.begin(), shown.end(), L"  Other"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), exportLabel), shown.end());

    asUserWithout("CREATEACCOUNT");
    const Labels plain = labels(dialog().entryMenu());
    EXPECT_NE(std::find(plain.begin(), plain.end(), exportLabel + L" (off)"), plain.end());
}

// The Tarnel variant has a window of its own, which opens on the table
// sheet whatever sheet the user left.
TEST_F(ObjectManagerWindowTest, TheVariantOpensItsOwnWindowOnTheTableSheet)
{
    item("ZEL-PUMP", L"P1", L"Lib", 1, 1);
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_OBJMGR_SHEET"), vc_String(L"SHEET1"));
    const wintest::ScopedEnv variant("TARNEL", std::string("ON"));
    std::wstring layout;
    bool tableSheet = false;
    int rows = -1;
    core.script().then([&] {
        layout = dialog().loadedDialog() != nullptr ? dialog().loadedDialog()->name() : L"none";
        tableSheet = dialog().isTableSheet();
        rows = dialog().table() != nullptr ? dialog().table()->rowCount() : -1;
        VNotifier::instance().modalTop()->close();
    });
    dialog().open(zel_String("ZEL-PUMP"));
    EXPECT_EQ(layout.substr(0, layout.find(L';')), L"Tarnel-Manager");
    EXPECT_TRUE(tableSheet);
    EXPECT_EQ(rows, 1);
}

}  // namespace objmgr_window_test_cpp

namespace objmgr_window_test_cpp {

TEST_F(ObjectManagerWindowTest, TheTableSheetTakesTheSlidesRoomAndIsRemembered)
{
    for (int i = 1; i <= 5; ++i)
        item("ZEL-PUMP", (L"P" + std::to_wstring(i)).c_str(), L"Lib", 1, i);
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_OBJMGR_SHEET"), vc_String(L"SHEET2"));
    struct Seen {
        bool tableSheet = false;
        int shownSlides = -1;
        VFrame table{};
    };
    Seen second;
    Seen first;
    int slidesRight = 0;
    auto look = [this](Seen& seen) {
        seen.tableSheet = dialog().isTableSheet();
        seen.shownSlides = 0;
        for (int k = 1; k <= 12; ++k)
            seen.shownSlides += dialog().findControl(vc_String(L"sldView" + std::to_wstring(k)))->isHidden() ? 0 : 1;
        seen.table = dialog().table()->frame();
    };
    core.script().then([&] {
        look(second);
        const VFrame last = dialog().findControl(vc_String(L"sldView12"))->frame();
        slidesRight = last.x + last.width;
        // The sheet button of the first sheet.
        kit_cast<zel_SheetButton>(dialog().findControl(vc_String(L"sheetbutton1")))->leftButtonDown(1, 1);
        look(first);
        VNotifier::instance().modalTop()->close();
    });
    dialog().open(zel_String("ZEL-PUMP"));
    EXPECT_TRUE(second.tableSheet) << "the dialog opens on the sheet the user left";
    EXPECT_EQ(second.shownSlides, 0) << "no slides on the table sheet";
    EXPECT_EQ(second.table.x + second.table.width, slidesRight) << "the table over the slides' room";
    EXPECT_FALSE(first.tableSheet);
    EXPECT_EQ(first.shownSlides, 5) << "one slide per row";
    EXPECT_EQ(first.table.x, second.table.x);
    EXPECT_LT(first.table.width, second.table.width);
    EXPECT_EQ(vc_Environment::getRegUserVar(vc_String(), vc_String(L"LAST_OBJMGR_SHEET")).wstr(), L"SHEET1");
}

// The slide manager's pick answered by the test.
class PickingObjectManager : public objmgrtest::ScriptedObjectManager {
public:
    int pickAt = -1;  // -1: cancelled
    std::vector<std::size_t> offered;
    std::vector<std::wstring> infos;

protected:
    zel_GraphicEntry* chooseGraphicEntry(zel_PropertyObject*, vc_Collection<zel_GraphicEntry>& entries) override
    {
        offered.push_back(entries.count());
        return pickAt >= 0 ? entries.at(static_cast<std::uint32_t>(pickAt)) : nullptr;
    }
    void showInfoBox(const wchar_t* key, const std::wstring& argument) override
    {
        infos.push_back(argument.empty() ? std::wstring(key) : std::wstring(key) + L" " + argument);
    }
    bool editKeys(vc_Collection<zel_GraphicKey>& keys) override
    {
        keysOffered = keys.count();
        if (replaceKeys) {
            keys.clearAndDestroy();
            for (const zel_GraphicKey& key : replacement)
                keys.append(new zel_GraphicKey(key));
        }
        return acceptKeys;
    }

public:
    bool acceptKeys = true;
    bool replaceKeys = false;
    std::vector<zel_GraphicKey> replacement;
    std::uint32_t keysOffered = 0;
};

TEST_F(ObjectManagerWindowTest, ThePickedEntryBecomesTheOnlyDefaultOfItsKey)
{
    zel_WorldObject* pump = item("ZEL-PUMP", L"P1", L"Lib");
    link(pump, L"\\a.dwg");
    link(pump, L"\\b.dwg");
    link(pump, L"\\c.dwg");
    link(pump, L"\\other.dwg", "DETAIL", 2);
    zel_WorldObject* single = item("ZEL-PUMP", L"P2", L"Lib");
    link(single, L"\\only.dwg");
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    auto* current = new zel_GraphicKey(key("SYMBOL", 2));
    keys->append(current);
    // The files of the object's entries marked default, in name order (a
    // changed entry is linked anew).
    auto defaults = [](zel_WorldObject* object) {
        std::set<std::string> marked;
        vc_Collection<zel_GraphicEntry> entries;
        object->getGraphicEntries(&entries);
        for (std::uint32_t i = 0; i < entries.count(); ++i)
            if (entries.at(i)->isDefaultEntry())
                marked.insert(narrow(entries.at(i)->graphicFileName()));
        zel_GraphicEntry::deleteAll(entries);
        return marked;
    };

    PickingObjectManager picking;
    vc_Collection<zel_PropertyObject> objects;
    objects.append(pump);
    objects.append(single);
    picking.pickAt = -1;
    picking.chooseDefaultGraphicEntries(objects);
    EXPECT_EQ(picking.offered, (std::vector<std::size_t>{3})) << "the three entries of the key, once";
    EXPECT_EQ(picking.infos, (std::vector<std::wstring>{L"INFO_SELDEFGRAENTRY"}));
    EXPECT_TRUE(defaults(pump).empty()) << "a cancelled pick changes nothing";

    picking.pickAt = 1;
    picking.chooseDefaultGraphicEntries(objects);
    ASSERT_EQ(filesOf(pump).size(), 4u);
    const std::set<std::string> picked = defaults(pump);
    ASSERT_EQ(picked.size(), 1u) << "one default entry for the key, none for the other key";
    EXPECT_NE(picked.begin()->find("b.dwg"), std::string::npos) << "the entry the user picked";
    // With a default entry the key needs no choice any more.
    picking.offered.clear();
    picking.chooseDefaultGraphicEntries(objects);
    EXPECT_TRUE(picking.offered.empty());

    for (std::uint32_t i = keys->count(); i-- > 0;)
        if (keys->at(i) == current)
            keys->removeAt(i);
    delete current;
}

}  // namespace objmgr_window_test_cpp

namespace objmgr_window_test_cpp {

TEST_F(ObjectManagerWindowTest, ControlsFollowTheWindowsSizeByTheirRules)
{
    item("ZEL-PUMP", L"P1", L"Lib", 1, 1);
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_OBJMGR_SHEET"), vc_String(L"SHEET1"));
    struct Moved {
        const wchar_t* control;
        int dx, dy, dw, dh;
    };
    // Grown by 100 x 90 pixels.
    const Moved expected[] = {
        {L"ofilter", 100, 0, 0, 0},
        {L"combobox2", 0, 0, 100, 0},
        {L"insertonlysymbol", 100, 90, 0, 0},
        {L"deletedefaultobject", 0, 90, 0, 0},
        {L"objectlistbox", 0, 0, 60, 90},
        {L"sldView1", 60, 0, 10, 29},
        {L"sldView4", 90, 0, 10, 29},
        {L"sldView12", 90, 59, 10, 29},
        // The buttons of the current object: its dialog stays at the top,
        // its graphics halfway down the table; the graphic keys on the right.
        {L"objectinfo", 0, 0, 0, 0},
        {L"objectgraphics", 0, 45, 0, 0},
        {L"graphickey", 100, 0, 0, 0},
    };
    std::vector<VFrame> before;
    std::vector<VFrame> after;
    core.script().then([&] {
        for (const Moved& m : expected)
            before.push_back(dialog().findControl(vc_String(m.control))->frame());
        const VFrame f = dialog().frame();
        dialog().move(VFrame{f.x, f.y, f.width + 100, f.height + 90});
        for (const Moved& m : expected)
            after.push_back(dialog().findControl(vc_String(m.control))->frame());
        VNotifier::instance().modalTop()->close();
    });
    dialog().open(zel_String("ZEL-PUMP"));
    ASSERT_EQ(after.size(), std::size(expected));
    for (std::size_t i = 0; i < after.size(); ++i) {
        const Moved& m = expected[i];
        EXPECT_EQ(after[i].x - before[i].x, m.dx) << m.control;
        EXPECT_EQ(after[i].y - before[i].y, m.dy) << m.control;
        EXPECT_EQ(after[i].width - before[i].width, m.dw) << m.control;
        EXPECT_EQ(after[i].height - before[i].height, m.dh) << m.control;
    }
}

}  // namespace objmgr_window_test_cpp

namespace objmgr_window_test_cpp {

TEST_F(ObjectManagerWindowTest, TheWindowIsNeverLaidOutSmallerThanItsLayout)
{
    item("ZEL-PUMP", L"P1", L"Lib", 1, 1);
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_OBJMGR_SHEET"), vc_String(L"SHEET1"));
    const wchar_t* const controls[] = {L"ofilter", L"insertonlysymbol", L"objectlistbox", L"sldView12"};
    std::vector<VFrame> before, shrunk, grown;
    std::pair<int, int> minimum{0, 0};
    core.script().then([&] {
        for (const wchar_t* name : controls)
            before.push_back(dialog().findControl(vc_String(name))->frame());
        minimum = dialog().minimumSize();
        const VFrame f = dialog().frame();
        // Shrunk below the layout the controls stay where the layout put them.
        dialog().move(VFrame{f.x, f.y, f.width - 200, f.height - 150});
        for (const wchar_t* name : controls)
            shrunk.push_back(dialog().findControl(vc_String(name))->frame());
        // Grown again past it they follow their rules from the layout's size.
        dialog().move(VFrame{f.x, f.y, f.width + 40, f.height + 30});
        for (const wchar_t* name : controls)
            grown.push_back(dialog().findControl(vc_String(name))->frame());
        VNotifier::instance().modalTop()->close();
    });
    dialog().open(zel_String("ZEL-PUMP"));
    EXPECT_GT(minimum.first, 100);
    EXPECT_GT(minimum.second, 100);
    ASSERT_EQ(shrunk.size(), std::size(controls));
    ASSERT_EQ(grown.size(), std::size(controls));
    for (std::size_t i = 0; i < shrunk.size(); ++i) {
        EXPECT_EQ(shrunk[i].x, before[i].x) << controls[i];
        EXPECT_EQ(shrunk[i].y, before[i].y) << controls[i];
        EXPECT_EQ(shrunk[i].width, before[i].width) << controls[i];
        EXPECT_EQ(shrunk[i].height, before[i].height) << controls[i];
    }
    EXPECT_EQ(grown[0].x - before[0].x, 40) << "ofilter follows the right edge";
    EXPECT_EQ(grown[1].y - before[1].y, 30) << "insertonlysymbol follows the bottom";
    zel_NewObjectManagerInfo unset;
    EXPECT_EQ(unset.minimumSize(), std::make_pair(100, 100));
}

}  // namespace objmgr_window_test_cpp

namespace objmgr_window_test_cpp {

TEST_F(ObjectManagerWindowTest, TheRowMenusDefaultGraphicPicksPerKeyAsTheUserLeavesTheKeys)
{
    zel_WorldObject* pump = item("ZEL-PUMP", L"P1", L"Lib", 1, 1);
    link(pump, L"\\a.dwg");
    link(pump, L"\\b.dwg");
    link(pump, L"\\one3d.dwg", "SYMBOL", 3);
    vc_Collection<zel_GraphicKey>* current = ow_UtilityContext::instance().entryCollection();
    std::vector<zel_GraphicKey*> made;
    for (int reality : {2, 3, 1, 2}) {
        made.push_back(new zel_GraphicKey(key("SYMBOL", reality)));
        current->append(made.back());
    }
    PickingObjectManager picking;
    picking.preselectType(zel_String("ZEL-PUMP"));
    ASSERT_EQ(picking.currentObject(), pump);

    picking.acceptKeys = false;
    picking.chooseDefaultGraphic();
    EXPECT_EQ(picking.keysOffered, 3u) << "copies of the first three keys";
    EXPECT_TRUE(picking.offered.empty()) << "a cancelled key dialog picks nothing";

    picking.acceptKeys = true;
    picking.pickAt = 0;
    picking.chooseDefaultGraphic();
    EXPECT_EQ(picking.offered, (std::vector<std::size_t>{2})) << "only the key with two entries offers a choice";
    EXPECT_TRUE(picking.infos.empty());

    // Only keys with a single entry: the user is told so.
    picking.offered.clear();
    picking.replaceKeys = true;
    picking.replacement = {key("SYMBOL", 3)};
    picking.chooseDefaultGraphic();
    EXPECT_TRUE(picking.offered.empty());
    ASSERT_EQ(picking.infos.size(), 1u);
    EXPECT_EQ(picking.infos[0].rfind(L"INFO_ONLYONEGRAENTRY ", 0), 0u) << picking.infos[0];

    // No key with an entry at all.
    picking.infos.clear();
    picking.replacement = {key("DETAIL", 1)};
    picking.chooseDefaultGraphic();
    ASSERT_EQ(picking.infos.size(), 1u);
    EXPECT_EQ(picking.infos[0].rfind(L"INFO_SELDEFGRAENTRY ", 0), 0u) << picking.infos[0];

    for (std::uint32_t i = current->count(); i-- > 0;)
        if (std::find(made.begin(), made.end(), current->at(i)) != made.end())
            current->removeAt(i);
    for (zel_GraphicKey* key : made)
        delete key;
}

}  // namespace objmgr_window_test_cpp
