// The small wait dialog drawn by the Qt presenter on Qt's screenless
// platform: the blue squares a step shows, read back from the picture, and
// the text line. The pictures (wait_dialog_step_<n>.png) are kept beside the
// test program in artefacts/.

#include "info_test_support.h"

#include "info_qt_application.h"
#include "ui_QtPresenter.h"
#include "zel_WaitDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using infotest::InfoTest;

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

class WaitDialogQtTest : public InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(WaitDialogQtTest, TheSquaresOfEachStepShowInThePicture)
{
    infotest::qtApplication();
    useLayouts(infotest::layerLayouts());
    const QString artefacts = QCoreApplication::applicationDirPath() + "/artefacts";
    QDir().mkpath(artefacts);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        zel_WaitDialog dialog(nullptr);
        dialog.open();
        dialog.restorePlacement(true);
        QWidget* window = presenter.widget(dialog.handle());
        auto* line = qobject_cast<QLabel*>(presenter.widget(dialog.helpControl()->handle()));
        ASSERT_NE(window, nullptr);
        ASSERT_NE(line, nullptr);
        // The steps of a run: the first phase, partway, the last square of
        // the row, beyond the row (kept), done, and back to five.
        struct Case {
            int step;
            int squares;
        };
        for (const Case c :
             {Case{0, 0}, Case{1, 1}, Case{5, 5}, Case{14, 14}, Case{40, 14}, Case{100, 15}, Case{5, 5}}) {
            const std::wstring text = L"Reading drawings, step " + std::to_wstring(c.step);
            dialog.setProgress(c.step, text);
            QApplication::processEvents();
            EXPECT_EQ(line->text().toStdWString(), text);
            const QImage picture = window->grab().toImage();
            ASSERT_FALSE(picture.isNull());
            for (int k = 1; k <= zel_WaitDialog::kIndicators; ++k) {
                const VFrame square = zel_WaitDialog::indicatorFrame(k);
                const QColor centre = picture.pixelColor(square.x + square.width / 2, square.y + square.height / 2);
                const bool blue = centre == QColor(0, 0, 255);
                EXPECT_EQ(blue, k <= c.squares) << "square " << k << " at step " << c.step;
            }
            // Between two squares the dialog shows through.
            EXPECT_NE(picture.pixelColor(16 + 18 + 3, 20), QColor(0, 0, 255));
            // The caller keeps the event loop waiting: the step is painted
            // before setProgress returns.
            PaintCounter counter;
            QWidget* square = presenter.widget(dialog.indicator(0)->handle());
            square->installEventFilter(&counter);
            line->installEventFilter(&counter);
            dialog.setProgress(c.step, text + L".");
            EXPECT_GE(counter.paints, c.squares > 0 ? 2 : 1) << "step " << c.step;
            square->removeEventFilter(&counter);
            line->removeEventFilter(&counter);
            QApplication::processEvents();

            const QString name = artefacts + QString("/wait_dialog_step_%1.png").arg(c.step);
            EXPECT_TRUE(presenter.savePicture(dialog.handle(), name.toStdWString()));
        }
    }
    core.setPresenter(nullptr);
}

}  // namespace
