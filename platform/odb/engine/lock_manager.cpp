#include "engine/lock_manager.h"

#include "PError.h"
#include "engine/sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>
#include <thread>
#include <utility>

namespace odb {

namespace {

// How long a lock request waits for another process's write on the file
// before it gives up with LockTimeout.
constexpr int kLockBusyTimeoutMs = 5000;

// How long a request waits for a conflicting lock to be given back before
// it reports the conflict, and how often it looks meanwhile (as on a
// database server).
constexpr int kLockWaitMs = 300;
constexpr int kLockPollMs = 5;

// A place in an object's queue is a row of the lock table beside the locks,
// of the connection's id negated, its mode the negated ticket times
// kQueueTicket plus the mode waited for: no lock row is ever negative, and a
// reader that knows no queue takes the row for no lock at all.
constexpr int64_t kQueueTicket = 4;

// Lock-table commits between two checkpoints of the log.
constexpr unsigned kCheckpointEvery = 1000;

// Lock rows written by one statement when many are written at once.
constexpr std::size_t kUpsertRun = 64;

// Our lock rows from which giving back every lock empties the table and
// writes the other connections' rows back, when they are few beside ours.
constexpr std::size_t kEmptyAtOnce = 512;

}  // namespace

const char* lockModeName(int mode)
{
    switch (mode) {
    case RLOCK:
        return "read";
    case ULOCK:
        return "update";
    case WLOCK:
        return "write";
    default:
        return "no";
    }
}

namespace {

std::string textColumn(sqlite3_stmt* st, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(st, column))) : std::string();
}

