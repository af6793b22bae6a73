// The delete command's handling of the database network (database, host,
// group and project entries), the removal of project databases with their
// folders, the administrator guard, the guards of projects and drawings, and
// the deferred deletion of the queued entries.
#include "zel_DeleteCmd.h"

#include "zel_DeleteCmdDetail.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DirtyHelper.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_ObjectManipulator.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_ObjectDeleter.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_UpdateManager.h"
#include "zel_XCadObject.h"

#include <sys/stat.h>

#include <cwctype>
#include <fstream>
#include <string>
#include <vector>

using namespace zel_DeleteCmd_detail;

namespace zel_DeleteCmd_network_cpp {

// The words of a folder path split at "\" (and "/"), empty words dropped,
// upper-cased for the comparison only: the folder itself keeps its case,
// which the file system here does not ignore.
std::wstring delComparable(const std::wstring& path)
{
    std::wstring out;
    std::wstring word;
    auto flush = [&] {
        if (word.empty())
            return;
        out += L"\\";
        out += word;
        word.clear();
    };
    for (wchar_t c : path) {
        if (c == L'\\' || c == L'/')
            flush();
        else
            word += static_cast<wchar_t>(std::towupper(c));
    }
    flush();
    return out;
}

// The native folder when it lies strictly inside the projects' folder of
// the settings, is a real folder and no link: what may be removed with its
// contents. Empty otherwise.
std::wstring delConfinedFolder(const std::wstring& folder)
{
    const std::wstring root = win::ToNativePath(vc_Environment::prjPath().wstr());
    if (root.empty() || root.front() != L'/')
        return {};
    const std::wstring native = win::ConfinePath(root, win::ToNativePath(folder));
    if (native.empty())
        return {};
    std::wstring rootResolved = win::ConfinePath(root, root);
    while (rootResolved.size() > 1 && rootResolved.back() == L'/')
        rootResolved.pop_back();
    std::wstring trimmed = native;
    while (trimmed.size() > 1 && trimmed.back() == L'/')
        trimmed.pop_back();
    if (trimmed == rootResolved)
        return {};
    // The folder as named (not as its links resolve) must itself be a real
    // folder: removing through a link would empty what it points to.
    struct stat info {};
    const std::string named = win::ToOsPath(win::ToNativePath(folder));
    if (lstat(named.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    return trimmed;
}

}  // namespace zel_DeleteCmd_network_cpp

using namespace zel_DeleteCmd_network_cpp;

// ===== network entries during the collection =====

void zel_DeleteCmd::removeEntryNow(ow_DbNetwork* entry)
{
    ow_DbNetwork::closeProject(entry);
    if (zel_UpdateManager* updates = zel_UpdateManager::instance())
        updates->linkRemoved(entry, entry, 8);
    deleteOneObject(entry);
}

void zel_DeleteCmd::handleNetworkEntry(ow_DbNetwork* entry)
{
    const std::string type = entry->type().asChar();
    vc_Collection<zel_PropertyObject> subs;
    if (type == "VCS-DB") {
        const zel_UcString name = entry->name();
        const int answer = askDatabaseRemoval(name);
        if (answer == 0)
            return;
        // The database goes only once the step has passed all its checks;
        // its entries below are deleted with it, silently.
        entry->subEntries(subs);
        std::vector<zel_PropertyObject*> added;
        for (std::uint32_t i = 0; i < subs.count(); ++i)
            if (dynamic_cast<ow_DbNetwork*>(subs.at(i)) != nullptr && m_objects.find(subs.at(i)) == nullptr) {
                m_objects.append(subs.at(i));
                added.push_back(subs.at(i));
            }
        m_pendingDatabases.append(entry);
        m_pendingWithFolders.push_back(answer == 2);
        m_pendingSubEntries.push_back(added);
        if (m_objects.count() != 0) {
            m_silent = true;
            m_withStructureSubs = true;
            m_deleteImmediately = true;
        }
        return;
    }
    if (type == "VCS-NODE" || type == "VCS-DBGP" || type.empty()) {
        entry->subEntries(subs);
        if (subs.count() != 0) {
            if (!type.empty() && !m_quiet)
                delShowText(L"INFO_NODENOTEMPTY");
            return;
        }
        removeEntryNow(entry);
        return;
    }
    zel_PropertyObject* project = ow_DbNetwork::openProject(entry);
    if (project == nullptr)
        return;
    if (m_skipRightsCheck || mayDeleteObject(project)) {
        m_networkEntries.append(entry);
        m_objects.append(project);
    } else {
        m_noRightObjects.append(project);
    }
}

// ===== databases and their folders =====

int zel_DeleteCmd::askDatabaseRemoval(const zel_UcString& name)
{
    if (name.length() == 0)
        return 0;
    zel_InfoManager* view = delMainView();
    if (view == nullptr)
        return 0;
    // Yes or No, and under them whether the projects' folders go too: the
    // chosen button, 10 more with the folders ticked.
    const int answer = view->messageBoxButtonsWithCheck(
        delLang(L"YESNO_DBDELQUEST").asWChar(), delLang(L"TEXT_QUESTION").asWChar(), delLang(L"TEXT_YES").asWChar(),
        delLang(L"TEXT_NO").asWChar(), nullptr, delLang(L"YESNO_DBDELPATHSQUEST").asWChar());
    if (answer == 0 || answer == 2 || answer == 12)
        return 0;
    return answer == 11 ? 2 : 1;
}

bool zel_DeleteCmd::removeDatabaseNow(const zel_UcString& name, bool withFolders)
{
    vc_Collection<zel_UcString> folders;
    if (withFolders)
        collectDatabaseFolders(name, folders);
    const vc_String database(name.asWChar());
    int result = 0;
    {
        giu_GuiContext& gui = giu_GuiContext::instance();
        gui.beginBusy();
        result = theDatabase().deleteDatabase(database);
        gui.endBusy();
    }
    zel_InfoManager* view = delMainView();
    if (result == 1) {
        if (withFolders)
            deleteFolders(folders);
        if (view != nullptr)
            view->infoBox(nullptr, delLang(L"INFO_PRJDBDELETED").asWChar());
    } else {
        vc_String administrator;
        const bool named =
            result == -1 && theDatabase().findDbaUser(database, administrator) && !administrator.isEmpty();
        if (view != nullptr) {
            if (named)
                view->infoBox(nullptr, delLang(L"INFO_PRJDBNOTDEL_DBA").asWChar(), administrator.asWChar());
            else
                view->infoBox(nullptr, delLang(L"INFO_PRJDBNOTDEL").asWChar());
        }
    }
    for (std::uint32_t i = 0; i < folders.count(); ++i)
        delete folders.at(i);
    return result == 1;
}

bool zel_DeleteCmd::deleteDatabase(const zel_UcString& name)
{
    const int answer = askDatabaseRemoval(name);
    return answer != 0 && removeDatabaseNow(name, answer == 2);
}

void zel_DeleteCmd::collectDatabaseFolders(const zel_UcString& name, vc_Collection<zel_UcString>& folders)
{
    ow_Database& db = theDatabase();
    const vc_String database(name.asWChar());
    bool connectedHere = false;
    if (!db.isConnected(database)) {
        if (!db.connectDatabase(database))
            return;
        connectedHere = true;
    }
    const std::wstring projectPath = delComparable(vc_Environment::prjPath().wstr());
    try {
        ow_DirtyHelper keepDirty;
        const std::string narrow = database.asAsciiChar();
        PLinkVstr found = PClassObject<zel_Project>::Pointer()->select(narrow.c_str(), 1, PPredicate());
        for (std::size_t i = 0; i < found.size(); ++i) {
            auto* project = dynamic_cast<zel_Project*>(static_cast<zel_PersistentObject*>(found[i].get()));
            if (project == nullptr)
                continue;
            const std::wstring folder = project->getProjectPath().asWChar();
            if (delComparable(folder) == projectPath)
                continue;
            // Only a real folder inside the projects' folder is ever removed;
            // the folder above a project (shared by the database's other
            // projects, or the projects' folder itself) never is.
            const std::wstring confined = delConfinedFolder(folder);
            if (confined.empty())
                continue;
            bool listed = false;
            for (std::uint32_t f = 0; f < folders.count() && !listed; ++f)
                listed = std::wstring(folders.at(f)->asWChar()) == confined;
            if (!listed)
                folders.append(new zel_UcString(confined.c_str()));
        }
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, kDeleteUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kDeleteUnit, __LINE__);
    }
    if (connectedHere)
        db.disconnectDatabase(database);
}

void zel_DeleteCmd::deleteFolders(vc_Collection<zel_UcString>& folders)
{
    if (folders.count() == 0)
        return;
    zel_ObjectDeleter deleter(m_deleteImmediately);
    deleter.setFolderOptions(true, true);
    const std::wstring projectPath = delComparable(vc_Environment::prjPath().wstr());
    for (std::uint32_t i = 0; i < folders.count(); ++i) {
        if (folders.at(i) == nullptr)
            continue;
        const std::wstring folder = folders.at(i)->asWChar();
        // Checked again just before: the list may come from elsewhere, and
        // the disk may have changed since it was made.
        const std::wstring confined = delConfinedFolder(folder);
        if (confined.empty() || delComparable(confined) == projectPath)
            continue;
        deleter.deleteFolder(zel_UcString(confined.c_str()));
    }
}

void zel_DeleteCmd::removePendingDatabases(vc_Collection<zel_PropertyObject>& deletable)
{
    for (std::uint32_t i = 0; i < m_pendingDatabases.count(); ++i) {
        ow_DbNetwork* entry = m_pendingDatabases.at(i);
        bool removed = false;
        try {
            // The entry's own connection goes first: a connected database
            // cannot be removed.
            ow_DbNetwork::closeProject(entry);
            removed = removeDatabaseNow(entry->name(), m_pendingWithFolders[i]);
            if (removed) {
                if (zel_UpdateManager* updates = zel_UpdateManager::instance())
                    updates->linkRemoved(entry, entry, 8);
                deleteOneObject(entry);
            }
        } catch (...) {
            reportCaughtException(kDeleteUnit, __LINE__);
        }
        if (!removed)
            for (zel_PropertyObject* sub : m_pendingSubEntries[i])
                deletable.remove(sub);
    }
    m_pendingDatabases.clear();
    m_pendingWithFolders.clear();
    m_pendingSubEntries.clear();
}

// ===== the administrator guard =====

bool zel_DeleteCmd::isAdministrator(zel_PropertyObject* object)
{
    return delIsType(object, "VCS-USER") && delIntProperty(object, L"ADMINISTRATOR", nullptr) == 1;
}

bool zel_DeleteCmd::passesAdministratorGuard(zel_PropertyObject* user)
{
    if (m_administrators == 0) {
        zel_WorldObject* manager = theDatabase().userManagerObject();
        if (manager != nullptr) {
            vc_Collection<zel_PropertyObject> users;
            manager->collectSubObjects(users, 8, zel_TypeNumberList(), zel_TypeNumberList());
            for (std::uint32_t i = 0; i < users.count(); ++i) {
                zel_PropertyObject* user = users.at(i);
                bool present = false;
                if (delIsType(user, "VCS-USER") && delIntProperty(user, L"ADMINISTRATOR", &present) == 1 && present)
                    ++m_administrators;
            }
        }
    }
    if (m_administratorsAccepted >= m_administrators - 1)
        return false;
    ++m_administratorsAccepted;
    m_acceptedAdministrators.insert(user);
    return true;
}

// ===== the guards before the deletion =====

bool zel_DeleteCmd::checkBeforeDelete(vc_Collection<zel_PropertyObject>& objects)
{
    ow_ObjectManipulator& manipulator = ow_ObjectManipulator::instance();
    manipulator.reset();
    // The drawing guard may append the drawings' CAD-side objects.
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        bool passed = true;
        try {
            if (object == nullptr || !theDatabase().isValidObject(object, true))
                continue;
            if (dynamic_cast<zel_RootProject*>(object) != nullptr) {
                if (!m_quiet)
                    delShowText(L"INFO_CANNOTDELDB");
                passed = false;
            } else if (auto* project = dynamic_cast<zel_Project*>(object)) {
                passed = checkProject(project);
            } else if (auto* drawing = dynamic_cast<zel_CadDrawing*>(object)) {
                passed = checkDrawing(drawing);
            }
        } catch (...) {
            reportCaughtException(kDeleteUnit, __LINE__);
            passed = false;
        }
        if (!passed) {
            manipulator.reset();
            return false;
        }
    }
    manipulator.setDeleteList(&objects);
    const bool done = manipulator.processEvents(true);
    manipulator.setDeleteList(nullptr);
    return done;
}

