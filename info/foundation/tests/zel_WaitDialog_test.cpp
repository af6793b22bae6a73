// The small wait dialog: its fifteen indicators step by step, the text
// line, the busy text, the repaint at every step and the dialog that comes
// back to the front when the wait dialog goes.

#include "info_test_support.h"

#include "giu_GuiContext.h"
#include "zel_WaitDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using infotest::InfoTest;

class WaitDialogTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
    }
    void TearDown() override
    {
        dialog.reset();
        InfoTest::TearDown();
    }

    void openDialog(VWindow* owner = nullptr)
    {
        dialog = std::make_unique<zel_WaitDialog>(owner);
        dialog->open();
        dialog->restorePlacement(true);
    }

    // Which indicators show, left to right, as "xxx............".
    std::string shown() const
    {
        std::string row;
        for (int i = 0; i < zel_WaitDialog::kIndicators; ++i)
            row += dialog->indicator(i)->isHidden() ? '.' : 'x';
        return row;
    }

    std::wstring textLine() const { return dialog->helpControl()->text(); }

    // The dialog's children from the bottom of the stacking order up.
    std::vector<ui::Handle> stacking() const { return core.info(dialog->handle())->stacking; }

    std::unique_ptr<zel_WaitDialog> dialog;
};

TEST_F(WaitDialogTest, OpensWithFifteenHiddenBlueSquaresInARowAndTheBusyText)
{
    openDialog();
    ASSERT_NE(dialog->loadedDialog(), nullptr);
    EXPECT_FALSE(dialog->isHidden());
    EXPECT_EQ(dialog->step(), 0);
    EXPECT_EQ(shown(), "...............");
    for (int k = 1; k <= zel_WaitDialog::kIndicators; ++k) {
        VView* indicator = dialog->indicator(k - 1);
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->parentWindow(), dialog.get());
        EXPECT_EQ(indicator->frame(), (VFrame{16 + 25 * (k - 1), 11, 18, 18})) << "indicator " << k;
        EXPECT_EQ(indicator->background()->fillRgb(), 0x0000FF);
    }
    // The squares lie in the client area, clear of the text line.
    const auto [width, height] = dialog->clientSize();
    EXPECT_LE(dialog->indicator(14)->frame().x + 18, width);
    EXPECT_GE(dialog->helpControl()->frame().y, 11 + 18);
    EXPECT_LE(dialog->helpControl()->frame().y + dialog->helpControl()->frame().height, height);

    // The busy text, shown in the text line by the 100 ms refresh.
    EXPECT_TRUE(dialog->isStatusActive());
    EXPECT_EQ(dialog->statusText(), vc_String(L"testwait"));
    core.advance(100ms);
    EXPECT_EQ(textLine(), L"testwait");
}

TEST_F(WaitDialogTest, EachStepShowsItsIndicators)
{
    openDialog();
    struct Case {
        int step;
        const char* shown;
        int current;
    };
    const Case cases[] = {
        {1, "x..............", 1},   {3, "xxx............", 3},     {7, "xxxxxxx........", 7},
        {2, "xx.............", 2},   {15, "xx.............", 2},    {50, "xx.............", 2},
        {99, "xx.............", 2},  {100, "xxxxxxxxxxxxxxx", 100}, {5, "xxxxx..........", 5},
        {101, "xxxxx..........", 5}, {14, "xxxxxxxxxxxxxx.", 14},   {0, "...............", 0},
        {6, "xxxxxx.........", 6},   {-3, "...............", -3},   {100, "xxxxxxxxxxxxxxx", 100},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::wstring text = L"phase " + std::to_wstring(++n);
        EXPECT_EQ(dialog->setProgress(c.step, text), 1) << "step " << c.step;
        EXPECT_EQ(shown(), c.shown) << "step " << c.step;
        EXPECT_EQ(dialog->step(), c.current) << "step " << c.step;
        // The text changes whatever the step.
        EXPECT_EQ(textLine(), text) << "step " << c.step;
        EXPECT_EQ(dialog->progressText(), vc_String(text));
        EXPECT_EQ(dialog->statusText(), vc_String(text));
    }
}

