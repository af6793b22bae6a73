#pragma once
// The embedded back end of the store: one SQLite file in WAL mode per
// database, <root>/<name>/db.sqlite. Only the store and lock-table code of
// this back end include this header; the rest of the engine sees Store.

#include "engine/store.h"

#include <functional>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;

namespace odb {

class LockTable;
struct LinkMarkPlan;

// SQLite's temporary files (sorts that spill over, statement journals) go to
// the user's own temporary folder (win::GetUserTempPath), chosen once per
// process before its first connection opens, not to the machine's shared
// one; called before every open, it does the work once.
void useOwnTempFolder();

// The lock table in the file at path, on a connection of its own.
std::unique_ptr<LockTable> openSqliteLockTable(const std::string& path, const std::string& dbName);

class SqliteStore final : public Store {
public:
    static void create(const std::string& root, const std::string& name, uint16_t dbid);
    static std::unique_ptr<Store> open(const std::string& root, const std::string& name);
    static void remove(const std::string& root, const std::string& name);

    ~SqliteStore() override;

    bool onServer() const override { return false; }
    // The connection is opened without SQLite's mutex: one thread at a time.
    bool readsFromAnyThread() const override { return true; }
    void setBusyTimeout(int ms) override;
    bool readMeta(const std::string& key, std::string& value) override;
    void writeMeta(const std::string& key, const std::string& value) override;
    std::vector<StoredClass> classes() override;
    int32_t defineClass(const std::string& name, const std::string& layout) override;
    void redefineClass(const std::string& name, const std::string& layout) override;
    Loid reserveLoids(uint32_t count) override;
    bool read(Loid loid, int32_t& cls, std::string& blob) override;
    // The positions of the LOIDs come from the LOID index, then the rows in
    // position order: runs of positions close together (most of a project's
    // objects, placed near the project) by one range scan each, the others
    // by look-ups.
    void readMany(const Loid* loids, size_t n, const RowSink& sink) override;
    void readManyWithNeighbours(const Loid* loids, size_t n, const RowSink& sink) override;
    void scanClasses(const std::vector<int32_t>& classIds, const RowSink& sink) override;
    bool exists(Loid loid) override;
    size_t count() override;
    size_t countClass(int32_t classId) override;
    size_t countClassUpTo(int32_t classId, size_t limit) override;
    // The table's row count, which SQLite takes from the page headers of its
    // smallest index (a few pages per thousand rows), for a file small beside
    // the limit; false for a larger one.
    bool holdsAtMost(size_t limit) override;
    void rawReadAll(const RowSink& sink) override;
    void rawPointReads(const Loid* loids, size_t n, const RowSink& sink) override;
    // PRAGMA quick_check.
    void checkIntegrity() override;
    // From the index of the marks (obj_mark).
    bool linkMarkedRows(std::vector<std::pair<Loid, int>>& out) override;

    std::vector<User> users() override;
    void addUser(const User& user) override;
    bool removeUser(const std::string& name) override;
    std::vector<ProfileRow> profile(int32_t type) override;
    void writeProfile(int32_t type, const std::vector<ProfileRow>& rows) override;
    std::vector<std::pair<std::string, std::string>> superClasses() override;
    void storeSuperClasses(const std::string& className, const std::string& supers) override;
    bool otherWriteInProgress() override;
    uint64_t storedBytes() override;

    std::unique_ptr<LockTable> openLockTable() override;
    void forgetDecision(const std::string& id) noexcept override;

    // The journal mode the connection runs in ("wal"), for tests.
    std::string journalMode();
    // Waits until the log a commit left is copied into the file, when its
    // copy was handed to the store's copying thread (for tests).
    void waitForLogCopy();

protected:
    void leaveSnapshot() noexcept override;
    void openWrite() override;
    void writePut(Loid loid, int32_t cls, const void* data, size_t size, Loid near) override;
    void writeInsert(Loid loid, int32_t cls, const void* data, size_t size, Loid near) override;
    void writeInsertMany(const NewRow* rows, size_t n) override;
    bool writeRemove(Loid loid) override;
    void writeCommit() override;
    void writeRollback() noexcept override;
    void writeIntent(const Intent& head, const IntentRow* rows, size_t n) override;
    bool writeDropIntent(const std::string& id) override;
    void writeDecision(const std::string& id) override;
    std::vector<Intent> intents() override;
    bool holdsIntents() override;
    void intentRows(const std::string& id, const std::function<void(const IntentRow&)>& sink) override;
    void intentLoids(const std::string& id, const std::function<void(Loid)>& sink) override;
    bool settleDecision(const std::string& id) override;
    bool isDecided(const std::string& id) override;

private:
    // One prepared statement kept for the Store's life. When it is already
    // stepping (a sink reading again), a lease prepares a temporary copy.
    struct Stmt {
        sqlite3_stmt* stmt = nullptr;
        bool busy = false;
    };
    class Lease;
    class ReadScope;
    class AdminStmt;
    class LogCopier;

