// The table window over a Qt grid that scrolls by itself (its scroll bars,
// the mouse wheel), on Qt's screenless platform: a click on a row the grid
// scrolled to makes that row current, a double click edits that row under
// an edit line over its cell, the partner's grid follows the scroll, and
// the grid stays where the user scrolled it while the table refreshes; the
// table's own moves of the current cell still bring that cell into the
// grid's view.

#include "table_view_test_world.h"

#include "info_qt_application.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "zel_PropertyEditLine.h"
#include "zel_TableSubView.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zel_Table_scroll_qt_test_cpp {

constexpr int kCtrl = ui::kKeyFlagControl;
constexpr int kPageDown = 34;
constexpr int kEnd = 35;
constexpr int kDown = 40;

class TableScrollQtTest : public tableviewtest::TableViewWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }

    void SetUp() override
    {
        TableViewWorld::SetUp();
        infotest::qtApplication();
        presenter = std::make_unique<ui::QtPresenter>(core);
        core.setPresenter(presenter.get());
        // The window made again, now that the presenter shows windows.
        host = std::make_unique<VDialog>(VFrame{0, 0, 1100, 700}, nullptr, std::wstring(L"Pipes"));
        host->show();
        // Thirty rows, room for eight: the grid has to scroll.
        view = newView(600, 8);
        view->setFlags(2);
        view->setObjects(&objects, 0, true);
        view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM;TV_SIZE", ";"));
        view->table()->redraw();
        QApplication::processEvents();
        grid = qobject_cast<QTableView*>(presenter->widget(view->table()->handle()));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->model()->rowCount(), tableviewtest::kObjectCount);
        ASSERT_GT(grid->verticalScrollBar()->maximum(), 10) << "more rows than fit";
    }
    void TearDown() override
    {
        if (view != nullptr)
            view->endCellEdit(false);
        host.reset();
        core.setPresenter(nullptr);
        presenter.reset();
        TableViewWorld::TearDown();
    }

    // The first row the grid shows.
    int topRow() const { return grid->rowAt(0); }
    // The grid's text of a row's name.
    std::string nameIn(int row) const { return grid->model()->index(row, 0).data().toString().toStdString(); }
    std::string currentName()
    {
        zel_PropertyObject* object = view->currentObject();
        return object != nullptr ? tableviewtest::narrow(object->name()) : std::string("<none>");
    }
    QPoint centreOf(int row, int column) const { return grid->visualRect(grid->model()->index(row, column)).center(); }
    void settle() const
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    void pressKey(int key)
    {
        view->table()->handleKey(key);
        settle();
    }
    void scrollBarTo(int value)
    {
        grid->verticalScrollBar()->setValue(value);
        settle();
    }
    void wheelDown(int notches)
    {
        const QPoint at = grid->viewport()->rect().center();
        QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &wheel);
        settle();
    }

    std::unique_ptr<ui::QtPresenter> presenter;
    zel_TableView* view = nullptr;
    QTableView* grid = nullptr;
};

// A rectangle of a widget on the screen, as text for a failure's message.
std::string onScreen(QWidget* widget, const QRect& rect)
{
    const QPoint at = widget->mapToGlobal(rect.topLeft());
    return std::to_string(at.x()) + "," + std::to_string(at.y()) + " " + std::to_string(rect.width()) + "x" +
           std::to_string(rect.height());
}

TEST_F(TableScrollQtTest, AClickOnARowTheGridScrolledToMakesThatRowCurrent)
{
    struct Case {
        const char* how;
        std::function<void()> scroll;
    };
    const Case cases[] = {
        {"the scroll bar down", [this] { scrollBarTo(15); }},
        {"the mouse wheel down", [this] { wheelDown(4); }},
        // The table's own first row lies far down; the grid goes back above it.
        {"the scroll bar back above the table's own first row",
         [this] {
             pressKey(kCtrl | kEnd);
             scrollBarTo(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        scrollBarTo(0);
        view->setCurrentCell(0, 0, false);
        view->table()->redraw();
        settle();
        c.scroll();
        const int top = topRow();
        ASSERT_GT(top, 0);
        // Rows near the grid's top and near its bottom edge.
        const int bottom = grid->rowAt(grid->viewport()->height() - 2);
        ASSERT_GT(bottom, top + 3);
        for (int row : {top + 1, bottom - 1}) {
            SCOPED_TRACE(::testing::Message() << "row " << row);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(row, 1));
            settle();
            EXPECT_EQ(view->table()->currentRow(), row);
            EXPECT_EQ(view->table()->currentColumn(), 1);
            EXPECT_EQ(currentName(), nameIn(row));
            EXPECT_EQ(grid->currentIndex().row(), row) << "the grid marks the row clicked";
            EXPECT_EQ(topRow(), top) << "the grid stays where it was scrolled";
        }
    }
}

TEST_F(TableScrollQtTest, AClickAfterTheGridScrolledAcrossHitsTheColumnUnderTheMouse)
{
    // Columns wider than the view together: the grid scrolls across.
    for (int c = 0; c < 3; ++c)
        view->tableModel()->setColumnWidth(c, 400);
    view->table()->redraw();
    settle();
    ASSERT_GE(grid->horizontalScrollBar()->maximum(), 1);
    grid->horizontalScrollBar()->setValue(1);
    settle();
    ASSERT_EQ(grid->columnAt(0), 1) << "the first column shown";
    EXPECT_EQ(view->table()->firstVisibleColumn(), 1);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(3, 2));
    settle();
    EXPECT_EQ(view->table()->currentRow(), 3);
    EXPECT_EQ(view->table()->currentColumn(), 2);
    EXPECT_EQ(grid->columnAt(0), 1) << "the grid stays where it was scrolled";
}

// The two views of a pair show the same rows side by side: the user's
// scroll of either grid scrolls the other one to the same first row.
TEST_F(TableScrollQtTest, TheGridOfThePartnerFollowsTheUsersScroll)
{
    auto* second = new zel_TableView(VFrame{660, 0, 400, 180}, host.get(), 0, view);
    second->setColumnProperties(zel_TokenString("P_name", ";"));
    second->table()->redraw();
    view->table()->redraw();
    settle();
    auto* other = qobject_cast<QTableView*>(presenter->widget(second->table()->handle()));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->model()->rowCount(), tableviewtest::kObjectCount);

    struct Case {
        const char* what;
        QTableView* scrolled;
        QTableView* follower;
        zel_TableView* following;
        int to;
    };
    const Case cases[] = {
        {"the first grid", grid, other, second, 12},
        {"the partner's grid", other, grid, view, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.scrolled->verticalScrollBar()->setValue(c.to);
        settle();
        EXPECT_EQ(c.scrolled->rowAt(0), c.to);
        EXPECT_EQ(c.following->table()->firstVisibleRow(), c.to);
        EXPECT_EQ(c.follower->rowAt(0), c.to) << "the other grid follows";
    }
}

TEST_F(TableScrollQtTest, ADoubleClickOnAScrolledRowEditsItUnderALineOverItsCell)
{
    scrollBarTo(17);
    const int top = topRow();
    ASSERT_GT(top, 0);
    const int row = top + 2;
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(row, 1));
    settle();
    ASSERT_TRUE(view->isEditing());
    EXPECT_EQ(view->editRow(), row);
    EXPECT_EQ(tableviewtest::narrow(view->editLine()->object()->name()), nameIn(row));
    QWidget* line = presenter->widget(view->editLine()->handle());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(onScreen(line->parentWidget(), line->geometry()),
              onScreen(grid->viewport(), grid->visualRect(grid->model()->index(row, 1))));
    EXPECT_EQ(topRow(), top);
}

