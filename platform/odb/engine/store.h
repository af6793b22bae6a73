#pragma once
// Store: one database on disk. A database "name" lives in the folder
// <root>/<name>/ as one SQLite file in WAL mode; objects are rows of
// (LOID, class id, encoded attributes), and the file also keeps the classes'
// stored layouts and a small key/value meta table (format version, database
// id, name, creation time, next free object number).
//
// A Store is one connection to that file. It is not thread-safe: the session
// calls it under its own mutex. Errors are PError with the engine's numbers:
// reads that meet a damaged or unreadable file raise CorruptDatabase, writes
// that cannot be done raise CommitFailed, both with SQLite's message.

#include "odb_types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace odb {

// Receives one stored object. data stays valid only during the call and is
// never null (an empty blob gives a valid pointer and size 0).
using RowSink = std::function<void(Loid loid, int32_t cls, const void* data, size_t size)>;

// The part of "name@node" that names the database.
std::string databaseBaseName(const std::string& name);

// Throws PError::BadArgument unless the base name of `name` can name a
// folder under the root: not empty, no "/", "\" or NUL, not "." or "..",
// not starting with "-"; NoSuchDatabase when its node is not this machine
// (engine/node.h). Returns the base name.
std::string checkDatabaseName(const std::string& name);

// <root>/<base name>/ and the SQLite file inside it (names are checked).
std::string databaseFolder(const std::string& root, const std::string& name);
std::string databaseFile(const std::string& root, const std::string& name);

// True when <root>/<name>/ holds a database file (it is not opened).
bool databaseExists(const std::string& root, const std::string& name);

// The names of the databases under root, sorted.
std::vector<std::string> listDatabases(const std::string& root);

// A class as a database stores it: its id in this database, its name and its
// layout signature.
struct StoredClass {
    int32_t id;
    std::string name;
    std::string layout;
};

class Store {
public:
    // The file inside a database's folder.
    static constexpr const char* kFileName = "db.sqlite";
    // The format version this program writes; older files are upgraded on open.
    static constexpr int kFormatVersion = 2;
    // How long a statement waits for another process's write lock.
    static constexpr int kBusyTimeoutMs = 10000;

    // Creates <root>/<name>/ with an empty database of id dbid (1..65535).
    // The folder appears complete or not at all. An existing database, a bad
    // name, dbid 0 or a missing root raise BadArgument; a failure to write
    // raises CommitFailed.
    static void create(const std::string& root, const std::string& name, uint16_t dbid);

    // Opens an existing database: NoSuchDatabase when there is none,
    // CorruptDatabase when the file is not a database of ours or is damaged.
    static std::unique_ptr<Store> open(const std::string& root, const std::string& name);

    // Deletes the database's folder. NoSuchDatabase when there is none;
    // BadArgument when the folder is not a database of ours (holds other files,
    // or its file is not ours); DatabaseInUse while a Store of this process or
    // another process has it open.
    static void remove(const std::string& root, const std::string& name);

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    uint16_t dbid() const { return m_dbid; }
    const std::string& name() const { return m_name; }
    const std::string& path() const { return m_path; }  // the SQLite file

    // How long statements wait for another process's lock (kBusyTimeoutMs
    // after open); a write still waiting then fails with CommitFailed.
    void setBusyTimeout(int ms);

    // --- meta --------------------------------------------------------------
    // False when the key is absent.
    bool readMeta(const std::string& key, std::string& value);
    // In the open write transaction when there is one, else in its own.
    void writeMeta(const std::string& key, const std::string& value);
    int64_t createdAt();  // seconds since 1970

    // --- classes -------------------------------------------------------------
    std::vector<StoredClass> classes();
    // The id of the class; inserts it when new. A different stored layout
    // raises SchemaMismatch. Runs in the open write transaction when there is
    // one (so the class commits with its first objects), else in its own.
    int32_t defineClass(const std::string& name, const std::string& layout);
    // Stores a new layout for the class (inserts it when new), keeping its id.
    void redefineClass(const std::string& name, const std::string& layout);

    // --- identities ----------------------------------------------------------
    // Reserves count (> 0) consecutive object numbers in a short transaction
    // of its own and returns the first as a LOID. Processes sharing the file
    // never get the same numbers. The numbers handed out lie past every
    // stored object's, also when the stored next number is damaged (it is
    // then moved past them). Not allowed while a write is open.
    Loid reserveLoids(uint32_t count);

    // --- snapshots ------------------------------------------------------------
    // Between beginSnapshot and the matching endSnapshot (they nest) every
    // read comes from one read transaction, opened at the first read: a walk
    // that reads objects one by one pays one transaction in all, and sees one
    // state of the file. A write (beginWrite, the short writes of meta data,
    // classes and object numbers) ends that read transaction first; the next
    // read opens a new one. renewSnapshot ends it too, so that the next read
    // sees the latest committed state (what locks and refreshes need).
    void beginSnapshot();
    void endSnapshot();
    void renewSnapshot();
    bool inSnapshot() const { return m_snapshotDepth > 0; }

