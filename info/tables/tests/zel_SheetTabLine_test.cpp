// The sheet tab line on the headless core (every character 6 pixels wide in
// the tabs' font): how many tabs fit, the truncated last tab and its marker,
// and how clicks, the paging controls and the popup of all sheets move the
// current sheet and the first visible tab.

#include "info_test_support.h"

#include "kit.h"
#include "ui_Script.h"
#include "zel_SheetTabLine.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zel_SheetTabLine_test {

struct Client {
    std::vector<int> selected;
    std::vector<int> rightClicked;
    void onSelect(int index) { selected.push_back(index); }
    void onRightClick(int index) { rightClicked.push_back(index); }
};

class SheetTabLineTest : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        dialog = std::make_unique<VPopupWindow>(VFrame{0, 0, 400, 200}, nullptr, ui::style::Visible);
        // The line at (20, 30), 300 wide: 245 pixels for the tabs.
        line = new gi_SheetLine(VFrame{20, 30, 300, 23}, dialog.get(), ui::style::Visible, L"sheetline");
        next = new VPushButton(VFrame{0, 0, 14, 14}, dialog.get());
        previous = new VPushButton(VFrame{0, 0, 14, 14}, dialog.get());
        all = new VPushButton(VFrame{0, 0, 14, 14}, dialog.get());
        marker = new VPushButton(VFrame{0, 0, 6, 14}, dialog.get());
        line->setHandlers(&client, &Client::onSelect, &Client::onRightClick);
        line->attachControls(next, previous, all, marker);
    }
    void TearDown() override
    {
        dialog.reset();
        InfoTest::TearDown();
    }
    // Titles of ten characters: 60 pixels, a tab of 78 every 77 pixels, so
    // three fit and the fourth is cut to 245 - 231 = 14 pixels.
    void setTitles(int count, int length = 10)
    {
        std::vector<std::unique_ptr<zel_UcString>> texts;
        vc_Collection<zel_UcString> titles;
        for (int i = 0; i < count; ++i) {
            std::wstring text(std::size_t(length - 1), L'A' + wchar_t(i));
            text += std::to_wstring(i % 10);
            texts.push_back(std::make_unique<zel_UcString>(text.c_str()));
            titles.append(texts.back().get());
        }
        line->setSheetTitles(titles);
    }
    std::vector<bool> shown() const
    {
        std::vector<bool> result;
        for (std::size_t i = 0; i < line->sheetCount(); ++i)
            result.push_back(!line->sheetButton(int(i))->isHidden());
        return result;
    }

    Client client;
    std::unique_ptr<VPopupWindow> dialog;
    gi_SheetLine* line = nullptr;
    VPushButton* next = nullptr;
    VPushButton* previous = nullptr;
    VPushButton* all = nullptr;
    VPushButton* marker = nullptr;
};

TEST_F(SheetTabLineTest, TitlesThatAllFitHideTheMarkerAndNewTitlesSelectSheetZeroQuietly)
{
    setTitles(3);
    EXPECT_EQ(line->lastVisible(), 2);
    EXPECT_FALSE(line->isCutOff());
    EXPECT_TRUE(marker->isHidden());
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(line->sheetButton(1)->frame(), (VFrame{77, 0, 78, 23}));
    EXPECT_EQ(line->sheetButton(0)->isSelected(), 1);
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    // The paging controls stand in the right 55 pixels of the line.
    EXPECT_EQ(next->frame().x, 20 + 300 - 15);
    EXPECT_EQ(all->frame().x, 20 + 300 - 30);
    EXPECT_EQ(previous->frame().x, 20 + 300 - 45);
    EXPECT_EQ(next->frame().y, 31);

    next->clicked();
    next->clicked();
    EXPECT_EQ(line->currentSheet(), 2);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(client.selected, (std::vector<int>{1, 2}));

    // New titles: sheet 0 current again, the handler not called.
    setTitles(2);
    EXPECT_EQ(line->sheetCount(), 2u);
    EXPECT_EQ(line->currentSheet(), 0);
    EXPECT_EQ(line->firstVisible(), 0);
    EXPECT_EQ(client.selected.size(), 2u);
}

TEST_F(SheetTabLineTest, ATitleReachingTheWidthIsCutAndTheMarkerShownAtItsEnd)
{
    setTitles(6);
    EXPECT_TRUE(line->isCutOff());
    EXPECT_EQ(line->lastVisible(), 3);
    EXPECT_EQ(line->sheetButton(3)->frame(), (VFrame{231, 0, 14, 23}));
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_FALSE(marker->isHidden());
    EXPECT_EQ(marker->frame().x, 20 + 245 - 3);
    EXPECT_EQ(marker->frame().y, 31);
}

