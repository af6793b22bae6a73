// The information dialog's question on the headless core: the buttons of
// the two dialog types, the texts shown, and the answer of each button.

#include "mfc_infoDialog.h"

#include "kit.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mfc_infodialog_test {

class InfoDialogTest : public ::testing::Test {
protected:
    void SetUp() override { core.reset(); }
    void TearDown() override { core.reset(); }
    int show(int type, int answer)
    {
        core.script().answer(answer);
        return mfc_infoDialog(type, L"Question", L"Sheet", L"Move or link?", L"Move", L"Link", L"Cancel", 5);
    }
    ui::Core& core = ui::Core::instance();
};

TEST_F(InfoDialogTest, ThreeButtonsForTypeFiveTwoForTypeFour)
{
    show(5, 1);
    show(4, 1);
    ASSERT_EQ(core.questions().size(), 2u);
    EXPECT_EQ(core.questions()[0].question.buttons, (std::vector<std::wstring>{L"Move", L"Link", L"Cancel"}));
    EXPECT_EQ(core.questions()[1].question.buttons, (std::vector<std::wstring>{L"Move", L"Link"}));
    EXPECT_EQ(core.questions()[0].question.caption, L"Question");
    EXPECT_EQ(core.questions()[0].question.text, L"Sheet\n\nMove or link?");
}

TEST_F(InfoDialogTest, AnInformationHasOneButtonOkUnlessNamed)
{
    core.script().answer(1);
    EXPECT_EQ(mfc_infoDialog(1, L"Error", L"", L"Not read in", L"", L"", L"", 5), mfc_info::kFirstButton);
    core.script().answer(1);
    mfc_infoDialog(1, L"Error", L"", L"Not read in", L"Close", L"", L"", 5);
    core.script().answer(2);
    EXPECT_EQ(mfc_infoDialog(1, L"Error", L"", L"Not read in", L"", L"", L"", 5), mfc_info::kClosed);
    ASSERT_EQ(core.questions().size(), 3u);
    EXPECT_EQ(core.questions()[0].question.buttons,
              std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"TEXT_OK")).wstr()});
    EXPECT_EQ(core.questions()[1].question.buttons, std::vector<std::wstring>{L"Close"});
    EXPECT_EQ(core.questions()[0].question.caption, L"Error");
    EXPECT_EQ(core.questions()[0].question.text, L"Not read in");
}

TEST_F(InfoDialogTest, EachButtonHasItsAnswerAndClosingIsNoButton)
{
    struct Case {
        int type;
        int button;
        int expected;
    };
    const Case cases[] = {{5, 1, 1004},
                          {5, 2, 1005},
                          {5, 3, 1006},
                          {5, 0, mfc_info::kClosed},
                          {4, 1, 1004},
                          {4, 2, 1005},
                          {4, 3, mfc_info::kClosed},
                          {4, -1, mfc_info::kClosed}};
    for (const Case& c : cases)
        EXPECT_EQ(show(c.type, c.button), c.expected) << "type " << c.type << ", button " << c.button;
}

TEST_F(InfoDialogTest, WithoutASheetHeadingOnlyTheMessageIsShown)
{
    core.script().answer(1);
    mfc_infoDialog(4, nullptr, L"", L"Move?", L"Move", L"Cancel", nullptr, 5);
    ASSERT_EQ(core.questions().size(), 1u);
    EXPECT_EQ(core.questions()[0].question.caption, L"");
    EXPECT_EQ(core.questions()[0].question.text, L"Move?");
}

}  // namespace mfc_infodialog_test
