#include "zel_Table.h"

#include "zel_TableModel.h"
#include "ui_Core.h"
#include "zel_TableView.h"

#include <algorithm>

V_CLASS_DEFINE(zel_Table, VWindow)

zel_Table::zel_Table()
{
    setKind(ui::ControlKind::Table);
}

zel_Table::zel_Table(zel_TableModel* model, const VFrame& frame, zel_TableView* owner, int rowHeaderWidth,
                     int headerHeight, int style)
    : zel_Table()
{
    m_model = model;
    m_owner = owner;
    m_rowHeaderWidth = rowHeaderWidth;
    m_headerHeight = headerHeight;
    create(owner, frame, static_cast<std::uint32_t>(style) | ui::style::Visible);
}

zel_Table::~zel_Table()
{
    if (m_ownsModel)
        delete m_model;
}

void zel_Table::setHandlers(std::function<void(int, int)> rightPress, std::function<void(int, int)> doubleClick)
{
    m_rightPress = std::move(rightPress);
    m_doubleClick = std::move(doubleClick);
}

void zel_Table::schedulePublish()
{
    ui::Core& core = ui::Core::instance();
    if (m_owner == nullptr || m_publishPending || core.presenter() == nullptr)
        return;
    m_publishPending = true;
    const ui::Handle own = handle();
    core.post([this, own] {
        // The window may be gone by the time the queue is handled.
        if (!VWindow::isLive(this) || handle() != own)
            return;
        m_publishPending = false;
        if (m_owner != nullptr) {
            m_owner->publishRows();
            publishPaint();
        }
    });
}

bool zel_Table::cellAt(int x, int y, int& row, int& column) const
{
    row = -1;
    column = -1;
    if (m_model == nullptr || x < m_rowHeaderWidth || y < m_headerHeight)
        return false;
    const int height = std::max(1, m_model->rowHeight(0));
    const int at = m_firstRow + (y - m_headerHeight) / height;
    if (at >= m_model->rowCount())
        return false;
    int left = m_rowHeaderWidth;
    for (int c = m_firstColumn; c < m_model->columnCount(); ++c) {
        const int right = left + m_model->columnWidth(c);
        if (x < right) {
            row = at;
            column = c;
            return true;
        }
        left = right;
    }
    return false;
}

int zel_Table::leftButtonDown(int x, int y)
{
    int row = -1;
    int column = -1;
    if (!cellAt(x, y, row, column))
        return 0;
    setCurrentCell(row, column);
    redraw();
    return 1;
}

int zel_Table::leftButtonDoubleClick(int x, int y)
{
    int row = -1;
    int column = -1;
    if (!cellAt(x, y, row, column) || !m_doubleClick)
        return 0;
    m_doubleClick(row, column);
    return 1;
}

int zel_Table::rightButtonDown(int x, int y)
{
    int row = -1;
    int column = -1;
    if (!cellAt(x, y, row, column) || !m_rightPress)
        return 0;
    m_rightPress(row, column);
    return 1;
}

int zel_Table::bodyWidth() const
{
    return std::max(0, frame().width - m_rowHeaderWidth);
}

int zel_Table::visibleRowCount() const
{
    const int rowHeight = m_model != nullptr ? m_model->rowHeight(0) : 20;
    const int body = frame().height - m_headerHeight;
    return body > 0 ? body / rowHeight : 0;
}

void zel_Table::setCurrentCell(int row, int column)
{
    if (m_model == nullptr || row < 0 || row >= m_model->rowCount() || column < 0 ||
        column >= m_model->columnCount())
        return;
    m_currentRow = row;
    m_currentColumn = column;
}

void zel_Table::scrollToCell(int row, int column)
{
    recomputeLayout();
    const int visible = visibleRowCount();
    if (row >= 0 && visible > 0) {
        if (row < m_firstRow)
            m_firstRow = row;
        else if (row >= m_firstRow + visible)
            m_firstRow = row - visible + 1;
    }
    if (column >= 0 && column < m_firstColumn)
        m_firstColumn = column;
}

bool zel_Table::verticalScrollBarShown() const
{
    return !m_noVerticalBar && m_model != nullptr && m_model->rowCount() > visibleRowCount();
}

void zel_Table::redraw()
{
    ++m_redraws;
    schedulePublish();
    repaintNow();
}

// ===== tabpaint =====

VFrame zel_Table::cellRect(int row, int column) const
{
    if (m_model == nullptr || column < m_firstColumn)
        return VFrame{};
    int left = m_rowHeaderWidth;
    for (int c = m_firstColumn; c < column; ++c)
        left += m_model->columnWidth(c);
    const int width = m_model->columnWidth(column);
    if (row < 0)
        return VFrame{left, 0, width, m_headerHeight};
    const int height = m_model->rowHeight(row);
    return VFrame{left, m_headerHeight + (row - m_firstRow) * height, width, height};
}

zel_Table* zel_Table::partnerTable(bool always) const
{
    if (m_owner == nullptr || m_owner->partner() == nullptr)
        return nullptr;
    zel_Table* partner = m_owner->partner()->table();
    if (partner == nullptr || (partner->isForwarding() && !always))
        return nullptr;
    return partner;
}

void zel_Table::publishPaint()
{
    ui::Core& core = ui::Core::instance();
    const ui::WindowInfo* info = core.info(handle());
    if (info == nullptr || m_model == nullptr)
        return;
    ui::TableCells cells = info->table;
    cells.textColours.clear();
    cells.fills.clear();
    cells.sortMarks.clear();
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    for (int r = 0; r < rows; ++r) {
        std::vector<std::int32_t> colours;
        std::vector<std::int32_t> fills;
        for (int c = 0; c < columns; ++c) {
            const zel_TableModel::CellPaint paint = m_model->paintCell(this, r, c);
            colours.push_back(paint.textColour);
            fills.push_back(paint.fill);
        }
        cells.textColours.push_back(std::move(colours));
        cells.fills.push_back(std::move(fills));
    }
    for (int c = 0; c < columns; ++c) {
        const int position = m_model->sortPosition(c);
        cells.sortMarks.push_back(position < 0 ? 0 : (m_model->isSortAscending(c) ? 1 : 2));
    }
    core.setTableCells(handle(), std::move(cells));
}
