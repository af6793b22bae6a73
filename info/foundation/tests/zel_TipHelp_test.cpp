// Tooltips on the headless core: the mouse resting one second on a control
// with a tip text shows the light-yellow box beside the cursor; moves, keys
// and clicks take it away; and the window the mouse rests on may go at any
// time, while the second runs or while the box shows.

#include "info_test_support.h"

#include "zel_NoFocus.h"
#include "zel_TipHelp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using infotest::InfoTest;

// The core's measure of a line in the tip font without a presenter:
// 6 pixels a character, 13 high.
constexpr int kCharWidth = 6;
constexpr int kLineHeight = 13;

class TipHelpTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        zel_TipHelp::installHooks();
        top = new VPopupWindow(VFrame{100, 50, 400, 300}, nullptr, 0);
        top->show();
        button = new VPushButton(VFrame{10, 10, 80, 24}, top);
        button->setTipText(L"Opens the list");
        edit = new VEditLine(VFrame{10, 50, 200, 22}, top);
        edit->setTipText(L"The name");
        list = new VListBox();
        list->create(top, VFrame{10, 90, 200, 100}, ui::style::Visible);
        plain = new VPushButton(VFrame{100, 10, 80, 24}, top);
    }
    void TearDown() override
    {
        delete top;
        zel_TipHelp::deleteGlobal();
        zel_TipHelp::removeHooks();
        InfoTest::TearDown();
    }

    // The mouse moves to (x, y) of the window's client area.
    void moveTo(VWindow* window, int x, int y)
    {
        const auto [screenX, screenY] = core.clientToScreen(window->handle(), x, y);
        core.setCursorPosition(screenX, screenY);
        core.mouseMove(window->handle(), x, y);
    }

    zel_NoFocus* popup() const { return globalTipHelp ? globalTipHelp->tipPopup() : nullptr; }
    bool popupShown() const { return popup() != nullptr && !popup()->isHidden(); }

    VPopupWindow* top = nullptr;
    VPushButton* button = nullptr;
    VEditLine* edit = nullptr;
    VListBox* list = nullptr;
    VPushButton* plain = nullptr;
};

TEST_F(TipHelpTest, RestingOneSecondShowsTheBoxBesideTheCursor)
{
    ASSERT_TRUE(edit->setFocus());
    moveTo(button, 20, 7);
    ASSERT_NE(globalTipHelp, nullptr);
    EXPECT_TRUE(globalTipHelp->isArmed());
    EXPECT_EQ(globalTipHelp->hoverWindow(), button);
    core.advance(999ms);
    EXPECT_FALSE(popupShown());
    core.advance(1ms);
    ASSERT_TRUE(popupShown());
    EXPECT_FALSE(globalTipHelp->isArmed()) << "one shot";

    const auto [cursorX, cursorY] = core.cursorPosition();
    const int w = 14 * kCharWidth;
    const int h = kLineHeight;
    EXPECT_EQ(popup()->frame(), (VFrame{cursorX, cursorY + 15, w + 4, h + 4}));
    EXPECT_EQ(popup()->text(), L"Opens the list");
    EXPECT_EQ(popup()->background()->fillRgb(), 0xFFFFB4);
    const ui::WindowInfo* shown = core.info(popup()->handle());
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->lines.size(), 1u);
    const std::vector<std::pair<int, int>> frame{{w + 3, 0}, {w + 3, h + 3}, {0, h + 3}, {0, 0}, {w + 3, 0}};
    EXPECT_EQ(shown->lines[0].points, frame);
    EXPECT_EQ(shown->appearance.fontFace, L"Helv");
    EXPECT_EQ(shown->appearance.fontPoints, 8);
    EXPECT_TRUE(shown->topLevel);
    EXPECT_NE(shown->style & ui::style::Popup, 0u);

    // The box never takes the keyboard from the field the user types in.
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(popup()->setFocus());
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(TipHelpTest, EveryNewPositionStartsTheSecondAgain)
{
    moveTo(button, 20, 7);
    core.advance(600ms);
    moveTo(button, 21, 7);  // one pixel
    core.advance(999ms);
    EXPECT_FALSE(popupShown()) << "1600 ms after the first move, 999 after the second";
    core.advance(1ms);
    ASSERT_TRUE(popupShown());

    // A move once it shows takes the box away and starts again.
    moveTo(button, 22, 8);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(globalTipHelp->isArmed());
    core.advance(1000ms);
    EXPECT_TRUE(popupShown());
}

