#include "gi_SelectStartObjectDialog.h"

#include "ObjectListHolder.h"
#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "mi_MFCInfoSystem.h"
#include "ow_Database.h"
#include "ow_DatabaseAdmin.h"
#include "ow_DbNetwork.h"
#include "ow_DirtyHelper.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_hostprobe.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Object.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

V_CLASS_DEFINE(gi_SelectStartObjectDialog, zel_InfoObject)

namespace gi_SelectStartObjectDialog_cpp {

constexpr int kKeyF5 = 116;

ow_DbNetwork* asEntry(zel_PropertyObject* object)
{
    return dynamic_cast<ow_DbNetwork*>(object);
}

win::HostProbe* g_probe = nullptr;

// The host check's bounds: one short wait per host, and a stop once the
// whole check has taken its budget (the hosts not reached keep their state).
class BoundedProbe : public win::HostProbe {
public:
    explicit BoundedProbe(win::HostProbe& inner) : m_inner(inner) {}
    bool reachable(const std::string& host, uint32_t timeoutMs) override
    {
        const uint32_t wait =
            timeoutMs < gi_SelectStartObjectDialog::kHostWaitMs ? timeoutMs : gi_SelectStartObjectDialog::kHostWaitMs;
        return m_inner.reachable(host, wait);
    }
    bool resolves(const std::string& host, uint32_t timeoutMs) override
    {
        const uint32_t wait =
            timeoutMs < gi_SelectStartObjectDialog::kHostWaitMs ? timeoutMs : gi_SelectStartObjectDialog::kHostWaitMs;
        return m_inner.resolves(host, wait);
    }

private:
    win::HostProbe& m_inner;
};

std::chrono::steady_clock::time_point g_checkDeadline;

bool budgetSpent()
{
    return std::chrono::steady_clock::now() >= g_checkDeadline;
}

// The check of one host: asked before the check starts, before its host and
// before the next one, where it stops.
int g_stopQuestions = 0;

bool oneHostChecked()
{
    return ++g_stopQuestions > 2;
}

// The pause between two hosts checked while the dialog shows: the user's
// input is taken between them.
constexpr int kNextHostMs = 10;

vc_String userValue(const wchar_t* name)
{
    return vc_Environment::getRegUserVar(vc_String(), vc_String(name));
}

void setUserValue(const wchar_t* name, const vc_String& value)
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(name), value);
}

bool updateTrampoline(void* context, const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>&,
                      const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>&)
{
    return context != nullptr && static_cast<gi_SelectStartObjectDialog*>(context)->databaseChanged();
}

const wchar_t* const kTypeList = L"VCS-NODE,VCS-DBGP,VCS-DB,Project,CadDrawing,ZEL-RDOC,ZEL-REPO,VCS-DGRP,"
                                 L"VCS-REVI,VCS-TITL,VCS-IPTD,VCS-IAMD,VCS-IPND,VCS-IDWD";

// What opening a project tells the user ("You are not a member of this
// project.", say) while no error manager is registered: held, so that the
// dialog shows it in a box instead of letting it go to no one.
class HeldTexts : public zel_ErrorManager {
public:
    HeldTexts() : zel_ErrorManager(true) {}
    void showText(const wchar_t* text) override
    {
        if (text != nullptr && text[0] != L'\0')
            texts.emplace_back(text);
    }
    void showMessage(const wchar_t* text) override { showText(text); }

    std::vector<std::wstring> texts;
};

// The project of the entry opened; what it had to tell the user lands in texts.
zel_PropertyObject* openProjectHeld(ow_DbNetwork* entry, std::vector<std::wstring>& texts)
{
    std::unique_ptr<HeldTexts> held;
    {
        const std::lock_guard<std::recursive_mutex> lock(zel_ErrorManager::registrationLock());
        ow_GlobalContext& context = ow_GlobalContext::instance();
        if (context.errorManager() == nullptr) {
            held = std::make_unique<HeldTexts>();
            context.setErrorManager(held.get());
        }
    }
    zel_PropertyObject* object = ow_DbNetwork::openProject(entry);
    if (held != nullptr)
        texts = std::move(held->texts);
    return object;  // held unregisters itself as it goes
}

void showWarning(const std::wstring& text)
{
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        view->warningBox(L"%s", text);
    else
        zel_ReportScope()->showMessage(text.c_str());
}

