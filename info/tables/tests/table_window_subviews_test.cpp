// The table window's panes and the mouse through the core: the panes made
// with the window, what lies under a point, presses with the selection
// rules, the partner repeating a press, double clicks, right presses, the
// help of the cell under the mouse, dragging a column border, and the
// Alt-click that shows a cell's property in the CAD host.

#include "table_view_test_world.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "win_test_support.h"
#include "zel_CadDrawing.h"
#include "zel_LangInterface.h"
#include "zel_TableDialog.h"
#include "zel_TableSubView.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace table_window_subviews_test_cpp {

using tableviewtest::TableViewWorld;

class TableMouse : public TableViewWorld {
protected:
    void SetUp() override
    {
        TableViewWorld::SetUp();
        view = newView();
        view->setObjects(&objects, 1, true);
        table = view->table();
        width0 = view->tableModel()->columnWidth(0);
        for (int c = 0; c < view->tableModel()->columnCount(); ++c)
            allWidths += view->tableModel()->columnWidth(c);
        // Input reaches shown windows only.
        host->show();
    }
    void TearDown() override
    {
        core.setKeyDown(ui::kKeyShift, false);
        core.setKeyDown(ui::kKeyControl, false);
        core.setKeyDown(ui::kKeyMenu, false);
        TableViewWorld::TearDown();
    }
    // The point of a cell (row -1: its head) in the window's pixels.
    std::pair<int, int> at(zel_Table& t, int row, int column)
    {
        const VFrame cell = t.cellRect(row, column);
        return {cell.x + 5, cell.y + 5};
    }
    void press(zel_Table& t, int row, int column, bool shift = false, bool ctrl = false)
    {
        core.setKeyDown(ui::kKeyShift, shift);
        core.setKeyDown(ui::kKeyControl, ctrl);
        const auto [x, y] = at(t, row, column);
        core.leftButtonDown(t.handle(), x, y);
        core.leftButtonUp(t.handle(), x, y);
        core.setKeyDown(ui::kKeyShift, false);
        core.setKeyDown(ui::kKeyControl, false);
    }
    std::vector<int> selection() const { return table->cellArea()->selection(); }

    zel_TableView* view = nullptr;
    zel_Table* table = nullptr;
    int width0 = 0;
    int allWidths = 0;
};

TEST_F(TableMouse, ThePanesAreMadeWithTheWindowAndCoverIt)
{
    ASSERT_NE(table->cellArea(), nullptr);
    ASSERT_NE(table->columnHeadBar(), nullptr);
    ASSERT_NE(table->rowHeadBar(), nullptr);
    const VFrame own = table->frame();
    const struct {
        zel_TableSubView* pane;
        int kind;
        VFrame frame;
    } panes[] = {
        {table->columnHeadBar(), 2, VFrame{40, 0, own.width - 40, 20}},
        {table->rowHeadBar(), 1, VFrame{0, 20, 40, own.height - 20}},
        {table->cellArea(), 0, VFrame{40, 20, own.width - 40, own.height - 20}},
    };
    for (const auto& p : panes) {
        EXPECT_EQ(p.pane->kind(), p.kind);
        const VFrame f = p.pane->frame();
        EXPECT_EQ(std::vector<int>({f.x, f.y, f.width, f.height}),
                  std::vector<int>({p.frame.x, p.frame.y, p.frame.width, p.frame.height}))
            << "kind " << p.kind;
        // The grid draws them: they are never shown over it.
        EXPECT_TRUE(p.pane->isHidden());
    }
    EXPECT_EQ(table->subViewAt(10, 10), nullptr) << "the corner belongs to no pane";
    int width = -1;
    EXPECT_TRUE(table->cellAreaWidth(width));
    EXPECT_EQ(width, own.width - 40);

    // A new size lays them out again.
    table->move(VFrame{0, 0, 600, 300});
    EXPECT_EQ(table->cellArea()->frame().width, 560);
    EXPECT_EQ(table->rowHeadBar()->frame().height, 280);
}

TEST_F(TableMouse, WhatLiesUnderAPoint)
{
    const int border = 40 + width0;
    const struct {
        int x, y;
        int area, row, column;
    } cases[] = {
        {45, 25, zel_Table::HitCell, 0, 0},
        {45, 20 + 20 * 9 + 5, zel_Table::HitCell, 9, 0},
        {45, 10, zel_Table::HitColumn, -1, 0},
        {border - 2, 10, zel_Table::HitColumnBorder, -1, 0},
        {border + 2, 10, zel_Table::HitColumnBorder, -1, 0},
        {border - 3, 10, zel_Table::HitColumn, -1, 0},
        {border + 3, 10, zel_Table::HitColumn, -1, 1},
        {40 + allWidths + 3, 10, zel_Table::HitNone, -1, -1},  // past the last column
        {10, 30, zel_Table::HitRow, 0, -1},
        {10, 39, zel_Table::HitRowBorder, 0, -1},
        {10, 41, zel_Table::HitRowBorder, 0, -1},
        {10, 45, zel_Table::HitRow, 1, -1},
        {10, 10, zel_Table::HitNone, -1, -1},
        {40 + allWidths + 50, 25, zel_Table::HitNone, -1, -1},
    };
    for (const auto& c : cases) {
        int row = -5;
        int column = -5;
        EXPECT_EQ(table->hitTest(c.x, c.y, row, column), c.area) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
    }
}

