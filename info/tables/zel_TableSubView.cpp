#include "zel_TableSubView.h"

#include "ow_UtilityContext.h"
#include "zel_MdiTreeDialog.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_Table.h"
#include "zel_TableDialog.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

#include <algorithm>
#include <utility>
#include <vector>

V_CLASS_DEFINE(zel_TableSubView, VWindow)

zel_TableSubView::zel_TableSubView() = default;

zel_TableSubView::zel_TableSubView(zel_TableModel* model, const VFrame& frame, zel_Table* table, int kind)
    : m_model(model), m_table(table), m_kind(kind)
{
    // Hidden: the grid of the table window draws the pane; the window hands
    // it the mouse at its points.
    create(table, frame, 0);
}

// While a key is handled its code tells the modifiers (the codes tell Shift
// and Ctrl apart); otherwise the keyboard is asked.
bool zel_TableSubView::modifierDown(int flag, int virtualKey)
{
    if (m_pendingKey >= 0)
        return (m_pendingKey & flag) != 0;
    return core().keyDown(virtualKey);
}

bool zel_TableSubView::shiftDown()
{
    return modifierDown(kShift, 16);
}
bool zel_TableSubView::ctrlDown()
{
    return modifierDown(kCtrl, 17);
}

std::vector<int> zel_TableSubView::selection() const
{
    std::vector<int> rows;
    if (m_model == nullptr || m_model->selectedRows() == nullptr)
        return rows;
    for (const int* at = m_model->selectedRows(); *at >= 0; ++at)
        rows.push_back(*at);
    return rows;
}

void zel_TableSubView::setSelection(const std::vector<int>& rows)
{
    if (m_model == nullptr)
        return;
    if (rows.empty()) {
        m_model->setSelection(nullptr);
    } else {
        int* array = new int[rows.size() + 1];
        std::copy(rows.begin(), rows.end(), array);
        array[rows.size()] = -1;
        m_model->setSelection(array);
    }
    invalidate();
    // The screen shows the selected rows.
    if (m_table != nullptr)
        m_table->schedulePublish();
}

void zel_TableSubView::setCurrent(int row, int column)
{
    if (m_table == nullptr)
        return;
    if (row < 0) {
        m_table->clearCurrentCell();
        return;
    }
    m_table->setCurrentCell(row, column);
}

void zel_TableSubView::pressCell(int row, int column)
{
    if (m_model == nullptr || m_table == nullptr)
        return;
    if (m_model->multiSelect() == 0) {
        setCurrent(row, column);
        return;
    }
    if (shiftDown())
        rangeSelect(row, column, false, m_extend != 0);
    else if (ctrlDown())
        ctrlPress(row, column);
    else
        plainPress(row, column);
}

void zel_TableSubView::ctrlPress(int row, int column)
{
    m_anchor = row;
    const std::vector<int> old = selection();
    if (old.empty() || m_extend != 0) {
        // Extending a selection (the partner's repeat) keeps its first row.
        int reference = old.empty() ? m_table->currentRow() : old.front();
        if (old.empty()) {
            if (reference < 0)
                return;
            if (row == reference)
                reference = -1;
            else
                setSelection({reference, row});
        }
        setCurrent(reference, column);
        return;
    }
    if (old.size() == 1 && old.front() == row) {
        setSelection({});
        setCurrent(-1, column);
        return;
    }
    std::vector<int> rows = old;
    const auto at = std::find(rows.begin(), rows.end(), row);
    if (at != rows.end())
        rows.erase(at);
    else
        rows.push_back(row);
    setSelection(rows);
    setCurrent(rows.front(), column);
}

void zel_TableSubView::followPartner(const zel_TableSubView& partnerPane, int column)
{
    m_anchor = partnerPane.m_anchor;
    m_selectionColumn = partnerPane.m_selectionColumn;
    m_rangeSteps = partnerPane.m_rangeSteps;
    m_direction = partnerPane.m_direction;
    setCurrent(partnerPane.m_table != nullptr ? partnerPane.m_table->currentRow() : -1, column);
}

void zel_TableSubView::plainPress(int row, int column)
{
    if (!selection().empty()) {
        setSelection({});
        m_model->setSelectionSum(0);
        m_selectionColumn = -1;
        setCurrent(row, column);
        m_table->scrollToCell(row, column);
    } else {
        setCurrent(row, column);
    }
    m_anchor = row;
}

