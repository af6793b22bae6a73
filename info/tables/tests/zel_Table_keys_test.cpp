// The table window's keys and scroll bars on a table view over stored
// objects: moving the current cell inside the table only, pages, the
// partner table kept in step, the end of a multi-row selection, select all,
// and the filter buttons hidden by scrolling.

#include "table_view_test_world.h"

#include "ui_Types.h"
#include "zel_SelectListButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using tableviewtest::TableViewWorld;

constexpr int kCtrl = ui::kKeyFlagControl;
constexpr int kShift = ui::kKeyFlagShift;

class TableKeys : public TableViewWorld {
protected:
    // Thirty rows, three columns, ten rows to a page.
    zel_TableView* threeColumns(zel_TableView* partner = nullptr)
    {
        zel_TableView* view = newView(1000, 10, partner);
        if (partner == nullptr) {
            view->setObjects(&objects, 1, true);
            view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM;TV_SIZE", ";"));
        }
        return view;
    }
    static int* rowsOf(std::initializer_list<int> rows)
    {
        int* array = new int[rows.size() + 1];
        int at = 0;
        for (int row : rows)
            array[at++] = row;
        array[at] = -1;
        return array;
    }
};

TEST_F(TableKeys, MovesStayInsideTheTable)
{
    zel_Table* table = threeColumns()->table();
    ASSERT_EQ(table->visibleRowCount(), 10);
    struct Case {
        int fromRow, fromColumn, key, row, column;
    };
    const Case cases[] = {
        {0, 2, ui::kKeyTab, 0, 2},  // the last column: no move
        {0, 1, ui::kKeyTab, 0, 2},
        {3, 0, kShift | ui::kKeyTab, 3, 0},  // column 0: no move
        {3, 2, kShift | ui::kKeyTab, 3, 1},
        {5, 2, 36, 5, 0},           // Home
        {5, 0, 35, 5, 2},           // End
        {7, 1, kCtrl | 36, 0, 0},   // Ctrl+Home
        {7, 1, kCtrl | 35, 29, 2},  // Ctrl+End
        {4, 1, 33, 0, 1},           // Page Up in the first page
        {25, 1, 33, 15, 1},
        {25, 1, 34, 29, 1},  // Page Down in the last page
        {3, 1, 34, 13, 1},
        {0, 0, 38, 0, 0},    // Up in row 0
        {29, 0, 40, 29, 0},  // Down in the last row
        {4, 1, 40, 5, 1},
        {4, 0, 37, 4, 0},  // Left in column 0
        {4, 0, 39, 4, 1},
    };
    for (const Case& c : cases) {
        table->setCurrentCell(c.fromRow, c.fromColumn);
        EXPECT_EQ(table->handleKey(c.key), 1);
        SCOPED_TRACE(testing::Message() << "key " << c.key << " from " << c.fromRow << "," << c.fromColumn);
        EXPECT_EQ(table->currentRow(), c.row);
        EXPECT_EQ(table->currentColumn(), c.column);
    }
}

TEST_F(TableKeys, PlainKeysEndAMultiRowSelectionShiftKeysKeepIt)
{
    zel_TableView* view = threeColumns();
    zel_Table* table = view->table();
    zel_TableModel* model = view->tableModel();
    model->setMultiSelect(1);
    table->setCurrentCell(3, 0);
    model->setSelection(rowsOf({2, 3}));
    table->handleKey(kShift | 40);
    EXPECT_NE(model->selectedRows(), nullptr) << "Shift+Down extends";
    EXPECT_EQ(table->currentRow(), 4);
    table->handleKey(39);
    EXPECT_EQ(model->selectedRows(), nullptr) << "a single arrow ends it";
}

