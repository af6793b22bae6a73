// Stand-ins: the tree view's menu commands whose work belongs to commands
// not built yet (the property check, the merge and graphic dialogs, the
// CAD-side clean-up, the settings dialogs, CVC, the unit table, connection
// propagation, splitting, translation, document import, the project
// database's initialisation, the visibility list, wiring, PDF output, the
// neutral drawing export, light calculation and the roll import), and the
// tree commands the menus bind until those are built. Their menu entries
// are offered by their rules; choosing one does nothing yet.
#include "zel_TreeView.h"

#include "zel_TreeControl.h"

void zel_TreeView::assignOwnerByTree() {}
void zel_TreeView::mergeTableSelection() {}
void zel_TreeView::connectWire() {}
void zel_TreeView::connectCable() {}
void zel_TreeView::createPdf() {}
