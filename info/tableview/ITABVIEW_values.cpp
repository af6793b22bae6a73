// The table view's commands that change one column's property on several
// rows at once: numbering, the value-list choice, formula, unit and format,
// clear and unlock, reset to the standard value; and a column's title.
#include "zel_TableView.h"

#include "zel_Property.h"

void zel_TableView::onNumberAllRows() {}
void zel_TableView::onNumberSelectedRows() {}
void zel_TableView::editNumberingObjects(bool) {}
void zel_TableView::chooseListFromFileValue(zel_PropertyObject*, zel_Property*) {}
void zel_TableView::onEditObjectProperty() {}
void zel_TableView::onClearAndUnlockProperty() {}
void zel_TableView::onSetToDefaultValue() {}
zel_UcString zel_TableView::propertyColumnTitle(const zel_String&) { return zel_UcString(); }
