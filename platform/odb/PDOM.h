#pragma once
// PDOM: the database object of the session (the global `dom`).
//
// It holds the database environment (database root and database-id folder)
// before a session exists; every other call works on the one session of the
// process (VSession) and raises NoSession without one. Database names may be
// written "name@node"; the node is ignored (every database is local).

#include "PLink.h"
#include "odb_activity.h"
#include "odb_admin.h"
#include "odb_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class NameValueList;
class PAttribute;
class PClass;
class PObject;
class PPredicate;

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
    // Where the database layer's notes for the user go while something
    // takes long (an open waiting for another client that upgrades the
    // database, say): one line of text each, on the thread that waits. Null
    // (the default) drops them.
    using o_notice_handler = void (*)(const char* text);
    void setnoticehandler(o_notice_handler handler);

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
    // Back to the last savepoint; without one, to the transaction's beginning
    // (locks kept).
    void undosavepoint();
    // Action 18 commits only the given objects (keeping locks); others raise
    // NotSupported. The output lists are emptied.
    void xactwithvstr(const PLinkVstr& objects, o_4b action, o_4b options, PLinkVstr* out1 = nullptr,
                      PLinkVstr* out2 = nullptr);
    // The session's transaction id: the same for the whole session, never
    // the id of another session (of this process or another). Zero without
    // a session.
    o_uid gettransid() const;
    void gettransid(o_uid& id) const;

    // --- objects -------------------------------------------------------------------
    // Reads the objects not yet in memory, one batched read per database.
    // Objects that do not exist are skipped (they raise on use).
    void greadobjs(const PLinkVstr& links, o_dbname db, o_lockmode lock, o_4b = 0, o_4b = 0);
    // As greadobjs; with no lock asked for, the objects stored among them
    // that the read passes are read as well (a read ahead for a caller that
    // goes on to their neighbours: the members of a project read with its
    // candidates, say). Objects in memory stay as they are.
    void greadobjswithneighbours(const PLinkVstr& links, o_dbname db, o_lockmode lock);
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
    // Asks for the object to be stored beside the other objects placed near
    // anchor (a project's objects near the project, say), so that reading
    // them back is close to sequential: from the object's next write on, and
    // a stored object is marked changed (write lock) so that it moves at the
    // next commit. A hint: what the object holds and how it is read do not
    // change; a null anchor is ignored; a database server may not use it.
    void placeobj(PObject* object, const PObject* anchor);
    // Moves new (uncommitted) objects to another database: they get LOIDs of
    // that database and every link to them in memory follows. Objects stored
    // already stay where they are.
    void setobjsdb(const PLinkVstr& links, o_dbname db);
    // As setobjsdb from `from` to `to`; objects that could not move (stored
    // already, or of another database) are appended to failed.
    void migrateobjs(const PLinkVstr& links, o_dbname from, o_dbname to, PLinkVstr* failed = nullptr);
    // The closure of the objects in database db: they and every object of db
    // they reach through links and link vectors, at most levels links away
    // (0 or less: any depth), each once, in the order found. Objects are read
    // in as they are reached; a link to an object that no longer exists is
    // passed over.
    PLinkVstr getclosure(const PLinkVstr& links, o_dbname db, o_4b levels = 0);

    // The objects that the path vstrAttribute (its last step a link or a link
    // vector) reaches from object, lying in database db, that satisfy the
    // predicate: in vector order, each once. Defined with the query
    // predicates. levels, options and the lock modes are accepted; a list
    // of link attributes to follow raises NotSupported.
    PLinkVstr select_with_vstr(o_dbname db, o_4b levels, const PVstr& linkTypes, o_4b options, o_4b lockMode,
                               o_4b classLockMode, const PPredicate& predicate, const PObject* object,
                               const PAttribute& vstrAttribute);

    // What the predicate answers for each of count objects, as the session
    // sees them (its own changes included): passes[i] is 1 or 0. Each is
    // judged as it is in memory, the list all at once where the predicate
    // allows; one that is no persistent object in memory, is deleted or lies
    // in another database than db passes not. With readTargets, the objects
    // the predicate's paths reach that are not in memory are read in (a
    // group read per step of a path, the default lock; any error of the read
    // is raised) and the answers are the same. Defined with the query
    // predicates.
    void select_resident(o_dbname db, const PPredicate& predicate, PObject* const* objects, std::size_t count,
                         char* passes, bool readTargets = false);

    // Whether database db stores more than threshold objects of the class
    // (with its subclasses), the session's unsaved objects not counted; the
    // store counts only as far as the answer needs. A class the database
    // stores no objects of is false; an unknown class raises as locateclass
    // does.
    bool stored_instances_above(o_dbname db, const char* className, std::uint64_t threshold);

    // The objects of database db whose link mark (odb::declareLinkMark) is
    // not 0, from the store's index of the marks, in LOID order, each with
    // its mark: 1 (every link of the declaration empty), 2 (only doubtful
    // links set) or -1 (not known: the row was written by a program without
    // the declaration, or its class is not the program's). The session's
    // new, changed and deleted objects count as the session holds them.
    // False, with out empty, when the process declared no mark or the
    // database keeps none (a server store; a file whose marks were made
    // under another declaration and could not be made again): the caller
    // then looks at the objects themselves.
    bool select_link_marks(o_dbname db, std::vector<std::pair<std::uint64_t, int>>& out);

    // "dbid.high.low" into buf (at least 23 bytes).
    void printloid(const PLink& link, char* buf) const;
    // The link of a LOID text; BadArgument for a malformed text.
    PLink scanloid(const char* text) const;
    // The cached descriptor of a LOID, faulting the object in;
    // NoSuchObject when it does not exist.
    o_object getcod(const o_uid& uid);

    // --- locks -------------------------------------------------------------------------
    // Locks are shared with the other processes that have the database
    // connected. Modes: read is shared; update goes with reads but not with
    // another update or a write; write goes with nothing. The session's own
    // locks never conflict with each other, whichever thread asks. In a
    // lock-free session or database (option 0x100) no lock is taken at all.
    //
    // The mode taken on objects as they are read (0: none; a session starts
    // with read locks).
    o_lockmode get_default_lock() const;
    void set_default_lock(o_lockmode mode);
    // Takes at least mode on the object. LockConflict (2901) at once when
    // another session holds it in a mode that does not go with it (nothing
    // waits: callers retry), LockTimeout (2903) when the lock table stays
    // busy, NoSuchObject when the object was deleted. A clean object that
    // another session changed and stored since it was read is read again in
    // place first, so a change made under the lock starts from the stored
    // state. PObject::dirty takes a write lock the same way.
    void upgradelock(PObject* object, o_lockmode mode, o_4b options = 0);
    // Lowers the locks of the objects (every lock of the session for an
    // empty list) to mode. Objects with changes not yet committed keep their
    // write locks; they are appended to notDowngraded (emptied first).
    void downgradelocks(const PLinkVstr& objects, o_lockmode mode, PLinkVstr* notDowngraded = nullptr);

    // --- activity -----------------------------------------------------------------------
    // The sessions connected to a database, their transactions and their
    // locks, after the rows of processes that have ended were removed. db
    // null or empty: the session's default database; a database this
    // session has not connected is read from its file (NoSuchDatabase when
    // there is none). filter may be null; each list may be null when it is
    // not wanted, and is replaced otherwise.
    void getactivityinfo(o_dbname db, const o_activityfilter* filter, std::vector<o_lockinfo>* locks,
                         std::vector<o_transinfo>* transactions, std::vector<o_connectinfo>* connections);

    // --- administration (PDOM_admin.cpp; records and tool kinds in odb_admin.h) -------------
    // These work on the database environment and need no session.
    //
    // The databases the installation knows, in one block of records from
    // allocator (malloc when null) that the caller frees; *records is null
    // when the count is 0. options: "-all" (every registered database and
    // every database in the root), "-dir" (every database folder in the root;
    // ids -1), "-d <name>" (that database: 1 or 0 records); blanks around
    // them are ignored. Names come back as "name@node": the node of db (or of
    // the name after "-d") when it has one, else this machine's host name.
    // BadArgument for other options.
    o_4b dblist(o_dbname db, const char* options, o_dblistdesc** records, o_allocator allocator = nullptr);
    // The user tool on a database. options holds one of "-list", "-add",
    // "-delete" (empty values) and, for "-add" and "-delete", "-n" with the
    // user's name; "-add" takes "-passwd" with the password and optionally
    // "-role" with "DBA", or "-P" alone (the owner, authenticated by the
    // operating system). "-list" hands out the users (name, role) in the
    // order they were added, in a block from allocator; the others leave
    // *users null and *count 0. Passwords are kept as salted hashes only.
    void dbuser(o_dbname db, const NameValueList* options, o_userdesc** users, o_4b* count,
                o_allocator allocator = nullptr);
    // Runs a database tool (O_UTIL_* of odb_admin.h) on a database; output
    // (when given) receives a short report, never a password. NotSupported
    // for other kinds, BadArgument for options the tool does not take.
    void utility(o_4b kind, const char* options, o_dbname db, Vstr<char>* output = nullptr);
    // Fills the environment record (every field). options: "-i", "-d" or
    // "-o" (blanks around them are ignored); db names the database or
    // "@node" and may be empty.
    void oscp(o_dbname db, const char* options, o_envinfo* info);
    // The space the database can still grow by, in KB: what its volumes
    // (the backend profile's "sysvol" and "datavol" sizes) leave beside its
    // files, and never more than the file system has free. Returns 0.
    o_err diskfree(o_dbname db, o_8b* freeKb);
    // The version of this engine, "<release>.0.0"; databases report the
    // version that made them.
    const char* sysvers() const;
    // Backend profile (type O_BACKEND_PROFILE): the database's entries are
    // appended to list; writeprofile replaces them with the list. Other
    // types raise NotSupported.
    void readprofile(o_4b type, o_dbname db, NameValueList* list);
    o_be_profile* readprofile(o_4b type, o_dbname db);
    void writeprofile(o_4b type, o_dbname db, const NameValueList* list);
    void freebeprofile(o_be_profile* profile);
    // The front-end profile of the process (kept; see odb_admin.h).
    void setfeprofile(const o_fe_profile* profile);
    // Writes the front-end profile of a database for this user, as
    // "<home>/osc/<database>.fe" (home from HOMEDRIVE and HOMEPATH when
    // HOMEPATH is set, else HOME). ProfileNotWritten (7074) when that folder
    // does not exist, is not the user's own (another user owns it, or every
    // user may write into it) or the file cannot be written. The database
    // layer then points HOMEPATH at the user's own temporary folder
    // (win::GetUserTempPath, never the shared /tmp) and tries once more.
    void writefeprofile(o_dbname db, const o_fe_profile* profile);
};

