// The inspector subsystem's classes in the GUI kit's class table: the object
// information dialogs, the inspector, the property assignment and list, the
// check tables, the numbering tool and the suite's folder and configuration
// dialogs.
#include "giu_ClassRegistration.h"
#include "giu_SuiteDialogs_kit.h"
#include "kit_Object.h"
#include "zel_CvcTableDialog.h"
#include "zel_InspectorInfo.h"
#include "zel_NumberingToolInfo.h"
#include "zel_ObjectWithGraphicInfo.h"
#include "zel_PersistentObjectInfo.h"
#include "zel_PropertyAssignment.h"
#include "zel_PropertyCheckDialog.h"
#include "zel_PropertyListInfo.h"
#include "zel_PropertyObjectInfo.h"
#include "zel_SelectObjectInfo.h"

void giu_registerInspectorClasses()
{
    VClassTable& table = VClassTable::instance();
    for (const VClass* record :
         {&zel_PersistentObjectInfo::classRecord(), &zel_PropertyObjectInfo::classRecord(),
          &zel_ObjectWithGraphicInfo::classRecord(), &zel_NumberingToolInfo::classRecord(),
          &zel_PropertyCheckDialog::classRecord(), &zel_CvcTableDialog::classRecord(),
          &zel_InspectorInfo::classRecord(), &zel_PropertyAssignment::classRecord(),
          &zel_PropertyListInfo::classRecord(), &zel_SelectObjectInfo::classRecord(), &giu_FolderTree::classRecord(),
          &giu_FolderDialog::classRecord(), &giu_ConfigurationDialog::classRecord()})
        table.add(*record);
}