// The hosts whose names the name service did not resolve, named in one box:
// without it their databases would be missing from the tree unexplained.
void showUnresolvedHosts(const std::vector<std::string>& names)
{
    if (names.empty())
        return;
    std::wstring listed;
    for (const std::string& name : names)
        listed += (listed.empty() ? L"" : L", ") + vc_String(name.c_str()).wstr();
    std::wstring text = zel_LangInterface::langStr(L"WARNING_HOST_NOT_RESOLVED").wstr();
    const std::size_t at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, listed);
    showWarning(text);
}

}  // namespace gi_SelectStartObjectDialog_cpp

namespace sso = gi_SelectStartObjectDialog_cpp;

gi_SelectStartObjectDialog::gi_SelectStartObjectDialog() : zel_InfoObject(nullptr)
{
    construct();
}

gi_SelectStartObjectDialog::gi_SelectStartObjectDialog(VWindow* owner) : zel_InfoObject(owner)
{
    construct();
}

void gi_SelectStartObjectDialog::construct()
{
    zel_UpdateManagerInfo::instance()->addObserver(this, &sso::updateTrampoline, nullptr, nullptr, nullptr, nullptr);
}

gi_SelectStartObjectDialog::~gi_SelectStartObjectDialog() noexcept
{
    zel_UpdateManagerInfo::instance()->removeObserver(this);
    transferHistory(false);
    deleteTree();
    deleteHistoryList();
    m_historyNames.clearAndDestroy();
    m_historyLoids.clearAndDestroy();
}

void gi_SelectStartObjectDialog::setHostProbe(win::HostProbe* probe)
{
    sso::g_probe = probe;
}

zel_UcTokenString gi_SelectStartObjectDialog::treeDefinition()
{
    const std::wstring text =
        std::wstring(L"Document;SUB;STRUCTURE,COMPOSITE;;") + sso::kTypeList + L";" + sso::kTypeList;
    return zel_UcTokenString(text.c_str(), L";");
}

int gi_SelectStartObjectDialog::hostKind() const
{
    return m_cad != nullptr ? m_cad->hostKind() : 0;
}

bool gi_SelectStartObjectDialog::databaseChanged()
{
    return true;
}

void gi_SelectStartObjectDialog::objectNotification(zel_PropertyObject* object, int kind)
{
    if (m_tree != nullptr)
        m_tree->objectNotification(object, kind);
}

void gi_SelectStartObjectDialog::deleteTree()
{
    delete m_tree;
    m_tree = nullptr;
}

void gi_SelectStartObjectDialog::deleteHistoryList()
{
    // The list is a control of the layout: it goes with the dialog's window.
    m_historyList = nullptr;
}

// ===== the run =====

bool gi_SelectStartObjectDialog::run(vc_String& databaseName, zel_String& loidText)
{
    giu_GuiContext& gui = giu_GuiContext::instance();
    ow_GlobalContext& global = ow_GlobalContext::instance();
    gui.beginBusy();
    const zel_String applicationName = global.applicationName();
    const int32_t appMode = gui.appMode();
    m_cad = ow_UtilityContext::instance().cadApplication();
    m_lastDrawingMode = settings::UseLastDrawing.on() && m_cad != nullptr;
    gui.setAppMode(1);
    global.setApplicationName(zel_String("Halvard"));

    vc_String lastProject = sso::userValue(L"LAST_PROJECT");
    vc_String lastDiagram, lastCad;
    if (m_cad != nullptr) {
        if (hostKind() == 1)
            lastDiagram = sso::userValue(L"LAST_DRAWING_VISIO");
        else
            lastCad = sso::userValue(L"LAST_DRAWING_ACAD");
    }
    const bool domainFound = findDomainTree();
    transferHistory(true);
    if (lastDiagram.isEmpty())
        lastDiagram = lastProject;
    if (lastCad.isEmpty())
        lastCad = lastProject;
    const vc_String start = m_lastDrawingMode ? (hostKind() == 1 ? lastDiagram : lastCad) : lastProject;
    createControls(zel_String(start.wstr().c_str()));
    checkHostsOnce();
    gui.endBusy();
    // Without a domain the tree stays empty: the user is told why before
    // seeing it so.
    if (!domainFound)
        tellWhyNoDomain();
    showModal();
    m_hostCheck.reset();
    gui.setAppMode(appMode);
    global.setApplicationName(applicationName);

    if (wasAccepted() && m_tree != nullptr) {
        bool result = false;
        vc_String projectName;
        zel_PropertyObject* chosen = m_tree->selectedObject();
        ow_DbNetwork* entry = sso::asEntry(chosen);
        ow_Database& db = theDatabase();
        ow_DbNetwork* database = nullptr;
        for (ow_DbNetwork* at = entry; at != nullptr; at = at->parentEntry()) {
            if (typeIs(at, "VCS-DB")) {
                database = at;
                break;
            }
            if (typeIs(at, "Project")) {
                lastProject = vc_String(db.loidText(at).asChar());
                projectName = vc_String(at->treeText().asWChar());
            } else if (m_lastDrawingMode && typeIs(at, "CadDrawing")) {
                (hostKind() == 1 ? lastDiagram : lastCad) = vc_String(db.loidText(at).asChar());
            }
        }
        if (database != nullptr) {
            databaseName = vc_String(database->name().asWChar());
            m_dbFilePath = zel_UcString(database->getPropertyValue(L"DBFILEPATH"));
            loidText = entry->loid();
            result = true;
        }
        if (std::string(loidText.asChar()).empty()) {
            databaseName = vc_String();
            result = false;
            if (zel_ErrorManager* errors = global.errorManager())
                errors->showMessage(zel_LangInterface::langStr(L"INFO_NOLOID_PLEASE_ACTUAL").wstr().c_str());
        }
        sso::setUserValue(L"LAST_PROJECT", lastProject);
        if (m_cad != nullptr) {
            if (hostKind() == 1)
                sso::setUserValue(L"LAST_DRAWING_VISIO", lastDiagram);
            else
                sso::setUserValue(L"LAST_DRAWING_ACAD", lastCad);
        }
        disconnectSystemDb();
        deleteTree();
        if (m_historyList != nullptr) {
            addToHistory(projectName, lastProject);
            deleteHistoryList();
        }
        return result;
    }
    closeMainViewDialogs();
    disconnectSystemDb();
    deleteTree();
    deleteHistoryList();
    databaseName = vc_String();
    loidText = zel_String("");
    return false;
}

