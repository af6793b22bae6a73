#include "cm_InitProjectDb.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_SuiteDialogs.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_file.h"
#include "zel_DefinitionObjectReadCmd.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_SelectDbInfo.h"
#include "zel_UpdateManager.h"
#include "zel_WaitDialog.h"

#include <memory>
#include <string>

namespace cm_InitProjectDb_cpp {

const char* const kUnit = "cm_InitProjectDb";

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

ui::Handle ownerHandle()
{
    VWindow* owner = giu_GuiContext::instance().dialogParent();
    return owner != nullptr ? owner->topLevelWindow()->handle() : 0;
}

// A question with two or three buttons, answered with the number of the
// button chosen (0: none). The main view's box serves when it has its
// boxes; otherwise the kit's own box asks, so that a user can still answer:
// a view without boxes answers 0 to every question, which would end every
// interactive initialisation unasked.
int askButtons(const std::wstring& question, const std::vector<std::wstring>& buttons)
{
    const bool three = buttons.size() == 3;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view != nullptr && view->messageBoxes() != nullptr)
        return view->askWithButtons(three, L"", buttons[0].c_str(), buttons[1].c_str(),
                                    three ? buttons[2].c_str() : nullptr, question.c_str(), zel_MessageArgs());
    ui::Question box;
    box.text = question;
    box.buttons = buttons;
    box.defaultButton = 1;
    const int answer = ui::Core::instance().ask(ownerHandle(), box);
    return answer >= 1 && answer <= static_cast<int>(buttons.size()) ? answer : 0;
}

bool holdsAdministratorRight()
{
    ow_UserManager* users = ow_UserManager::instance();
    return users != nullptr && users->isAdministrator() != 0;
}

void warnNoRights()
{
    zel_ReportScope scope(true);
    const std::wstring warning = text(L"SYSWARNING_NOADMINRIGHTS");
    scope->reportWarning(warning.c_str());
    // The refusal is the command's whole answer: the user is told, not
    // only the error file.
    scope->showMessage(warning.c_str());
}

std::wstring joined(const std::wstring& folder, const std::wstring& name)
{
    if (!folder.empty() && (folder.back() == L'/' || folder.back() == L'\\'))
        return folder + name;
    return folder + L"/" + name;
}

// What one database's initialisation changes in the session, given back on
// every way out (normal end or exception) as far as it was changed.
class DatabaseScope {
public:
    explicit DatabaseScope(const vc_String& name) : m_name(name) {}
    DatabaseScope(const DatabaseScope&) = delete;
    DatabaseScope& operator=(const DatabaseScope&) = delete;

    void enter()
    {
        ow_KernelState::instance().setCalculationOff(true);
        m_calculationOff = true;
        ow_Database& db = theDatabase();
        if (!db.isConnected(m_name)) {
            if (db.connectDatabase(m_name))
                m_connectedHere = true;
        }
        m_previousDefault = db.defaultDatabaseName();
        m_defaultChanged = true;
        db.setDefaultDatabase(m_name);
        m_project = ow_GlobalContext::instance().currentProject();
        m_projectTaken = true;
        // Taken away for the read only: neither the project nor the update
        // manager is told, and it comes back the same way.
        ow_GlobalContext::instance().storeCurrentProject(nullptr);
    }

    ~DatabaseScope()
    {
        try {
            if (m_projectTaken)
                ow_GlobalContext::instance().storeCurrentProject(m_project);
            ow_Database& db = theDatabase();
            if (m_defaultChanged)
                db.setDefaultDatabase(m_previousDefault);
            if (m_connectedHere)
                db.disconnectDatabase(m_name);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }
        if (m_calculationOff)
            ow_KernelState::instance().setCalculationOff(false);
    }

private:
    vc_String m_name;
    vc_String m_previousDefault;
    zel_PropertyObject* m_project = nullptr;
    bool m_calculationOff = false;
    bool m_connectedHere = false;
    bool m_defaultChanged = false;
    bool m_projectTaken = false;
};

}  // namespace cm_InitProjectDb_cpp

namespace ipd = cm_InitProjectDb_cpp;

cm_InitProjectDb::cm_InitProjectDb()
{
    reset();
}

cm_InitProjectDb::cm_InitProjectDb(zel_PropertyObject* project)
{
    reset();
    m_project = project;
}

cm_InitProjectDb::~cm_InitProjectDb()
{
    vc_Environment::setMultiUser(m_savedMultiUser);
    m_files.clearAndDestroy();
    m_databases.clearAndDestroy();
}

void cm_InitProjectDb::reset()
{
    m_project = nullptr;
    m_reset = false;
    m_result = false;
    m_calledByProgram = false;
    m_savedMultiUser = vc_Environment::multiUser();
    vc_Environment::setMultiUser(vc_NoMultiUser);
}

int cm_InitProjectDb::initProjectDb(const vc_String& database, const vc_String& folder, int reset)
{
    m_folder = folder;
    m_reset = reset != 0;
    m_databases.append(new vc_String(database));
    m_calledByProgram = true;
    return run();
}

