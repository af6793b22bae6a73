// The table view towards the user: keys, the table window's cell events,
// the data transfer between two objects, the edit line over a cell and the
// clipboard of one column's values.
#include "zel_TableView.h"

#include "zel_PropertyEditLine.h"

int zel_TableView::keyPress(int key) { return VWindow::keyPress(key); }
int zel_TableView::onLeftPress(int, int) { return 1; }
int zel_TableView::onDoubleClick(int, int) { return 1; }
int zel_TableView::onRightPress(int, int) { return 1; }
int zel_TableView::onMouseMove() { return 1; }
void zel_TableView::onScrolled(bool) {}
void zel_TableView::setCursorName(const wchar_t*) {}
void zel_TableView::cancelTransfer() {}
void zel_TableView::recalculate() {}
int zel_TableView::beginCellEdit() { return 0; }
void zel_TableView::endCellEdit(bool) {}
void zel_TableView::copyCells() {}
void zel_TableView::pasteCells() {}
zel_String zel_TableView::columnPropertyName(int) { return zel_String(); }
int zel_TableView::currentColumnIndex() const { return 0; }
