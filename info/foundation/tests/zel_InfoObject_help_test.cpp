// The help line and its hint state, the status text that comes back every
// 100 ms on the virtual clock, progress, error reports and the message
// helpers; and the wait-and-cancel dialog cancelled by Escape.

#include "info_test_support.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "zel_InfoSystemManager.h"
#include "zel_WaitCancelDialog.h"
#include "zel_WaitDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace std::chrono_literals;
using infotest::InfoTest;
using infotest::MainViewScope;
using infotest::RecordingInfoObject;

class HelpLineTest : public InfoTest {
protected:
    void open(RecordingInfoObject& dialog)
    {
        dialog.loadDialog(L"test.vrf", L"Standard");
        ASSERT_NE(dialog.loadedDialog(), nullptr);
        dialog.bindStandardControls(nullptr);
        dialog.show();
    }

    // A layout folder with the warning bitmap.
    void withWarningBitmap()
    {
        namespace fs = std::filesystem;
        const fs::path folder = dir.file("vrf");
        fs::create_directories(folder / "bitmaps");
        fs::copy_file(infotest::testLayouts() + "/test.vrf", folder / "test.vrf");
        wintest::writeBytes((folder / "bitmaps" / "SYSWARNING.png").string(), "\x89PNG\r\n\x1a\n");
        useLayouts(folder.string());
    }

    std::wstring helpText(RecordingInfoObject& dialog) { return dialog.helpControl()->text(); }
};

TEST_F(HelpLineTest, TheMouseOverAControlShowsItsHelpText)
{
    RecordingInfoObject dialog;
    open(dialog);
    ASSERT_NE(dialog.helpControl(), nullptr);
    core.mouseEnter(dialog.findControl(L"name")->handle(), false);
    EXPECT_EQ(helpText(dialog), L"The name of the object");
    core.mouseEnter(dialog.okButton()->handle(), false);
    EXPECT_EQ(helpText(dialog), L"Takes the values over");
    core.mouseEnter(dialog.findControl(L"type")->handle(), false);
    EXPECT_EQ(helpText(dialog), L"Takes the values over") << "a control without help leaves the line";
}

TEST_F(HelpLineTest, EnteringTheHelpLineShowsTheHintBehindTheWarningSign)
{
    withWarningBitmap();
    RecordingInfoObject dialog;
    open(dialog);
    ASSERT_NE(dialog.warningBitmap(), nullptr);
    core.mouseEnter(dialog.helpControl()->handle(), false);
    EXPECT_TRUE(dialog.helpControl()->isHidden());
    EXPECT_FALSE(dialog.helpLine()->isHidden());
    EXPECT_FALSE(dialog.hintBox()->isHidden());
    EXPECT_EQ(dialog.hintBox()->text(), L"No hint") << "the error manager has no hint: the text for none";
    ASSERT_EQ(dialog.helpLine()->drawings().size(), 2u);
    EXPECT_EQ(dialog.helpLine()->drawings()[0].x, 1);
    EXPECT_EQ(dialog.helpLine()->drawings()[1].x, 180 - 18);
    EXPECT_EQ(dialog.hintBox()->frame(), (VFrame{30, 270, 140, 20}));

    // The next status text switches back.
    dialog.showStatus(L"Saving");
    EXPECT_FALSE(dialog.helpControl()->isHidden());
    EXPECT_TRUE(dialog.hintBox()->isHidden());
    EXPECT_EQ(helpText(dialog), L"Saving");

    // A hint the error manager has is read again on entering with a button held.
    struct Hinting : zel_ErrorManager {
        const wchar_t* hintText() override { return L"Check the seals"; }
    } hinting;
    zel_ErrorManager* before = ow_GlobalContext::instance().errorManager();
    ow_GlobalContext::instance().setErrorManager(&hinting);
    core.mouseEnter(dialog.helpControl()->handle(), true);
    EXPECT_EQ(dialog.hintBox()->text(), L"Check the seals");
    dialog.showStatus(L"Saving");

    // Without an error manager the hint is the language text of "H_NOHINT".
    ow_GlobalContext::instance().setErrorManager(nullptr);
    core.mouseEnter(dialog.helpControl()->handle(), true);
    EXPECT_EQ(dialog.hintBox()->text(), L"No hint");
    ow_GlobalContext::instance().setErrorManager(before);
}

