// The quick filter line: completion of typed text, the width of the open
// list, the selection of listed objects and the plain mode.

#include "info_test_support.h"

#include "zel_PropertyObject.h"
#include "zel_QuickEditLine.h"

#include <gtest/gtest.h>

namespace {

using infotest::InfoTest;

class QuickEditLineTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        dialog = std::make_unique<VDialog>(VFrame{0, 0, 500, 300}, nullptr, VDialog::kDialogStyle);
        parent = new VView(VFrame{0, 0, 240, 100}, dialog.get());
        line = new zel_QuickEditLine(VFrame{10, 10, 120, 22}, parent, &font, zel_QuickEditLine::kDropDown);
    }
    void TearDown() override
    {
        dialog.reset();
        InfoTest::TearDown();
    }
    // Objects a, b, c with their entry texts.
    void fill(const std::vector<std::wstring>& texts)
    {
        vc_Collection<zel_PropertyObject> listed;
        for (std::size_t i = 0; i < texts.size(); ++i)
            listed.append(objects[i]);
        line->setObjects(listed, texts, L"(none)");
    }
    std::pair<int, int> selected() const
    {
        int start = 0;
        int end = 0;
        core.selection(line->handle(), start, end);
        return {start, end};
    }

    VFont font{L"Segoe UI", 8};  // 11 pixels high, 5 wide on average
    std::unique_ptr<zel_PropertyObject> owned[3] = {std::make_unique<zel_PropertyObject>(),
                                                    std::make_unique<zel_PropertyObject>(),
                                                    std::make_unique<zel_PropertyObject>()};
    zel_PropertyObject* objects[3] = {owned[0].get(), owned[1].get(), owned[2].get()};
    std::unique_ptr<VDialog> dialog;
    VView* parent = nullptr;
    zel_QuickEditLine* line = nullptr;
};

TEST_F(QuickEditLineTest, TypedTextIsCompletedOnlyToTheOneEntryItMeans)
{
    fill({L"Pump P-100", L"Pump P-200", L"Valve V-1"});
    struct Case {
        const wchar_t* typed;
        const wchar_t* after;
        int selectedFrom;  // -1: no completion
    };
    const Case cases[] = {
        {L"Pump P-", L"Pump P-", -1},     // two entries share the prefix
        {L"Pump P-2", L"Pump P-200", 8},  // typing on until one is left
        {L"V", L"Valve V-1", 1},
        {L"v", L"v", -1},                    // case counts
        {L"Valve V-12", L"Valve V-12", -1},  // longer than every entry
        {L"", L"", -1},                      // every entry matches
    };
    for (const Case& c : cases) {
        line->setText(c.typed);
        core.setSelection(line->handle(), 0, 0, false);
        EXPECT_EQ(line->notification(zel_QuickEditLine::kEditUpdate), 1);
        EXPECT_EQ(line->text(), c.after) << c.typed;
        if (c.selectedFrom >= 0) {
            EXPECT_EQ(selected(), std::make_pair(c.selectedFrom, int(std::wstring(c.after).size()))) << c.typed;
        }
    }

    // With a single entry even an empty text means it.
    fill({});
    line->setText(L"");
    line->notification(zel_QuickEditLine::kEditUpdate);
    EXPECT_EQ(line->text(), L"(none)");
}

TEST_F(QuickEditLineTest, TheOpenListIsAsWideAsItsLongestEntryWithinLimits)
{
    struct Case {
        const char* what;
        std::size_t longest;
        bool fitToParent;
        int width;
    };
    const Case cases[] = {
        {"narrow entries: the parent's width", 4, true, 240},
        {"narrow entries, not fitted: the line's own width", 4, false, 120},
        {"wide entries: length times average width", 100, true, 500},
        {"too wide: 600 pixels and scrolled sideways", 200, true, 600},
    };
    for (const Case& c : cases) {
        line->move(VFrame{10, 10, 120, 22});
        line->setFitToParent(c.fitToParent);
        fill({std::wstring(c.longest, L'x')});
        line->notification(zel_QuickEditLine::kDropDownOpen);
        EXPECT_EQ(line->frame().width, c.width) << c.what;
        EXPECT_EQ(line->frame().height, 22 + 9 * 13) << c.what;
        EXPECT_EQ(line->horizontalExtent(), std::max(int(c.longest) * 5, c.fitToParent ? 240 : 120) - 2) << c.what;

        line->notification(zel_QuickEditLine::kCloseUp);
        EXPECT_EQ(line->frame().width, c.fitToParent ? 240 : 120) << c.what << ": closed to the reference width";
        EXPECT_EQ(line->frame().height, 22 + 9 * 13) << c.what;
    }
}

