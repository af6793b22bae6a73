// The tables subsystem's classes in the GUI kit's class table: the table
// dialog, the column label editor and the sheet line.
#include "giu_ClassRegistration.h"
#include "kit_Object.h"
#include "zel_LabelDialog.h"
#include "zel_SheetTabLine.h"
#include "zel_TableDialog.h"

void giu_registerTablesClasses()
{
    VClassTable& table = VClassTable::instance();
    for (const VClass* record :
         {&zel_TableDialog::classRecord(), &zel_LabelDialog::classRecord(), &gi_SheetLine::classRecord()})
        table.add(*record);
}