void zel_TableSubView::rangeSelect(int row, int column, bool columnFlag, bool extension)
{
    const std::vector<int> old = selection();
    if (!extension)
        m_rangeSteps = 0;
    else if (!old.empty())
        ++m_rangeSteps;
    int start = 0;
    if (!old.empty() && (!extension || m_rangeSteps > 1)) {
        start = m_anchor >= 0 ? m_anchor : old.front();
    } else {
        if (m_anchor < 0)
            m_anchor = row;
        start = m_table->currentRow();
    }
    const int first = std::max(0, std::min(start, row));
    const int last = std::max(start, row);
    if ((shiftDown() && ctrlDown()) || columnFlag) {
        m_model->setSelectionSum(1);
        m_selectionColumn = column;
        m_model->setSelectionColumn(column);
    }
    std::vector<int> rows;
    for (int r = first; r <= last; ++r)
        rows.push_back(r);
    setSelection(rows);
    // With Ctrl the help line shows the end row's cell, the selection's sum
    // while the selection sum is on.
    if (ctrlDown())
        m_model->showCellHelp(m_table, last, column);
    setCurrent(last, column);
    m_table->scrollToCell(m_direction == 1 ? row : std::max(0, row - 1), column);
}

int zel_TableSubView::selectAll()
{
    if (m_model == nullptr)
        return 1;
    std::vector<int> rows;
    for (int r = 0; r < m_model->rowCount(); ++r)
        rows.push_back(r);
    setSelection(rows);
    return 1;
}

int zel_TableSubView::handleKey(int key, int second, bool partnerFound)
{
    m_pendingKey = key;
    const std::vector<int> old = selection();
    if (!partnerFound)
        m_rangeSteps = 0;
    const int base = key & ~(kShift | kCtrl);
    const bool shifted = (key & kShift) != 0;
    if (m_table != nullptr && m_model != nullptr && shifted && (base == kUp || base == kDown) && partnerFound) {
        // The partner took the step already, on the selection both tables
        // share (the key went to it first): this table's current row
        // follows it. A second step from this table's own rows would start
        // the range anew from its current row.
        if (zel_TableSubView* partnerPane = m_table->partnerSubView(this, true))
            followPartner(*partnerPane, std::max(0, m_table->currentColumn()));
    } else if (m_table != nullptr && m_model != nullptr && shifted && (base == kUp || base == kDown)) {
        const int direction = base == kUp ? -1 : 1;
        m_direction = direction;
        int start = m_table->currentRow();
        if (!old.empty()) {
            const int reference = m_anchor >= 0 ? m_anchor : old.front();
            if (m_table->currentRow() == reference)
                start = old.front();
        }
        const int next = start + direction;
        if (start >= 0 && next >= 0 && next < m_model->rowCount())
            pressCell(next, std::max(0, m_table->currentColumn()));
        else
            m_firstStep = true;
    } else if (base == kLeft || base == kRight) {
        // Steps across columns belong to the selection sum of a split table.
        if (m_model != nullptr && m_model->selectionSum() != 0 && partnerFound && m_table != nullptr) {
            const int column = m_table->currentColumn() + (base == kLeft ? -1 : 1);
            if (column >= 0 && column < m_model->columnCount())
                rangeSelect(m_table->currentRow(), column, true, true);
        }
    } else if (!m_inKey) {
        m_inKey = true;
        m_pendingKey = -1;
        VWindow::keyPress(second);
        m_inKey = false;
    }
    m_pendingKey = -1;
    return 1;
}

// ===== the mouse =====

namespace zel_TableSubView_cpp {

// The cell the mouse entered last, shared by every pane of every table.
std::pair<int, int>& lastEntered()
{
    static std::pair<int, int> cell{-1, -1};
    return cell;
}

}  // namespace zel_TableSubView_cpp

std::pair<int, int> zel_TableSubView::lastEnteredCell()
{
    return zel_TableSubView_cpp::lastEntered();
}

int zel_TableSubView::hit(int x, int y, int& row, int& column) const
{
    row = -1;
    column = -1;
    if (m_table == nullptr)
        return zel_Table::HitNone;
    const VFrame at = frame();
    return m_table->hitTest(x + at.x, y + at.y, row, column);
}

