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
#include <QTest>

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

// Text typed into a cell is stored when the user clicks into another field
// of the window: the line loses the focus, commits, and the view ends the
// cell edit; a window closed with a line open goes without a crash.
TEST_F(TableViewCellEditQtTest, TypedTextIsStoredWhenTheUserClicksIntoAnotherField)
{
    infotest::qtApplication();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    auto medium = [&](int position) {
        return tableviewtest::narrow(zel_UcString(all[position]->getPropertyValue(L"TV_MEDIUM").asWChar()));
    };
    {
        VPopupWindow top(VFrame{0, 0, 900, 560}, nullptr, ui::style::Visible);
        auto* view = new zel_TableView(VFrame{0, 0, 880, 480}, &top, 0, nullptr);
        auto* other = new VEditLine(VFrame{10, 500, 200, 24}, &top);
        view->show();
        top.show();
        view->setFlags(3);
        view->setObjects(&objects, 0, true);
        view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM;TV_SIZE", ";"));
        view->table()->redraw();
        QApplication::processEvents();
        auto* grid = qobject_cast<QTableView*>(presenter.widget(view->table()->handle()));
        auto* otherField = qobject_cast<QLineEdit*>(presenter.widget(other->handle()));
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(otherField, nullptr);
        grid->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid->window()));

        // A double click on the cell opens its line; the user types.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 1)).center());
        QApplication::processEvents();
        ASSERT_TRUE(view->isEditing());
        auto* field = qobject_cast<QLineEdit*>(presenter.widget(view->editLine()->handle()));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Gas"));
        ASSERT_EQ(view->editLine()->text(), L"Gas");

        QTest::mouseClick(otherField, Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
        core.processMessages();
        EXPECT_TRUE(otherField->hasFocus());
        EXPECT_EQ(medium(2), "Gas");
        EXPECT_FALSE(view->isEditing());

        // Another cell, typed into and left open while the window goes.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(5, 1)).center());
        QApplication::processEvents();
        ASSERT_TRUE(view->isEditing());
        field = qobject_cast<QLineEdit*>(presenter.widget(view->editLine()->handle()));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Air"));
    }
    QApplication::processEvents();
    core.processMessages();
    core.setPresenter(nullptr);
}

}  // namespace zel_TableView_celledit_qt_test_cpp
