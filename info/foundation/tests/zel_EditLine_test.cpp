// The layer's edit line and check box on the headless core: which keys a
// single-line and a multi-line field leave to their parent, the three
// callbacks, the text limit of a field loaded from a layout, and the check
// box's toggling and tick.

#include "kit.h"
#include "zel_CheckBox.h"
#include "zel_EditLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zel_EditLine_test {

class EditLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core.reset();
        VClassTable::instance().add(zel_EditLine::classRecord());
        VClassTable::instance().add(zel_CheckBox::classRecord());
        top = new VPopupWindow(VFrame{0, 0, 400, 300}, nullptr, ui::style::Visible);
        top->show();
    }
    void TearDown() override
    {
        delete top;
        core.reset();
    }

    ui::Core& core = ui::Core::instance();
    VPopupWindow* top = nullptr;
};

// A composite control: records the keys its field passes on and answers
// with a result of its own.
class RecordingParent : public VView {
public:
    explicit RecordingParent(VWindow* owner) : VView(VFrame{0, 0, 300, 200}, owner) {}
    int keyPress(int key) override
    {
        keys.push_back(key);
        return 7;
    }
    std::vector<int> keys;
};

struct Calls {
    int enters = 0;
    int focusLosses = 0;
    std::vector<std::pair<int, int>> rightClicks;
    static void onEnter(void* client) { ++static_cast<Calls*>(client)->enters; }
    static void onFocusLost(void* client) { ++static_cast<Calls*>(client)->focusLosses; }
    static void onRightClick(void* client, int x, int y)
    {
        static_cast<Calls*>(client)->rightClicks.emplace_back(x, y);
    }
};

int sendKey(VWindow& window, int key)
{
    return static_cast<int>(ui::Core::instance().send(window.handle(), ui::Message{ui::MsgKind::Key, key, 0, 0}));
}

TEST_F(EditLineTest, NavigationKeysGoToTheParentOfASingleLineFieldOnly)
{
    struct Case {
        const char* what;
        int key;
        bool parentOfSingle;
        bool parentOfMulti;
    };
    const Case cases[] = {
        {"Escape", 27, true, false},
        {"Left", 37, true, false},
        {"Up", 38, true, false},
        {"Right", 39, true, false},
        {"Down", 40, true, false},
        {"Ctrl+Left", 0x2025, true, false},
        {"Ctrl+Down", 0x2028, true, false},
        {"Tab", 9, true, false},
        {"Shift+Tab", 0x4009, true, false},
        {"Enter", 13, true, false},
        {"F2", 113, true, true},
        {"letter A", 65, false, false},
        {"Home", 36, false, false},
        {"Ctrl+Home", 0x2024, false, false},
        {"Ctrl+Tab", 0x2009, false, false},
        {"Shift+Left", 0x4025, false, false},
        {"Ctrl+PageDown-ish 0x2029", 0x2029, false, false},
    };
    auto* parent = new RecordingParent(top);
    auto* single = new zel_EditLine(VFrame{0, 0, 100, 20}, parent, zel_EditLine::kThinBorder);
    auto* multi =
        new zel_EditLine(VFrame{0, 30, 100, 60}, parent, zel_EditLine::kThinBorder | zel_EditLine::kMultiLine);
    ASSERT_FALSE(single->isMultiLine());
    ASSERT_TRUE(multi->isMultiLine());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parent->keys.clear();
        const int singleAnswer = sendKey(*single, c.key);
        EXPECT_EQ(parent->keys.size(), c.parentOfSingle ? 1u : 0u);
        if (c.parentOfSingle) {
            EXPECT_EQ(singleAnswer, 7);  // the parent's own result
        }
        parent->keys.clear();
        sendKey(*multi, c.key);
        EXPECT_EQ(parent->keys.size(), c.parentOfMulti ? 1u : 0u);
    }
}

