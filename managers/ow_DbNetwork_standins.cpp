// Stand-ins: finding the network entry of a database and bringing it in line
// with its object, the least the session's end needs, until the database
// network is built.

#include "ow_DbNetwork.h"

#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "vc_Collection.h"

#include <cstring>
#include <string>

namespace {

// The database id at the start of a LOID text ("1058.0.2049").
std::string databaseIdOf(const char* loidText)
{
    const char* dot = std::strchr(loidText, '.');
    return dot ? std::string(loidText, std::size_t(dot - loidText)) : std::string(loidText);
}

}  // namespace

ow_DbNetwork* ow_DbNetwork::databaseEntryOf(const zel_PersistentObject* object)
{
    ow_Database& db = theDatabase();
    const std::string wanted = databaseIdOf(db.loidText(object).asChar());
    if (wanted.empty() || db.systemDbName().isEmpty())
        return nullptr;
    PLinkVstr entries;
    {
        ow_DirtyHelper guard;
        const PPredicate isDatabase(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("VCS-DB"));
        entries = PClassObject<ow_DbNetwork>::Pointer()->select(db.systemDbName().asAsciiChar(), 0, isDatabase);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* entry = static_cast<ow_DbNetwork*>(entries[i].get());
        if (entry && databaseIdOf(entry->pLoid.asChar()) == wanted)
            return entry;
    }
    return nullptr;
}

bool ow_DbNetwork::updateFromObject(vc_SSPCollection<zel_PersistentObject>& done, zel_PropertyObject* object, int)
{
    if (done.contains(this))
        return true;
    ow_Database& db = theDatabase();
    const vc_String name = db.databaseNameOf(this);
    if (name.isEmpty() || !db.isConnected(name))
        return false;
    if (!object) {
        // Without an object the entry stands for the one its LOID names.
        zel_PersistentObject* named = db.objectFromLoid(pLoid);
        if (named && named->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1))
            object = static_cast<zel_PropertyObject*>(named);
    }
    if (!object || !prepareChange())
        return true;
    // The entry keeps its own type code, by which it is found as a "VCS-DB" entry.
    setName(object->name());
    pLoid = db.loidText(object);
    done.insert(this);
    done.insert(object);
    return true;
}