// The database object; null until the program makes one.
extern PDOM* dom;

namespace odb {
// Declares the link mark that the stores keep beside every object row (see
// engine/link_mark.h): for the rows of the class named and its subclasses,
// whether the decisive links (qualified attribute names of links or link
// vectors) are all empty, and then whether the doubtful ones are too; for
// every other row 0. The store works the mark out from the row's stored
// form in the statement that writes the row, so a mark is never older than
// its row; a file opened by a program with another declaration, or written
// by one without it, gets its marks made again when opened (a write of its
// own). Once per process, before the first database is opened (a static
// initialiser of the program's classes); returns true. BadArgument for a
// second declaration.
bool declareLinkMark(const char* className, const std::vector<std::string>& decisive,
                     const std::vector<std::string>& doubtful);

// While one lives (they nest), the session reads every connected database
// from one snapshot: one read transaction per database for all the objects
// a walk faults in one by one, instead of one per object. Taking a lock,
// refreshing and rolling back read the latest committed state all the
// same (reads after them come from a newer snapshot), and a commit ends the
// snapshot's read transaction before it writes. Without a session it does
// nothing; it ends with the session it was made in.
class ReadSnapshot {
public:
    ReadSnapshot() noexcept;
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    uint64_t m_session = 0;  // the serial of the session it was made in; 0: none
};
}  // namespace odb

// The object of a cached descriptor (null for null).
PObject* o_objectof(o_object cod);