    // Called by SQLite after each commit of this connection with the pages
    // the log holds: a long log is copied into the file by the copier.
    static int logWritten(void* store, sqlite3* db, const char* schema, int pages);

    SqliteStore(sqlite3* db, std::string name, std::string path);

    void prepareAll();
    void loadMeta();
    void upgrade(int fromVersion);
    void exec(const char* sql, int errorNumber);
    [[noreturn]] void failRead(const std::string& what, int rc);
    // The LOID in a column of a row of the object table; CorruptDatabase for
    // one that is not of this database or is the null link.
    Loid rowLoid(sqlite3_stmt* st, int column = 0) const;
    [[noreturn]] void failWrite(const std::string& what, int rc);
    [[noreturn]] void failWrite(const std::string& what, int rc, int errorNumber);
    void runOwnWrite(const std::function<void()>& body);
    // runOwnWrite with the administration tables made first.
    void runAdminWrite(const std::function<void()>& body);
    bool tableExists(const char* table);
    // Opens the snapshot's read transaction when a snapshot is asked for and
    // none is open (called before every read).
    void enterRead();
    // Maps the file into memory for the read transaction about to begin
    // (on), or drops the map when it has ended. A fresh connection reading
    // many rows otherwise pays a system call, a copy and a newly allocated
    // cache buffer for every page (about half of SQLite's part of a first
    // extraction); mapped, SQLite reads the pages where the system keeps
    // them. Outside read transactions (single reads, writes) the file is
    // read as before, and the process holds no page of the file once the
    // transaction has ended. SQLite maps what the file holds when the read
    // starts, so a file found cut short is still an error; a file cut short
    // by another program during such a read ends the process (SIGBUS)
    // instead.
    void mapFile(bool on) noexcept;
    // How much of the file is mapped: SQLite's own ceiling; a larger file's
    // part beyond it is read as before.
    static constexpr long long kMapLimit = 2147418112;
    // Drops the pages mapped so far and maps again from the next page read.
    // A long range scan is cut into windows of kRowsPerMapWindow rows with a
    // renewal between them: a scan over the whole file would otherwise keep
    // every page of it mapped, as much memory again as the objects read from
    // it, until its transaction ends.
    void renewMap() noexcept;
    static constexpr size_t kRowsPerMapWindow = 65536;
    // The positions of the LOIDs (sorted) that are stored, appended to out:
    // look-ups in the LOID index, or one range scan of it for a run of LOIDs
    // close together.
    void positionsOf(const Loid* loids, size_t n, std::vector<int64_t>& out);
    void positionsInRun(const Loid* loids, size_t n, std::vector<int64_t>& out);
    // The rows at the given positions (sorted), in that order: look-ups of
    // each, and one range scan of a run of positions close together. With
    // found (one flag per position), the positions that hold a row are
    // flagged. Every row read teaches the cluster guesses below.
    // What a read with neighbours (readManyWithNeighbours) has covered so
    // far: in positions, for each scan from the first row asked for that it
    // found to the last row it reported, for each look-up its row; and the
    // LOIDs of the neighbours reported, which later passes of the read leave
    // out.
    struct Around {
        std::vector<std::pair<int64_t, int64_t>> spans;
        std::vector<Loid> reported;
        // The spans of the passes before the current one, merged and sorted:
        // a later pass reports no row among them again.
        std::vector<std::pair<int64_t, int64_t>> earlier;
        // Ends a pass of the read: loids (its next pass's, order kept) without
        // those reported as neighbours so far.
        void nextPass(std::vector<Loid>& loids);
        bool coveredEarlier(int64_t pos) const;
    };
    // With around (a read with neighbours), a scan also reports the rows it
    // steps over once it has found a row asked for and steps over every row
    // between the positions asked for; positions from the LOID index
    // (exact) are scanned from two close ones on.
    void readPositions(const int64_t* positions, size_t n, const RowSink& sink, char* found = nullptr,
                       Around* around = nullptr, bool exact = false);
    void lookupMany(const int64_t* positions, size_t n, const RowSink& sink, char* found, Around* around = nullptr);
    void scanRun(const int64_t* positions, size_t n, const RowSink& sink, char* found, Around* around = nullptr);
    // The rows in the narrow gaps between the spans (rows of one cluster
    // that separate passes of the read left between them), reported.
    void readGaps(Around& around, const RowSink& sink);
    // The row a statement of (pos, loid, cls, data) stands on, reported as a
    // neighbour unless it is damaged; its LOID, 0 when not reported.
    Loid reportNeighbour(sqlite3_stmt* st, int64_t pos, const RowSink& sink);
    // readMany and readManyWithNeighbours.
    void readRows(const Loid* loids, size_t n, const RowSink& sink, bool neighbours);
    // The LOID of the row at pos, checked against the object number the
    // position holds (CorruptDatabase when they differ).
    Loid rowLoidAt(sqlite3_stmt* st, int column, int64_t pos) const;
    // Where an object most likely is: the position in the cluster where the
    // last object of a nearby number was read or written, else in the
    // cluster of the last row seen; -1 when no row was seen. Only a guess: a row found there is the object's (a
    // position holds its object number), one not found is looked up in the
    // LOID index.
    int64_t guessedPosition(Loid loid) const;
    // The guessed positions of the LOIDs, sorted and each once; the LOIDs
    // with no guess go to rest, in their order. True when the LOIDs came in
    // order (and lay in a few clusters).
    bool guessPositions(const Loid* loids, size_t n, std::vector<int64_t>& guessed, std::vector<Loid>& rest);
    // Reads the rows at the guessed positions (sorted), found[k] set for
    // each guess that held its row; many guesses are checked on a sample
    // first.
    void lookUpGuesses(const std::vector<int64_t>& guessed, const RowSink& sink, char* found, Around* around);
    void noteCluster(int64_t pos);
    // Every row a statement of (LOID, class, data) gives, to the sink.
    void sinkRows(sqlite3_stmt* st, const RowSink& sink);
    // Where a written object goes: the cluster of near (0: none) above its number.
    int64_t positionFor(Loid loid, Loid near);
    void insertAt(int64_t pos, Loid loid, int32_t cls, const void* data, size_t size, bool replace);
    int stepRow(sqlite3_stmt* st, int64_t pos, Loid loid, int32_t cls, const void* data, size_t size);
    // The statements that write one row take its link mark as this parameter.
    static constexpr int kMarkParam = 5;
    // Binds the link mark of a row of class cls and those bytes (NULL when
    // not known) as parameter at: the store works it out where the row's
    // bytes are, so the statement calls no function of ours.
    int bindMark(sqlite3_stmt* st, int at, int32_t cls, const void* data, size_t size) noexcept;
    // Inserts rows[0..n) at positions pos[0..n), as insertAt for each in turn.
    void insertRun(const NewRow* rows, const int64_t* pos, size_t n);

