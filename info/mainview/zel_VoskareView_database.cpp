// zel_VoskareView: the project database opened, closed and updated, and the
// view types the opening fills in.

#include "CustomerErpInterface.h"
#include "ErpInterface.h"
#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "SapMaterialExchange.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "ow_WasteBasket.h"
#include "ow_accessData.h"
#include "owu_DefaultObjectUtil.h"
#include "qbr_AucotecInterfaceManager.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_Exception.h"
#include "zel_GraphicKey.h"
#include "zel_HelpFile.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectTable.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_QuickInsertDialog.h"
#include "zel_RootProject.h"
#include "zel_SelectionManager.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_VoskareView.h"
#include "zel_VoskareView_detail.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cwctype>
#include <optional>
#include <set>

namespace zel_VoskareView_cpp {

// The graphic keys this view put into the application's list: the list
// holds others' keys too, and only these are the view's to delete.
std::set<zel_GraphicKey*>& madeKeys()
{
    static std::set<zel_GraphicKey*> keys;
    return keys;
}

// Takes the keys this view made out of the application's list and deletes
// them.
void releaseMadeKeys()
{
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    std::set<zel_GraphicKey*>& made = madeKeys();
    for (std::uint32_t i = keys != nullptr ? keys->count() : 0; i-- > 0;) {
        zel_GraphicKey* key = keys->at(i);
        if (made.erase(key) != 0) {
            keys->removeAt(i);
            delete key;
        }
    }
}

}  // namespace zel_VoskareView_cpp

// ===== the project database =====

void zel_VoskareView::releaseProjectDatabase()
{
    ow_Database& database = theDatabase();
    const vc_String name = database.projectDbName();
    if (name.isEmpty())
        return;
    try {
        database.commit();
        database.disconnectDatabase(name);
        database.setProjectDbName(vc_String());
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, vv::kUnit, __LINE__);
        throw zel_Exception(error.get_error_number(), vv::kUnit, __LINE__);
    }
}

bool zel_VoskareView::closeProjectDatabase()
{
    if (!settleUnsavedChanges())
        return false;
    vv::kernel().setDataChanged(false);
    closeAllWindows();
    m_quickInsert.reset();
    releaseProjectDatabase();
    setStoreObject(nullptr);
    return true;
}

void zel_VoskareView::fillViewTypes()
{
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    ow_Database& database = theDatabase();
    if (keys == nullptr || keys->count() >= 6 || !database.isSessionOpen())
        return;
    const bool clean = !zel_ChangeNotices::userChangeWaiting();
    vv::releaseMadeKeys();
    keys->clear();
    std::set<zel_GraphicKey*>& made = vv::madeKeys();
    const vc_String previous = database.defaultDatabaseName();
    database.setDefaultDatabase(database.definitionDbName());
    try {
        ow_accessData* data = database.accessData(database.definitionDbName());
        ow_GlobalElements* elements = data != nullptr ? data->globalElements : nullptr;
        const zel_String name("viewtypes");
        zel_ObjectTable* table = elements != nullptr ? elements->objectTable(name) : nullptr;
        if (table == nullptr && elements != nullptr) {
            auto* created = new (PClassObject<zel_ObjectTable>::Pointer()) zel_ObjectTable(name);
            if (!elements->addObjectTable(created, false))
                created->deleteObject();
        }
        if (table != nullptr) {
            static const wchar_t* const kOrder[9][2] = {
                {L"\u00D6NORM", L"3D"}, {L"\u00D6NORM", L"2D"}, {L"\u00D6NORM", L"SYMBOL"},
                {L"DIN", L"2D"},        {L"DIN", L"3D"},        {L"DIN", L"SYMBOL"},
                {L"ANSI", L"2D"},       {L"ANSI", L"3D"},       {L"ANSI", L"SYMBOL"}};
            vc_Collection<zel_TokenString> lines;
            table->getLines(lines);
            for (std::uint32_t i = 0; i < lines.count(); ++i) {
                const zel_TokenString* line = lines.at(i);
                if (line == nullptr)
                    continue;
                // A stored line names its type in its second field
                // ("DRAWING;<type>;..."); a line of one word is the type.
                const zel_String type = line->wordNumber() > 1 ? line->word(1) : line->word(0);
                for (const auto& pair : kOrder) {
                    auto* key = new zel_GraphicKey(zel_UcString(pair[0]), zel_UcString(pair[1]), type);
                    made.insert(key);
                    keys->append(key);
                }
            }
        }
    } catch (const PError&) {
        reportCaughtException(vv::kUnit, __LINE__);
    }
    // The project database is the default again; without one the default
    // the session had (an empty name is refused).
    database.setDefaultDatabase(database.projectDbName().isEmpty() ? previous : database.projectDbName());
    // The empty list made for a definition database without one is stored
    // at once when the session held nothing unsaved: opening leaves no
    // change behind. Otherwise it waits with the user's changes.
    if (clean && !vv::kernel().isReadOnly() && database.hasChangedObjects())
        database.commit();
}