void gi_SelectStartObjectDialog::closeMainViewDialogs()
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    if (void* open = view->findOpenVisibilityDialog())
        view->closeFoundVisibilityDialog(open);
    if (void* open = view->findOpenRightsDialog())
        view->closeFoundRightsDialog(open);
}

void gi_SelectStartObjectDialog::showInMainViewDialogs(zel_PropertyObject* current)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr || current == nullptr)
        return;
    for (void* open : {view->findOpenVisibilityDialog(), view->findOpenRightsDialog()})
        if (open != nullptr)
            static_cast<mi_ObjectDialog*>(open)->setObject(current);
}

void gi_SelectStartObjectDialog::checkHostsOnce()
{
    ObjectListHolder::instance().setCheckThreadState(0);
    win::PingHostProbe ping;
    sso::BoundedProbe bounded(sso::g_probe != nullptr ? *sso::g_probe : static_cast<win::HostProbe&>(ping));
    sso::g_checkDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCheckBudgetMs);
    m_nextHost = 0;
    m_unresolvedHosts.clear();
    if (!ow_DbNetwork::checkHosts(bounded, &sso::budgetSpent, &m_unresolvedHosts, &m_nextHost)) {
        endHostCheck();
        return;
    }
    m_hostCheck = std::make_unique<VTimer>([this] { checkNextHost(); });
    m_hostCheck->start(sso::kNextHostMs);
}

bool gi_SelectStartObjectDialog::hostCheckRunning() const
{
    return m_hostCheck != nullptr && m_hostCheck->isRunning();
}

void gi_SelectStartObjectDialog::checkNextHost()
{
    win::PingHostProbe ping;
    sso::BoundedProbe bounded(sso::g_probe != nullptr ? *sso::g_probe : static_cast<win::HostProbe&>(ping));
    sso::g_stopQuestions = 0;
    const bool more = ow_DbNetwork::checkHosts(bounded, &sso::oneHostChecked, &m_unresolvedHosts, &m_nextHost);
    // The host's databases show (or go) with its new state.
    if (m_tree != nullptr && m_domainEntry != nullptr)
        m_tree->refreshChildren(m_domainEntry);
    if (!more)
        endHostCheck();
}

void gi_SelectStartObjectDialog::endHostCheck()
{
    if (m_hostCheck != nullptr)
        m_hostCheck->stop();
    sso::showUnresolvedHosts(m_unresolvedHosts);
    m_unresolvedHosts.clear();
}

// ===== the domain entry and the system database =====

