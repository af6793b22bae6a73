// The check-out dialog itself: its entries and guard, the control set-up,
// the lists of target databases and projects, the option boxes, the
// protocol in the text editor and the switch to the work copy.

#include "gi_CheckOut.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "ProcessRunner.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_TypeManager.h"
#include "ow_UserManager.h"
#include "vc_FileWriter.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_TokenString.h"
#include "win_hostprobe.h"
#include "zel_CmdInfoManager.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_PropertyValueBox.h"
#include "zel_RootProject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace gi_CheckOut_dialog_cpp {

constexpr char kUnit[] = "icheckout";
constexpr int kDropDownWidth = 270;

const wchar_t* const kQuintarControls[] = {L"QUINTAR_SFB", L"QUINTAR_TXT", L"QUINTAR"};

zel_Project* asProject(zel_PropertyObject* object)
{
    if (object == nullptr || !object->is_instance_of(PClassObject<zel_Project>::Pointer(), 1))
        return nullptr;
    return static_cast<zel_Project*>(object);
}

win::HostProbe* g_probe = nullptr;

}  // namespace gi_CheckOut_dialog_cpp

using namespace gi_CheckOut_dialog_cpp;

// ----- settings ------------------------------------------------------------------

vc_String gi_CheckOut::defaultCheckDb()
{
    return settings::DefaultCheckDb.text();
}

vc_String gi_CheckOut::defaultServer()
{
    return settings::DefaultServer.text();
}

void gi_CheckOut::setHostProbe(win::HostProbe* probe)
{
    g_probe = probe;
}

// ----- entries ---------------------------------------------------------------------

bool gi_CheckOut::hasCheckSession(zel_Project* project)
{
    if (project == nullptr)
        return false;
    ow_CheckPrjManager* manager = project->getCheckPrjManager();
    if (manager == nullptr)
        return false;
    zel_TypeNumberList sessions;
    if (ow_TypeManager* types = project->typeManager())
        sessions.append(types->typeNumber(zel_String("VCS-CISS")));
    vc_Collection<zel_PropertyObject> found;
    manager->collectSubObjects(found, ow_LinkKind::STRUCTURE, sessions, zel_TypeNumberList());
    for (uint32_t i = 0; i < found.count(); ++i)
        if (found.at(i) != nullptr && std::string(found.at(i)->type().asChar()) == "VCS-CISS")
            return true;
    return false;
}

bool gi_CheckOut::refusedAsWorkCopy(zel_PropertyObject* object)
{
    if (!hasCheckSession(asProject(object->project())))
        return false;
    zel_ReportScope errors(false);
    if (errors)
        errors->showMessage(zel_LangInterface::langStr(vc_String(L"INFO_ALREADYCHECKEDOUT")).asWChar());
    return true;
}

void gi_CheckOut::open(zel_PropertyObject* object, bool copy)
{
    if (object == nullptr || refusedAsWorkCopy(object))
        return;
    objects.append(object);
    enter(copy);
}

void gi_CheckOut::openForObjects(const vc_Collection<zel_PropertyObject>& selection, bool copy)
{
    if (selection.count() == 0 || selection.at(0) == nullptr || refusedAsWorkCopy(selection.at(0)))
        return;
    for (uint32_t i = 0; i < selection.count(); ++i)
        objects.append(selection.at(i));
    enter(copy);
}

void gi_CheckOut::enter(bool copy)
{
    loadDialog(vc_String(L"igendlgf.vrf"), vc_String(copy ? L"CheckCopy" : L"CheckOut"));
    copyMode = copy;
    if (loadedDialog() == nullptr)
        return;
    // The title says what the run takes: the objects' names, up to three,
    // then how many more.
    constexpr std::uint32_t kNamed = 3;
    std::wstring names;
    for (std::uint32_t i = 0; i < objects.count() && i < kNamed; ++i)
        if (zel_PropertyObject* object = objects.at(i))
            names += (names.empty() ? L"" : L", ") + std::wstring(object->name().asWChar());
    if (objects.count() > kNamed)
        names += L" (+" + std::to_wstring(objects.count() - kNamed) + L")";
    if (!names.empty())
        loadedDialog()->setText(loadedDialog()->text() + L": " + names);
    setUpControls();
    showModal();
}