void zel_VoskareView::openProjectDatabase()
{
    std::optional<giu_BusyPhase> busy;
    busy.emplace();
    fillViewTypes();
    if (!closeProjectDatabase())
        return;
    // What the opening itself writes (the project's "DBFILEPATH", a project
    // made for a database without one) is stored with it: the user starts
    // with nothing unsaved.
    const bool clean = !zel_ChangeNotices::userChangeWaiting();
    busy.reset();
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("zel_SelectProjectDbCmd", nullptr, nullptr);
    busy.emplace();
    zel_RootProject* store = nullptr;
    if (!theDatabase().projectDbName().isEmpty()) {
        store = zel_SelectionManager::instance().storeObject();
        if (store != nullptr && !vv::kernel().isReadOnly())
            offerNewProject(store);
    }
    setStoreObject(store);
    if (store != nullptr)
        installToolBar(projectToolBar());
    // The Aucotec exchange's folder and definitions belong to the project
    // they were chosen for: the next exchange asks and reads them anew.
    qbr_AucotecInterfaceManager::deleteInstance();
    showMainMenuBar();
    openTreeWindow();
    if (clean && !vv::kernel().isReadOnly() && theDatabase().hasChangedObjects())
        theDatabase().commit();
    // The SAP updates the configuration asks for at opening time.
    ErpInterface settingsOfErp;
    if (settingsOfErp.isSapOn() && settingsOfErp.isSapUpdateOnOpen()) {
        // Each run gets the current project alone (all of its orders, notes
        // and revisions) in a collection of its own: a run may change the
        // collection it is given.
        using Run = bool (CustomerErpInterface::*)(const vc_String&, vc_Collection<zel_PropertyObject>&);
        auto update = [](Run run, const wchar_t* key) {
            vc_Collection<zel_PropertyObject> objects;
            if (zel_PropertyObject* current = ow_GlobalContext::instance().currentProject())
                objects.append(current);
            CustomerErpInterface erp;
            (erp.*run)(vc_String(key), objects);
        };
        const std::wstring system = settingsOfErp.sapSystem().wstr();
        if (system == L"YOK_TBS")
            update(&CustomerErpInterface::updateOrders, L"SAP_BEST_UPDT");
        else if (system == L"KQD-SAP") {
            update(&CustomerErpInterface::updateOrders, L"MENU_SAP_CMD_KQD_BESTUP");
            update(&CustomerErpInterface::updateShippingNotes, L"MENU_SAP_CMD_KQD_SHIPUP");
            update(&CustomerErpInterface::confirmRevisions, L"MENU_SAP_CMD_KQD_REVICN");
        }
    }
}

void zel_VoskareView::offerNewProject(zel_RootProject* store)
{
    vc_Collection<zel_PropertyObject> projects;
    const zel_TokenString noCodes("", ";");
    store->collectSubObjectsBySpec(projects, 1, noCodes, noCodes);
    // Offered only to a user the object manager would let make a project.
    if (projects.count() != 0 || !zel_ObjectManager::userMayCreate(zel_String("Project")))
        return;
    zel_Project* made = nullptr;
    try {
        made = new (PClassObject<zel_Project>::Pointer()) zel_Project(store);
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, vv::kUnit, __LINE__);
        return;
    }
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view != nullptr && view->editObject(made, 0, 0))
        return;
    // The user cancelled the new project's edit: it goes again.
    try {
        made->deleteObject();
    } catch (const PError&) {
        reportCaughtException(vv::kUnit, __LINE__);
    }
}

void zel_VoskareView::openProjectDatabaseByName(const vc_String& name, const vc_String& loid)
{
    giu_BusyPhase busy;
    ow_Database& database = theDatabase();
    database.setProjectDbName(name);
    const vc_String named = database.projectDbName();
    if (!database.connectDatabase(named)) {
        zel_ReportScope scope;
        if (scope) {
            scope->reportFormatted(L"%s %s  ( %s / %d )", vv::text(L"ERROR_PDBNOTCONNECT").c_str(), named.asWChar(),
                                   L"ICADVIEW", __LINE__);
            // The program then starts without a project: the user is told why.
            scope->showMessage((vv::text(L"ERROR_PDBNOTCONNECT") + L" " + named.wstr()).c_str());
        }
        database.setProjectDbName(vc_String());
        return;
    }
    database.setDefaultDatabase(named);
    zel_PropertyObject* store = zel_SelectionManager::instance().storeObject();
    setStoreObject(store);
    if (store != nullptr && !vv::kernel().isReadOnly()) {
        installToolBar(projectToolBar());
        showMainMenuBar();
        openTreeWindowsFor(loid);
    }
}

void zel_VoskareView::changeArticleDatabase()
{
    if (vv::kernel().isReadOnly()) {
        vv::showMessageKey(L"INFO_SESSION_READONLY");
        return;
    }
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("zel_ChangeArticleDb", nullptr, nullptr);
    else
        vv::showMessageKey(L"INFO_COMMAND_NOT_AVAILABLE");
}

void zel_VoskareView::updateProjectDatabases()
{
    if (vv::kernel().isReadOnly()) {
        vv::showMessageKey(L"INFO_SESSION_READONLY");
        return;
    }
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("zel_UpdateProjectDBs", nullptr, nullptr);
    else
        vv::showMessageKey(L"INFO_COMMAND_NOT_AVAILABLE");
}

void zel_VoskareView::reinitProjectDatabase()
{
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("cm_InitProjectDb", nullptr, nullptr);
    else
        vv::showMessageKey(L"INFO_COMMAND_NOT_AVAILABLE");
}

void zel_VoskareView::importFromSap()
{
    giu_BusyPhase busy;
    SapMaterialExchange().importMaterialsFromSapViaErrorManager();
}

void zel_VoskareView::showHelpContents()
{
    const zel_HelpFile help(zel_UcString(L"voskare"));
}