bool gi_SelectStartObjectDialog::findDomainTree()
{
    m_domainEntry = nullptr;
    ow_Database& db = theDatabase();
    const vc_String system = db.systemDbName();
    if (db.isConnected(system)) {
        m_systemDbConnectedHere = false;
    } else {
        m_systemDbConnectedHere = true;
        if (!db.connectDatabase(system)) {
            m_systemDbConnectedHere = false;
            return false;
        }
    }
    std::vector<ow_DbNetwork*> found;
    try {
        ow_DirtyHelper guard;
        const PLinkVstr selected = PClassObject<ow_DbNetwork>::Pointer()->select(
            system.asAsciiChar(), 0,
            PPredicate(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("VCS-DOM")));
        for (std::size_t i = 0; i < selected.size(); ++i)
            if (auto* entry = static_cast<ow_DbNetwork*>(selected[i].get()))
                found.push_back(entry);
    } catch (const PError& e) {
        zel_UcString text;
        text.appendDateTime();
        text += zel_UcString(L"   gi_SelectStartObjectDialog(722)caught database exception: ");
        text += zel_UcString(vc_String(e.what()).wstr().c_str());
        zel_Object::reportError(text);
        found.clear();
    }
    if (!found.empty()) {
        if (found.size() > 1)
            if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
                errors->writeErrorFile(
                    vc_String().format(L"INFO: Multiple Trees found (%d)", int(found.size())).wstr().c_str());
        m_domainEntry = found.front();
    } else {
        const zel_String domain = db.dbidNodeName();
        if (!std::string(domain.asChar()).empty())
            m_domainEntry = ow_DbNetwork::createEntry(zel_String("VCS-DOM"), zel_UcString(domain.asChar()));
    }
    return m_domainEntry != nullptr;
}

void gi_SelectStartObjectDialog::tellWhyNoDomain()
{
    ow_Database& db = theDatabase();
    const vc_String system = db.systemDbName();
    const vc_String text = db.isConnected(system)
                               ? placeArgument(zel_LangInterface::langStr(L"INFO_START_NO_DOMAIN"),
                                               vc_String(odbase::serverToolPath(L"oscp")))
                               : placeArgument(zel_LangInterface::langStr(L"INFO_START_NO_SYSTEMDB"), system);
    zel_ReportScope scope(false);
    if (scope)
        scope->showMessage(text.asWChar());
}

void gi_SelectStartObjectDialog::disconnectSystemDb()
{
    if (!m_systemDbConnectedHere)
        return;
    ow_Database& db = theDatabase();
    db.disconnectDatabase(db.systemDbName());
    m_systemDbConnectedHere = false;
}

// ===== the controls =====

void gi_SelectStartObjectDialog::createControls(const zel_String& startLoid)
{
    loadDialog(vc_String(L"igendlge.vrf"), vc_String(L"SelectStartObject"));
    bindStandardControls(nullptr);
    setText(zel_LangInterface::langStr(L"TITLE_HLV").wstr());
    VWindow* placeholder = findControl(vc_String(L"treeview"));
    m_historyList = kit_cast<VListBox>(findControl(vc_String(L"historylist")));
    if (placeholder != nullptr) {
        const zel_UcTokenString definition = treeDefinition();
        VFrame frame = placeholder->frame();
        int listHeight = 0;
        if (m_historyOn && m_historyList != nullptr) {
            const VFrame listFrame = m_historyList->frame();
            listHeight = listFrame.height > 0 ? listFrame.height : 80;
            m_historyList->move(VFrame{frame.x, frame.y, frame.width, listHeight});
            std::vector<std::vector<std::wstring>> rows;
            for (std::uint32_t i = 0; i < m_historyNames.count(); ++i)
                if (!m_historyNames.at(i)->isEmpty())
                    rows.push_back({m_historyNames.at(i)->wstr()});
            m_historyList->setRows({L""}, {frame.width}, rows);
            m_historyList->uponRowChosen([this] { historyClicked(); });
            m_historyList->uponDoubleClick([this] { historyDoubleClicked(); });
            m_historyList->show();
            m_historyList->raise();
            addResizeRule(m_historyList, 0, 0, 100, 0);
            listHeight += 3;
        } else if (m_historyList != nullptr) {
            m_historyList->hide();
            m_historyList = nullptr;
        }
        const VFrame treeFrame{frame.x, frame.y + listHeight, frame.width, frame.height - listHeight};
        placeholder->hide();
        m_tree = new zel_TreeView(treeFrame, this, m_domainEntry, &definition);
        m_tree->setTreeDefinition(definition);
        m_tree->raise();
        m_tree->setSelectionHandler(this, [this](VObject*) { updateOkButton(); });
        m_tree->setDoubleClickHandler(this, [this](VObject*) { return canAccept(); });
        m_tree->buildTree(2);
        addResizeRule(m_tree, 0, 0, 100, 100);

        ow_Database& db = theDatabase();
        zel_PropertyObject* start = nullptr;
        if (!std::string(startLoid.asChar()).empty()) {
            start = dynamic_cast<zel_PropertyObject*>(db.objectFromLoid(startLoid));
            if (start == nullptr && m_lastDrawingMode)
                start = db.findDbNetworkByLoid(startLoid);
        }
        if (sso::asEntry(start) != nullptr && (typeIs(start, "Project") || typeIs(start, "CadDrawing"))) {
            vc_Collection<zel_PropertyObject> path;
            bool collecting = m_lastDrawingMode;
            for (ow_DbNetwork* at = sso::asEntry(start); at != nullptr; at = at->parentEntry()) {
                collecting = collecting || typeIs(at, "Project");
                if (collecting)
                    path.append(at);
            }
            openAlong(path);
        }
    } else if (m_historyList != nullptr) {
        m_historyList->hide();
        m_historyList = nullptr;
    }
    updateOkButton();
    if (m_cad != nullptr && hostKind() == 1 && settings::VisioF5.on())
        keyPress(sso::kKeyF5);
}

