// The selection of several rows in a table's cell area: Ctrl toggles rows,
// Shift selects from the anchor, Shift with Ctrl selects cells of one column
// for the selection sum, a plain click clears, Shift+Up and Shift+Down
// extend row by row.

#include "table_view_test_world.h"

#include "zel_TableLineView.h"
#include "zel_TableSubView.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel_TableSubView_test_cpp {

using tableviewtest::TableViewWorld;

class TableSubViewTest : public TableViewWorld {
protected:
    void SetUp() override
    {
        TableViewWorld::SetUp();
        view = newView();
        view->setObjects(&objects, 1, true);
        view->tableModel()->setMultiSelect(1);
        cells = new zel_TableSubView(view->tableModel(), VFrame{40, 20, 1000, 200}, view->table(), 0);
    }
    void TearDown() override
    {
        core.setKeyDown(16, false);
        core.setKeyDown(17, false);
        TableViewWorld::TearDown();
    }
    // A press with Shift and Ctrl held as given.
    void press(int row, bool shift, bool ctrl, int column = 0)
    {
        core.setKeyDown(16, shift);
        core.setKeyDown(17, ctrl);
        cells->pressCell(row, column);
        core.setKeyDown(16, false);
        core.setKeyDown(17, false);
    }
    zel_TableView* view = nullptr;
    zel_TableSubView* cells = nullptr;
};

TEST_F(TableSubViewTest, CtrlTogglesRowsAgainstTheCurrentOne)
{
    press(2, false, false);
    EXPECT_TRUE(cells->selection().empty());
    press(5, false, true);
    EXPECT_EQ(cells->selection(), (std::vector<int>{2, 5}));
    EXPECT_EQ(view->table()->currentRow(), 2);
    press(5, false, true);
    EXPECT_EQ(cells->selection(), (std::vector<int>{2}));
    press(2, false, true);
    EXPECT_TRUE(cells->selection().empty());
    EXPECT_EQ(view->table()->currentRow(), -1);
    EXPECT_EQ(view->tableModel()->selectedRows(), nullptr);
}

TEST_F(TableSubViewTest, ShiftSelectsFromTheAnchorAndAPlainClickClears)
{
    press(3, false, false);
    press(4, false, true);  // a selection, anchor 4
    cells->setAnchor(3);
    press(7, true, false);
    EXPECT_EQ(cells->selection(), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(view->table()->currentRow(), 7);
    press(1, true, false);
    EXPECT_EQ(cells->selection(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(view->tableModel()->selectionSum(), 0);

    // Shift with Ctrl: cells of the clicked column, summed.
    press(5, true, true, 1);
    EXPECT_EQ(view->tableModel()->selectionSum(), 1);
    EXPECT_EQ(cells->selectionColumn(), 1);
    press(6, false, false);
    EXPECT_TRUE(cells->selection().empty());
    EXPECT_EQ(view->tableModel()->selectionSum(), 0);
    EXPECT_EQ(cells->selectionColumn(), -1);
    EXPECT_EQ(cells->anchor(), 6);
    EXPECT_EQ(view->table()->currentRow(), 6);
}

TEST_F(TableSubViewTest, ShiftUpAndDownExtendAndStopAtTheEnds)
{
    const int last = view->tableModel()->rowCount() - 1;
    press(last - 1, false, false);
    cells->handleKey(zel_TableSubView::kShift + zel_TableSubView::kDown, 0, false);
    EXPECT_EQ(cells->selection(), (std::vector<int>{last - 1, last}));
    cells->handleKey(zel_TableSubView::kShift + zel_TableSubView::kDown, 0, false);
    EXPECT_EQ(cells->selection(), (std::vector<int>{last - 1, last})) << "nothing below the last row";

    press(1, false, false);
    cells->handleKey(zel_TableSubView::kShift + zel_TableSubView::kUp, 0, false);
    EXPECT_EQ(cells->selection(), (std::vector<int>{0, 1}));
    EXPECT_EQ(view->tableModel()->selectionSum(), 0) << "Shift alone is no Ctrl";
    cells->handleKey(zel_TableSubView::kShift + zel_TableSubView::kUp, 0, false);
    EXPECT_EQ(cells->selection(), (std::vector<int>{0, 1})) << "nothing above the first row";
}

TEST_F(TableSubViewTest, SelectAllAndASingleSelectionTable)
{
    EXPECT_EQ(cells->selectAll(), 1);
    EXPECT_EQ(cells->selection().size(), static_cast<std::size_t>(view->tableModel()->rowCount()));
    view->tableModel()->setMultiSelect(0);
    press(4, false, true);
    EXPECT_EQ(view->table()->currentRow(), 4) << "without multi-select a press only moves the cell";
    EXPECT_EQ(cells->selection().size(), static_cast<std::size_t>(view->tableModel()->rowCount()));
}

}  // namespace zel_TableSubView_test_cpp

namespace zel_TableLineView_test_cpp {

using tableviewtest::TableViewWorld;

class TableLineViewTest : public TableViewWorld {};

TEST_F(TableLineViewTest, OnlyColumnsWhosePropertyTheObjectHasAreDrawn)
{
    zel_TableView* view = newView();
    view->setObjects(&objects, 1, true);
    view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM;TV_NOSUCH", ";"));
    auto* line = new zel_TableLineView(VFrame{0, 300, 600, 24}, host.get(), ui::style::Visible);
    line->paint();
    EXPECT_TRUE(line->paintedCells().empty()) << "nothing before a view and an object are set";
    line->setTable(view);
    line->setObject(all[1]);
    line->paint();
    const auto& cells = line->paintedCells();
    ASSERT_EQ(cells.size(), 2u);
    zel_TableModel* model = view->tableModel();
    EXPECT_EQ(cells[0].text, L"Pipe 02");
    EXPECT_EQ(cells[1].text, L"Oil");
    EXPECT_EQ(cells[0].frame, (VFrame{0, 0, model->columnWidth(0), model->rowHeight(0)}));
    EXPECT_EQ(cells[1].frame.x, model->columnWidth(0));
    EXPECT_EQ(cells[1].lineX, model->columnWidth(0) + model->columnWidth(1));
    EXPECT_EQ(cells[1].textFrame.x, cells[1].frame.x + 2);
    EXPECT_EQ(cells[1].textFrame.height, model->rowHeight(0) - 2);
}

// The model knows its line view: a view set again moves the registration,
// a line view that goes first takes itself off, and a model that goes first
// leaves the line with nothing to draw (never a model that is gone).
TEST_F(TableLineViewTest, TheLineRegistersWithTheModelOfItsViewAndEitherMayGoFirst)
{
    zel_TableView* first = newView();
    zel_TableView* second = newView();
    first->setObjects(&objects, 1, true);
    second->setObjects(&objects, 1, true);
    auto* line = new zel_TableLineView(VFrame{0, 300, 600, 24}, host.get(), ui::style::Visible);
    line->setTable(first);
    line->setObject(all[1]);
    EXPECT_EQ(first->tableModel()->lineView(), line);
    line->setTable(second);
    EXPECT_EQ(first->tableModel()->lineView(), nullptr);
    EXPECT_EQ(second->tableModel()->lineView(), line);

    delete second;  // the view's table window owns the model
    EXPECT_EQ(line->table(), nullptr);
    line->paint();
    EXPECT_TRUE(line->paintedCells().empty());

    line->setTable(first);
    delete line;
    EXPECT_EQ(first->tableModel()->lineView(), nullptr);
}

}  // namespace zel_TableLineView_test_cpp
