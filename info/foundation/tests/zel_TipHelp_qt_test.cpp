// A tooltip on the Qt presenter (Qt's screenless platform): the mouse rests
// on a button with a tip text, and after a second the box shows as a tool-tip
// window that never takes the focus, beside the cursor, light yellow with a
// black frame. The picture (tooltip.png: the dialog with the box drawn over
// it) is kept beside the test program in artefacts/.

#include "info_test_support.h"

#include "info_qt_application.h"
#include "ui_QtPresenter.h"
#include "zel_NoFocus.h"
#include "zel_TipHelp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using infotest::InfoTest;

class TipHelpQtTest : public InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(TipHelpQtTest, TheBoxShowsBesideTheCursorWithoutTakingTheFocus)
{
    infotest::qtApplication();
    zel_TipHelp::installHooks();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        VDialog dialog(VFrame{200, 150, 320, 140}, nullptr, L"Tooltip");
        auto* button = new VPushButton(VFrame{20, 20, 120, 26}, &dialog);
        button->setText(L"List");
        button->setTipText(L"Opens the list of pumps");
        auto* field = new VEditLine(VFrame{20, 70, 200, 22}, &dialog);
        field->setText(L"P-101");
        dialog.show();
        QApplication::processEvents();
        QWidget* buttonWidget = presenter.widget(button->handle());
        auto* fieldWidget = qobject_cast<QLineEdit*>(presenter.widget(field->handle()));
        ASSERT_NE(buttonWidget, nullptr);
        ASSERT_NE(fieldWidget, nullptr);
        ASSERT_TRUE(field->setFocus());
        QApplication::processEvents();

        // Qt's own tool tip stays out of it: the kit shows its own box.
        const QPoint cursor = buttonWidget->mapToGlobal(QPoint(30, 10));
        QHelpEvent help(QEvent::ToolTip, QPoint(30, 10), cursor);
        QApplication::sendEvent(buttonWidget, &help);
        EXPECT_FALSE(QToolTip::isVisible());

        QTest::mouseMove(buttonWidget, QPoint(30, 10));
        QApplication::processEvents();
        ASSERT_NE(globalTipHelp, nullptr);
        EXPECT_TRUE(globalTipHelp->isArmed());
        EXPECT_EQ(core.cursorPosition(), std::make_pair(cursor.x(), cursor.y()));
        QTest::qWait(1300);

        zel_NoFocus* popup = globalTipHelp != nullptr ? globalTipHelp->tipPopup() : nullptr;
        ASSERT_NE(popup, nullptr) << "shown after a second";
        QWidget* box = presenter.widget(popup->handle());
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_EQ(box->windowFlags() & Qt::WindowType_Mask, Qt::ToolTip);
        EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_EQ(box->pos(), cursor + QPoint(0, 15));
        const ui::Size text = core.textExtent(L"Opens the list of pumps", L"Helv", 8);
        EXPECT_EQ(box->size(), QSize(text.width + 4, text.height + 4));

        const QImage picture = box->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black)) << "the frame";
        EXPECT_EQ(picture.pixelColor(text.width + 3, text.height + 3), QColor(Qt::black));
        EXPECT_EQ(picture.pixelColor(1, text.height + 2), QColor(255, 255, 180)) << "the background";
        int dark = 0;
        for (int x = 1; x < text.width + 2; ++x)
            for (int y = 1; y < text.height + 2; ++y)
                dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(dark, 20) << "the text";

        // The keyboard stays with the field.
        EXPECT_TRUE(field->hasFocus());
        EXPECT_EQ(QApplication::focusWidget(), fieldWidget);

        // The dialog with the box over it, as the user sees them.
        const QString artefacts = QCoreApplication::applicationDirPath() + "/artefacts";
        QDir().mkpath(artefacts);
        QWidget* window = presenter.widget(dialog.handle());
        QPixmap scene = window->grab();
        {
            QPainter painter(&scene);
            painter.drawImage(window->mapFromGlobal(box->pos()), picture);
        }
        EXPECT_TRUE(scene.save(artefacts + "/tooltip.png"));

        // The dialog goes while the box shows: the box goes off the screen.
        const ui::Handle shown = popup->handle();
        delete button;
        QApplication::processEvents();
        EXPECT_FALSE(core.isVisible(shown));
        EXPECT_FALSE(box->isVisible());
    }
    zel_TipHelp::deleteGlobal();
    zel_TipHelp::removeHooks();
    QApplication::processEvents();
    core.setPresenter(nullptr);
}

// The mouse leaves the button: the box it shows goes at once, and a tip
// armed over it does not show afterwards.
TEST_F(TipHelpQtTest, TheBoxGoesWhenTheMouseLeavesTheControl)
{
    infotest::qtApplication();
    zel_TipHelp::installHooks();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        VDialog dialog(VFrame{200, 150, 320, 140}, nullptr, L"Tooltip");
        auto* button = new VPushButton(VFrame{20, 20, 120, 26}, &dialog);
        button->setText(L"List");
        button->setTipText(L"Opens the list of pumps");
        dialog.show();
        QApplication::processEvents();
        QWidget* buttonWidget = presenter.widget(button->handle());
        ASSERT_NE(buttonWidget, nullptr);
        QEvent leave(QEvent::Leave);
        // The cursor starts off the button: Qt reports no move to where the
        // cursor already is (an earlier test may have left it there).
        QTest::mouseMove(presenter.widget(dialog.handle()), QPoint(250, 110));
        QApplication::processEvents();

        // Shown, then left.
        QTest::mouseMove(buttonWidget, QPoint(30, 10));
        QApplication::processEvents();
        ASSERT_NE(globalTipHelp, nullptr);
        ASSERT_TRUE(globalTipHelp->isArmed());
        globalTipHelp->onTimer();
        ASSERT_NE(globalTipHelp->tipPopup(), nullptr);
        const QPointer<QWidget> box = presenter.widget(globalTipHelp->tipPopup()->handle());
        ASSERT_FALSE(box.isNull());
        ASSERT_TRUE(box->isVisible());
        QApplication::sendEvent(buttonWidget, &leave);
        QApplication::processEvents();
        EXPECT_TRUE(box.isNull() || !box->isVisible()) << "the box stayed after the mouse left";
        EXPECT_TRUE(globalTipHelp == nullptr || globalTipHelp->tipPopup() == nullptr);

        // Armed, then left before the second is over: nothing shows.
        QTest::mouseMove(buttonWidget, QPoint(40, 12));
        QApplication::processEvents();
        ASSERT_NE(globalTipHelp, nullptr);
        ASSERT_TRUE(globalTipHelp->isArmed());
        QApplication::sendEvent(buttonWidget, &leave);
        QApplication::processEvents();
        EXPECT_TRUE(globalTipHelp == nullptr || !globalTipHelp->isArmed());
    }
    zel_TipHelp::deleteGlobal();
    zel_TipHelp::removeHooks();
    QApplication::processEvents();
    core.setPresenter(nullptr);
}

}  // namespace
