// The table dialog's table window drawn by the Qt presenter on Qt's
// screenless platform: a real grid under the column heads of the model, the
// window's panes kept out of sight, the mouse over a cell reaching the cell
// area, and a picture whose column heads carry their titles (kept beside
// the test program as artefacts/table_window_dialog.png).

#include "table_view_test_world.h"

#include "info_qt_application.h"
#include "ui_QtPresenter.h"
#include "win_test_support.h"
#include "zel_TableDialog.h"
#include "zel_TableSubView.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QTest>

#include <cstdlib>
#include <filesystem>

namespace table_window_qt_test_cpp {

class TableDialogQtTest : public tableviewtest::TableViewWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

// Whether the part of the picture holds dark (text) pixels.
bool holdsText(const QImage& picture, const QRect& part)
{
    const QRect inside = part.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(picture.pixel(x, y)) < 100)
                return true;
    return false;
}

TEST_F(TableDialogQtTest, TheGridShowsTheColumnHeadsAndTheMouseReachesTheCellArea)
{
    infotest::qtApplication();
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        zel_TableDialog dialog;
        bool checked = false;
        // The checks run once the modal dialog is shown; a guard closes it.
        VTimer act([&] {
            QApplication::processEvents();
            zel_TableView* view = dialog.tableView();
            ASSERT_NE(view, nullptr);
            zel_Table* table = view->table();
            table->redraw();
            QApplication::processEvents();
            auto* grid = qobject_cast<QTableView*>(presenter.widget(table->handle()));
            ASSERT_NE(grid, nullptr) << "a real table";
            ASSERT_EQ(grid->model()->columnCount(), 2);
            // Each head: the model's title, then the line of its filter button.
            for (int c = 0; c < 2; ++c)
                EXPECT_TRUE(grid->model()
                                ->headerData(c, Qt::Horizontal)
                                .toString()
                                .startsWith(QString::fromStdWString(view->tableModel()->columnTitle(c).asWChar()) +
                                            QStringLiteral("\n")))
                    << c;
            EXPECT_FALSE(grid->model()->headerData(0, Qt::Horizontal).toString().isEmpty());
            EXPECT_EQ(grid->model()->index(11, 0).data().toString(), QStringLiteral("Pump 02"));
            for (zel_TableSubView* pane : {table->columnHeadBar(), table->rowHeadBar(), table->cellArea()}) {
                QWidget* shown = presenter.widget(pane->handle());
                EXPECT_TRUE(shown == nullptr || !shown->isVisible()) << "a pane over the grid";
            }

            // The mouse over a cell is handed to the cell area.
            QTest::mouseMove(grid->viewport(), grid->visualRect(grid->model()->index(4, 1)).center());
            QApplication::processEvents();
            EXPECT_EQ(zel_TableSubView::lastEnteredCell(), std::make_pair(4, 1));

            const std::filesystem::path picture = infotest::artefactFolder() / "table_window_dialog.png";
            std::filesystem::remove(picture);
            ASSERT_TRUE(presenter.savePicture(dialog.handle(), picture.wstring()));
            QImage image(QString::fromStdWString(picture.wstring()));
            ASSERT_FALSE(image.isNull());
            // The heads of both columns carry their titles in the picture.
            QHeaderView* heads = grid->horizontalHeader();
            const QPoint origin = heads->mapTo(grid->window(), QPoint(0, 0));
            for (int c = 0; c < 2; ++c) {
                const QRect head(origin.x() + heads->sectionViewportPosition(c), origin.y(), heads->sectionSize(c),
                                 heads->height());
                EXPECT_TRUE(holdsText(image, head)) << "column head " << c;
            }
            checked = true;
            dialog.close();
        });
        act.startOnce(50);
        VTimer guard([&] { dialog.close(); });
        guard.startOnce(10000);
        zel_TableDialog::Objects result;
        dialog.runSelection(result, L"Pipes", objects, zel_UcTokenString(L"", L";"),
                            zel_TokenString("P_name;TV_MEDIUM", ";"), 1, 0, false, false);
        EXPECT_TRUE(checked);
        EXPECT_EQ(result.count(), 0u);
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
}

}  // namespace table_window_qt_test_cpp
