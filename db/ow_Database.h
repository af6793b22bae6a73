#pragma once
// The database object of the process, reached through getDatabaseMgr() and
// QBRDatabaseMgr::getDatabase(). It reads the database environment, holds the
// one database session, connects and disconnects databases by name, keeps an
// access record per database with that database's manager objects, commits,
// translates between objects, LOIDs and database names, records this client
// in the databases it opens, checks their data version and creates, profiles,
// lists and removes databases through the server's tools.
//
// Database names are "database@node": the part before the first "@" names the
// database, the part after it the node that serves it. The suffixes ".art",
// ".def", ".sys" and ".prj" mark the article, definition, system and project
// databases.
//
// The object is used by one thread at a time (the user-interface thread or
// the benchmark worker); only the object-use accounting of the fast release
// is guarded, by layerLock, because threads attached to the session track
// their objects too.

#include "PLink.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "vc_ValueCollection.h"
#include "win_sync.h"
#include "zel_String.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class NameValueList;
class PObject;
class VSession;
class ow_accessData;
class ow_DbNetwork;
class ow_WasteBasket;
class zel_ClipBoardManager;
class zel_PersistentObject;
class zel_PropertyObject;
class zel_RootProject;
class zel_TableLine;
class zel_UcString;
class zel_WorldObject;
class ow_NamedContainer;
struct o_be_profile;
struct o_dblistdesc;
namespace win {
class Thread;
}

class ow_Database {
public:
    // Sets the administrator login, reads USE_INTERNAL_IPS.
    ow_Database();
    // Ends the session with commit (endSession).
    ~ow_Database();
    ow_Database(const ow_Database&) = delete;
    ow_Database& operator=(const ow_Database&) = delete;

    // ===== manager, names and nodes =================================================================

    // Logs the client in to every database it connects as the database
    // administrator (DBA_ACCOUNT, DBA_PASSWORD); true when the client took it.
    // The password never leaves memory: it is neither logged nor put on a
    // command line.
    bool setDbaLogin();

    const vc_String& articleDbName() const { return m_articleDbName; }
    const vc_String& definitionDbName() const { return m_definitionDbName; }
    const vc_String& systemDbName() const { return m_systemDbName; }
    const vc_String& projectDbName() const { return m_projectDbName; }
    // Each adds its suffix to a bare database name; the article, definition
    // and system setters add the default host as node to a name without one.
    // An empty input clears the definition and the project name.
    void setArticleDbName(const vc_String& name);
    void setDefinitionDbName(const vc_String& name);
    void setSystemDbName(const vc_String& name);
    void setProjectDbName(const vc_String& name);
    // The database of the clipboard: the system database when
    // CLIPBOARD_IN_ARTDB reads "OFF", else the article database.
    const vc_String& clipboardDbName() const;

    const zel_String& productName() const { return m_productName; }
    // Sets the product name "VOSKARE", the name of every session of the system.
    void setProductName();

    // The database where persistent objects are created.
    vc_String defaultDatabaseName() const;
    // False for an empty name or a refusal (reported).
    bool setDefaultDatabase(const vc_String& name);

    // True while the session is open.
    bool isSessionOpen() const;
    // Whether this client has the database connected in its session.
    bool isConnected(const vc_String& name) const;
    bool isConnected(const char* name) const;
    // Whether two names denote one database (a name without node is on this
    // computer).
    bool sameDatabase(const vc_String& a, const vc_String& b);
    // Node name to IPv4 text and back; the input unchanged when it cannot be
    // resolved.
    vc_String addressOfHost(const vc_String& host);
    vc_String hostOfAddress(const vc_String& address);
    // This computer's host name (its address with USE_INTERNAL_IPS), computed once.
    vc_String localHostName();
    // True when USE_INTERNAL_IPS read "ON" when the object was made.
    bool useInternalIps() const { return m_useInternalIps; }

    // ===== environment and session =================================================================

