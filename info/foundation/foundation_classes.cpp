// The foundation subsystem's classes in the GUI kit's class table: the dialog
// base classes, the information dialog, the wait dialogs and the controls the
// layouts name.
#include "giu_ClassRegistration.h"
#include "kit_Object.h"
#include "zel_CheckBox.h"
#include "zel_Dialog.h"
#include "zel_EditLine.h"
#include "zel_InfoLine.h"
#include "zel_InfoObject.h"
#include "zel_NoFocus.h"
#include "zel_PropertyEditLine.h"
#include "zel_PropertyValueBox.h"
#include "zel_SheetButton.h"
#include "zel_SldView.h"
#include "zel_StepLine.h"
#include "zel_TipHelp.h"
#include "zel_WaitCancelDialog.h"
#include "zel_WaitDialog.h"
#include "zel_ZoomSldView.h"

void giu_registerFoundationClasses()
{
    VClassTable& table = VClassTable::instance();
    for (const VClass* record :
         {&zel_Dialog::classRecord(), &zel_PopupDialog::classRecord(), &zel_InfoObject::classRecord(),
          &zel_WaitCancelDialog::classRecord(), &zel_WaitDialog::classRecord(), &zel_InfoLine::classRecord(),
          &zel_PropertyEditLine::classRecord(), &zel_EditLine::classRecord(), &zel_StepLine::classRecord(),
          &zel_SheetButton::classRecord(), &zel_CheckBox::classRecord(), &zel_SldView::classRecord(),
          &zel_TipHelp::classRecord(), &zel_NoFocus::classRecord(), &zel_PropertyValueBox::classRecord(),
          &zel_ZoomSldView::classRecord()})
        table.add(*record);
}
