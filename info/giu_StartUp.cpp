#include "giu_StartUp.h"

#include "ITABVIEW_popup.h"
#include "gi_ChangeManageInfo.h"
#include "giu_ClassRegistration.h"
#include "giu_DefinitionDialogs.h"
#include "giu_DocumentServices.h"
#include "giu_ExchangeDialogs.h"
#include "giu_FileEditDialogs.h"
#include "giu_FileViewer.h"
#include "giu_GuiContext.h"
#include "giu_OnlineCheckFindings.h"
#include "giu_PropertyDialogs_kit.h"
#include "giu_SuiteDialogs_kit.h"
#include "kit.h"
#include "ow_BackgroundJobs.h"
#include "zel_CatalogSelector.h"
#include "zel_PropertyEditLine.h"
#include "zel_TipHelp.h"

#include <memory>

void zel_startUpInfo()
{
    // Every subsystem's dialog and control classes, so that layouts name
    // them and the kit makes them by name.
    giu_registerFoundationClasses();
    giu_registerTreeClasses();
    giu_registerTableViewClasses();
    giu_registerTablesClasses();
    giu_registerObjInfoClasses();
    giu_registerInspectorClasses();
    giu_registerCheckoutClasses();
    giu_registerGraphicsClasses();
    giu_registerManagersClasses();
    giu_registerMainViewClasses();
    giu_registerObjectManagerClasses();
    giu_registerDialogsClasses();

    giu_closeMfcDialogsMessage = VNotifier::registerMessage(L"CLOSE_MFC_DIALOGS");
    giu_closeMfcDialogMessage = VNotifier::registerMessage(L"CLOSE_MFC_DIALOG");
    giu_searchNextReplaceMessage = VNotifier::registerMessage(L"SEARCH_NEXT_REPLACE");
    giu_searchReplaceMessage = VNotifier::registerMessage(L"SEARCH_REPLACE");
    giu_searchReplaceAllMessage = VNotifier::registerMessage(L"SEARCH_REPLACE_ALL");
    giu_searchMessage = VNotifier::registerMessage(L"SEARCH_MSG");

    // The background checks of the database session hand their results over
    // by a posted message ("Database Event"); the kit has one user-interface
    // thread, so the message goes to its queue.
    ow_background::setEventPoster(
        [](uint32_t, const wchar_t* message) { VNotifier::postMessage(VNotifier::registerMessage(message)); });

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
    static giu_SuiteDialogs_kit suiteDialogs;
    giu_SuiteDialogs::install(&suiteDialogs);
    // The file, memo and date buttons of the property edit lines.
    zel_FileEditLine::setDialogs(std::make_shared<giu_FileEditDialogs>());
    // The property definition and value editors of the popups and tables.
    static giu_PropertyDialogs_kit propertyDialogs;
    giu_PropertyDialogs::install(&propertyDialogs);
    // The outside exchange's file and folder choices and the Aucotec
    // selection tables, on the layer's dialogs.
    static giu_ExchangeDialogs exchangeDialogs;
    owu_FileDialogs::install(&exchangeDialogs);
    qbr_AucotecDialogs::install(&exchangeDialogs);
    // The ERP runs wait for their bridge's answer with the wait cursor and,
    // when none comes, let the user pick the file.
    static giu_ErpWaitHost erpWait;
    ErpInterface::setWaitHost(&erpWait);
    // The catalogue selector library's multiple choice (the SAP material
    // runs) in the layer's choice dialog.
    static zel_CatalogueChoice catalogueChoice;
    CatalogueChoiceDialog::install(&catalogueChoice);
    // The change manager stamps changed objects with the current change
    // order as the project's order settings ask; it lives as long as the
    // program.
    gi_ChangeManageInfo::install();
    // The table's object menu attaches and removes articles and data sheets
    // through the article utility and propagates connection points.
    static zel_TableWorldObjectServices tableObjectServices;
    zel_TableObjectServices::install(&tableObjectServices);
    // The object deleter and the XML import read documents in, and the XML
    // import makes documents from templates, through the document utility.
    giu_installDocumentServices();
    // A document's file opened by the desktop's opener: an opener that
    // starts and then opens nothing is told in a box.
    giu_FileViewer::installAsDesktopOpener();
    // The online checks show the findings of several changed objects in the
    // main view's table dialog.
    giu_installOnlineCheckFindings();
}
