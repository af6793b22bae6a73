#include "zel_InfoDialogClasses.h"

#include "kit_Object.h"
#include "zel_NumberingToolInfo.h"
#include "zel_CadDrawingInfo.h"
#include "zel_InspectorInfo.h"
#include "zel_ObjectWithGraphicInfo.h"
#include "zel_PersistentObjectInfo.h"
#include "zel_PropertyAssignment.h"
#include "zel_PropertyListInfo.h"
#include "zel_SelectObjectInfo.h"
#include "zel_CvcTableDialog.h"
#include "zel_ObjectWithGraphicInfo.h"
#include "zel_PersistentObjectInfo.h"
#include "zel_PropertyCheckDialog.h"
#include "zel_PropertyObjectInfo.h"
#include "zel_WorldObjectInfo.h"
#include "gi_CheckObjects.h"
#include "gi_ChangeManageInfo.h"
#include "zel_MeasTypicalAdd.h"
#include "zel_GraphicKeyInfo.h"
#include "zel_ZoomSldView.h"
#include "zel_GraphicSearchInfo.h"
#include "zel_GraphicManagementInfo.h"
#include "zel_GraphicEntryInfo.h"
#include "zel_MergeInfo.h"
#include "zel_XExplorerInfo.h"
#include "gi_CheckSt.h"
#include "gi_KonfigExport.h"
#include "gi_SelectStartObjectDialog.h"
#include "zel_Report.h"
#include "zel_ViewerInfo.h"
#include "gi_CheckOut.h"
#include "zel_NonplacedDialog.h"
#include "gi_CheckIn.h"
#include "CDummyContextMenu.h"
#include "mi_DummyWindow.h"
#include "zel_CmdInfoManager.h"
#include "zel_QuickInsertDialog.h"
#include "zel_SelectDbInfo.h"
#include "zel_NewObjectManagerInfo.h"
#include "zel_MdiTreeDialog.h"

namespace zel_InfoDialogClasses_cpp {

// Registration while the program's globals are made.
struct Registrar {
    Registrar() { zel_registerInfoDialogClasses(); }
};
const Registrar registrar;

}  // namespace zel_InfoDialogClasses_cpp

void zel_registerInfoDialogClasses()
{
    // The dialogs of the object inspector, the numbering tool, the property
    // assignment, the check tables, the property list, the default-object
    // choice and the CAD-drawing dialog join this list as they are built.
    VClassTable& table = VClassTable::instance();
    table.add(zel_PersistentObjectInfo::classRecord());
    table.add(zel_PropertyObjectInfo::classRecord());
    table.add(zel_ObjectWithGraphicInfo::classRecord());
    table.add(zel_NumberingToolInfo::classRecord());
    table.add(zel_WorldObjectInfo::classRecord());
    table.add(zel_PropertyCheckDialog::classRecord());
    table.add(zel_CvcTableDialog::classRecord());
    table.add(zel_CadDrawingInfo::classRecord());
    table.add(zel_InspectorInfo::classRecord());
    table.add(zel_PropertyAssignment::classRecord());
    table.add(zel_PropertyListInfo::classRecord());
    table.add(zel_SelectObjectInfo::classRecord());
    table.add(gi_CheckObjects::classRecord());
    table.add(gi_ChangeManageInfo::classRecord());
    table.add(zel_MeasTypicalAdd::classRecord());
    table.add(zel_GraphicKeyInfo::classRecord());
    table.add(zel_ZoomSldView::classRecord());
    table.add(zel_GraphicSearchInfo::classRecord());
    table.add(zel_GraphicManagementInfo::classRecord());
    table.add(zel_GraphicEntryInfo::classRecord());
    table.add(zel_MergeInfo::classRecord());
    table.add(zel_XExplorerInfo::classRecord());
    table.add(gi_CheckOut::classRecord());
    table.add(zel_NonplacedDialog::classRecord());
    table.add(gi_CheckSt::classRecord());
    table.add(gi_KonfigExport::classRecord());
    table.add(gi_CheckIn::classRecord());
    table.add(zel_CmdInfoManager::classRecord());
    table.add(zel_QuickInsertDialog::classRecord());
    table.add(CDummyContextMenu::classRecord());
    table.add(mi_DummyWindow::classRecord());
    table.add(zel_NewObjectManagerInfo::classRecord());
    table.add(zel_DefinitionBox::classRecord());
    table.add(gi_SelectStartObjectDialog::classRecord());
    table.add(zel_Report::classRecord());
    table.add(zel_ViewerInfo::classRecord());
    table.add(zel_SelectDbInfo::classRecord());
}
