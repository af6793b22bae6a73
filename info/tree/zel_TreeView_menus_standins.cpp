// Stand-ins: the tree view's menu commands whose work belongs to commands
// not built yet (the property check, the merge and graphic dialogs, the
// CAD-side clean-up, the settings dialogs, CVC, the unit table, connection
// propagation, splitting, translation, document import, the project
// database's initialisation, the visibility list, light calculation and
// the roll import), and the tree commands the menus bind until those are
// built. Their menu entries
// are offered by their rules; choosing one does nothing yet.
#include "zel_TreeView.h"

#include "zel_TreeControl.h"

void zel_TreeView::addGraphic() {}
void zel_TreeView::checkProperties() {}
void zel_TreeView::removeUnusedGraphics() {}
void zel_TreeView::editFonts() {}
void zel_TreeView::editPdfConfig() {}
void zel_TreeView::editContextConfig() {}
void zel_TreeView::startCvc() {}
void zel_TreeView::editUnits() {}
void zel_TreeView::propagateConnectionPoint() {}
void zel_TreeView::translateObjects() {}
void zel_TreeView::reinitProjectDatabase() {}
void zel_TreeView::calculateLight() {}
void zel_TreeView::importRolls() {}
