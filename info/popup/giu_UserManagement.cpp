// The rights of the commands of object popups: the evaluation of one object
// for the logged-in user and the key tables that combine its facts with the
// user's named rights.
#include "giu_UserManagement.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "kit_Menu.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_ClipBoardManager.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <cstring>
#include <utility>

namespace giu_UserManagement_cpp {

// The kind codes of the object model.
constexpr int kKindProject = 4;
constexpr int kKindDrawing = 5;
constexpr int kKindRootProject = 6;

bool isNetworkEntry(zel_PropertyObject* object)
{
    return object != nullptr && object->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 1);
}

// The domain, host, database-group and database entries are evaluated on
// themselves; every other entry stands for an object of a project.
bool isStructureEntry(zel_PropertyObject* entry)
{
    for (const char* code : {"VCS-DOM", "VCS-NODE", "VCS-DBGP", "VCS-DB"})
        if (typeIs(entry, code))
            return true;
    return false;
}

bool administrator()
{
    return ow_UserManager::instance()->isAdministrator() != 0;
}

// The handler run only when an evaluation made at the moment of the choice
// still allows the key; the evaluation ends before the handler runs.
template <class Subject>
std::function<void(VMenuItem&)> guardedFor(Subject* subject, const wchar_t* menuKey,
                                           std::function<void(VMenuItem&)> handler)
{
    const vc_String key(menuKey);
    return [subject, key, handler = std::move(handler)](VMenuItem& item) {
        bool allowed = false;
        {
            giu_UserManagement rights(subject);
            allowed = rights.isMenuAllowed(key);
        }
        if (allowed && handler)
            handler(item);
    };
}

}  // namespace giu_UserManagement_cpp

namespace gum = giu_UserManagement_cpp;

giu_UserManagement::giu_UserManagement() = default;

giu_UserManagement::giu_UserManagement(zel_PropertyObject* object)
{
    if (gum::isNetworkEntry(object) && !gum::isStructureEntry(object)) {
        evaluate(openEntry(static_cast<ow_DbNetwork*>(object)));
        return;
    }
    evaluate(object);
}

giu_UserManagement::giu_UserManagement(ow_DbNetwork* entry)
{
    evaluate(entry != nullptr ? openEntry(entry) : nullptr);
}

zel_PropertyObject* giu_UserManagement::openEntry(ow_DbNetwork* entry)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    ow_Database& db = theDatabase();
    m_networkEntry = entry;
    if (zel_PropertyObject* previous = context.currentProject()) {
        m_previousProjectLoid = db.loidText(previous);
        m_previousProjectHome = db.databaseNameOf(previous);
    }
    m_previousDefaultDatabase = db.defaultDatabaseName();
    m_previousProjectDatabase = db.projectDbName();
    // Opening makes the entry's project the current one, which evaluates
    // the user's rights in it; both are put back by the destructor.
    if (!m_savedRights)
        m_savedRights = ow_UserManager::instance()->saveRightsState();
    m_openedEntry = true;
    return ow_DbNetwork::openProject(entry);
}

giu_UserManagement::~giu_UserManagement()
{
    if (m_openedEntry) {
        // The menu only looked at the project: the session goes back to the
        // project, default database and project database it had, and no
        // commit or disconnect happens on the menu's behalf. A database that
        // the look connected stays connected under the entry's record, and
        // the entry's next close disconnects it.
        ow_GlobalContext& context = ow_GlobalContext::instance();
        zel_PropertyObject* previous = previousProject();
        if (context.currentProject() != previous)
            context.setCurrentProject(previous, false);
        ow_Database& db = theDatabase();
        // A database closed meanwhile cannot be the default one again.
        if (!m_previousDefaultDatabase.isEmpty() && db.defaultDatabaseName() != m_previousDefaultDatabase &&
            db.isConnected(m_previousDefaultDatabase))
            db.setDefaultDatabase(m_previousDefaultDatabase);
        if (db.projectDbName() != m_previousProjectDatabase)
            db.setProjectDbName(m_previousProjectDatabase);
    }
    if (m_savedRights)
        ow_UserManager::instance()->restoreRightsState(*m_savedRights);
}

