// The mouse pointer on the headless core and the kit: points of a client
// area on the screen, the window under a point, mouse moves, the hooks a
// higher layer adds to controls, the owned window told that its owner went,
// and the no-focus popup.

#include "kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class KitPointerTest : public ::testing::Test {
protected:
    void SetUp() override { core.reset(); }
    void TearDown() override
    {
        VControlHooks::install(VControlHooks{});
        core.reset();
    }

    ui::Core& core = ui::Core::instance();
};

TEST_F(KitPointerTest, ClientPointsOnTheScreenAndTheWindowUnderAPoint)
{
    // A dialog with caption and modal frame: client origin 5 + 5 right and
    // 5 + 23 down of its frame (the core's standard measures).
    VDialog dialog(VFrame{100, 50, 400, 300}, nullptr, VDialog::kDialogStyle);
    dialog.show();
    auto* group = new VGroup();
    group->create(&dialog, VFrame{10, 20, 200, 100}, ui::style::Visible);
    auto* button = new VPushButton(VFrame{5, 5, 50, 20}, group);
    auto* shade = new VShadeControl();
    shade->create(&dialog, VFrame{0, 0, 300, 200}, ui::style::Visible);  // over the others, lets the mouse through
    auto* hidden = new VPushButton(VFrame{5, 5, 50, 20}, group, 0);

    EXPECT_EQ(core.clientToScreen(dialog.handle(), 0, 0), std::make_pair(105, 78));
    EXPECT_EQ(core.clientToScreen(button->handle(), 3, 4), std::make_pair(105 + 10 + 5 + 3, 78 + 20 + 5 + 4));

    // A popup without caption or border: its client area is its frame.
    VPopupWindow later(VFrame{120, 60, 50, 50}, nullptr, ui::style::Popup);
    EXPECT_EQ(core.clientToScreen(later.handle(), 1, 2), std::make_pair(121, 62));

    struct Case {
        const char* where;
        int x;
        int y;
        ui::Handle expected;
    };
    const Case cases[] = {
        {"the button (not the hidden one above it, not the shade)", 105 + 15 + 2, 78 + 25 + 2, button->handle()},
        {"the group beside the button", 105 + 150, 78 + 50, group->handle()},
        {"the dialog's client area", 105 + 350, 78 + 250, dialog.handle()},
        {"the caption bar", 200, 60, dialog.handle()},
        {"outside every window", 10, 10, 0},
        {"hidden popup over the button area", 125, 65, dialog.handle()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core.windowAt(c.x, c.y), c.expected) << c.where;
    later.show();
    EXPECT_EQ(core.windowAt(125, 65), later.handle()) << "the newest top-level window lies on top";
    (void)hidden;
}

// A control that records what reaches it.
class RecordingControl : public VControl {
public:
    RecordingControl(const VFrame& frame, VWindow* parent) : VControl(frame, parent) {}
    int keyPress(int key) override
    {
        log->push_back("key " + std::to_string(key));
        return 1;
    }
    int leftButtonDown(int, int) override
    {
        log->push_back("left");
        return 1;
    }
    std::vector<std::string>* log = nullptr;
};

std::vector<std::string>* hookLog = nullptr;

TEST_F(KitPointerTest, HooksRunBeforeTheControlsOwnHandling)
{
    std::vector<std::string> log;
    hookLog = &log;
    VControlHooks hooks;
    hooks.controlCreated = [](VControl*) { hookLog->push_back("created"); };
    hooks.keyPressed = [](VControl*, int key) { hookLog->push_back("hook key " + std::to_string(key)); };
    hooks.leftButtonDown = [](VControl*) { hookLog->push_back("hook left"); };
    hooks.mouseMoved = [](VControl*, int x, int y) {
        hookLog->push_back("hook move " + std::to_string(x) + "," + std::to_string(y));
    };
    VControlHooks::install(hooks);

    VDialog dialog(VFrame{100, 50, 400, 300}, nullptr, VDialog::kDialogStyle);
    dialog.show();
    RecordingControl control(VFrame{10, 10, 100, 20}, &dialog);
    control.log = &log;
    ASSERT_TRUE(control.setFocus());
    core.pressKey(control.handle(), 'A');
    core.leftButtonDown(control.handle(), 1, 1);
    core.mouseMove(control.handle(), 7, 8);
    core.mouseMove(dialog.handle(), 7, 8);  // not a control
    const std::vector<std::string> expected{"created", "hook key 65", "key 65", "hook left", "left", "hook move 7,8"};
    EXPECT_EQ(log, expected);

    control.hide();
    EXPECT_FALSE(core.mouseMove(control.handle(), 1, 1)) << "a hidden window takes no moves";
    hookLog = nullptr;
}

class OwnedPopup : public VPopupWindow {
public:
    OwnedPopup(VWindow* owner, int* told) : VPopupWindow(VFrame{0, 0, 10, 10}, owner, ui::style::Popup), m_told(told) {}
    void ownerGone() override
    {
        ++*m_told;
        hide();
    }

private:
    int* m_told;
};

TEST_F(KitPointerTest, AnOwnedWindowIsToldWhenItsOwnerGoes)
{
    int told = 0;
    auto* owner = new VDialog(VFrame{100, 50, 400, 300}, nullptr, VDialog::kDialogStyle);
    auto* child = new VPushButton(VFrame{5, 5, 50, 20}, owner);
    OwnedPopup popup(child, &told);
    popup.show();
    delete owner;
    EXPECT_EQ(told, 1);
    EXPECT_EQ(popup.parentWindow(), nullptr);
    EXPECT_TRUE(popup.isHidden());
}

TEST_F(KitPointerTest, ANoFocusPopupNeverTakesTheFocus)
{
    VDialog dialog(VFrame{100, 50, 400, 300}, nullptr, VDialog::kDialogStyle);
    dialog.show();
    auto* field = new VEditLine(VFrame{5, 5, 100, 20}, &dialog);
    ASSERT_TRUE(field->setFocus());
    VPopupWindow popup(VFrame{0, 0, 50, 20}, &dialog, ui::style::Popup);
    popup.show();
    auto* inside = new VView(VFrame{0, 0, 10, 10}, &popup);
    EXPECT_FALSE(popup.setFocus());
    EXPECT_FALSE(core.setFocus(inside->handle()));
    EXPECT_TRUE(field->hasFocus());
    // A window without that style still does.
    VPopupWindow plain(VFrame{0, 0, 50, 20}, &dialog, 0);
    plain.show();
    EXPECT_TRUE(plain.setFocus());
}

}  // namespace
