#include "zel_SelectProjectCmd.h"

#include "CmdSystem.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_DocuManager.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_SelectProjectDbCmd.h"
#include "zel_TipHelp.h"
#include "zel_TreeDialog.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace zel_SelectProjectCmd_cpp {

// The process works in the current project's folder.
void enterProjectFolder()
{
    auto* project = dynamic_cast<zel_Project*>(ow_GlobalContext::instance().currentProject());
    if (project == nullptr)
        return;
    const zel_UcString path = project->getProjectPath();
    if (path.asWChar() == nullptr || *path.asWChar() == 0)
        return;
    // A folder that is gone leaves the working directory as it was.
    std::error_code failed;
    std::filesystem::current_path(std::filesystem::path(win::ToOsPath(path.asWChar())), failed);
}

bool userValueIsOne(const wchar_t* name)
{
    return vc_Environment::getRegUserVar(vc_String(), vc_String(name)).wstr() == L"1";
}

}  // namespace zel_SelectProjectCmd_cpp

using namespace zel_SelectProjectCmd_cpp;

zel_SelectProjectCmd::zel_SelectProjectCmd(const zel_SelectProjectCmd& other) : zel_Command(other)
{
    reportError(zel_UcString(L"zel_SelectProjectCmd operator= not implemented"));
}

void zel_SelectProjectCmd::handOverDrawing()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    ow_Database& database = theDatabase();
    zel_CadDrawing* drawing = context.currentDrawing();
    if (zel_XCadEvent* cad = ow_UtilityContext::instance().cadApplication())
        cad->setDrawingVariable(0, zel_UcString(L"ZEL_FILE_2_OPEN"), drawing->name());
    ow_FileUtil files;
    files.writeStartUpFile(database.projectDbName(), vc_String(database.loidText(drawing).asChar()), vc_String(L"open"),
                           nullptr);

    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (zel_DocuManager::docuManager()->initSystem(view) != 0 && zel_DocuManager::docuManager()->status(drawing) == 1) {
        const bool checkOut =
            view != nullptr &&
            view->askYesNo(false, zel_LangInterface::langStr(vc_String(L"TITLE_DOCUMGR")).wstr().c_str(),
                           zel_LangInterface::langStr(vc_String(L"YESNO_CHECKOUTQUEST")).wstr().c_str());
        if (checkOut) {
            if (zel_DocuManager::docuManager()->checkOut(drawing) != 0) {
                zel_DocuManager::docuManager()->readValues(drawing);
            } else {
                giu_GuiContext::instance().endBusy();
                zel_ReportScope errors;
                errors->showMessage(
                    zel_LangInterface::langStr(vc_String(L"INFO_ERRORON_CANCELCHECKOUT")).wstr().c_str());
            }
        }
    }
}

int zel_SelectProjectCmd::step()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (zel_CadDrawing* drawing = context.currentDrawing()) {
        if (zel_PropertyObject* project = drawing->project()) {
            context.setCurrentProject(project, true);
            enterProjectFolder();
            return 1;
        }
    }
    ow_Database& database = theDatabase();
    while (context.currentProject() == nullptr) {
        const vc_String open = database.projectDbName();
        if (!open.isEmpty() && database.isConnected(open)) {
            database.commit();
            database.disconnectDatabase(open);
            database.setProjectDbName(vc_String());
        }
        zel_PropertyObject* formerProject = context.currentProject();
        zel_CadDrawing* formerDrawing = context.currentDrawing();
        {
            zel_SelectProjectDbCmd select;
            select.run();
        }
        if (context.currentProject() != nullptr) {
            enterProjectFolder();
            if (context.currentDrawing() != nullptr) {
                handOverDrawing();
                context.setCurrentProject(formerProject, true);
                context.setCurrentDrawing(formerDrawing);
                return 1;
            }
            zel_CadDrawing* drawing = nullptr;
            if (zel_ObjectManager* objects = context.objectManager())
                drawing = objects->createDrawing(L"CadDrawing");
            context.setCurrentDrawing(drawing);
            if (auto* project = dynamic_cast<zel_Project*>(context.currentProject()); project && drawing)
                project->addStructureObject(drawing);
            return 1;
        }
        if (zel_XCadEvent* cad = ow_UtilityContext::instance().cadApplication()) {
            const zel_UcString recorded = cad->drawingProjectDbName(0);
            if (recorded.asWChar() != nullptr && std::wstring(recorded.asWChar()) == L"REVISION")
                return 1;
        }
        // Without a main view nobody can be asked: that counts as giving up,
        // never as a request to ask again.
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        if (view == nullptr ||
            !view->askYesNo(true, L"", zel_LangInterface::langStr(vc_String(L"ERROR_NOPROJECTSELECT")).wstr().c_str()))
            return 3;
    }
    return 1;
}

int zel_ProjectTreeCmd::step()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (context.currentProject() == nullptr)
        setChild(new zel_SelectProjectCmd(interpreter()));
    // With no project chosen there is no tree to show.
    if (context.currentProject() == nullptr)
        return 1;
    zel_TreeDialog dialog(giu_GuiContext::instance().dialogParent());
    dialog.loadTreeDialog(context.currentProject());
    return 1;
}

int zel_OpenTreeCmd::step()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr || context.currentProject() == nullptr)
        return 1;
    if (userValueIsOne(L"INVOKE_OLD_SYNC_DRAWING")) {
        if (zel_TreeDialog* window = CmdSystem::treeWindow()) {
            window->showModal();
        } else {
            auto* made = new zel_TreeDialog(giu_GuiContext::instance().dialogParent());
            CmdSystem::setTreeWindow(made);
            made->loadTreeDialog(context.currentProject());
        }
        if (zel_TreeDialog* window = CmdSystem::treeWindow()) {
            if (settings::CloseTreeInCad.on()) {
                CmdSystem::setTreeWindow(nullptr);
                delete window;
            }
        }
        zel_TipHelp::deleteGlobal();
        return 1;
    }
    if (CmdSystem::outsideTreeDialog() == nullptr)
        CmdSystem::setOutsideTreeDialog(view->newTreeDialog());
    if (auto* outside = static_cast<zel_OutsideTreeDialog*>(CmdSystem::outsideTreeDialog()))
        outside->showTree(context.currentProject(), 0, L"");
    return 1;
}