    // Link marks (engine/link_mark.h). odb_mark(cls, data), the SQL function
    // that marks the stored rows again (the upgrade, a declaration changed;
    // a row's own write binds its mark, bindMark); the plan of a stored
    // class (cached by id); the
    // marks made when the file's are not this program's (at open); a write of
    // a program without the declaration noted in meta.
    static void markFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv);
    const LinkMarkPlan* markPlanOf(int32_t cls) noexcept;
    void writeMarkMeta(const std::string& signature);
    void ensureMarks();
    void noteMarkGaps();

    sqlite3* m_db = nullptr;
    // Started by the first commit that leaves a long log; ended (after the
    // copy under way) before the connection closes.
    std::unique_ptr<LogCopier> m_copier;
    uint64_t m_fileKey[2] = {0, 0};  // device and inode, for the in-process registry
    bool m_snapshotOpen = false;     // the snapshot's read transaction is open

    Stmt m_begin, m_beginImmediate, m_commit, m_rollback;
    Stmt m_read, m_lookup, m_exists, m_count, m_countClass, m_countClassUpTo, m_scanClass, m_classLoids;
    Stmt m_put, m_insert, m_remove, m_metaGet, m_metaSet, m_maxLoid;
    Stmt m_classGet, m_classInsert, m_classUpdate, m_classList;
    Stmt m_rawAll, m_rawPoint, m_range;
    Stmt m_posOf, m_posRange, m_update, m_updateClass, m_updateAt, m_clusterGet, m_clusterAdd;
    // kInsertRun new rows in one statement (insertRun); made on first use.
    Stmt m_insertRun;
    Stmt m_marked;
    sqlite3_stmt* m_classOf = nullptr;  // a class by id, for odb_mark (prepared on first use)
    // holdsIntents: whether the intent table exists (until it is seen), and
    // whether it has a row (prepared on first use).
    sqlite3_stmt* m_intentTable = nullptr;
    sqlite3_stmt* m_anyIntent = nullptr;
    bool m_intentTableSeen = false;  // tables once made are never dropped
    struct MarkPlanEntry {
        bool known = false;
        const LinkMarkPlan* plan = nullptr;
    };
    std::vector<MarkPlanEntry> m_markPlans;  // by stored class id; cleared with the classes' changes
    bool m_marksValid = false;               // the marks were made under this program's declaration
    bool m_gapsNoted = false;                // this write noted that its rows' marks are not known
    // Cluster numbers of anchors, as stored (0: the anchor got none). Cleared
    // when a write rolls back, which may take new numbers with it.
    std::unordered_map<Loid, int64_t> m_clusters;
    // The cluster guesses: per block of 2^kHintShift object numbers, the
    // cluster of the last row seen there (-1: none). Numbers from
    // kHintLimit on are not remembered (a damaged numbering must not make
    // the table large).
    static constexpr int kHintShift = 6;
    static constexpr uint64_t kHintLimit = uint64_t(1) << 26;
    std::vector<int16_t> m_clusterHints;
    int64_t m_lastCluster = -1;  // of the last row seen, the guess for numbers not seen near
};

}  // namespace odb
