#pragma once
// Store: one database. Objects are rows of (LOID, class id, encoded
// attributes); a writer may ask for an object to be kept beside others
// placed with the same anchor object (a project's objects, say), so that
// reading them back is close to sequential. Beside them the database keeps the classes' stored layouts, a
// small key/value meta table (format version, database id, name, creation
// time, next free object number), the connection and lock tables and the
// administration's own tables (users, profiles, class tree).
//
// Store is the narrow interface the engine talks to; a back end implements
// it. The embedded default keeps a database in the folder <root>/<name>/ as
// one SQLite file in WAL mode (engine/sqlite_store.h); a database registered
// on a database server lives there (engine/pg_store.h). Which one serves a
// database is read from the database-id registry (engine/dbid_registry.h).
//
// A Store is one connection. It is not thread-safe: the session calls it
// under its own mutex. Errors are PError with the engine's numbers: reads
// that meet a damaged or unreadable database raise CorruptDatabase, writes
// that cannot be done raise CommitFailed, both with the back end's message.

#include "engine/activity.h"
#include "odb_types.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace odb {

// Receives one stored object. data stays valid only during the call and is
// never null (an empty blob gives a valid pointer and size 0).
using RowSink = std::function<void(Loid loid, int32_t cls, const void* data, size_t size)>;
// The same, with the fingerprint of the row's bytes (stateStamp in
// engine/cod.h), worked out by the thread that read the row.
using StampedRowSink = std::function<void(Loid loid, int32_t cls, const void* data, size_t size, uint32_t stamp)>;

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

class LockTable;

// What a store has to tell the user while it works on something that takes
// long, an open waiting for another client's upgrade of the tables say: one
// line of text, given on the thread that works. The program sets where the
// lines go (its status line, its log); without a receiver they go nowhere.
using StoreNotice = std::function<void(const std::string& text)>;
void setStoreNotice(StoreNotice receiver);
void storeNotice(const std::string& text);

class Store {
public:
    // The file inside a database's folder (embedded back end).
    static constexpr const char* kFileName = "db.sqlite";
    // The format version this program writes; older databases are upgraded on open.
    static constexpr int kFormatVersion = 4;
    // How long a statement waits for another process's write lock.
    static constexpr int kBusyTimeoutMs = 10000;

    // Creates the database `name` with id dbid (1..65535): on the server the
    // registry names for it, else as <root>/<name>/. It appears complete or
    // not at all. An existing database, a bad name, dbid 0 or a missing root
    // raise BadArgument; a failure to write raises CommitFailed.
    static void create(const std::string& root, const std::string& name, uint16_t dbid);

    // Opens an existing database: NoSuchDatabase when there is none,
    // CorruptDatabase when it is not a database of ours or is damaged.
    static std::unique_ptr<Store> open(const std::string& root, const std::string& name);

    // Deletes the database. NoSuchDatabase when there is none; BadArgument
    // when it is not a database of ours; DatabaseInUse while a Store of this
    // process or another client has it open.
    static void remove(const std::string& root, const std::string& name);

    // As create, open and remove, with the place given instead of read from
    // the registry: an empty location for <root>/<name>/, else the server's
    // location (for a database whose registration is not finished yet).
    static void createAt(const std::string& root, const std::string& name, uint16_t dbid, const std::string& location);
    static std::unique_ptr<Store> openAt(const std::string& root, const std::string& name, const std::string& location);
    static void removeAt(const std::string& root, const std::string& name, const std::string& location);

    virtual ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    uint16_t dbid() const { return m_dbid; }
    const std::string& name() const { return m_name; }
    // Where the database lives: the SQLite file, or the server's location
    // text (never a password).
    const std::string& path() const { return m_path; }
    // True for a database on a server.
    virtual bool onServer() const = 0;
    // True when one thread at a time, whichever, may use this connection
    // (readManyAlongside reads on a worker then).
    virtual bool readsFromAnyThread() const { return false; }

    // How long statements wait for another client's lock (kBusyTimeoutMs
    // after open); a write still waiting then fails with CommitFailed.
    virtual void setBusyTimeout(int ms) = 0;

