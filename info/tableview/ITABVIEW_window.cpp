// zel_TableView: what the project tree window asks of its table views.

#include "zel_TableView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ui_Core.h"
#include "vc_String.h"
#include "zel_MdiTreeDialog.h"
#include "zel_SelectListButton.h"
#include "zel_String.h"
#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_TreeDialog.h"

void zel_TableView::publishRows()
{
    if (m_table == nullptr || m_model == nullptr)
        return;
    const int columns = columnCount();
    std::vector<std::wstring> titles;
    std::vector<int> widths;
    for (int c = 0; c < columns; ++c) {
        titles.emplace_back(columnTitle(c).asWChar());
        widths.push_back(columnWidth(c));
    }
    m_table->publishRowTexts(std::move(titles), std::move(widths));
    m_table->setRowHeaderWidth(rowHeaderWidthFor(m_model->rowCount()));
    ui::Core& core = ui::Core::instance();

    ui::TableCells cells;
    cells.currentRow = m_table->currentRow();
    cells.currentColumn = m_table->currentColumn();
    if (const int* selected = m_model->selectedRows())
        for (const int* row = selected; *row >= 0; ++row)
            cells.selectedRows.push_back(*row);
    // The filter row: the heads show their buttons' choices.
    cells.filterRow = (m_flags & 1) != 0 && !filterButtons().empty();
    m_table->paintHeads(cells);
    cells.grid = m_table->grid() != 0;
    cells.shade = m_table->shade() != 0;
    cells.rowHeaderWidth = m_table->rowHeaderWidth();
    cells.headerHeight = m_table->headerHeight();
    cells.rowHeight = m_model->rowHeight(0);
    cells.firstRow = m_table->firstVisibleRow();
    cells.firstColumn = m_table->firstVisibleColumn();
    cells.alwaysHorizontalBar = m_table->alwaysHorizontalBar();
    cells.noVerticalBar = m_table->noVerticalBar();
    core.setTableCells(m_table->handle(), std::move(cells));
}

int zel_TableView::rowHeaderWidthFor(int rows)
{
    // Eights are the widest digits of the usual fonts; a number has at
    // least two digits' room.
    const std::wstring widest(std::to_string(std::max(rows, 10)).size(), L'8');
    const int text =
        ui::Core::instance().textExtent(widest, m_tableFontName.wstr(), m_tableFontSize, m_tableFontBold != 0).width;
    return std::max(kRowNumbersWidth, text + kRowNumbersMargin);
}

int zel_TableView::focusGained()
{
    VWindow* parent = parentWindow();
    if (auto* window = dynamic_cast<zel_MdiTreeDialog*>(parent))
        window->setTablePaneFocus(true);
    else if (auto* dialog = dynamic_cast<zel_TreeDialog*>(parent))
        dialog->setListHadFocus(true);
    return 1;
}

int zel_TableView::sizeChanged(int width, int height)
{
    if (m_table != nullptr)
        m_table->move(VFrame{0, 0, std::max(0, width), std::max(0, height)});
    return VWindow::sizeChanged(width, height);
}
