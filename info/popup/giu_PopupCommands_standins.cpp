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
void giu_PopupUtil::onExportTank(VMenuItem&) {}
void giu_PopupUtil::onAddProperty(VMenuItem&) {}
// The workflow commands (revisions, status, project states, status fields,
// document states and issue values), the document-file commands other than
// read-in and rename, and the activity commands.
void giu_PopupUtil::onCheckRevision(VMenuItem&) {}
void giu_PopupUtil::onSetRevision(VMenuItem&) {}
void giu_PopupUtil::onCheckStatus(VMenuItem&) {}
void giu_PopupUtil::onProjectRevision(VMenuItem&) {}
void giu_PopupUtil::onSetProjectState(VMenuItem&) {}
void giu_PopupUtil::onResetStatusFields(VMenuItem&) {}
void giu_PopupUtil::onSetDocumentState(VMenuItem&) {}
void giu_PopupUtil::onSetDocumentIssued(VMenuItem&) {}
void giu_PopupUtil::onWriteFile(VMenuItem&) {}
void giu_PopupUtil::onWriteFileReadOnly(VMenuItem&) {}
void giu_PopupUtil::onCancelWriteFile(VMenuItem&) {}
void giu_PopupUtil::onCancelReadFile(VMenuItem&) {}
void giu_PopupUtil::onPurgeDocuments(VMenuItem&) {}
void giu_PopupUtil::onRedlineDocument(VMenuItem&) {}
void giu_PopupUtil::onSelectActivity(VMenuItem&) {}
void giu_PopupUtil::onSaveActivity(VMenuItem&) {}
void giu_PopupUtil::onSaveTableConfigs(VMenuItem&) {}
void giu_PopupUtil::onDeleteActivity(VMenuItem&) {}
