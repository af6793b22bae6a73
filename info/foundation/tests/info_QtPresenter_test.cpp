// An information dialog from a layout file, shown by the Qt presenter on
// Qt's screenless platform and driven as a user would: typing, the mouse over
// a control (its help text in the help line), a sheet button, Tab, a
// question of the main view answered in a real message box, and OK.

#include "info_test_support.h"

#include "ui_QtPresenter.h"
#include "zel_InfoSystemManager.h"

#include "info_qt_application.h"
#include <QAbstractButton>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using infotest::InfoTest;
using infotest::MainViewScope;
using infotest::RecordingInfoObject;

class PresenterTest : public InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(PresenterTest, ALayoutShowsAsAWindowAndTakesTheUsersInput)
{
    infotest::qtApplication();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        MainViewScope mainView;
        RecordingInfoObject dialog(&mainView.view());
        dialog.loadDialog(L"test.vrf", L"Standard");
        ASSERT_NE(dialog.loadedDialog(), nullptr);
        dialog.bindStandardControls(nullptr);

        auto* window = presenter.widget(dialog.handle());
        auto* line = qobject_cast<QLineEdit*>(presenter.widget(dialog.findControl(L"name")->handle()));
        auto* other = presenter.widget(dialog.findControl(L"other")->handle());
        auto* help = qobject_cast<QLabel*>(presenter.widget(dialog.helpControl()->handle()));
        auto* ok = qobject_cast<QPushButton*>(presenter.widget(dialog.okButton()->handle()));
        QWidget* sheet2 = presenter.widget(dialog.findControl(L"sheetbutton2")->handle());
        ASSERT_NE(window, nullptr);
        ASSERT_NE(line, nullptr);
        ASSERT_NE(other, nullptr);
        ASSERT_NE(help, nullptr);
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(sheet2, nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Test dialog"));
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_EQ(line->geometry(), QRect(10, 10, 200, 20)) << "the layout's frame in pixels";
        EXPECT_EQ(line->toolTip(), QStringLiteral("Name"));

        bool shown = false;
        bool sheetSwitched = false;
        bool answeredYes = false;
        std::wstring typed;
        QString helpText;
        QTimer::singleShot(0, [&] {
            shown = window->isVisible();
            QTest::keyClicks(line, QStringLiteral("P-101"));
            core.getText(dialog.findControl(L"name")->handle(), typed);
            // The mouse over OK shows its help text in the help line.
            QTest::mouseMove(ok);
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QApplication::sendEvent(ok, &enter);
            helpText = help->text();
            // The second sheet button shows the second sheet's control.
            QTest::mouseClick(sheet2, Qt::LeftButton);
            sheetSwitched = other->isVisible() && !line->isVisible() && dialog.currentSheet() == 1;
            // A question of the main view, answered in its message box.
            QTimer::singleShot(50, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->button(QMessageBox::Yes)->click();
            });
            answeredYes = dialog.askYesNo(L"Question", L"Take %s?", L"P-101");
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        const infotest::ModalGuard guard(dialog);  // a failing test still ends

        dialog.showModal();
        EXPECT_TRUE(shown);
        EXPECT_EQ(typed, L"P-101");
        EXPECT_EQ(helpText, QStringLiteral("Takes the values over"));
        EXPECT_TRUE(sheetSwitched);
        EXPECT_TRUE(answeredYes);
        EXPECT_EQ(dialog.wasAccepted(), 1);
        EXPECT_EQ(dialog.calls, "fill;apply;");
        EXPECT_FALSE(window->isVisible());
    }
    core.setPresenter(nullptr);
    core.reset();
}

}  // namespace
