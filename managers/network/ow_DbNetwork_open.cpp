// ow_DbNetwork: opening the project of another database through its network
// entry and closing it again, with the records of the connections an open made.

#include "ow_DbNetwork.h"

#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_UcString.h"

#include <mutex>
#include <vector>

namespace {

const char kNetworkUnit[] = "owdbnet";

// One record per entry whose open connected its database. The entry is
// known by its LOID: an address can be reused by another object once the
// entry leaves the cache, and a close must never disconnect a database that
// another entry's open connected.
struct ConnectionRecord {
    std::string database;
    std::uint64_t entry;
};

std::mutex g_recordsLock;
std::vector<ConnectionRecord>& records()
{
    static std::vector<ConnectionRecord> list;
    return list;
}

std::uint64_t identityOf(ow_DbNetwork* entry)
{
    return entry ? std::uint64_t(static_cast<PObject*>(entry)->getloid()) : 0;
}

void forgetConnection(ow_DbNetwork* entry)
{
    const std::uint64_t id = identityOf(entry);
    std::lock_guard<std::mutex> lock(g_recordsLock);
    auto& list = records();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->entry == id) {
            list.erase(it);
            return;
        }
}

// The first entry at or above this one, following the first structure owner;
// a damaged tree with a cycle must not hang the walk.
template <class Match>
ow_DbNetwork* walkUp(ow_DbNetwork* entry, Match match)
{
    for (int depth = 0; entry != nullptr && depth < 256; ++depth) {
        if (match(entry))
            return entry;
        entry = entry->parentEntry();
    }
    return nullptr;
}

void showNotMember()
{
    zel_ReportScope scope(false);
    if (scope)
        scope->showText(zel_LangInterface::langStr(vc_String(L"INFO_ERROR_NOMEMBEROFPRJ")).asWChar());
}

// Whether a user-project link ("VCS-ULNK") of the database names the current
// user. A link that has a name but no uid gets the name as its read-only uid.
// An administrator, whose rights let every access check pass, is a member as
// soon as the database has one link with a value, whoever it names; in a
// database without such links nobody is a member.
bool isMemberOfDatabase(const vc_String& database)
{
    ow_UserManager* users = ow_UserManager::instance();
    const vc_String uid(users->currentUserUid());
    const bool administrator = users->isAdministrator() != 0;
    PLinkVstr links;
    {
        ow_DirtyHelper guard;
        const PPredicate isLink(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("VCS-ULNK"));
        links = PClassObject<zel_WorldObject>::Pointer()->select(database.asAsciiChar(), 1, isLink);
    }
    for (std::size_t i = 0; i < links.size(); ++i) {
        try {
            auto* link = static_cast<zel_PropertyObject*>(links[i].get());
            if (link == nullptr)
                continue;
            vc_String value = link->getPropertyValue(L"P_uid");
            if (value.isEmpty()) {
                value = link->getPropertyValue(L"P_name");
                if (value.isEmpty())
                    continue;
                link->setPropertyText(vc_String(L"P_uid"), value, true);
            }
            if (administrator || (!uid.isEmpty() && value.compare(uid, 0) == 0))
                return true;
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, nullptr, 0, kNetworkUnit,
                                      __LINE__);
        }
    }
    return false;
}

// The open could not be completed: what it connected is disconnected again.
zel_PropertyObject* failOpen(ow_DbNetwork* entry)
{
    ow_Database& db = theDatabase();
    const std::string connected = ow_DbNetwork::connectedDatabaseOf(entry);
    if (!connected.empty()) {
        db.disconnect(connected.c_str());
        forgetConnection(entry);
        db.setDefaultDatabase(db.definitionDbName());
        db.setProjectDbName(vc_String());
    }
    return nullptr;
}

}  // namespace

bool ow_DbNetwork::prepareChange()
{
    return zel_PropertyObject::prepareChange();
}

int ow_DbNetwork::hostStatus(ow_DbNetwork* entry)
{
    ow_DbNetwork* host = entry != nullptr ? entry->hostEntry() : nullptr;
    return host != nullptr ? int(host->pStatus) : 0;
}

