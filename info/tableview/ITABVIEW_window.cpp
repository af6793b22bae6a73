// zel_TableView: what the project tree window asks of its table views.

#include "zel_TableView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ui_Core.h"
#include "vc_String.h"
#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_String.h"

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
    std::vector<std::vector<std::wstring>> rows;
    const int count = rowCount();
    rows.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int r = 0; r < count; ++r) {
        std::vector<std::wstring> cells;
        for (int c = 0; c < columns; ++c)
            cells.emplace_back(m_model->cellText(r, c).asWChar());
        rows.push_back(std::move(cells));
    }
    ui::Core::instance().setRows(m_table->handle(), std::move(titles), std::move(widths), std::move(rows));
}

int zel_TableView::sizeChanged(int width, int height)
{
    if (m_table != nullptr)
        m_table->move(VFrame{0, 0, std::max(0, width), std::max(0, height)});
    return VWindow::sizeChanged(width, height);
}
