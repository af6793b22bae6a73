// The step line, the file edit line and the quick filter line drawn by the
// Qt presenter on Qt's screenless platform; the picture is kept under the
// build folder. The step line takes the user's Up and Down keys in its
// field and clicks on its arrows.

#include "info_test_support.h"

#include "ui_QtPresenter.h"
#include "zel_EditLines.h"
#include "zel_FileEditLine.h"
#include "zel_QuickEditLine.h"
#include "zel_StepLine.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace {

using infotest::InfoTest;

class ControlsPresenterTest : public InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

// Draws the controls and answers whether everything showed as it should.
// Runs in a child process of its own: a second Qt application in one
// process keeps Qt's per-application caches alive.
void drawControls(ui::Core& core)
{
    bool ok = true;
    const auto check = [&ok](bool fine, const char* what) {
        if (!fine) {
            std::fprintf(stderr, "not as expected: %s\n", what);
            ok = false;
        }
    };
    int argc = 1;
    char name[] = "info_qt_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        VDialog dialog(VFrame{0, 0, 360, 160}, nullptr, VDialog::kDialogStyle);
        auto* step = new zel_StepLine(VFrame{10, 10, 140, 24}, &dialog, 1);
        step->setReadOnly(0);
        step->setText(L"1.25");
        int notified = 0;
        step->setNotify([&notified] { ++notified; }, 0);
        auto* file = new zel_FileEditLine(VFrame{10, 50, 200, 22}, &dialog, 1);
        file->setText(L"/tmp/drawing.pdf");
        VFont font(L"Segoe UI", 8);
        auto* quick = new zel_QuickEditLine(VFrame{10, 90, 200, 22}, &dialog, &font, zel_QuickEditLine::kDropDown);
        quick->setText(L"Pump P-100");
        dialog.show();
        QApplication::processEvents();

        auto* stepField = qobject_cast<QLineEdit*>(presenter.widget(step->editField()->handle()));
        check(stepField != nullptr, "the step line's field");
        if (stepField == nullptr) {
            std::fflush(stderr);
            std::_Exit(1);
        }
        // The keys the user presses in the field: Up twice, Down once.
        stepField->setFocus();
        QTest::keyClick(stepField, Qt::Key_Up);
        QTest::keyClick(stepField, Qt::Key_Up);
        QTest::keyClick(stepField, Qt::Key_Down);
        QApplication::processEvents();
        check(stepField->text() == QString("1.26"), "Up and Down step the number by its last decimal");
        check(notified == 0, "keys notify no one");
        // A click on the upper arrow, then two on the lower one.
        auto* arrows = qobject_cast<QScrollBar*>(presenter.widget(step->handle())->findChild<QScrollBar*>());
        check(arrows != nullptr && arrows->isVisible() && arrows->orientation() == Qt::Vertical,
              "the arrows shown up and down");
        if (arrows != nullptr) {
            check(arrows->height() == 24 && arrows->width() == 15, "the arrows at the line's right edge");
            QTest::mouseClick(arrows, Qt::LeftButton, Qt::NoModifier, QPoint(arrows->width() / 2, 2));
            check(stepField->text() == QString("1.27"), "the upper arrow steps up");
            for (int i = 0; i < 2; ++i)
                QTest::mouseClick(arrows, Qt::LeftButton, Qt::NoModifier,
                                  QPoint(arrows->width() / 2, arrows->height() - 3));
            check(stepField->text() == QString("1.25"), "the lower arrow steps down");
            check(notified == 3, "each arrow click notifies");
            check(QApplication::focusWidget() == stepField, "the field keeps the keyboard after a click");
        }
        step->setText(L"1.26");
        auto* fileField = qobject_cast<QLineEdit*>(presenter.widget(file->editField()->handle()));
        check(fileField != nullptr && fileField->text() == QString("/tmp/drawing.pdf"), "the file path");
        auto* browse = qobject_cast<QPushButton*>(presenter.widget(file->browseButton()->handle()));
        check(browse != nullptr && browse->text() == QString("...") && browse->width() == 39, "the browse button");

        // The bands and the field are white, not the brush's pattern colour.
        check(step->editField()->frame().width == 140 - 15, "the field beside the arrows");

        QWidget* window = presenter.widget(dialog.handle());
        const QImage picture = window->grab().toImage();
        check(!picture.isNull(), "a picture");
        const QPoint band = presenter.widget(step->handle())->mapTo(window, QPoint(5, 2));
        check(picture.pixelColor(band) == QColor(Qt::white), "a white background");
        // Beside the test program, inside the build folder.
        picture.save(QCoreApplication::applicationDirPath() + "/step_line_controls.png");
        dialog.hide();
    }
    core.setPresenter(nullptr);
    std::fflush(stderr);
    std::_Exit(ok ? 0 : 1);
}

TEST_F(ControlsPresenterTest, TheControlsShowTheirTextsAndButtons)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(drawControls(core), ::testing::ExitedWithCode(0), "");
}

}  // namespace