// The project that was current before the entry was opened, found again
// by its LOID; none when its database has been closed since.
zel_PropertyObject* giu_UserManagement::previousProject() const
{
    if (m_previousProjectLoid.length() == 0 || m_previousProjectHome.isEmpty())
        return nullptr;
    ow_Database& db = theDatabase();
    if (!db.isConnected(m_previousProjectHome))
        return nullptr;
    zel_PersistentObject* found = db.objectFromLoid(m_previousProjectLoid);
    if (found == nullptr || !found->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1))
        return nullptr;
    return static_cast<zel_PropertyObject*>(found);
}

void giu_UserManagement::evaluate(zel_PropertyObject* object)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    ow_UserManager* users = ow_UserManager::instance();
    m_isSession = m_isProject = m_isDrawing = m_mayCheckInOut = m_mayCreate = false;
    m_isCurrentDrawing = m_clipboardEmpty = m_isRootProject = m_clipboardHasProjects = false;
    m_mayDelete = m_mayLink = m_withObject = false;
    m_readOnly = context.kernelState().isReadOnly();
    if (object == nullptr)
        return;
    m_withObject = true;

    if (context.currentProject() == nullptr) {
        if (zel_PropertyObject* project = object->project()) {
            if (!m_savedRights)
                m_savedRights = users->saveRightsState();
            users->evaluateProjectRights(project);
        }
    }
    const zel_String& type = object->type();
    m_isSession = type == "VCS-CISS" || type == "VCS-COSS";
    const int kind = object->kindCode();
    m_isProject = kind == gum::kKindProject;
    m_isDrawing = kind == gum::kKindDrawing;
    m_isRootProject = kind == gum::kKindRootProject;
    m_mayCheckInOut = users->mayWritePropertyOf(zel_String("VCS-CISS"), zel_String(object->name().asWChar())) != 0;
    m_mayCreate = users->mayCreate(type) != 0;
    m_mayDelete = users->mayDelete(type) != 0;
    m_mayLink = users->mayLink(type) != 0;
    m_isCurrentDrawing =
        context.currentDrawing() != nullptr && static_cast<zel_PersistentObject*>(context.currentDrawing()) == object;
    if (zel_ClipBoardManager* clipboard = context.clipBoardManager()) {
        const zel_UcString& user = users->currentUserName();
        m_clipboardEmpty = clipboard->isEmpty(user);
        if (m_isRootProject) {
            vc_Collection<zel_Project> projects;
            clipboard->projects(user, projects);
            m_clipboardHasProjects = projects.count() > 0;
        }
    }
}

bool giu_UserManagement::isMenuAllowed(const vc_String& menuKey)
{
    bool known = false;
    bool allowed = isCheckMenuAllowed(menuKey, known);
    if (!known)
        allowed = isImportMenuAllowed(menuKey, known);
    if (!known)
        allowed = isEditMenuAllowed(menuKey, known);
    if (!known)
        allowed = isOtherMenuAllowed(menuKey, known);
    return known && allowed;
}

bool giu_UserManagement::isCheckMenuAllowed(const vc_String& key, bool& known)
{
    known = true;
    const bool lockFree = ow_GlobalContext::instance().kernelState().isLockFree();
    bool allowed = false;
    if (key == L"MENU_CHECK_OUT")
        allowed = !m_isSession && m_mayCheckInOut;
    else if (key == L"MENU_CHECK_IN" || key == L"MENU_CHECK_SYNC")
        allowed = m_isProject && m_mayCheckInOut;
    else if (key == L"MENU_CHECK_IN_DWG")
        allowed = m_isDrawing && m_mayCheckInOut;
    else if (key == L"MENU_CHECK_COPY")
        allowed = !m_isSession;
    else if (key == L"MENU_DEL_SESSION")
        allowed = m_isSession && m_mayCheckInOut;
    else if (key == L"MENU_DEL_LOCKS" || key == L"MENU_SET_LOCKS" || key == L"MENU_DEL_ACTIVECHECKOUT")
        allowed = gum::administrator();
    else
        known = false;
    return known && !lockFree && allowed;
}

