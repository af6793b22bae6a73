// The mainview subsystem's classes in the GUI kit's class table: the main
// view and its information system manager.
#include "giu_ClassRegistration.h"
#include "kit_Object.h"
#include "zel_InfoManager.h"
#include "zel_InfoSystemManager.h"

void giu_registerMainViewClasses()
{
    VClassTable& table = VClassTable::instance();
    for (const VClass* record : {&zel_InfoManager::classRecord(), &zel_InfoSystemManager::classRecord()})
        table.add(*record);
}
