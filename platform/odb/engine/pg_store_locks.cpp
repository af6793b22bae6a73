// PgStore's lock table between clients (PgLockTable): locks and connection
// rows on the server, each row bound to its server session by an advisory
// lock.

#include "engine/pg_store.h"
#include "engine/pg_store_detail.h"

#include "PError.h"
#include "engine/activity.h"
#include "engine/lock_manager.h"

#include <libpq-fe.h>

#include <endian.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <future>
#include <set>
#include <thread>
#include <unordered_map>

namespace odb {

// --- locks between clients ----------------------------------------------------------------------

namespace {

constexpr const char* kPgConnColumns =
    "id, pid, started, boot, host, \"user\", program, client, session, label, trans, connected";

ConnectionRecord connectionOf(const Result& r, int row)
{
    ConnectionRecord c;
    c.id = r.integer(row, 0);
    c.pid = r.integer(row, 1);
    c.started = r.integer(row, 2);
    c.boot = r.text(row, 3);
    c.host = r.text(row, 4);
    c.user = r.text(row, 5);
    c.program = r.text(row, 6);
    c.client = r.text(row, 7);
    c.session = r.text(row, 8);
    c.label = r.text(row, 9);
    c.transaction = uint64_t(r.integer(row, 10));
    c.connected = r.integer(row, 11);
    return c;
}

// The lock and connection tables on the server. Each connection row is bound
// to the server session of this table's connection by an advisory lock of
// the session (key: the database's lock space and the row's id): when the
// session ends, for whatever reason, the server drops the lock, and the row
// and its locks count as gone.
class PgLockTable final : public LockTable {
public:
    // How long a request waits for a conflicting lock to be released before
    // the conflict is reported, and how often it looks meanwhile.
    static constexpr int kLockWaitMs = 300;
    static constexpr const char* kLockPollSeconds = "0.005";

    PgLockTable(const std::string& location, const std::string& dbName)
        : m_conn(location, dbName), m_spaceNumber(lockSpaceOf(dbName)), m_space(std::to_string(m_spaceNumber))
    {
        // Lock rows live as long as the server sessions that hold them: after
        // a server crash every session is gone anyway, so their commits need
        // not wait for the disk.
        Result r = m_conn.exec("SET lock_timeout = 5000; SET synchronous_commit = off");
        (void)r;
    }
    ~PgLockTable() override { disconnect(); }

    void connect(const ConnectionNames& names) override
    {
        const ProcessIdentity& me = ProcessIdentity::self();
        Transaction t(*this);
        removeDeadConnections();
        // A row of this process is one an earlier session could not remove.
        run("DELETE FROM @.odb_lock WHERE conn IN (SELECT id FROM @.odb_conn WHERE pid = $1 AND started = $2 "
            "AND boot = $3 AND host = $4)",
            {pg::text(std::to_string(me.pid)), pg::text(std::to_string(me.started)), pg::text(me.boot),
             pg::text(me.host)},
            "cannot clean its lock table");
        run("DELETE FROM @.odb_conn WHERE pid = $1 AND started = $2 AND boot = $3 AND host = $4",
            {pg::text(std::to_string(me.pid)), pg::text(std::to_string(me.started)), pg::text(me.boot),
             pg::text(me.host)},
            "cannot clean its lock table");
        Result ins =
            run("INSERT INTO @.odb_conn(pid, started, boot, host, \"user\", program, client, session, "
                "label, trans, connected, server_pid) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, "
                "pg_backend_pid()) RETURNING id",
                {pg::text(std::to_string(me.pid)), pg::text(std::to_string(me.started)), pg::text(me.boot),
                 pg::text(me.host), pg::text(me.user), pg::text(me.program), pg::text(names.client),
                 pg::text(names.session), pg::text(names.label), pg::text(std::to_string(int64_t(names.transaction))),
                 pg::text(std::to_string(int64_t(std::time(nullptr))))},
                "cannot record the connection");
        const int64_t id = ins.integer(0, 0);
        // The session-level lock outlives the transaction: it is the row's life.
        run("SELECT pg_advisory_lock($1, $2::int4)", {pg::text(m_space), pg::text(std::to_string(id))},
            "cannot record the connection");
        t.commit();
        m_id = id;
        m_mayHold = false;
    }

    void disconnect() noexcept override
    {
        if (m_id == 0)
            return;
        try {
            Transaction t(*this);
            run("DELETE FROM @.odb_lock WHERE conn = $1", {pg::text(std::to_string(m_id))}, "cannot write");
            run("DELETE FROM @.odb_conn WHERE id = $1", {pg::text(std::to_string(m_id))}, "cannot write");
            t.commit();
            run("SELECT pg_advisory_unlock($1, $2::int4)", {pg::text(m_space), pg::text(std::to_string(m_id))},
                "cannot write");
        } catch (...) {
            // Left behind, the rows go when another client finds the session ended.
        }
        m_id = 0;
        m_mayHold = false;
    }