int cm_InitProjectDb::step()
{
    // Whoever starts it, the initialisation rewrites a database's
    // definitions: the program's road is checked like the user's.
    if (!ipd::holdsAdministratorRight()) {
        ipd::warnNoRights();
        return 1;
    }
    switch (m_step) {
    case 1:
        return chooseDefinitionFiles();
    case 2:
        return chooseDatabases();
    case 3:
        return askReset();
    case 4:
        return initialiseDatabases();
    default:
        stepHook();
        return 1;
    }
}

int cm_InitProjectDb::chooseDefinitionFiles()
{
    std::wstring folder = m_folder.wstr();
    if (folder.empty()) {
        // The chosen folder serves this run only.
        vc_String chosen = vc_Environment::defaultPath();
        if (giu_SuiteDialogs::instance().selectDirectory(zel_LangInterface::langStr(vc_String(L"TEXT_PATHSELECT")),
                                                         vc_Environment::defaultPath(), chosen) != 1)
            return 1;
        folder = chosen.wstr();
        if (folder.empty())
            return 1;
    }
    const std::vector<win::FindData> found = win::FindFiles(ipd::joined(folder, L"*.obj"));
    for (const win::FindData& entry : found) {
        if (entry.isDirectory)
            continue;
        m_files.append(new vc_String(ipd::joined(folder, entry.name).c_str()));
    }
    if (m_files.count() != 0)
        return 0;
    // The user chose a folder and would see nothing happen: the folder is
    // named. The program's road reports nothing.
    if (!m_calledByProgram) {
        zel_ReportScope scope(true);
        scope->showMessage(
            placeArgument(zel_LangInterface::langStr(vc_String(L"INFO_NO_DEFINITION_FILES")), vc_String(folder.c_str()))
                .wstr()
                .c_str());
    }
    return 1;
}

int cm_InitProjectDb::chooseDatabases()
{
    if (m_project != nullptr) {
        if (m_databases.count() == 0)
            m_databases.append(new vc_String(m_project->databaseName()));
        return 0;
    }
    if (m_databases.count() == 0) {
        std::unique_ptr<zel_SelectDbInfo> dialog(new zel_SelectDbInfo(giu_GuiContext::instance().dialogParent()));
        dialog->selectDatabase(vc_String(L""), true);
        dialog->selectedNames(m_databases);
    }
    return m_databases.count() == 0 ? 1 : 0;
}

int cm_InitProjectDb::askReset()
{
    if (m_calledByProgram)
        return 0;
    const std::vector<std::wstring> buttons{ipd::text(L"TEXT_YES"), ipd::text(L"TEXT_NO"), ipd::text(L"TEXT_CANCEL")};
    switch (ipd::askButtons(ipd::text(L"YESNO_RESETTODEFAULT"), buttons)) {
    case 1:
        m_reset = true;
        break;
    case 2:
        m_reset = false;
        return 0;
    default:
        return 1;
    }
    // Resetting overwrites the values of existing objects: confirmed once
    // more, Yes (1) goes on.
    const int confirmed =
        ipd::askButtons(ipd::text(L"YESNO_RESETTODEFAULT2"), {ipd::text(L"TEXT_YES"), ipd::text(L"TEXT_NO")});
    return confirmed == 1 ? 0 : 1;
}

int cm_InitProjectDb::initialiseDatabases()
{
    zel_UpdateManager* notices = zel_UpdateManager::instance();
    notices->setMode(0);
    bool allOk = true;
    for (std::uint32_t i = 0; i < m_databases.count(); ++i) {
        const vc_String name = *m_databases.at(i);
        try {
            ipd::DatabaseScope scope(name);
            scope.enter();
            if (!readDefinitionFiles(name))
                allOk = false;
            m_result = allOk;
        } catch (...) {
            reportCaughtException(ipd::kUnit, __LINE__);
            // A database left half read is no success: the final message
            // must not claim one.
            allOk = false;
            m_result = false;
        }
    }
    notices->setMode(1);
    if (!allOk)
        return 2;
    if (m_calledByProgram)
        return 1;
    zel_ReportScope scope(true);
    scope->showMessage(ipd::text(L"INFO_INITIALIZEREADY").c_str());
    return 1;
}

bool cm_InitProjectDb::readDefinitionFiles(const vc_String& database)
{
    std::unique_ptr<zel_WaitDialog> wait;
    if (VWindow* parent = giu_GuiContext::instance().dialogParent()) {
        wait.reset(new zel_WaitDialog(parent));
        wait->open();
        wait->restorePlacement(true);
    }
    const bool likeProject = settings::DefExtInitLikePrjDbInit.on();
    bool ok = true;
    for (std::uint32_t i = 0; i < m_files.count(); ++i) {
        zel_DefinitionObjectReadCmd reader(*m_files.at(i), database, m_project, m_reset, likeProject);
        if (reader.run() == 2)
            ok = false;
    }
    if (wait)
        wait->setProgress(100, zel_LangInterface::langStr(vc_String(L"TEXT_READY")));
    return ok;
}
