// Sheets and the focus order: forty sheets in two masks, selection with its
// buttons, Ctrl+Tab between sheets, Tab within a tab group, the first focus.

#include "info_test_support.h"

#include "zel_SheetButton.h"

#include <gtest/gtest.h>

namespace {

using infotest::InfoTest;
using infotest::RecordingInfoObject;

class SheetTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        dialog = std::make_unique<RecordingInfoObject>();
        dialog->loadDialog(L"test.vrf", L"Sheets");
        ASSERT_NE(dialog->loadedDialog(), nullptr);
        dialog->show();
    }
    void TearDown() override
    {
        dialog.reset();
        InfoTest::TearDown();
    }

    bool shown(const std::wstring& name) { return !dialog->loadedDialog()->findWindow(name)->isHidden(); }
    zel_SheetButton* button(int number)
    {
        return kit_cast<zel_SheetButton>(dialog->loadedDialog()->findWindow(L"sheetbutton" + std::to_wstring(number)));
    }

    std::unique_ptr<RecordingInfoObject> dialog;
};

TEST_F(SheetTest, EachOfTheFortySheetsShowsItsOwnControls)
{
    for (int sheet = 0; sheet < 40; ++sheet) {
        // From sheet 4 or 5 some sheets keep the current one: pass another first.
        dialog->selectSheet(sheet == 10 ? 11 : 10);
        dialog->selectSheet(sheet);
        EXPECT_EQ(dialog->currentSheet(), sheet);
        for (int n = 1; n <= 40; ++n)
            EXPECT_EQ(shown(L"s" + std::to_wstring(n)), n == sheet + 1) << "s" << n << " on sheet " << sheet;
        EXPECT_TRUE(shown(L"all")) << "G99 on sheet " << sheet;
        EXPECT_FALSE(shown(L"nosheet")) << "a control without sheets is hidden by every selection";
        EXPECT_FALSE(shown(L"marked")) << "the marker 63 hides whatever the sheet";
        EXPECT_EQ(shown(L"twosheets"), sheet == 1 || sheet == 2);
    }
}

TEST_F(SheetTest, TheTwoMasks)
{
    struct Case {
        int sheet;
        std::uint32_t first;
        std::uint32_t second;
    };
    const Case cases[] = {
        {0, 1u, 0}, {30, 1u << 30, 0}, {31, 0, 1u << 8}, {32, 0, 1u}, {39, 0, 1u << 7}, {63, 0, 1u << 31},
    };
    for (const Case& c : cases) {
        VTextBox window(VFrame{0, 0, 1, 1}, dialog.get());
        window.setName(L"probe");
        zel_InfoObject::addToSheet(&window, c.sheet);
        EXPECT_EQ(window.sheetMask(0), c.first) << c.sheet;
        EXPECT_EQ(window.sheetMask(1), c.second) << c.sheet;
        EXPECT_TRUE(zel_InfoObject::isOnSheet(&window, c.sheet));
        if (c.sheet != 63) {
            EXPECT_FALSE(zel_InfoObject::isOnSheet(&window, zel_InfoObject::kHiddenMarker)) << c.sheet;
        }
    }
}

TEST_F(SheetTest, SelectingASheetPressesItsButton)
{
    dialog->selectSheet(2);
    EXPECT_TRUE(button(3)->isSelected());
    EXPECT_FALSE(button(1)->isSelected());
    const std::uint32_t before = button(3)->repaints();
    const std::uint32_t beforeOther = button(5)->repaints();
    dialog->selectSheet(2);
    EXPECT_EQ(button(3)->repaints(), before) << "selecting the current sheet again changes nothing";
    dialog->selectSheet(4);
    EXPECT_EQ(button(5)->repaints(), beforeOther + 1) << "a button repaints when its state changes";

    // With sheet 4 current, sheet 2 presses its button but keeps sheet 4's windows.
    dialog->selectSheet(2);
    EXPECT_EQ(dialog->currentSheet(), 4);
    EXPECT_TRUE(shown(L"s5"));
    EXPECT_FALSE(shown(L"s3"));
    EXPECT_TRUE(button(3)->isSelected());
    EXPECT_FALSE(button(5)->isSelected());
    dialog->selectSheet(7);
    EXPECT_TRUE(shown(L"s8"));

    // A click on a sheet button selects its sheet; sheet 8 tells the dialog.
    dialog->calls.clear();
    ASSERT_TRUE(core.leftButtonDown(button(9)->handle(), 5, 5));
    EXPECT_EQ(dialog->currentSheet(), 8);
    EXPECT_EQ(dialog->calls, "sheet8;");
    ASSERT_TRUE(core.leftButtonDown(button(40)->handle(), 5, 5));
    EXPECT_EQ(dialog->currentSheet(), 39);
    EXPECT_TRUE(shown(L"s40"));
}