TEST_F(WaitDialogTest, TheSameStepAgainChangesOnlyTheText)
{
    openDialog();
    dialog->setProgress(3, L"three");
    // The first square is put over the others; the text line always comes
    // to the top when its text is set.
    dialog->indicator(0)->raise();
    std::vector<ui::Handle> expected = stacking();
    const ui::Handle line = dialog->helpControl()->handle();
    std::erase(expected, line);
    expected.push_back(line);

    dialog->setProgress(3, L"three again");
    EXPECT_EQ(textLine(), L"three again");
    EXPECT_EQ(shown(), "xxx............");
    EXPECT_EQ(stacking(), expected) << "no square shown, hidden or raised again";

    // A step further raises only the squares that come into view.
    dialog->setProgress(5, L"five");
    const std::vector<ui::Handle> after = stacking();
    ASSERT_GE(after.size(), 4u);
    EXPECT_EQ(after[after.size() - 4], dialog->indicator(0)->handle());
    EXPECT_EQ(after[after.size() - 3], dialog->indicator(3)->handle());
    EXPECT_EQ(after[after.size() - 2], dialog->indicator(4)->handle());
    EXPECT_EQ(after.back(), line);
}

TEST_F(WaitDialogTest, EveryStepRepaintsTheDialogAndItsSquaresAtOnce)
{
    openDialog();
    // The caller keeps the user-interface thread: nothing waits in the queue
    // for a later paint; each step paints right away, also one that shows
    // no other square.
    for (int step : {4, 4, 40, 100}) {
        const std::uint32_t dialogBefore = dialog->repaints();
        const std::uint32_t firstBefore = dialog->indicator(0)->repaints();
        const std::uint32_t lastBefore = dialog->indicator(14)->repaints();
        const std::uint32_t lineBefore = dialog->helpControl()->repaints();
        dialog->setProgress(step, L"working");
        EXPECT_EQ(dialog->repaints(), dialogBefore + 1) << "step " << step;
        EXPECT_EQ(dialog->indicator(0)->repaints(), firstBefore + 1) << "step " << step;
        EXPECT_EQ(dialog->indicator(14)->repaints(), lastBefore + 1) << "step " << step;
        EXPECT_EQ(dialog->helpControl()->repaints(), lineBefore + 1) << "step " << step;
    }
}

TEST_F(WaitDialogTest, WithoutItsLayoutTheDialogKeepsTheTextAndShowsNothing)
{
    useLayouts(infotest::testLayouts());  // no wait layouts there
    openDialog();
    EXPECT_EQ(dialog->loadedDialog(), nullptr);
    EXPECT_EQ(dialog->indicator(0), nullptr);
    EXPECT_EQ(dialog->indicatorBrush(), nullptr);
    EXPECT_EQ(dialog->setProgress(5, L"kept"), 1);
    EXPECT_EQ(dialog->step(), 5);
    EXPECT_EQ(dialog->progressText(), vc_String(L"kept"));
    EXPECT_EQ(dialog->statusText(), vc_String(L"kept"));
}

// The wait dialog goes while a modal dialog runs (a command started from it).
class WaitDialogOwnerTest : public WaitDialogTest {
protected:
    // Runs body inside a modal run of a kit dialog, which is hidden first
    // (as another window may cover it); whether it shows afterwards.
    bool modalShownAfter(const std::function<void(VDialog&)>& body)
    {
        VDialog modal(VFrame{200, 200, 300, 200}, nullptr, L"Modal");
        bool shownAfter = false;
        core.script().then([&] {
            modal.hide();
            body(modal);
            shownAfter = !modal.isHidden();
            modal.endModal(1);
        });
        modal.modal();
        return shownAfter;
    }
};

TEST_F(WaitDialogOwnerTest, WithAnOwnerTheNewestModalDialogComesBack)
{
    const bool shown = modalShownAfter([&](VDialog& modal) {
        openDialog(&modal);
        dialog->setProgress(100, L"");
        dialog.reset();
    });
    EXPECT_TRUE(shown);
}

TEST_F(WaitDialogOwnerTest, NeverOpenedItStillBringsTheModalDialogBack)
{
    const bool shown = modalShownAfter([&](VDialog& modal) {
        dialog = std::make_unique<zel_WaitDialog>(&modal);
        dialog.reset();
    });
    EXPECT_TRUE(shown);
}

TEST_F(WaitDialogOwnerTest, WithoutOwnerNothingComesBack)
{
    const bool shown = modalShownAfter([&](VDialog&) {
        openDialog(nullptr);
        dialog.reset();
    });
    EXPECT_FALSE(shown);
}

TEST_F(WaitDialogOwnerTest, WithoutAModalRunNothingIsShown)
{
    VDialog other(VFrame{200, 200, 300, 200}, nullptr, L"Other");
    openDialog(&other);
    dialog.reset();
    EXPECT_TRUE(other.isHidden());
}

}  // namespace