bool gi_SelectStartObjectDialog::openAlong(vc_Collection<zel_PropertyObject>& path)
{
    if (path.count() == 0 || !typeIs(path.at(path.count() - 1), "VCS-DOM") || m_tree == nullptr)
        return false;
    vc_Collection<zel_PropertyObject> rootFirst;
    for (std::uint32_t i = path.count(); i-- > 0;)
        rootFirst.append(path.at(i));
    m_tree->selectPath(rootFirst);
    return true;
}

void gi_SelectStartObjectDialog::updateOkButton()
{
    VWindow* ok = okButton();
    if (m_tree == nullptr || ok == nullptr)
        return;
    zel_PropertyObject* current = m_tree->selectedObject();
    showInMainViewDialogs(current);
    bool enabled = false;
    if (current != nullptr) {
        if (typeIs(current, "CadDrawing")) {
            enabled = true;
            if (m_cad != nullptr) {
                auto* drawing = dynamic_cast<zel_WorldObject*>(current);
                const bool inDatabase = drawing != nullptr && drawing->hasOptionBits(16);
                if (!inDatabase && !fileExists(vc_String(current->name().asWChar())))
                    enabled = false;
                const std::wstring file = current->getPropertyValue(L"P_filename").wstr();
                const vc_String extension(file.size() >= 4 ? file.substr(file.size() - 4) : std::wstring());
                if (extension.compare(vc_String(hostKind() == 1 ? L".vsd" : L".dwg"), 0) != 0)
                    enabled = false;
            }
        } else if (m_cad == nullptr) {
            for (const char* type : {"Project", "VCS-DGRP", "VCS-REVI", "ZEL-REPO", "ZEL-RDOC", "VCS-IPTD", "VCS-IAMD",
                                     "VCS-IPND", "VCS-IDWD"})
                enabled = enabled || typeIs(current, type);
        }
    }
    if (enabled)
        ok->enable();
    else
        ok->disable();
}

bool gi_SelectStartObjectDialog::canAccept()
{
    return okButton() != nullptr && okButton()->isEnabled();
}

// ===== OK and keys =====

void gi_SelectStartObjectDialog::okPressed()
{
    closeMainViewDialogs();
    if (m_tree != nullptr) {
        if (ow_DbNetwork* entry = sso::asEntry(m_tree->selectedObject())) {
            std::vector<std::wstring> told;
            zel_PropertyObject* object = sso::openProjectHeld(entry, told);
            if (object == nullptr) {
                if (ow_UserManager::instance()->isProjectMember())
                    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
                        errors->showMessage(zel_LangInterface::langStr(L"INFO_DOCUMENTNOTVALID").wstr().c_str());
                // A refusal (not a member of the project) must not leave the
                // user before a dialog that does nothing.
                for (const std::wstring& text : told)
                    sso::showWarning(text);
                ow_DbNetwork::closeProject(entry);
                return;
            }
            auto* document = dynamic_cast<ow_Document*>(object);
            if (m_cad != nullptr && document != nullptr && document->isFileInUse()) {
                if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
                    errors->showMessage(zel_LangInterface::langStr(L"INFO_DOCUMENTOPENED").wstr().c_str());
                ow_DbNetwork::closeProject(entry);
                return;
            }
            ow_DbNetwork::closeProject(entry);
        }
    }
    zel_InfoObject::okPressed();
}

