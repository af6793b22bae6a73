// The drag info line on the headless core: each showing places and sizes the
// box by its text and colours it by the kind, the box takes no input and no
// focus, and the class table's form has nothing to show with.

#include "info_test_support.h"

#include "kit.h"
#include "zel_InfoLine.h"

#include <gtest/gtest.h>

#include <memory>

namespace zel_InfoLine_test {

class InfoLineTest : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        view = std::make_unique<VPopupWindow>(VFrame{0, 0, 300, 200}, nullptr, ui::style::Visible);
        view->show();
    }
    void TearDown() override
    {
        line.reset();
        view.reset();
        InfoTest::TearDown();
    }
    ui::Size extentOf(const wchar_t* text) { return core.textExtent(text, L"Arial", 8); }

    std::unique_ptr<VPopupWindow> view;
    std::unique_ptr<zel_InfoLine> line;
};

TEST_F(InfoLineTest, EachShowingSizesTheBoxToItsTextBesideTheCursor)
{
    line = std::make_unique<zel_InfoLine>(view.get());
    EXPECT_TRUE(line->isHidden());
    ASSERT_NE(line->lineFont(), nullptr);
    EXPECT_EQ(line->lineFont()->face(), L"Arial");
    EXPECT_EQ(line->lineFont()->size(), 8);

    struct Case {
        const wchar_t* text;
        int x;
        int y;
    };
    // A shorter name after a longer one shrinks the box.
    for (const Case& c : {Case{L"Pump P-100 of the cooling circuit", 115, 215}, Case{L"P-1", 40, 60}}) {
        line->showText(c.text, c.x, c.y, zel_InfoLine::Normal);
        const ui::Size extent = extentOf(c.text);
        const VFrame frame = line->frame();
        EXPECT_EQ(frame.x, c.x);
        EXPECT_EQ(frame.y, c.y);
        EXPECT_EQ(frame.width, extent.width + 8);
        EXPECT_EQ(frame.height, extent.height + 4);
        EXPECT_FALSE(line->isHidden());
        EXPECT_EQ(line->linePort()->text(), c.text);
        // The port fills the box but for its one-pixel edge.
        EXPECT_EQ(line->linePort()->frame().x, 1);
        EXPECT_EQ(line->linePort()->frame().width, frame.width - 2);
    }
    EXPECT_LT(line->frame().width, extentOf(L"Pump P-100 of the cooling circuit").width);
}

TEST_F(InfoLineTest, TheKindChoosesTheColour)
{
    line = std::make_unique<zel_InfoLine>(view.get());
    EXPECT_EQ(line->lineBrush()->fillRgb(), 0xFAFF78) << "before any showing";
    struct Case {
        int kind;
        std::int32_t rgb;
    };
    for (const Case& c : {Case{0, 0xFAFF78}, Case{1, 0x00FF00}, Case{2, 0xFAC878}, Case{3, 0xFF0000},
                          Case{-1, 0xFF0000}, Case{9, 0xFF0000}}) {
        line->showText(L"name", 10, 10, c.kind);
        EXPECT_EQ(line->lineBrush()->fillRgb(), c.rgb) << c.kind;
        EXPECT_EQ(line->linePort()->background(), line->lineBrush()) << c.kind;
        EXPECT_EQ(core.info(line->linePort()->handle())->appearance.backgroundColour, c.rgb) << c.kind;
    }
}

TEST_F(InfoLineTest, TheBoxTakesNoInputAndNoFocus)
{
    auto* field = new VEditLine(VFrame{10, 10, 100, 20}, view.get());
    ASSERT_TRUE(field->setFocus());
    line = std::make_unique<zel_InfoLine>(view.get());
    line->showText(L"P-100", 20, 20, zel_InfoLine::Allowed);
    EXPECT_FALSE(line->isEnabled());
    EXPECT_EQ(core.focus(), field->handle()) << "showing does not take the focus";
    EXPECT_FALSE(core.leftButtonDown(line->handle(), 3, 3));
    EXPECT_FALSE(core.leftButtonDown(line->linePort()->handle(), 3, 3));
    EXPECT_FALSE(line->setFocus());
    EXPECT_NE(core.info(line->handle())->style & ui::style::NoActivate, 0u);

    // The tree view hides it when the drag ends.
    line->hide();
    EXPECT_TRUE(line->isHidden());
}

TEST_F(InfoLineTest, TheClassTablesFormHasNothingToShowWith)
{
    const VClass* record = VClassTable::instance().find("zel_InfoLine");
    ASSERT_NE(record, nullptr);
    std::unique_ptr<VObject> made(record->create());
    auto* blank = kit_cast<zel_InfoLine>(made.get());
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->lineFont(), nullptr);
    EXPECT_EQ(blank->lineBrush(), nullptr);
    EXPECT_EQ(blank->linePort(), nullptr);
    blank->showText(L"x", 1, 1, 0);
    EXPECT_FALSE(blank->exists());
}

}  // namespace zel_InfoLine_test