    // --- meta --------------------------------------------------------------
    // False when the key is absent.
    virtual bool readMeta(const std::string& key, std::string& value) = 0;
    // In the open write transaction when there is one, else in its own.
    virtual void writeMeta(const std::string& key, const std::string& value) = 0;
    int64_t createdAt();  // seconds since 1970

    // --- classes -------------------------------------------------------------
    virtual std::vector<StoredClass> classes() = 0;
    // The id of the class; inserts it when new. A different stored layout
    // raises SchemaMismatch. Runs in the open write transaction when there is
    // one (so the class commits with its first objects), else in its own.
    virtual int32_t defineClass(const std::string& name, const std::string& layout) = 0;
    // Stores a new layout for the class (inserts it when new), keeping its id.
    virtual void redefineClass(const std::string& name, const std::string& layout) = 0;

    // --- identities ----------------------------------------------------------
    // Reserves count (> 0) consecutive object numbers in a short transaction
    // of its own and returns the first as a LOID. Clients sharing the
    // database never get the same numbers. The numbers handed out lie past
    // every stored object's, also when the stored next number is damaged.
    // Not allowed while a write is open.
    virtual Loid reserveLoids(uint32_t count) = 0;

    // --- snapshots ------------------------------------------------------------
    // Between beginSnapshot and the matching endSnapshot (they nest) every
    // read comes from one read transaction, opened at the first read: a walk
    // that reads objects one by one pays one transaction in all, and sees one
    // state of the database. A write (beginWrite, the short writes of meta
    // data, classes and object numbers) ends that read transaction first; the
    // next read opens a new one. renewSnapshot ends it too, so that the next
    // read sees the latest committed state (what locks and refreshes need).
    void beginSnapshot() { ++m_snapshotDepth; }
    void endSnapshot()
    {
        if (m_snapshotDepth > 0 && --m_snapshotDepth == 0)
            leaveSnapshot();
    }
    void renewSnapshot() { leaveSnapshot(); }
    bool inSnapshot() const { return m_snapshotDepth > 0; }

