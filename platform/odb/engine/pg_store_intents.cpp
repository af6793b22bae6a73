// PgStore's part in commits over several databases: the intent, its rows
// and the decision on the server, and who holds an intent.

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

// --- commits over several databases ----------------------------------------------------

namespace {
const char* const kPgIntentTables =
    "CREATE TABLE IF NOT EXISTS @.odb_intent(id text PRIMARY KEY, coordinator text NOT NULL,"
    " location text NOT NULL, pid bigint NOT NULL, started bigint NOT NULL, boot text NOT NULL,"
    " host text NOT NULL, made bigint NOT NULL);"
    "CREATE TABLE IF NOT EXISTS @.odb_intent_row(id text NOT NULL, seq integer NOT NULL, loid bigint NOT NULL,"
    " cls integer NOT NULL, near bigint NOT NULL, data bytea, PRIMARY KEY(id, seq));";
const char* const kPgDecisionTable =
    "CREATE TABLE IF NOT EXISTS @.odb_decision(id text PRIMARY KEY, done boolean NOT NULL);";

// Key 2 of the advisory lock a writer of an intent holds while it lives
// (below the keys of "open", the table upgrade and the making of these tables).
int32_t intentKeyOf(const std::string& id)
{
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : id) {
        h ^= c;
        h *= 16777619u;
    }
    return -4 - int32_t(h & 0x3fffffff);
}

bool tableExistsIn(pg::Connection& c, const char* table)
{
    Result r = c.once("SELECT 1 FROM pg_namespace n JOIN pg_class t ON t.relnamespace = n.oid "
                      "WHERE n.nspname = $1 AND t.relname = $2",
                      {pg::text(c.dbName()), pg::text(table)});
    expectOk(c, r, "cannot be read");
    return r.rows() > 0;
}
}  // namespace

// Made by the first commit over several databases that the database takes
// part in, one maker at a time (two at once would clash in the catalog).
void PgStore::makeCommitTables(const char* table, const char* sql)
{
    if (tableExistsIn(*m_conn, table))
        return;
    Result l = m_conn->once("SELECT pg_advisory_xact_lock($1, -3)", {pg::text(std::to_string(lockSpaceOf(m_name)))});
    if (!l.ok())
        failWrite("cannot make the tables of commits over several databases");
    Result t = m_conn->exec(sql);
    if (!t.ok())
        failWrite("cannot make the tables of commits over several databases");
}

void PgStore::writeIntent(const Intent& head, const IntentRow* rows, size_t n)
{
    flushPuts();
    makeCommitTables("odb_intent_row", kPgIntentTables);
    std::vector<NewRow> fresh, all(n);
    std::vector<int64_t> nears(n);
    for (size_t i = 0; i < n; ++i) {
        all[i].loid = rows[i].loid;
        all[i].cls = rows[i].cls;
        all[i].data = rows[i].data;
        all[i].size = rows[i].size;
        nears[i] = int64_t(rows[i].near);
        if (rows[i].fresh)
            fresh.push_back(all[i]);
    }
    if (!fresh.empty()) {
        std::vector<int64_t> none(fresh.size());
        for (NewRow& f : fresh)
            f.data = nullptr;
        const RowArrays arrays(fresh.data(), none.data(), fresh.size());
        Result r = m_conn->run("intentClash", "SELECT loid FROM @.obj WHERE loid = ANY($1::int8[]) LIMIT 1",
                               {pg::binary(arrays.loids)});
        if (!r.ok())
            failWrite("cannot look for the new objects");
        if (r.rows() > 0)
            failWrite("holds an object " + loidText(Loid(r.integer(0, 0))) +
                          " already; the new object does not replace it",
                      PError::DuplicateLoid);
    }
    Result h = m_conn->run("intentHead",
                           "INSERT INTO @.odb_intent(id, coordinator, location, pid, started, boot, host, made) "
                           "VALUES($1, $2, $3, $4, $5, $6, $7, $8)",
                           {pg::text(head.id), pg::text(head.coordinator), pg::text(head.location),
                            pg::text(bigText(head.owner.pid)), pg::text(bigText(head.owner.started)),
                            pg::text(head.owner.boot), pg::text(head.owner.host), pg::text(bigText(head.made))});
    if (!h.ok())
        failWrite("cannot note a commit over several databases");
    size_t begin = 0;
    while (begin < n) {
        size_t end = begin, bytes = 0;
        while (end < n && end - begin < kPgInsertRows && (end == begin || bytes + all[end].size <= kPgInsertBytes))
            bytes += all[end++].size;
        const RowArrays arrays(all.data() + begin, nears.data() + begin, end - begin);
        Result r = m_conn->run("intentRows",
                               "INSERT INTO @.odb_intent_row(id, seq, loid, cls, data, near) "
                               "SELECT $1, $2::int4 + u.n - 1, u.l, u.c, u.d, u.p "
                               "FROM unnest($3::int8[], $4::int4[], $5::bytea[], $6::int8[]) "
                               "WITH ORDINALITY AS u(l, c, d, p, n)",
                               {pg::text(head.id), pg::text(std::to_string(begin)), pg::binary(arrays.loids),
                                pg::binary(arrays.classes), pg::binary(arrays.data), pg::binary(arrays.positions)});
        if (!r.ok())
            failWrite("cannot note the objects of a commit over several databases");
        begin = end;
    }
}