TEST_F(EditLineTest, EnterCallsTheHandlerAndAMultiLineFieldStillBreaksTheLine)
{
    Calls calls;
    auto* single = new zel_EditLine(VFrame{0, 0, 100, 20}, top);
    auto* multi = new zel_EditLine(VFrame{0, 30, 100, 60}, top, zel_EditLine::kMultiLine);
    single->setEnterHandler(&calls, &Calls::onEnter);
    multi->setEnterHandler(&calls, &Calls::onEnter);
    single->setText(L"one");
    multi->setText(L"one");

    EXPECT_EQ(single->enter(), 1);
    EXPECT_EQ(calls.enters, 1);
    EXPECT_EQ(single->text(), L"one");

    EXPECT_EQ(sendKey(*multi, ui::kKeyReturn), 1);
    EXPECT_EQ(calls.enters, 2);
    EXPECT_EQ(multi->text(), L"one\r\n");
    EXPECT_EQ(multi->enter(), 0);

    // A cleared handler, or one without its client, is not called.
    single->setEnterHandler(nullptr, nullptr);
    multi->setEnterHandler(nullptr, &Calls::onEnter);
    single->enter();
    multi->enter();
    EXPECT_EQ(calls.enters, 3);
}

TEST_F(EditLineTest, RightClickIsAlwaysHandledAndFocusLossNever)
{
    Calls calls;
    auto* line = new zel_EditLine(VFrame{0, 0, 100, 20}, top);
    bool kitRightHook = false;
    line->uponRightButton([&] { kitRightHook = true; });
    EXPECT_TRUE(core.rightButtonDown(line->handle(), 5, 6));
    EXPECT_EQ(line->rightButtonDown(5, 6), 1);
    EXPECT_FALSE(kitRightHook);
    EXPECT_TRUE(calls.rightClicks.empty());

    line->setRightClickHandler(&calls, &Calls::onRightClick);
    line->setFocusLostHandler(&calls, &Calls::onFocusLost);
    EXPECT_TRUE(core.rightButtonDown(line->handle(), 12, 4));
    ASSERT_EQ(calls.rightClicks.size(), 1u);
    EXPECT_EQ(calls.rightClicks[0], std::make_pair(12, 4));

    auto* other = new zel_EditLine(VFrame{0, 30, 100, 20}, top);
    ASSERT_TRUE(line->setFocus());
    ASSERT_TRUE(other->setFocus());
    EXPECT_EQ(calls.focusLosses, 1);
    EXPECT_EQ(line->focusLost(), 0);
}