    // --- reads ----------------------------------------------------------------
    // Sinks may read from this Store again (nested reads work) but must not
    // start a write.
    virtual bool read(Loid loid, int32_t& cls, std::string& blob) = 0;
    // Reports every given LOID that exists (pass them sorted ascending), each
    // once (an immediate repeat of a LOID is reported once), in an order that
    // follows the file as far as the back end knows where the objects lie
    // (callers that need LOID order sort; the file reads where it expects
    // objects first, each pass in stored order). All rows come from one
    // snapshot.
    virtual void readMany(const Loid* loids, size_t n, const RowSink& sink) = 0;
    // As readMany, and besides the rows asked for the rows its range scans
    // step over once they have found a row asked for (objects stored among
    // the ones asked for, which a caller about to walk them soon wants too:
    // read now, they cost a step each instead of a look-up later). A row
    // stepped over that is damaged is left out, not reported as an error.
    // The caller tells the rows apart by their LOIDs. A back end without
    // range scans reads what readMany reads.
    virtual void readManyWithNeighbours(const Loid* loids, size_t n, const RowSink& sink) { readMany(loids, n, sink); }
    // As readMany, with the rows read on a worker thread of the pool
    // (engine/work_pool.h) while the sink takes the rows already read on the
    // caller's thread: copies of the rows go over in batches, and the sink
    // sees them in readMany's order. The sink may use this Store only for
    // rows of a class not among `ownClasses` (sorted): the worker waits for
    // the sink to have taken such a row before it reads on, and the sink may
    // add classes to `ownClasses` (kept sorted) while it takes such a row,
    // and only then. Anything either
    // side throws is what readMany would have thrown, after the sink has
    // taken every row read before it; a sink that throws stops the read. A
    // back end that cannot be read from another thread, a small read or a
    // pool without a free worker reads as readMany does, on the caller (so
    // does a worker that is slow to start). True when a worker read the rows.
    // With `beside`, it is called over and over on the pool's other workers
    // while the rows are taken, when it has any (see odb::runAlongside).
    // With neighbours, the reads are readManyWithNeighbours.
    bool readManyAlongside(const Loid* loids, size_t n, const RowSink& sink, std::vector<int32_t>& ownClasses,
                           const std::function<bool()>* beside = nullptr, bool neighbours = false);
    // The same with each row's stamp, worked out on the worker that reads
    // in a large read, else on the caller.
    bool readManyAlongside(const Loid* loids, size_t n, const StampedRowSink& sink, std::vector<int32_t>& ownClasses,
                           const std::function<bool()>* beside = nullptr, bool neighbours = false);
    // As readManyAlongside (the rows read on a worker, from one snapshot),
    // with the rows taken by `parts` threads at once: the caller (part 0)
    // alone until it has taken soloRows rows or a little more (whole
    // batches), then the caller, parts - 2 other workers of the pool and the
    // worker that reads (the last part: whenever it is a whole ring of
    // batches ahead, instead of waiting for room, and after its read)
    // together, each taking whole batches in turn. The sink is called with
    // the part of the thread that takes the row, whether the caller takes it
    // alone, the row's place in readMany's order (0, 1, ...) and its stamp
    // (worked out there). Batches are handed out in readMany's order, but
    // rows of different batches are taken in any order once shared. The
    // sink may use this Store only while the caller takes rows alone, and
    // only as readManyAlongside allows (ownClasses, kept as it says); it
    // must be safe to call from several threads at once otherwise (each part
    // on one thread). When a sink throws, no batch is started after it and
    // the failure of the earliest batch is raised once every thread is done;
    // else what the read threw. False, reading nothing, when fewer than two
    // parts are asked for, the read is small, the back end cannot be read
    // from another thread or the pool cannot give a worker (the caller reads
    // its own way then).
    using PartRowSink = std::function<void(size_t part, bool alone, uint64_t row, Loid loid, int32_t cls,
                                           const void* data, size_t size, uint32_t stamp)>;
    bool readManyShared(const Loid* loids, size_t n, const PartRowSink& sink, size_t parts, size_t soloRows,
                        const std::vector<int32_t>& ownClasses, bool neighbours = false);
    // Fewer LOIDs than this are read on the caller by readManyAlongside: a
    // hand-over to a worker costs more than it overlaps.
    static constexpr size_t kAlongsideMin = 256;
    // How long readManyAlongside's caller waits for the worker to start
    // before it reads on its own (50 µs, and 100 ns per LOID for larger
    // reads: 1 ms at ten thousand); returns the previous wait. Tests
    // that must see a worker read on a busy machine lengthen it.
    static std::chrono::microseconds setAlongsideWait(std::chrono::microseconds wait);
    // A read of this many LOIDs or more is large: its worker works out the
    // rows' stamps (the caller, making the objects, is the one waited for
    // then; in smaller reads both sides take about as long), and a group
    // read has the memory of its objects made ready beside it. 32,768 by
    // default; returns the previous figure (tests lower it).
    static size_t largeReadMin() noexcept;
    static size_t setLargeReadMin(size_t loids) noexcept;
    // Every row of the given classes, in the order they are stored in, from
    // one snapshot. A row
    // whose LOID is not of this database (or is 0) raises CorruptDatabase.
    virtual void scanClasses(const std::vector<int32_t>& classIds, const RowSink& sink) = 0;
    virtual bool exists(Loid loid) = 0;
    virtual size_t count() = 0;
    // The number of stored rows of one class.
    virtual size_t countClass(int32_t classId) = 0;
    // As countClass, counting no further than limit: limit says "limit or
    // more" (a decision on a threshold reads about that many rows, not all).
    virtual size_t countClassUpTo(int32_t classId, size_t limit) = 0;
    // True when the store holds no more than limit rows in all, told without
    // reading each row; false when it holds more or cannot tell that cheaply
    // (a count by class then decides).
    virtual bool holdsAtMost(size_t limit)
    {
        (void)limit;
        return false;
    }

    // --- references for the benchmark -----------------------------------------
    // A plain full scan of the objects in stored order, no decoding.
    virtual void rawReadAll(const RowSink& sink) = 0;
    // Plain point lookups, one statement per LOID, in one read transaction.
    virtual void rawPointReads(const Loid* loids, size_t n, const RowSink& sink) = 0;