bool PgStore::writeDropIntent(const std::string& id)
{
    flushPuts();
    if (!tableExistsIn(*m_conn, "odb_intent"))
        return false;
    Result h = m_conn->run("intentDrop", "DELETE FROM @.odb_intent WHERE id = $1", {pg::text(id)});
    if (!h.ok())
        failWrite("cannot settle a commit over several databases");
    Result r = m_conn->run("intentDropRows", "DELETE FROM @.odb_intent_row WHERE id = $1", {pg::text(id)});
    if (!r.ok())
        failWrite("cannot settle a commit over several databases");
    return h.changed() > 0;
}

void PgStore::writeDecision(const std::string& id)
{
    flushPuts();
    makeCommitTables("odb_decision", kPgDecisionTable);
    // A commit settled as undone meanwhile keeps that outcome: the insert fails.
    Result r = m_conn->run("decide", "INSERT INTO @.odb_decision(id, done) VALUES($1, true)", {pg::text(id)});
    if (!r.ok())
        failWrite("cannot decide the commit over several databases " + id);
}

std::vector<Store::Intent> PgStore::intents()
{
    std::vector<Intent> out;
    if (!tableExistsIn(*m_conn, "odb_intent"))
        return out;
    Result r = m_conn->exec("SELECT id, coordinator, location, pid, started, boot, host, made FROM @.odb_intent "
                            "ORDER BY made, id");
    expectOk(*m_conn, r, "cannot read its commits over several databases");
    for (int i = 0; i < r.rows(); ++i) {
        Intent in;
        in.id = r.text(i, 0);
        in.coordinator = r.text(i, 1);
        in.location = r.text(i, 2);
        in.owner.pid = r.integer(i, 3);
        in.owner.started = r.integer(i, 4);
        in.owner.boot = r.text(i, 5);
        in.owner.host = r.text(i, 6);
        in.made = r.integer(i, 7);
        out.push_back(std::move(in));
    }
    return out;
}

bool PgStore::holdsIntents()
{
    // Asked before every lock: one round trip once the table is known.
    if (!m_intentTableSeen) {
        if (!tableExistsIn(*m_conn, "odb_intent"))
            return false;
        m_intentTableSeen = true;
    }
    Result r = m_conn->run("anyIntent", "SELECT 1 FROM @.odb_intent LIMIT 1", {});
    expectOk(*m_conn, r, "cannot read its commits over several databases");
    return r.rows() > 0;
}

void PgStore::intentRows(const std::string& id, const std::function<void(const IntentRow&)>& sink)
{
    Result r = m_conn->once("SELECT loid, cls, near, data FROM @.odb_intent_row WHERE id = $1 ORDER BY seq",
                            {pg::text(id)}, true);
    expectOk(*m_conn, r, "cannot read a commit over several databases");
    for (int i = 0; i < r.rows(); ++i) {
        IntentRow row;
        row.loid = Loid(r.int8(i, 0));
        row.cls = r.int4(i, 1);
        row.near = Loid(r.int8(i, 2));
        row.data = r.bytes(i, 3, row.size);
        sink(row);
    }
}

