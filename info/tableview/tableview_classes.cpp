// The tableview subsystem's classes in the GUI kit's class table: the object
// table view.
#include "giu_ClassRegistration.h"
#include "kit_Object.h"
#include "zel_TableView.h"

void giu_registerTableViewClasses()
{
    VClassTable& table = VClassTable::instance();
    for (const VClass* record : {&zel_TableView::classRecord()})
        table.add(*record);
}
