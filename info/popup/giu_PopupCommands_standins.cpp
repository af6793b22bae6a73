// Stand-ins: the commands behind these popup entries are not part of the
// system yet. Their entries are shown (greyed where the rights say so);
// choosing one does nothing until its command is built.
#include "giu_PopupUtil.h"

void giu_PopupUtil::onEdit(VMenuItem&) {}
void giu_PopupUtil::onAddObject(VMenuItem&) {}
void giu_PopupUtil::onEditProperty(VMenuItem&) {}
void giu_PopupUtil::onViewProperty(VMenuItem&) {}
void giu_PopupUtil::onEditOnlyObjectProperty(VMenuItem&) {}
void giu_PopupUtil::onClearAndUnlockProperty(VMenuItem&) {}
void giu_PopupUtil::onSetToDefaultValue(VMenuItem&) {}
void giu_PopupUtil::onAddProject(VMenuItem&) {}
void giu_PopupUtil::onSearchObjects(VMenuItem&) {}
void giu_PopupUtil::onEmptyTrash(VMenuItem&) {}
void giu_PopupUtil::onRecover(VMenuItem&) {}
// Opening a pipeline's layouts needs the main view's layout-graphic dialog.
void giu_PopupUtil::onOpenLayouts(VMenuItem&) {}
void giu_PopupUtil::onAddProperty(VMenuItem&) {}
// The activity commands.
void giu_PopupUtil::onSelectActivity(VMenuItem&) {}
void giu_PopupUtil::onSaveActivity(VMenuItem&) {}
void giu_PopupUtil::onSaveTableConfigs(VMenuItem&) {}
void giu_PopupUtil::onDeleteActivity(VMenuItem&) {}