TEST_F(TableMouse, APressMakesTheCellCurrentAndReachesTheView)
{
    std::vector<std::pair<int, int>> presses;
    view->setHandlers([&](int r, int c) { presses.emplace_back(r, c); }, nullptr, nullptr);
    press(*table, 4, 0);
    EXPECT_EQ(table->currentRow(), 4);
    EXPECT_EQ(table->currentColumn(), 0);
    // A press inside a column head changes nothing and tells nobody.
    press(*table, -1, 0);
    EXPECT_EQ(table->currentRow(), 4);
    EXPECT_EQ(presses, (std::vector<std::pair<int, int>>{{4, 0}}));
}

TEST_F(TableMouse, CtrlAndShiftPressesSelectRowsThroughTheMouse)
{
    view->tableModel()->setMultiSelect(1);
    const struct {
        int row;
        bool shift, ctrl;
        std::vector<int> selected;
        int current;
    } steps[] = {
        {2, false, false, {}, 2}, {5, false, true, {2, 5}, 2},       {5, false, true, {2}, 2}, {2, false, true, {}, -1},
        {3, false, false, {}, 3}, {6, true, false, {3, 4, 5, 6}, 6}, {1, false, false, {}, 1},
    };
    int step = 0;
    for (const auto& s : steps) {
        press(*table, s.row, 0, s.shift, s.ctrl);
        EXPECT_EQ(selection(), s.selected) << "step " << step;
        EXPECT_EQ(table->currentRow(), s.current) << "step " << step;
        ++step;
    }
    // Shift with Ctrl: the selection sum of the clicked column; a plain
    // click ends it.
    press(*table, 1, 0);
    press(*table, 4, 0, true, true);
    EXPECT_EQ(view->tableModel()->selectionSum(), 1);
    EXPECT_EQ(table->cellArea()->selectionColumn(), 0);
    press(*table, 7, 0);
    EXPECT_EQ(view->tableModel()->selectionSum(), 0);
    EXPECT_TRUE(selection().empty());
}

// A host that keeps the help texts its windows pass up.
class HelpLineHost : public VDialog {
public:
    HelpLineHost() : VDialog(VFrame{0, 0, 1100, 700}, nullptr, std::wstring(L"Pipes")) {}
    int showStatus(const std::wstring& text) override
    {
        texts.push_back(text);
        return 1;
    }
    std::vector<std::wstring> texts;
};

TEST_F(TableMouse, AShiftCtrlRangeShowsTheSelectionSumInTheHelpLine)
{
    auto* help = new HelpLineHost;
    host.reset(help);
    host->show();
    view = newView();
    view->setObjects(&objects, 1, true);
    table = view->table();
    view->tableModel()->setMultiSelect(1);
    press(*table, 1, 0);
    help->texts.clear();
    press(*table, 3, 0, true, false);
    EXPECT_TRUE(help->texts.empty()) << "Shift alone shows no help";
    press(*table, 1, 0);
    press(*table, 4, 0, true, true);
    ASSERT_FALSE(help->texts.empty());
    const std::wstring sum = zel_LangInterface::langStr(vc_String(L"P_sum")).wstr() + L": ";
    EXPECT_NE(help->texts.back().find(sum), std::wstring::npos) << vc_String(help->texts.back().c_str()).asChar();
}

TEST_F(TableMouse, ThePartnerRepeatsAPressButNotBack)
{
    zel_TableView* second = newView(1000, 10, view);
    second->setObjects(&objects, 1, true);
    zel_Table* other = second->table();
    ASSERT_EQ(table->partnerTable(false), other);
    std::vector<int> rowsHere;
    std::vector<int> rowsThere;
    view->setHandlers([&](int r, int) { rowsHere.push_back(r); }, nullptr, nullptr);
    second->setHandlers([&](int r, int) { rowsThere.push_back(r); }, nullptr, nullptr);
    press(*table, 6, 0);
    EXPECT_EQ(other->currentRow(), 6);
    EXPECT_EQ(rowsHere, std::vector<int>{6});
    EXPECT_EQ(rowsThere, std::vector<int>{6}) << "repeated once, not back again";
    EXPECT_FALSE(table->isForwarding());
    EXPECT_FALSE(other->isForwarding());

    // A plain click clears a selection in both views of the split table.
    view->tableModel()->setMultiSelect(1);
    press(*table, 8, 0, false, true);
    EXPECT_EQ(selection(), (std::vector<int>{6, 8}));
    press(*other, 2, 0);
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(view->tableModel()->selectedRows(), nullptr);
    EXPECT_EQ(table->currentRow(), 2);
}

