#pragma once
// zel_Table: the table window a table view makes over its model: the grid
// with its header row and row-header column, the current cell, scrolling,
// the grid and shading switches. The window owns the model while it is
// attached to it and deletes it with itself.
//
// Drawing the grid is the presenter's; what is here keeps the table
// window's state and counts its redraws.

#include "kit.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ui {
struct TableCells;
}

class zel_TableModel;
class zel_TableSubView;
class zel_TableView;

class zel_Table : public VWindow {
    V_CLASS(zel_Table)
public:
    zel_Table();
    zel_Table(zel_TableModel* model, const VFrame& frame, zel_TableView* owner, int rowHeaderWidth, int headerHeight,
              int style);
    ~zel_Table() override;

    zel_TableModel* model() const { return m_model; }
    // Whether the window deletes the model with itself (the view that owns
    // the model of a pair); detachModel leaves it to the other window.
    void setOwnsModel(bool owns) { m_ownsModel = owns; }
    bool ownsModel() const { return m_ownsModel; }
    void detachModel() { m_ownsModel = false; }
    zel_TableView* owner() const { return m_owner; }

    // Set while the view is called by its partner: scrolling and cell moves
    // are not passed on to the partner's table window.
    void setMirroring(bool on) { m_mirroring = on; }
    bool isMirroring() const { return m_mirroring; }
    // While set, a right press or double click on a cell calls these instead
    // of the view's own handling.
    void setHandlers(std::function<void(int, int)> rightPress, std::function<void(int, int)> doubleClick);

    // The cell under a point of the window (false on the headers or past
    // the last row or column).
    bool cellAt(int x, int y, int& row, int& column) const;
    // Whether (x, y) lies in the body below the last row; the column the x
    // falls in (the last one right of the columns).
    bool belowTheRows(int x, int y, int& column) const;
    // The mouse goes to the pane under the point (see the panes below).
    int leftButtonDown(int x, int y) override;
    int leftButtonDoubleClick(int x, int y) override;
    int rightButtonDown(int x, int y) override;
    int bodyWidth() const;
    int rowHeaderWidth() const { return m_rowHeaderWidth; }
    // The row numbers' column grows with the numbers it shows.
    void setRowHeaderWidth(int width) { m_rowHeaderWidth = width; }
    int headerHeight() const { return m_headerHeight; }
    int shade() const { return m_shade; }
    void setShade(int on) { m_shade = on; }
    int grid() const { return m_grid; }
    void setGrid(int on) { m_grid = on; }
    void setEditing(bool on) { m_editing = on; }
    bool isEditing() const { return m_editing; }

    int visibleRowCount() const;
    int firstVisibleRow() const { return m_firstRow; }
    int firstVisibleColumn() const { return m_firstColumn; }
    // -1 while none is current.
    int currentRow() const { return m_currentRow; }
    int currentColumn() const { return m_currentColumn; }
    // A cell out of range is ignored.
    void setCurrentCell(int row, int column);
    // The current row without moving the cell display.
    void setCurrentRowDirect(int row) { m_currentRow = row; }
    // No current cell.
    void clearCurrentCell()
    {
        m_currentRow = -1;
        m_currentColumn = -1;
    }
    // Recomputes the layout and scrolls the cell into view.
    void recomputeLayout() { ++m_layouts; }
    void scrollToCell(int row, int column);
    int layouts() const { return m_layouts; }

    // The two tables of a pair show their rows side by side: both keep
    // their horizontal bars, so that their rows take the same height of
    // screen, and the second one leaves the vertical bar to the first.
    void setNoVerticalBar(bool on) { m_noVerticalBar = on; }
    bool noVerticalBar() const { return m_noVerticalBar; }
    void setAlwaysHorizontalBar(bool on) { m_alwaysHorizontalBar = on; }
    bool alwaysHorizontalBar() const { return m_alwaysHorizontalBar; }
    // Whether the vertical scroll bar shows: more rows than fit, unless switched off.
    bool verticalScrollBarShown() const;