void PgStore::intentLoids(const std::string& id, const std::function<void(Loid)>& sink)
{
    Result r = m_conn->once("SELECT loid FROM @.odb_intent_row WHERE id = $1 ORDER BY seq", {pg::text(id)}, true);
    expectOk(*m_conn, r, "cannot read a commit over several databases");
    for (int i = 0; i < r.rows(); ++i)
        sink(Loid(r.int8(i, 0)));
}

bool PgStore::settleDecision(const std::string& id)
{
    bool done = false;
    runOwnWrite([&] {
        makeCommitTables("odb_decision", kPgDecisionTable);
        Result u = m_conn->run("undecide",
                               "INSERT INTO @.odb_decision(id, done) VALUES($1, false) "
                               "ON CONFLICT (id) DO NOTHING",
                               {pg::text(id)});
        if (!u.ok())
            failWrite("cannot settle the commit over several databases " + id);
        Result q = m_conn->run("decision", "SELECT done FROM @.odb_decision WHERE id = $1", {pg::text(id)});
        if (!q.ok() || q.rows() != 1)
            failWrite("cannot settle the commit over several databases " + id);
        done = q.text(0, 0) == "t";
    });
    return done;
}

bool PgStore::isDecided(const std::string& id)
{
    if (!tableExistsIn(*m_conn, "odb_decision"))
        return false;
    Result q = m_conn->once("SELECT done FROM @.odb_decision WHERE id = $1", {pg::text(id)});
    expectOk(*m_conn, q, "cannot read the decision of the commit over several databases " + id);
    return q.rows() == 1 && q.text(0, 0) == "t";
}

void PgStore::forgetDecision(const std::string& id) noexcept
{
    try {
        // Lost with a crash of the server, the row stays harmless: no wait for its disk.
        runOwnWrite([&] {
            Result s = m_conn->exec("SET LOCAL synchronous_commit = off");
            (void)s;
            Result r = m_conn->run("forget", "DELETE FROM @.odb_decision WHERE id = $1", {pg::text(id)});
            if (!r.ok())
                failWrite("cannot forget the commit over several databases " + id);
        });
    } catch (...) {
    }
}

void PgStore::holdIntent(const std::string& id)
{
    // Shared: two intents whose keys collide only make a settler wait.
    Result r = m_conn->once("SELECT pg_advisory_lock_shared($1, $2::int4)",
                            {pg::text(std::to_string(lockSpaceOf(m_name))), pg::text(std::to_string(intentKeyOf(id)))});
    if (!r.ok())
        throw PError(PError::CommitFailed,
                     pgDbText(m_name) + " cannot note a commit over several databases: " + m_conn->error());
}

void PgStore::releaseIntent(const std::string& id) noexcept
{
    try {
        Result r =
            m_conn->once("SELECT pg_advisory_unlock_shared($1, $2::int4)",
                         {pg::text(std::to_string(lockSpaceOf(m_name))), pg::text(std::to_string(intentKeyOf(id)))});
        (void)r;
    } catch (...) {
    }
}

bool PgStore::intentOwnerGone(const Intent& intent)
{
    if (Store::intentOwnerGone(intent))
        return true;
    const ProcessIdentity& me = ProcessIdentity::self();
    if (intent.owner.pid == me.pid && intent.owner.host == me.host && intent.owner.started == me.started)
        return false;  // this process, writing it now
    if (intent.owner.host == me.host && livenessOf(intent.owner) == Liveness::Alive)
        return false;
    // Another machine's writer holds the intent's lock while its server session lives.
    const std::string space = std::to_string(lockSpaceOf(m_name)), key = std::to_string(intentKeyOf(intent.id));
    Result r = m_conn->once("SELECT pg_try_advisory_lock($1, $2::int4)", {pg::text(space), pg::text(key)});
    expectOk(*m_conn, r, "cannot be read");
    if (r.text(0, 0) != "t")
        return false;
    Result u = m_conn->once("SELECT pg_advisory_unlock($1, $2::int4)", {pg::text(space), pg::text(key)});
    (void)u;
    return true;
}

}  // namespace odb
