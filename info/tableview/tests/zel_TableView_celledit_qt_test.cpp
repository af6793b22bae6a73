// The table view's edit line over a cell, drawn by the Qt presenter on Qt's
// screenless platform: the grid's head carries the filter line and so is
// taller than the table window's own header row, yet the edit line covers
// exactly the cell it edits, wherever that cell lies; and a free text can
// be typed into it.

#include "table_view_test_world.h"

#include "info_qt_application.h"
#include "ui_QtPresenter.h"
#include "zel_PropertyEditLine.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <cstdlib>
#include <string>

namespace zel_TableView_celledit_qt_test_cpp {

class TableViewCellEditQtTest : public tableviewtest::TableViewWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

// A rectangle of a widget on the screen, as text for a failure's message.
std::string onScreen(QWidget* widget, const QRect& rect)
{
    const QPoint at = widget->mapToGlobal(rect.topLeft());
    return std::to_string(at.x()) + "," + std::to_string(at.y()) + " " + std::to_string(rect.width()) + "x" +
           std::to_string(rect.height());
}

TEST_F(TableViewCellEditQtTest, TheEditLineCoversItsCellUnderATwoLineHead)
{
    infotest::qtApplication();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        VPopupWindow top(VFrame{0, 0, 900, 500}, nullptr, ui::style::Visible);
        auto* view = new zel_TableView(VFrame{0, 0, 880, 480}, &top, 0, nullptr);
        view->show();
        top.show();
        // Filter buttons and editing.
        view->setFlags(3);
        view->setObjects(&objects, 0, true);
        view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM;TV_SIZE", ";"));
        view->table()->redraw();
        QApplication::processEvents();
        auto* grid = qobject_cast<QTableView*>(presenter.widget(view->table()->handle()));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->model()->columnCount(), 3);
        // The head with its filter line is taller than the table window's
        // header row: an edit line placed by the latter sits above its cell.
        ASSERT_GT(grid->horizontalHeader()->height(), view->table()->headerHeight());

        struct Case {
            int row;
            int column;
        };
        for (const Case& c : {Case{0, 0}, Case{4, 1}, Case{9, 2}}) {
            SCOPED_TRACE(::testing::Message() << "cell " << c.row << "," << c.column);
            view->table()->setCurrentCell(c.row, c.column);
            ASSERT_EQ(view->beginCellEdit(), 1);
            QApplication::processEvents();
            ASSERT_NE(view->editLine(), nullptr);
            QWidget* line = presenter.widget(view->editLine()->handle());
            ASSERT_NE(line, nullptr);
            EXPECT_TRUE(line->isVisible());
            const QRect cell = grid->visualRect(grid->model()->index(c.row, c.column));
            EXPECT_EQ(onScreen(line->parentWidget(), line->geometry()), onScreen(grid->viewport(), cell));
            view->endCellEdit(false);
        }

        // The user's keys reach the line over a free text value.
        view->table()->setCurrentCell(2, 1);
        ASSERT_EQ(view->beginCellEdit(), 1);
        QApplication::processEvents();
        auto* field = qobject_cast<QLineEdit*>(presenter.widget(view->editLine()->handle()));
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->isEnabled());
        EXPECT_FALSE(field->isReadOnly());
        view->endCellEdit(false);
    }
    core.setPresenter(nullptr);
}

}  // namespace zel_TableView_celledit_qt_test_cpp
