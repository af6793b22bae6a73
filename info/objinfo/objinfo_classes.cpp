// The objinfo subsystem's classes in the GUI kit's class table: the
// information objects of the database network, plant objects, projects and
// CAD drawings.
#include "CDummyContextMenu.h"
#include "giu_ClassRegistration.h"
#include "kit_Object.h"
#include "zel_CadDrawingInfo.h"
#include "zel_DbNetworkInfo.h"
#include "zel_ProjectInfo.h"
#include "zel_WorldObjectInfo.h"

void giu_registerObjInfoClasses()
{
    VClassTable& table = VClassTable::instance();
    for (const VClass* record :
         {&zel_DbNetworkInfo::classRecord(), &zel_WorldObjectInfo::classRecord(), &zel_CadDrawingInfo::classRecord(),
          &CDummyContextMenu::classRecord(), &zel_ProjectInfo::classRecord()})
        table.add(*record);
}
