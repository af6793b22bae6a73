// PgStore's transactions: the read scope's snapshot, the write under the
// server's transaction, changed and new rows sent many at a time, the commit
// and the rollback.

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

void PgStore::enterRead()
{
    // A read inside the write sees the objects it has changed.
    if (m_write)
        flushPuts();
    if (m_snapshotDepth == 0 || m_snapshotOpen || m_write || m_conn->inTransaction())
        return;
    Result r = m_conn->exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    expectOk(*m_conn, r, "cannot start reading");
    m_snapshotOpen = true;
}

void PgStore::leaveSnapshot() noexcept
{
    if (!m_snapshotOpen)
        return;
    m_snapshotOpen = false;
    m_conn->rollbackQuietly();  // a read transaction: nothing to keep
}

void PgStore::failWrite(const std::string& what)
{
    failWrite(what, PError::CommitFailed);
}

void PgStore::failWrite(const std::string& what, int errorNumber)
{
    std::string text = pgDbText(m_name) + " " + what + ": " + m_conn->error();
    if (m_conn->lost())
        text += " (the connection to its server is lost; nothing of this transaction was kept)";
    dropPuts();
    m_clusters.clear();
    m_conn->rollbackQuietly();
    writeFailed();
    throw PError(errorNumber, text);
}

void PgStore::runOwnWrite(const std::function<void()>& body)
{
    if (m_write) {
        body();
        return;
    }
    leaveSnapshot();
    Result b = m_conn->exec("BEGIN");
    if (!b.ok())
        failWrite("cannot start a write");
    try {
        body();
    } catch (...) {
        m_conn->rollbackQuietly();
        throw;
    }
    Result c = m_conn->exec("COMMIT");
    if (!c.ok() || std::strcmp(PQcmdStatus(c.get()), "COMMIT") != 0)
        failWrite("cannot commit");
}

void PgStore::openWrite()
{
    m_wroteRows = false;
    Result b = m_conn->exec("BEGIN");
    if (!b.ok())
        failWrite("cannot start a write");
}

// An object placed near an anchor takes the anchor's cluster in its
// position (a stored one moves there); one put without an anchor keeps the
// position it has, a new one is placed by its number. Changed objects wait in the client
// and go to the server many to a statement (a round trip each cost about
// ten times what the server spends storing the row): before the write's
// next step that could meet them (an insert, a remove, any read, the
// commit), or once they are many. An object put twice meanwhile goes once,
// as last put.
void PgStore::writePut(Loid loid, int32_t cls, const void* data, size_t size, Loid near)
{
    const int64_t pos = positionFor(loid, near);
    const size_t at = m_putData.size();
    if (data && size)
        m_putData.append(static_cast<const char*>(data), size);
    const auto [slot, fresh] = m_putAt.try_emplace(loid, m_puts.size());
    if (fresh) {
        m_puts.push_back({loid, cls, pos, at, size});
    } else {
        // Put twice: placed near an anchor by either put, it stays there.
        PendingPut& p = m_puts[slot->second];
        p = {loid, cls, loidNumber(Loid(pos)) == uint64_t(pos) ? p.pos : pos, at, size};
    }
    // The first goes at once: from then on the write shows on the server as
    // one in progress (otherWriteInProgress), as it would with any row.
    if (!m_wroteRows || m_puts.size() >= kPgInsertRows || m_putData.size() >= kPgInsertBytes)
        flushPuts();
}

