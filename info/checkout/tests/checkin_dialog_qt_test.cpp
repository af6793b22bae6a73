// The check-in dialog drawn by the Qt presenter on Qt's screenless
// platform: the run started by its button stops at the conflict sheet,
// whose table is a real item view with one row per conflict line. The
// picture is kept beside the test program (artefacts/CheckIn.png).

#include "checkout_world.h"

#include "info_qt_application.h"
#include "kit_Notifier.h"
#include "ui_QtPresenter.h"
#include "zel_Table.h"
#include "zel_TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace checkin_dialog_qt_test {

class CheckInQtTest : public citest::CheckInWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        CheckInWorld::SetUp();
        infotest::qtApplication();
        presenter = std::make_unique<ui::QtPresenter>(core);
        core.setPresenter(presenter.get());
        core.useRealTime(true);
    }
    void TearDown() override
    {
        actTimer.reset();
        guard.reset();
        dialog.reset();
        core.useRealTime(false);
        core.setPresenter(nullptr);
        presenter.reset();
        CheckInWorld::TearDown();
    }

    std::unique_ptr<ui::QtPresenter> presenter;
    std::unique_ptr<VTimer> actTimer, guard;
};

TEST_F(CheckInQtTest, TheRunStopsAtARealConflictTable)
{
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    changeBothSides();
    const std::filesystem::path shot = infotest::artefactFolder() / "CheckIn.png";
    std::filesystem::remove(shot);
    int rows = -1;
    int columns = -1;
    bool waited = false;
    bool saved = false;
    QSize size;
    dialog = std::make_unique<gi_CheckIn>(nullptr);
    gi_CheckIn* shown = dialog.get();
    actTimer = std::make_unique<VTimer>([&] {
        QWidget* window = presenter->widget(shown->handle());
        ASSERT_NE(window, nullptr);
        size = window->size();
        auto* start =
            qobject_cast<QPushButton*>(presenter->widget(shown->findControl(vc_String(L"startconflikt"))->handle()));
        ASSERT_NE(start, nullptr);
        QTest::mouseClick(start, Qt::LeftButton);
        QElapsedTimer clock;
        clock.start();
        while (!shown->isWaitingForChoice() && clock.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        waited = shown->isWaitingForChoice();
        auto* table = qobject_cast<QTableView*>(presenter->widget(shown->conflictView()->table()->handle()));
        ASSERT_NE(table, nullptr);
        // The item view fills on the next repaint.
        clock.restart();
        while (table->model()->rowCount() == 0 && clock.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        rows = table->model()->rowCount();
        columns = table->model()->columnCount();
        saved = presenter->savePicture(shown->handle(), shot.wstring());
        shown->onAbort();
        clock.restart();
        while (shown->stepCounter != 0 && clock.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        shown->close();
    });
    actTimer->startOnce(50);
    guard = std::make_unique<VTimer>([] {
        if (VWindow* top = VNotifier::instance().modalTop())
            kit_cast<zel_InfoObject>(top)->close();
    });
    guard->startOnce(20000);
    shown->open(work, false, nullptr);

    EXPECT_TRUE(waited);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 7);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_LE(size.width(), 1280);
    EXPECT_LE(size.height(), 800);
}

}  // namespace checkin_dialog_qt_test