    void acquire(const Loid* loids, std::size_t n, int mode) override
    {
        if (n == 0 || mode <= NOLOCK)
            return;
        if (m_id == 0)
            throw PError(PError::NotConnected, "database \"" + m_conn.dbName() + "\": no connection holds its locks");
        std::vector<Loid> sorted(loids, loids + n);
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        // The statements carry only numbers of ours, so they go as text: two
        // round trips for a request without a conflict.
        std::string array = "'{";
        for (size_t i = 0; i < sorted.size(); ++i)
            array += (i ? "," : "") + std::to_string(int64_t(sorted[i]));
        array += "}'::int8[]";
        const std::string me = std::to_string(m_id);
        const std::string holders = "SELECT loid, conn, mode FROM @.odb_lock WHERE loid = ANY(" + array +
                                    ") AND conn <> " + me + " ORDER BY loid, conn";

        // One request per object at a time: the transaction locks the
        // request's stripes, taken in ascending order so that two requests
        // never wait for each other in a circle; the look at the holders
        // comes after them. Stripes, not objects: the server keeps each
        // advisory lock in a shared table of fixed size, which one lock per
        // object of a large request (a new project's parts) overflows.
        std::vector<int64_t> stripes;
        for (Loid l : sorted)
            stripes.push_back(stripeKeyOf(m_spaceNumber, l));
        std::sort(stripes.begin(), stripes.end());
        stripes.erase(std::unique(stripes.begin(), stripes.end()), stripes.end());
        std::string keys = "'{";
        for (size_t i = 0; i < stripes.size(); ++i)
            keys += (i ? "," : "") + std::to_string(stripes[i]);
        keys += "}'::int8[]";
        Result r = m_conn.exec("BEGIN; SELECT count(pg_advisory_xact_lock(x)) FROM (SELECT x FROM unnest(" + keys +
                               ") x ORDER BY x) s; " + holders);
        if (!r.ok())
            fail("cannot reach its lock table", r);
        struct Conflict {
            Loid loid;
            int64_t holder;
            int held;
        };
        auto conflictsIn = [&](const Result& rows) {
            std::vector<Conflict> out;
            for (int i = 0; i < rows.rows(); ++i) {
                const int held = int(rows.integer(i, 2));
                if (!locksCompatible(held, mode))
                    out.push_back({Loid(rows.integer(i, 0)), rows.integer(i, 1), held});
            }
            return out;
        };
        std::vector<Conflict> found = conflictsIn(r);
        if (!found.empty() && removeDeadConnections() > 0)
            found = conflictsIn(run(holders, {}, "cannot read its lock table"));
        // A holder that is about to give the lock back (a client committing
        // in a loop) would take it again at once, before the caller's retry:
        // the request waits a little for it, keeping the stripes, so that
        // the holder's next request on them waits behind this one and this
        // client gets the object when it is released.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
        // A holder whose client died is gone once the server has ended its
        // session, which it does when it notices (at the end of the
        // statement under way, say): looked for at every poll, so the lock
        // is had as soon as that happens.
        while (!found.empty() && std::chrono::steady_clock::now() < deadline) {
            Result again = m_conn.exec("SELECT pg_sleep(" + std::string(kLockPollSeconds) + "); " + holders);
            if (!again.ok())
                fail("cannot read its lock table", again);
            found = conflictsIn(again);
            if (!found.empty() && removeDeadConnections() > 0)
                found = conflictsIn(run(holders, {}, "cannot read its lock table"));
        }
        if (!found.empty()) {
            const Conflict& c = found.front();
            const std::string text = holderText(c.loid, c.holder, c.held, mode);
            Result end = m_conn.exec("COMMIT");  // keeps the clean-up
            (void)end;
            throw PError(PError::LockConflict, text);
        }
        Result w = m_conn.exec("INSERT INTO @.odb_lock(loid, conn, mode) SELECT x, " + me + ", " +
                               std::to_string(mode) + " FROM unnest(" + array +
                               ") x ON CONFLICT (loid, conn) DO UPDATE SET mode = greatest(@.odb_lock.mode, "
                               "excluded.mode); COMMIT");
        if (!w.ok() || std::strcmp(PQcmdStatus(w.get()), "COMMIT") != 0)
            fail("cannot write its lock table", w);
        m_mayHold = true;
    }

    void lower(const Loid* loids, std::size_t n, int mode) override
    {
        if (n == 0 || m_id == 0 || !m_mayHold)
            return;
        const Param array = pg::binary(int8Array(loids, n));
        const Param me = pg::text(std::to_string(m_id));
        if (mode <= NOLOCK)
            run("DELETE FROM @.odb_lock WHERE conn = $2 AND loid = ANY($1::int8[])", {array, me},
                "cannot write its lock table");
        else
            run("UPDATE @.odb_lock SET mode = $3 WHERE conn = $2 AND loid = ANY($1::int8[]) AND mode > $3",
                {array, me, pg::text(std::to_string(mode))}, "cannot write its lock table");
    }

