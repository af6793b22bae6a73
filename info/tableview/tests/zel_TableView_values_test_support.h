#pragma once
// Selecting rows of a table view the way the table window does, for the
// tests of the commands that work on the selection.

#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"

#include <vector>

namespace tableviewtest {

// The rows selected (in that order) with the first one's cell in column current.
inline void selectRows(zel_TableView& view, const std::vector<int>& rows, int column)
{
    view.setMultiSelect(1);
    int* selection = new int[rows.size() + 1];
    int i = 0;
    for (int row : rows)
        selection[i++] = row;
    selection[i] = -1;
    view.tableModel()->setSelection(selection);
    view.table()->setCurrentCell(rows.empty() ? 0 : rows[0], column);
}

}  // namespace tableviewtest
