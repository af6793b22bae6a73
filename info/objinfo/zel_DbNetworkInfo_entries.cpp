// Source unit idbnet: opening the object an entry stands for, the domain
// change, the structure commands on entries (new document group, delete,
// unlink), the work copies and the reload of the tree.
#include "zel_DbNetworkInfo.h"

#include "QBRDatabaseMgr.h"

#include "PError.h"
#include "ProcessRunner.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "gi_CheckDialogs.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "kit_Notifier.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "vc_Settings.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_UpdateManagerInfo.h"

#include <cstdlib>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

namespace zel_DbNetworkInfo_entries_cpp {

const char kUnit[] = "idbnet";

std::wstring langText(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

// The busy state for the time of a scope, ended on every way out. One end
// ends every begin: a phase inside another leaves the outer one's end to it.
class BusyPhase {
public:
    BusyPhase() : m_outer(!VNotifier::instance().isBusy())
    {
        if (m_outer)
            giu_GuiContext::instance().beginBusy();
    }
    ~BusyPhase()
    {
        if (m_outer)
            giu_GuiContext::instance().endBusy();
    }
    BusyPhase(const BusyPhase&) = delete;
    BusyPhase& operator=(const BusyPhase&) = delete;

private:
    bool m_outer;
};

// A host name as the network knows it: letters, digits, "-", "." and "_",
// beginning with a letter or digit. The name goes into machine-wide
// settings and a file name: nothing else may pass.
bool isPlainHostName(const std::wstring& name)
{
    if (name.empty() || name.size() > 253 || !std::iswalnum(name[0]))
        return false;
    for (wchar_t c : name)
        if (!(std::iswalnum(c) || c == L'-' || c == L'.' || c == L'_'))
            return false;
    return name.find(L"..") == std::wstring::npos;
}

// The common settings folder of the machine: the first of XDG_CONFIG_DIRS,
// else /etc/xdg.
std::wstring commonSettingsFolder()
{
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string first = dirs != nullptr ? std::string(dirs) : std::string();
    first = first.substr(0, first.find(':'));
    if (first.empty() || first.front() != '/')
        first = "/etc/xdg";
    return vc_String(first.c_str()).wstr();
}

void setProcessVariable(const char* name, const std::wstring& value)
{
    if (value.empty())
        ::unsetenv(name);
    else
        ::setenv(name, vc_String(value.c_str()).asChar(), 1);
}

}  // namespace zel_DbNetworkInfo_entries_cpp

namespace nent = zel_DbNetworkInfo_entries_cpp;

void (*zel_DbNetworkInfo::endProgram)(int) = &std::exit;

// ===== the entry's object =========================================================================

zel_PersistentObject* zel_DbNetworkInfo::openEntryObject()
{
    if (m_entry == nullptr)
        return nullptr;
    nent::BusyPhase busy;
    return ow_DbNetwork::openProject(m_entry);
}

void zel_DbNetworkInfo::closeEntryObject()
{
    if (m_entry != nullptr)
        ow_DbNetwork::closeProject(m_entry);
}

// ===== the domain change ==========================================================================

void zel_DbNetworkInfo::changeDomain()
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (m_entry == nullptr || view == nullptr)
        return;
    if (!view->askYesNo(true, nent::langText(L"TITLE_CHG_DOMAIN").c_str(), nent::langText(L"TEXT_CHG_DOMAIN").c_str()))
        return;
    const std::wstring name = m_entry->name().asWChar();
    std::wstring dbid, ini, node;
    if (!win::EqualsNoCase(name, vc_Environment::computerName().wstr())) {
        // The name becomes part of machine-wide settings and of a path.
        if (!nent::isPlainHostName(name)) {
            zel_ReportScope scope;
            scope->showFormatted(L"%s", nent::langText(L"ERR_CHG_DOMAIN_HOSTNAME").c_str());
            return;
        }
        dbid = vc_String(theDatabase().nodeDbidDirectory(zel_String(name.c_str())).asChar()).wstr();
        std::wstring folder = settings::MainInitFolder.text().wstr();
        if (folder.empty())
            folder = L"/Quellenbruck/VOSKARE/Settings";
        for (wchar_t& c : folder)
            if (c == L'\\')
                c = L'/';
        if (folder.front() != L'/')
            folder = L"/" + folder;
        ini = nent::commonSettingsFolder() + folder + L"/Voskare." + name;
        node = name;
    }
    const struct {
        const char* name;
        const std::wstring& value;
    } values[] = {{"VERSANT_DBID", dbid}, {"ZEL_INI", ini}, {"VERSANT_DBID_NODE", node}};
    for (const auto& v : values)
        vc_Environment::setRegVar(vc_String(v.name), vc_String(v.value.c_str()));
    // The machine's settings are written whole or not at all; a workstation
    // whose settings could not be written stays where it is.
    if (!vc_Environment::writeRegGlobal()) {
        zel_ReportScope scope;
        scope->showFormatted(L"%s", nent::langText(L"ERR_CHG_DOMAIN_WRITE").c_str());
        return;
    }
    for (const auto& v : values)
        nent::setProcessVariable(v.name, v.value);
    theDatabase().closeSession(true);
    // The project manager takes over: a program of the settings only.
    const vc_String program = settings::ProjectManagerProgram.text();
    if (!program.isEmpty()) {
        ProcessRunner runner;
        runner.runExternalProgram(std::vector<std::wstring>{program.wstr()});
    }
    endProgram(0);
}

