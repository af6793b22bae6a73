#include "zel_Table.h"

#include "ui_Core.h"
#include "zel_SelectListButton.h"
#include "zel_TableDialog.h"
#include "zel_TableModel.h"
#include "zel_TableSubView.h"
#include "zel_TableView.h"

#include <algorithm>
#include <cstdint>
#include <utility>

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
            m_publishing = true;
            m_keptColours.clear();
            m_owner->publishRows();
            publishPaint();
            m_publishing = false;
            m_keptColours.clear();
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

bool zel_Table::belowTheRows(int x, int y, int& column) const
{
    column = -1;
    if (m_model == nullptr || m_model->columnCount() == 0 || x < m_rowHeaderWidth || y < m_headerHeight)
        return false;
    const int height = std::max(1, m_model->rowHeight(0));
    if (m_firstRow + (y - m_headerHeight) / height < m_model->rowCount())
        return false;
    int left = m_rowHeaderWidth;
    column = m_model->columnCount() - 1;
    for (int c = m_firstColumn; c < m_model->columnCount(); ++c) {
        left += m_model->columnWidth(c);
        if (x < left) {
            column = c;
            break;
        }
    }
    return true;
}

int zel_Table::bodyWidth() const
{
    // The columns' room on screen: without the grid's frame and, while the
    // rows do not fit, its vertical scroll bar (columns fitted to the whole
    // frame would run under it, and showing a column would scroll the
    // first one out of sight).
    const ui::Metrics& screen = ui::Core::instance().metrics();
    const int bar = verticalScrollBarShown() ? screen.verticalScrollBar : 0;
    return std::max(0, frame().width - m_rowHeaderWidth - bar - 2 * screen.gridFrame);
}

int zel_Table::visibleRowCount() const
{
    const int rowHeight = m_model != nullptr ? m_model->rowHeight(0) : 20;
    const int body = frame().height - m_headerHeight;
    return body > 0 ? body / rowHeight : 0;
}

void zel_Table::setCurrentCell(int row, int column)
{
    if (m_model == nullptr || row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount())
        return;
    // The screen shows the current cell: a move by a click, a menu or code
    // goes to it as a key's move does.
    const bool moved = row != m_currentRow || column != m_currentColumn;
    m_currentRow = row;
    m_currentColumn = column;
    if (moved)
        schedulePublish();
}

