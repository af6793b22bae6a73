// The mainview subsystem's classes in the GUI kit's class table: the main
// view, its information system manager and the program's view.
#include "giu_ClassRegistration.h"
#include "kit_Object.h"
#include "zel_InfoManager.h"
#include "zel_InfoSystemManager.h"
#include "zel_VoskareView.h"

void giu_registerMainViewClasses()
{
    VClassTable& table = VClassTable::instance();
    for (const VClass* record :
         {&zel_InfoManager::classRecord(), &zel_InfoSystemManager::classRecord(), &zel_VoskareView::classRecord()})
        table.add(*record);
}