TEST_F(QuickEditLineTest, SelectingListedObjectsAndNoObject)
{
    fill({L"a", L"b", L"c"});
    EXPECT_EQ(line->selection(), 0);
    EXPECT_EQ(line->selectedObject(), nullptr) << "entry 0 stands for no object";
    line->selectObject(objects[1]);
    EXPECT_EQ(line->selection(), 2);
    EXPECT_EQ(line->selectedObject(), objects[1]);
    EXPECT_EQ(line->text(), L"b");

    auto stranger = std::make_unique<zel_PropertyObject>();
    line->selectObject(stranger.get());
    EXPECT_EQ(line->selectedObject(), objects[1]) << "an object not listed changes nothing";
    line->selectObject(nullptr);
    EXPECT_EQ(line->selection(), 0);

    EXPECT_EQ(line->keyPress(0x28), 1);
    EXPECT_EQ(line->selectedObject(), objects[0]);
    line->keyPress(0x28);
    line->keyPress(0x28);
    line->keyPress(0x28);
    EXPECT_EQ(line->selectedObject(), objects[2]) << "Down stops at the last entry";
    line->keyPress(0x26);
    EXPECT_EQ(line->selectedObject(), objects[1]);
}

// The list a screen draws holds the line's entries, and the user's choice
// there selects the entry's object.
TEST_F(QuickEditLineTest, TheUsersChoiceInTheDrawnListSelectsItsObject)
{
    dialog->show();
    fill({L"a", L"b", L"c"});
    const ui::WindowInfo* info = core.info(line->handle());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->items, (std::vector<std::wstring>{L"(none)", L"a", L"b", L"c"}));
    ASSERT_TRUE(core.chooseItem(line->handle(), 2));
    EXPECT_EQ(line->selection(), 2);
    EXPECT_EQ(line->selectedObject(), objects[1]);
    ASSERT_TRUE(core.chooseItem(line->handle(), 0));
    EXPECT_EQ(line->selectedObject(), nullptr) << "no object";

    // A list filled anew is drawn anew.
    fill({L"d"});
    EXPECT_EQ(core.info(line->handle())->items, (std::vector<std::wstring>{L"(none)", L"d"}));
}

TEST_F(QuickEditLineTest, APlainLineLeavesNotificationsToTheComboBox)
{
    fill({L"only"});
    line->setPlain();
    line->setText(L"o");
    EXPECT_EQ(line->notification(zel_QuickEditLine::kEditUpdate), 0);
    EXPECT_EQ(line->text(), L"o");
}

// Lines its owner fills in itself: no entry is selected until the user
// chooses one, a text typed over the choice selects none, and only a plain
// line hands the user's choice on to the owner's callback.
TEST_F(QuickEditLineTest, LinesOfItsOwnAndTheChoiceHandedOnOnlyWhenPlain)
{
    dialog->show();
    int chosen = 0;
    line->uponChosen([&chosen] { ++chosen; });
    line->setEntries({L"red", L"green"});
    EXPECT_EQ(line->selection(), -1);
    EXPECT_EQ(line->listedObjects().count(), 0u);
    ASSERT_TRUE(core.chooseItem(line->handle(), 1));
    EXPECT_EQ(line->selection(), 1);
    EXPECT_EQ(line->selectedText(), L"green");
    EXPECT_EQ(chosen, 0) << "the quick filter line keeps the choice";
    ASSERT_TRUE(core.type(line->handle(), L"gre"));
    EXPECT_EQ(line->selection(), -1);
    EXPECT_EQ(line->selectedText(), L"gre");
    line->setPlain();
    ASSERT_TRUE(core.chooseItem(line->handle(), 0));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(line->find(L"green"), 1);
    EXPECT_EQ(line->find(L"blue"), -1);
}

// A drop-down list takes no typed text; a drop-down with an edit field does.
TEST_F(QuickEditLineTest, OnlyTheDropDownWithAnEditFieldTakesTypedText)
{
    dialog->show();
    auto* list = new zel_QuickEditLine(VFrame{10, 40, 120, 22}, parent, &font, zel_QuickEditLine::kDropDownList);
    list->setEntries({L"a"});
    EXPECT_FALSE(core.type(list->handle(), L"x"));
    EXPECT_TRUE(core.type(line->handle(), L"x"));
}

}  // namespace

namespace {

TEST_F(QuickEditLineTest, NoRootKeepsTheListAndSelectsNoObject)
{
    fill({L"a", L"b"});
    line->selectObject(objects[1]);
    line->fillObjects(nullptr, zel_TokenString("PUMP", ":"), zel_String("x"), nullptr);
    EXPECT_EQ(line->entries().size(), 3u);
    EXPECT_EQ(line->selectedObject(), nullptr);
}

}  // namespace
