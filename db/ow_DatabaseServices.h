#pragma once
// What the database object asks of the layers above it. The database object
// keeps the records of the session (access records, client records, version
// records, network entries, the user manager's stored objects), but the
// classes of those records belong to the object model and the managers:
// they install these services at start-up, and the database object reaches
// their classes only through them.
//
// Until a layer installs its services the defaults do nothing and find
// nothing, as for a database that holds none of that layer's objects.

#include "PLink.h"
#include "vc_String.h"

#include <cstdint>
#include <vector>

class ow_AppUpdateManager;
class ow_Database;
class ow_DbNetwork;
class ow_NamedContainer;
class ow_PropertyDefinition;
class ow_User;
class ow_WasteBasket;
class ow_accessData;
class zel_ClipBoardManager;
class zel_ObjectManager;
class zel_PersistentObject;
class zel_PropertyObject;
class zel_TableLine;
class zel_WorldObject;

// Implemented by the object model.
class ow_DatabaseModel {
public:
    static ow_DatabaseModel& current();
    // null: back to the defaults. The services are not owned.
    static void install(ow_DatabaseModel* services);

    virtual ~ow_DatabaseModel() = default;

    // --- access records ------------------------------------------------------------------------------------
    // Fills the record of a connected database with the managers stored
    // there (made there when missing): property, graphic entry, article and
    // type managers and the global elements.
    virtual void fillStoredManagers(ow_Database& /*db*/, ow_accessData& /*record*/) {}
    // Fills the shared record with transient managers.
    virtual void fillTransientManagers(ow_accessData& /*record*/) {}
    // Deletes the transient managers of the shared record.
    virtual void releaseTransientManagers(ow_accessData& /*record*/) {}
    // Drops from the global elements' lists the objects that are gone.
    virtual void dropInvalidObjects(ow_accessData& /*record*/) {}

    // --- property objects -------------------------------------------------------------------------------------
    virtual bool isPropertyObject(const zel_PersistentObject* /*object*/) const { return false; }
    // The option word and the cached access record of a property object,
    // read where they lie (the identity check reads them without trusting
    // the pointer).
    virtual const int32_t* optionsField(const zel_PersistentObject* /*object*/) const { return nullptr; }
    virtual void* const* accessStructField(const zel_PersistentObject* /*object*/) const { return nullptr; }
    // A property object moved into a delete pool.
    virtual bool isDeleted(const zel_PersistentObject* /*object*/) const { return false; }
    // The text of the object's stored property name; false when it has none.
    virtual bool propertyValue(const zel_PersistentObject* /*object*/, const char* /*name*/, vc_String& /*value*/) const
    {
        return false;
    }
    // The definition of the object's stored property name; null when none.
    virtual ow_PropertyDefinition* propertyDefinition(const zel_PersistentObject* /*object*/,
                                                      const char* /*name*/) const
    {
        return nullptr;
    }
    // Sets a stored property by name; 1 when a property was added.
    virtual int setPropertyText(zel_PersistentObject* /*object*/, const vc_String& /*name*/, const vc_String& /*value*/)
    {
        return 0;
    }
    // Takes the stored value of that text out of the definition's value list
    // and deletes it: for a value no object holds any more.
    virtual bool deleteDefinitionValue(ow_PropertyDefinition* /*definition*/, const vc_String& /*text*/)
    {
        return false;
    }

    // --- table lines (transient) ---------------------------------------------------------------------------------
    // A new transient table line of that name; the caller owns it.
    virtual zel_TableLine* newTableLine(const vc_String& /*name*/) { return nullptr; }
    virtual void addTableLineProperty(zel_TableLine* /*line*/, const vc_String& /*name*/, const vc_String& /*value*/,
                                      bool /*readOnly*/)
    {}
};

// Implemented by the managers.
class ow_DatabaseManagers {
public:
    static ow_DatabaseManagers& current();
    static void install(ow_DatabaseManagers* services);

    virtual ~ow_DatabaseManagers() = default;