// ===== entry commands =============================================================================

void zel_DbNetworkInfo::addDocumentGroup(VMenuItem&)
{
    nent::BusyPhase busy;
    zel_PersistentObject* opened = openEntryObject();
    if (opened == nullptr || !opened->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1)) {
        if (opened != nullptr)
            closeEntryObject();
        return;
    }
    auto* object = static_cast<zel_PropertyObject*>(opened);
    // The right the object manager asks is asked first, so that a refusal
    // is told as such and not as a missing definition.
    if (!giu_mayCreateOrSay(zel_String("VCS-DGRP"))) {
        closeEntryObject();
        return;
    }
    zel_ObjectManager* manager =
        owu_DefaultObjectUtil::ensureObjectManager() ? ow_GlobalContext::instance().objectManager() : nullptr;
    zel_WorldObject* group = manager != nullptr ? manager->createObject(L"VCS-DGRP") : nullptr;
    if (group == nullptr) {
        // No definition to make it of: the user is told why nothing came.
        informationBox(L"%ls", nent::langText(L"INFO_NO_DOCUMENTGROUP_DEFINITION").c_str());
        closeEntryObject();
        return;
    }
    object->addSubObject(group, ow_LinkKind::STRUCTURE);
    zel_PropertyObject* project = object->project();
    if (project != nullptr && project->is_instance_of(PClassObject<zel_Project>::Pointer(), 1)) {
        const zel_UcString folder = static_cast<zel_Project*>(project)->newDocumentGroupFolder(zel_UcString(), 0);
        group->setPropertyValue(vc_String(L"FOLDER"), folder.asWChar());
    }
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr || !view->editObject(group, 0, 0)) {
        // A group whose edit was cancelled does not stay.
        zel_ObjectDeleter deleter(true);
        deleter.deleteObject(group, 0, true, false, true);
    }
    closeEntryObject();
}

void zel_DbNetworkInfo::deleteEntry(VMenuItem&)
{
    nent::BusyPhase busy;
    if (m_entry == nullptr)
        return;
    // The delete command asks its own questions and checks rights and open
    // documents; the network entry itself is what it deletes.
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("zel_DeleteCmd", m_entry, nullptr);
}

void zel_DbNetworkInfo::unlinkFromParent(VMenuItem&)
{
    ow_DbNetwork* parent = m_entry != nullptr ? m_entry->parentEntry() : nullptr;
    if (parent == nullptr)
        return;
    zel_PropertyObject* object = ow_DbNetwork::openProject(m_entry);
    if (object == nullptr) {
        closeEntryObject();
        return;
    }
    struct Closing {
        zel_DbNetworkInfo* info;
        ~Closing() { info->closeEntryObject(); }
    } closing{this};
    try {
        zel_PersistentObject* above = theDatabase().objectFromLoid(parent->loid());
        if (above == nullptr || !above->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1))
            return;
        auto* parentObject = static_cast<zel_PropertyObject*>(above);
        giu_DocumentUtil documents;
        if (!documents.checkDocumentsReadIn(object, true, true))
            return;
        parentObject->removeSubObject(object, ow_LinkKind::STRUCTURE);
        parentObject->removeSubObject(object, ow_LinkKind::COMPOSITE);
        if (zel_PropertyObject* project = parentObject->project())
            theDatabase().rememberObject(project, true);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, nent::kUnit, __LINE__);
    }
}

// ===== work copies ================================================================================

namespace zel_DbNetworkInfo_entries_cpp {
enum WorkCopy { CheckOut, CheckIn, Synchronize, CheckInDrawings, CheckCopy };
}

int zel_DbNetworkInfo::checkOutProject()
{
    return runWorkCopy(nent::CheckOut);
}

int zel_DbNetworkInfo::checkInProject()
{
    return runWorkCopy(nent::CheckIn);
}

int zel_DbNetworkInfo::synchronizeProject()
{
    return runWorkCopy(nent::Synchronize);
}

int zel_DbNetworkInfo::checkInDrawings()
{
    return runWorkCopy(nent::CheckInDrawings);
}