TEST_F(EditLineTest, AFieldFromALayoutIsEditableAndTakes255Characters)
{
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "zel_editline_test.vrf";
    {
        std::ofstream out(file, std::ios::binary);
        out << "layout Fields\n"
               "    frame 0 0 300 120\n"
               "    tag \"Fields\"\n"
               "    control zel_EditLine 10 10 200 20 readonly tag \"name\"\n"
               "    control zel_CheckBox 10 40 40 16 tag \"flag\"\n"
               "end\n";
    }
    VRscArchiver archiver(file.wstring());
    ASSERT_TRUE(archiver.open(VRscArchiver::kRead)) << std::string(archiver.error().begin(), archiver.error().end());
    auto* dialog = new VDialog();
    ASSERT_NE(archiver.readInto(dialog, L"Fields", nullptr, top, 0), nullptr);
    dialog->show();
    auto* loaded = kit_cast<zel_EditLine>(dialog->findWindow(L"name"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(kit_cast<zel_CheckBox>(dialog->findWindow(L"flag")), nullptr);
    EXPECT_FALSE(loaded->isReadOnly());
    EXPECT_EQ(loaded->textLimit(), 255);

    const std::wstring full(255, L'x');
    EXPECT_TRUE(core.type(loaded->handle(), full));
    EXPECT_FALSE(core.type(loaded->handle(), full + L"y"));
    EXPECT_EQ(loaded->text(), full);

    // A field made by code has no limit unless its maker sets one.
    auto* byCode = new zel_EditLine(VFrame{0, 0, 100, 20}, top);
    EXPECT_EQ(byCode->textLimit(), 0);
    EXPECT_TRUE(core.type(byCode->handle(), full + L"y"));
    delete dialog;
    std::filesystem::remove(file);
}

TEST_F(EditLineTest, KitStyleValuesGiveTheFieldsLook)
{
    struct Case {
        int kitStyle;
        std::uint32_t expected;
    };
    using namespace ui::style;
    const Case cases[] = {
        {0x1, Border},      {0x2, AutoHScroll},
        {0x4, AutoVScroll}, {0x80, MultiLine | WantReturn | VScroll},
        {0x4000, ReadOnly}, {0x4083, Border | AutoHScroll | MultiLine | WantReturn | VScroll | ReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kitStyle);
        const std::uint32_t all = Border | AutoHScroll | AutoVScroll | MultiLine | WantReturn | VScroll | ReadOnly;
        EXPECT_EQ(zel_EditLine::windowStyle(c.kitStyle) & all, c.expected);
    }
}

TEST_F(EditLineTest, CheckBoxTogglesOnAPressAndReleaseOnTheBox)
{
    auto* box = new zel_CheckBox(VFrame{0, 0, 40, 16}, top);
    EXPECT_EQ(box->isChecked(), 0);

    // A release without a press on the box changes nothing.
    EXPECT_TRUE(core.leftButtonUp(box->handle(), 3, 3));
    EXPECT_EQ(box->isChecked(), 0);

    const std::uint32_t before = box->repaints();
    EXPECT_TRUE(core.leftButtonDown(box->handle(), 3, 3));
    EXPECT_TRUE(box->isPressed());
    EXPECT_EQ(box->isChecked(), 0);
    EXPECT_TRUE(core.leftButtonUp(box->handle(), 3, 3));
    EXPECT_EQ(box->isChecked(), 1);
    EXPECT_FALSE(box->isPressed());
    EXPECT_EQ(box->repaints(), before + 1);
    EXPECT_EQ(box->drawnTick(), zel_CheckBox::tick(40, 16));

    // A second release toggles nothing more.
    core.leftButtonUp(box->handle(), 3, 3);
    EXPECT_EQ(box->isChecked(), 1);

    // Any non-zero state counts as checked and toggles to 0.
    box->setChecked(5);
    core.leftButtonDown(box->handle(), 1, 1);
    core.leftButtonUp(box->handle(), 1, 1);
    EXPECT_EQ(box->isChecked(), 0);
}

TEST_F(EditLineTest, SetCheckedShowsAtTheNextPaint)
{
    auto* box = new zel_CheckBox(VFrame{0, 0, 40, 16}, top);
    const std::uint32_t before = box->repaints();
    box->setChecked(1);
    EXPECT_EQ(box->repaints(), before);
    EXPECT_TRUE(box->drawnTick().empty());
    EXPECT_EQ(core.send(box->handle(), ui::Message{ui::MsgKind::Paint, 0, 0, 0}), 1);
    EXPECT_EQ(box->drawnTick(), zel_CheckBox::tick(40, 16));
    // What the presenter draws: the tick with a pen 2 pixels wide.
    const ui::WindowInfo* info = core.info(box->handle());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->lines.size(), 1u);
    EXPECT_EQ(info->lines[0].penWidth, 2);
    EXPECT_EQ(info->lines[0].points, (std::vector<std::pair<int, int>>{{37, 3}, {27, 16}, {21, 11}}));
    box->setChecked(0);
    box->repaintNow();
    EXPECT_TRUE(box->drawnTick().empty());
    EXPECT_TRUE(core.info(box->handle())->lines.empty());
}

TEST(CheckBoxTick, LiesAtTheRightEndOfTheBox)
{
    using P = zel_CheckBox::Point;
    struct Case {
        int width;
        int height;
        std::vector<P> expected;
    };
    const Case cases[] = {
        {40, 16, {P{37, 3}, P{40 - 10 - 3, 16}, P{40 - 16 - 3, 16 - 5}}},
        {100, 16, {P{97, 3}, P{87, 16}, P{81, 11}}},
        // h + 3 pixels of width is just enough: the left arm ends at x 0.
        {15, 12, {P{12, 3}, P{4, 12}, P{0, 8}}},
        {20, 20, {P{17, 3}, P{4, 20}, P{-3, 14}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(zel_CheckBox::tick(c.width, c.height), c.expected);
    }
}

}  // namespace zel_EditLine_test