    // Redraws of the whole table (the owner hands its rows to the core
    // again), of its headers and of single rows.
    void redraw();
    // While a presenter shows the windows: the owner hands its rows to the
    // core once for any number of redraws before the queue is next handled.
    void schedulePublish();
    // Whether a publication is posted and not yet handled: it hands the
    // owner's rows to the core as they are then.
    bool publishPending() const { return m_publishPending; }
    void redrawHeaders() { ++m_headerRedraws; }
    // A row's cells changed: while a presenter shows the table, its rows go
    // to the screen again (once for all the rows redrawn before the queue
    // is next handled).
    void redrawRow(int row);
    int redraws() const { return m_redraws; }
    const std::vector<int>& redrawnRows() const { return m_redrawnRows; }
    // Redrawing of the cell area switched by WM_SETREDRAW.
    void setBodyRedraw(bool on) { m_bodyRedraw = on; }
    bool bodyRedraw() const { return m_bodyRedraw; }

    // ===== tabpaint =====
    // The rectangle of a visible cell in the window (row -1: the column's
    // head); empty for a column left of the first visible one.
    VFrame cellRect(int row, int column) const;
    VFrame headRect(int column) const { return cellRect(-1, column); }
    // The partner view's table window, unless it is busy forwarding a key
    // (always: even then); null without partner.
    zel_Table* partnerTable(bool always) const;
    void setForwarding(bool on) { m_forwarding = on; }
    bool isForwarding() const { return m_forwarding; }
    void setDriven(bool on) { m_driven = on; }
    bool isDriven() const { return m_driven; }
    // Keys: the owner's keys go up to the parent; the rest move the current
    // cell, mirrored on the partner table, and end a multi-row selection.
    int keyPress(int key) override;
    int handleKey(int key);
    // Scroll bar callbacks: the first visible column or row becomes position.
    int onHorizontalScroll(int position);
    int onVerticalScroll(int position);
    // The screen's grid scrolled to show the table from another first row
    // or column: scrolled by the user, as the scroll bar callbacks; else it
    // only followed the current cell, and the table takes the place.
    int gridScrolled(int firstRow, int firstColumn, bool byUser);
    // The partner shows the rows this table shows: its first row becomes
    // this table's (nothing without a partner or while it forwards).
    void keepPartnerRowsInStep();
    std::intptr_t handleMessage(ui::Handle window, const ui::Message& message) override;
    // Selects every row (when the model allows several); 0 without rows.
    int selectAll();
    bool isRowVisible(int row) const;
    int scrollToTop() { return onVerticalScroll(0); }
    // Hands the model's cell colours and fills to the core beside the rows
    // and heads the owner handed over.
    void publishPaint();
    // The heads as the model paints them (its filter buttons and sort
    // arrows placed): each column's sort mark and, while the table has
    // filters, the choice of the button in its head.
    void paintHeads(ui::TableCells& cells);
    // The text colours of every shown cell (row by row), made with the
    // cells' texts while this window publishes its rows and paint (taken by
    // that paint, dropped otherwise).
    void keepTextColours(std::vector<std::vector<std::int32_t>> colours);
    // Hands the model's rows to the core under the titles and widths, each
    // row's texts with their colours kept for the paint that follows: all of
    // them in a table of up to kRowsHandedOver rows, else the rows about the
    // view, the others on demand when the screen shows them.
    void publishRowTexts(std::vector<std::wstring> titles, std::vector<int> widths);
    static constexpr int kRowsHandedOver = 1000;
    // The rows beside the view handed over with it, above and below.
    static constexpr int kRowsAboutView = 64;

