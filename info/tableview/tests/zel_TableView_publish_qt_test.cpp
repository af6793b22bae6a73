// The table view on the Qt presenter, on Qt's screenless platform: after
// each step a user takes (the rows shown, sorted, summed into groups with
// their count column, the groups left again, a filter), the grid holds the
// text of every cell of the model, and the published paint the text colour
// and fill the model gives each cell.

#include "table_view_test_world.h"

#include "info_qt_application.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "zel_SelectListButton.h"

#include <QApplication>
#include <QTableView>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace zel_TableView_publish_qt_test_cpp {

class TableViewPublishQt : public tableviewtest::TableViewWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }

    // Whether the grid and the published paint show what the model gives
    // for every cell; the first difference is reported.
    static void expectShownAsModelled(ui::QtPresenter& presenter, zel_TableView& view, const std::string& step)
    {
        zel_Table* table = view.table();
        zel_TableModel* model = view.tableModel();
        auto* grid = qobject_cast<QTableView*>(presenter.widget(table->handle()));
        ASSERT_NE(grid, nullptr) << step;
        ASSERT_EQ(grid->model()->rowCount(), model->rowCount()) << step;
        ASSERT_EQ(grid->model()->columnCount(), model->columnCount()) << step;
        const ui::WindowInfo* info = ui::Core::instance().info(table->handle());
        ASSERT_NE(info, nullptr) << step;
        ASSERT_EQ(info->table.textColours.size(), static_cast<std::size_t>(model->rowCount())) << step;
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex cell = grid->model()->index(r, c);
                ASSERT_TRUE(cell.isValid()) << step << " row " << r << " column " << c;
                const zel_TableModel::CellPaint paint = model->paintCell(table, r, c);
                ASSERT_EQ(cell.data().toString().toStdWString(), std::wstring(paint.text.asWChar()))
                    << step << " row " << r << " column " << c;
                ASSERT_EQ(info->table.textColours[static_cast<std::size_t>(r)].at(static_cast<std::size_t>(c)),
                          paint.textColour)
                    << step << " row " << r << " column " << c;
                ASSERT_EQ(info->table.fills[static_cast<std::size_t>(r)].at(static_cast<std::size_t>(c)), paint.fill)
                    << step << " row " << r << " column " << c;
            }
    }
};

TEST_F(TableViewPublishQt, EveryStepShowsEachCellAsTheModelGivesIt)
{
    infotest::qtApplication();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        // The window made again, now that the presenter shows windows.
        host = std::make_unique<VDialog>(VFrame{0, 0, 1100, 700}, nullptr, std::wstring(L"Pipes"));
        host->show();
        zel_TableView* view = newView(1000, 10);
        view->setObjects(&objects, 1, true);
        view->applyLabel(storedLabel("ZEL-PIPE"), true);
        view->table()->setShade(1);
        view->tableModel()->setMode(1);
        view->table()->redraw();
        QApplication::processEvents();
        expectShownAsModelled(presenter, *view, "shown");

        view->setCurrentCell(0, 1, false);
        view->onSortUp();
        QApplication::processEvents();
        expectShownAsModelled(presenter, *view, "sorted by the medium");

        view->setCurrentCell(0, 1, false);
        view->onSum();
        QApplication::processEvents();
        ASSERT_TRUE(view->tableModel()->isSumMode());
        expectShownAsModelled(presenter, *view, "groups with a count column");

        view->onSum();
        QApplication::processEvents();
        ASSERT_FALSE(view->tableModel()->isSumMode());
        expectShownAsModelled(presenter, *view, "the groups left");

        zel_SelectListButton* medium = view->filterButtons().at(2);
        medium->openList();
        const std::vector<std::wstring>& entries = medium->entries();
        const auto oil = std::find(entries.begin(), entries.end(), std::wstring(L"Oil"));
        ASSERT_NE(oil, entries.end());
        medium->chooseEntry(static_cast<int>(oil - entries.begin()));
        QApplication::processEvents();
        ASSERT_EQ(view->rowCount(), 10);
        expectShownAsModelled(presenter, *view, "filtered");
    }
    host.reset();
    QApplication::processEvents();
    core.setPresenter(nullptr);
}

}  // namespace zel_TableView_publish_qt_test_cpp