int zel_DbNetworkInfo::checkCopyProject()
{
    return runWorkCopy(nent::CheckCopy);
}

int zel_DbNetworkInfo::runWorkCopy(int which)
{
    zel_PersistentObject* object = openEntryObject();
    if (object == nullptr) {
        // A host that does not answer, or no object behind the entry: the
        // open connected nothing, but what it remembered goes.
        closeEntryObject();
        return 0;
    }
    VWindow* parent = giu_GuiContext::instance().dialogParent();
    ow_KernelState& state = ow_KernelState::instance();
    const bool wasOld = state.isOldCheckInOut();
    state.setOldCheckInOut(true);
    vc_String target;
    if (which == nent::CheckOut || which == nent::CheckCopy) {
        std::unique_ptr<gi_CheckOut> dialog(gi_CheckDialogs::checkOutMaker(parent));
        if (object->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1))
            dialog->open(static_cast<zel_PropertyObject*>(object), which == nent::CheckCopy);
        target = dialog->getClientDbName();
    } else {
        std::unique_ptr<gi_CheckIn> dialog(gi_CheckDialogs::checkInMaker(parent));
        zel_PropertyObject* shown = object->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1)
                                        ? static_cast<zel_PropertyObject*>(object)
                                        : nullptr;
        // The drawings' check-in keeps the project checked out and hands
        // the object in; the synchronisation keeps it checked out too.
        if (which == nent::CheckInDrawings)
            dialog->open(shown ? shown->project() : nullptr, true, shown);
        else
            dialog->open(shown, which == nent::Synchronize, nullptr);
    }
    state.setOldCheckInOut(wasOld);
    if (which != nent::CheckOut) {
        closeEntryObject();
        return 1;
    }
    // The new work copy shows in the tree: the entries of its database
    // below the domain are reloaded.
    ow_DbNetwork* domain = m_entry;
    while (domain != nullptr && !typeIs(domain, "VCS-DOM"))
        domain = domain->parentEntry();
    if (domain == nullptr) {
        closeEntryObject();
        return 0;
    }
    vc_Collection<zel_PropertyObject> below;
    domain->collectObjectsBySpec(
        below, zel_TokenString("x;SUB;STRUCTURE;VCS-DOM,VCS-NODE,VCS-DBGP,VCS-DB;VCS-DOM,VCS-NODE,VCS-DBGP,VCS-DB"), 0);
    ow_DbNetwork* shown = m_entry;
    for (std::uint32_t i = 0; i < below.count(); ++i) {
        zel_PropertyObject* candidate = below.at(i);
        if (candidate == nullptr || !(candidate->type() == zel_String("VCS-DB")) || target.isEmpty() ||
            !(vc_String(candidate->name().asWChar()) == target) ||
            !candidate->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 1))
            continue;
        m_entry = static_cast<ow_DbNetwork*>(candidate);
        reloadEntry(nullptr, 2);
    }
    m_entry = shown;
    closeEntryObject();
    return 1;
}

// ===== the reload =================================================================================

void zel_DbNetworkInfo::reloadEntry(VMenuItem& item)
{
    reloadEntry(&item, item.itemData());
}

void zel_DbNetworkInfo::reloadEntry(VMenuItem*, int mode)
{
    nent::BusyPhase busy;
    if (m_entry != nullptr) {
        // The rebuild reads many objects: their calculated values need not be
        // calculated on every read meanwhile. The switch is as before on
        // every way out, before the pending changes are delivered.
        const vc_EnvironmentScope calculateAlwaysOff(vc_String(settings::CalcAlways.key()), vc_String(L"OFF"));
        try {
            if (m_entry->loid().length() > 0) {
                zel_PersistentObject* object = openEntryObject();
                if (object != nullptr) {
                    vc_SSPCollection<zel_PersistentObject> visited;
                    zel_PropertyObject* property =
                        object->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1)
                            ? static_cast<zel_PropertyObject*>(object)
                            : nullptr;
                    ow_DbNetwork::updateEntry(m_entry, vc_String(), visited, property, mode,
                                              ow_DbNetwork::refreshDepth());
                }
                closeEntryObject();
            } else if (typeIs(m_entry, "VCS-DOM")) {
                ow_DbNetwork::refreshDomain(m_entry);
            } else if (typeIs(m_entry, "VCS-NODE")) {
                // A host is read again with the hosts of its domain.
                ow_DbNetwork::refreshDomainOf(m_entry);
            } else if (typeIs(m_entry, "VCS-DB")) {
                ow_DbNetwork::refreshDatabase(m_entry);
            }
        } catch (const PError&) {
            // The tree stays as far as it was rebuilt.
        } catch (const std::exception&) {
        }
    }
    zel_UpdateManagerInfo::instance()->flushPending();
}