void zel_TableSubView::kitPress(int area, int row, int column)
{
    switch (area) {
    case zel_Table::HitCell:
        m_table->setCurrentCell(row, column);
        m_table->redraw();
        break;
    case zel_Table::HitColumnBorder:
        m_table->beginColumnDrag(column);
        break;
    case zel_Table::HitRow:
        m_table->setCurrentCell(row, std::max(0, m_table->currentColumn()));
        m_table->redraw();
        break;
    default:
        break;
    }
}

bool zel_TableSubView::altClickWanted() const
{
    if (!core().keyDown(ui::kKeyMenu) || ow_UtilityContext::instance().cadApplication() == nullptr)
        return false;
    for (VWindow* window = m_table; window != nullptr; window = window->parentWindow())
        if (auto* dialog = dynamic_cast<zel_TableDialog*>(window))
            return dialog->cadLinkOn();
    return false;
}

void zel_TableSubView::altClick()
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host == nullptr || m_model == nullptr || m_table == nullptr)
        return;
    const int row = m_table->currentRow();
    const int column = m_table->currentColumn();
    zel_PropertyObject* object = m_model->rowObject(row);
    if (object == nullptr || column < 0 || column >= m_model->columnProperties().wordNumber())
        return;
    const zel_UcString name(m_model->columnProperties().word(column).asChar());
    if (name.length() == 0)
        return;
    if (!zel_OwnedProperty(object, name))
        return;
    host->showTableValue(object, name);
}

namespace zel_TableSubView_cpp {

// The commands a press completes wait for the press the user made: while
// the partner table repeats it to follow the row, the tables' pending data
// transfer and, in a project tree window, its pending wire move are held
// aside, and put back afterwards.
class PendingCommandsHeld {
public:
    explicit PendingCommandsHeld(zel_TableView* view)
        : m_wireHeld(view != nullptr && dynamic_cast<zel_MdiTreeDialog*>(view->parentWindow()) != nullptr),
          m_transferMode(zel_tableTransferMode())
    {
        zel_setTableTransferMode(0);
        if (!m_wireHeld)
            return;
        m_wire = zel_MdiTreeDialog::wireMoveWire();
        m_oldPoint = zel_MdiTreeDialog::wireMoveOldPoint();
        m_wirePoint = zel_MdiTreeDialog::wireMoveWirePoint();
        zel_MdiTreeDialog::setWireMove(nullptr, nullptr, nullptr, nullptr);
    }
    ~PendingCommandsHeld()
    {
        zel_setTableTransferMode(m_transferMode);
        if (m_wireHeld)
            zel_MdiTreeDialog::setWireMove(nullptr, m_wire, m_oldPoint, m_wirePoint);
    }
    PendingCommandsHeld(const PendingCommandsHeld&) = delete;
    PendingCommandsHeld& operator=(const PendingCommandsHeld&) = delete;

private:
    bool m_wireHeld;
    int m_transferMode;
    zel_PropertyObject* m_wire = nullptr;
    zel_PropertyObject* m_oldPoint = nullptr;
    zel_PropertyObject* m_wirePoint = nullptr;
};

}  // namespace zel_TableSubView_cpp

int zel_TableSubView::leftButtonDown(int x, int y)
{
    if (m_table == nullptr || m_model == nullptr)
        return 0;
    int row = -1;
    int column = -1;
    const int area = hit(x, y, row, column);

    // The partner table's pane repeats the press (not back again: this
    // table is busy forwarding meanwhile).
    zel_TableSubView* partnerPane = nullptr;
    bool partnerPressedRow = false;
    bool alt = false;
    if (!m_table->isForwarding()) {
        // The partner shows the rows shown here, so that the same height
        // is the row pressed here.
        m_table->keepPartnerRowsInStep();
        m_table->setForwarding(true);
        partnerPane = m_table->partnerSubView(this, false);
        if (partnerPane != nullptr && area != zel_Table::HitColumnBorder && area != zel_Table::HitNone) {
            int partnerRow = -1;
            int partnerColumn = -1;
            const int partnerArea = partnerPane->hit(0, y, partnerRow, partnerColumn);
            partnerPressedRow =
                (partnerArea == zel_Table::HitCell || partnerArea == zel_Table::HitRow) && partnerRow == row;
            // The repetition at the partner's first column completes no
            // pending command: the user's own press does, at its cell.
            const zel_TableSubView_cpp::PendingCommandsHeld held(m_table->owner());
            partnerPane->leftButtonDown(0, y);
            m_table->setFocus();
        }
        m_table->setForwarding(false);
        alt = altClickWanted();
    }

    if (m_kind == 2 && area == zel_Table::HitColumn && m_table->draggedColumn() < 0)
        return 1;
    if (m_model->multiSelect() != 0 && (area == zel_Table::HitCell || area == zel_Table::HitRow)) {
        const int at = column < 0 ? std::max(0, m_table->currentColumn()) : column;
        if (partnerPressedRow) {
            followPartner(*partnerPane, at);
        } else {
            const int extend = m_extend;
            if (partnerPane != nullptr)
                m_extend = 1;
            pressCell(row, at);
            m_extend = extend;
        }
        // The selection may live in the model the partner shares: the screen
        // shows this table's rows as they are now.
        m_table->schedulePublish();
    } else {
        kitPress(area, row, column);
    }
    int answer = 1;
    if (area == zel_Table::HitCell)
        answer = m_table->cellPressed(m_table->currentRow(), m_table->currentColumn());
    else
        answer = m_table->cellPressed(row, column);
    if (alt && area == zel_Table::HitCell)
        altClick();
    return answer;
}

