#include "ui_QtTable.h"

#include "ui_QtPresenter.h"
#include "ui_QtTreeDrag.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QString>
#include <QTableView>
#include <QVariant>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui_QtTable_cpp {

using ui::Core;
using ui::Handle;
using ui::TableCells;

QString toQt(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// The point of a cell in the table window's own pixels (row -1: the
// column head), or false when the table does not show the cell.
bool kitPoint(const ui::WindowInfo& info, int row, int column, int& x, int& y)
{
    const ui::TableCells& cells = info.table;
    if (column < cells.firstColumn || column >= static_cast<int>(info.columnWidths.size()))
        return false;
    x = cells.rowHeaderWidth;
    for (int c = cells.firstColumn; c < column; ++c)
        x += info.columnWidths[static_cast<std::size_t>(c)];
    x += std::min(4, std::max(0, info.columnWidths[static_cast<std::size_t>(column)] / 2));
    if (row < 0) {
        y = cells.headerHeight / 2;
        return true;
    }
    if (row < cells.firstRow)
        return false;
    y = cells.headerHeight + (row - cells.firstRow) * std::max(1, cells.rowHeight) + std::max(1, cells.rowHeight) / 2;
    return true;
}

// Hands the grid's clicks to the core and keeps Qt's own selection out.
class CellInput : public QObject {
public:
    CellInput(ui::Core& core, ui::Handle table, QTableView* grid)
        : QObject(grid), m_core(core), m_table(table), m_grid(grid)
    {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::ContextMenu) {
            // The right button's press already asked for the menu; the menu
            // key (a context-menu event from the platform) asks for the
            // current cell's.
            if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard)
                askForMenu();
            return true;
        }
        if (type == QEvent::KeyPress && watched == m_grid) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_F10 || (key->modifiers() & Qt::ShiftModifier) == 0)
                return false;
            askForMenu();
            return true;
        }
        if (watched == m_grid)
            return false;
        if (type == QEvent::MouseMove && watched == m_grid->viewport()) {
            // The table shows the help of the cell under the mouse; Qt goes
            // on with its own handling.
            notePointer(*static_cast<QMouseEvent*>(event));
            moveOver(static_cast<QMouseEvent*>(event)->position().toPoint());
            return false;
        }
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick)
            return false;
        const ui::WindowInfo* info = m_core.info(m_table);
        if (info == nullptr)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The menus that a press opens open where the pointer is; Shift and
        // Ctrl held with a click choose rows as the mouse event says.
        notePointer(*mouse);
        ui::noteMouseState(m_core, *mouse);
        const QPoint at = mouse->position().toPoint();
        int row = -1;
        int column = -1;
        if (watched == m_grid->viewport()) {
            const QModelIndex index = m_grid->indexAt(at);
            if (!index.isValid()) {
                // A right press below the last row is one on the row after it
                // (the table's menu of no row); any other press there goes
                // nowhere.
                if (type != QEvent::MouseButtonPress || mouse->button() != Qt::RightButton ||
                    m_grid->model() == nullptr || m_grid->rowAt(at.y()) >= 0)
                    return true;
                const int below = m_grid->columnAt(at.x());
                row = m_grid->model()->rowCount();
                column = below >= 0 ? below : info->table.firstColumn;
            } else {
                row = index.row();
                column = index.column();
            }
        } else {
            column = m_grid->horizontalHeader()->logicalIndexAt(at);
            if (column < 0)
                return true;
            // The filter line, the lower half of a head while the table has
            // filters: a press opens the column's filter list (the table's
            // buttons, which this grid does not draw, have it); the rest of
            // the click goes nowhere.
            if (info->table.filterRow && at.y() > m_grid->horizontalHeader()->height() / 2) {
                if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
                    m_core.filterLinePressed(m_table, column);
                return true;
            }
        }
        int x = 0;
        int y = 0;
        if (!kitPoint(*info, row, column, x, y))
            return true;
        if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
            m_core.leftButtonDoubleClick(m_table, x, y);
        else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton)
            m_core.rightButtonDown(m_table, x, y);
        else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            m_core.leftButtonDown(m_table, x, y);
        else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
            m_core.leftButtonUp(m_table, x, y);
        return true;
    }