bool giu_UserManagement::isImportMenuAllowed(const vc_String& key, bool& known)
{
    known = true;
    if (key == L"MENU_CSVIMPORT" || key == L"MENU_EXCELXMLIMPORT" || key == L"MENU_RNXMLIMPORT" ||
        key == L"MENU_ACCESSIMPORT")
        return m_mayCreate;
    if (key == L"MENU_VORMAKIMPORT")
        return m_mayCreate && m_isProject;
    known = false;
    return false;
}

bool giu_UserManagement::isEditMenuAllowed(const vc_String& key, bool& known)
{
    known = true;
    const bool paste = m_mayCreate && !m_readOnly && !m_clipboardEmpty && !m_isDrawing;
    if (key == L"MENU_CUT")
        return m_mayDelete && !m_readOnly && !m_isCurrentDrawing && !m_isProject && !m_isRootProject && !m_isDrawing;
    if (key == L"MENU_COPY")
        return !m_readOnly && !m_isRootProject && !m_isDrawing;
    if (key == L"MENU_PASTE")
        return paste;
    if (key == L"MENU_PASTEMULTI") {
        // Pasting projects into the root project writes as much as any
        // paste: a read-only session refuses it too.
        if (m_isRootProject)
            return m_mayCreate && m_clipboardHasProjects && !m_readOnly;
        return paste;
    }
    if (key == L"MENU_DELETE")
        return m_mayDelete && !m_isRootProject && !m_isProject && !m_readOnly;
    if (key == L"MENU_SYSTEMCOPY")
        return !m_readOnly;
    if (key == L"MENU_SYSTEMPASTE")
        return m_mayCreate && !m_readOnly;
    known = false;
    return false;
}

bool giu_UserManagement::isOtherMenuAllowed(const vc_String& key, bool& known)
{
    known = true;
    const ow_UserManager* users = ow_UserManager::instance();
    const bool writable = !m_readOnly;
    if (key == L"MENU_REMOVEFROMMAJOR" || key == L"MENU_ADDTABSELOBJS_TEXT1" || key == L"MENU_ASSIGNOBJECTS")
        return writable && m_mayLink;
    if (key == L"MENU_MERGETABSELOBJS_TEXT1")
        return m_mayDelete && writable;
    if (key == L"MENU_ADDGRAPHIC" || key == L"MENU_ADDGRAPHICS" || key == L"MENU_SPLITOBJECTS" ||
        key == L"MENU_TRANSLATEOBJECTS" || key == L"MENU_IMPORTDOCUMENTS")
        return writable && m_mayCreate;
    if (key == L"MENU_EDITUNITS")
        return writable && gum::administrator();
    // The show-properties files and the re-initialisation of the project
    // database change what is stored: a read-only session refuses them.
    if (key == L"MENU_SELECTSHOWPROPERTIES" || key == L"MENU_EDITSHOWPROPS" || key == L"MENU_SAVESHOWPROPS" ||
        key == L"MENU_DELETESHOWPROPS")
        return writable && users->mayAddUsers() != 0;
    if (key == L"MENU_IMPORTXMLTODICT")
        return writable && users->mayEditDictionary() != 0;
    if (key == L"MENU_REINITPROJECTDATABASE")
        return writable && gum::administrator();
    if (key == L"MENU_REMOVE_AUTOMERGE")
        return writable && (users->mayResetAutoMerge() != 0 || gum::administrator());
    if (key == L"MENU_RESETOBJECTS")
        return writable;
    known = false;
    return false;
}

bool giu_UserManagement::isUserManagementType(const char* type) const
{
    if (type == nullptr)
        return false;
    for (const char* code :
         {"VCS-USER", "VCS-UGRP", "VCS-ROLE", "VCS-SACC", "VCS-CACC", "VCS-GACC", "VCS-ULNK", "VCS-RLNK"})
        if (std::strcmp(type, code) == 0)
            return true;
    return false;
}

std::function<void(VMenuItem&)> giu_UserManagement::guarded(zel_PropertyObject* object, const wchar_t* menuKey,
                                                            std::function<void(VMenuItem&)> handler)
{
    return gum::guardedFor(object, menuKey, std::move(handler));
}

std::function<void(VMenuItem&)> giu_UserManagement::guarded(ow_DbNetwork* entry, const wchar_t* menuKey,
                                                            std::function<void(VMenuItem&)> handler)
{
    return gum::guardedFor(entry, menuKey, std::move(handler));
}