    // --- writes ----------------------------------------------------------------
    // A new object's row for Write::insertMany; data stays the caller's.
    struct NewRow {
        Loid loid = 0;
        int32_t cls = 0;
        const void* data = nullptr;
        size_t size = 0;
        Loid near = 0;
    };
    // --- commits over several databases ----------------------------------------
    // A commit that changes objects of several databases must leave all of
    // them written or none, whenever its process dies. One of them, the
    // coordinator, decides: its objects and the commit's decision are written
    // in one transaction. Before that, every other database (a participant)
    // holds the commit's rows as an intent, which names the commit, the
    // coordinator and the process that writes it; after it, each participant
    // applies its intent to its objects and drops it in one transaction. A
    // database that is opened with an intent of a process that is gone
    // settles it (settleInterrupted): the rows are applied when the
    // coordinator holds the decision, else dropped, the coordinator then
    // recording the commit as undone so that it can never be decided later.
    struct IntentRow {
        Loid loid = 0;
        int32_t cls = 0;  // the stored class id; 0: the object is removed
        Loid near = 0;
        bool fresh = false;  // a new object: none may be stored under its LOID
        const void* data = nullptr;
        size_t size = 0;
    };
    struct Intent {
        std::string id;           // the commit's id
        std::string coordinator;  // the base name of the database that decides
        std::string location;     // where it lives: empty for a file under the root
        ConnectionRecord owner;   // the process that writes the commit
        int64_t made = 0;         // seconds since 1970
    };
    // A fresh commit id (random, as text).
    static std::string newCommitId();
    // The intent is this process's, being written now: no open settles it
    // meanwhile (until endOwnIntent). Thread-safe.
    static void beginOwnIntent(const std::string& id);
    // Its commit is decided: from now on an open in this process settles it
    // as any other client's does (applies it when it can), so that no open
    // here reads half of the decided commit while a participant that could
    // not take its part at once (a full disk) waits for its writer's retry.
    static void decidedOwnIntent(const std::string& id);
    static void endOwnIntent(const std::string& id) noexcept;
    // Applies the rows (kept by the caller) and drops the intent, in one
    // transaction; false (nothing written) when there was no such intent
    // any more (an open settled it).
    bool applyIntent(const std::string& id, const IntentRow* rows, size_t n);
    // Drops the intent in a transaction of its own.
    void dropIntent(const std::string& id);
    // The intents held, without their rows (none when no commit over
    // several databases ever took part).
    virtual std::vector<Intent> intents() = 0;
    // Whether any intent is held, asked cheaply: before every lock and
    // commit, where there is almost never one.
    virtual bool holdsIntents() { return !intents().empty(); }
    // On the coordinator, in a write of its own: true when the commit was decided done; else it
    // is recorded as undone (for good) and false.
    virtual bool settleDecision(const std::string& id) = 0;
    // Forgets the decision of a commit all of whose participants applied it.
    virtual void forgetDecision(const std::string& id) noexcept = 0;
    // On the coordinator, reading only: true when the commit was decided
    // done (nothing is recorded when it was not).
    virtual bool isDecided(const std::string& id) = 0;
    // The rows of an intent, in their order (data valid during the call).
    virtual void intentRows(const std::string& id, const std::function<void(const IntentRow&)>& sink) = 0;
    // The LOIDs of an intent's rows, without their bytes.
    virtual void intentLoids(const std::string& id, const std::function<void(Loid)>& sink) = 0;
    // An intent settleInterrupted left as it is, and why (a sentence that
    // names the database and the commit).
    struct Unsettled {
        std::string id;
        std::string why;
    };
    // Settles the intents of commits whose processes are gone (see above),
    // and applies those of living writers that their coordinators decided
    // done (a writer that could not apply its part at once; whoever drops
    // an intent applies it, once). The coordinators are looked for under
    // root, where this installation keeps them: an intent whose coordinator
    // is no database name, or whose place is not the one this installation
    // keeps that database in, is never followed; nor is an intent applied
    // whose rows are not objects of this database of its stored classes.
    // Such an intent, and one whose decision cannot be had or written or
    // whose rows cannot be written, stays as it is and is returned; none
    // stops the others.
    std::vector<Unsettled> settleInterrupted(const std::string& root);
    // As settleInterrupted, telling what it leaves through storeNotice:
    // Store::open and openAt do it.
    void settleOpened(const std::string& root);
    // Before a write of the objects: settles as settleInterrupted
    // does, so that no intent settled later puts older rows over this
    // write's. An intent left that holds a row of one of the objects raises
    // UnsettledCommit with the reason, the objects it holds and what the
    // administrator can do (the write would be undone when it is settled;
    // waiting does not help, so it is no lock conflict).
    // The objects are asked for (sorted) only when an intent is left, which
    // is seldom: a commit of many objects lists them for nothing otherwise.
    void settleBefore(const std::string& root, const std::function<std::vector<Loid>()>& sortedLoids);
    // After a lock on the objects (sorted) was granted and before they are
    // read under it: settles, as settleInterrupted does, the intents of
    // writers that are gone which hold a row of one of them, so that the
    // read gives the decided state and a change made under the lock starts
    // from it (a gone writer's lock rows go with it, so its decided rows
    // may wait for whoever locks the objects next). A living writer holds
    // the locks of its intent's objects: its intents are not looked into.
    // One that cannot be settled stays (the commit refuses it, see
    // settleBefore); a failure to settle is not raised: the read goes on.
    void settleHolding(const std::string& root, const Loid* sortedLoids, size_t n) noexcept;
    // Where this installation keeps the database: empty for the file under
    // root, else its server's registered location; nothing when it keeps
    // no database of that name (a name that is no database name raises
    // BadArgument).
    static std::optional<std::string> placeOf(const std::string& root, const std::string& name);
    // Marks the intent as held for as long as this connection lives (on a
    // server, where the writer may be another machine: an advisory lock);
    // released by releaseIntent. Nothing on the embedded back end.
    virtual void holdIntent(const std::string& id) { (void)id; }
    virtual void releaseIntent(const std::string& id) noexcept { (void)id; }

