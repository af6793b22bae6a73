// The managers subsystem's classes in the GUI kit's class table: the command
// information manager, the quick insert, the database selection and the
// stand-in window.
#include "giu_ClassRegistration.h"
#include "kit_Object.h"
#include "mi_DummyWindow.h"
#include "zel_CmdInfoManager.h"
#include "zel_QuickInsertDialog.h"
#include "zel_SelectDbInfo.h"

void giu_registerManagersClasses()
{
    VClassTable& table = VClassTable::instance();
    for (const VClass* record : {&zel_CmdInfoManager::classRecord(), &zel_QuickInsertDialog::classRecord(),
                                 &mi_DummyWindow::classRecord(), &zel_SelectDbInfo::classRecord()})
        table.add(*record);
}