bool zel_DeleteCmd::checkProject(zel_PropertyObject* project)
{
    if (project == nullptr)
        return false;
    zel_InfoManager* view = delMainView();
    auto refuseWith = [&](const wchar_t* text) {
        if (!m_quiet && view != nullptr)
            view->errorBoxCaption(delLang(L"ERROR_DELPRJ").asWChar(), delLang(text).asWChar());
        return false;
    };
    if (project == ow_GlobalContext::instance().currentProject() && m_networkEntries.count() == 0)
        return refuseWith(L"ERROR_ACTPRJDEL");
    zel_String user;
    zel_String host;
    const vc_String database = project->databaseName();
    if (theDatabase().countOtherSessions(zel_String(database.asAsciiChar()), user, host) >= 2)
        return refuseWith(L"ERROR_MOREUSERSINSESSION");
    return true;
}

bool zel_DeleteCmd::checkDrawing(zel_CadDrawing* drawing)
{
    if (drawing == nullptr)
        return false;
    zel_InfoManager* view = delMainView();
    auto refuseWith = [&](const wchar_t* text) {
        if (!m_quiet && view != nullptr)
            view->errorBoxCaption(delLang(L"ERROR_DELDWG").asWChar(), delLang(text).asWChar());
        return false;
    };
    if (drawing == ow_GlobalContext::instance().currentDrawing())
        return refuseWith(L"ERROR_ACTDWGNDEL");
    zel_UcString path;
    drawing->getFilePath(path);
    const std::string file = win::ToOsPath(win::ToNativePath(path.asWChar()));
    struct stat info {};
    if (path.length() != 0 && stat(file.c_str(), &info) == 0) {
        std::ifstream probe(file, std::ios::binary);
        if (!probe.is_open())
            return refuseWith(L"ERROR_DWGISOPEN");
        probe.close();
        if (!m_deleteReadOnlyFiles && (info.st_mode & S_IWUSR) == 0)
            return refuseWith(L"ERROR_DWGISREADONLY");
    }
    vc_Collection<zel_XCadObject> cadObjects;
    drawing->getXCadObjects(cadObjects);
    ow_ObjectManipulator& manipulator = ow_ObjectManipulator::instance();
    for (std::uint32_t i = 0; i < cadObjects.count(); ++i) {
        zel_XCadObject* object = cadObjects.at(i);
        if (object == nullptr)
            continue;
        if (m_cadObjectsToManipulator) {
            manipulator.objectDeleted(object);
            deleteOneObject(object);
        } else {
            m_objects.appendIfAbsent(object);
        }
    }
    return true;
}

// ===== the deferred deletion =====

zel_DeleteCmd::~zel_DeleteCmd()
{
    for (std::uint32_t i = 0; i < m_networkEntries.count(); ++i) {
        ow_DbNetwork* entry = m_networkEntries.at(i);
        try {
            const bool marked = !entry->isDeleted();
            if (marked)
                entry->setDeleted(true);
            ow_DbNetwork::closeProject(entry);
            // The close commits, and the commit may bring the network in
            // line with the deleted project and take the entry with it.
            if (!theDatabase().isValidObject(entry, false))
                continue;
            if (marked)
                entry->setDeleted(false);
            if (zel_UpdateManager* updates = zel_UpdateManager::instance())
                updates->linkRemoved(entry, entry, 8);
            delete entry;
        } catch (...) {
            reportCaughtException(kDeleteUnit, __LINE__);
        }
    }
    m_networkEntries.clear();
    m_objects.clear();
    m_noRightObjects.clear();
    m_openDocuments.clear();
}
