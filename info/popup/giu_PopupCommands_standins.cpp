// Stand-ins: the commands behind the popup entries, and the sections of the
// workflow, document-file and activity entries, are not part of the system
// yet. Their entries are shown (greyed where the rights say so); choosing one
// does nothing until its command is built.
#include "giu_PopupUtil.h"

void giu_PopupUtil::addActivityEntries(VObject*, VMenu*, zel_PropertyObject*) {}
void giu_PopupUtil::addWorkflowMenu(VObject*, VMenu*, zel_PropertyObject*) {}
void giu_PopupUtil::addDocumentFileEntries(VObject*, VMenu*, zel_PropertyObject*) {}

void giu_PopupUtil::onSearchObjects(VMenuItem&) {}
void giu_PopupUtil::onViewUserRights(VMenuItem&) {}
void giu_PopupUtil::onChangeStandards(VMenuItem&) {}
// Opening a pipeline's layouts needs the main view's layout-graphic dialog.
void giu_PopupUtil::onOpenLayouts(VMenuItem&) {}
void giu_PopupUtil::onExportTank(VMenuItem&) {}
void giu_PopupUtil::onExport2Toe(VMenuItem&) {}
void giu_PopupUtil::onStartWaySearch(VMenuItem&) {}
void giu_PopupUtil::onUpdateWay(VMenuItem&) {}
void giu_PopupUtil::onAddProperty(VMenuItem&) {}
void giu_PopupUtil::onSetVisibility(VMenuItem&) {}
void giu_PopupUtil::onSetAccess(VMenuItem&) {}
