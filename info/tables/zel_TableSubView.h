#pragma once
// zel_TableSubView: one pane of the table window (the column head bar, kind 2;
// the row head bar, kind 1; the cell area, kind 0) that adds the selection
// of several rows to the table: Ctrl toggles a row, Shift selects the range
// from the anchor, Shift with Ctrl (or a step left or right) selects a range
// of cells of one column for the selection sum, and Shift+Up or Shift+Down
// extend the selection row by row. A plain click clears the selection.
//
// The selection lives in the model (zel_TableModel::selectedRows, ended by
// -1); every change replaces the model's array.

#include "kit.h"

#include <utility>
#include <vector>

class zel_Table;
class zel_TableModel;

class zel_TableSubView : public VWindow {
    V_CLASS(zel_TableSubView)
public:
    // Key codes as table windows receive them.
    static constexpr int kShift = 16384;
    static constexpr int kCtrl = 8192;
    static constexpr int kLeft = 37;
    static constexpr int kUp = 38;
    static constexpr int kRight = 39;
    static constexpr int kDown = 40;

    zel_TableSubView();
    zel_TableSubView(zel_TableModel* model, const VFrame& frame, zel_Table* table, int kind);

    int kind() const { return m_kind; }
    int anchor() const { return m_anchor; }
    void setAnchor(int row) { m_anchor = row; }
    int selectionColumn() const { return m_selectionColumn; }

    // A press on the cell (row, column) with the modifiers held (while a key
    // is handled, those of its code).
    void pressCell(int row, int column);
    // Every row of the model selected; 1.
    int selectAll();
    // Left and Right (with the selection sum on and a partner), Shift+Up and
    // Shift+Down; other keys go to the kit with second. 1.
    int handleKey(int key, int second, bool partnerFound);

    // The rows selected now, in their order.
    std::vector<int> selection() const;

    // The mouse in the pane's own pixels. A press repeats itself on the
    // partner table's pane, selects rows by the rules above where the model
    // allows several (else makes the cell current or takes a column border),
    // tells the table window, and with Alt in a table dialog linked to the
    // CAD host shows the cell's property there. A double click fits the
    // column widths on a head border and tells the table window on a cell;
    // a right press opens the cell's or the column's menu; a move shows the
    // help of a newly entered cell or drags a border; a release ends a drag.
    int leftButtonDown(int x, int y) override;
    int leftButtonUp(int x, int y) override;
    int leftButtonDoubleClick(int x, int y) override;
    int rightButtonDown(int x, int y) override;
    int mouseMove(int x, int y) override;
    // The cell the mouse entered last, in any pane (-1, -1 before any).
    static std::pair<int, int> lastEnteredCell();

private:
    int hit(int x, int y, int& row, int& column) const;
    // The kit's own press: the cell current, a row current, a border taken.
    void kitPress(int area, int row, int column);
    // The CAD host's view of the current cell's property.
    void altClick();
    bool altClickWanted() const;
    bool shiftDown();
    bool ctrlDown();
    bool modifierDown(int flag, int virtualKey);
    void setSelection(const std::vector<int>& rows);
    void setCurrent(int row, int column);
    void rangeSelect(int row, int column, bool columnFlag, bool extension);
    void ctrlPress(int row, int column);
    void plainPress(int row, int column);
    // The partner's pane applied the selection rules to the selection both
    // tables share (a press or a Shift+arrow repeated there first): this
    // pane takes its result, the current row, the anchor and the summed
    // column, instead of applying the rules a second time from its own
    // current row.
    void followPartner(const zel_TableSubView& partnerPane, int column);

    zel_TableModel* m_model = nullptr;
    zel_Table* m_table = nullptr;
    int m_kind = 0;
    int m_anchor = -1;
    int m_pendingKey = -1;
    int m_selectionColumn = -1;
    int m_extend = 0;
    int m_rangeSteps = 0;
    // -1 after an upward, 1 after a downward keyboard extension, 0 before
    // any: a range that grew downwards keeps its end row in view.
    int m_direction = 0;
    bool m_firstStep = false;
    bool m_inKey = false;
};
