// The start dialog, the warning list and the viewer window drawn by the Qt
// presenter on Qt's screenless platform: the network tree and the history
// are real item views, the list's text a real text box. The pictures are
// kept beside the test program (artefacts/start_dialog.png,
// artefacts/warning_list.png, artefacts/viewer.png).

#include "start_dialog_world.h"

#include "dialog_capture_qt.h"
#include "info_qt_application.h"
#include "kit.h"
#include "ui_QtPresenter.h"
#include "zel_Report.h"
#include "zel_TreeControl.h"
#include "zel_ViewerInfo.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace start_dialogs_qt_test {

class StartDialogsQtTest : public start_dialog_test::StartDialogTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        StartDialogTest::SetUp();
        infotest::qtApplication();
        core.setPresenter(&presenter);
        core.useRealTime(true);
    }
    void TearDown() override
    {
        core.useRealTime(false);
        core.setPresenter(nullptr);
        StartDialogTest::TearDown();
    }
    ui::QtPresenter presenter{core};
    infotest::DialogCapture shot{presenter, core};
};

TEST_F(StartDialogsQtTest, TheStartDialogShowsTheNetworkTreeAndTheHistory)
{
    settings("HLV_HISTORY=ON\n");
    setHistoryValue(L"PRJ_NAME0", L"Refinery");
    setHistoryValue(L"PRJ_ID0", loidOf(project));
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_PROJECT"), vc_String(loidOf(other)));
    gi_SelectStartObjectDialog dialog;
    int treeRows = -1, historyRows = -1;
    shot.whenShown("start_dialog.png", [&](zel_InfoObject&) {
        treeRows = shot.itemRows(dialog.tree()->treeControl());
        historyRows = shot.itemRows(dialog.historyList());
    });
    vc_String name;
    zel_String loid;
    EXPECT_FALSE(dialog.run(name, loid));
    EXPECT_EQ(treeRows, 1) << "the domain at the top";
    EXPECT_EQ(historyRows, 1);
    shot.expectPicture();
}

TEST_F(StartDialogsQtTest, TheWarningListShowsItsTextInARealTextBox)
{
    zel_Report report;
    bool textShown = false;
    shot.whenShown("warning_list.png", [&](zel_InfoObject& shown) {
        QWidget* box = presenter.widget(shown.findControl(L"errorlist")->handle());
        ASSERT_NE(box, nullptr);
        auto* plain = qobject_cast<QPlainTextEdit*>(box);
        auto* rich = qobject_cast<QTextEdit*>(box);
        const QString text = plain != nullptr  ? plain->toPlainText()
                             : rich != nullptr ? rich->toPlainText()
                                               : QString();
        textShown = text.contains(QStringLiteral("Pump P-101 has no article"));
    });
    EXPECT_FALSE(report.showWarningList(L"Pump P-101 has no article\nLine L-7 is not connected"));
    EXPECT_EQ(report.result(), zel_Report::Cancel);
    EXPECT_TRUE(textShown);
    shot.expectPicture();
}

TEST_F(StartDialogsQtTest, TheViewerWindowIsDrawn)
{
    zel_ViewerInfo viewer;
    viewer.open(nullptr);
    viewer.show();
    QApplication::processEvents();
    const std::filesystem::path picture = infotest::artefactFolder() / "viewer.png";
    std::filesystem::remove(picture);
    EXPECT_TRUE(presenter.savePicture(viewer.loadedDialog()->handle(), picture.wstring()));
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_EQ(viewer.text(), L"Viewer");
    viewer.hide();
}

}  // namespace start_dialogs_qt_test