    // ===== the panes =====
    // The three panes of the window: the column head bar (kind 2), the row
    // head bar (kind 1) and the cell area (kind 0), made with the window and
    // laid over it. The grid that shows the table draws them; they stay
    // hidden windows of the core, and the window hands each the mouse events
    // at its points (in the pane's own pixels).
    zel_TableSubView* columnHeadBar() const { return m_columnHead; }
    zel_TableSubView* rowHeadBar() const { return m_rowHead; }
    zel_TableSubView* cellArea() const { return m_cellArea; }
    // The pane under a point of the window; null outside all three.
    zel_TableSubView* subViewAt(int x, int y) const;
    // The partner table's pane of the same kind as subView, under the
    // condition of partnerTable.
    zel_TableSubView* partnerSubView(const zel_TableSubView* subView, bool always) const;
    // What lies under a point of the window, with its row and column (-1
    // where none): a cell, a column or a column border of the head bar, a
    // row or a row border of the row head bar (2 pixels either side of a
    // border), or nothing.
    enum Hit { HitNone = 0, HitCell = 1, HitColumn = 2, HitColumnBorder = 3, HitRow = 4, HitRowBorder = 5 };
    int hitTest(int x, int y, int& row, int& column) const;
    // The panes' events, each 1 or the answer of the handler called: a
    // left press and the mouse over a cell go to the owning view; a double
    // click and a right click to the handlers of setHandlers when set, else
    // to the owning view.
    int cellPressed(int row, int column);
    int mouseOverCell(int row, int column);
    int cellDoubleClicked(int row, int column);
    int cellRightClicked(int row, int column);
    // For dialogs that set handlers but ignore right clicks.
    static void ignoreRightClick(int row, int column);
    // The current row, column or both without moving the display.
    void setCurrentColumnDirect(int column) { m_currentColumn = column; }
    void setCurrentCellDirect(int row, int column)
    {
        m_currentRow = row;
        m_currentColumn = column;
    }
    // Redraws of the three panes, of the cell area alone, and of the
    // current cell with its heads before and after the kit's update.
    void redrawSubViews();
    void redrawCellArea();
    void repaintCell(int before, int after);
    void focusCellArea();
    // The cell area's width; false (width unchanged) without one.
    bool cellAreaWidth(int& width) const;
    // A column border held by the mouse in the head bar: its column, -1 while none.
    int draggedColumn() const { return m_draggedColumn; }
    void beginColumnDrag(int column) { m_draggedColumn = column; }
    // Moves the dragged border to x of the window; false while none is dragged.
    bool dragColumnBorder(int x);
    void endColumnDrag() { m_draggedColumn = -1; }
    int leftButtonUp(int x, int y) override;
    int mouseMove(int x, int y) override;
    int sizeChanged(int width, int height) override;

protected:
    void created() override;

private:
    void layoutSubViews();
    // The pane under the point and the point in its pixels.
    zel_TableSubView* routeTo(int& x, int& y) const;
    zel_TableSubView* m_columnHead = nullptr;
    zel_TableSubView* m_rowHead = nullptr;
    zel_TableSubView* m_cellArea = nullptr;
    int m_draggedColumn = -1;

private:
    bool m_forwarding = false;
    bool m_driven = false;
    zel_TableModel* m_model = nullptr;
    bool m_ownsModel = true;
    zel_TableView* m_owner = nullptr;
    int m_rowHeaderWidth = 0;
    int m_headerHeight = 0;
    bool m_mirroring = false;
    std::function<void(int, int)> m_rightPress;
    std::function<void(int, int)> m_doubleClick;
    int m_shade = 0;
    int m_grid = 1;
    bool m_editing = false;
    int m_firstRow = 0;
    int m_firstColumn = 0;
    int m_currentRow = -1;
    int m_currentColumn = -1;
    int m_layouts = 0;
    bool m_noVerticalBar = false;
    bool m_alwaysHorizontalBar = false;
    int m_redraws = 0;
    int m_headerRedraws = 0;
    std::vector<int> m_redrawnRows;
    bool m_bodyRedraw = true;
    bool m_publishPending = false;
    bool m_publishing = false;
    std::vector<std::vector<std::int32_t>> m_keptColours;
};
