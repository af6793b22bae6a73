// The dialogs subsystem's classes in the GUI kit's class table: the start
// dialog, the report dialog and the viewer.
#include "gi_SelectStartObjectDialog.h"
#include "giu_ClassRegistration.h"
#include "kit_Object.h"
#include "zel_Report.h"
#include "zel_ViewerInfo.h"

void giu_registerDialogsClasses()
{
    VClassTable& table = VClassTable::instance();
    for (const VClass* record :
         {&gi_SelectStartObjectDialog::classRecord(), &zel_Report::classRecord(), &zel_ViewerInfo::classRecord()})
        table.add(*record);
}
