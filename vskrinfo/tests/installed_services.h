#pragma once
// Every service, hook and dialog factory that some test installs, one row
// each: whether the programs' start-up installs it too, how to ask, and
// when it does not, why (and what the user sees then). A test installs its
// own implementation of a service to see a caller use it; a program reaches
// the caller only when its start-up installs a real one, so every row that
// says "installed" is asked after the information program's start-up, and
// the source tree is scanned for installs made in tests that have no row.
//
// What the scan finds, in files below a folder named tests: calls of a
// class's install, set...Hook, set...Dialog, set...Dialogs, set...Factory
// and register... (not registered..., which only ask), and calls of a
// set...Hook function without a class.

#include "CatalogSelectorLibrary.h"
#include "CmdSystem.h"
#include "ITABVIEW_popup.h"
#include "PdfConverter.h"
#include "PipeLineConnectionCheck.h"
#include "SqliteSelectorLibrary.h"
#include "cm_Registration.h"
#include "cm_WayDialogs.h"
#include "gi_ChangeManageInfo.h"
#include "giu_FileEditDialogs.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommandDialogs.h"
#include "giu_PopupDataCommands.h"
#include "giu_PopupUtil.h"
#include "giu_PropertyDialogs.h"
#include "giu_PropertyDialogs_kit.h"
#include "giu_SuiteDialogs.h"
#include "giu_UserCopy.h"
#include "kit_Window.h"
#include "ow_ContextServices.h"
#include "ow_DatabaseServices.h"
#include "ow_DocumentReadIn.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_TrackingManagers.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "owu_Automation.h"
#include "owu_DbXmlImport.h"
#include "owu_FileDialogs.h"
#include "owu_Pdf.h"
#include "qbr_AucotecDialogs.h"
#include "rtfInterface.h"
#include "zel_CSVImport.h"
#include "zel_CatalogSelector.h"
#include "zel_CmdInterpreter.h"
#include "zel_DefinitionDialogs.h"
#include "zel_DocuManager.h"
#include "zel_FileEditLine.h"
#include "zel_LayerServices.h"
#include "zel_ObjectManagerRules.h"
#include "zel_TreeView.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace vskrinfo_services {

// The answer of a probe: whether an implementation is installed.
using Probe = std::function<bool()>;

struct Service {
    const char* name;         // as the scan finds it: Class::function, or function
    Probe installed;          // null: no accessor tells an installed one from none
    bool installedByStartUp;  // by the start-up main runs (vskrinfo::startUpLayers, runProgram)
    const char* why;          // how that is known, or why not
};

// The services whose accessor falls back on an object of the service's
// own class when none is installed: installed when it answers another.
template <class Service>
Probe notItsOwnClass(Service& (*current)())
{
    return [current] {
        Service& now = current();
        return typeid(now) != typeid(Service);
    };
}
// The services whose install answers the one it replaces: asked by
// installing it again.
template <class Service>
Probe byExchange(Service* (*install)(Service*))
{
    return [install] {
        Service* was = install(nullptr);
        install(was);
        return was != nullptr;
    };
}

// The services whose accessor answers a built-in object when none is
// installed: installed when it answers one of another class.
template <class Service>
Probe notOnItsBuiltIn(Service* (*current)())
{
    return [current] {
        Service* now = current();
        return now != nullptr && typeid(*now) != typeid(Service);
    };
}
// The command layer's registrations: every class name (messages: every
// message name) of every package's rows is registered.
inline Probe everyCommandRow(bool messages)
{
    return [messages] {
        for (const cm_CommandPackage* package : cm_commandPackages())
            for (const cm_CommandRow& row : package->commands) {
                if (!messages && row.className != nullptr && CmdSystem::commandClass(row.className) == nullptr)
                    return false;
                if (messages && row.message != nullptr && zel_CmdInterpreter::messageFactory(row.message) == nullptr &&
                    zel_CmdInterpreter::classNameFactory(row.message) == nullptr)
                    return false;
            }
        return true;
    };
}

constexpr char kNotYet[] = "not installed yet: ";
// A row whose service cannot exist on Linux (a CAD host, COM, an outside
// server): what the user sees without it.
constexpr char kNotOnLinux[] = "not on Linux: ";
// A row whose service has a real implementation built in, used while none
// is installed.
constexpr char kBuiltIn[] = "built in: ";