// A range shows the row above its end, so that an upward step's next row is
// in sight; after the keyboard extended it downwards it shows its end row
// itself: a Shift+click on the top row then leaves the rows where they are.
TEST_F(TableKeys, ARangeShowsTheRowAboveItsEndUnlessItLastGrewDownwards)
{
    host->show();
    const auto shiftClick = [this](zel_Table* t, int row) {
        core.setKeyDown(ui::kKeyShift, true);
        const VFrame cell = t->cellRect(row, 0);
        core.leftButtonDown(t->handle(), cell.x + 5, cell.y + 5);
        core.leftButtonUp(t->handle(), cell.x + 5, cell.y + 5);
        core.setKeyDown(ui::kKeyShift, false);
    };
    const struct {
        const char* what;
        int keyBefore;  // the Shift+arrow before the click, 0 none
        int firstAfter;
    } cases[] = {
        {"no keyboard extension before", 0, 14},
        {"an upward extension before", 38, 14},
        {"a downward extension before", 40, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel_TableView* view = threeColumns();
        zel_Table* table = view->table();
        view->tableModel()->setMultiSelect(1);
        table->setCurrentCell(20, 0);
        table->scrollToCell(29, 0);
        table->scrollToCell(20, 0);
        table->scrollToCell(15, 0);
        ASSERT_EQ(table->firstVisibleRow(), 15);
        if (c.keyBefore != 0)
            table->handleKey(kShift | c.keyBefore);
        ASSERT_EQ(table->firstVisibleRow(), 15);
        shiftClick(table, 15);
        EXPECT_EQ(table->firstVisibleRow(), c.firstAfter);
        delete view;
    }
}

TEST_F(TableKeys, SelectAllOnlyWhereTheModelAllowsSeveralRows)
{
    zel_TableView* view = threeColumns();
    zel_TableModel* model = view->tableModel();
    model->setMultiSelect(0);
    EXPECT_EQ(view->table()->handleKey(kCtrl | 'A'), 1);
    EXPECT_EQ(model->selectedRows(), nullptr);
    model->setMultiSelect(1);
    view->table()->handleKey(kCtrl | 'A');
    const int* selected = model->selectedRows();
    ASSERT_NE(selected, nullptr);
    int count = 0;
    while (selected[count] >= 0)
        ++count;
    EXPECT_EQ(count, 30);
}

TEST_F(TableKeys, PartnerFollowsRowsButNotTab)
{
    zel_TableView* first = threeColumns();
    zel_TableView* second = threeColumns(first);
    zel_Table* a = first->table();
    zel_Table* b = second->table();
    a->setCurrentCell(2, 0);
    b->setCurrentCell(2, 0);
    a->handleKey(40);
    EXPECT_EQ(a->currentRow(), 3);
    EXPECT_EQ(b->currentRow(), 3) << "Down moves both";
    a->handleKey(ui::kKeyTab);
    EXPECT_EQ(a->currentColumn(), 1);
    EXPECT_EQ(b->currentColumn(), 0) << "Tab moves only the table with the focus";
    b->handleKey(kCtrl | 35);
    EXPECT_EQ(b->currentRow(), 29);
    EXPECT_EQ(b->currentColumn(), 2);
    EXPECT_EQ(a->currentRow(), 29);
    EXPECT_EQ(a->currentColumn(), 1) << "the driven table keeps its column";
    EXPECT_FALSE(a->isForwarding());
    EXPECT_FALSE(a->isDriven());
    EXPECT_FALSE(b->isForwarding());

    b->onVerticalScroll(12);
    EXPECT_EQ(b->firstVisibleRow(), 12);
    EXPECT_EQ(a->firstVisibleRow(), 12) << "vertical scrolling keeps the pair in step";
    EXPECT_TRUE(a->isRowVisible(21));
    EXPECT_FALSE(a->isRowVisible(22));
    b->scrollToTop();
    EXPECT_EQ(a->firstVisibleRow(), 0);
}

// Shift+Down and Shift+Up in either table of a pair extend and shrink the
// one selection the pair shares by one row a step, from the row the user
// clicked first, and a Shift+click in either goes on from there; both
// tables keep the same current row.
TEST_F(TableKeys, ShiftArrowsAndShiftClicksExtendThePairsSelectionFromTheRowClicked)
{
    zel_TableView* first = threeColumns();
    zel_TableView* second = threeColumns(first);
    zel_Table* a = first->table();
    zel_Table* b = second->table();
    first->tableModel()->setMultiSelect(1);
    const auto selected = [&] {
        std::vector<int> rows;
        if (const int* at = first->tableModel()->selectedRows())
            for (; *at >= 0; ++at)
                rows.push_back(*at);
        return rows;
    };
    host->show();
    const auto click = [this](zel_Table* t, int row, bool shift) {
        core.setKeyDown(ui::kKeyShift, shift);
        const VFrame cell = t->cellRect(row, 0);
        core.leftButtonDown(t->handle(), cell.x + 5, cell.y + 5);
        core.leftButtonUp(t->handle(), cell.x + 5, cell.y + 5);
        core.setKeyDown(ui::kKeyShift, false);
    };
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<int> rows;
        int current;
    } steps[] = {
        {"a click on row 5", [&] { click(a, 5, false); }, {}, 5},
        {"Shift+Down", [&] { a->handleKey(kShift | 40); }, {5, 6}, 6},
        {"Shift+Down again", [&] { a->handleKey(kShift | 40); }, {5, 6, 7}, 7},
        {"a third Shift+Down", [&] { a->handleKey(kShift | 40); }, {5, 6, 7, 8}, 8},
        {"Shift+Up", [&] { a->handleKey(kShift | 38); }, {5, 6, 7}, 7},
        {"Shift+Down in the second table", [&] { b->handleKey(kShift | 40); }, {5, 6, 7, 8}, 8},
        {"Shift+Down again there", [&] { b->handleKey(kShift | 40); }, {5, 6, 7, 8, 9}, 9},
        {"Shift+Up there", [&] { b->handleKey(kShift | 38); }, {5, 6, 7, 8}, 8},
        {"a Shift+click on row 9", [&] { click(a, 9, true); }, {5, 6, 7, 8, 9}, 9},
        {"a Shift+click on row 7 in the second table", [&] { click(b, 7, true); }, {5, 6, 7}, 7},
        {"Shift+Down after the clicks", [&] { a->handleKey(kShift | 40); }, {5, 6, 7, 8}, 8},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(selected(), s.rows);
        EXPECT_EQ(a->currentRow(), s.current);
        EXPECT_EQ(b->currentRow(), s.current);
    }
}

TEST_F(TableKeys, ScrollingHidesTheFilterButtonsUntilTheHeadsArePainted)
{
    zel_TableView* view = threeColumns();
    zel_Table* table = view->table();
    zel_TableModel* model = view->tableModel();
    std::vector<zel_SelectListButton*>& buttons = model->filterButtons(false);
    ASSERT_GE(buttons.size(), 2u);
    model->paintColumnHead(table, 0);
    ASSERT_FALSE(buttons[1]->isHidden());
    table->onHorizontalScroll(1);
    EXPECT_EQ(table->firstVisibleColumn(), 1);
    for (zel_SelectListButton* button : buttons)
        EXPECT_TRUE(button->isHidden());
    model->paintColumnHead(table, 1);
    EXPECT_FALSE(buttons[2]->isHidden());

    table->scrollToCell(25, 1);
    EXPECT_TRUE(buttons[2]->isHidden()) << "scrolling to a cell moved the rows";
}

}  // namespace