int zel_TableSubView::leftButtonUp(int x, int y)
{
    if (m_table == nullptr)
        return 0;
    // The release after a double click comes once the double click has
    // opened the edit line over the cell: the keys stay with the editor.
    if (!m_table->isForwarding() && !m_table->isEditing())
        m_table->setFocus();
    int row = -1;
    int column = -1;
    const int area = hit(x, y, row, column);
    if (m_kind == 2 && area == zel_Table::HitColumn && m_table->draggedColumn() < 0)
        return 1;
    if (m_table->draggedColumn() >= 0) {
        m_table->endColumnDrag();
        // The partner shows the same columns: it is laid out anew.
        if (zel_Table* partner = m_table->partnerTable(false)) {
            partner->recomputeLayout();
            partner->redraw();
        }
    }
    return 1;
}

int zel_TableSubView::leftButtonDoubleClick(int x, int y)
{
    if (m_table == nullptr)
        return 0;
    int row = -1;
    int column = -1;
    const int area = hit(x, y, row, column);
    if (shiftDown() || ctrlDown() || m_kind != 0) {
        if (m_kind == 2 && area == zel_Table::HitColumnBorder && m_table->owner() != nullptr)
            m_table->owner()->fitColumnWidths(true);
        return 1;
    }
    // The press before a double click made its cell current; a double click
    // that comes alone (the grid may send only it) does so here.
    if (area == zel_Table::HitCell && (row != m_table->currentRow() || column != m_table->currentColumn()))
        m_table->setCurrentCell(row, column);
    return m_table->cellDoubleClicked(m_table->currentRow(), m_table->currentColumn());
}

int zel_TableSubView::rightButtonDown(int x, int y)
{
    if (m_table == nullptr)
        return 0;
    int row = -1;
    int column = -1;
    const int area = hit(x, y, row, column);
    if (area == zel_Table::HitCell)
        return m_table->cellRightClicked(row, column);
    // Below the last row: the table view's menu of no row (the empty
    // space's entries).
    const VFrame at = frame();
    if (area == zel_Table::HitNone && m_table->owner() != nullptr && m_table->belowTheRows(x + at.x, y + at.y, column))
        return m_table->owner()->onRightPressBelowTheRows(column);
    if (m_kind == 2 && area == zel_Table::HitColumn) {
        int current = m_table->currentRow();
        if (current < 0)
            current = 0;
        else if (!m_table->isRowVisible(current))
            current = m_table->firstVisibleRow();
        m_table->setCurrentCellDirect(current, column);
        if (m_table->owner() != nullptr)
            m_table->owner()->showContextMenu(column);
        return 1;
    }
    if (m_kind == 1 && area == zel_Table::HitRow)
        m_table->setCurrentCellDirect(row, m_table->currentColumn());
    return 1;
}

int zel_TableSubView::mouseMove(int x, int y)
{
    if (m_table == nullptr || m_model == nullptr)
        return 0;
    int row = -1;
    int column = -1;
    const int area = hit(x, y, row, column);
    std::pair<int, int>& last = zel_TableSubView_cpp::lastEntered();
    if (area == zel_Table::HitCell && last != std::make_pair(row, column)) {
        last = {row, column};
        m_model->showCellHelp(m_table, row, column);
    } else if (m_table->draggedColumn() >= 0) {
        m_table->dragColumnBorder(x + frame().x);
    }
    return m_table->mouseOverCell(row, column);
}