    // Reads the database environment. Without the suite's INI file the
    // program shows "File voskare.INI not found" with the path it was
    // looked for at, and ends with exit code 1.
    void initDatabaseEnvironment();
    // Opens the session on the definition database with its version check and
    // client registration, then the article and system databases as
    // configured. Ends the program with exit code 1 when the definition
    // database is refused (missing, unnamed or too old): the program could do
    // none of its work, and whoever started it must not read that as
    // success. Does nothing while the session is open.
    void openSession();
    // The session on another database, for the login of another user.
    void openSessionOn(const vc_String& name);
    // Ends the session: deregisters this client, commits (or rolls back when
    // nothing is pending and commit is false) and releases the access records.
    void closeSession(bool commit);
    void endSession() { closeSession(true); }
    // False when less than 50 MB are free on the client's drive (the user is
    // told) or the free space cannot be read.
    bool checkDiskSpace();
    // The client's front-end heap from the settings; false with an open session.
    bool setFrontEndHeap(int userNumber);
    // The same written as the front-end profile of a database.
    bool frontEndHeapSet(const vc_String& name, int userNumber);

    // ===== connecting ===============================================================================

    // Connects a database with preparation, version check (and one schema
    // update) and client registration; the project database also gets its
    // clipboard and change-tracking managers. True when it is connected and
    // usable (at once when it was connected already).
    bool connect(const char* name);
    bool connectDatabase(const vc_String& name);
    // Commits, deregisters this client and disconnects; true when the
    // database is not connected afterwards.
    bool disconnect(const char* name);
    bool disconnectDatabase(const vc_String& name);

    // ===== access records ===========================================================================

    // The record of a database, made with its managers on first use; a
    // database that is not connected (and the empty name) shares one record
    // with transient managers. Never null.
    ow_accessData* accessData(const vc_String& name);
    // The record of the database that holds the object.
    ow_accessData* accessDataOf(const zel_PersistentObject* object);
    // The registration flag of the database: true when this client registered
    // there without a conflicting client, so that it works there alone.
    bool isShared(const vc_String& name);
    // True when every registration carries the flag "1" (also with none).
    bool isWritable() const;
    // The records, oldest first (for the validity test of kept objects).
    const vc_Collection<ow_accessData>& accessRecords() const { return m_accessRecords; }

    // ===== commit ===================================================================================

    // Commits the session's changes, then downgrades every lock and empties
    // the object-use map. A commit that still fails after its retries ends
    // the program with exit code 1, after reporting which changes are lost.
    void commit();
    // Marks the data changed, then commit().
    void markChangedAndCommit();
    // The commit that the update manager triggers after handing changes to
    // its observers (multi-user modes only).
    void commitMultiUser();
    bool setSavepoint();
    bool undoToSavepoint();
    // Commits only the changed persistent objects of the list other than
    // except, while a report runs and releasing objects during reports is on.
    void commitObjects(vc_Collection<zel_PersistentObject>& objects, zel_PersistentObject* except);

    // --- fast-release accounting ---
    // Counts the uses of a persistent object: held (released false) adds one,
    // released takes one. Past the configured number of finished objects it
    // releases early (releaseObjects), unless a release is under way.
    void trackObjectUse(zel_PersistentObject* object, bool released);
    // Empties the object-use map.
    void clearObjectUse();
    // The early release: commits, then takes up again the objects still in use.
    void releaseObjects();
    // Appends the session's new and changed persistent objects (of one
    // database when name is not empty). Returns true.
    bool collectCachedObjects(const vc_String& name, vc_Collection<zel_PersistentObject>& objects);
    // Removes from objects every object whose use count is 0.
    void dropUnusedObjects(vc_Collection<zel_PersistentObject>& objects);
    // While set, trackObjectUse starts no release of its own.
    void setReleasing(bool releasing);

    // The pause between two failed commit attempts (5 s); tests shorten it.
    static void setCommitRetryDelay(std::chrono::milliseconds delay);

    // ===== identity =================================================================================

