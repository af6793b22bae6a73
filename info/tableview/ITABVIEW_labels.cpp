// The table view's labels: choosing a table label by name (the user's
// choice, the name, "Default", a new "Default"), and making a label's
// columns the model's.
#include "zel_TableView.h"

#include "ow_GlobalElements.h"
#include "ow_ObjectStamp.h"
#include "zel_Table.h"
#include "zel_TableLabel.h"
#include "zel_TableModel.h"

void zel_TableView::applyLabel(zel_TableLabel*, bool) {}

bool zel_TableView::updateAfterChanges(const vc_Collection<ow_ObjectStamp>&, const vc_Collection<ow_ObjectStamp>&)
{
    return true;
}
