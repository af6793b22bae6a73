#pragma once
// The Qt form of a kit table window: a grid with the core's column titles
// and widths, its rows, the current cell, the selected rows and, while the
// table has filters, a second header line with each column's filter choice.
// The grid is Qt's table view over a model that reads each cell from the
// core when Qt paints it: it holds nothing per row, and showing new rows
// costs the rows in view, not all of them (a large table hands over the
// rows near its view, the others when the grid paints them).
// The grid changes nothing by itself: a click on a cell or a column head is
// handed to the table window in the core as a mouse event at the point where
// the table has that cell (its row header, header and row heights and first
// visible cell), keys reach it through the kit windows' input. The grid
// scrolls by itself (its bars, the wheel) and tells the table where it went
// (Core::tableScrolled); it follows the table's first cell and current cell
// only when the table moved them. Seen only by the presenter.

#include "ui_Core.h"

#include <cstdint>

class QWidget;

namespace ui {

QWidget* makeTable(Core& core, Handle table, QWidget* parent);
// Shows the table's columns, rows and cell state as the core has them now.
void showTable(const WindowInfo& info, QWidget* shown);
// Whether the widget is such a table.
bool isTableWidget(const QWidget* shown);
// How many cell texts the table's grid has asked the core for since it was
// made (0 for another widget): the measure of what its paints cost.
std::uint64_t tableTextsAsked(const QWidget* shown);

}  // namespace ui
