// The graphics subsystem's classes in the GUI kit's class table: the graphic
// management dialogs, the measuring typicals, the merge dialog, the explorer
// settings and the objects not placed.
#include "giu_ClassRegistration.h"
#include "kit_Object.h"
#include "zel_GraphicEntryInfo.h"
#include "zel_GraphicKeyInfo.h"
#include "zel_GraphicManagementInfo.h"
#include "zel_GraphicSearchInfo.h"
#include "zel_MeasTypicalAdd.h"
#include "zel_MergeInfo.h"
#include "zel_NonplacedDialog.h"
#include "zel_XExplorerInfo.h"

void giu_registerGraphicsClasses()
{
    VClassTable& table = VClassTable::instance();
    for (const VClass* record :
         {&zel_MeasTypicalAdd::classRecord(), &zel_GraphicKeyInfo::classRecord(), &zel_GraphicSearchInfo::classRecord(),
          &zel_GraphicManagementInfo::classRecord(), &zel_GraphicEntryInfo::classRecord(),
          &zel_MergeInfo::classRecord(), &zel_XExplorerInfo::classRecord(), &zel_NonplacedDialog::classRecord()})
        table.add(*record);
}