TEST_F(SheetTest, CtrlTabWalksTheFirstTenSheets)
{
    core.setKeyDown(ui::kKeyControl, true);
    dialog->selectSheet(9);
    dialog->focusNext();
    EXPECT_EQ(dialog->currentSheet(), 0) << "from sheet 9 to sheet 0";
    button(2)->disable();
    dialog->focusNext();
    EXPECT_EQ(dialog->currentSheet(), 2) << "a disabled sheet is passed over";
    core.setKeyDown(ui::kKeyShift, true);
    dialog->focusPrevious();
    EXPECT_EQ(dialog->currentSheet(), 0);
    dialog->focusPrevious();
    EXPECT_EQ(dialog->currentSheet(), 9) << "backwards from 0 to 9";
    core.setKeyDown(ui::kKeyShift, false);
    core.setKeyDown(ui::kKeyControl, false);

    // Sheets outside 0 to 9 stay.
    dialog->selectSheet(20);
    dialog->nextSheet();
    EXPECT_EQ(dialog->currentSheet(), 20);
}

TEST_F(SheetTest, WithoutSheetButtonsCtrlTabEndsAtSheetZero)
{
    RecordingInfoObject plain;
    plain.loadDialog(L"test.vrf", L"Focus");
    plain.selectSheet(5);
    plain.nextSheet();
    EXPECT_EQ(plain.currentSheet(), 0);
    plain.selectSheet(5);
    plain.previousSheet();
    EXPECT_EQ(plain.currentSheet(), 0) << "from 5 it tries 4 to 0 and does not go on to 9";
}

class FocusTest : public InfoTest {};

TEST_F(FocusTest, TabStaysInTheGroupAndWrapsToTheFirstEntry)
{
    RecordingInfoObject dialog;
    dialog.loadDialog(L"test.vrf", L"Focus");
    dialog.show();
    VWindow* dialogWindow = dialog.loadedDialog();
    auto named = [&](const wchar_t* name) { return dialogWindow->findWindow(name); };
    std::vector<std::wstring> order;
    for (VWindow* window : dialog.tabControls())
        order.push_back(window->name());
    EXPECT_EQ(order, (std::vector<std::wstring>{L"five1", L"five2", L"a", L"b", L"c"}))
        << "ascending tab values, equal ones in the order read";

    ASSERT_TRUE(named(L"b")->setFocus());
    core.pressKey(dialog.handle(), ui::kKeyTab);
    EXPECT_TRUE(named(L"five1")->hasFocus()) << "from 110 the group 1 ends: the first entry";
    ASSERT_TRUE(named(L"a")->setFocus());
    core.pressKey(dialog.handle(), ui::kKeyTab);
    EXPECT_TRUE(named(L"b")->hasFocus());
    named(L"b")->disable();
    ASSERT_TRUE(named(L"a")->setFocus());
    core.pressKey(dialog.handle(), ui::kKeyTab);
    EXPECT_TRUE(named(L"five1")->hasFocus()) << "a disabled entry is passed over";
    named(L"b")->enable();

    core.setKeyDown(ui::kKeyShift, true);
    ASSERT_TRUE(named(L"b")->setFocus());
    core.pressKey(dialog.handle(), ui::kKeyTab);
    EXPECT_TRUE(named(L"a")->hasFocus());
    core.pressKey(dialog.handle(), ui::kKeyTab);
    EXPECT_TRUE(named(L"c")->hasFocus()) << "before the group's first: the last entry";
    core.setKeyDown(ui::kKeyShift, false);
}

TEST_F(FocusTest, TheFirstFocus)
{
    RecordingInfoObject buttons;
    buttons.loadDialog(L"test.vrf", L"Buttons");
    buttons.show();
    buttons.focusFirstControl();
    EXPECT_TRUE(buttons.loadedDialog()->findWindow(L"okbutton")->hasFocus())
        << "the first in the focus order is a push button: the default push button";

    RecordingInfoObject lines;
    lines.loadDialog(L"test.vrf", L"Focus");
    lines.show();
    lines.loadedDialog()->findWindow(L"five1")->hide();
    lines.focusFirstControl();
    EXPECT_TRUE(lines.loadedDialog()->findWindow(L"five2")->hasFocus()) << "the first visible and enabled";
}

}  // namespace