void bindText(sqlite3_stmt* st, int index, const std::string& text)
{
    sqlite3_bind_text(st, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

constexpr const char* kConnColumns =
    "id, pid, started, boot, host, user, program, client, session, label, trans, connected";

}  // namespace

// The lock table in the database file of the embedded back end.
class SqliteLockTable final : public LockTable {
public:
    SqliteLockTable(const std::string& path, const std::string& dbName);
    ~SqliteLockTable() override;

    void connect(const ConnectionNames& names) override;
    void disconnect() noexcept override;
    void acquire(const Loid* loids, std::size_t n, int mode) override;
    void acquireMade(const Loid* loids, std::size_t n) override;
    void lower(const Loid* loids, std::size_t n, int mode) override;
    void lowerAll(int mode, const std::vector<Loid>& keep) override;
    void activity(std::vector<LockRecord>* locks, std::vector<ConnectionRecord>* connections) override;

private:
    class Transaction;
    class Use;

    sqlite3_stmt* prepare(const char* sql);
    void exec(const char* sql);
    [[noreturn]] void fail(const std::string& what, int rc);
    // Removes the rows of ended processes (and locks without a connection);
    // runs inside an open transaction. Returns how many connections went.
    int removeDeadConnections();
    bool connectionIsDead(int64_t id);
    void removeConnection(int64_t id);
    ConnectionRecord readConnection(sqlite3_stmt* st) const;
    std::string holderText(Loid loid, int64_t holder, int heldMode, int wanted);
    // Our place in the LOID's queue for the mode, and every place of ours
    // given up; inside an open transaction.
    void joinQueue(Loid loid, int mode, int64_t ticket);
    void leaveQueue();
    // Our lock rows of the LOIDs at the mode, inside an open transaction.
    void writeOwnRows(const Loid* loids, std::size_t n, int mode);
    // Removes every lock row of ours, inside an open transaction, by emptying
    // the table when our rows are most of it; false (nothing done) otherwise.
    bool removeAllOwnAtOnce();

    sqlite3* m_db = nullptr;
    std::string m_dbName;
    unsigned m_commits = 0;

    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
    sqlite3_stmt* m_holders = nullptr;    // other connections' locks of a LOID
    sqlite3_stmt* m_upsert = nullptr;     // raise our lock of a LOID
    sqlite3_stmt* m_upsertRun = nullptr;  // the same for kUpsertRun LOIDs at once; made on first use
    sqlite3_stmt* m_lower = nullptr;      // lower our lock of a LOID
    sqlite3_stmt* m_remove = nullptr;     // remove our lock of a LOID
    sqlite3_stmt* m_connById = nullptr;   // one connection row
    sqlite3_stmt* m_queue = nullptr;      // our place in a LOID's queue
    sqlite3_stmt* m_leave = nullptr;      // every place of ours given up
};

// A statement in use: reset and unbound when the scope ends.
class SqliteLockTable::Use {
public:
    explicit Use(sqlite3_stmt* st) : m_st(st) {}
    ~Use()
    {
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    sqlite3_stmt* get() const { return m_st; }

private:
    sqlite3_stmt* m_st;
};

// One write transaction on the tables; rolled back unless committed.
class SqliteLockTable::Transaction {
public:
    explicit Transaction(SqliteLockTable& table) : m_table(table)
    {
        Use begin(table.m_begin);
        const int rc = sqlite3_step(begin.get());
        if (rc != SQLITE_DONE)
            table.fail("cannot reach its lock table", rc);
        m_open = true;
    }
    ~Transaction()
    {
        if (!m_open)
            return;
        Use rollback(m_table.m_rollback);
        sqlite3_step(rollback.get());
        if (!sqlite3_get_autocommit(m_table.m_db))
            sqlite3_exec(m_table.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        Use commit(m_table.m_commit);
        const int rc = sqlite3_step(commit.get());
        if (rc != SQLITE_DONE)
            m_table.fail("cannot write its lock table", rc);
        m_open = false;
        if (++m_table.m_commits % kCheckpointEvery == 0)
            sqlite3_wal_checkpoint_v2(m_table.m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

private:
    SqliteLockTable& m_table;
    bool m_open = false;
};

SqliteLockTable::SqliteLockTable(const std::string& path, const std::string& dbName) : m_dbName(dbName)
{
    const int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw PError(PError::CorruptDatabase, "database \"" + dbName + "\": its lock table cannot be opened: " + why);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kLockBusyTimeoutMs);
    try {
        // The file is in WAL mode already (the Store set it); commits of
        // lock rows need no sync of their own.
        exec("PRAGMA synchronous=NORMAL");
        // Lock rows are small and many: SQLite's own checkpoint after every
        // commit once the log is past its limit would sync the files on
        // nearly every lock while another process keeps the log in use.
        // Checkpoints are made here every kCheckpointEvery commits instead.
        exec("PRAGMA wal_autocheckpoint=0");
        m_begin = prepare("BEGIN IMMEDIATE");
        m_commit = prepare("COMMIT");
        m_rollback = prepare("ROLLBACK");
        m_holders = prepare("SELECT conn, mode FROM odb_lock WHERE loid=?1 AND conn<>?2");
        m_upsert = prepare("INSERT INTO odb_lock(loid, conn, mode) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(loid, conn) DO UPDATE SET mode=max(mode, excluded.mode)");
        m_lower = prepare("UPDATE odb_lock SET mode=?3 WHERE loid=?1 AND conn=?2 AND mode>?3");
        m_remove = prepare("DELETE FROM odb_lock WHERE loid=?1 AND conn=?2");
        m_connById = prepare((std::string("SELECT ") + kConnColumns + " FROM odb_conn WHERE id=?1").c_str());
        m_queue = prepare("INSERT INTO odb_lock(loid, conn, mode) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(loid, conn) DO NOTHING");
        m_leave = prepare("DELETE FROM odb_lock WHERE conn=?1");
    } catch (...) {
        for (sqlite3_stmt* st :
             {m_begin, m_commit, m_rollback, m_holders, m_upsert, m_lower, m_remove, m_connById, m_queue, m_leave})
            sqlite3_finalize(st);
        sqlite3_close_v2(m_db);
        throw;
    }
}

SqliteLockTable::~SqliteLockTable()
{
    for (sqlite3_stmt* st : {m_begin, m_commit, m_rollback, m_holders, m_upsert, m_upsertRun, m_lower, m_remove,
                             m_connById, m_queue, m_leave})
        sqlite3_finalize(st);
    sqlite3_close_v2(m_db);
}

sqlite3_stmt* SqliteLockTable::prepare(const char* sql)
{
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK)
        throw PError(PError::CorruptDatabase,
                     "database \"" + m_dbName + "\": its lock table cannot be read: " + sqlite3_errmsg(m_db));
    return st;
}

void SqliteLockTable::exec(const char* sql)
{
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail("cannot use its lock table", rc);
}

void SqliteLockTable::fail(const std::string& what, int rc)
{
    const std::string text = "database \"" + m_dbName + "\" " + what + ": " + sqlite3_errmsg(m_db);
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw PError(PError::LockTimeout, text);
    case SQLITE_NOMEM:
        throw PError(PError::NoMemory, text);
    default:
        throw PError(PError::CommitFailed, text);
    }
}

ConnectionRecord SqliteLockTable::readConnection(sqlite3_stmt* st) const
{
    ConnectionRecord r;
    r.id = sqlite3_column_int64(st, 0);
    r.pid = sqlite3_column_int64(st, 1);
    r.started = sqlite3_column_int64(st, 2);
    r.boot = textColumn(st, 3);
    r.host = textColumn(st, 4);
    r.user = textColumn(st, 5);
    r.program = textColumn(st, 6);
    r.client = textColumn(st, 7);
    r.session = textColumn(st, 8);
    r.label = textColumn(st, 9);
    r.transaction = uint64_t(sqlite3_column_int64(st, 10));
    r.connected = sqlite3_column_int64(st, 11);
    return r;
}

void SqliteLockTable::removeConnection(int64_t id)
{
    for (const char* sql : {"DELETE FROM odb_lock WHERE conn=?1 OR conn=-?1", "DELETE FROM odb_conn WHERE id=?1"}) {
        sqlite3_stmt* st = prepare(sql);
        sqlite3_bind_int64(st, 1, id);
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            fail("cannot clean its lock table", rc);
    }
}

bool SqliteLockTable::connectionIsDead(int64_t id)
{
    Use q(m_connById);
    sqlite3_bind_int64(q.get(), 1, id);
    const int rc = sqlite3_step(q.get());
    if (rc == SQLITE_DONE)
        return true;  // locks without a connection: nobody holds them
    if (rc != SQLITE_ROW)
        fail("cannot read its connections", rc);
    return livenessOf(readConnection(q.get())) == Liveness::Dead;
}

int SqliteLockTable::removeDeadConnections()
{
    std::vector<int64_t> dead;
    {
        sqlite3_stmt* st = prepare((std::string("SELECT ") + kConnColumns + " FROM odb_conn").c_str());
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const ConnectionRecord r = readConnection(st);
            if (r.id != m_id && livenessOf(r) == Liveness::Dead)
                dead.push_back(r.id);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            fail("cannot read its connections", rc);
    }
    for (int64_t id : dead)
        removeConnection(id);
    // Places in a queue are of the connection whose id is negated.
    exec("DELETE FROM odb_lock WHERE abs(conn) NOT IN (SELECT id FROM odb_conn)");
    return int(dead.size());
}

void SqliteLockTable::connect(const ConnectionNames& names)
{
    const ProcessIdentity& me = ProcessIdentity::self();
    Transaction t(*this);
    removeDeadConnections();
    // There is one session per process: a row of this process is one an
    // earlier session could not remove.
    {
        std::vector<int64_t> mine;
        sqlite3_stmt* st = prepare("SELECT id FROM odb_conn WHERE pid=?1 AND started=?2 AND boot=?3 AND host=?4");
        sqlite3_bind_int64(st, 1, me.pid);
        sqlite3_bind_int64(st, 2, me.started);
        bindText(st, 3, me.boot);
        bindText(st, 4, me.host);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            mine.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            fail("cannot read its connections", rc);
        for (int64_t id : mine)
            removeConnection(id);
    }
    sqlite3_stmt* ins = prepare("INSERT INTO odb_conn(pid, started, boot, host, user, program, client, session, "
                                "label, trans, connected) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    sqlite3_bind_int64(ins, 1, me.pid);
    sqlite3_bind_int64(ins, 2, me.started);
    bindText(ins, 3, me.boot);
    bindText(ins, 4, me.host);
    bindText(ins, 5, me.user);
    bindText(ins, 6, me.program);
    bindText(ins, 7, names.client);
    bindText(ins, 8, names.session);
    bindText(ins, 9, names.label);
    sqlite3_bind_int64(ins, 10, sqlite3_int64(names.transaction));
    sqlite3_bind_int64(ins, 11, sqlite3_int64(std::time(nullptr)));
    const int rc = sqlite3_step(ins);
    sqlite3_finalize(ins);
    if (rc != SQLITE_DONE)
        fail("cannot record the connection", rc);
    const int64_t id = sqlite3_last_insert_rowid(m_db);
    t.commit();
    m_id = id;
    m_mayHold = false;
}

void SqliteLockTable::disconnect() noexcept
{
    if (m_id == 0)
        return;
    try {
        Transaction t(*this);
        removeConnection(m_id);
        t.commit();
    } catch (...) {
        // Left behind, the rows go when another session finds this process ended.
    }
    m_id = 0;
    m_mayHold = false;
}

std::string SqliteLockTable::holderText(Loid loid, int64_t holder, int heldMode, int wanted)
{
    std::string who = "connection " + std::to_string(holder);
    Use q(m_connById);
    sqlite3_bind_int64(q.get(), 1, holder);
    if (sqlite3_step(q.get()) == SQLITE_ROW) {
        const ConnectionRecord r = readConnection(q.get());
        who = "client " + r.client + " (PID " + std::to_string(r.pid) + ", " + r.program + ", user " + r.user + " on " +
              r.host + ")";
    }
    return "object " + loidText(loid) + " in database \"" + m_dbName + "\" is locked by " + who + " with a " +
           lockModeName(heldMode) + " lock; a " + lockModeName(wanted) + " lock cannot be granted";
}

void SqliteLockTable::acquire(const Loid* loids, std::size_t n, int mode)
{
    if (n == 0 || mode <= NOLOCK)
        return;
    if (m_id == 0)
        throw PError(PError::NotConnected, "database \"" + m_dbName + "\": no connection holds its locks");
    struct Conflict {
        Loid loid;
        int64_t holder;
        int held;
    };
    // What stands in the way on one object: another live connection's lock
    // that does not go with mode, or another's place in the object's queue
    // ahead of ours for a mode that does not go with it.
    struct Look {
        bool held = false;
        Conflict conflict{};
        bool behind = false;
        int64_t waiter = 0;
        int64_t ticket = 0;  // ours on the object; 0 while we have none
        int64_t last = 0;    // the highest ticket of the object's queue
    };
    auto look = [&](Loid loid, Look& out) {
        out = Look{};
        struct Waiting {
            int64_t conn;
            int wanted;
            int64_t ticket;
        };
        std::vector<Waiting> queue;
        {
            Use q(m_holders);
            sqlite3_bind_int64(q.get(), 1, sqlite3_int64(loid));
            sqlite3_bind_int64(q.get(), 2, m_id);
            int rc;
            while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
                const int64_t conn = sqlite3_column_int64(q.get(), 0);
                const int64_t value = sqlite3_column_int64(q.get(), 1);
                if (conn < 0 && value < 0) {
                    const Waiting w{-conn, int((-value) % kQueueTicket), (-value) / kQueueTicket};
                    out.last = std::max(out.last, w.ticket);
                    if (w.conn == m_id)
                        out.ticket = w.ticket;
                    else
                        queue.push_back(w);
                } else if (!out.held && !locksCompatible(int(value), mode)) {
                    out.held = true;
                    out.conflict = Conflict{loid, conn, int(value)};
                }
            }
            if (rc != SQLITE_DONE)
                fail("cannot read its lock table", rc);
        }
        for (const Waiting& w : queue)
            if (!locksCompatible(w.wanted, mode) && (out.ticket == 0 || w.ticket < out.ticket)) {
                out.behind = true;
                out.waiter = w.conn;
                break;
            }
    };

    // A request that meets another's lock, or others waiting for the object
    // before it, takes a place in the object's queue and looks again every
    // few milliseconds, for a short while, before it reports the conflict. A
    // holder that commits in a loop would otherwise take the object up again
    // before anyone else's retry; with the queue, the one waiting longest
    // gets it when it is given back, and the holder's next request waits in
    // turn. Between two looks the file is free for everyone, the holder's
    // release included. A waiter that is no longer asked for (it stopped
    // looking) is passed once the wait is over; a lock never is.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
    bool queued = false;
    try {
        for (;;) {
            Transaction t(*this);
            std::vector<Look> looks(n);
            auto lookAll = [&] {
                bool any = false;
                for (std::size_t i = 0; i < n; ++i) {
                    look(loids[i], looks[i]);
                    any = any || looks[i].held || looks[i].behind;
                }
                return any;
            };
            if (lookAll()) {
                // Holders and waiters that have ended give way; then look again.
                std::set<int64_t> checked;
                bool removed = false;
                for (const Look& l : looks)
                    for (const int64_t who : {l.held ? l.conflict.holder : 0, l.behind ? l.waiter : 0})
                        if (who > 0 && checked.insert(who).second && connectionIsDead(who)) {
                            removeConnection(who);
                            removed = true;
                        }
                if (removed)
                    lookAll();
            }
            const Look* held = nullptr;
            bool behind = false;
            for (const Look& l : looks) {
                if (l.held && !held)
                    held = &l;
                behind = behind || l.behind;
            }
            const bool over = std::chrono::steady_clock::now() >= deadline;
            if (!held && (!behind || over)) {
                if (queued)
                    leaveQueue();
                writeOwnRows(loids, n, mode);
                t.commit();
                m_mayHold = true;
                return;
            }
            if (over) {
                const std::string text =
                    holderText(held->conflict.loid, held->conflict.holder, held->conflict.held, mode);
                if (queued)
                    leaveQueue();
                t.commit();  // keeps the clean-up
                queued = false;
                throw PError(PError::LockConflict, text);
            }
            for (std::size_t i = 0; i < n; ++i)
                if ((looks[i].held || looks[i].behind) && looks[i].ticket == 0)
                    joinQueue(loids[i], mode, looks[i].last + 1);
            t.commit();
            queued = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(kLockPollMs));
        }
    } catch (...) {
        if (queued) {
            // Our places are given up even when the request failed on the way.
            try {
                Transaction t(*this);
                leaveQueue();
                t.commit();
            } catch (...) {
            }
        }
        throw;
    }
}

void SqliteLockTable::joinQueue(Loid loid, int mode, int64_t ticket)
{
    Use up(m_queue);
    sqlite3_bind_int64(up.get(), 1, sqlite3_int64(loid));
    sqlite3_bind_int64(up.get(), 2, -m_id);
    sqlite3_bind_int64(up.get(), 3, -(ticket * kQueueTicket + mode));
    const int rc = sqlite3_step(up.get());
    if (rc != SQLITE_DONE)
        fail("cannot write its lock table", rc);
}

void SqliteLockTable::leaveQueue()
{
    Use q(m_leave);
    sqlite3_bind_int64(q.get(), 1, -m_id);
    const int rc = sqlite3_step(q.get());
    if (rc != SQLITE_DONE)
        fail("cannot write its lock table", rc);
}

void SqliteLockTable::writeOwnRows(const Loid* loids, std::size_t n, int mode)
{
    std::size_t i = 0;
    // Long lists (the objects one commit made) go kUpsertRun rows to a
    // statement: the statement's own cost, not the rows', was most of each
    // row's. The rows and their modes are those of one statement per row.
    if (n >= kUpsertRun) {
        if (!m_upsertRun) {
            std::string sql = "INSERT INTO odb_lock(loid, conn, mode) VALUES";
            for (std::size_t k = 0; k < kUpsertRun; ++k)
                sql += (k == 0 ? "(?" : ",(?") + std::to_string(k + 3) + ", ?1, ?2)";
            sql += " ON CONFLICT(loid, conn) DO UPDATE SET mode=max(mode, excluded.mode)";
            m_upsertRun = prepare(sql.c_str());
        }
        for (; i + kUpsertRun <= n; i += kUpsertRun) {
            Use up(m_upsertRun);
            sqlite3_bind_int64(up.get(), 1, m_id);
            sqlite3_bind_int(up.get(), 2, mode);
            for (std::size_t k = 0; k < kUpsertRun; ++k)
                sqlite3_bind_int64(up.get(), int(k + 3), sqlite3_int64(loids[i + k]));
            const int rc = sqlite3_step(up.get());
            if (rc != SQLITE_DONE)
                fail("cannot write its lock table", rc);
        }
    }
    for (; i < n; ++i) {
        Use up(m_upsert);
        sqlite3_bind_int64(up.get(), 1, sqlite3_int64(loids[i]));
        sqlite3_bind_int64(up.get(), 2, m_id);
        sqlite3_bind_int(up.get(), 3, mode);
        const int rc = sqlite3_step(up.get());
        if (rc != SQLITE_DONE)
            fail("cannot write its lock table", rc);
    }
}

void SqliteLockTable::acquireMade(const Loid* loids, std::size_t n)
{
    if (n == 0)
        return;
    if (m_id == 0)
        throw PError(PError::NotConnected, "database \"" + m_dbName + "\": no connection holds its locks");
    // The probe for other holders was half of each row's cost; a lock row of
    // ours from an earlier attempt whose objects were not stored is kept.
    Transaction t(*this);
    writeOwnRows(loids, n, WLOCK);
    t.commit();
    m_mayHold = true;
}

void SqliteLockTable::lower(const Loid* loids, std::size_t n, int mode)
{
    if (n == 0 || m_id == 0 || !m_mayHold)
        return;
    Transaction t(*this);
    for (std::size_t i = 0; i < n; ++i) {
        Use q(mode <= NOLOCK ? m_remove : m_lower);
        sqlite3_bind_int64(q.get(), 1, sqlite3_int64(loids[i]));
        sqlite3_bind_int64(q.get(), 2, m_id);
        if (mode > NOLOCK)
            sqlite3_bind_int(q.get(), 3, mode);
        const int rc = sqlite3_step(q.get());
        if (rc != SQLITE_DONE)
            fail("cannot write its lock table", rc);
    }
    t.commit();
}

void SqliteLockTable::lowerAll(int mode, const std::vector<Loid>& keep)
{
    if (m_id == 0 || !m_mayHold)
        return;
    if (mode < NOLOCK)
        mode = NOLOCK;
    Transaction t(*this);
    if (keep.empty() && mode == NOLOCK && removeAllOwnAtOnce()) {
        // done
    } else if (keep.empty()) {
        sqlite3_stmt* st = prepare(mode == NOLOCK ? "DELETE FROM odb_lock WHERE conn=?1"
                                                  : "UPDATE odb_lock SET mode=?2 WHERE conn=?1 AND mode>?2");
        sqlite3_bind_int64(st, 1, m_id);
        if (mode > NOLOCK)
            sqlite3_bind_int(st, 2, mode);
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            fail("cannot write its lock table", rc);
    } else {
        std::vector<Loid> kept(keep);
        std::sort(kept.begin(), kept.end());
        std::vector<Loid> lowered;
        sqlite3_stmt* st = prepare("SELECT loid FROM odb_lock WHERE conn=?1 AND mode>?2");
        sqlite3_bind_int64(st, 1, m_id);
        sqlite3_bind_int(st, 2, mode);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const Loid l = Loid(sqlite3_column_int64(st, 0));
            if (!std::binary_search(kept.begin(), kept.end(), l))
                lowered.push_back(l);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            fail("cannot read its lock table", rc);
        for (Loid l : lowered) {
            Use q(mode == NOLOCK ? m_remove : m_lower);
            sqlite3_bind_int64(q.get(), 1, sqlite3_int64(l));
            sqlite3_bind_int64(q.get(), 2, m_id);
            if (mode > NOLOCK)
                sqlite3_bind_int(q.get(), 3, mode);
            rc = sqlite3_step(q.get());
            if (rc != SQLITE_DONE)
                fail("cannot write its lock table", rc);
        }
    }
    t.commit();
    if (mode == NOLOCK && keep.empty())
        m_mayHold = false;
}

bool SqliteLockTable::removeAllOwnAtOnce()
{
    auto countOf = [&](const char* sql, bool own) {
        sqlite3_stmt* st = prepare(sql);
        if (own)
            sqlite3_bind_int64(st, 1, m_id);
        const int rc = sqlite3_step(st);
        const int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW)
            fail("cannot read its lock table", rc);
        return n;
    };
    const int64_t own = countOf("SELECT count(*) FROM odb_lock WHERE conn=?1", true);
    if (own < int64_t(kEmptyAtOnce))
        return false;
    const int64_t others = countOf("SELECT count(*) FROM odb_lock", false) - own;
    if (others * 4 > own)
        return false;
    // The other connections' rows as they are, then the table emptied (its
    // pages freed at once, not row by row) and their rows written back:
    // others see the same rows before and after the transaction.
    std::vector<LockRecord> kept;
    kept.reserve(std::size_t(others));
    for (const char* sql : {"SELECT loid, conn, mode FROM odb_lock WHERE conn<?1",
                            "SELECT loid, conn, mode FROM odb_lock WHERE conn>?1"}) {
        sqlite3_stmt* st = prepare(sql);
        sqlite3_bind_int64(st, 1, m_id);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            kept.push_back(
                {uint64_t(sqlite3_column_int64(st, 0)), sqlite3_column_int64(st, 1), sqlite3_column_int(st, 2)});
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            fail("cannot read its lock table", rc);
    }
    exec("DELETE FROM odb_lock");
    for (const LockRecord& r : kept) {
        Use up(m_upsert);
        sqlite3_bind_int64(up.get(), 1, sqlite3_int64(r.loid));
        sqlite3_bind_int64(up.get(), 2, r.connection);
        sqlite3_bind_int(up.get(), 3, r.mode);
        const int rc = sqlite3_step(up.get());
        if (rc != SQLITE_DONE)
            fail("cannot write its lock table", rc);
    }
    return true;
}

void SqliteLockTable::activity(std::vector<LockRecord>* locks, std::vector<ConnectionRecord>* connections)
{
    Transaction t(*this);
    removeDeadConnections();
    if (connections) {
        sqlite3_stmt* st = prepare((std::string("SELECT ") + kConnColumns + " FROM odb_conn ORDER BY id").c_str());
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            connections->push_back(readConnection(st));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            fail("cannot read its connections", rc);
    }
    if (locks) {
        // Locks only, not the places of requests waiting for one.
        sqlite3_stmt* st = prepare("SELECT loid, conn, mode FROM odb_lock WHERE conn > 0 ORDER BY loid, conn");
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            locks->push_back(
                {uint64_t(sqlite3_column_int64(st, 0)), sqlite3_column_int64(st, 1), sqlite3_column_int(st, 2)});
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            fail("cannot read its lock table", rc);
    }
    t.commit();
}

std::unique_ptr<LockTable> openSqliteLockTable(const std::string& path, const std::string& dbName)
{
    useOwnTempFolder();
    return std::make_unique<SqliteLockTable>(path, dbName);
}

}  // namespace odb