inline const std::vector<Service>& services()
{
    static const std::vector<Service> rows = {
        // Installed by the layers' start-ups or the layers' own service objects.
        {"PipeEndNominalSizes::install", [] { return PipeEndNominalSizes::installed() != nullptr; }, true,
         "the plant layer's services install it"},
        {"ReportAttributeExchange::install", [] { return ReportAttributeExchange::installed() != nullptr; }, true,
         "the report tools install it"},
        {"ow_RunningDrawingPrograms::install", [] { return ow_RunningDrawingPrograms::installed() != nullptr; }, true,
         "the exchange layer's start-up installs the running CAD and drawing programs' look-up"},
        {"zel_ObjectManagerRules::install", [] { return zel_ObjectManagerRules::installed() != nullptr; }, true,
         "the managers layer installs its rules"},
        {"ow_ManagerServices::install", notItsOwnClass(&ow_ManagerServices::current), true,
         "the managers layer's start-up installs its services"},
        {"VControlHooks::install", [] { return VControlHooks::installed().controlCreated != nullptr; }, true,
         "the tip help of the information layer installs it (the kit's hooks have no way to ask)"},
        {"gi_ChangeManageInfo::install", [] { return giu_GuiContext::instance().changeOrderInfo() != nullptr; }, true,
         "the information layer's start-up installs it"},
        {"giu_SuiteDialogs::install", notItsOwnClass(&giu_SuiteDialogs::instance), true,
         "the information layer's start-up installs the kit's dialogs"},
        {"zel_DefinitionDialogs::install", byExchange(&zel_DefinitionDialogs::install), true,
         "the information layer's start-up installs them"},
        {"zel_TableObjectServices::install", byExchange(&zel_TableObjectServices::install), true,
         "the information layer's start-up installs the table's article, data sheet and propagation services"},
        {"owu_FileDialogs::install", byExchange(&owu_FileDialogs::install), true,
         "the information layer's start-up installs its file and folder dialogs"},
        {"qbr_AucotecDialogs::install", notItsOwnClass(&qbr_AucotecDialogs::current), true,
         "the information layer's start-up installs its table dialog and busy phase"},
        {"ow_DatabaseManagers::install", notItsOwnClass(&ow_DatabaseManagers::current), true,
         "the managers layer's services install them"},
        {"ow_ModelServices::install", notItsOwnClass(&ow_ModelServices::current), true,
         "the model layer's services install them"},
        {"zel_ObjectDescriptions::install", notItsOwnClass(&zel_ObjectDescriptions::current), true,
         "the model layer's services install them"},
        {"ow_TrackingManagers::install",
         [] { return std::unique_ptr<ow_ChangeTracking>(ow_TrackingManagers::makeChangeTracking()) != nullptr; }, true,
         "the plant layer's services install them"},
        {"rtfInterface::install", byExchange(&rtfInterface::install), true,
         "the report tools install the RTF documents"},
        {"zel_CSVImport::setXmlImportFactory", [] { return zel_CSVImport::hasXmlImportFactory(); }, true,
         "the transfer commands install the XML import"},
        {"ow_GlobalContext::setGraphicAreasHook", [] { return ow_GlobalContext::graphicAreasHook() != nullptr; }, true,
         "the managers layer's area manager installs it"},
        {"ow_UtilityContext::setConnectionServices",
         [] { return ow_UtilityContext::instance().connectionServices() != nullptr; }, true,
         "the plant layer's services install the connection services"},
        {"giu_GuiContext::setSearchDialog", [] { return giu_GuiContext::instance().searchDialog() != nullptr; }, true,
         "the session installs the trees' and tables' search window with the main view"},
        {"giu_AlternativeTreeDialogs::install", [] { return giu_AlternativeTreeDialogs::current() != nullptr; }, true,
         "the main view installs its own tree dialog (Add owner from tree picks the owner in it)"},
        {"CatalogSelectorLibrary::install", [] { return CatalogSelectorLibrary::installed() != nullptr; }, true,
         "the session installs the library over the installation's catalogue (InstalledCatalogue, CATALOG_FILE)"},
        {"ow_DocumentReadIn::install", [] { return ow_DocumentReadIn::installed() != nullptr; }, true,
         "the information layer's start-up installs the document utility's read-in"},
        {"owu_DbXmlDocuments::install", notItsOwnClass(&owu_DbXmlDocuments::current), true,
         "the information layer's start-up installs the document utility's new documents from templates"},
        {"CatalogueChoiceDialog::install",
         [] { return dynamic_cast<zel_CatalogueChoice*>(CatalogueChoiceDialog::installed()) != nullptr; }, true,
         "the information layer's start-up installs the catalogue's multiple choice dialog"},

        // Registries the start-ups fill with their own entries: tests add theirs.
        {"CmdSystem::registerCommandClass", everyCommandRow(false), true,
         "a registry: the command layer's registration fills it with every command class"},
        {"VNotifier::registerMessage", [] { return giu_closeMfcDialogsMessage != 0; }, true,
         "a registry: the information layer's start-up registers its messages"},
        {"zel_CmdInterpreter::registerMessage", everyCommandRow(true), true,
         "a registry: the command layer's registration registers its messages"},

        // Set while the program runs, by the code that owns the thing, not at start-up.
        {"CmdSystem::setOutsideTreeDialog", [] { return CmdSystem::outsideTreeDialog() != nullptr; }, false,
         "not a service: the project selection command sets it while it runs"},
        {"zel_TreeView::setRegisteredTreeDialog", [] { return zel_TreeView::registeredTreeDialog() != nullptr; }, false,
         "not a service: a tree dialog registers itself while it is open"},
        {"giu_ReportUtil::registerDrawingFile", nullptr, false,
         "not a service: files the drawing a user drops or attaches"},
        {"setBenchmarkExtractionHook", nullptr, false,
         "not a service of the information program: the benchmark's own hook over its extraction"},

        // Not installed by the information program's start-up.
        {"ow_UtilityContext::setCadApplication",
         [] { return ow_UtilityContext::instance().cadApplication() != nullptr; }, false,
         "not on Linux: there is no CAD host in the information program (the CAD simulation attaches one in its own process); the drawing entries are greyed"},
        {"ow_UtilityContext::setCadEntityInterface",
         [] { return ow_UtilityContext::instance().cadEntityInterface() != nullptr; }, false,
         "not on Linux: the CAD host's entities (the CAD simulation's in its own process)"},
        {"ow_UtilityContext::setCadGeometryInterface",
         [] { return ow_UtilityContext::instance().cadGeometryInterface() != nullptr; }, false,
         "not on Linux: the CAD host's geometry (the CAD simulation's in its own process)"},
        {"ow_UtilityContext::setUcsInterface", [] { return ow_UtilityContext::instance().ucsInterface() != nullptr; },
         false, "not on Linux: the CAD host's coordinate systems"},
        {"ow_GlobalContext::setEventListener", [] { return ow_GlobalContext::instance().eventListener() != nullptr; },
         false, "not on Linux: the listener of a CAD host's events"},
        {"ow_UtilityContext::setHostCommand", [] { return ow_UtilityContext::instance().hostCommand().length() > 0; },
         false, "not a service: the command text a CAD host hands over; there is none here"},
        {"zel_TreeView::setInTreeDialog", nullptr, false, "not a service: a tree view's own state, set by its dialog"},
        {"ui::TreeNodes::setListener", nullptr, false, "not a service: the tree control listens to its nodes"},
        {"zel_ViewerInfo::setCloseListener", nullptr, false,
         "not a service: the tree window listens for its viewer's close"},
        {"giu_PropertyDialogs::install",
         [] { return dynamic_cast<giu_PropertyDialogs_kit*>(giu_PropertyDialogs::current()) != nullptr; }, true,
         "the information layer's start-up installs the kit's property dialogs"},
        {"giu_UserCatalog::install", [] { return giu_UserCatalog::installed() != nullptr; }, false,
         "not on Linux: no catalogue of this installation keeps users; copying users into it says so"},
        {"ow_FolderRightsClient::install", [] { return ow_FolderRightsClient::installed() != nullptr; }, false,
         "not on Linux: no outside folder rights server; folder rights are not set"},
        {"zel_CatalogSelector::install", notOnItsBuiltIn(&zel_CatalogSelector::selector), false,
         "built in: the built-in selector answers from the installation's catalogue"},
        {"zel_DocuManager::install", [] { return zel_DocuManager::isSystemConfigured(); }, false,
         "not on Linux: no outside document-management system; the built-in manager says none is configured"},
        {"OfficeConverter::install", notItsOwnClass(&OfficeConverter::installed), true,
         "built in: the PDF layer's own converter answers until another is installed"},
        {"Printer::install", notItsOwnClass(&Printer::installed), true,
         "built in: the PDF layer's own printer answers until another is installed"},
        {"PdfConverter::install", notItsOwnClass(&PdfConverter::installed), true,
         "built in: the check-out layer's own converter answers until another is installed"},
        {"cm_DrawingOpener::setExitHook", nullptr, false,
         "not a service: a hook only tests set; without it the drawing opener ends as it always does"},
        {"cm_WayDialogs::install", notItsOwnClass(&cm_WayDialogs::current), true,
         "built in: the command layer's own dialogs answer until others are installed"},
        {"giu_PopupCommandDialogs::install", notItsOwnClass(&giu_PopupCommandDialogs::current), false,
         "built in: the popup's own command dialogs are used"},
        {"ow_AccessControlClient::setFactory", nullptr, false,
         "built in: no access-control server on this platform; a move of a Windows account says so"},
        {"ow_OsAccount::install",
         [] {
             const ow_OsAccount& now = ow_OsAccount::current();
             return typeid(now) != typeid(ow_OsAccount);
         },
         false, "built in: the account the program runs under is read from the system"},
        {"owu_AutomationHost::install", byExchange(&owu_AutomationHost::install), false,
         "not on Linux: there is no COM; automation of outside programs is not offered"},
        {"zel_FileEditLine::setDialogs",
         [] { return dynamic_cast<giu_FileEditDialogs*>(zel_FileEditLine::dialogs()) != nullptr; }, true,
         "the information layer's start-up installs the file, memo and date dialogs"},
        {"zel_LanguageTexts::setDialog", nullptr, false, "built in: the language texts' own choice dialog is used"},
    };
    return rows;
}

}  // namespace vskrinfo_services