void PgStore::flushPuts()
{
    if (m_puts.empty())
        return;
    if (m_puts.size() == 1) {
        // One row alone: the plain statement, which the server plans and runs faster.
        const PendingPut p = m_puts.front();
        std::string data = m_putData.substr(p.at, p.size);
        dropPuts();
        ++m_written;
        m_wroteRows = true;
        Result r = m_conn->run("put",
                               "INSERT INTO @.obj(loid, cls, data, pos) VALUES($1, $2, $3, $4) "
                               "ON CONFLICT (loid) DO UPDATE SET cls = excluded.cls, data = excluded.data, "
                               "pos = CASE WHEN excluded.pos > 281474976710655 OR @.obj.pos IS NULL THEN excluded.pos "
                               "ELSE @.obj.pos END",
                               {pg::text(bigText(int64_t(p.loid))), pg::text(std::to_string(p.cls)),
                                pg::binary(std::move(data)), pg::text(bigText(p.pos))});
        if (!r.ok())
            failWrite("cannot write object " + loidText(p.loid));
        return;
    }
    std::vector<NewRow> rows(m_puts.size());
    std::vector<int64_t> positions(m_puts.size());
    for (size_t i = 0; i < m_puts.size(); ++i) {
        positions[i] = m_puts[i].pos;
        rows[i].loid = m_puts[i].loid;
        rows[i].cls = m_puts[i].cls;
        rows[i].data = m_putData.data() + m_puts[i].at;
        rows[i].size = m_puts[i].size;
    }
    m_written += rows.size();
    m_wroteRows = true;
    const RowArrays arrays(rows.data(), positions.data(), rows.size());
    const Loid first = rows.front().loid, last = rows.back().loid;
    const size_t count = rows.size();
    dropPuts();
    Result r = m_conn->run(
        "putMany",
        "INSERT INTO @.obj(loid, cls, data, pos) "
        "SELECT * FROM unnest($1::int8[], $2::int4[], $3::bytea[], $4::int8[]) "
        "ON CONFLICT (loid) DO UPDATE SET cls = excluded.cls, data = excluded.data, "
        "pos = CASE WHEN excluded.pos > 281474976710655 OR @.obj.pos IS NULL THEN excluded.pos "
        "ELSE @.obj.pos END",
        {pg::binary(arrays.loids), pg::binary(arrays.classes), pg::binary(arrays.data), pg::binary(arrays.positions)});
    if (!r.ok())
        failWrite(count == 1 ? "cannot write object " + loidText(first)
                             : "cannot write objects " + loidText(first) + " to " + loidText(last));
}

void PgStore::dropPuts() noexcept
{
    m_puts.clear();
    m_putAt.clear();
    m_putData.clear();
}

int64_t PgStore::positionFor(Loid loid, Loid near)
{
    const int64_t number = int64_t(loidNumber(loid));
    if (near == 0)
        return number;
    auto known = m_clusters.find(near);
    if (known == m_clusters.end()) {
        // Two clients placing objects near one new anchor at once: the
        // second waits for the first's row and takes its number.
        Result get = m_conn->run("clusterGet", "SELECT id FROM @.obj_cluster WHERE anchor = $1",
                                 {pg::text(bigText(int64_t(near)))});
        if (!get.ok())
            failWrite("cannot read where objects are placed");
        int64_t cluster = get.rows() == 1 ? get.integer(0, 0) : 0;
        if (cluster == 0) {
            Result add = m_conn->run("clusterAdd",
                                     "INSERT INTO @.obj_cluster(anchor) VALUES($1) ON CONFLICT (anchor) DO NOTHING "
                                     "RETURNING id",
                                     {pg::text(bigText(int64_t(near)))});
            if (!add.ok())
                failWrite("cannot note where objects are placed");
            if (add.rows() == 1) {
                cluster = add.integer(0, 0);
            } else {
                Result again = m_conn->run("clusterGet", "SELECT id FROM @.obj_cluster WHERE anchor = $1",
                                           {pg::text(bigText(int64_t(near)))});
                if (!again.ok() || again.rows() != 1)
                    failWrite("cannot read where objects are placed");
                cluster = again.integer(0, 0);
            }
        }
        if (cluster < 0 || cluster > kPgMaxCluster)
            cluster = 0;
        known = m_clusters.emplace(near, cluster).first;
    }
    return known->second << kLoidDbShift | number;
}