TEST_F(TipHelpTest, TheSamePositionReportedAgainChangesNothing)
{
    moveTo(button, 20, 7);
    core.advance(1000ms);
    ASSERT_TRUE(popupShown());
    zel_NoFocus* shown = popup();
    moveTo(button, 20, 7);
    EXPECT_EQ(popup(), shown);
    EXPECT_TRUE(popupShown());
    EXPECT_FALSE(globalTipHelp->isArmed());

    // Also while the second runs: it is not started again.
    moveTo(button, 30, 7);
    core.advance(500ms);
    moveTo(button, 30, 7);
    core.advance(500ms);
    EXPECT_TRUE(popupShown());
}

TEST_F(TipHelpTest, NothingIsArmedWithoutATipText)
{
    moveTo(plain, 20, 7);
    if (globalTipHelp != nullptr) {
        EXPECT_FALSE(globalTipHelp->isArmed());
    }
    core.advance(2000ms);
    EXPECT_FALSE(popupShown());

    ASSERT_NE(globalTipHelp, nullptr);
    globalTipHelp->arm(button, L"", 1, 1);
    globalTipHelp->arm(button, nullptr, 2, 2);
    globalTipHelp->arm(nullptr, L"text", 3, 3);
    EXPECT_FALSE(globalTipHelp->isArmed());
}

TEST_F(TipHelpTest, TheBoxShowsOnlyWhereTheMouseStillRests)
{
    // The cursor went on over another window without a report.
    moveTo(button, 20, 7);
    const auto [x, y] = core.clientToScreen(plain->handle(), 5, 5);
    core.setCursorPosition(x, y);
    core.advance(1000ms);
    EXPECT_FALSE(popupShown());

    // Over the same window, but elsewhere.
    moveTo(button, 20, 7);
    const auto [x2, y2] = core.clientToScreen(button->handle(), 40, 7);
    core.setCursorPosition(x2, y2);
    core.advance(1000ms);
    EXPECT_FALSE(popupShown());

    // Over no window of the kit.
    moveTo(button, 25, 7);
    core.setCursorPosition(5, 5);
    core.advance(1000ms);
    EXPECT_FALSE(popupShown());
}

TEST_F(TipHelpTest, KeysAndClicksTakeTheTooltipAway)
{
    struct Case {
        const char* what;
        std::function<void()> input;
        bool objectStays;
        const wchar_t* armedAfter;  // null: not armed again
    };
    const Case cases[] = {
        {"a key in a button", [&] { core.pressKey(button->handle(), 'A'); }, false, nullptr},
        {"a key in a list box", [&] { core.pressKey(list->handle(), 'A'); }, false, nullptr},
        {"a key in an edit line with a tip", [&] { core.pressKey(edit->handle(), 'A'); }, true, L"x"},
        {"a click on a control with a tip", [&] { core.leftButtonDown(button->handle(), 3, 3); }, false, nullptr},
        {"a click on a control without one", [&] { core.leftButtonDown(plain->handle(), 3, 3); }, true, nullptr},
    };
    for (const Case& c : cases) {
        moveTo(button, 20, 7);
        core.advance(1000ms);
        ASSERT_TRUE(popupShown()) << c.what;
        const ui::Handle box = popup()->handle();
        c.input();
        if (!c.objectStays) {
            EXPECT_EQ(globalTipHelp, nullptr) << c.what;
            EXPECT_FALSE(core.isWindow(box)) << c.what << ": the box goes with the object";
        } else {
            ASSERT_NE(globalTipHelp, nullptr) << c.what;
            EXPECT_EQ(globalTipHelp->isArmed(), c.armedAfter != nullptr) << c.what;
            if (c.armedAfter != nullptr) {
                EXPECT_EQ(popup(), nullptr) << c.what;
                EXPECT_FALSE(core.isWindow(box)) << c.what;
                EXPECT_EQ(globalTipHelp->armedText(), c.armedAfter) << c.what;
            }
        }
        // The next mouse move over a control with a tip text makes a new one.
        moveTo(button, 50, 12);
        ASSERT_NE(globalTipHelp, nullptr) << c.what;
        EXPECT_TRUE(globalTipHelp->isArmed()) << c.what;
        core.advance(1000ms);
    }
}

