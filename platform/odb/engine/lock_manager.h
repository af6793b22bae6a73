#pragma once
// Locks between processes: the lock table and the connection table of one
// database file.
//
// Every session that connects a database writes a row into its connection
// table (odb_conn) and holds its locks as rows of the lock table (odb_lock):
// (LOID, connection, mode). Taking a lock is one short write transaction on
// the file: look at the other connections' rows for the object, refuse with
// LockConflict (2901) when one of them is incompatible, else write our own
// row. Nothing waits for a lock; callers retry. A lock request that cannot
// reach the tables because another process keeps the file's write lock
// longer than the busy timeout fails with LockTimeout (2903).
//
// Modes (odb_types.h): read is shared; update goes with reads but not with a
// second update or a write; write goes with nothing. Rows of one connection
// never conflict with each other: within a process there is one session and
// its threads share its connection.
//
// Rows of processes that have ended are removed when they are met: when a
// session connects, before a conflict is reported, and when activity is
// reported. Whether a process still runs is decided from its pid, its start
// time and the boot id (engine/activity.h), never from names.
//
// A LockTable keeps an SQLite connection of its own to the file, so that
// lock requests are independent of the Store's reads and writes (a lock may
// be taken while a query walks the object table). It must therefore never be
// used while the Store of the same database holds a write transaction open:
// the two connections would wait for each other.

#include "engine/activity.h"
#include "odb_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace odb {

// Whether a lock of mode wanted can be granted while another connection
// holds the object in mode held.
constexpr bool locksCompatible(int held, int wanted)
{
    if (held <= NOLOCK || wanted <= NOLOCK)
        return true;
    if (held >= WLOCK || wanted >= WLOCK)
        return false;
    return !(held == ULOCK && wanted == ULOCK);
}

// What a session says about itself when it connects; the process identity
// comes from ProcessIdentity::self().
struct ConnectionNames {
    std::string client;
    std::string session;
    std::string label;
    uint64_t transaction = 0;
};

class LockTable {
public:
    // Opens a connection of its own to the database file at path (which the
    // caller has opened as a Store, so its tables exist). dbName is for
    // error texts. CorruptDatabase when it cannot be opened.
    LockTable(const std::string& path, const std::string& dbName);
    ~LockTable();
    LockTable(const LockTable&) = delete;
    LockTable& operator=(const LockTable&) = delete;

    // Records this process's session: removes the rows of ended processes
    // and rows this process left from an earlier session, then inserts ours.
    void connect(const ConnectionNames& names);
    // Removes our connection row and every lock of it. Never throws.
    void disconnect() noexcept;
    int64_t connectionId() const noexcept { return m_id; }

    // Gives our connection at least mode on every LOID, or none of them:
    // LockConflict when another live connection holds one in an incompatible
    // mode (the text names the holder), LockTimeout when the tables stay
    // busy, CommitFailed for other failures.
    void acquire(const Loid* loids, std::size_t n, int mode);
    // Lowers our locks of the LOIDs to mode (0 removes them).
    void lower(const Loid* loids, std::size_t n, int mode);
    // Lowers every lock of ours to mode, except those of the LOIDs in keep.
    void lowerAll(int mode, const std::vector<Loid>& keep);
    // Whether our connection may hold a lock row (false after every row of
    // ours was removed): saves a transaction when there is nothing to release.
    bool mayHoldLocks() const noexcept { return m_mayHold; }

    // The rows of the tables after the rows of ended processes were removed.
    // Either output may be null.
    void activity(std::vector<LockRecord>* locks, std::vector<ConnectionRecord>* connections);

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

    sqlite3* m_db = nullptr;
    std::string m_dbName;
    int64_t m_id = 0;
    bool m_mayHold = false;
    unsigned m_commits = 0;

    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
    sqlite3_stmt* m_holders = nullptr;   // other connections' locks of a LOID
    sqlite3_stmt* m_upsert = nullptr;    // raise our lock of a LOID
    sqlite3_stmt* m_lower = nullptr;     // lower our lock of a LOID
    sqlite3_stmt* m_remove = nullptr;    // remove our lock of a LOID
    sqlite3_stmt* m_connById = nullptr;  // one connection row
};

}  // namespace odb
