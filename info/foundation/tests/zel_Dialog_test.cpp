// The base dialog: placement remembered per name ("DLG_" values) and
// restored inside the screens, resize rules, the dialog's own user values;
// and the popup dialog's one menu.

#include "info_test_support.h"

#include "zel_Dialog.h"

#include <gtest/gtest.h>

namespace {

using infotest::InfoTest;

class DialogTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        core.setScreens({ui::Rect{0, 0, 1920, 1080}});
    }

    // A resizable named dialog of 400 x 300 at (50, 60).
    std::unique_ptr<zel_Dialog> namedDialog(const wchar_t* name = L"test")
    {
        auto dialog = std::make_unique<zel_Dialog>(VFrame{50, 60, 400, 300}, nullptr, VDialog::kDialogStyle);
        dialog->setResizable(true);
        dialog->setPlacementName(name);
        return dialog;
    }
};

TEST_F(DialogTest, RestoringTheStoredPlacement)
{
    struct Case {
        const char* what;
        std::vector<ui::Rect> screens;
        const wchar_t* stored;
        VFrame frame;  // the frame afterwards (the normal frame of a maximized window)
        bool maximized;
    };
    const Case cases[] = {
        {"on the screen", {{0, 0, 1920, 1080}}, L"10;20;800;600", {10, 20, 800, 600}, false},
        {"maximized on the screen", {{0, 0, 1920, 1080}}, L"10;20;-800;-600", {10, 20, 800, 600}, true},
        {"on a screen no longer attached: current size, centred from the origin",
         {{0, 0, 1920, 1080}},
         L"2000;100;800;600",
         {760, 390, 400, 300},
         false},
        {"the bottom edge below the screens while the right edge fits",
         {{0, 0, 1920, 1080}},
         L"100;900;800;600",
         {760, 390, 400, 300},
         false},
        {"two screens side by side",
         {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}},
         L"2000;100;800;600",
         {2000, 100, 800, 600},
         false},
        {"a small screen: centred on the extent, never at a negative place",
         {{0, 0, 300, 200}},
         L"10;20;800;600",
         {0, 0, 400, 300},
         false},
        {"a screen left of the origin: the centre is taken from the origin",
         {{-3000, 0, 1000, 500}},
         L"-2900;100;800;600",
         {1300, 100, 400, 300},
         false},
        {"a zero width leaves the window where it is", {{0, 0, 1920, 1080}}, L"10;20;0;600", {50, 60, 400, 300}, false},
        {"fewer than four words", {{0, 0, 1920, 1080}}, L"10;20", {50, 60, 400, 300}, false},
    };
    for (const Case& c : cases) {
        core.setScreens(c.screens);
        setUserValue(L"DLG_test", c.stored);
        auto dialog = namedDialog();
        dialog->restorePlacement(true);
        EXPECT_FALSE(dialog->isHidden()) << c.what;
        EXPECT_EQ(dialog->isMaximized(), c.maximized) << c.what;
        EXPECT_EQ(dialog->isMaximized() ? dialog->normalFrame() : dialog->frame(), c.frame) << c.what;
    }
}

TEST_F(DialogTest, ClosingSavesThePlacementOfResizableNamedDialogs)
{
    auto dialog = namedDialog();
    dialog->show();
    dialog->move(VFrame{30, 40, 500, 350});
    dialog->close();
    EXPECT_EQ(userValue(L"DLG_test"), L"30;40;500;350");
    EXPECT_TRUE(dialog->isHidden());

    dialog->setPlacement(true, VFrame{10, 20, 800, 600});
    dialog->close();
    EXPECT_EQ(userValue(L"DLG_test"), L"10;20;-800;-600") << "a maximized window keeps its normal frame, negated";

    // Zero width, no name, not resizable: nothing stored.
    setUserValue(L"DLG_test", L"unchanged");
    dialog->setPlacement(false, VFrame{10, 20, 0, 600});
    dialog->close();
    EXPECT_EQ(userValue(L"DLG_test"), L"unchanged");
    auto unnamed = namedDialog(L"");
    unnamed->close();
    auto fixed = namedDialog(L"fixed");
    fixed->setResizable(false);
    fixed->close();
    EXPECT_EQ(userValue(L"DLG_fixed"), L"");
}

