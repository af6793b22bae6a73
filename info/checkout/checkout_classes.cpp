// The checkout subsystem's classes in the GUI kit's class table: the check-
// out, check-in, status, configuration export and reset dialogs and the
// change manager's.
#include "gi_ChangeManageInfo.h"
#include "gi_CheckIn.h"
#include "gi_CheckObjects.h"
#include "gi_CheckOut.h"
#include "gi_CheckSt.h"
#include "gi_KonfigExport.h"
#include "giu_ClassRegistration.h"
#include "kit_Object.h"

void giu_registerCheckoutClasses()
{
    VClassTable& table = VClassTable::instance();
    for (const VClass* record :
         {&gi_CheckObjects::classRecord(), &gi_ChangeManageInfo::classRecord(), &gi_CheckOut::classRecord(),
          &gi_CheckSt::classRecord(), &gi_KonfigExport::classRecord(), &gi_CheckIn::classRecord()})
        table.add(*record);
}