// The tables of a pair show the same rows side by side. When one of them
// moves its first row on its own (its grid brought the current row into
// view, or it scrolled to a cell), the other moves with it; a Ctrl press on
// a row of either then adds that row against the current one in both, not
// the row that lay at the same height before the move.
TEST_F(TableMouse, APairScrolledByOneTableSelectsTheRowPressedInBoth)
{
    struct Case {
        const char* how;
        bool partnerMoves;
        bool pressInPartner;
        std::function<void(zel_Table&)> move;
    };
    const auto gridFollowed = [this](zel_Table& t) { core.tableScrolled(t.handle(), 4, 0, false); };
    const Case cases[] = {
        {"this table's grid showed the current row", false, false, gridFollowed},
        {"the partner's grid showed the current row", true, false, gridFollowed},
        {"this table's grid moved, the press in the partner", false, true, gridFollowed},
        {"this table scrolled to a cell below its rows", false, false, [](zel_Table& t) { t.scrollToCell(13, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        zel_TableView* first = newView();
        zel_TableView* second = newView(1000, 10, first);
        first->setObjects(&objects, 1, true);
        first->tableModel()->setMultiSelect(1);
        zel_Table& one = *first->table();
        zel_Table& other = *second->table();
        press(one, 6, 0);
        ASSERT_EQ(one.currentRow(), 6);
        ASSERT_EQ(other.currentRow(), 6);

        c.move(c.partnerMoves ? other : one);
        EXPECT_EQ(one.firstVisibleRow(), 4);
        EXPECT_EQ(other.firstVisibleRow(), 4) << "the partner shows the same rows";

        press(c.pressInPartner ? other : one, 8, 0, false, true);
        EXPECT_EQ(one.cellArea()->selection(), (std::vector<int>{6, 8}));
        EXPECT_EQ(one.currentRow(), 6);
        EXPECT_EQ(other.currentRow(), 6);
    }
}

TEST_F(TableMouse, DoubleClicks)
{
    std::vector<std::pair<int, int>> viewCalls;
    std::vector<std::pair<int, int>> tableCalls;
    view->setHandlers(
        nullptr, [&](int r, int c) { viewCalls.emplace_back(r, c); }, nullptr);
    press(*table, 3, 0);
    auto [x, y] = at(*table, 3, 0);
    core.leftButtonDoubleClick(table->handle(), x, y);
    EXPECT_EQ(viewCalls, (std::vector<std::pair<int, int>>{{3, 0}}));
    view->endCellEdit(false);

    // With Shift held nothing happens.
    core.setKeyDown(ui::kKeyShift, true);
    core.leftButtonDoubleClick(table->handle(), x, y);
    core.setKeyDown(ui::kKeyShift, false);
    EXPECT_EQ(viewCalls.size(), 1u);

    // A handler on the table window takes the double click from the view.
    table->setHandlers(nullptr, [&](int r, int c) { tableCalls.emplace_back(r, c); });
    core.leftButtonDoubleClick(table->handle(), x, y);
    EXPECT_EQ(tableCalls, (std::vector<std::pair<int, int>>{{3, 0}}));
    EXPECT_EQ(viewCalls.size(), 1u);
    EXPECT_EQ(view->editLine(), nullptr) << "no in-place editing began";

    // On a column border of the head bar the widths are fitted.
    view->tableModel()->setColumnWidth(0, 33);
    core.leftButtonDoubleClick(table->handle(), 40 + 33, 10);
    EXPECT_NE(view->tableModel()->columnWidth(0), 33);
}

TEST_F(TableMouse, RightPresses)
{
    std::vector<std::pair<int, int>> calls;
    view->setHandlers(nullptr, nullptr, [&](int r, int c) { calls.emplace_back(r, c); });
    auto [x, y] = at(*table, 5, 0);
    core.rightButtonDown(table->handle(), x, y);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{5, 0}}));

    // In the row head bar the row becomes current with the current column.
    table->setCurrentCell(1, 0);
    core.rightButtonDown(table->handle(), 10, 20 + 20 * 7 + 10);
    EXPECT_EQ(table->currentRow(), 7);
    EXPECT_EQ(table->currentColumn(), 0);

    // A handler on the table window takes the right click.
    std::vector<std::pair<int, int>> own;
    table->setHandlers([&](int r, int c) { own.emplace_back(r, c); }, nullptr);
    core.rightButtonDown(table->handle(), x, y);
    EXPECT_EQ(own, (std::vector<std::pair<int, int>>{{5, 0}}));
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TableMouse, TheHeadsRightPressMakesTheColumnCurrentInARowOnScreen)
{
    // No current row: row 0; a current row off the screen: the first shown.
    // The column menu opens each time (the script closes it unchosen).
    table->clearCurrentCell();
    core.script().answer(0);
    core.rightButtonDown(table->handle(), 45, 10);
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_EQ(table->currentColumn(), 0);
    EXPECT_TRUE(core.script().empty()) << "the column menu was shown";
    table->setCurrentCell(29, 0);
    table->onVerticalScroll(3);
    core.script().answer(0);
    core.rightButtonDown(table->handle(), 45 + width0, 10);
    EXPECT_EQ(table->currentRow(), 3);
    EXPECT_EQ(table->currentColumn(), 1);
    EXPECT_TRUE(core.script().empty());
}