    // --- waste baskets ---------------------------------------------------------------------------------------------
    virtual ow_WasteBasket* newWasteBasket() { return nullptr; }
    virtual void deleteWasteBasket(ow_WasteBasket* /*basket*/) {}
    virtual void emptyBasket(ow_WasteBasket* /*basket*/) {}

    // --- update managers of the network ----------------------------------------------------------------------------
    // A new application update manager with the session's transaction id,
    // installed with the update manager.
    virtual void installAppUpdateManager(ow_Database& /*db*/) {}
    // Takes the installed application update manager out of the update
    // manager and deletes it; false when none was installed.
    virtual bool dropAppUpdateManager() { return false; }
    // Removes the application update managers of transactions that no
    // longer run from every database update manager of this client's.
    virtual void removeStaleUpdateManagers() {}

    // --- client records ------------------------------------------------------------------------------------------------
    // The client records stored in the database, in the order the query
    // returns them (a property object each).
    virtual PLinkVstr clientRecords(const vc_String& /*database*/) { return PLinkVstr(); }
    // A new client record in the default database; null without one.
    virtual zel_PersistentObject* newClientRecord() { return nullptr; }

    // --- clipboards --------------------------------------------------------------------------------------------------
    // The clipboard manager of the database (the first stored there, else a
    // new one made there); null when there is none to be had.
    virtual zel_ClipBoardManager* clipBoardManager(ow_Database& /*db*/, const vc_String& /*database*/)
    {
        return nullptr;
    }

    // --- the object manager ----------------------------------------------------------------------------------------------
    // Adds the pending increments to the default objects' counts.
    virtual void applyPendingObjectCounts(zel_ObjectManager* /*manager*/) {}

    // --- users -------------------------------------------------------------------------------------------------------------
    // Whether the user manager object of the system database holds a user.
    virtual bool hasUserObjects(const vc_String& /*systemDatabase*/) { return false; }
    // The user manager object of the system database, made there with a
    // first administrator when it holds no user; null when it cannot be had.
    virtual zel_WorldObject* userManagerObject(ow_Database& /*db*/) { return nullptr; }
    // The user manager object of the system database when there is one;
    // nothing is made.
    virtual zel_WorldObject* findUserManagerObject(const vc_String& /*systemDatabase*/) { return nullptr; }

    // --- the data version -------------------------------------------------------------------------------------------
    // The answer of ow_Database::checkDatabaseVersion from the database's
    // version record (made at the program's version when it has none).
    // Without the managers every database counts as of the current version.
    virtual int checkDatabaseVersion(ow_Database& /*db*/, const vc_String& /*name*/, unsigned char& /*newer*/)
    {
        return 1;
    }

    // --- the database network ---------------------------------------------------------------------------------------------
    // The network entry with that LOID text in the system database.
    virtual ow_DbNetwork* findDbNetworkByLoid(const vc_String& /*systemDatabase*/, const vc_String& /*loid*/)
    {
        return nullptr;
    }
    // Every network entry with that LOID text in the system database, in selection order. A failed query
    // reaches the caller.
    virtual void findDbNetworksByLoid(const vc_String& /*systemDatabase*/, const vc_String& /*loid*/,
                                      std::vector<zel_PersistentObject*>& /*found*/)
    {}
    // The first network entry of the system database with that name; null when none has it. A failed query
    // reaches the caller.
    virtual zel_PersistentObject* findDbNetworkByName(const vc_String& /*systemDatabase*/, const vc_String& /*name*/)
    {
        return nullptr;
    }
    // Brings the network entries of the objects, network LOIDs and
    // containers the database object remembered up to date (the system
    // database is the default database while it runs).
    virtual void updateNetworkEntries(ow_Database& /*db*/) {}

    // --- background checks of the network ------------------------------------------------------------------------------
    // The host check and the database check of the network's entries
    // (stopRequested is asked between entries); true when they stopped on
    // a stop request. Without the managers there is no network to check.
    virtual bool checkHosts(bool (* /*stopRequested*/)()) { return false; }
    virtual bool checkDatabases(bool (* /*stopRequested*/)()) { return false; }
};

// Installs the database layer's services for the layers below it. The
// system's start-up (zel_startUp) calls it; a test of the database layer
// calls it itself.
void ow_startUpDatabase();