TEST_F(HelpLineTest, WithoutTheWarningBitmapTheHelpLineOnlyHides)
{
    RecordingInfoObject dialog;
    open(dialog);
    EXPECT_EQ(dialog.warningBitmap(), nullptr);
    core.mouseEnter(dialog.helpControl()->handle(), false);
    EXPECT_TRUE(dialog.helpControl()->isHidden());
    EXPECT_TRUE(dialog.helpLine()->isHidden());
    dialog.showStatus(L"back");
    EXPECT_FALSE(dialog.helpControl()->isHidden());
}

TEST_F(HelpLineTest, TheStatusTextComesBackWithin100Milliseconds)
{
    RecordingInfoObject dialog;
    open(dialog);
    dialog.setStatus(L"Reading 12 objects");
    EXPECT_TRUE(dialog.isStatusActive());
    core.advance(100ms);
    EXPECT_EQ(helpText(dialog), L"Reading 12 objects");
    core.mouseEnter(dialog.findControl(L"name")->handle(), false);
    EXPECT_EQ(helpText(dialog), L"The name of the object");
    core.advance(99ms);
    EXPECT_EQ(helpText(dialog), L"The name of the object");
    core.advance(1ms);
    EXPECT_EQ(helpText(dialog), L"Reading 12 objects");

    dialog.clearStatus();
    EXPECT_FALSE(dialog.isStatusActive());
    EXPECT_EQ(dialog.statusText(), vc_String(L"Ready"));
    core.mouseEnter(dialog.findControl(L"name")->handle(), false);
    core.advance(500ms);
    EXPECT_EQ(helpText(dialog), L"The name of the object");
}

TEST_F(HelpLineTest, ErrorReportsGoToTheErrorFileAndMessagesToTheMainView)
{
    RecordingInfoObject dialog;
    open(dialog);
    dialog.reportError(L"The table cannot be read");
    dialog.errorFileMessage(1, 2, L"%d objects left", 7);
    EXPECT_NE(errorFile().find("The table cannot be read"), std::string::npos);
    EXPECT_NE(errorFile().find("7 objects left"), std::string::npos);
    EXPECT_TRUE(core.messageBoxes().empty()) << "no message box for an error report";

    // No main view: nothing is shown, the answers are 0.
    bool confirmed = true;
    EXPECT_EQ(dialog.infoMessage(L"Title", L"%d done", 3), 0);
    EXPECT_FALSE(dialog.askYesNo(L"Title", L"Really?"));
    EXPECT_TRUE(dialog.askText(confirmed, L"Name", L"x", L"Enter:").isEmpty());
    EXPECT_FALSE(confirmed);
    EXPECT_TRUE(core.messageBoxes().empty());

    MainViewScope mainView;
    core.script().answer(ui::kAnswerOk).answer(ui::kAnswerYes).answerText(1, L"Pump 7");
    EXPECT_EQ(dialog.infoMessage(L"Title", L"%d done %s", 3, L"100%"), ui::kAnswerOk);
    EXPECT_TRUE(dialog.askYesNo(L"Title", L"Delete %s?", L"P1"));
    EXPECT_EQ(dialog.askText(confirmed, L"Name", L"x", L"Enter a name"), vc_String(L"Pump 7"));
    EXPECT_TRUE(confirmed);
    ASSERT_EQ(core.messageBoxes().size(), 2u);
    EXPECT_EQ(core.messageBoxes()[0].text, L"3 done 100%") << "formatted once, passed on finished";
    EXPECT_EQ(core.messageBoxes()[0].flags, 0x40u);
    EXPECT_EQ(core.messageBoxes()[1].text, L"Delete P1?");
    EXPECT_EQ(core.messageBoxes()[1].flags, 0x224u) << "no is the default answer";

    // The kit's message box of the information object itself: the text
    // whole, however long (a path in it is not cut); a line of the error
    // file keeps to 200 characters.
    core.script().answer(ui::kAnswerOk);
    const std::wstring path = L"/projects/" + std::wstring(300, L'x') + L"/plan.dwg";
    dialog.informationBox(L"Not found: %s", path.c_str());
    EXPECT_EQ(core.messageBoxes().back().caption, L"Information");
    EXPECT_EQ(core.messageBoxes().back().text, L"Not found: " + path);
    core.script().answer(ui::kAnswerOk);
    dialog.infoMessage(L"Title", L"%s", path.c_str());
    EXPECT_EQ(core.messageBoxes().back().text, path);
    dialog.errorFileMessage(0, 0, L"%s", std::wstring(300, L'y').c_str());
    EXPECT_NE(errorFile().find(std::string(200, 'y')), std::string::npos);
    EXPECT_EQ(errorFile().find(std::string(201, 'y')), std::string::npos) << "at most 200 characters in the file";
}