    // The name, with "@" and the node, of the database that holds the object;
    // empty for null or a non-persistent object.
    vc_String databaseNameOf(const zel_PersistentObject* object);
    // Whether a kept pointer still designates a usable object of this session;
    // with checkDeleted an object moved into a delete pool is not.
    bool isValidObject(const zel_PersistentObject* object, bool checkDeleted);
    // The same; lasting is set when the answer holds while validityChanges()
    // stays the same (a live object of the session: a transient object may
    // go unseen).
    bool isValidObject(const zel_PersistentObject* object, bool checkDeleted, bool& lasting);
    // A count that changes whenever a kept answer of isValidObject may no
    // longer hold: an object freed, dropped, deleted or given another LOID,
    // a session begun or ended, an access record gone from the list.
    std::uint64_t validityChanges() const;
    bool isValidPersistent(const zel_PersistentObject* object, bool checkDeleted);
    // The object's LOID as text; empty without an open session or on error.
    zel_String loidText(const PObject* object);
    // The LOID text of an object reference into buffer (at least 28 bytes).
    void printLoid(const PLink& object, char* buffer);
    // The object of a LOID text; null without a session or on any failure.
    zel_PersistentObject* objectFromLoid(const zel_String& text);
    PLink linkFromLoid(const char* text);
    // The property object of a LOID given as two words (low word first).
    zel_PersistentObject* objectFromUid(uint32_t low, uint32_t high);
    // The session's transaction id (both 0 without a client); always true.
    bool transactionId(uint32_t& low, uint32_t& high);
    // Who holds a lock on the object: lockMode gets the mode of the lock on
    // it (0 when the database has no locks at all; left as it is when only
    // other objects are locked), and while that is not 0 text names the
    // holder: the language text of "CHECK_CLIENT", the client's name and its
    // process id. lockMode 1 when the database cannot tell.
    void lockHolderText(const zel_PersistentObject* object, int16_t& lockMode, vc_String& text);
    // Whether two or more sessions of the system have the database connected.
    bool isOpenedElsewhere(const vc_String& name);
    // Whether the database part of the name has the extension "prj" (any case).
    bool isProjectDatabaseName(const vc_String& name) const;
    // A thread other than the session's own joins the session and leaves it.
    void attachThread();
    void detachThread();

    // ===== session services ==========================================================================

    // Makes the session read-only while a registration conflicts, and
    // writable again when none does (not in the module "Halvard").
    void updateReadOnlyState();
    // The continuous-check thread of the module "Halvard".
    void startCheckThread();
    void stopCheckThread();
    // Called by the check thread when it ends by itself.
    void closeCheckThreadHandle();
    // The waste basket of a connected database, null for another.
    ow_WasteBasket* wasteBasket(const vc_String& name);
    // Deletes the delete pools of the database's waste basket; false on a failure.
    bool emptyWasteBasket(const vc_String& name);
    // Removes the application update managers of clients that are gone.
    void removeStaleUpdateManagers();

    // ===== system-database look-ups and housekeeping ===================================================

    // The database-network entry whose pLoid is the given LOID text; null when none.
    ow_DbNetwork* findDbNetworkByLoid(const zel_String& loid);
    // The clipboard manager of the system database, made when missing; null
    // when the system database is not connected. Errors reach the caller.
    zel_ClipBoardManager* systemClipBoardManager();
    // Releases every access record (session close).
    void clearAccessData();
    // Forgets the record of one database, so its managers are looked up again.
    void dropAccessData(const vc_String& name);
    // Whether the session holds changed objects (true when it cannot tell).
    bool hasChangedObjects();
    bool isDefaultDatabase(const vc_String& name);

    // ===== operations of the client-record, version, list, creation, profile and tool code ===========
    // BEGIN block of the other database-layer sources (ow_Database_*.cpp):
    // their declarations go here. The ones below are called by the session
    // and connection code.

    // --- user manager object (ow_Database_users.cpp) ---
    // The user manager object ("VCS-UMGR") of the system database; made with
    // a first "Administrator" user when it is missing or holds no user. Null
    // without a system or definition database or an object manager there.
    zel_WorldObject* userManagerObject();
    // The user manager object of the system database as it is: never made,
    // null when it is missing (or the system database is not set or not
    // readable).
    zel_WorldObject* findUserManagerObject();
    // Whether the user manager object holds a "VCS-USER" object (true when
    // the question cannot be answered).
    bool hasUserObjects();