int gi_SelectStartObjectDialog::keyPress(int key)
{
    if (key == sso::kKeyF5 && m_tree != nullptr) {
        m_tree->refreshTree();
        if (m_cad != nullptr && hostKind() == 1)
            m_tree->buildTree(2);
    }
    return 1;
}

// ===== the history =====

void gi_SelectStartObjectDialog::transferHistory(bool reading)
{
    if (reading) {
        m_historyOn = false;
        if (!settings::HlvHistory.on() || ow_UtilityContext::instance().cadApplication() != nullptr)
            return;
        m_historyOn = true;
    } else if (!m_historyOn) {
        return;
    }
    ow_Database& db = theDatabase();
    const vc_String section = vc_String(L"HISTORY\\") + vc_String(db.dbidNodeName().asChar());
    if (reading) {
        m_historyNames.clearAndDestroy();
        m_historyLoids.clearAndDestroy();
    }
    for (int n = 0; n < 10; ++n) {
        const vc_String nameKey = vc_String().format(L"PRJ_NAME%d", n);
        const vc_String idKey = vc_String().format(L"PRJ_ID%d", n);
        if (!reading) {
            const bool present = std::uint32_t(n) < m_historyNames.count();
            vc_Environment::setRegUserVar(section, nameKey, present ? *m_historyNames.at(n) : vc_String());
            vc_Environment::setRegUserVar(section, idKey, present ? *m_historyLoids.at(n) : vc_String());
            continue;
        }
        const vc_String name = vc_Environment::getRegUserVar(section, nameKey);
        const vc_String loid = vc_Environment::getRegUserVar(section, idKey);
        if (name.isEmpty() || loid.isEmpty())
            continue;
        zel_PersistentObject* object = db.objectFromLoid(zel_String(loid.wstr().c_str()));
        if (object == nullptr)
            continue;
        auto* world = dynamic_cast<zel_WorldObject*>(object);
        m_historyNames.append(new vc_String(world != nullptr ? vc_String(world->treeText().asWChar()) : name));
        m_historyLoids.append(new vc_String(loid));
    }
}

void gi_SelectStartObjectDialog::addToHistory(const vc_String& name, const vc_String& loid)
{
    if (name.isEmpty() || loid.isEmpty())
        return;
    m_historyNames.insertAt(0, new vc_String(name));
    m_historyLoids.insertAt(0, new vc_String(loid));
    for (std::uint32_t i = 1; i < m_historyLoids.count(); ++i) {
        if (*m_historyLoids.at(i) == loid) {
            delete m_historyNames.removeAt(i);
            delete m_historyLoids.removeAt(i);
            break;
        }
    }
}

bool gi_SelectStartObjectDialog::historyClicked()
{
    if (m_tree == nullptr || m_historyList == nullptr)
        return false;
    const int row = m_historyList->chosenRow();
    if (row < 0 || std::uint32_t(row) >= m_historyLoids.count())
        return false;
    return showProject(*m_historyLoids.at(row));
}

bool gi_SelectStartObjectDialog::historyDoubleClicked()
{
    if (m_tree == nullptr || m_historyList == nullptr)
        return false;
    const int row = m_historyList->chosenRow();
    if (row < 0 || std::uint32_t(row) >= m_historyLoids.count())
        return false;
    const vc_String name = *m_historyNames.at(row);
    const vc_String loid = *m_historyLoids.at(row);
    addToHistory(name, loid);
    if (!showProject(loid))
        return false;
    okPressed();
    return true;
}

bool gi_SelectStartObjectDialog::showProject(const vc_String& loid)
{
    zel_PersistentObject* object = theDatabase().objectFromLoid(zel_String(loid.wstr().c_str()));
    if (object == nullptr)
        return false;
    bool opened = false;
    auto* entry = dynamic_cast<ow_DbNetwork*>(object);
    if (entry != nullptr && typeIs(entry, "Project")) {
        vc_Collection<zel_PropertyObject> path;
        for (ow_DbNetwork* at = entry; at != nullptr; at = at->parentEntry())
            path.append(at);
        opened = openAlong(path);
    }
    updateOkButton();
    return opened;
}
