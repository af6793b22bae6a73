#include "zel_CloseVoskareCmd.h"

#include "CmdSystem.h"
#include "ErpInterface.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_DependencyTable.h"
#include "ow_GlobalContext.h"
#include "ow_UndoManager.h"
#include "ow_UtilityContext.h"
#include "owu_ConnectionManager.h"
#include "owu_MLController.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_ErrorReport.h"
#include "zel_GraphicKey.h"
#include "zel_InfoManager.h"
#include "zel_ObjectManager.h"
#include "zel_SelectionManager.h"
#include "zel_TreeDialog.h"
#include "zel_UcTokenString.h"
#include "zel_XCadEvent.h"

zel_CloseVoskareCmd::~zel_CloseVoskareCmd() = default;

int zel_CloseVoskareCmd::step()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    ow_UtilityContext& utilities = ow_UtilityContext::instance();
    giu_GuiContext& gui = giu_GuiContext::instance();

    releaseSymbols();
    // The piping connection manager forgets the work state of a run an error
    // broke off; its catalogue prototypes lie in the waste basket of the
    // closing databases: its clone cache must not outlive them. The
    // centre-line controller forgets its line records and templates.
    owu_ConnectionManager& pipes = owu_ConnectionManager::instance();
    pipes.endRun();
    pipes.clearCloneCache();
    if (owu_MLController* controller = utilities.centreLineController())
        controller->reset();

    ow_Database& database = theDatabase();
    if (!database.isSessionOpen())
        return 1;

    if (zel_XCadEvent* host = utilities.cadApplication())
        host->sessionClosing();

    // The object manager builds its rule tables again on its next need: the
    // connection and link tables and the link-information table go as every
    // session close drops them; the graphic link table too, since the next
    // session's object manager may define other graphic links.
    zel_ObjectManager::discardSessionTables();
    delete context.assignDependencies();
    context.setAssignDependencies(nullptr);

    // The registered error manager belongs to whoever registered it; taken
    // out of the context, the next report makes a new one of its own.
    context.setErrorManager(nullptr);

    if (zel_TreeDialog* tree = CmdSystem::treeWindow()) {
        CmdSystem::setTreeWindow(nullptr);
        delete tree;
    }

    zel_SelectionManager::instance().clearMapEntries();
    // The keys stay their owners' (the main view deletes the ones it made).
    if (vc_Collection<zel_GraphicKey>* keys = utilities.entryCollection())
        keys->clear();

    zel_InfoManager* mainView = gui.mainView();
    if (mainView != nullptr)
        mainView->closeInfoSystem();

    if (m_fullClose) {
        ow_UndoManager::release();
        gui.clearTreeDefinitions();
        gui.preferredTreeDefinitions().clearAndDestroy();
    }

    ErpInterface::closeSapSharedMemory();

    context.setCurrentProject(nullptr, true);
    context.setCurrentDrawing(nullptr);

    if (vc_Environment::useDatabase() != 0 && database.isSessionOpen()) {
        database.closeSession(false);
        database.setProjectDbName(vc_String());
    }
    return 1;
}
