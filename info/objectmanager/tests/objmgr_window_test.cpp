// The object manager window: the loaded layout with its lists bound, the
// type buttons of the page, the slide paging, the keys, the menus of a
// library tab and of a row, and the run's results (none after cancel).

#include "objmgr_world.h"

#include "kit_Menu.h"
#include "zel_MdiTreeDialog.h"
#include "zel_SheetTabLine.h"
#include "zel_SldView.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <memory>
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

}  // namespace objmgr_window_test_cpp
