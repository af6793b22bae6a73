// Source unit idbnet: the information object of the database network, its
// popup and the database creation.
#include "zel_DbNetworkInfo.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_ReportUtil.h"
#include "giu_UserManagement.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_KernelState.h"
#include "owu_QbrArchiv.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_SelectionManager.h"
#include "zel_WaitDialog.h"

#include <cwctype>
#include <string>

V_CLASS_DEFINE(zel_DbNetworkInfo, zel_InfoObject)

namespace {

const char kUnit[] = "idbnet";

std::wstring netText(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

std::wstring netText(const zel_String& key)
{
    return zel_LangInterface::langStr(vc_String(key.asChar())).wstr();
}

bool isDocumentType(ow_DbNetwork* entry)
{
    for (const char* type :
         {"ZEL-RDOC", "ZEL-REPO", "VCS-REVI", "VCS-TITL", "VCS-IPTD", "VCS-IAMD", "VCS-IPND", "VCS-IDWD"})
        if (typeIs(entry, type))
            return true;
    return false;
}

// The format's first "%s" filled with the argument; the argument is outside
// text and never read as a format.
std::wstring filled(const std::wstring& format, const std::wstring& argument)
{
    const std::size_t at = format.find(L"%s");
    if (at == std::wstring::npos)
        return format;
    return format.substr(0, at) + argument + format.substr(at + 2);
}

zel_InfoManager* mainView()
{
    return giu_GuiContext::instance().mainView();
}

}  // namespace

zel_DbNetworkInfo::zel_DbNetworkInfo() = default;

zel_DbNetworkInfo::zel_DbNetworkInfo(VWindow* owner) : zel_InfoObject(owner) {}

zel_DbNetworkInfo::~zel_DbNetworkInfo() noexcept = default;

void zel_DbNetworkInfo::setPopupEntry(ow_DbNetwork* entry)
{
    m_entry = entry;
    m_several = false;
    setObject(entry);
}

void zel_DbNetworkInfo::setTreeEntry(ow_DbNetwork* entry)
{
    m_entry = entry;
    m_several = false;
    bindStandardControls(entry);
}

// ===== the terms of the popup =====================================================================

bool zel_DbNetworkInfo::isAvailable()
{
    return m_entry != nullptr && m_entry->status() == 0 && !typeIs(m_entry, "VCS-SESS");
}

bool zel_DbNetworkInfo::isChangeable(std::initializer_list<Right> rights)
{
    if (m_entry == nullptr || !m_entry->mayEdit(0))
        return false;
    if (rights.size() == 0)
        return true;
    const ow_UserManager& users = *ow_UserManager::instance();
    for (Right right : rights)
        if (users.hasRight(right))
            return true;
    return false;
}

bool zel_DbNetworkInfo::isInArchiveGroup(const vc_String& folder)
{
    vc_Collection<zel_PropertyObject> groups;
    try {
        m_entry->collectMajorObjects(groups, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    } catch (const PError&) {
        reportCaughtDatabaseError(zel_LangInterface::langStr(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), kUnit, __LINE__);
        return false;
    }
    for (std::uint32_t i = 0; i < groups.count(); ++i) {
        try {
            zel_PropertyObject* group = groups.at(i);
            if (group == nullptr || !(group->type() == zel_String("VCS-DBGP")) ||
                !group->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 1))
                continue;
            if (vc_equalsNoCase(group->name().asWChar(), folder.wstr()))
                return true;
        } catch (const PError&) {
            // The next group may still be read.
            reportCaughtDatabaseError(zel_LangInterface::langStr(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), kUnit,
                                      __LINE__);
        }
    }
    return false;
}

// ===== the popup ==================================================================================

void zel_DbNetworkInfo::showPopupMenuForSeveral(int x, int y, VMenu* menu, int show,
                                                vc_Collection<ow_DbNetwork> selection)
{
    m_several = true;
    m_selected.clear();
    for (std::uint32_t i = 0; i < selection.count(); ++i)
        m_selected.append(selection.at(i));
    showPopupMenu(x, y, menu, show);
}

// What the entries of the popup are decided by: the entry's kind, the
// selection and the user.
struct zel_DbNetworkInfo::PopupTerms {
    bool available = false;
    bool single = false;
    bool administrator = false;
    bool readOnlySession = false;
    bool domain = false;
    bool host = false;
    bool group = false;
    bool database = false;
    bool project = false;
    bool documentGroup = false;
    bool drawing = false;
    bool document = false;
    bool report = false;
};

void zel_DbNetworkInfo::showPopupMenu(int, int, VMenu* menu, int)
{
    if (menu == nullptr || m_entry == nullptr)
        return;
    using UM = ow_UserManager;
    PopupTerms terms;
    terms.available = isAvailable();
    terms.single = !m_several;
    terms.administrator = ow_UserManager::instance()->isAdministrator() != 0;
    terms.readOnlySession = ow_KernelState::instance().isReadOnly();
    const bool available = terms.available;
    const bool single = terms.single;

    // Row 1: a task offers the engineering module and nothing else.
    if (typeIs(m_entry, "CTN-TASK")) {
        if (single)
            addPopupItem(menu, L"MENU_STARTKOVEL", &zel_DbNetworkInfo::startKovel, available);
        return;
    }
    terms.domain = typeIs(m_entry, "VCS-DOM");
    terms.host = typeIs(m_entry, "VCS-NODE");
    terms.group = typeIs(m_entry, "VCS-DBGP");
    terms.database = typeIs(m_entry, "VCS-DB");
    terms.project = typeIs(m_entry, "Project");
    terms.documentGroup = typeIs(m_entry, "VCS-DGRP");
    terms.drawing = typeIs(m_entry, "CadDrawing");
    terms.document = isDocumentType(m_entry);
    terms.report = typeIs(m_entry, "ZEL-REPO");

    if (terms.domain && single) {
        addPopupItem(menu, L"MENU_ADDNODE", &zel_DbNetworkInfo::addHost,
                     available && isChangeable({UM::ADMINISTRATOR}));
        addPopupItem(menu, L"MENU_SEARCHOBJS", &zel_DbNetworkInfo::searchObjects, available);
    }
    if (!terms.domain && single)
        addDeleteEntry(menu, terms);
    if ((terms.host && single) || terms.group)
        addCreationEntries(menu, terms);
    if (terms.database && single)
        addDatabaseEntries(menu, terms);
    if (terms.project && single)
        addProjectEntries(menu, terms);
    if ((terms.database || terms.project) && single)
        addPopupItem(menu, L"MENU_SEARCHOBJS", &zel_DbNetworkInfo::searchObjects, available);
    addDocumentEntries(menu, terms);
    const bool entryObject = single && m_entry->status() == 0 && m_entry->loid().length() > 0 && !terms.database &&
                             !typeIs(m_entry, "VCS-REVI");
    if (entryObject)
        addWorkCopyEntries(menu, terms);
    if (single) {
        if (terms.database && m_entry->status() == 0)
            addPopupItem(menu, L"MENU_PASTE", &zel_DbNetworkInfo::pasteObjects,
                         isChangeable({UM::ADMINISTRATOR, UM::CREATEPROJECTS}));
        VMenuItem* reload = menu->addItem(
            netText(L"MENU_RELOAD"), [this](VMenuItem& chosen) { reloadEntry(chosen); }, 2);
        reload->setHelp(netText(L"MENU_RELOAD"));
    }
}

VMenuItem* zel_DbNetworkInfo::addPopupItem(VMenu* menu, const wchar_t* key,
                                           void (zel_DbNetworkInfo::*handler)(VMenuItem&), bool enabled)
{
    VMenuItem* made = menu->addItem(netText(key), [this, handler](VMenuItem& chosen) { (this->*handler)(chosen); });
    made->enable(enabled);
    return made;
}

// An archive entry of one variant. With both variants set up the popup
// holds both entries: each archives into its own variant's group, whichever
// was added last.
void zel_DbNetworkInfo::addArchiveItem(VMenu* menu, const wchar_t* key, int variant, bool enabled)
{
    VMenuItem* made = menu->addItem(netText(key), [this, variant](VMenuItem& chosen) {
        m_archivingVariant = variant;
        archiveDatabase(chosen);
    });
    made->enable(enabled);
}

// The deletion of the entry, named after its type: an empty host or group
// may go whatever its state, each kind asks its own rights.
void zel_DbNetworkInfo::addDeleteEntry(VMenu* menu, const PopupTerms& terms)
{
    using UM = ow_UserManager;
    vc_Collection<zel_PropertyObject> below;
    m_entry->subEntries(below);
    bool enabled = (terms.host || terms.group) && below.count() == 0 ? true : terms.available;
    if (terms.host || terms.group)
        enabled = enabled && isChangeable({UM::ADMINISTRATOR});
    else if (terms.database)
        enabled = enabled && isChangeable({UM::ADMINISTRATOR, UM::DELETEDATABASE});
    else if (terms.project)
        enabled = enabled && isChangeable({UM::ADMINISTRATOR, UM::DELETEPROJECTS});
    else
        enabled = enabled && isChangeable({});
    std::wstring typeText = netText(m_entry->type());
    if (typeText.size() > 500)
        typeText.resize(500);
    VMenuItem* made =
        menu->addItem(filled(netText(L"TEXT_DELETE"), typeText), [this](VMenuItem& chosen) { deleteEntry(chosen); });
    made->enable(enabled);
}

// A host or group: new database groups and databases, imports and the
// restores of the archives that are set up.
void zel_DbNetworkInfo::addCreationEntries(VMenu* menu, const PopupTerms& terms)
{
    using UM = ow_UserManager;
    const ow_UserManager& users = *ow_UserManager::instance();
    const bool available = terms.available;
    const bool create = available && isChangeable({UM::ADMINISTRATOR, UM::CREATEDATABASE});
    addPopupItem(menu, L"MENU_CREATEDBGP", &zel_DbNetworkInfo::addDatabaseGroup, create);
    addPopupItem(menu, L"MENU_CREATEDB", &zel_DbNetworkInfo::onCreateDatabase, create);
    addPopupItem(menu, L"MENU_IMPORTDB", &zel_DbNetworkInfo::importDatabase, create);
    // The XML import creates a database: it asks what creating one asks.
    if (settings::AutoDbCreation.on())
        addPopupItem(menu, L"IMPORT_DB_FROM_XML", &zel_DbNetworkInfo::importDatabaseFromXml, create);
    const owu_QbrArchiv standard;
    if (standard.hasArchivePath()) {
        menu->addSeparator();
        addPopupItem(menu, L"RESTORE_FROM_ARCHIV", &zel_DbNetworkInfo::restoreFromArchive,
                     (terms.administrator || users.mayImportArchive()) && available &&
                         owu_QbrArchiv::hasRestoreRequests());
        menu->addSeparator();
    }
    owu_YokArchiv customer;
    if (customer.isRestoreConfigured()) {
        menu->addSeparator();
        // A restore makes a database: the same right as the standard restore.
        addPopupItem(menu, L"RESTORE_FROM_ARCHIV", &zel_DbNetworkInfo::restoreYokArchive,
                     (terms.administrator || users.mayImportArchive()) && available && customer.readRestoreRequest());
        menu->addSeparator();
    }
}

// A database: new projects, export, copy, its folder, the recycle bin and
// the archives that are set up.
void zel_DbNetworkInfo::addDatabaseEntries(VMenu* menu, const PopupTerms& terms)
{
    using UM = ow_UserManager;
    const ow_UserManager& users = *ow_UserManager::instance();
    const bool available = terms.available;
    const bool administrator = terms.administrator;
    addPopupItem(menu, L"MENU_ADDPROJECT", &zel_DbNetworkInfo::newProject,
                 available && isChangeable({UM::ADMINISTRATOR, UM::CREATEPROJECTS}));
    const bool create = available && isChangeable({UM::ADMINISTRATOR, UM::CREATEDATABASE});
    addPopupItem(menu, L"MENU_EXPORTDB", &zel_DbNetworkInfo::exportDatabase, create);
    addPopupItem(menu, L"MENU_COPYDB", &zel_DbNetworkInfo::copyDatabase, create);
    addPopupItem(menu, L"MENU_CHANGEDBPATH", &zel_DbNetworkInfo::changeDatabaseFolder, create);
    // Moving a database to the recycle bin takes it from its users: the
    // right to delete databases.
    if (!settings::RecycleBinFolder.text().isEmpty())
        addPopupItem(menu, L"MENU_MOVEDBTORB", &zel_DbNetworkInfo::moveToRecycleBin,
                     available && isChangeable({UM::ADMINISTRATOR, UM::DELETEDATABASE}));
    const owu_QbrArchiv standard;
    if (standard.hasArchivePath() && !isInArchiveGroup(standard.archiveFolderName())) {
        m_archivingVariant = 0;
        menu->addSeparator();
        addArchiveItem(menu, L"ARCHIV_DB_MENU", 0, (administrator || users.mayExportArchive()) && available);
        menu->addSeparator();
    }
    const owu_YokArchiv customer;
    if (customer.isRestoreConfigured() && !isInArchiveGroup(customer.archiveFolderName())) {
        m_archivingVariant = 1;
        menu->addSeparator();
        addArchiveItem(menu, L"ARCHIV_DB", 1, (administrator || users.mayExportArchive()) && available);
        VMenuItem* never = addPopupItem(menu, L"NEVER_ARCHIV_DB_AUTOMATICALLY", &zel_DbNetworkInfo::toggleNoAutoArchive,
                                        available && administrator);
        never->check(m_entry->getPropertyValue(L"P_noAutoArchive") == vc_String(L"1"));
        menu->addSeparator();
    }
}

// A project: the engineering module, its standards and its catalogues.
void zel_DbNetworkInfo::addProjectEntries(VMenu* menu, const PopupTerms& terms)
{
    using UM = ow_UserManager;
    const ow_UserManager& users = *ow_UserManager::instance();
    const bool available = terms.available;
    addPopupItem(menu, L"MENU_STARTKOVEL", &zel_DbNetworkInfo::startKovel, available);
    // The standards of a project are its catalogues for every member.
    addPopupItem(menu, L"MENU_CHANGE_STANDARDS", &zel_DbNetworkInfo::changeStandards,
                 available && isChangeable({UM::ADMINISTRATOR, UM::CREATEPROJECTS}));
    if (available && (terms.administrator || users.hasRight(UM::ADDUSERS))) {
        menu->addSeparator();
        VPopupMenu* catalogues =
            menu->addSubmenu(netText(L"MENU_CATALOG_SELECTION"), netText(L"MENU_CATALOG_SELECTION"));
        addPopupItem(catalogues, L"MENU_ORMELUN", &zel_DbNetworkInfo::selectCatalogs, available);
        addPopupItem(catalogues, L"MENU_REVISION_ORMELUN", &zel_DbNetworkInfo::checkCatalogRevision, available);
        menu->addSeparator();
    }
}

// Document groups, documents, reports and drawings: new documents, opening
// and viewing, reports made again and printed, and the link to a parent
// entry other than a project.
void zel_DbNetworkInfo::addDocumentEntries(VMenu* menu, const PopupTerms& terms)
{
    const bool available = terms.available;
    const bool single = terms.single;
    if ((terms.project || terms.documentGroup) && single) {
        addPopupItem(menu, L"MENU_ADD_DOCU_GRP", &zel_DbNetworkInfo::addDocumentGroup, isChangeable({}));
        // The documents to create come from the report utility; a read-only
        // session shows the submenu disabled and empty.
        VPopupMenu* drawings = menu->addSubmenu(netText(L"MENU_CREATEDRAWING"), netText(L"MENUHELP_CREATEDRAWING"));
        if (terms.readOnlySession) {
            menu->itemAt(menu->count() - 1)->enable(false);
        } else {
            if (!m_reports)
                m_reports = std::make_unique<giu_ReportUtil>();
            m_reports->fillDocumentMenu(m_entry, drawings);
        }
    }
    if (terms.document && single) {
        addPopupItem(menu, L"MENU_OPENDOCUMENT", &zel_DbNetworkInfo::openDocument, available);
        addPopupItem(menu, L"MENU_VIEWDOC", &zel_DbNetworkInfo::viewDocument, available);
    }
    if (terms.report && single)
        addPopupItem(menu, L"MENU_RECREATEREPORT", &zel_DbNetworkInfo::recreateReport, available);
    if (terms.report)
        addPopupItem(menu, L"MENU_PRINTREPORT", &zel_DbNetworkInfo::printReport, available);
    if (terms.drawing && single) {
        addPopupItem(menu, L"MENU_VIEWDRAWING", &zel_DbNetworkInfo::viewDocument, available);
        addPopupItem(menu, L"MENU_OPENDRAWING", &zel_DbNetworkInfo::openDocument, available);
        addPopupItem(menu, L"MENU_ADDDRAWING", &zel_DbNetworkInfo::assignDrawingFile, available);
    }
    if (terms.documentGroup || typeIs(m_entry, "ZEL-RDOC") || terms.report || terms.drawing) {
        ow_DbNetwork* parent = m_entry->parentEntry();
        if (parent != nullptr && !typeIs(parent, "Project")) {
            const std::wstring label =
                netText(L"MENUTEXT_LINK1") + L" " + netText(parent->type()) + netText(L"MENUTEXT_LINK2");
            VMenuItem* made = menu->addItem(label, [this](VMenuItem& chosen) { unlinkFromParent(chosen); });
            made->enable(available && isChangeable({}));
        }
    }
}

// An entry of a stored object: the work-copy submenu and cut, copy and
// paste.
void zel_DbNetworkInfo::addWorkCopyEntries(VMenu* menu, const PopupTerms& terms)
{
    VPopupMenu* work = menu->addSubmenu(netText(L"MENU_WORK_COPY"), netText(L"MENU_WORK_COPY_HELP"));
    giu_UserManagement menuRights(m_entry);
    const struct {
        const wchar_t* key;
        int (zel_DbNetworkInfo::*handler)();
    } workCopies[] = {{L"MENU_CHECK_OUT", &zel_DbNetworkInfo::checkOutProject},
                      {L"MENU_CHECK_IN", &zel_DbNetworkInfo::checkInProject},
                      {L"MENU_CHECK_SYNC", &zel_DbNetworkInfo::synchronizeProject},
                      {L"MENU_CHECK_IN_DWG", &zel_DbNetworkInfo::checkInDrawings},
                      {L"MENU_CHECK_COPY", &zel_DbNetworkInfo::checkCopyProject}};
    for (const auto& workCopy : workCopies) {
        // The rights are asked again when the entry is chosen.
        const auto handler = workCopy.handler;
        VMenuItem* made = work->addItem(
            netText(workCopy.key),
            giu_UserManagement::guarded(m_entry, workCopy.key, [this, handler](VMenuItem&) { (this->*handler)(); }));
        made->enable(menuRights.isMenuAllowed(workCopy.key));
    }
    addPopupItem(menu, L"MENU_CUT", &zel_DbNetworkInfo::cutObject, isChangeable({}) && !terms.drawing);
    if (!terms.project)
        addPopupItem(menu, L"MENU_COPY", &zel_DbNetworkInfo::copyObject, !terms.readOnlySession && !terms.drawing);
    addPopupItem(menu, L"MENU_PASTE", &zel_DbNetworkInfo::pasteObjects, isChangeable({}) && !terms.drawing);
}

// ===== database creation ==========================================================================

bool zel_DbNetworkInfo::checkDatabaseName(vc_String& name)
{
    ow_DbNetwork* host = m_entry != nullptr ? m_entry->hostEntry() : nullptr;
    if (host == nullptr)
        return false;
    zel_InfoManager* view = mainView();
    const vc_TokenString words(name, vc_String(L"@"));
    if (name.isEmpty() || name.charAt(0) == L' ' || words.wordNumber() > 1) {
        if (view != nullptr)
            view->infoBox(nullptr, netText(L"INFO_DBNAMENOVALID").c_str(), name);
        name = vc_String();
        return false;
    }
    // Ends in ".prj" whatever the letter case: "name.PRJ" is not made
    // "name.PRJ.prj", nor "a.prj.prj" extended again.
    const std::wstring typed = name.wstr();
    if (typed.size() < 4 || !vc_equalsNoCase(typed.substr(typed.size() - 4), L".prj"))
        name += L".prj";
    const std::wstring checked = name.wstr();
    name += L"@";
    name += host->name().asWChar();
    if (checked.size() >= 32) {
        zel_ReportScope scope;
        scope->showText(zel_LangInterface::langStr(L"HINT_DBNAMELEN").asWChar());
        if (view != nullptr)
            view->infoBox(nullptr, netText(L"INFO_DBNAMELENGTH").c_str());
        return false;
    }
    for (wchar_t c : checked) {
        if (std::iswalnum(c) || c == L'-' || c == L'.' || c == L'@' || c == L'_')
            continue;
        zel_ReportScope scope;
        scope->showText(zel_LangInterface::langStr(L"HINT_DBNAME").asWChar());
        if (view != nullptr)
            view->infoBox(nullptr, netText(L"INFO_DBNAMECHARS").c_str());
        return false;
    }
    return true;
}

void zel_DbNetworkInfo::onCreateDatabase(VMenuItem&)
{
    createDatabase(true, true, nullptr, nullptr, 0);
}

vc_String zel_DbNetworkInfo::createDatabase(bool initModel, bool createSchema, const char* defaultName,
                                            NameValueList* profile, int sizeMiB)
{
    zel_InfoManager* view = mainView();
    if (view == nullptr || m_entry == nullptr)
        return vc_String();
    ow_Database& db = theDatabase();
    const std::wstring proposed = defaultName != nullptr ? vc_String(defaultName).wstr() : std::wstring();

    // The name question, until a new, valid name is given or the user gives up.
    vc_String name;
    for (;;) {
        bool confirmed = false;
        name = vc_String(
            view->askText(confirmed, nullptr, proposed.c_str(), netText(L"TEXT_INPUTDBNAME").c_str()).asWChar());
        if (!confirmed)
            return vc_String();
        if (!checkDatabaseName(name))
            continue;
        if (!db.databaseExists(name))
            break;
        if (view->infoBox(nullptr, netText(L"INFO_DBEXISTS").c_str(), name) == 0)
            return vc_String();
    }

    auto wait = std::make_unique<zel_WaitDialog>(giu_GuiContext::instance().dialogParent());
    wait->open();
    wait->restorePlacement(true);
    wait->setProgress(1, vc_String((netText(L"INFO_CREATEDB") + name.wstr()).c_str()));
    const auto finish = [&](const vc_String& result) {
        wait->setProgress(100, zel_LangInterface::langStr(L"INFO_READY"));
        wait.reset();
        db.commit();
        return result;
    };

    if (!db.createDatabase(name, profile, static_cast<uint32_t>(sizeMiB > 0 ? sizeMiB : 0))) {
        view->infoBox(nullptr, netText(L"INFO_NOCREATEDB").c_str());
        return finish(vc_String());
    }
    // The entry is made at once, so the tree shows the database; it is
    // marked read, so the tree does not look for projects in it yet.
    ow_DbNetwork* entry = ow_DbNetwork::createEntry(zel_String("VCS-DB"), zel_UcString(name.wstr().c_str()));
    if (entry != nullptr) {
        entry->setSearched(true);
        m_entry->addSubObject(entry, ow_LinkKind::STRUCTURE);
    }

    vc_String result = name;
    if (createSchema) {
        wait->setProgress(5, zel_LangInterface::langStr(L"INFO_CREATESCHEMA"));
        if (!db.updateSchema(name, false)) {
            view->infoBox(nullptr, netText(L"INFO_NOSCHEMA").c_str());
            // A database without its schema is of no use to anybody: it and
            // its entry go again, so nothing half-made is left behind.
            if (entry != nullptr) {
                m_entry->removeSubObject(entry, ow_LinkKind::STRUCTURE);
                entry->deleteObject();
            }
            db.commit();
            db.deleteDatabase(name);
            return finish(vc_String());
        }
    }
    if (initModel) {
        db.commit();
        wait->setProgress(6, zel_LangInterface::langStr(L"INFO_INITMODEL"));
        db.connectDatabase(name);
        const vc_String previous = db.projectDbName();
        db.setProjectDbName(name);
        db.setDefaultDatabase(name);
        zel_SelectionManager::instance().storeObject();
        db.setProjectDbName(previous);
        db.disconnectDatabase(name);
    }
    return finish(result);
}

// ===== report entries =====

// The report is made again in place from its template, after the check
// dialog, and shown.
void zel_DbNetworkInfo::recreateReport(VMenuItem&)
{
    if (m_entry == nullptr)
        return;
    giu_ReportUtil reports;
    reports.updateReport(m_entry, true, true, -1);
}

// Every selected entry in selection order, else the shown one; the utility
// prints report documents only.
void zel_DbNetworkInfo::printReport(VMenuItem&)
{
    giu_ReportUtil reports;
    if (!m_several) {
        if (m_entry != nullptr)
            reports.printReport(m_entry);
        return;
    }
    for (uint32_t i = 0; i < m_selected.count(); ++i)
        if (m_selected.at(i) != nullptr)
            reports.printReport(m_selected.at(i));
}
