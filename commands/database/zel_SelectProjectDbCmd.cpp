#include "zel_SelectProjectDbCmd.h"

#include "QBRDatabaseMgr.h"
#include "cm_KeyedReport.h"
#include "gi_SelectStartObjectDialog.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

#include <string>

namespace zel_SelectProjectDbCmd_cpp {
// Ends the busy phase on every way out.
// The language text of a key (the view shows the texts it is given).
std::wstring prjDbText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// Why the chosen database is not opened, for the user: the error file alone
// is read by nobody who chose it.
void tellUser(const std::wstring& text)
{
    zel_ReportScope scope;
    if (scope)
        scope->showMessage(text.c_str());
}

class Busy {
public:
    Busy() { giu_GuiContext::instance().beginBusy(); }
    ~Busy() { giu_GuiContext::instance().endBusy(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};
}  // namespace zel_SelectProjectDbCmd_cpp

using zel_SelectProjectDbCmd_cpp::prjDbText;

bool zel_SelectProjectDbCmd::drawingAllowsChoice()
{
    zel_XCadEvent* cad = ow_UtilityContext::instance().cadApplication();
    if (cad == nullptr)
        return true;
    ow_Database& database = theDatabase();
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    const zel_UcString recorded = cad->drawingProjectDbName(0);
    const std::wstring name = recorded.asWChar() != nullptr ? recorded.asWChar() : L"";
    if (name == L"REVISION") {
        if (view != nullptr)
            view->infoBox(prjDbText(L"ERROR_ATTENTIONE").c_str(), prjDbText(L"INFO_DRAWINGISREVISION").c_str());
        database.setProjectDbName(vc_String());
        return false;
    }
    if (!name.empty() && !database.databaseExists(vc_String(name))) {
        if (view != nullptr)
            view->errorBoxCaption(prjDbText(L"ERROR_ATTENTIONE").c_str(),
                                  prjDbText(L"ERROR_DBINDRAWINGDOESNTEXIST").c_str(), name);
        database.setProjectDbName(vc_String());
        if (view != nullptr && view->askYesNo(false, prjDbText(L"TITLE_DRAWINGCLEAN").c_str(),
                                              prjDbText(L"YESNO_ISDRAWINGTOCLEAN").c_str()))
            cad->cleanDrawing(0);
        return false;
    }
    return true;
}

void zel_SelectProjectDbCmd::choose(vc_String& filePath)
{
    m_objectLoid = zel_String("");
    m_databaseName = vc_String();
    filePath = vc_String();
    const vc_String setting = vc_Environment::getRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_HLV_DIALOG"));
    if (setting.wstr() == L"1") {
        gi_SelectStartObjectDialog dialog(giu_GuiContext::instance().dialogParent());
        dialog.run(m_databaseName, m_objectLoid);
        filePath = vc_String(dialog.dbFilePath().asWChar());
        return;
    }
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    auto* choice = view != nullptr ? static_cast<zel_ProjectDbChoice*>(view->newSelectProjectDbDialog()) : nullptr;
    if (choice == nullptr)
        return;
    choice->select(m_databaseName, m_objectLoid);
    filePath = choice->filePath();
    delete choice;
}

void zel_SelectProjectDbCmd::openChosen(const vc_String& filePath)
{
    zel_SelectProjectDbCmd_cpp::Busy busy;
    ow_Database& database = theDatabase();
    ow_GlobalContext& context = ow_GlobalContext::instance();
    database.setProjectDbName(m_databaseName);
    const vc_String named = database.projectDbName();
    if (!database.connectDatabase(named)) {
        cm_reportKeyedAndTell(L"ERROR_PDBNOTCONNECT", "CSELPDB", __LINE__, named);
        database.setProjectDbName(vc_String());
    } else if (database.isShared(named) || ow_KernelState::instance().isLockFree()) {
        database.setDefaultDatabase(named);
    } else {
        // Another client has the database open: this session, which takes
        // locks, does not work in it.
        database.disconnectDatabase(named);
        database.setProjectDbName(vc_String());
        zel_SelectProjectDbCmd_cpp::tellUser(prjDbText(L"INFO_PDBOPENELSEWHERE") + L" " + named.wstr());
    }
    auto* object = dynamic_cast<zel_PropertyObject*>(database.objectFromLoid(m_objectLoid));
    if (object == nullptr)
        return;
    context.setCurrentProject(object->project(), true);
    if (zel_PropertyObject* project = context.currentProject())
        project->setPropertyText(vc_String(L"DBFILEPATH"), filePath, false);
    auto* drawing = dynamic_cast<zel_CadDrawing*>(object);
    if (drawing == nullptr || ow_UtilityContext::instance().cadApplication() == nullptr)
        return;
    context.setCurrentDrawing(drawing);
    giu_DocumentUtil documents;
    if (!documents.readOutDrawingTree(drawing, true)) {
        context.setCurrentDrawing(nullptr);
        context.setCurrentProject(nullptr, true);
    }
    if (zel_CadDrawing* current = context.currentDrawing()) {
        context.setDrawingLoidText(database.loidText(current).asChar());
        context.setDrawingDatabaseName(m_databaseName.wstr().c_str());
        if (zel_PropertyObject* project = current->project())
            project->setPropertyText(vc_String(L"DBFILEPATH"), filePath, false);
    }
}

int zel_SelectProjectDbCmd::step()
{
    if (!drawingAllowsChoice())
        return 1;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    context.setDrawingLoidText("");
    context.setDrawingDatabaseName(L"");
    vc_String filePath;
    choose(filePath);
    if (m_databaseName.isEmpty()) {
        theDatabase().setProjectDbName(vc_String());
        return 1;
    }
    openChosen(filePath);
    return 1;
}