// ----- controls ----------------------------------------------------------------------

VCheckBox* gi_CheckOut::checkBox(const wchar_t* name)
{
    return kit_cast<VCheckBox>(findControl(vc_String(name)));
}

void gi_CheckOut::setChecked(const wchar_t* name, bool checked)
{
    if (VCheckBox* box = checkBox(name))
        box->setChecked(checked);
}

bool gi_CheckOut::isChecked(const wchar_t* name)
{
    VCheckBox* box = checkBox(name);
    return box != nullptr && box->isChecked();
}

void gi_CheckOut::enableControl(const wchar_t* name, bool enabled)
{
    if (VWindow* control = findControl(vc_String(name)))
        enabled ? control->enable() : control->disable();
}

void gi_CheckOut::hideQuintarControls()
{
    if (quintarOn())
        return;
    for (const wchar_t* name : kQuintarControls)
        if (VWindow* control = findControl(vc_String(name)))
            control->hide();
}

void gi_CheckOut::showFirstSheet()
{
    selectSheet(0);
    hideQuintarControls();
}

void gi_CheckOut::setUpControls()
{
    bindStandardControls(objects.count() > 0 ? objects.at(0) : nullptr);
    fillDatabaseList();

    const std::pair<const wchar_t*, bool> defaults[] = {
        {L"subobj", false},       {L"connections", true}, {L"resetobjrev", false}, {L"resetdocurev", false},
        {L"resetcreator", false}, {L"resetpacl", false},  {L"automerge", false},   {L"nodrawingsub", false},
    };
    for (const auto& d : defaults)
        setChecked(d.first, d.second);
    enableControl(L"resetcount", false);

    if (VCheckBox* read = checkBox(L"docuread")) {
        read->uponClick([this] { onDocuRead(); });
        read->setChecked(false);
        enableControl(L"docuread", documentChoiceEnabled);
    }
    if (VCheckBox* edit = checkBox(L"docuedit")) {
        edit->uponClick([this] { onDocuEdit(); });
        edit->setChecked(true);
        enableControl(L"docuedit", documentChoiceEnabled);
    }

    auto bind = [this](const wchar_t* name, void (gi_CheckOut::*handler)()) {
        if (auto* button = kit_cast<VButton>(findControl(vc_String(name))))
            button->uponClick([this, handler] { (this->*handler)(); });
    };
    bind(L"editor", &gi_CheckOut::onShowProtocol);
    bind(L"changework", &gi_CheckOut::onChangeWork);
    enableControl(L"changework", false);
    bind(L"abortimport", &gi_CheckOut::onAbort);
    enableControl(L"abortimport", false);
    bind(L"startcheck", &gi_CheckOut::onStart);
    hideQuintarControls();
}

int32_t gi_CheckOut::readOptions()
{
    int32_t bits = gi_CheckOutOption::MajorObjects;
    const std::pair<const wchar_t*, int32_t> boxes[] = {
        {L"subobj", gi_CheckOutOption::SubObjects},
        {L"lockobj", gi_CheckOutOption::LockObjects},
        {L"docuedit", gi_CheckOutOption::EditDocuments},
        {L"connections", gi_CheckOutOption::Connections},
        {L"resetpacl", gi_CheckOutOption::ResetAccess},
        {L"resetobjrev", gi_CheckOutOption::ResetObjectRev},
        {L"resetdocurev", gi_CheckOutOption::ResetDocumentRev},
        {L"resetcreator", gi_CheckOutOption::ResetCreator},
        {L"noreport", gi_CheckOutOption::NoReports},
        {L"automerge", gi_CheckOutOption::AutoMerge},
        {L"nodrawingsub", gi_CheckOutOption::NoDrawingSubs},
    };
    for (const auto& box : boxes)
        if (isChecked(box.first))
            bits |= box.second;
    if (!copyMode)
        bits |= gi_CheckOutOption::Connections;
    options = bits;
    return bits;
}

void gi_CheckOut::onDocuEdit()
{
    VCheckBox* edit = checkBox(L"docuedit");
    VCheckBox* read = checkBox(L"docuread");
    if (edit != nullptr && read != nullptr)
        read->setChecked(!edit->isChecked());
}