TEST_F(TableScrollQtTest, TheGridKeepsTheUsersScrollUntilTheTableMovesTheCurrentCell)
{
    view->setCurrentCell(1, 0, false);
    view->table()->redraw();
    settle();
    scrollBarTo(15);
    const int top = topRow();
    ASSERT_GT(top, 1);

    // Refreshes of the table leave the grid where the user put it, though
    // the current row lies above it.
    view->table()->redraw();
    settle();
    view->table()->redraw();
    settle();
    EXPECT_EQ(topRow(), top);
    EXPECT_EQ(view->table()->firstVisibleRow(), top) << "the table knows where the grid is";

    // A key moves the current cell: the grid brings it into view.
    pressKey(kDown);
    EXPECT_EQ(view->table()->currentRow(), 2);
    EXPECT_LE(topRow(), 2);
    EXPECT_GE(grid->rowAt(grid->viewport()->height() - 2), 2);

    // A page down scrolls the table itself; the grid follows, and a click
    // after it still hits its row.
    pressKey(kPageDown);
    const int current = view->table()->currentRow();
    ASSERT_GT(current, 2);
    const int paged = topRow();
    EXPECT_LE(paged, current);
    EXPECT_GE(grid->rowAt(grid->viewport()->height() - 2), current);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(paged + 1, 2));
    settle();
    EXPECT_EQ(view->table()->currentRow(), paged + 1);
    EXPECT_EQ(currentName(), nameIn(paged + 1));
}

// The two tables of a pair lie side by side and show the same rows at the
// same heights: both keep their horizontal bars (the narrow one needs it,
// the wide one not), the second leaves the vertical bar to the first. A
// click on the row at the bottom edge scrolls the grids to show it whole,
// both alike; a Ctrl+click on a row above then adds that very row, against
// the current one, in both tables.
TEST_F(TableScrollQtTest, ThePairShowsTheSameRowsAndACtrlClickAddsTheRowClicked)
{
    view->tableModel()->setMultiSelect(1);
    auto* second = new zel_TableView(VFrame{660, 0, 120, 180}, host.get(), 0, view);
    second->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM", ";"));
    second->table()->redraw();
    view->table()->redraw();
    settle();
    auto* other = qobject_cast<QTableView*>(presenter->widget(second->table()->handle()));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(other->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(other->viewport()->height(), grid->viewport()->height()) << "the rows take the same height";

    // The row the grid's bottom edge cuts.
    const int height = grid->viewport()->height();
    const int cut = grid->rowAt(height - 2);
    ASSERT_GT(cut, 2);
    const QRect cutCell = grid->visualRect(grid->model()->index(cut, 0));
    ASSERT_GT(cutCell.bottom(), height - 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cutCell.center().x(), (cutCell.top() + height - 1) / 2));
    settle();
    ASSERT_EQ(view->table()->currentRow(), cut);
    const int top = topRow();
    ASSERT_GT(top, 0) << "the grid scrolled to show the row whole";
    EXPECT_EQ(other->rowAt(0), top);
    EXPECT_EQ(view->table()->firstVisibleRow(), top);
    EXPECT_EQ(second->table()->firstVisibleRow(), top);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(top, 0));
    settle();
    EXPECT_EQ(view->table()->cellArea()->selection(), (std::vector<int>{cut, top}));
    EXPECT_EQ(view->table()->currentRow(), cut);
    EXPECT_EQ(second->table()->currentRow(), cut);
    EXPECT_EQ(topRow(), top);
    EXPECT_EQ(other->rowAt(0), top);
}

}  // namespace zel_Table_scroll_qt_test_cpp
