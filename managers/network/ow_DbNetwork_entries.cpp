// ow_DbNetwork: the entries of the network tree, their status and new entries.

#include "ow_DbNetwork.h"

#include "QBRDatabaseMgr.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "zel_ChangeNotices.h"
#include "zel_ObjectManager.h"

#include <cstring>
#include <string>

int ow_DbNetwork::status()
{
    if (pStatus != 0)
        return pStatus;
    ow_DbNetwork* host = hostEntry();
    return host != nullptr ? host->pStatus : 0;
}

void ow_DbNetwork::setStatus(int status)
{
    if (pStatus == status || !prepareChange())
        return;
    // Told before it is stored, so that the user interface redraws the entry
    // when the update manager hands its changes over.
    zel_ChangeNotices::current()->propertyChanged(this, "P_status", std::to_wstring(pStatus).c_str(),
                                                  std::to_wstring(status).c_str(), 0);
    pStatus = status;
}

ow_DbNetwork* ow_DbNetwork::parentEntry()
{
    vc_Collection<zel_PropertyObject> majors;
    collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < majors.count(); ++i) {
        zel_PropertyObject* major = majors.at(i);
        if (major != nullptr && major->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 1))
            return static_cast<ow_DbNetwork*>(major);
    }
    return nullptr;
}

ow_DbNetwork* ow_DbNetwork::hostEntry()
{
    // A tree is no cycle, but a damaged one must not hang the popup.
    ow_DbNetwork* entry = this;
    for (int depth = 0; entry != nullptr && depth < 64; ++depth) {
        if (entry->type() == zel_String("VCS-NODE"))
            return entry;
        entry = entry->parentEntry();
    }
    return nullptr;
}

void ow_DbNetwork::subEntries(vc_Collection<zel_PropertyObject>& entries)
{
    zel_WorldObject::collectSubObjects(entries, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
}

namespace {

const char* databaseTypeText(int type)
{
    switch (type) {
    case O_DB_PERSONAL:
        return "Personal DB";
    case O_DB_UNIVERSAL:
        return "Universal DB";
    default:
        return "Group DB";
    }
}

// The database part of a name ("plant.prj" of "plant.prj@srv1").
std::string databasePart(const char* name)
{
    const char* at = std::strchr(name, '@');
    return at ? std::string(name, static_cast<std::size_t>(at - name)) : std::string(name);
}

}  // namespace

ow_DbNetwork* ow_DbNetwork::createEntry(const zel_String& type, const zel_UcString& name, int status)
{
    ow_Database& db = theDatabase();
    if (db.systemDbName().isEmpty() || !db.isConnected(db.systemDbName()))
        return nullptr;
    const vc_String previous = db.defaultDatabaseName();
    // An entry anywhere but in the system database would be lost to the network.
    if (!db.setDefaultDatabase(db.systemDbName()))
        return nullptr;
    ow_DbNetwork* entry = nullptr;
    try {
        entry = new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork(type, status);
        if (zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager())
            if (zel_WorldObject* definition = objects->definitionObject(type.asChar()))
                entry->takeOverObject(definition);
        entry->setName(name);
        if (type == zel_String("VCS-DB")) {
            vc_Collection<zel_String> names, owners, created, versions;
            vc_Collection<int> ids, types;
            db.projectDatabaseList(names, ids, types, owners, created, versions);
            const std::string wanted = databasePart(vc_String(name.asWChar()).asChar());
            for (std::uint32_t i = 0; i < names.count(); ++i) {
                if (databasePart(names.at(i)->asChar()) != wanted)
                    continue;
                const auto put = [entry](const wchar_t* property, const vc_String& value) {
                    entry->setPropertyText(vc_String(property), value, false);
                };
                put(L"P_dbname", vc_String(names.at(i)->asChar()));
                put(L"P_dbid", vc_String(std::to_wstring(*ids.at(i)).c_str()));
                put(L"P_dbtype", vc_String(databaseTypeText(*types.at(i))));
                put(L"P_dbowner", vc_String(owners.at(i)->asChar()));
                put(L"P_dbcreationtime", vc_String(created.at(i)->asChar()));
                put(L"P_dbversion", vc_String(versions.at(i)->asChar()));
                break;
            }
            names.clearAndDestroy();
            ids.clearAndDestroy();
            types.clearAndDestroy();
            owners.clearAndDestroy();
            created.clearAndDestroy();
            versions.clearAndDestroy();
        }
    } catch (...) {
        db.setDefaultDatabase(previous);
        throw;
    }
    db.setDefaultDatabase(previous);
    return entry;
}

void ow_DbNetwork::setContentRead(bool read)
{
    if (!mayEdit(0) || !prepareChange())
        return;
    pSearched = read ? 1 : 0;
}

void ow_DbNetwork::setLoid(const zel_String& loid)
{
    if (pLoid == loid || !prepareChange())
        return;
    pLoid = loid;
}