private:
    // The keyboard's menu: a right press on the current cell (on the first
    // selected row when no cell is current).
    void askForMenu()
    {
        const ui::WindowInfo* info = m_core.info(m_table);
        if (info == nullptr)
            return;
        const ui::TableCells& cells = info->table;
        int row = cells.currentRow;
        if (row < 0 && !cells.selectedRows.empty())
            row = cells.selectedRows.front();
        const int column = cells.currentColumn >= 0 ? cells.currentColumn : cells.firstColumn;
        int x = 0;
        int y = 0;
        if (row < 0 || !kitPoint(*info, row, column, x, y))
            return;
        // The menu opens over the cell, as it would at the pointer.
        if (row < m_grid->model()->rowCount() && column < m_grid->model()->columnCount()) {
            const QRect cell = m_grid->visualRect(m_grid->model()->index(row, column));
            const QPoint screen = m_grid->viewport()->mapToGlobal(cell.center());
            m_core.setCursorPosition(screen.x(), screen.y());
        }
        m_core.rightButtonDown(m_table, x, y);
    }

    // The pointer on the screen, where the table's menus open.
    void notePointer(const QMouseEvent& mouse)
    {
        const QPoint global = mouse.globalPosition().toPoint();
        m_core.setCursorPosition(global.x(), global.y());
    }

    void moveOver(const QPoint& at)
    {
        const ui::WindowInfo* info = m_core.info(m_table);
        const QModelIndex index = m_grid->indexAt(at);
        int x = 0;
        int y = 0;
        if (info != nullptr && index.isValid() && kitPoint(*info, index.row(), index.column(), x, y))
            m_core.mouseMove(m_table, x, y);
    }

    ui::Core& m_core;
    ui::Handle m_table;
    QTableView* m_grid;
};

// The grid scrolls by itself (its bars, the wheel): the table hears of
// each scroll, so that it places its clicks and its edit line by the rows
// the grid shows. The grid in turn follows the table only when the table
// moved: to a first row or column of its own, or to show a new current
// cell; a refresh alone leaves the grid where the user scrolled it.
class GridScroll : public QObject {
public:
    GridScroll(Core& core, Handle table, QTableView* grid) : QObject(grid), m_core(core), m_table(table), m_grid(grid)
    {
        setObjectName(QStringLiteral("kitTableScroll"));
        // Per item, the bars' values are the first visible row and column.
        grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
        // The grid moves to the current cell only as showTable says.
        grid->setAutoScroll(false);
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { moved(); });
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { moved(); });
    }

    static GridScroll* of(QTableView* grid)
    {
        return grid->findChild<GridScroll*>(QStringLiteral("kitTableScroll"), Qt::FindDirectChildrenOnly);
    }

    // While the grid is filled, its own moves (rows gone under a scrolled
    // view) are no scroll of the user's; follow ends the hold.
    void hold() { m_following = true; }
    // Shows the table's first cell and its current cell, as far as they
    // changed since the table last had them shown; the table then hears
    // where the grid is.
    void follow(const TableCells& cells, int rows, int columns)
    {
        m_following = true;
        if (cells.firstRow != m_firstRow || cells.firstColumn != m_firstColumn) {
            // The bars' ranges follow the rows only once laid out.
            m_grid->doItemsLayout();
            m_grid->verticalScrollBar()->setValue(cells.firstRow);
            m_grid->horizontalScrollBar()->setValue(cells.firstColumn);
        }
        const bool current = cells.currentRow >= 0 && cells.currentRow < rows && cells.currentColumn >= 0 &&
                             cells.currentColumn < columns;
        if (current && cells.currentRow != m_currentRow) {
            m_grid->scrollTo(m_grid->model()->index(cells.currentRow, cells.currentColumn));
        } else if (current && cells.currentColumn != m_currentColumn) {
            // Across only: the rows stay where they are.
            const int top = std::max(0, m_grid->rowAt(0));
            m_grid->scrollTo(m_grid->model()->index(top, cells.currentColumn));
        }
        m_currentRow = current ? cells.currentRow : -1;
        m_currentColumn = current ? cells.currentColumn : -1;
        m_firstRow = cells.firstRow;
        m_firstColumn = cells.firstColumn;
        m_following = false;
        tell(false);
    }