TEST_F(TipHelpTest, TheEditLinesTipShowsWhenItsOriginIsUnderTheCursor)
{
    // The key's arming is at the field's client origin: only a cursor
    // resting exactly there shows "x".
    moveTo(button, 20, 7);
    const auto [x, y] = core.clientToScreen(edit->handle(), 0, 0);
    core.setCursorPosition(x, y);
    core.pressKey(edit->handle(), 'B');
    core.advance(1000ms);
    ASSERT_TRUE(popupShown());
    EXPECT_EQ(popup()->text(), L"x");

    // Resting there after a move reported at the origin, the key arms
    // nothing new: the box of the field's own tip stays.
    moveTo(edit, 5, 5);
    moveTo(edit, 0, 0);
    core.advance(1000ms);
    ASSERT_TRUE(popupShown());
    core.pressKey(edit->handle(), 'C');
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(popup()->text(), L"The name");
}

TEST_F(TipHelpTest, LongTextsAreCut)
{
    const std::wstring long511(511, L'a');
    button->setTipText(long511 + L"bcdef");
    moveTo(button, 20, 7);
    EXPECT_EQ(globalTipHelp->armedText(), long511);
    core.advance(1000ms);
    ASSERT_TRUE(popupShown());
    EXPECT_EQ(popup()->text(), long511) << "the first drawing has all 511";
    EXPECT_EQ(popup()->frame().width, 511 * kCharWidth + 4);
    popup()->repaintNow();
    EXPECT_EQ(popup()->text(), std::wstring(510, L'a')) << "the box's own paint has 510";
    EXPECT_EQ(popup()->popupText().size(), 510u);
}

// The window the mouse rests on goes first.
TEST_F(TipHelpTest, TheWindowGoesWhileTheSecondRuns)
{
    moveTo(button, 20, 7);
    delete top;
    top = nullptr;
    EXPECT_EQ(globalTipHelp->hoverWindow(), nullptr);
    core.advance(1000ms);
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(TipHelpTest, TheWindowGoesWhileTheBoxShows)
{
    moveTo(button, 20, 7);
    core.advance(1000ms);
    ASSERT_TRUE(popupShown());
    const ui::Handle box = popup()->handle();
    delete button;  // the box's owner
    button = nullptr;
    EXPECT_FALSE(core.isVisible(box)) << "the box does not stay on the screen";
    // The next arming deletes it.
    moveTo(edit, 5, 5);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(core.isWindow(box));
    core.advance(1000ms);
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(popup()->text(), L"The name");
}

TEST_F(TipHelpTest, TheWindowGoesWhileTheBoxShowsAndThenTheTooltipObject)
{
    moveTo(button, 20, 7);
    core.advance(1000ms);
    ASSERT_TRUE(popupShown());
    delete top;  // the box's owner with its dialog
    top = nullptr;
    zel_TipHelp::deleteGlobal();
    EXPECT_EQ(globalTipHelp, nullptr);
}

TEST_F(TipHelpTest, ControlsAndTheApplicationViewMakeTheObject)
{
    zel_TipHelp::deleteGlobal();
    auto* field = new VEditLine(VFrame{10, 200, 100, 20}, top);
    EXPECT_NE(globalTipHelp, nullptr) << "a new control makes it";

    zel_TipHelp::deleteGlobal();
    {
        VAppView view(VFrame{0, 0, 800, 600}, L"Main");
        EXPECT_NE(globalTipHelp, nullptr) << "the application view makes it";
    }
    EXPECT_EQ(globalTipHelp, nullptr) << "and takes it away when it goes";
    delete field;
}

}  // namespace
