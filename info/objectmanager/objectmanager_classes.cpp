// The objectmanager subsystem's classes in the GUI kit's class table: the
// object manager dialog.
#include "giu_ClassRegistration.h"
#include "kit_Object.h"
#include "zel_NewObjectManagerInfo.h"

void giu_registerObjectManagerClasses()
{
    VClassTable& table = VClassTable::instance();
    for (const VClass* record : {&zel_NewObjectManagerInfo::classRecord()})
        table.add(*record);
}
