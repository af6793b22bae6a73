// The table window's panes and the mouse: the column head bar, the row
// head bar and the cell area made with the window, the routing of the
// grid's mouse events to them, and the events they hand back.
#include "zel_Table.h"

#include "zel_TableDialog.h"
#include "zel_TableModel.h"
#include "zel_TableSubView.h"
#include "zel_TableView.h"

#include <algorithm>
#include <cstdlib>

namespace zel_Table_subviews_cpp {

// How near a border the mouse counts as on it.
constexpr int kBorderSlack = 2;

bool contains(const VFrame& frame, int x, int y)
{
    return x >= frame.x && y >= frame.y && x < frame.x + frame.width && y < frame.y + frame.height;
}

}  // namespace zel_Table_subviews_cpp

void zel_Table::created()
{
    m_columnHead = new zel_TableSubView(m_model, VFrame{}, this, 2);
    m_rowHead = new zel_TableSubView(m_model, VFrame{}, this, 1);
    m_cellArea = new zel_TableSubView(m_model, VFrame{}, this, 0);
    layoutSubViews();
}

void zel_Table::layoutSubViews()
{
    const VFrame own = frame();
    const int w = m_rowHeaderWidth;
    const int h = m_headerHeight;
    const int restWidth = std::max(0, own.width - w);
    const int restHeight = std::max(0, own.height - h);
    if (m_columnHead != nullptr)
        m_columnHead->move(VFrame{w, 0, restWidth, h});
    if (m_rowHead != nullptr)
        m_rowHead->move(VFrame{0, h, w, restHeight});
    if (m_cellArea != nullptr)
        m_cellArea->move(VFrame{w, h, restWidth, restHeight});
}

int zel_Table::sizeChanged(int width, int height)
{
    layoutSubViews();
    return VWindow::sizeChanged(width, height);
}

zel_TableSubView* zel_Table::subViewAt(int x, int y) const
{
    using zel_Table_subviews_cpp::contains;
    for (zel_TableSubView* pane : {m_cellArea, m_columnHead, m_rowHead})
        if (pane != nullptr && contains(pane->frame(), x, y))
            return pane;
    return nullptr;
}

zel_TableSubView* zel_Table::routeTo(int& x, int& y) const
{
    zel_TableSubView* pane = subViewAt(x, y);
    if (pane != nullptr) {
        const VFrame at = pane->frame();
        x -= at.x;
        y -= at.y;
    }
    return pane;
}

zel_TableSubView* zel_Table::partnerSubView(const zel_TableSubView* subView, bool always) const
{
    zel_Table* partner = partnerTable(always);
    if (partner == nullptr || subView == nullptr)
        return nullptr;
    switch (subView->kind()) {
    case 0:
        return partner->cellArea();
    case 1:
        return partner->rowHeadBar();
    case 2:
        return partner->columnHeadBar();
    default:
        return nullptr;
    }
}

int zel_Table::hitTest(int x, int y, int& row, int& column) const
{
    using zel_Table_subviews_cpp::kBorderSlack;
    row = -1;
    column = -1;
    if (m_model == nullptr || x < 0 || y < 0)
        return HitNone;
    if (x >= m_rowHeaderWidth && y >= m_headerHeight)
        return cellAt(x, y, row, column) ? HitCell : HitNone;
    if (x >= m_rowHeaderWidth) {
        // The column head bar: a border first, so that the few pixels
        // either side of one belong to it.
        int left = m_rowHeaderWidth;
        for (int c = m_firstColumn; c < m_model->columnCount(); ++c) {
            const int right = left + m_model->columnWidth(c);
            if (std::abs(x - right) <= kBorderSlack) {
                column = c;
                return HitColumnBorder;
            }
            if (x < right) {
                column = c;
                return HitColumn;
            }
            left = right;
        }
        return HitNone;
    }
    if (y < m_headerHeight)
        return HitNone;
    const int height = std::max(1, m_model->rowHeight(0));
    const int inside = y - m_headerHeight;
    const int at = m_firstRow + inside / height;
    const int offset = inside % height;
    if (offset >= height - kBorderSlack && at < m_model->rowCount()) {
        row = at;
        return HitRowBorder;
    }
    if (offset <= kBorderSlack && at > m_firstRow && at - 1 < m_model->rowCount()) {
        row = at - 1;
        return HitRowBorder;
    }
    if (at >= m_model->rowCount())
        return HitNone;
    row = at;
    return HitRow;
}

