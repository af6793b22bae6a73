// Placing a window the way the drag info line is placed: at a screen point
// with its size kept, disabled and shown without becoming active.
#include "info_test_support.h"

#include "kit.h"
#include "zel_InfoLine.h"

#include <gtest/gtest.h>

#include <memory>

namespace graphic_entry_placement_test_cpp {

class WindowPlacementTest : public infotest::InfoTest {};

TEST_F(WindowPlacementTest, AWindowIsShownAtThePointWithItsSizeAndTakesNoInput)
{
    VPopupWindow view(VFrame{0, 0, 300, 200}, nullptr, ui::style::Visible);
    view.show();
    auto* field = new VEditLine(VFrame{10, 10, 100, 20}, &view);
    ASSERT_TRUE(field->setFocus());
    zel_InfoLine line(&view);
    line.showAt(vc_String(L"P-1"), 10, 20, zel_InfoLine::Normal);
    const VFrame shown = line.frame();
    line.enable();
    showWindowAt(&line, 140, 90);
    const VFrame moved = line.frame();
    EXPECT_EQ(moved.x, 140);
    EXPECT_EQ(moved.y, 90);
    EXPECT_EQ(moved.width, shown.width);
    EXPECT_EQ(moved.height, shown.height);
    EXPECT_FALSE(line.isHidden());
    EXPECT_FALSE(line.isEnabled());
    EXPECT_EQ(core.focus(), field->handle()) << "showing does not take the focus";
    showWindowAt(nullptr, 1, 1);
}

}  // namespace graphic_entry_placement_test_cpp