    void lowerAll(int mode, const std::vector<Loid>& keep) override
    {
        if (m_id == 0 || !m_mayHold)
            return;
        if (mode < NOLOCK)
            mode = NOLOCK;
        const Param array = pg::binary(int8Array(keep.data(), keep.size()));
        const Param me = pg::text(std::to_string(m_id));
        if (mode == NOLOCK)
            run("DELETE FROM @.odb_lock WHERE conn = $2 AND NOT (loid = ANY($1::int8[]))", {array, me},
                "cannot write its lock table");
        else
            run("UPDATE @.odb_lock SET mode = $3 WHERE conn = $2 AND mode > $3 AND NOT (loid = ANY($1::int8[]))",
                {array, me, pg::text(std::to_string(mode))}, "cannot write its lock table");
        if (mode == NOLOCK && keep.empty())
            m_mayHold = false;
    }

    void activity(std::vector<LockRecord>* locks, std::vector<ConnectionRecord>* connections) override
    {
        Transaction t(*this);
        removeDeadConnections();
        if (connections) {
            Result r = run(std::string("SELECT ") + kPgConnColumns + " FROM @.odb_conn ORDER BY id", {},
                           "cannot read its connections");
            for (int i = 0; i < r.rows(); ++i)
                connections->push_back(connectionOf(r, i));
        }
        if (locks) {
            Result r =
                run("SELECT loid, conn, mode FROM @.odb_lock ORDER BY loid, conn", {}, "cannot read its lock table");
            for (int i = 0; i < r.rows(); ++i)
                locks->push_back({uint64_t(r.integer(i, 0)), r.integer(i, 1), int(r.integer(i, 2))});
        }
        t.commit();
    }

private:
    class Transaction {
    public:
        explicit Transaction(PgLockTable& table) : m_table(table)
        {
            Result r = table.m_conn.exec("BEGIN");
            if (!r.ok())
                table.fail("cannot reach its lock table", r);
            m_open = true;
        }
        ~Transaction()
        {
            if (m_open)
                m_table.m_conn.rollbackQuietly();
        }
        void commit()
        {
            Result r = m_table.m_conn.exec("COMMIT");
            m_open = false;
            if (!r.ok() || std::strcmp(PQcmdStatus(r.get()), "COMMIT") != 0)
                m_table.fail("cannot write its lock table", r);
        }

    private:
        PgLockTable& m_table;
        bool m_open = false;
    };

    Result run(const std::string& sql, const std::vector<Param>& params, const char* what)
    {
        Result r = m_conn.once(sql, params);
        if (!r.ok())
            fail(what, r);
        return r;
    }

    [[noreturn]] void fail(const std::string& what, const Result& r)
    {
        std::string text = "database \"" + m_conn.dbName() + "\" " + what + ": " + m_conn.error();
        const std::string state = r.get() ? r.sqlState() : std::string();
        const bool lost = m_conn.lost();
        m_conn.rollbackQuietly();
        if (lost)
            throw PError(PError::NotConnected, text + " (the connection to its server is lost)");
        if (state == "55P03" || state == "40P01")  // lock_not_available, deadlock_detected
            throw PError(PError::LockTimeout, text);
        throw PError(PError::CommitFailed, text);
    }

    // Rows whose server session has ended go, with their locks.
    int removeDeadConnections()
    {
        Result r = run("DELETE FROM @.odb_conn c WHERE c.id <> $2 AND NOT EXISTS (SELECT 1 FROM pg_locks l "
                       "WHERE l.locktype = 'advisory' AND l.database = (SELECT oid FROM pg_database WHERE datname = "
                       "current_database()) AND l.classid = $1::int4::oid AND l.objid = c.id::oid AND l.objsubid = 2 "
                       "AND l.granted) RETURNING c.id",
                       {pg::text(m_space), pg::text(std::to_string(m_id))}, "cannot clean its lock table");
        run("DELETE FROM @.odb_lock l WHERE NOT EXISTS (SELECT 1 FROM @.odb_conn c WHERE c.id = l.conn)", {},
            "cannot clean its lock table");
        return r.rows();
    }

    std::string holderText(Loid loid, int64_t holder, int heldMode, int wanted)
    {
        std::string who = "connection " + std::to_string(holder);
        Result r = m_conn.once(std::string("SELECT ") + kPgConnColumns + " FROM @.odb_conn WHERE id = $1",
                               {pg::text(std::to_string(holder))});
        if (r.ok() && r.rows() == 1) {
            const ConnectionRecord c = connectionOf(r, 0);
            who = "client " + c.client + " (PID " + std::to_string(c.pid) + ", " + c.program + ", user " + c.user +
                  " on " + c.host + ")";
        }
        return "object " + loidText(loid) + " in database \"" + m_conn.dbName() + "\" is locked by " + who +
               " with a " + lockModeName(heldMode) + " lock; a " + lockModeName(wanted) + " lock cannot be granted";
    }

    pg::Connection m_conn;
    int32_t m_spaceNumber;
    std::string m_space;
};

}  // namespace

std::unique_ptr<LockTable> PgStore::openLockTable()
{
    return std::make_unique<PgLockTable>(m_path, m_name);
}

}  // namespace odb
