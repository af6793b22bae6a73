// The table view's redraw of the rows of one object.
#include "zel_Table.h"
#include "zel_TableView.h"

void zel_TableView::refreshObject(zel_PropertyObject* object, int flag)
{
    mirror([&](zel_TableView& partner) { partner.refreshObject(object, flag); });
    if (m_table == nullptr || object == nullptr)
        return;
    bool shown = false;
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        if (rowObject(row) == object) {
            m_table->redrawRow(row);
            shown = true;
        }
    }
    if (shown)
        m_table->redraw();
}