private:
    void moved()
    {
        if (!m_following)
            tell(true);
    }
    void tell(bool byUser)
    {
        const int row = m_grid->verticalScrollBar()->value();
        const int column = m_grid->horizontalScrollBar()->value();
        if (row == m_firstRow && column == m_firstColumn)
            return;
        m_firstRow = row;
        m_firstColumn = column;
        m_core.tableScrolled(m_table, row, column, byUser);
    }

    Core& m_core;
    Handle m_table;
    QTableView* m_grid;
    bool m_following = false;
    // Where the table and the grid last agreed the view starts, and the
    // current cell the table last had shown.
    int m_firstRow = 0;
    int m_firstColumn = 0;
    int m_currentRow = -1;
    int m_currentColumn = -1;
};

}  // namespace ui_QtTable_cpp

namespace ui_QtTable_cpp {

QColor fromRgb(std::int32_t rgb)
{
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The grid's cells as the core's table has them: each answer is read from
// the table's window at the moment Qt asks, and Qt asks only for the cells
// it paints, so a table of many rows costs no more than the rows in view;
// a row the table has not handed over yet is asked of it then
// (Core::tableRow). The model keeps nothing of the rows but their count (and the columns'),
// as last published: Qt's view must hear of a change of either before it
// sees it, and until then a cell the core no longer has answers empty.
class TableModel : public QAbstractTableModel {
public:
    TableModel(Core& core, Handle table, QObject* parent) : QAbstractTableModel(parent), m_core(core), m_table(table) {}

    static TableModel* of(const QTableView* grid) { return dynamic_cast<TableModel*>(grid->model()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::BackgroundRole)
            return QVariant();
        if (!index.isValid())
            return QVariant();
        // A row the table hands over on demand is asked for first, with its
        // colours and fills.
        const std::vector<std::wstring>* texts = m_core.tableRow(m_table, index.row());
        const ui::WindowInfo* info = m_core.info(m_table);
        if (info == nullptr)
            return QVariant();
        const std::size_t row = static_cast<std::size_t>(index.row());
        const std::size_t column = static_cast<std::size_t>(index.column());
        const TableCells& cells = info->table;
        switch (role) {
        case Qt::DisplayRole:
            ++m_textsAsked;
            if (texts != nullptr && column < texts->size())
                return toQt((*texts)[column]);
            return QString();
        case Qt::ForegroundRole:
            if (row < cells.textColours.size() && column < cells.textColours[row].size())
                return QBrush(fromRgb(cells.textColours[row][column]));
            return QVariant();
        default:
            // A fill of -1 leaves the grid's own background.
            if (row < cells.fills.size() && column < cells.fills[row].size() && cells.fills[row][column] >= 0)
                return QBrush(fromRgb(cells.fills[row][column]));
            return QVariant();
        }
    }

    // The column heads: the title, below it the filter's choice while the
    // table has filters, then the sort mark. The rows' heads are numbered.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role != Qt::DisplayRole || section < 0)
            return QVariant();
        const ui::WindowInfo* info = m_core.info(m_table);
        const std::size_t column = static_cast<std::size_t>(section);
        if (info == nullptr || column >= info->columnTitles.size())
            return QVariant();
        const TableCells& cells = info->table;
        QString title = toQt(info->columnTitles[column]);
        if (cells.filterRow)
            title += QStringLiteral("\n\u25BE ") +
                     (column < cells.filterTexts.size() ? toQt(cells.filterTexts[column]) : QString());
        const int mark = column < cells.sortMarks.size() ? cells.sortMarks[column] : 0;
        if (mark != 0)
            title += mark == 1 ? QStringLiteral("  \u25B2") : QStringLiteral("  \u25BC");
        return title;
    }

    // Tells the grid that the table's rows, heads or paint may have changed.
    // A new count of rows or columns lays the grid out anew (its column
    // widths, selection and current cell go and are shown again by the
    // caller); otherwise every cell is marked changed, and Qt asks again
    // only for the cells it repaints.
    void publish(const ui::WindowInfo& info)
    {
        const int rows = static_cast<int>(info.rows.size());
        const int columns = static_cast<int>(info.columnTitles.size());
        if (rows != m_rows || columns != m_columns) {
            beginResetModel();
            m_rows = rows;
            m_columns = columns;
            endResetModel();
            return;
        }
        if (columns == 0)
            return;
        emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
        if (rows > 0)
            emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
    }

    std::uint64_t textsAsked() const { return m_textsAsked; }

private:
    Core& m_core;
    Handle m_table;
    int m_rows = 0;
    int m_columns = 0;
    mutable std::uint64_t m_textsAsked = 0;
};

}  // namespace ui_QtTable_cpp