TEST_F(DialogTest, ADialogWithoutPlacementIsCentredOverItsOwner)
{
    VDialog owner(VFrame{100, 100, 600, 400}, nullptr, VDialog::kDialogStyle);
    owner.show();
    zel_Dialog dialog(VFrame{0, 0, 200, 100}, &owner, VDialog::kDialogStyle);
    dialog.restorePlacement(false);
    EXPECT_EQ(dialog.frame(), (VFrame{300, 250, 200, 100}));

    // A hidden owner counts for nothing: the work area.
    owner.hide();
    zel_Dialog other(VFrame{0, 0, 200, 100}, &owner, VDialog::kDialogStyle);
    other.centreOverParent(nullptr);
    EXPECT_EQ(other.frame(), (VFrame{860, 490, 200, 100}));

    // A dialog bigger than the screen keeps to its left and top edges.
    zel_Dialog big(VFrame{0, 0, 3000, 2000}, nullptr, VDialog::kDialogStyle);
    big.centreOverParent(nullptr);
    EXPECT_EQ(big.frame().x, 0);
    EXPECT_EQ(big.frame().y, 0);
}

// A dialog that works for what its owner shows opens beside it: on its
// right where the screen has room, else on its left, else at the screen's
// edge on the side with more room; its top at the owner's, on the screen.
TEST_F(DialogTest, ADialogPlacedBesideItsOwnerKeepsTheOwnerInSight)
{
    const struct {
        const char* what;
        VFrame owner;
        VFrame placed;  // of a 400 x 300 dialog on the 1920 x 1080 screen
    } cases[] = {
        {"room on the right", {100, 100, 600, 400}, {700, 100, 400, 300}},
        {"room on the left alone", {1400, 200, 500, 400}, {1000, 200, 400, 300}},
        {"no room: the side with more of it, left", {200, 50, 1600, 900}, {0, 50, 400, 300}},
        {"no room: the side with more of it, right", {100, 50, 1700, 900}, {1520, 50, 400, 300}},
        {"an owner low on the screen: the top kept on it", {100, 900, 600, 400}, {700, 780, 400, 300}},
    };
    for (const auto& c : cases) {
        VDialog owner(c.owner, nullptr, VDialog::kDialogStyle);
        owner.show();
        zel_Dialog dialog(VFrame{0, 0, 400, 300}, &owner, VDialog::kDialogStyle);
        dialog.setPlacedBesideParent(true);
        dialog.restorePlacement(false);
        EXPECT_EQ(dialog.frame(), c.placed) << c.what;
    }
    // A hidden owner counts for nothing: centred on the work area.
    VDialog owner(VFrame{100, 100, 600, 400}, nullptr, VDialog::kDialogStyle);
    zel_Dialog dialog(VFrame{0, 0, 400, 300}, &owner, VDialog::kDialogStyle);
    dialog.placeBesideParent();
    EXPECT_EQ(dialog.frame(), (VFrame{760, 390, 400, 300}));
}