void gi_CheckOut::onDocuRead()
{
    VCheckBox* edit = checkBox(L"docuedit");
    VCheckBox* read = checkBox(L"docuread");
    if (edit != nullptr && read != nullptr)
        edit->setChecked(!read->isChecked());
}

// ----- the lists -----------------------------------------------------------------------

void gi_CheckOut::fillDatabaseList()
{
    auto* list = kit_cast<zel_PropertyValueBox>(findControl(vc_String(L"dblist")));
    if (list != nullptr) {
        list->setDropDownWidth(kDropDownWidth);
        list->uponChosen([this] { onDatabaseSelected(); });
    }
    ow_Database& db = theDatabase();
    std::vector<std::wstring> databases = vc_split(db.projectDatabaseNames().wstr(), L';', vc_Pieces::nonEmpty);
    const vc_String checkDb = defaultCheckDb();
    vc_String server = defaultServer();
    if (server.isEmpty() && !copyMode) {
        server = settings::CheckoutServer.text();
        if (!server.isEmpty())
            serverFromSetting = true;
    }

    std::vector<std::wstring> entries;
    int chosen = -1;
    auto append = [&](const vc_String& name) {
        entries.push_back(name.wstr());
        if (!checkDb.isEmpty() && db.sameDatabase(name, checkDb))
            chosen = static_cast<int>(entries.size()) - 1;
    };
    if (!serverFromSetting)
        for (const std::wstring& name : databases)
            if (!db.sameDatabase(name, db.projectDbName()))
                append(name);
    if (!server.isEmpty()) {
        if (server == db.localHostName()) {
            serverIsLocal = true;
            if (!serverFromSetting)
                databases = vc_split(db.localProjectDatabases().wstr(), L';', vc_Pieces::nonEmpty);
            for (const std::wstring& name : databases)
                append(name);
        } else {
            serverIsRemote = true;
            // A name that is no host name is never handed to ping.
            win::PingHostProbe ping;
            win::HostProbe& probe = g_probe != nullptr ? *g_probe : ping;
            if (probe.reachable(server.copyAsUTF8(), kPingTimeoutMs))
                for (const std::wstring& name :
                     vc_split(db.projectDatabasesOnNode(server).wstr(), L';', vc_Pieces::nonEmpty))
                    append(name);
        }
    }
    if (list != nullptr)
        list->setEntries(entries);
    // The list shows its first entry when the settings chose none: that is
    // the target the user sees, and Start takes it.
    if (chosen < 0 && !entries.empty())
        chosen = 0;
    if (chosen < 0) {
        enableControl(L"startcheck", false);
        return;
    }
    if (list != nullptr)
        list->setSelection(chosen);
    clientDbName = vc_String(entries[static_cast<std::size_t>(chosen)].c_str());
    // The target shown is chosen as the user's choice would choose it: its
    // projects are listed at once (a selection set here reaches no handler,
    // which left the list empty until the same database was chosen again).
    giu_GuiContext::instance().beginBusy();
    fillProjectList();
    giu_GuiContext::instance().endBusy();
}

void gi_CheckOut::onDatabaseSelected()
{
    auto* list = kit_cast<zel_PropertyValueBox>(findControl(vc_String(L"dblist")));
    clientDbName = vc_String();
    if (list != nullptr && list->selection() >= 0)
        clientDbName = vc_String(list->entries()[static_cast<std::size_t>(list->selection())].c_str());
    enableControl(L"startcheck", !clientDbName.isEmpty());
    giu_GuiContext::instance().beginBusy();
    fillProjectList();
    giu_GuiContext::instance().endBusy();
}

