// The table model's paint on the Qt presenter: striped rows, the colour of a
// value the object has not and of a cross mark, and the sort marks in the
// column heads. The picture is kept beside the test program
// (artefacts/zel_Table_paint.png).

#include "table_view_test_world.h"

#include "info_qt_application.h"
#include "ui_QtPresenter.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QTableView>

#include <cstdlib>
#include <filesystem>

namespace zel_Table_paint_qt_test_cpp {

class TablePaintQtTest : public tableviewtest::TableViewWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(TablePaintQtTest, ColoursFillsAndSortMarksReachTheGrid)
{
    infotest::qtApplication();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        host = std::make_unique<VDialog>(VFrame{0, 0, 900, 560}, nullptr, std::wstring(L"Pipes"));
        host->show();
        all[1]->setPropertyText(vc_String(L"TV_MEDIUM"), vc_String(L"Oil [X]"), false);
        zel_TableView* view = newView(800, 24);
        view->setObjects(&objects, 1, true);
        view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM;NOTHERE", ";"));
        zel_TableModel* model = view->tableModel();
        model->setCrossMarkHighlight(1);
        model->toggleSortColumn(1, false);
        view->table()->setShade(1);
        view->table()->setGrid(0);
        view->table()->redraw();
        QApplication::processEvents();

        auto* grid = qobject_cast<QTableView*>(presenter.widget(view->table()->handle()));
        ASSERT_NE(grid, nullptr);
        ASSERT_GE(grid->model()->rowCount(), 3);
        ASSERT_EQ(grid->model()->columnCount(), 3);
        const auto fill = [grid](int r, int c) {
            return grid->model()->index(r, c).data(Qt::BackgroundRole).value<QBrush>();
        };
        const auto text = [grid](int r, int c) {
            return grid->model()->index(r, c).data(Qt::ForegroundRole).value<QBrush>().color();
        };
        const auto head = [grid](int c) { return grid->model()->headerData(c, Qt::Horizontal).toString(); };
        EXPECT_EQ(fill(1, 0).color(), QColor(215, 215, 215)) << "an odd row";
        EXPECT_EQ(fill(0, 0).style(), Qt::NoBrush) << "an even row keeps the grid's";
        EXPECT_EQ(text(0, 2), QColor(110, 110, 110)) << "no such property";
        EXPECT_EQ(text(1, 1), QColor(255, 0, 0)) << "a cross mark";
        EXPECT_EQ(text(0, 0), QColor(0, 0, 0));
        EXPECT_TRUE(head(1).contains(QStringLiteral("\u25BC"))) << "descending";
        EXPECT_FALSE(head(0).contains(QStringLiteral("\u25BC")));
        EXPECT_TRUE(
            presenter.savePicture(host->handle(), (infotest::artefactFolder() / "zel_Table_paint.png").wstring()));
        host.reset();
    }
    core.setPresenter(nullptr);
}

}  // namespace zel_Table_paint_qt_test_cpp