    // One write transaction. Rolled back when destroyed without commit. Every
    // failure raises CommitFailed (DuplicateLoid for insert); after one the
    // transaction is rolled back and the Write can only be dropped.
    class Write {
    public:
        Write(Write&& other) noexcept;
        Write& operator=(Write&&) = delete;
        Write(const Write&) = delete;
        ~Write();

        // Inserts or replaces the object. The LOID must be of this database.
        // near (an object's LOID, of any database) asks for the object to be
        // stored beside the other objects placed near it, moving it there
        // when it was stored elsewhere; 0 leaves a stored object where it is
        // and puts a new one among the objects placed nowhere. A hint only:
        // a back end may ignore it.
        void put(Loid loid, int32_t cls, const void* data, size_t size, Loid near = 0);
        // Inserts a new object: one stored under its LOID already is never
        // replaced; the write is rolled back and DuplicateLoid raised. near
        // as for put.
        void insert(Loid loid, int32_t cls, const void* data, size_t size, Loid near = 0);
        // Inserts the rows in their order, each as insert does: the rows
        // before a failing one are written and the failure is the one insert
        // raises for that row.
        void insertMany(const NewRow* rows, size_t n);
        // False when there was no such object.
        bool remove(Loid loid);
        // A commit over several databases (see "commits over several
        // databases" below): prepare writes the commit's rows as an intent
        // instead of writing them to the objects (BadArgument for a row of
        // another database, DuplicateLoid when a fresh row's LOID is stored
        // already); decide records in the coordinator that the commit is
        // done, CommitFailed when it was settled as undone meanwhile.
        void prepare(const Intent& head, const IntentRow* rows, size_t n);
        void decide(const std::string& id);
        void commit();
        void rollback();
        bool isOpen() const { return m_store != nullptr; }

    private:
        friend class Store;
        explicit Write(Store* store);
        Store& open() const;
        Store* m_store;
    };
    // Only one write at a time per Store.
    Write beginWrite();
    bool writeOpen() const { return m_write != nullptr; }

    // A check of the stored data; CorruptDatabase with its findings when not ok.
    virtual void checkIntegrity() = 0;

    // --- link marks (engine/link_mark.h) ----------------------------------------
    // The stored rows whose link mark is not 0, in LOID order, with their
    // marks (kMarkUnknown for a mark not known), from one snapshot. False,
    // with out empty, when this store keeps no marks made under the
    // process's declaration (none declared, a server store, a file whose
    // marks could not be made again at open).
    virtual bool linkMarkedRows(std::vector<std::pair<Loid, int>>& out)
    {
        out.clear();
        return false;
    }

