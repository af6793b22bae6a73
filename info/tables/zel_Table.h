#pragma once
// zel_Table: the table window a table view makes over its model: the grid
// with its header row and row-header column, the current cell, scrolling,
// the grid and shading switches. The window owns the model while it is
// attached to it and deletes it with itself.
//
// Drawing the grid is the presenter's; what is here keeps the table
// window's state and counts its redraws.

#include "kit.h"

#include <functional>
#include <vector>

class zel_TableModel;
class zel_TableView;

class zel_Table : public VWindow {
    V_CLASS(zel_Table)
public:
    zel_Table();
    zel_Table(zel_TableModel* model, const VFrame& frame, zel_TableView* owner, int rowHeaderWidth,
              int headerHeight, int style);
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
    // A press on a cell makes it current; a right press or double click
    // calls the handlers set by setHandlers.
    int leftButtonDown(int x, int y) override;
    int leftButtonDoubleClick(int x, int y) override;
    int rightButtonDown(int x, int y) override;
    int bodyWidth() const;
    int rowHeaderWidth() const { return m_rowHeaderWidth; }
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

    void setNoVerticalBar(bool on) { m_noVerticalBar = on; }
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
    void redrawHeaders() { ++m_headerRedraws; }
    void redrawRow(int row) { m_redrawnRows.push_back(row); }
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
    // Selects every row (when the model allows several); 0 without rows.
    int selectAll();
    bool isRowVisible(int row) const;
    int scrollToTop() { return onVerticalScroll(0); }
    // Hands the model's cell colours, fills and sort marks to the core
    // beside the rows the owner handed over.
    void publishPaint();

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
};