ow_DbNetwork* ow_DbNetwork::databaseEntryAbove(ow_DbNetwork* entry)
{
    return walkUp(entry, [](ow_DbNetwork* e) { return typeIs(e, "VCS-DB"); });
}

zel_UcString ow_DbNetwork::databaseNameOfEntry(ow_DbNetwork* entry)
{
    ow_DbNetwork* database = databaseEntryAbove(entry);
    return database != nullptr ? database->name() : zel_UcString();
}

void ow_DbNetwork::rememberConnection(ow_DbNetwork* entry, const vc_String& database)
{
    const std::uint64_t id = identityOf(entry);
    if (id == 0)
        return;
    std::lock_guard<std::mutex> lock(g_recordsLock);
    for (ConnectionRecord& record : records())
        if (record.entry == id) {
            record.database = database.asChar();
            return;
        }
    records().push_back({database.asChar(), id});
}

std::string ow_DbNetwork::connectedDatabaseOf(ow_DbNetwork* entry)
{
    const std::uint64_t id = identityOf(entry);
    std::lock_guard<std::mutex> lock(g_recordsLock);
    for (const ConnectionRecord& record : records())
        if (id != 0 && record.entry == id)
            return record.database;
    return std::string();
}

std::size_t ow_DbNetwork::connectionCount()
{
    std::lock_guard<std::mutex> lock(g_recordsLock);
    return records().size();
}

zel_PropertyObject* ow_DbNetwork::openProject(ow_DbNetwork* entry)
{
    if (entry == nullptr || hostStatus(entry) != 0)
        return nullptr;
    ow_DbNetwork* databaseEntry = nullptr;
    try {
        databaseEntry = databaseEntryAbove(entry);
    } catch (const PError& e) {
        reportObjectDatabaseError(vc_String(L"ERROR_IN_CATCH"), e, entry, 0, kNetworkUnit, __LINE__);
        return nullptr;
    }
    if (databaseEntry == nullptr)
        return nullptr;

    ow_Database& db = theDatabase();
    ow_GlobalContext& context = ow_GlobalContext::instance();
    const vc_String database(databaseEntry->name().asWChar());
    db.setProjectDbName(database);
    // The database layer may have added the ".prj" suffix: the record and
    // the checks use the name it keeps.
    const vc_String connectName = db.projectDbName();
    if (!db.isConnected(connectName)) {
        if (!db.connectDatabase(connectName)) {
            db.setProjectDbName(vc_String());
            return nullptr;
        }
        rememberConnection(entry, connectName);
    }
    db.setDefaultDatabase(connectName);

    zel_PersistentObject* found = db.objectFromLoid(entry->loid());
    if (found == nullptr || !found->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1))
        return failOpen(entry);
    auto* object = static_cast<zel_PropertyObject*>(found);
    if (!db.isShared(connectName) && !context.kernelState().isLockFree())
        return failOpen(entry);

    if (zel_PropertyObject* project = object->project()) {
        context.setCurrentProject(project, true);
        if (ow_UserManager::instance()->isProjectMember() == 0) {
            showNotMember();
            closeProject(entry);
            db.setProjectDbName(vc_String());
            context.setCurrentDrawing(nullptr);
            context.setCurrentProject(nullptr, true);
            return nullptr;
        }
        return object;
    }

    bool member = false;
    try {
        member = isMemberOfDatabase(connectName);
    } catch (const PError& e) {
        reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, entry, 0, kNetworkUnit,
                                  __LINE__);
        closeProject(entry);
        return nullptr;
    }
    if (member)
        return object;
    showNotMember();
    closeProject(entry);
    return nullptr;
}

void ow_DbNetwork::closeProject(ow_DbNetwork* entry)
{
    const std::string connected = connectedDatabaseOf(entry);
    if (connected.empty())
        return;
    // The record goes first: the commit may bring the network in line with
    // the project database and delete the entry itself (an object taken out
    // of its parent takes its entry with it).
    forgetConnection(entry);
    ow_Database& db = theDatabase();
    db.commit();
    db.disconnect(connected.c_str());
    ow_GlobalContext::instance().setCurrentProject(nullptr, true);
    db.setDefaultDatabase(db.systemDbName());
    db.setProjectDbName(vc_String());
}