TEST_F(HelpLineTest, ProgressThroughAWaitDialog)
{
    useLayouts(infotest::layerLayouts());
    RecordingInfoObject dialog;
    dialog.startProgress();
    ASSERT_NE(dialog.waitDialog(), nullptr);
    EXPECT_EQ(dialog.waitDialog()->step(), 1);
    EXPECT_EQ(dialog.waitDialog()->progressText(), vc_String(L"Starte ..."));
    EXPECT_FALSE(dialog.waitDialog()->isHidden());
    EXPECT_TRUE(dialog.progress(9, L"half"));
    EXPECT_EQ(dialog.waitDialog()->step(), 9);
    dialog.endProgress();
    EXPECT_EQ(dialog.waitDialog(), nullptr);

    // After the user closed the dialog, progress answers false.
    dialog.close();
    EXPECT_FALSE(dialog.progress(3, L"late"));
}

// ===== the wait-and-cancel dialog =====

class WaitCancelTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
        dialog = std::make_unique<zel_WaitCancelDialog>(giu_GuiContext::instance().dialogParent());
        dialog->open();
        dialog->restorePlacement(true);
    }
    void TearDown() override
    {
        dialog.reset();
        InfoTest::TearDown();
    }

    int shownIndicators()
    {
        int shown = 0;
        for (int i = 0; i < zel_WaitCancelDialog::kIndicators; ++i)
            shown += dialog->indicator(i)->isHidden() ? 0 : 1;
        return shown;
    }

    std::unique_ptr<zel_WaitCancelDialog> dialog;
};

TEST_F(WaitCancelTest, OpensFromTheWaitLayoutWithFifteenHiddenIndicators)
{
    ASSERT_NE(dialog->loadedDialog(), nullptr);
    EXPECT_EQ(dialog->text(), L"Please wait");
    EXPECT_FALSE(dialog->isHidden());
    EXPECT_EQ(shownIndicators(), 0);
    EXPECT_EQ(dialog->indicator(14)->frame(), (VFrame{16 + 25 * 14, 16, 18, 28}));
    EXPECT_EQ(dialog->indicator(0)->background()->fillRgb(), 0x0000FF);
    EXPECT_EQ(dialog->helpControl()->text(), L"") << "the status is shown at the next tick";
    core.advance(100ms);
    EXPECT_EQ(dialog->helpControl()->text(), L"testwait");
    EXPECT_TRUE(dialog->hasFocus());
}

TEST_F(WaitCancelTest, StepsShowThatManyIndicators)
{
    struct Case {
        int step;
        int shown;
    };
    const Case cases[] = {{3, 3}, {7, 7}, {2, 2}, {15, 2}, {50, 2}, {100, 15}, {0, 0}, {-1, 0}, {14, 14}};
    for (const Case& c : cases) {
        EXPECT_EQ(dialog->setProgress(c.step, L"Step"), 1);
        EXPECT_EQ(shownIndicators(), c.shown) << "step " << c.step;
    }
    EXPECT_EQ(dialog->helpControl()->text(), L"Step");
}

TEST_F(WaitCancelTest, EscapeCancelsAtTheNextQuery)
{
    // A press before the dialog opened does not count.
    dialog.reset();
    core.setKeyDown(ui::kKeyEscape, true);
    core.setKeyDown(ui::kKeyEscape, false);
    dialog = std::make_unique<zel_WaitCancelDialog>(nullptr);
    dialog->open();
    EXPECT_EQ(dialog->cancelRequested(), 0);

    core.setKeyDown(ui::kKeyEscape, true);
    EXPECT_EQ(dialog->cancelRequested(), 0) << "held down now";
    core.setKeyDown(ui::kKeyEscape, false);
    core.setKeyDown(ui::kKeyEscape, true);
    core.setKeyDown(ui::kKeyEscape, false);
    EXPECT_EQ(dialog->cancelRequested(), 1) << "pressed and released between two queries";
    EXPECT_EQ(dialog->cancelRequested(), 1) << "and it stays";
}

TEST_F(WaitCancelTest, TheWaitDialogCountsItsStepsToo)
{
    zel_WaitDialog small(nullptr);
    small.open();
    ASSERT_NE(small.loadedDialog(), nullptr);
    small.setProgress(5, L"five");
    int shown = 0;
    for (int i = 0; i < zel_WaitDialog::kIndicators; ++i)
        shown += small.indicator(i)->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 5);
    small.setProgress(15, L"kept");
    EXPECT_EQ(small.step(), 5);
}

}  // namespace