namespace ui {

QWidget* makeTable(Core& core, Handle table, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("kitTable"));
    grid->setModel(new ui_QtTable_cpp::TableModel(core, table, grid));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setWordWrap(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->verticalHeader()->setHighlightSections(false);
    grid->horizontalScrollBar();
    auto* input = new ui_QtTable_cpp::CellInput(core, table, grid);
    grid->viewport()->installEventFilter(input);
    grid->viewport()->setMouseTracking(true);
    grid->horizontalHeader()->viewport()->installEventFilter(input);
    grid->installEventFilter(input);
    new ui_QtTable_cpp::GridScroll(core, table, grid);
    if (const WindowInfo* info = core.info(table))
        showTable(*info, grid);
    return grid;
}

bool isTableWidget(const QWidget* shown)
{
    const auto* grid = qobject_cast<const QTableView*>(shown);
    return grid != nullptr && shown->objectName() == QStringLiteral("kitTable") &&
           ui_QtTable_cpp::TableModel::of(grid) != nullptr;
}

std::uint64_t tableTextsAsked(const QWidget* shown)
{
    const auto* grid = qobject_cast<const QTableView*>(shown);
    const ui_QtTable_cpp::TableModel* model = grid != nullptr ? ui_QtTable_cpp::TableModel::of(grid) : nullptr;
    return model != nullptr ? model->textsAsked() : 0;
}

void showTable(const WindowInfo& info, QWidget* shown)
{
    auto* grid = qobject_cast<QTableView*>(shown);
    ui_QtTable_cpp::TableModel* model = grid != nullptr ? ui_QtTable_cpp::TableModel::of(grid) : nullptr;
    if (model == nullptr || !isTableWidget(shown))
        return;
    const QSignalBlocker quiet(grid);
    ui_QtTable_cpp::GridScroll* scroll = ui_QtTable_cpp::GridScroll::of(grid);
    if (scroll != nullptr)
        scroll->hold();
    const TableCells& cells = info.table;
    model->publish(info);
    const int columns = model->columnCount();
    const int rows = model->rowCount();

    for (int c = 0; c < columns && static_cast<std::size_t>(c) < info.columnWidths.size(); ++c)
        grid->setColumnWidth(c, info.columnWidths[static_cast<std::size_t>(c)]);
    if (cells.rowHeaderWidth > 0)
        grid->verticalHeader()->setFixedWidth(cells.rowHeaderWidth);
    grid->verticalHeader()->setDefaultSectionSize(std::max(cells.rowHeight, grid->fontMetrics().height() + 4));
    grid->setShowGrid(cells.grid);
    // The tables of a pair show the same rows at the same heights: both
    // keep their horizontal bars, and the second one scrolls with the first.
    grid->setHorizontalScrollBarPolicy(cells.alwaysHorizontalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    grid->setVerticalScrollBarPolicy(cells.noVerticalBar ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // The model's own paint takes the place of the shade.
    grid->setAlternatingRowColors(cells.shade && cells.textColours.empty() && cells.fills.empty());

    // The selected rows and the current cell, as the table has them (the
    // rows selected as such: a row selected through the grid would become
    // its current cell).
    grid->setSelectionMode(QAbstractItemView::MultiSelection);
    grid->clearSelection();
    QItemSelectionModel* selection = grid->selectionModel();
    for (int row : cells.selectedRows)
        if (row >= 0 && row < rows && columns > 0)
            selection->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (cells.currentRow >= 0 && cells.currentRow < rows && cells.currentColumn >= 0 && cells.currentColumn < columns) {
        const QModelIndex current = model->index(cells.currentRow, cells.currentColumn);
        selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        if (cells.selectedRows.empty())
            selection->select(current, QItemSelectionModel::Select);
    }
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    if (scroll != nullptr)
        scroll->follow(cells, rows, columns);
}

bool QtPresenter::tableCellRect(Handle table, int row, int column, Rect& rect)
{
    auto* grid = qobject_cast<QTableView*>(widget(table));
    if (grid == nullptr || !isTableWidget(grid) || row < 0 || column < 0 || row >= grid->model()->rowCount() ||
        column >= grid->model()->columnCount())
        return false;
    // The head's height follows its titles (the filter line makes it two
    // lines high); the viewport moves below it once the grid lays itself out.
    grid->doItemsLayout();
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    const QPoint origin = grid->viewport()->mapTo(grid, cell.topLeft());
    rect = Rect{origin.x(), origin.y(), cell.width(), cell.height()};
    return true;
}

}  // namespace ui