TEST_F(DialogTest, ResizeRulesMoveAndSizeTheirControls)
{
    auto dialog = namedDialog();
    auto* button = new VPushButton(VFrame{300, 250, 80, 24}, dialog.get());
    auto* line = new VEditLine(VFrame{10, 10, 100, 20}, dialog.get());
    auto* still = new VEditLine(VFrame{10, 40, 100, 20}, dialog.get());
    dialog->addResizeRule(button, 100, 100, 0, 0);
    dialog->addResizeRule(line, 0, 0, 50, 0);
    dialog->addResizeRule(still, 0, 0, 0, 0);
    dialog->addResizeRule(nullptr, 100, 100, 100, 100);
    dialog->addResizeRuleByName(L"none", 100, 0, 0, 0);
    EXPECT_EQ(dialog->resizeRules().count(), 3u) << "no rule for a null or missing control";

    // The first size notification fixes the reference; growing by (30, 20) applies the rules.
    dialog->sizeChanged(380, 260);
    dialog->sizeChanged(410, 280);
    EXPECT_EQ(button->frame(), (VFrame{330, 270, 80, 24}));
    EXPECT_EQ(line->frame(), (VFrame{10, 10, 115, 20}));
    EXPECT_EQ(still->frame(), (VFrame{10, 40, 100, 20}));

    // Negative and odd percentages are used as they are; fractions drop toward zero.
    dialog->setResizeRule(line, -50, 0, 33, 0);
    dialog->sizeChanged(387, 260);  // a change of 7
    EXPECT_EQ(line->frame(), (VFrame{7, 10, 102, 20}));

    // Re-basing a rule: without apply the current frame counts as resized.
    line->move(VFrame{20, 10, 100, 20});
    dialog->updateResizeRule(line, false);
    dialog->sizeChanged(387, 260);
    EXPECT_EQ(line->frame(), (VFrame{20, 10, 100, 20}));
}

TEST_F(DialogTest, ANonResizableDialogKeepsOnlyTheLastChange)
{
    zel_Dialog dialog(VFrame{0, 0, 300, 200}, nullptr, VDialog::kDialogStyle);
    auto* button = new VPushButton(VFrame{10, 10, 80, 24}, &dialog);
    dialog.addResizeRule(button, 100, 100, 0, 0);
    dialog.sizeChanged(300, 200);
    dialog.sizeChanged(330, 220);
    EXPECT_EQ(dialog.widthChange(), 30);
    EXPECT_EQ(dialog.heightChange(), 20);
    dialog.sizeChanged(340, 220);
    EXPECT_EQ(dialog.widthChange(), 10) << "the reference followed the window";
    EXPECT_EQ(dialog.heightChange(), 0);
    EXPECT_EQ(button->frame(), (VFrame{10, 10, 80, 24})) << "the kit's own layout, no rules";
}

TEST_F(DialogTest, UserValuesNeedAName)
{
    auto dialog = namedDialog(L"list");
    dialog->setUserValue(L"columns", L"120;80");
    EXPECT_EQ(userValue(L"DLG_list_columns"), L"120;80");
    vc_String read = L"stale";
    dialog->getUserValue(L"columns", read);
    EXPECT_EQ(read, vc_String(L"120;80"));

    auto unnamed = namedDialog(L"");
    unnamed->setUserValue(L"columns", L"1");
    EXPECT_EQ(userValue(L"DLG__columns"), L"");
    read = L"stale";
    unnamed->getUserValue(L"columns", read);
    EXPECT_TRUE(read.isEmpty());
}

TEST_F(DialogTest, ThePopupDialogShowsItsMenuOnceAndClosesItself)
{
    VDialog mainWindow(VFrame{0, 0, 800, 600}, nullptr, VDialog::kDialogStyle);
    core.setCursorPosition(320, 240);

    // Without a menu the first paint closes it.
    zel_PopupDialog empty(&mainWindow);
    EXPECT_EQ(empty.frame(), (VFrame{1, 1, 1, 1}));
    EXPECT_EQ(empty.text(), L"test");
    EXPECT_EQ(empty.modal(), 0);

    zel_PopupDialog popup(&mainWindow);
    VPopupMenu menu;
    int chosen = 0;
    bool secondCloseIgnored = false;
    VMenuItem* item = menu.addItem(L"Copy", [&](VMenuItem&) {
        ++chosen;
        // A close while the menu is open (the focus went to it) does nothing.
        popup.close();
        secondCloseIgnored = popup.isRunningModal();
    });
    popup.setMenu(&menu);
    core.script().answer(item->id());
    EXPECT_EQ(popup.modal(), 0) << "the paint after the menu closes the dialog";
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(secondCloseIgnored);
    EXPECT_TRUE(popup.isMenuShowing());
    EXPECT_EQ(popup.frame(), (VFrame{320, 240, 2, 2})) << "moved to the mouse";
    EXPECT_EQ(popup.menu(), nullptr);
    EXPECT_TRUE(core.script().empty());
}

}  // namespace