void gi_CheckOut::fillProjectList()
{
    auto* list = kit_cast<zel_PropertyValueBox>(findControl(vc_String(L"prjlist")));
    if (clientDbName.isEmpty() || list == nullptr)
        return;
    ow_Database& db = theDatabase();
    const bool connectedHere = !db.isConnected(clientDbName) && db.connectDatabase(clientDbName);
    std::vector<zel_Project*> projects;
    try {
        ow_DirtyHelper guard;
        const PLinkVstr found =
            PClassObject<zel_Project>::Pointer()->select(clientDbName.copyAsUTF8().c_str(), 1, PPredicate());
        for (std::size_t i = 0; i < found.size(); ++i)
            if (auto* p = static_cast<zel_Project*>(found[i].get()))
                projects.push_back(p);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        projects.clear();
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        projects.clear();
    }

    std::vector<std::wstring> names;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_PropertyObject* remembered = context.currentProject();
    for (zel_Project* candidate : projects) {
        try {
            if (candidate->getRootProject() == nullptr)
                continue;
            context.setCurrentProject(candidate, true);
            if (ow_UserManager::instance()->isProjectMember())
                names.push_back(candidate->name().asWChar());
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }
    }
    context.setCurrentProject(remembered, true);
    list->setEntries(names);
    if (connectedHere)
        db.disconnectDatabase(clientDbName);
}

// ----- protocol in the editor, switch to the work copy ---------------------------

vc_String gi_CheckOut::protocolFilePath()
{
    const vc_String folder = privateTempFolder();
    if (folder.isEmpty())
        return vc_String();
    vc_String path = folder;
    path += L"/protocol.txt";
    return path;
}

void gi_CheckOut::onShowProtocol()
{
    VWindow* control = findControl(vc_String(L"protocol"));
    const vc_String path = protocolFilePath();
    if (control == nullptr || path.isEmpty())
        return;
    vc_FileWriter writer;
    if (!writer.openReplacing(path, false))
        return;
    writer.writeLine(vc_String(control->text().c_str()));
    if (!writer.close())
        return;
    // The editor is the one the settings name, started with the file as
    // its one argument.
    const vc_String editor = settings::ProtocolEditor.text();
    if (editor.isEmpty() || !ProcessRunner().runExternalProgram(std::vector<std::wstring>{editor.wstr(), path.wstr()}))
        informationBox(L"%ls", zel_LangInterface::langStr(vc_String(L"ERROR_NONOTEPAD")).asWChar());
}

vc_String gi_CheckOut::writeUserFile()
{
    const vc_String path = privateTempFile("user");
    if (path.isEmpty())
        return path;
    const int fd = ::open(path.copyAsUTF8().c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return vc_String();
    const std::string loid = ow_UserManager::instance()->currentUserLoid().asChar();
    const bool written = ::write(fd, loid.data(), loid.size()) == static_cast<ssize_t>(loid.size());
    if (::close(fd) != 0 || !written) {
        ::unlink(path.copyAsUTF8().c_str());
        return vc_String();
    }
    return path;
}

void gi_CheckOut::onChangeWork()
{
    // The work copy opens in the engineering module the settings name. The
    // user's identity does not go on its command line, where every process
    // could read it: it lies in a file of this user only, which the module
    // reads and deletes.
    const vc_String program = settings::KovelProgram.text();
    ow_Database& db = theDatabase();
    db.commit();
    // Without a module to open it, or when it cannot start, the user is told
    // so and this program goes on as it was: it does not end for nothing.
    if (program.isEmpty()) {
        informationBox(L"%ls", zel_LangInterface::langStr(vc_String(L"INFO_NO_WORKCOPY_PROGRAM")).asWChar());
        return;
    }
    const vc_String userFile = writeUserFile();
    if (userFile.isEmpty() ||
        !ProcessRunner().runExternalProgram(std::vector<std::wstring>{program.wstr(), L"-UIDFILE:" + userFile.wstr(),
                                                                      L"MDI", clientDbName.wstr(), exitValue.wstr()})) {
        if (!userFile.isEmpty())
            ::unlink(userFile.copyAsUTF8().c_str());
        const std::wstring text =
            zel_LangInterface::langStr(vc_String(L"INFO_WORKCOPY_PROGRAM_NOT_STARTED")).wstr() + L" " + program.wstr();
        informationBox(L"%ls", text.c_str());
        return;
    }
    giu_GuiContext& gui = giu_GuiContext::instance();
    if (gui.appMode() != 1) {
        if (zel_InfoManager* view = gui.mainView()) {
            // Asked, not made: the frame closes through its own close
            // handling once this dialog has gone.
            zel_CmdInfoManager::postClose(view);
        } else {
            db.closeSession(true);
            std::exit(0);
        }
    }
    close();
}
