// The search across databases: its class name for the command system's
// runCommand. The object it is started on sets what the dialog starts with:
// a database entry of the network its database, a project entry the
// database above it and the project, a project its database and itself, a
// root project its database; no object, every project database.
#include "CmdSystem.h"
#include "QBRDatabaseMgr.h"
#include "cm_SearchInDatabases.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "vc_Collection.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"

namespace cm_register_srch_cpp {

zel_Command* makeSearch(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    if (object == nullptr)
        return new cm_SearchInDatabases();
    if (auto* entry = dynamic_cast<ow_DbNetwork*>(object)) {
        const vc_String name(entry->name().asWChar());
        if (std::string(entry->type().asChar()) == "VCS-DB")
            return new cm_SearchInDatabases(name);
        if (std::string(entry->type().asChar()) == "Project") {
            ow_DbNetwork* above = ow_DbNetwork::databaseEntryAbove(entry->parentEntry());
            if (above == nullptr)
                return new cm_SearchInDatabases();
            return new cm_SearchInDatabases(vc_String(above->name().asWChar()), name);
        }
        return new cm_SearchInDatabases();
    }
    const vc_String database = theDatabase().databaseNameOf(object);
    if (dynamic_cast<zel_Project*>(object) != nullptr)
        return new cm_SearchInDatabases(database, vc_String(object->name().asWChar()));
    if (dynamic_cast<zel_RootProject*>(object) != nullptr)
        return new cm_SearchInDatabases(database);
    return new cm_SearchInDatabases();
}

}  // namespace cm_register_srch_cpp

void cm_registerSrch()
{
    CmdSystem::registerCommandClass("cm_SearchInDatabases", &cm_register_srch_cpp::makeSearch);
}
