// The sheet button on the headless core: what its paint draws for the
// selected and the other sheets, repaints only on a change of selection, and
// press notifications that need both a target and a member.

#include "info_test_support.h"

#include "zel_SheetButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zel_SheetButton_test_cpp {

using infotest::InfoTest;
using Kind = ui::PictureOp::Kind;

class SheetButtonTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        dialog = std::make_unique<VDialog>(VFrame{0, 0, 300, 100}, nullptr, VDialog::kDialogStyle);
        dialog->show();
        button = new zel_SheetButton(VFrame{10, 10, 80, 22}, dialog.get(), 0, L"sheetbutton1");
        button->setText(L"General");
    }
    void TearDown() override
    {
        dialog.reset();
        InfoTest::TearDown();
    }
    const ui::Picture& painted()
    {
        button->repaintNow();
        const ui::WindowInfo* info = core.info(button->handle());
        EXPECT_TRUE(info != nullptr && info->picture != nullptr);
        static const ui::Picture none;
        return info != nullptr && info->picture != nullptr ? *info->picture : none;
    }
    // The lines of the picture as "x1,y1-x2,y2 colour".
    static std::vector<std::string> lines(const ui::Picture& picture)
    {
        std::vector<std::string> result;
        char text[64];
        for (const ui::PictureOp& op : picture.ops)
            if (op.kind == Kind::Lines) {
                std::snprintf(text, sizeof text, "%d,%d-%d,%d %06x", op.points[0].first, op.points[0].second,
                              op.points[1].first, op.points[1].second, unsigned(op.colour));
                result.emplace_back(text);
            }
        return result;
    }
    static const ui::PictureOp* caption(const ui::Picture& picture)
    {
        for (const ui::PictureOp& op : picture.ops)
            if (op.kind == Kind::Text)
                return &op;
        return nullptr;
    }

    std::unique_ptr<VDialog> dialog;
    zel_SheetButton* button = nullptr;
};

TEST_F(SheetButtonTest, TheSelectedTabIsOpenAtTheBottomAndBold)
{
    EXPECT_EQ(button->name(), L"sheetbutton1");
    EXPECT_FALSE(button->isHidden()) << "style 0 from the sheet line still shows the tab";
    struct Case {
        int selected;
        std::vector<std::string> lines;
        bool bold;
    };
    const Case cases[] = {
        {0,
         {"1,1-78,1 ffffff", "78,1-78,20 000000", "78,20-1,20 ffffff", "1,20-1,1 ffffff", "77,2-77,19 6e6e6e"},
         false},
        {1, {"1,1-78,1 ffffff", "78,1-78,20 000000", "1,20-1,1 ffffff", "77,2-77,19 6e6e6e"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        button->setSelected(c.selected);
        const ui::Picture& picture = painted();
        ASSERT_FALSE(picture.ops.empty());
        EXPECT_EQ(picture.ops.front().kind, Kind::FillRect);
        EXPECT_EQ(picture.ops.front().points, (std::vector<std::pair<int, int>>{{0, 0}, {80, 22}}));
        EXPECT_EQ(lines(picture), c.lines);
        const ui::PictureOp* text = caption(picture);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, L"General");
        EXPECT_EQ(text->points.front(), (std::pair<int, int>{10, 5}));
        EXPECT_EQ(text->bold, c.bold);
        EXPECT_EQ(text->fontPoints, 8);
    }
}

TEST_F(SheetButtonTest, TheCaptionColourShowsDisabledAndHighlightedSheets)
{
    EXPECT_EQ(caption(painted())->colour, 0x000000);
    button->setHighlighted(1);
    EXPECT_EQ(caption(painted())->colour, VColor::rgb(VColor::Red));
    button->disable();
    EXPECT_EQ(caption(painted())->colour, VColor::rgb(VColor::Grey)) << "disabled wins";
}

TEST_F(SheetButtonTest, OnlyAChangeOfSelectionRepaints)
{
    const std::uint32_t before = button->repaints();
    button->setSelected(0);
    EXPECT_EQ(button->repaints(), before);
    button->setSelected(1);
    EXPECT_EQ(button->repaints(), before + 1);
    EXPECT_EQ(button->isSelected(), 1);
    button->setSelected(5);  // any non-zero value is the same selection
    EXPECT_EQ(button->repaints(), before + 1);
}

struct Owner {
    void pressed(zel_SheetButton* button) { calls += button != nullptr ? "left;" : "?"; }
    void rightPressed(zel_SheetButton*) { calls += "right;"; }
    std::string calls;
};

TEST_F(SheetButtonTest, PressesCallTheirOwnerOnlyWithTargetAndMember)
{
    Owner owner;
    const ui::Handle handle = button->handle();
    core.leftButtonDown(handle, 3, 3);
    button->setPressNotify(&owner, nullptr);
    core.leftButtonDown(handle, 3, 3);
    EXPECT_EQ(owner.calls, "") << "a target alone calls nothing";
    button->setPressNotify(&owner, &Owner::pressed);
    EXPECT_EQ(button->leftButtonDown(3, 3), 0) << "the press counts as not handled";
    EXPECT_EQ(owner.calls, "left;");
    button->setPressNotify(nullptr, nullptr);
    core.leftButtonDown(handle, 3, 3);
    EXPECT_EQ(owner.calls, "left;") << "cleared";

    zel_SheetButton loose;  // a member without a target
    loose.setRightPressNotify<Owner>(nullptr, &Owner::rightPressed);
    EXPECT_EQ(loose.rightButtonDown(1, 1), 0);
    EXPECT_EQ(owner.calls, "left;");
    button->setRightPressNotify(&owner, &Owner::rightPressed);
    core.rightButtonDown(handle, 3, 3);
    EXPECT_EQ(owner.calls, "left;right;");
    button->setRightPressNotify<Owner>(nullptr, nullptr);  // nothing given: kept
    core.rightButtonDown(handle, 3, 3);
    EXPECT_EQ(owner.calls, "left;right;right;");
}

}  // namespace zel_SheetButton_test_cpp