void PgStore::writeInsert(Loid loid, int32_t cls, const void* data, size_t size, Loid near)
{
    flushPuts();
    const int64_t pos = positionFor(loid, near);
    ++m_written;
    Result r = m_conn->run("insert", "INSERT INTO @.obj(loid, cls, data, pos) VALUES($1, $2, $3, $4)",
                           {pg::text(bigText(int64_t(loid))), pg::text(std::to_string(cls)),
                            pg::binary(std::string(static_cast<const char*>(data ? data : ""), data ? size : 0)),
                            pg::text(bigText(pos))});
    if (!r.ok()) {
        if (r.sqlState() == "23505")  // unique_violation
            failWrite("holds an object " + loidText(loid) + " already; the new object does not replace it",
                      PError::DuplicateLoid);
        failWrite("cannot write object " + loidText(loid));
    }
}

void PgStore::writeInsertMany(const NewRow* rows, size_t n)
{
    flushPuts();
    std::vector<int64_t> positions;
    size_t begin = 0;
    while (begin < n) {
        size_t end = begin, bytes = 0;
        while (end < n && end - begin < kPgInsertRows && (end == begin || bytes + rows[end].size <= kPgInsertBytes))
            bytes += rows[end++].size;
        if (end - begin == 1) {
            writeInsert(rows[begin].loid, rows[begin].cls, rows[begin].data, rows[begin].size, rows[begin].near);
            begin = end;
            continue;
        }
        m_written += end - begin;
        positions.resize(end - begin);
        for (size_t i = begin; i < end; ++i)
            positions[i - begin] = positionFor(rows[i].loid, rows[i].near);
        // The rows go as four arrays, unnested on the server in their order:
        // values only as data, one statement for the whole batch. A row that
        // clashes fails the statement, and so the whole write.
        const RowArrays arrays(rows + begin, positions.data(), end - begin);
        Result r = m_conn->run("insertMany",
                               "INSERT INTO @.obj(loid, cls, data, pos) "
                               "SELECT * FROM unnest($1::int8[], $2::int4[], $3::bytea[], $4::int8[])",
                               {pg::binary(arrays.loids), pg::binary(arrays.classes), pg::binary(arrays.data),
                                pg::binary(arrays.positions)});
        if (!r.ok()) {
            if (r.sqlState() == "23505") {  // unique_violation
                const Loid clash = clashingLoid(PQresultErrorField(r.get(), PG_DIAG_MESSAGE_DETAIL));
                failWrite("holds an object " + (clash ? loidText(clash) : std::string("of the new ones")) +
                              " already; the new object does not replace it",
                          PError::DuplicateLoid);
            }
            failWrite("cannot write objects " + loidText(rows[begin].loid) + " to " + loidText(rows[end - 1].loid));
        }
        begin = end;
    }
}

bool PgStore::writeRemove(Loid loid)
{
    flushPuts();
    Result r = m_conn->run("remove", "DELETE FROM @.obj WHERE loid = $1", {pg::text(bigText(int64_t(loid)))});
    if (!r.ok())
        failWrite("cannot remove object " + loidText(loid));
    return r.changed() > 0;
}

void PgStore::writeCommit()
{
    flushPuts();
    Result c = m_conn->exec("COMMIT");
    if (!c.ok() || std::strcmp(PQcmdStatus(c.get()), "COMMIT") != 0)
        failWrite("cannot commit");
    // After many new rows the planner's picture of the table is stale until
    // the server's own analyze comes round; a range read planned on it may
    // sort on disk instead of walking the index.
    if (m_written >= std::max(kPgAnalyzeAfter, m_writtenBefore)) {
        m_writtenBefore += m_written;
        m_written = 0;
        Result a = m_conn->exec("ANALYZE @.obj");
        (void)a;
    }
}

void PgStore::writeRollback() noexcept
{
    dropPuts();
    m_clusters.clear();
    m_conn->rollbackQuietly();
}

}  // namespace odb