    // --- database information lines (ow_Database_lists.cpp) ---
    // Appends a line per database that the server of the system database
    // knows; the caller owns the lines.
    void listDatabases(vc_Collection<zel_TableLine>& lines);
    // The line of one database; built from the inputs when all five are
    // given, else from the database list. Null when the server does not
    // know the database. The caller owns the line.
    zel_TableLine* databaseInfoLine(const vc_String& name, const int* id = nullptr, const int* type = nullptr,
                                    const zel_String* owner = nullptr, const zel_String* created = nullptr,
                                    const zel_String* version = nullptr);

    // --- remembered objects and the network update (ow_Database_network.cpp) ---
    // Remembered while a project database is open; structural: the object's
    // sub-objects changed.
    void rememberObject(zel_PersistentObject* object, bool structural);
    void rememberContainer(zel_PersistentObject* container);
    void rememberNetworkLoid(const zel_String& loid);
    // Brings the network entries of the remembered objects up to date in
    // the system database, then forgets them.
    void updateNetworkEntries();

    // --- client records (ow_Database_clients.cpp) ---
    // Records this client in the database unless a conflicting client holds
    // it ("ERROR_OPENBYUSER"); true when registered without conflict. Works
    // with or without an open session.
    bool registerClient(const vc_String& name);
    // True when the first client record of another client in the database is
    // compatible (or there is none); on false computer and user name it.
    bool otherClients(const vc_String& name, zel_UcString& computer, zel_UcString& user);
    // Removes this client's record (every record when this is the only
    // session there); without force only where the registration flag is set.
    bool unregisterClient(const vc_String& name, bool force);

    // --- data version and schema (ow_Database_version.cpp) ---
    // 1 usable, 0 not usable (newer set when the database demands a newer
    // program), -1 the schema of this release must be loaded first.
    int checkDatabaseVersion(const vc_String& name, unsigned char& newer);
    // Loads the schema file into the database with the schema tool (evolve:
    // existing database; else a database just created); true when the tool ran.
    bool updateSchema(const vc_String& name, bool evolve);
    bool hasSchemaFile();

    // --- project database lists (ow_Database_lists.cpp) ---
    // The project databases of the server, sorted, joined by ";"; refills
    // databaseListCache with them.
    vc_String projectDatabaseNames();
    // The same into the caller's six lists (which then own their entries).
    bool projectDatabaseList(vc_Collection<zel_String>& names, vc_Collection<int>& ids, vc_Collection<int>& types,
                             vc_Collection<zel_String>& owners, vc_Collection<zel_String>& created,
                             vc_Collection<zel_String>& versions);
    vc_String projectDatabasesOnNode(const vc_String& node);
    vc_String localProjectDatabases();
    bool databaseExists(const vc_String& name);
    // Whether VERSANT_DBID_NODE names the node that holds the database-id file.
    bool isDbidNodeLocal(vc_String& reportedNode, vc_String& configuredNode);

    // --- creation and the administrator account (ow_Database_create.cpp) ---
    // Makes, profiles and creates a database with the administrator account
    // and system volumes for need MB; profile may be null.
    bool createDatabase(const vc_String& name, NameValueList* profile, uint32_t need);
    bool ensureDbaAccount(const zel_String& name);
    // A user with the role "DBA", preferring one other than DBA_ACCOUNT.
    bool findDbaUser(const vc_String& name, vc_String& user);
    bool hasDiskSpace(const zel_String& name);
    // The space, in KiB, the database can still grow by (what its volumes leave beside its files); 0
    // without a database client. A database error is raised to the caller.
    int64_t freeSpace(const zel_String& name);

    // --- preparation (ow_Database_prepare.cpp) ---
    // Adds the administrator account and refuses a database older than the
    // client (with a message) or one the database list does not know.
    bool prepareDatabase(const vc_String& name);
    // The database-list record of one database, from databaseListCache or
    // the client: the count (1 from the cache), 0 unknown, -1 error. record
    // is set (free it with free) when the count is at least 1.
    int databaseListEntry(const char* name, const zel_String& options, o_dblistdesc*& record);
    bool attachDatabase(const vc_String& name);
    bool connectAndRegister(const vc_String& name);

