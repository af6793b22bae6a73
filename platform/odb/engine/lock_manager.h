#pragma once
// Locks between processes: the lock table and the connection table of one
// database file.
//
// Every session that connects a database writes a row into its connection
// table (odb_conn) and holds its locks as rows of the lock table (odb_lock):
// (LOID, connection, mode). Taking a lock is one short write transaction on
// the file: look at the other connections' rows for the object, else write
// our own row. A request that meets an incompatible lock, or requests of
// others already waiting for the object, takes a place in the object's queue
// (a row of the lock table beside the locks) and looks again every few
// milliseconds for up to 300 ms, the file free between two looks; it
// refuses with LockConflict (2901) when the lock is still held then. So a
// holder committing in a loop does not take the object up again first: the
// request waiting longest gets it when it is given back. A lock request that
// cannot reach the tables because another process keeps the file's write
// lock longer than the busy timeout fails with LockTimeout (2903).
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
// A LockTable keeps a connection of its own to the database, so that lock
// requests are independent of the Store's reads and writes (a lock may be
// taken while a query walks the object table). On the embedded back end it
// must therefore never be used while the Store of the same database holds a
// write transaction open: the two connections would wait for each other.
//
// On a database server the same tables live on the server; a client's rows
// are bound to its server session, and rows of sessions that have ended (a
// client that crashed, a machine that went away) are removed the same way.
// There too a request that meets a conflicting lock waits a few hundred
// milliseconds for its release before it reports the conflict.

#include "engine/activity.h"
#include "odb_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// The lock and connection tables of one database, on a connection of their
// own. Each back end of the store has its own (Store::openLockTable).
class LockTable {
public:
    virtual ~LockTable() = default;

    // Records this process's session: removes the rows of ended clients and
    // rows this process left from an earlier session, then inserts ours.
    virtual void connect(const ConnectionNames& names) = 0;
    // Removes our connection row and every lock of it. Never throws.
    virtual void disconnect() noexcept = 0;
    int64_t connectionId() const noexcept { return m_id; }

    // Gives our connection at least mode on every LOID, or none of them:
    // LockConflict when another live connection holds one in an incompatible
    // mode (the text names the holder), LockTimeout when the tables stay
    // busy, CommitFailed for other failures.
    virtual void acquire(const Loid* loids, std::size_t n, int mode) = 0;
    // Write locks on objects this session made, about to be stored with
    // their locks kept: their numbers were reserved by this session and no
    // other knows them, so no other connection can hold a lock on them and
    // the rows are written without looking for one. Back ends without a
    // cheaper way take them as acquire does.
    virtual void acquireMade(const Loid* loids, std::size_t n) { acquire(loids, n, WLOCK); }
    // Lowers our locks of the LOIDs to mode (0 removes them).
    virtual void lower(const Loid* loids, std::size_t n, int mode) = 0;
    // Lowers every lock of ours to mode, except those of the LOIDs in keep.
    virtual void lowerAll(int mode, const std::vector<Loid>& keep) = 0;
    // Whether our connection may hold a lock row (false after every row of
    // ours was removed): saves a transaction when there is nothing to release.
    bool mayHoldLocks() const noexcept { return m_mayHold; }

    // The rows of the tables after the rows of ended clients were removed.
    // Either output may be null.
    virtual void activity(std::vector<LockRecord>* locks, std::vector<ConnectionRecord>* connections) = 0;

protected:
    LockTable() = default;
    LockTable(const LockTable&) = delete;
    LockTable& operator=(const LockTable&) = delete;

    int64_t m_id = 0;
    bool m_mayHold = false;
};

// The text of a lock mode ("read", "update", "write", "no").
const char* lockModeName(int mode);

}  // namespace odb
