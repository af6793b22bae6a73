// Source unit idbnet: new projects of a database, the folder of a
// database's project files, the recycle bin, and the start of the
// engineering module.
#include "zel_DbNetworkInfo.h"
#include "zel_DbNetworkInfo_transfer.h"

#include "PError.h"
#include "ProcessRunner.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "kit.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "owu_DefaultObjectUtil.h"
#include "owu_QbrArchiv.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_file.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_RootProject.h"
#include "zel_SelectionManager.h"

#include <string>
#include <vector>

namespace zel_DbNetworkInfo_project_cpp {

using namespace zel_DbNetworkInfo_transfer;

// The wait state of the kit from here to the end of the command, on every path.
class Busy {
public:
    Busy() { giu_GuiContext::instance().beginBusy(); }
    ~Busy() { giu_GuiContext::instance().endBusy(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

// The entry's database connected as the project and default database, with
// its root project (made when missing); everything set back at the end.
class RootProjectScope {
public:
    explicit RootProjectScope(const vc_String& database) : m_database(database)
    {
        ow_Database& db = theDatabase();
        m_connected = db.connectDatabase(database);
        if (!m_connected)
            return;
        db.setProjectDbName(database);
        db.setDefaultDatabase(database);
        m_root = zel_SelectionManager::instance().storeObject();
    }
    ~RootProjectScope()
    {
        if (!m_connected)
            return;
        ow_Database& db = theDatabase();
        db.commit();
        db.setProjectDbName(vc_String());
        db.disconnectDatabase(m_database);
        db.setDefaultDatabase(db.definitionDbName());
    }
    RootProjectScope(const RootProjectScope&) = delete;
    RootProjectScope& operator=(const RootProjectScope&) = delete;
    bool connected() const { return m_connected; }
    zel_RootProject* root() const { return m_root; }

private:
    vc_String m_database;
    bool m_connected = false;
    zel_RootProject* m_root = nullptr;
};

}  // namespace zel_DbNetworkInfo_project_cpp

namespace ntxProject = zel_DbNetworkInfo_project_cpp;

// ===== new project ================================================================================

void zel_DbNetworkInfo::newProject(VMenuItem&)
{
    if (m_entry == nullptr || ow_DbNetwork::hostStatus(m_entry) != 0)
        return;
    ntxProject::Busy busy;
    const vc_String database(m_entry->name().asWChar());
    ntxProject::RootProjectScope scope(database);
    if (!scope.connected() || scope.root() == nullptr)
        return;
    zel_RootProject* root = scope.root();

    // The right the object manager asks before it makes a project is asked
    // first, so that no road makes one without it: a refusal is said.
    if (!giu_mayCreateOrSay(zel_String("Project"))) {
        m_entry->setLoid(theDatabase().loidText(root));
        return;
    }
    zel_ObjectManager* manager =
        owu_DefaultObjectUtil::ensureObjectManager() ? ow_GlobalContext::instance().objectManager() : nullptr;
    zel_WorldObject* made = manager != nullptr ? manager->createObject(L"Project") : nullptr;
    auto* project = dynamic_cast<zel_Project*>(made);
    if (project == nullptr) {
        // No default object makes a project: a plain one instead, and an
        // object of another class that the default object made goes again.
        if (made != nullptr) {
            zel_ObjectDeleter deleter;
            deleter.deleteObject(made, 0, true, false, false);
        }
        project = new (PClassObject<zel_Project>::Pointer()) zel_Project;
    }
    const vc_String language = vc_Environment::language();
    project->setPropertyText(vc_String(L"LANGUAGE"), language, false);
    if (ow_ArticleManager* articles = project->getArticleManager())
        articles->switchLanguage(language);

    bool kept = true;
    if (settings::ShowObjectEditorOnNew.on()) {
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        kept = view != nullptr && view->editObject(project, 0, 0);
    }
    if (kept) {
        root->addProject(project);
    } else {
        zel_ObjectDeleter deleter;
        deleter.deleteObject(project, 0, true, false, true);
        project = nullptr;
    }
    m_entry->setLoid(theDatabase().loidText(root));
    if (project == nullptr)
        return;
    const std::wstring defaults = vc_Environment::globalCfgPath().wstr() + L"/ProjectDefaults/";
    if (win::FileExists(defaults + L"CompanyData.xml"))
        importProjectDefaultsFile(this, project, vc_String((defaults + L"CompanyData.xml").c_str()));
    if (settings::LoadProjectDefaults.on() && win::FileExists(defaults + L"QBR.xml"))
        importProjectDefaultsFile(this, project, vc_String((defaults + L"QBR.xml").c_str()));
    loadProjectDefaults(this, project);
}

// ===== the folder of the project files ============================================================

void zel_DbNetworkInfo::changeDatabaseFolder(VMenuItem&)
{
    if (m_entry == nullptr || ow_DbNetwork::hostStatus(m_entry) != 0)
        return;
    ntxProject::Busy busy;
    ntxProject::RootProjectScope scope(vc_String(m_entry->name().asWChar()));
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (!scope.connected() || scope.root() == nullptr || view == nullptr)
        return;
    const zel_UcString current = scope.root()->getPath();
    bool confirmed = false;
    const zel_UcString answer =
        view->askText(confirmed, nullptr, current.asWChar(), ntxProject::text(L"ASK_PATHNAME").asWChar());
    // The root project refuses a name that is no folder name and keeps the old one.
    if (confirmed)
        scope.root()->setPath(answer);
}

// ===== the recycle bin ============================================================================

void zel_DbNetworkInfo::moveToRecycleBin(VMenuItem&)
{
    const vc_String group = settings::RecycleBinFolder.text();
    if (!typeIs(m_entry, "VCS-DB") || group.isEmpty())
        return;
    owu_QbrArchiv archive;
    if (!archive.assignArchiveGroup(m_entry, group) && !archive.errorText().isEmpty()) {
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
            view->errorBoxCaption(ntxProject::text(L"ERROR_ATTENTIONE").asWChar(), L"%s", archive.errorText());
    }
    theDatabase().commit();
}

// ===== the engineering module =====

bool zel_DbNetworkInfo::acceptStartDialog()
{
    for (VWindow* window = this; window != nullptr; window = window->parentWindow()) {
        for (const VClass* record = &window->classOf(); record != nullptr; record = record->base()) {
            if (record->name() == "gi_SelectStartObjectDialog") {
                if (auto* dialog = kit_cast<zel_InfoObject>(window))
                    dialog->okPressed();
                return true;
            }
        }
    }
    return false;
}

void zel_DbNetworkInfo::startKovel(VMenuItem&)
{
    if (ow_GlobalContext::instance().applicationName() == zel_String("Kovel")) {
        acceptStartDialog();
        return;
    }
    if (m_entry == nullptr)
        return;
    zel_PersistentObject* opened = openEntryObject();
    if (opened == nullptr)
        return;
    zel_String loid = m_entry->loid();
    vc_String database;
    ow_DbNetwork* parent = m_entry->parentEntry();
    if (typeIs(m_entry, "VCS-DB")) {
        database = vc_String(m_entry->name().asWChar());
    } else if (typeIs(m_entry, "Project") && parent != nullptr) {
        database = vc_String(parent->name().asWChar());
    } else if (typeIs(m_entry, "CTN-TASK") && parent != nullptr) {
        try {
            if (ow_DbNetwork* grandparent = parent->parentEntry()) {
                database = vc_String(grandparent->name().asWChar());
                loid = parent->loid();
            }
        } catch (const PError&) {
            reportCaughtDatabaseError(ntxProject::text(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"),
                                      ntxProject::kTransferUnit, __LINE__);
        }
    }
    // The module is a program of the installation, named by the settings;
    // its arguments are words of their own.
    const vc_String program = settings::KovelProgram.text();
    // Without a module, or when it cannot start, the user is told so: the
    // entry would otherwise end without a word.
    if (program.isEmpty()) {
        informationBox(L"%ls", ntxProject::text(L"INFO_NO_ENGINEERING_PROGRAM").asWChar());
    } else if (loid.length() > 0 && !database.isEmpty()) {
        const std::vector<std::wstring> args{
            program.wstr(), L"-UID:" + vc_String(ow_UserManager::instance()->currentUserLoid().asChar()).wstr(), L"MDI",
            database.wstr(), vc_String(loid.asChar()).wstr()};
        theDatabase().commit();
        if (!ProcessRunner().runExternalProgram(args)) {
            const std::wstring text =
                ntxProject::text(L"INFO_ENGINEERING_PROGRAM_NOT_STARTED").wstr() + L" " + program.wstr();
            informationBox(L"%ls", text.c_str());
        }
    }
    closeEntryObject();
}
