// The drag info line drawn by the Qt presenter on Qt's screenless platform:
// a frameless tip that shows without activation, sized by the font's real
// measure, its text on the kind's colour inside a black edge. The picture
// is kept beside the test binary (artefacts/info_line.png).

#include "info_qt_application.h"
#include "info_test_support.h"

#include "kit.h"
#include "ui_QtPresenter.h"
#include "zel_InfoLine.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace zel_InfoLine_qt_test {

class InfoLineQt : public infotest::InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(InfoLineQt, ATipSizedByItsTextThatNeverBecomesActive)
{
    infotest::qtApplication();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        VPopupWindow view(VFrame{0, 0, 300, 200}, nullptr, ui::style::Visible);
        view.show();
        zel_InfoLine line(&view);
        line.showText(L"Pump P-100", 120, 80, zel_InfoLine::Normal);
        QApplication::processEvents();

        QWidget* box = presenter.widget(line.handle());
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_TRUE((box->windowFlags() & Qt::FramelessWindowHint) != 0);
        EXPECT_FALSE(box->isEnabled());
        EXPECT_NE(QApplication::activeWindow(), box);

        QFont font(QStringLiteral("Arial"));
        font.setPointSize(8);
        const QFontMetrics metrics(font);
        EXPECT_EQ(box->width(), metrics.horizontalAdvance(QStringLiteral("Pump P-100")) + 8);
        EXPECT_EQ(box->height(), metrics.height() + 4);
        auto* port = qobject_cast<QLabel*>(presenter.widget(line.linePort()->handle()));
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(port->text(), QStringLiteral("Pump P-100"));

        // A shorter name shrinks it; the refused kind turns it red.
        line.showText(L"P-1", 120, 80, zel_InfoLine::Refused);
        QApplication::processEvents();
        EXPECT_EQ(box->width(), metrics.horizontalAdvance(QStringLiteral("P-1")) + 8);

        line.showText(L"Pump P-100", 120, 80, zel_InfoLine::Normal);
        QApplication::processEvents();
        const QImage picture = box->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black)) << "the edge";
        EXPECT_EQ(picture.pixelColor(picture.width() - 3, picture.height() / 2), QColor(250, 255, 120));
        EXPECT_TRUE(picture.save(QString::fromStdString((infotest::artefactFolder() / "info_line.png").string())));
        line.hide();
    }
    core.setPresenter(nullptr);
}

}  // namespace zel_InfoLine_qt_test
