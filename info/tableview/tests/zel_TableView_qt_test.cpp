// A table view of thirty objects of three types drawn by the Qt presenter on
// Qt's screenless platform: a real grid with the column titles and widths,
// every row, the current cell, the selected rows and the filter line of the
// column heads; a click on a cell reaches the table window in the core. The
// picture is kept beside the test program (artefacts/zel_TableView.png).

#include "table_view_test_world.h"

#include "info_qt_application.h"
#include "ui_QtPresenter.h"
#include "zel_SelectListButton.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <cstdlib>
#include <filesystem>

namespace zel_TableView_qt_test_cpp {

class TableViewQtTest : public tableviewtest::TableViewWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(TableViewQtTest, TheViewIsAGridOfItsRowsAndAClickReachesTheTableWindow)
{
    infotest::qtApplication();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        // A host of its own, made while the presenter shows the kit's windows.
        host = std::make_unique<VDialog>(VFrame{0, 0, 900, 560}, nullptr, std::wstring(L"Pipes"));
        host->show();
        zel_TableView* view = newView(800, 24);
        view->setObjects(&objects, 1, true);
        view->setLabelByName(zel_UcString(L"ZEL-PIPE"), false);
        view->setMultiSelect(1);
        view->setCurrentObject(all[2]);
        view->selectObject(all[4], true, false);
        view->table()->redraw();
        QApplication::processEvents();

        auto* grid = qobject_cast<QTableView*>(presenter.widget(view->table()->handle()));
        ASSERT_NE(grid, nullptr) << "a real table";
        EXPECT_EQ(grid->model()->rowCount(), 30);
        ASSERT_EQ(grid->model()->columnCount(), 3);
        EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("Pipe 01"));
        EXPECT_EQ(grid->model()->index(10, 0).data().toString(), QStringLiteral("Pump 01"));
        EXPECT_EQ(grid->model()->index(29, 1).data().toString(), QStringLiteral("Steam"));
        EXPECT_EQ(grid->columnWidth(0), 120);
        EXPECT_EQ(grid->columnWidth(1), 90);
        EXPECT_TRUE(grid->model()->headerData(0, Qt::Horizontal).toString().contains(QStringLiteral("\u25BE")))
            << "the filter line";
        EXPECT_EQ(grid->currentIndex().row(), 4) << "the last selected row is current";
        EXPECT_TRUE(grid->selectionModel()->isRowSelected(2, QModelIndex()));
        EXPECT_TRUE(grid->selectionModel()->isRowSelected(4, QModelIndex()));
        EXPECT_FALSE(grid->selectionModel()->isRowSelected(3, QModelIndex()));
        const std::filesystem::path picture = infotest::artefactFolder() / "zel_TableView.png";
        std::filesystem::remove(picture);
        EXPECT_TRUE(presenter.savePicture(host->handle(), picture.wstring()));
        EXPECT_TRUE(std::filesystem::exists(picture));

        // Clicks on cells reach the table window at the cell the grid shows.
        view->clearSelection(true);
        int pressedRow = -1, pressedColumn = -1, doubleRow = -1;
        view->setTableHandlers([&](int row, int column) { pressedRow = row, pressedColumn = column; },
                               [&](int row, int) { doubleRow = row; });
        const QPoint cell = grid->visualRect(grid->model()->index(6, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QApplication::processEvents();
        EXPECT_EQ(view->table()->currentRow(), 6);
        EXPECT_EQ(view->table()->currentColumn(), 1);
        EXPECT_EQ(grid->currentIndex().row(), 6) << "the grid follows the table window";
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualRect(grid->model()->index(7, 2)).center());
        EXPECT_EQ(pressedRow, 7);
        EXPECT_EQ(pressedColumn, 2);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(3, 0)).center());
        EXPECT_EQ(doubleRow, 3);

        // Redraws before the queue is handled hand the rows over once.
        QApplication::processEvents();
        const std::size_t queued = core.queuedCalls();
        for (int i = 0; i < 200; ++i)
            view->table()->redraw();
        EXPECT_EQ(core.queuedCalls(), queued + 1);
        QApplication::processEvents();

        // A filter narrows the grid and its choice stands in the column head.
        view->filterButtons()[2]->chooseValue(zel_UcString(L"Oil"));
        view->applyFilters(true);
        view->table()->redraw();
        QApplication::processEvents();
        EXPECT_EQ(grid->model()->rowCount(), 10);
        EXPECT_TRUE(grid->model()->headerData(1, Qt::Horizontal).toString().contains(QStringLiteral("Oil")));
        EXPECT_TRUE(presenter.savePicture(host->handle(),
                                          (infotest::artefactFolder() / "zel_TableView_filtered.png").wstring()));
        host.reset();
    }
    core.setPresenter(nullptr);
}

}  // namespace zel_TableView_qt_test_cpp
