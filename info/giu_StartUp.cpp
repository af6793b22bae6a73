#include "giu_StartUp.h"

#include "gi_ChangeManageInfo.h"
#include "giu_DefinitionDialogs.h"
#include "giu_GuiContext.h"
#include "giu_SuiteDialogs_kit.h"
#include "kit.h"
#include "ow_BackgroundJobs.h"
#include "zel_DbNetworkInfo.h"
#include "zel_Dialog.h"
#include "zel_EditLines.h"
#include "zel_InfoDialogClasses.h"
#include "zel_InfoManager.h"
#include "zel_InfoObject.h"
#include "zel_InfoSystemManager.h"
#include "zel_LabelDialog.h"
#include "zel_PropertyValueBox.h"
#include "zel_SheetButton.h"
#include "zel_SldView.h"
#include "zel_StepLine.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"
#include "zel_WaitCancelDialog.h"
#include "zel_WaitDialog.h"
#include "zel_WorldObjectInfo.h"

void zel_startUpInfo()
{
    VClassTable& table = VClassTable::instance();
    for (const VClass* record :
         {&zel_Dialog::classRecord(), &zel_PopupDialog::classRecord(), &zel_InfoObject::classRecord(),
          &zel_WaitCancelDialog::classRecord(), &zel_WaitDialog::classRecord(), &zel_InfoLine::classRecord(),
          &zel_PropertyEditLine::classRecord(), &zel_EditLine::classRecord(), &zel_StepLine::classRecord(),
          &zel_SheetButton::classRecord(), &zel_CheckBox::classRecord(), &zel_SldView::classRecord(),
          &zel_TipHelp::classRecord(), &zel_NoFocus::classRecord(), &zel_TreeView::classRecord(),
          &zel_TableView::classRecord(), &zel_TableDialog::classRecord(), &zel_LabelDialog::classRecord(),
          &zel_PropertyValueBox::classRecord(),
          &zel_DbNetworkInfo::classRecord(), &zel_WorldObjectInfo::classRecord(), &zel_InfoManager::classRecord(), &zel_InfoSystemManager::classRecord()})
        table.add(*record);
    zel_registerInfoDialogClasses();

    giu_closeMfcDialogsMessage = VNotifier::registerMessage(L"CLOSE_MFC_DIALOGS");
    giu_closeMfcDialogMessage = VNotifier::registerMessage(L"CLOSE_MFC_DIALOG");
    giu_searchNextReplaceMessage = VNotifier::registerMessage(L"SEARCH_NEXT_REPLACE");
    giu_searchReplaceMessage = VNotifier::registerMessage(L"SEARCH_REPLACE");
    giu_searchReplaceAllMessage = VNotifier::registerMessage(L"SEARCH_REPLACE_ALL");
    giu_searchMessage = VNotifier::registerMessage(L"SEARCH_MSG");

    // The background checks of the database session hand their results over
    // by a posted message ("Database Event"); the kit has one user-interface
    // thread, so the message goes to its queue.
    ow_background::setEventPoster([](uint32_t, const wchar_t* message) {
        VNotifier::postMessage(VNotifier::registerMessage(message));
    });

    // The tooltips of the kit's controls.
    zel_TipHelp::installHooks();
    // F2 and the text panels of the property edit line.
    zel_PropertyEditLine::installLanguageHooks();

    // Made once; they live until the program ends.
    if (giu_whiteBrush == nullptr)
        giu_whiteBrush = new VBrush(VPattern::Solid, VColor::White, VColor::White);
    if (giu_faceBrush == nullptr)
        giu_faceBrush = new VBrush(VPattern::Solid, VColor::ButtonFace, VColor::ButtonFace);
    // The definition-file commands ask the user through the layer's dialogs.
    static zel_DefinitionDialogs* const definitionDialogs = new giu_DefinitionDialogs;
    zel_DefinitionDialogs::install(definitionDialogs);
    // The suite's folder and configuration dialogs, on the kit.
    for (const VClass* record : {&giu_FolderTree::classRecord(), &giu_FolderDialog::classRecord(),
                                 &giu_ConfigurationDialog::classRecord()})
        table.add(*record);
    static giu_SuiteDialogs_kit suiteDialogs;
    giu_SuiteDialogs::install(&suiteDialogs);
    // The change manager stamps changed objects with the current change
    // order as the project's order settings ask; it lives as long as the
    // program.
    gi_ChangeManageInfo::install();
}
