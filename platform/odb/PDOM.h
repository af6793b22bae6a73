#pragma once
// PDOM: the database object of the session (the global `dom`).
//
// It holds the database environment (database root and database-id folder)
// before a session exists; every other call works on the one session of the
// process (VSession) and raises NoSession without one. Database names may be
// written "name@node"; the node is ignored (every database is local).

#include "PLink.h"
#include "odb_types.h"

#include <cstddef>

class PClass;
class PObject;

using o_terminate_handler = void (*)();
using o_terminate_setter = o_terminate_handler (*)(o_terminate_handler);

class PDOM {
public:
    // options and the terminate-handler setter are accepted and not used.
    // The first PDOM made becomes `dom`; its destructor clears `dom`.
    PDOM(o_4b options, o_terminate_setter setter);
    ~PDOM();
    PDOM(const PDOM&) = delete;
    PDOM& operator=(const PDOM&) = delete;

    // --- environment ------------------------------------------------------------
    // The folder holding the databases (default: the environment variable
    // VERSANT_DB); the second argument is accepted and not used.
    void setdbpath(const char* path, const char* = nullptr);
    // The folder of the database-id registry (default: VERSANT_DBID, else
    // the database root).
    void setdbidpath(const char* path);

    // --- databases ---------------------------------------------------------------
    // Connects a database (AlreadyConnected, NoSuchDatabase, CorruptDatabase,
    // BadArgument). options (0x100 lock-free, 0x200) are accepted and kept.
    void connectdb(o_dbname name, o_4b options = 0);
    // Disconnects a database and releases its cached objects. Refused with
    // DatabaseInUse while the session holds new, changed or deleted objects of
    // it (commit or roll back first); NotConnected when it is not connected.
    void disconnectdb(o_dbname name);
    // The default database ("" when there is none); valid until it changes.
    const char* get_default_db() const;
    void set_default_db(o_dbname name);
    // The preferred database is kept for callers that set it around look-ups;
    // LOIDs name their databases, so it changes nothing else.
    void setpreferreddb(o_dbname name);
    void unsetpreferreddb();
    // The class as the database stores it: cls when the database knows it;
    // UnknownClass when it does not, NotConnected for a database not connected.
    PClass* locateclass(const char* className, o_dbname db);

    // --- transactions -------------------------------------------------------------
    // Writes every new, changed and deleted object (one write transaction per
    // database), then clears the dirty marks; commit also releases locks.
    void commit();
    void checkpointcommit();
    // New objects are freed, changed ones read back in place, deleted marks
    // cleared; locks released.
    void rollback();
    void savepoint();
    void undosavepoint();
    // Action 18 commits only the given objects (keeping locks); others raise
    // NotSupported. The output lists are emptied.
    void xactwithvstr(const PLinkVstr& objects, o_4b action, o_4b options, PLinkVstr* out1 = nullptr,
                      PLinkVstr* out2 = nullptr);
    // A number that changes with every transaction.
    o_uid gettransid() const;

    // --- objects -------------------------------------------------------------------
    // Reads the objects not yet in memory, one batched read per database.
    // Objects that do not exist are skipped (they raise on use).
    void greadobjs(const PLinkVstr& links, o_dbname db, o_lockmode lock, o_4b = 0, o_4b = 0);
    // Deletes the objects (as PObject::deleteobj).
    void gdeleteobjs(const PLinkVstr& links, o_dbname db = nullptr, o_4b options = 0);
    // Re-reads a clean object in place (pointers to it stay valid); a changed
    // object keeps its changes. NoSuchObject when it is gone from its database.
    void refreshobj(PObject* object, o_lockmode lock, o_4b options = 0);
    void refreshobjs(const PLinkVstr& links, o_dbname db, o_lockmode lock, o_4b options = 0);
    // Release objects from the cache without running destructors. A changed
    // object raises CannotRelease (2996) and nothing is released.
    void releaseobjs(const PLinkVstr& links);
    void autozap(const PLinkVstr& links);
    // Housekeeping of the cache and the heap; nothing the caller can see.
    void zapcods(o_4b options = 0);
    void compactheap();
    void freesegments();
    // Moves new (uncommitted) objects to another database: they get LOIDs of
    // that database and every link to them in memory follows. Objects stored
    // already stay where they are.
    void setobjsdb(const PLinkVstr& links, o_dbname db);
    // As setobjsdb from `from` to `to`; objects that could not move (stored
    // already, or of another database) are appended to failed.
    void migrateobjs(const PLinkVstr& links, o_dbname from, o_dbname to, PLinkVstr* failed = nullptr);

    // "dbid.high.low" into buf (at least 23 bytes).
    void printloid(const PLink& link, char* buf) const;
    // The link of a LOID text; BadArgument for a malformed text.
    PLink scanloid(const char* text) const;
    // The cached descriptor of a LOID, faulting the object in;
    // NoSuchObject when it does not exist.
    o_object getcod(const o_uid& uid);

    // --- locks (within this process) -------------------------------------------------
    o_lockmode get_default_lock() const;
    void set_default_lock(o_lockmode mode);
    void upgradelock(PObject* object, o_lockmode mode, o_4b options = 0);
    // Lowers the locks of the objects (every cached object for an empty
    // list) to mode.
    void downgradelocks(const PLinkVstr& objects, o_lockmode mode, PLinkVstr* notDowngraded = nullptr);
};

// The database object; null until the program makes one.
extern PDOM* dom;

// The object of a cached descriptor (null for null).
PObject* o_objectof(o_object cod);