    // --- backend profiles and volumes (ow_Database_profiles.cpp) ---
    bool writeBackendProfile(const vc_String& name, NameValueList* settings);
    void readBackendProfile(const vc_String& name, NameValueList* settings);
    void freeBackendProfile(o_be_profile* profile);
    // The ".be" file beside an export: path with its extension replaced.
    void saveBackendProfileFile(const vc_String& path, NameValueList* settings);
    bool loadBackendProfileFile(const vc_String& path, NameValueList* settings);
    bool addVolume(const zel_String& database, const zel_String& volume);
    // VERSANT_VOLSIZE in MB (1024 to 65535, else 2047).
    int volumeSize(bool quiet);

    // --- server tools (ow_Database_tools.cpp) ---
    // 1 removed, -1 refused because the database is in use, 0 other failure.
    int deleteDatabase(const vc_String& name);
    zel_String databaseDirectory(const zel_String& name, bool rootOnly);
    // The node that holds the database-id file, as "oscp -n" prints it.
    zel_String dbidNodeName();
    zel_String dbidNodeName(int unused);
    zel_String nodeDbidDirectory(const zel_String& node);
    // Writes the client's lib/sysinfo from the three VERSANT_ settings.
    bool writeSysinfo();
    // Creates the database with its schema, or empties an existing one.
    bool createOrEmptyDatabase(const zel_String& name);
    // Sessions of the product on the database of users or hosts other than
    // the given ones; the first of them names user and host.
    int countOtherSessions(const zel_String& name, zel_String& user, zel_String& host);

    // END block of the other database-layer sources.

private:
    // Stores a database name with its suffix as the four setters do.
    void storeDatabaseName(vc_String& target, const vc_String& input, const wchar_t* suffix, bool clearOnEmpty,
                           bool addDefaultNode);
    // The name with its node replaced by its address when USE_INTERNAL_IPS is on.
    vc_String resolvedName(const vc_String& name);
    // Begins the session on a database (option word by the lock-free state);
    // reports and leaves the session closed when the client refuses.
    bool beginSession(const vc_String& name);
    // Creates and installs the application update manager in the default
    // database, then removes stale ones.
    void installAppUpdateManager();
    // Every lock of the session down to none (reports, never throws).
    void downgradeAllLocks();
    // Reports the changes that a failed commit loses, then ends the process.
    [[noreturn]] void endOnFailedCommit(const vc_String& errorText);
    // Waits while the background multi-user commit runs.
    static void waitForBackgroundCommit();

    // --- fields, in the order of the record ---
    VSession* m_session = nullptr;
    vc_String m_articleDbName;
    vc_String m_definitionDbName;
    vc_String m_systemDbName;
    vc_String m_projectDbName;
    zel_String m_productName;
    vc_ObjectCollection<ow_accessData> m_accessRecords;

public:
    // Remembered while a project database is open (updateNetworkEntries).
    LinkVstr<zel_PersistentObject> rememberedObjects;
    vc_ValueCollection<bool> rememberedFlags;
    LinkVstr<zel_PersistentObject> rememberedNetworkEntries;
    zel_String rememberedIdentifiers;  // joined by "|"
    // One entry per database in which this client registered: the name, ";"
    // and the flag "1" (no conflicting client) or "0". Owns its entries.
    vc_Collection<vc_TokenString> registrationList;
    // Entries "host;address" of addressOfHost. Owns its entries.
    vc_Collection<vc_TokenString> hostAddressCache;
    // The database-list records, one row per position. Own their entries.
    struct DatabaseListCache {
        vc_Collection<zel_String> names;
        vc_Collection<int> ids;
        vc_Collection<int> types;
        vc_Collection<zel_String> owners;
        vc_Collection<zel_String> created;
        vc_Collection<zel_String> versions;
        // Deletes every row.
        void clear();
    } databaseListCache;

private:
    std::unique_ptr<win::Thread> m_checkThread;
    bool m_useInternalIps = false;
    bool m_releasing = false;
    int32_t m_zeroUseCount = 0;
    vc_String m_localHostName;
    win::CriticalSection m_layerLock;  // guards the object-use map and the zero-use count
};