TEST_F(TableMouse, TheMouseOverANewCellRemembersItForAllPanes)
{
    auto [x, y] = at(*table, 2, 0);
    core.mouseMove(table->handle(), x, y);
    EXPECT_EQ(zel_TableSubView::lastEnteredCell(), std::make_pair(2, 0));
    core.mouseMove(table->handle(), x, y + 20);
    EXPECT_EQ(zel_TableSubView::lastEnteredCell(), std::make_pair(3, 0));
}

TEST_F(TableMouse, DraggingAColumnBorderWidensTheColumnAndRelaysThePartner)
{
    zel_TableView* second = newView(1000, 10, view);
    second->setObjects(&objects, 1, true);
    const int layouts = second->table()->layouts();
    const int border = 40 + width0;
    core.leftButtonDown(table->handle(), border, 10);
    EXPECT_EQ(table->draggedColumn(), 0);
    core.mouseMove(table->handle(), border + 50, 10);
    EXPECT_EQ(view->tableModel()->columnWidth(0), width0 + 50);
    core.leftButtonUp(table->handle(), border + 50, 10);
    EXPECT_EQ(table->draggedColumn(), -1);
    EXPECT_GT(second->table()->layouts(), layouts);
    // A move without a held border does not change widths.
    core.mouseMove(table->handle(), border + 90, 10);
    EXPECT_EQ(view->tableModel()->columnWidth(0), width0 + 50);
}

class ShownValueHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    void showTableValue(zel_PropertyObject* object, const zel_UcString& text) override
    {
        shown.emplace_back(object, tableviewtest::narrow(text));
    }
    std::vector<std::pair<zel_PropertyObject*, std::string>> shown;
};

TEST_F(TableMouse, AnAltClickInALinkedTableDialogShowsTheCellsPropertyInTheHost)
{
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    ShownValueHost host;
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    const struct {
        bool attach, drawingOpen, alt;
        size_t shown;
    } cases[] = {
        {true, true, true, 1},
        {true, true, false, 0},   // no Alt
        {true, false, true, 0},   // no drawing: the dialog is not linked
        {false, false, true, 0},  // no host
    };
    for (const auto& c : cases) {
        host.shown.clear();
        ow_UtilityContext::instance().setCadApplication(c.attach ? &host : nullptr);
        ow_GlobalContext::instance().setCurrentDrawing(c.drawingOpen ? drawing : nullptr);
        zel_TableDialog dialog;
        core.script().then([&] {
            zel_Table& grid = *dialog.tableView()->table();
            core.setKeyDown(ui::kKeyMenu, c.alt);
            const VFrame cell = grid.cellRect(2, 0);
            core.leftButtonDown(grid.handle(), cell.x + 5, cell.y + 5);
            core.setKeyDown(ui::kKeyMenu, false);
            core.click(dialog.cancelButton()->handle());
        });
        zel_TableDialog::Objects result;
        dialog.runSelection(result, L"Pipes", objects, zel_UcTokenString(L"", L";"), zel_TokenString("P_name", ";"), 0,
                            0, false, false);
        ASSERT_EQ(host.shown.size(), c.shown) << c.attach << c.drawingOpen << c.alt;
        if (c.shown == 1) {
            EXPECT_EQ(host.shown[0].first, all[2]);
            EXPECT_EQ(host.shown[0].second, "P_name");
        }
    }
    ow_UtilityContext::instance().setCadApplication(nullptr);
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
}

}  // namespace table_window_subviews_test_cpp
