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
#include <QTreeWidget>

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

// The grid draws the filter line in its column heads and not the table's
// filter buttons: a press on a head's filter line opens that column's list
// below the head, a row chosen in it filters the table; a press on the title
// opens nothing.
TEST_F(TableViewQtTest, APressOnAHeadsFilterLineOpensTheColumnsListAndItsChoiceFilters)
{
    infotest::qtApplication();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        host = std::make_unique<VDialog>(VFrame{0, 0, 900, 560}, nullptr, std::wstring(L"Pipes"));
        host->show();
        zel_TableView* view = newView(800, 24);
        view->setObjects(&objects, 1, true);
        view->setLabelByName(zel_UcString(L"ZEL-PIPE"), false);
        view->table()->redraw();
        QApplication::processEvents();
        auto* grid = qobject_cast<QTableView*>(presenter.widget(view->table()->handle()));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->model()->rowCount(), 30);
        QHeaderView* header = grid->horizontalHeader();
        zel_SelectListButton* medium = view->filterButtons()[2];  // the type button first, then one per column
        const int middle = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;

        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(middle, header->height() / 4));
        QApplication::processEvents();
        EXPECT_FALSE(medium->isListVisible()) << "a press on the title";

        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(middle, header->height() * 3 / 4));
        QApplication::processEvents();
        ASSERT_TRUE(medium->isListVisible());
        QTreeWidget* list = nullptr;
        for (QTreeWidget* shown : grid->findChildren<QTreeWidget*>())
            if (shown->isVisible())
                list = shown;
        ASSERT_NE(list, nullptr) << "the list is drawn";
        EXPECT_TRUE(presenter.savePicture(host->handle(),
                                          (infotest::artefactFolder() / "zel_TableView_filterlist.png").wstring()));
        EXPECT_GE(list->y(), 0);
        EXPECT_GE(list->x() + list->width(), header->sectionViewportPosition(1)) << "below its column";
        QTreeWidgetItem* oil = nullptr;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == QStringLiteral("Oil"))
                oil = list->topLevelItem(i);
        ASSERT_NE(oil, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(oil).center());
        QApplication::processEvents();
        EXPECT_FALSE(medium->isListVisible());
        EXPECT_EQ(grid->model()->rowCount(), 10);
        EXPECT_TRUE(grid->model()->headerData(1, Qt::Horizontal).toString().contains(QStringLiteral("Oil")));
        host.reset();
    }
    core.setPresenter(nullptr);
}

}  // namespace zel_TableView_qt_test_cpp