TEST_F(SheetTabLineTest, ClicksAndStepsScrollByOneTabAtTheEdges)
{
    setTitles(6);
    // The truncated tab: the line scrolls by exactly one tab.
    line->sheetButton(3)->leftButtonDown(1, 1);
    EXPECT_EQ(line->firstVisible(), 1);
    EXPECT_EQ(line->currentSheet(), 3);
    EXPECT_EQ(line->sheetButton(3)->frame().width, 78);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, true, true, false}));

    // A tab in full view: no scrolling.
    line->sheetButton(2)->leftButtonDown(1, 1);
    EXPECT_EQ(line->firstVisible(), 1);
    previous->clicked();  // to 1, the leftmost visible tab
    EXPECT_EQ(line->firstVisible(), 1);
    previous->clicked();  // stepping back from it scrolls one tab left
    EXPECT_EQ(line->firstVisible(), 0);
    EXPECT_EQ(line->currentSheet(), 0);
    previous->clicked();  // from sheet 0: nothing
    EXPECT_EQ(client.selected, (std::vector<int>{3, 2, 1, 0}));

    // Stepping forward onto the truncated tab scrolls, from the last tab
    // does nothing.
    next->clicked();
    next->clicked();
    EXPECT_EQ(line->firstVisible(), 0);
    next->clicked();  // current 2 is last visible - 1 of a cut line
    EXPECT_EQ(line->firstVisible(), 1);
    EXPECT_EQ(line->currentSheet(), 3);
    line->sheetChosen(5);
    const std::size_t before = client.selected.size();
    next->clicked();
    EXPECT_EQ(line->currentSheet(), 5);
    EXPECT_EQ(client.selected.size(), before);
}

TEST_F(SheetTabLineTest, ThePopupListsAllSheetsAndAHiddenChoiceBecomesTheLeftmostTab)
{
    setTitles(6);
    // The menu's items are numbered from 1000 in order: the fifth sheet.
    core.script().answer(1004);
    all->clicked();
    EXPECT_EQ(line->firstVisible(), 4);
    EXPECT_EQ(line->currentSheet(), 4);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false, true, true}));
    // A sheet in full view is chosen without scrolling.
    line->sheetChosen(5);
    EXPECT_EQ(line->firstVisible(), 4);
    EXPECT_EQ(client.selected, (std::vector<int>{4, 5}));
}

TEST_F(SheetTabLineTest, RightClickCallsItsHandlerWithoutChangingTheSheet)
{
    setTitles(3);
    line->sheetButton(2)->rightButtonDown(1, 1);
    EXPECT_EQ(client.rightClicked, (std::vector<int>{2}));
    EXPECT_EQ(line->currentSheet(), 0);
    EXPECT_TRUE(client.selected.empty());
}

TEST_F(SheetTabLineTest, AKeyAsFirstTitleIsTranslatedAndOnlyTheFirstTabHighlighted)
{
    zel_UcString ucKey(L"COL_NAME");
    zel_String key("COL_NAME");
    vc_Collection<zel_UcString> titles;
    titles.append(&ucKey);
    titles.append(&ucKey);
    vc_Collection<zel_String> keys;
    keys.append(&key);
    keys.append(&key);
    const std::wstring translated = L"Name";

    struct Case {
        const char* what;
        bool firstIsKey;
        bool byKeys;
        std::wstring first;
        std::wstring second;
        int firstHighlighted;
    };
    const Case cases[] = {
        {"titles, first is a key", true, false, translated, L"COL_NAME", 1},
        {"keys, first is a key", true, true, translated, translated, 1},
        {"keys, no key flag", false, true, translated, translated, 0},
        {"titles, no key flag", false, false, L"COL_NAME", L"COL_NAME", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line->setFirstTitleIsKey(c.firstIsKey);
        c.byKeys ? line->setSheetKeys(keys) : line->setSheetTitles(titles);
        ASSERT_EQ(line->sheetCount(), 2u);
        EXPECT_EQ(line->sheetButton(0)->text(), c.first);
        EXPECT_EQ(line->sheetButton(1)->text(), c.second);
        EXPECT_EQ(line->sheetButton(0)->isHighlighted(), c.firstHighlighted);
        EXPECT_EQ(line->sheetButton(1)->isHighlighted(), 0);
    }
}

}  // namespace zel_SheetTabLine_test
