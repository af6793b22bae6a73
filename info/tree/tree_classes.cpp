// The tree subsystem's classes in the GUI kit's class table: the tree view
// and the project tree window's definition box.
#include "giu_ClassRegistration.h"
#include "kit_Object.h"
#include "zel_MdiTreeDialog.h"
#include "zel_TreeView.h"

void giu_registerTreeClasses()
{
    VClassTable& table = VClassTable::instance();
    for (const VClass* record : {&zel_TreeView::classRecord(), &zel_DefinitionBox::classRecord()})
        table.add(*record);
}