int zel_Table::leftButtonDown(int x, int y)
{
    zel_TableSubView* pane = routeTo(x, y);
    return pane != nullptr ? pane->leftButtonDown(x, y) : 0;
}

int zel_Table::leftButtonUp(int x, int y)
{
    zel_TableSubView* pane = routeTo(x, y);
    if (pane == nullptr) {
        // A border let go outside the panes still ends its drag.
        endColumnDrag();
        return 0;
    }
    return pane->leftButtonUp(x, y);
}

int zel_Table::leftButtonDoubleClick(int x, int y)
{
    zel_TableSubView* pane = routeTo(x, y);
    return pane != nullptr ? pane->leftButtonDoubleClick(x, y) : 0;
}

int zel_Table::rightButtonDown(int x, int y)
{
    zel_TableSubView* pane = routeTo(x, y);
    return pane != nullptr ? pane->rightButtonDown(x, y) : 0;
}

int zel_Table::mouseMove(int x, int y)
{
    zel_TableSubView* pane = routeTo(x, y);
    return pane != nullptr ? pane->mouseMove(x, y) : 0;
}

bool zel_Table::dragColumnBorder(int x)
{
    if (m_draggedColumn < 0 || m_model == nullptr || m_draggedColumn >= m_model->columnCount())
        return false;
    const VFrame head = cellRect(-1, m_draggedColumn);
    if (head.width <= 0 && m_draggedColumn < m_firstColumn)
        return false;
    m_model->setColumnWidth(m_draggedColumn, std::max(1, x - head.x));
    redraw();
    return true;
}

// ===== the panes' events =====

int zel_Table::cellPressed(int row, int column)
{
    const int rowBefore = m_currentRow;
    const int answer = m_owner != nullptr ? m_owner->onLeftPress(row, column) : 1;
    if (m_owner != nullptr && m_currentRow != rowBefore)
        m_owner->onCellSelected(this, m_currentRow, m_currentColumn);
    zel_TableDialog::followCurrentRowOf(m_owner);
    return answer;
}

int zel_Table::mouseOverCell(int, int)
{
    return m_owner != nullptr ? m_owner->onMouseMove() : 1;
}

int zel_Table::cellDoubleClicked(int row, int column)
{
    if (m_doubleClick) {
        m_doubleClick(row, column);
        return 1;
    }
    return m_owner != nullptr ? m_owner->onDoubleClick(row, column) : 1;
}

int zel_Table::cellRightClicked(int row, int column)
{
    if (m_rightPress) {
        m_rightPress(row, column);
        return 1;
    }
    return m_owner != nullptr ? m_owner->onRightPress(row, column) : 1;
}

void zel_Table::ignoreRightClick(int, int) {}

void zel_Table::redrawSubViews()
{
    for (zel_TableSubView* pane : {m_columnHead, m_rowHead, m_cellArea})
        if (pane != nullptr)
            pane->invalidate();
    redraw();
}

void zel_Table::redrawCellArea()
{
    if (m_cellArea != nullptr)
        m_cellArea->invalidate();
    redraw();
}

void zel_Table::repaintCell(int before, int after)
{
    if (m_currentRow >= 0)
        redrawRow(m_currentRow);
    if (before != 0 || after != 0)
        redrawHeaders();
    redraw();
}

void zel_Table::focusCellArea()
{
    // The panes are hidden windows of the core, which take no focus: the
    // window that shows them takes it.
    setFocus();
}

bool zel_Table::cellAreaWidth(int& width) const
{
    if (m_cellArea == nullptr)
        return false;
    width = m_cellArea->frame().width;
    return true;
}