void zel_Table::scrollToCell(int row, int column)
{
    recomputeLayout();
    const int firstRow = m_firstRow;
    const int firstColumn = m_firstColumn;
    const int visible = visibleRowCount();
    if (row >= 0 && visible > 0) {
        if (row < m_firstRow)
            m_firstRow = row;
        else if (row >= m_firstRow + visible)
            m_firstRow = row - visible + 1;
    }
    if (column >= 0 && column < m_firstColumn)
        m_firstColumn = column;
    if (firstRow != m_firstRow)
        keepPartnerRowsInStep();
    if ((firstRow != m_firstRow || firstColumn != m_firstColumn) && m_model != nullptr) {
        // The buttons show again in the heads painted next.
        m_model->hideFilterButtons();
        redrawHeaders();
    }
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

void zel_Table::redrawRow(int row)
{
    m_redrawnRows.push_back(row);
    schedulePublish();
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

void zel_Table::keepTextColours(std::vector<std::vector<std::int32_t>> colours)
{
    if (m_publishing)
        m_keptColours = std::move(colours);
}

void zel_Table::publishRowTexts(std::vector<std::wstring> titles, std::vector<int> widths)
{
    if (m_model == nullptr)
        return;
    const int count = std::max(0, m_model->rowCount());
    // A large table hands over the rows about its view; a sort or a sum
    // then costs the work on the rows, not the texts of every row.
    int from = 0;
    int to = count;
    if (count > kRowsHandedOver) {
        from = std::max(0, m_firstRow - kRowsAboutView);
        to = std::min(count, m_firstRow + std::max(visibleRowCount(), 0) + kRowsAboutView);
    }
    std::vector<std::vector<std::wstring>> rows(static_cast<std::size_t>(count));
    std::vector<unsigned char> pending(static_cast<std::size_t>(count), 1);
    // The cells' text colours come with their texts: the paint that follows
    // in the same publication takes them from here instead of reading every
    // cell again.
    std::vector<std::vector<std::int32_t>> colours(static_cast<std::size_t>(count));
    {
        const zel_TableModel::PlainCellsScope plainCells(*m_model);
        for (int r = from; r < to; ++r) {
            const std::size_t at = static_cast<std::size_t>(r);
            m_model->rowCells(r, rows[at], colours[at]);
            pending[at] = 0;
        }
    }
    keepTextColours(std::move(colours));
    const ui::Handle own = handle();
    // The rest when the screen shows them: the rows and the paint as the
    // table has them then.
    ui::TableRowSource source = [this, own](int first, std::vector<ui::TableRow>& out) {
        if (!VWindow::isLive(this) || handle() != own || m_model == nullptr)
            return;
        const zel_TableModel::PlainCellsScope plainCells(*m_model);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const int r = first + static_cast<int>(i);
            if (r >= m_model->rowCount())
                break;
            ui::TableRow& row = out[i];
            m_model->rowCells(r, row.texts, row.colours);
            std::int32_t fill = -1;
            std::int32_t frame = -1;
            zel_TableModel::cellFill(this, r, fill, frame);
            row.fills.assign(row.texts.size(), fill);
        }
    };
    ui::Core::instance().setRowsOnDemand(own, std::move(titles), std::move(widths), std::move(rows), std::move(pending),
                                         std::move(source));
}

void zel_Table::paintHeads(ui::TableCells& cells)
{
    cells.sortMarks.clear();
    cells.filterTexts.clear();
    if (m_model == nullptr)
        return;
    const int columns = m_model->columnCount();
    if (cells.filterRow)
        cells.filterTexts.assign(static_cast<std::size_t>(std::max(columns, 0)), std::wstring());
    for (int c = 0; c < columns; ++c) {
        const zel_TableModel::HeadPaint head = m_model->paintColumnHead(this, c);
        cells.sortMarks.push_back(head.arrow == nullptr ? 0 : (head.arrow->ascending ? 1 : 2));
        if (!cells.filterRow)
            continue;
        // The choice of the button in the head; the type button's over its
        // column when that column's own button does not filter.
        std::wstring& text = cells.filterTexts[static_cast<std::size_t>(c)];
        if (head.button != nullptr && head.button->isFiltering() != 0)
            text = head.button->choice().asWChar();
        if (text.empty() && head.typeButton != nullptr && head.typeButton->isFiltering() != 0)
            text = head.typeButton->choice().asWChar();
    }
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
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    // The colours made with the rows just published, when they are there
    // for every cell.
    std::vector<std::vector<std::int32_t>> kept;
    kept.swap(m_keptColours);
    const bool useKept = m_publishing && kept.size() == static_cast<std::size_t>(std::max(rows, 0));
    // The rows not handed over yet get their paint with their texts.
    const std::vector<unsigned char>& pending = info->rowsPending;
    for (int r = 0; r < rows; ++r) {
        std::vector<std::int32_t> colours;
        std::vector<std::int32_t> fills;
        const std::size_t at = static_cast<std::size_t>(r);
        if (at < pending.size() && pending[at] != 0) {
            // nothing yet
        } else if (useKept && kept[at].size() == static_cast<std::size_t>(std::max(columns, 0))) {
            std::int32_t fill = -1;
            std::int32_t frame = -1;
            zel_TableModel::cellFill(this, r, fill, frame);
            colours = std::move(kept[at]);
            fills.assign(static_cast<std::size_t>(std::max(columns, 0)), fill);
        } else {
            for (int c = 0; c < columns; ++c) {
                const zel_TableModel::CellPaint paint = m_model->paintCell(this, r, c);
                colours.push_back(paint.textColour);
                fills.push_back(paint.fill);
            }
        }
        cells.textColours.push_back(std::move(colours));
        cells.fills.push_back(std::move(fills));
    }
    core.setTableCells(handle(), std::move(cells));
}

namespace zel_Table_cpp {

constexpr int kCtrl = ui::kKeyFlagControl;
constexpr int kShift = ui::kKeyFlagShift;
constexpr int kEscape = 27;
constexpr int kPageUp = 33;
constexpr int kPageDown = 34;
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kInsert = 45;
constexpr int kDelete = 46;
constexpr int kF2 = 113;
constexpr int kF3 = 114;
constexpr int kF5 = 116;

// Keys the window that holds the table handles.
bool isOwnerKey(int key)
{
    switch (key) {
    case ui::kKeyReturn:
    case kEscape:
    case kInsert:
    case kDelete:
    case kF2:
    case kF3:
    case kF5:
    case kCtrl | ui::kKeyReturn:
    case kCtrl | kLeft:
    case kCtrl | kUp:
    case kCtrl | kRight:
    case kCtrl | kDown:
    case kCtrl | 'C':
    case kCtrl | 'I':
    case kCtrl | 'N':
    case kCtrl | 'S':
    case kCtrl | 'V':
    case kCtrl | 'X':
        return true;
    default:
        return false;
    }
}

bool isPlain(int key)
{
    return key == (kCtrl | kHome) || key == (kCtrl | kEnd) || (key & (kCtrl | kShift)) == 0;
}

}  // namespace zel_Table_cpp

int zel_Table::keyPress(int key)
{
    return handleKey(key);
}

int zel_Table::handleKey(int key)
{
    using namespace zel_Table_cpp;
    if (isOwnerKey(key))
        if (VWindow* parent = parentWindow())
            return parent->keyPress(key);
    if (m_model == nullptr)
        return 0;

    const int* selection = m_model->selectedRows();
    const bool severalRows = selection != nullptr && selection[0] >= 0 && selection[1] >= 0;
    zel_Table* partner = nullptr;
    const bool forwarding = !m_forwarding;
    if (forwarding) {
        m_forwarding = true;
        partner = partnerTable(false);
        if (partner != nullptr) {
            partner->setForwarding(true);
            partner->setDriven(true);
            partner->handleKey(key);
            partner->setForwarding(false);
            partner->setDriven(false);
            setFocus();
        }
    }
    if (selection != nullptr && isPlain(key)) {
        if (partner == nullptr)
            m_model->setSelection(nullptr);
        if (severalRows)
            redraw();
    }

    const int rowBefore = m_currentRow;
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    const int row = std::max(0, m_currentRow);
    const int column = std::max(0, m_currentColumn);
    const int visible = std::max(1, visibleRowCount());
    int answer = 1;
    auto moveTo = [&](int toRow, int toColumn) {
        if (toRow < 0 || toRow >= rows || toColumn < 0 || toColumn >= columns)
            return;
        setCurrentCell(toRow, toColumn);
        scrollToCell(toRow, toColumn);
        redraw();
    };
    switch (key) {
    case ui::kKeyTab:
        if (!m_driven)
            moveTo(row, column + 1);
        break;
    case kShift | ui::kKeyTab:
        if (!m_driven)
            moveTo(row, column - 1);
        break;
    case kHome:
        if (!m_driven)
            moveTo(row, 0);
        break;
    case kEnd:
        if (!m_driven)
            moveTo(row, columns - 1);
        break;
    case kCtrl | kHome:
        moveTo(0, m_driven ? column : 0);
        break;
    case kCtrl | kEnd:
        moveTo(rows - 1, m_driven ? column : columns - 1);
        break;
    case kPageUp:
        moveTo(std::max(0, row - visible), column);
        break;
    case kPageDown:
        moveTo(std::min(rows - 1, row + visible), column);
        break;
    case kShift | kUp:
    case kCtrl | kShift | kUp:
    case kShift | kDown:
    case kCtrl | kShift | kDown:
        // The cell area extends the selection row by row.
        if (m_cellArea != nullptr && m_model->multiSelect() != 0) {
            answer = m_cellArea->handleKey(key, 99, partner != nullptr);
            scrollToCell(m_currentRow, m_currentColumn);
            redraw();
        } else {
            moveTo((key & ~(kCtrl | kShift)) == kUp ? row - 1 : row + 1, column);
        }
        break;
    case kUp:
        moveTo(row - 1, column);
        break;
    case kDown:
        moveTo(row + 1, column);
        break;
    case kLeft:
    case kRight:
        // With the selection sum of a split table the cell area steps the
        // summed range across columns; else the current cell moves.
        if (m_cellArea != nullptr && m_model->selectionSum() != 0 && partner != nullptr)
            answer = m_cellArea->handleKey(key, 99, true);
        else
            moveTo(row, key == kLeft ? column - 1 : column + 1);
        break;
    case kCtrl | 'A':
        if (m_model->multiSelect() == 0)
            break;
        if (m_driven || partner == nullptr) {
            selectAll();
        } else {
            redraw();
            m_currentRow = partner->currentRow();
        }
        break;
    default:
        answer = VWindow::keyPress(key);
        break;
    }
    if (forwarding)
        m_forwarding = false;
    if (m_currentRow != rowBefore && !m_driven) {
        // The view's row handler hears of the new current row.
        if (m_owner != nullptr)
            m_owner->onCellSelected(this, m_currentRow, m_currentColumn);
        zel_TableDialog::followCurrentRowOf(m_owner);
    }
    return answer;
}

int zel_Table::selectAll()
{
    if (m_model == nullptr || m_model->rowCount() <= 0)
        return 0;
    const int rows = m_model->rowCount();
    int* all = new int[static_cast<std::size_t>(rows) + 1];
    for (int r = 0; r < rows; ++r)
        all[r] = r;
    all[rows] = -1;
    m_model->setSelection(all);
    redraw();
    return 1;
}

bool zel_Table::isRowVisible(int row) const
{
    return row >= m_firstRow && row <= m_firstRow + visibleRowCount() - 1;
}

int zel_Table::onHorizontalScroll(int position)
{
    if (m_model == nullptr)
        return 0;
    m_model->hideFilterButtons();
    setFocus();
    m_firstColumn = std::clamp(position, 0, std::max(0, m_model->columnCount() - 1));
    if (m_owner != nullptr) {
        m_owner->onScrolled(true);
        m_model->hideSortArrows(m_owner);
    }
    redraw();
    return 1;
}

int zel_Table::onVerticalScroll(int position)
{
    if (m_model == nullptr)
        return 0;
    zel_Table* partner = partnerTable(false);
    setFocus();
    const int last = std::max(0, m_model->rowCount() - 1);
    for (zel_Table* table : {this, partner}) {
        if (table == nullptr)
            continue;
        table->m_firstRow = std::clamp(position, 0, last);
        table->redraw();
        if (table->m_owner != nullptr)
            table->m_owner->onScrolled(false);
    }
    return 1;
}

// The partner lies beside this table and shows the same rows: a press is
// repeated there at the same height, and the user's scroll of either moves
// both. When this table moves its first row on its own (to show its
// current cell, or as its grid did so), the partner moves with it, so that
// the same height is the same row in both.
void zel_Table::keepPartnerRowsInStep()
{
    zel_Table* partner = partnerTable(false);
    if (partner == nullptr || partner->m_firstRow == m_firstRow)
        return;
    partner->m_firstRow = m_firstRow;
    partner->redraw();
}

int zel_Table::gridScrolled(int firstRow, int firstColumn, bool byUser)
{
    if (m_model == nullptr)
        return 0;
    const int row = std::clamp(firstRow, 0, std::max(0, m_model->rowCount() - 1));
    const int column = std::clamp(firstColumn, 0, std::max(0, m_model->columnCount() - 1));
    if (!byUser) {
        m_firstRow = row;
        m_firstColumn = column;
        keepPartnerRowsInStep();
        return 1;
    }
    int answer = 1;
    if (column != m_firstColumn)
        answer = onHorizontalScroll(column);
    if (row != m_firstRow)
        answer = onVerticalScroll(row);
    return answer;
}

std::intptr_t zel_Table::handleMessage(ui::Handle window, const ui::Message& message)
{
    if (message.kind == ui::MsgKind::Scrolled)
        return gridScrolled(message.id, static_cast<int>(message.code), message.param != 0);
    if (message.kind == ui::MsgKind::FilterLinePressed)
        return m_owner != nullptr && m_owner->openFilterOfColumn(this, message.id) ? 1 : 0;
    return VWindow::handleMessage(window, message);
}