    // --- administration ---------------------------------------------------------
    // The administration calls' own tables. Writes run in the open write
    // transaction when there is one, else in one of their own.
    struct User {
        std::string name;
        int32_t role = 0;
        std::string credential;
    };
    virtual std::vector<User> users() = 0;
    // BadArgument when the name is taken.
    virtual void addUser(const User& user) = 0;
    // False when there was no such user.
    virtual bool removeUser(const std::string& name) = 0;
    // A stored profile of one type: names and values (a value may be absent).
    using ProfileRow = std::pair<std::string, std::optional<std::string>>;
    virtual std::vector<ProfileRow> profile(int32_t type) = 0;
    virtual void writeProfile(int32_t type, const std::vector<ProfileRow>& rows) = 0;
    // The stored class tree: class name and its super classes, tab-separated.
    virtual std::vector<std::pair<std::string, std::string>> superClasses() = 0;
    virtual void storeSuperClasses(const std::string& className, const std::string& supers) = 0;
    // Whether another client holds a write transaction open right now.
    virtual bool otherWriteInProgress() = 0;
    // The space the database takes, in bytes.
    virtual uint64_t storedBytes() = 0;

    // --- many clients ---------------------------------------------------------------
    // A lock and connection table of this database on a connection of its own
    // (engine/lock_manager.h).
    virtual std::unique_ptr<LockTable> openLockTable() = 0;

protected:
    Store(std::string name, std::string path) : m_name(std::move(name)), m_path(std::move(path)) {}

    // Ends the snapshot's read transaction, if open.
    virtual void leaveSnapshot() noexcept = 0;
    // The steps of a write transaction. openWrite starts it (the snapshot is
    // ended and no write is open); the others run inside it. A failure throws;
    // the back end has then rolled back and called writeFailed().
    virtual void openWrite() = 0;
    virtual void writePut(Loid loid, int32_t cls, const void* data, size_t size, Loid near) = 0;
    virtual void writeInsert(Loid loid, int32_t cls, const void* data, size_t size, Loid near) = 0;
    // Rows of this database's LOIDs, in order, as writeInsert for each.
    virtual void writeInsertMany(const NewRow* rows, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            writeInsert(rows[i].loid, rows[i].cls, rows[i].data, rows[i].size, rows[i].near);
    }
    virtual bool writeRemove(Loid loid) = 0;
    virtual void writeCommit() = 0;
    virtual void writeRollback() noexcept = 0;
    // Intents and decisions (see "commits over several databases"). The
    // write steps run in the open write and fail as writePut does.
    virtual void writeIntent(const Intent& head, const IntentRow* rows, size_t n) = 0;
    // False when there was no such intent.
    virtual bool writeDropIntent(const std::string& id) = 0;
    // CommitFailed when the commit has an outcome already.
    virtual void writeDecision(const std::string& id) = 0;
    // Whether the process that wrote the intent is gone (or is this one and
    // no longer writing it): then nobody else will finish it.
    virtual bool intentOwnerGone(const Intent& intent);
    // Settles one intent of another writer (settleInterrupted): false, with
    // why, when it is left as it is for a reason to be told.
    bool settleOne(const std::string& root, const Intent& intent, std::string& why);
    // Throws CorruptDatabase, saying which row and why, unless every row is
    // an object of this database and, unless removed, of a class it stores
    // and in that class's stored layout.
    void checkIntentRows(const IntentRow* rows, size_t n);
    // Opens without settling (the coordinator of a settlement).
    static std::unique_ptr<Store> openUnsettled(const std::string& root, const std::string& name,
                                                const std::string& location);

    // Detaches the open Write after a failure rolled the transaction back.
    void writeFailed() noexcept;
    // Throws BadArgument unless the LOID is a stored object's of this database.
    void checkOwnLoid(Loid loid) const;

    std::string m_name;
    std::string m_path;
    uint16_t m_dbid = 0;
    Write* m_write = nullptr;  // the open write transaction
    int m_snapshotDepth = 0;   // beginSnapshot calls not yet ended
};

}  // namespace odb