    // --- reads ----------------------------------------------------------------
    // Sinks may read from this Store again (nested reads work) but must not
    // start a write.
    bool read(Loid loid, int32_t& cls, std::string& blob);
    // Reports every given LOID that exists, in the given order (pass them
    // sorted ascending); an immediate repeat of a LOID is reported once. All
    // rows come from one snapshot of the file. Runs of LOIDs that lie close
    // together (most of a project's objects, say) are read by one range scan
    // each, in file order; the LOIDs between runs by look-ups.
    void readMany(const Loid* loids, size_t n, const RowSink& sink);
    // Every row of the given classes, in LOID order, from one snapshot. A row
    // whose LOID is not of this database (or is 0) raises CorruptDatabase.
    void scanClasses(const std::vector<int32_t>& classIds, const RowSink& sink);
    bool exists(Loid loid);
    size_t count();
    // The number of stored rows of one class.
    size_t countClass(int32_t classId);

    // --- references for the benchmark -----------------------------------------
    // A plain full scan of the objects in LOID order, no decoding.
    void rawReadAll(const RowSink& sink);
    // Plain point lookups, one statement step per LOID, in one read transaction.
    void rawPointReads(const Loid* loids, size_t n, const RowSink& sink);

    // --- writes ----------------------------------------------------------------
    // One write transaction (BEGIN IMMEDIATE ... COMMIT). Rolled back when
    // destroyed without commit. Every failure raises CommitFailed; after one
    // the transaction is rolled back and the Write can only be dropped.
    class Write {
    public:
        Write(Write&& other) noexcept;
        Write& operator=(Write&&) = delete;
        Write(const Write&) = delete;
        ~Write();

        // Inserts or replaces the object. The LOID must be of this database.
        void put(Loid loid, int32_t cls, const void* data, size_t size);
        // Inserts a new object: one stored under its LOID already is never
        // replaced; the write is rolled back and DuplicateLoid raised.
        void insert(Loid loid, int32_t cls, const void* data, size_t size);
        // False when there was no such object.
        bool remove(Loid loid);
        void commit();
        void rollback();
        bool isOpen() const { return m_store != nullptr; }

    private:
        friend class Store;
        explicit Write(Store* store);
        void checkOpen() const;
        [[noreturn]] void fail(const std::string& what, int rc);
        Store* m_store;
    };
    // Only one write at a time per Store.
    Write beginWrite();

    // PRAGMA quick_check; CorruptDatabase with its findings when not ok.
    void checkIntegrity();

    // The connection, for engine parts that keep their own tables in the file
    // (users, profiles). Do not close it. Ends the snapshot's read transaction,
    // so that they may write.
    sqlite3* connection()
    {
        leaveSnapshot();
        return m_db;
    }

private:
    // One prepared statement kept for the Store's life. When it is already
    // stepping (a sink reading again), a lease prepares a temporary copy.
    struct Stmt {
        sqlite3_stmt* stmt = nullptr;
        bool busy = false;
    };
    class Lease;
    class ReadScope;

    Store(sqlite3* db, std::string name, std::string path);

    void prepareAll();
    void loadMeta();
    void upgrade(int fromVersion);
    void exec(const char* sql, int errorNumber);
    [[noreturn]] void failRead(const std::string& what, int rc);
    // The LOID in column 0 of a row of the object table; CorruptDatabase for
    // one that is not of this database or is the null link.
    Loid rowLoid(sqlite3_stmt* st) const;
    [[noreturn]] void failWrite(const std::string& what, int rc);
    [[noreturn]] void failWrite(const std::string& what, int rc, int errorNumber);
    void runOwnWrite(const std::function<void()>& body);
    // Opens the snapshot's read transaction when a snapshot is asked for and
    // none is open (called before every read).
    void enterRead();
    // readMany's two ways: look-ups of each LOID, and one range scan of a
    // run of LOIDs close together.
    void lookupMany(const Loid* loids, size_t n, const RowSink& sink);
    void scanRun(const Loid* loids, size_t n, const RowSink& sink);
    // Ends the snapshot's read transaction, if open.
    void leaveSnapshot() noexcept;

    sqlite3* m_db = nullptr;
    std::string m_name;
    std::string m_path;
    uint16_t m_dbid = 0;
    uint64_t m_fileKey[2] = {0, 0};  // device and inode, for the in-process registry
    Write* m_write = nullptr;        // the open write transaction
    int m_snapshotDepth = 0;         // beginSnapshot calls not yet ended
    bool m_snapshotOpen = false;     // the snapshot's read transaction is open

    Stmt m_begin, m_beginImmediate, m_commit, m_rollback;
    Stmt m_read, m_lookup, m_exists, m_count, m_countClass, m_scanClass, m_classLoids;
    Stmt m_put, m_insert, m_remove, m_metaGet, m_metaSet, m_maxLoid;
    Stmt m_classGet, m_classInsert, m_classUpdate, m_classList;
    Stmt m_rawAll, m_rawPoint, m_range;
};

}  // namespace odb
