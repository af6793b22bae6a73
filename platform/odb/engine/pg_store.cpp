// PgStore: the server back end of the object store (see the header for the location and its authentication).
// Each of our databases is one schema of the server database, holding the tables of the embedded file: obj
// (keyed by LOID, each row with its position: see the header), obj_cluster (the anchors' cluster numbers),
// class, meta, odb_conn and odb_lock, and the adm_ tables; a sequence holds the next object number. One libpq connection per open
// database serves the store, and the lock table has a connection of its own.
//
// Reads. A group read (readRows) asks for the LOIDs in LOID order as ranges: runs of close numbers become one
// range each, the ranges are sent a page at a time, and the rows come back by COPY in the server's binary form,
// taken off the socket as they arrive (PgCopyRows), so that a reader on a worker hands them on while the server
// writes the ones after and the caller makes objects of those before. A large request goes as two streams, its
// lower ranges on the store's connection and its upper ones on a second connection (made on a thread of its own
// when the store opens) reading the same snapshot: one server process writing the rows out, not the client, is
// what a large read waits for otherwise, over TCP most of all. Class scans page through their rows
// (kPgPageRows; a smaller first page), the next page sent ahead. Statements that belong together run in one repeatable-read transaction (ReadScope).
//
// Writes. Changed rows are gathered and sent many at a time (flushPuts), the first one at once so that the write
// shows on the server as one in progress; new rows go in batches as well, and a client has the object table
// analyzed as its fill grows it (kPgAnalyzeAfter). The transaction is the server's: a client that dies
// mid-commit leaves nothing half-written. Object numbers are reserved under a transaction's advisory lock, never
// below the largest stored number, so that every reservation is one run of numbers no stored object has.
//
// Locks between clients (PgLockTable) live in odb_lock and odb_conn. Each connection row is bound to its
// server session by an advisory lock of that session: when the session ends, however it ends, the server drops
// the lock, and the row with its locks counts as gone. Lock requests on an object are serialised by one of
// kLockStripes advisory locks per database, so a request holds a bounded number of the server's lock slots
// whatever its size.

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

namespace pg_store_detail {

std::string pgDbText(const std::string& name)
{
    return "database \"" + name + "\"";
}

std::string withSchema(const std::string& sql, const std::string& schema)
{
    std::string out;
    out.reserve(sql.size() + 8 * schema.size());
    for (char c : sql) {
        if (c == '@')
            out += schema;
        else
            out += c;
    }
    return out;
}

// The advisory-lock name space of one database (two-key locks): key 2 is
// -1 for "open", 0 for the object-number counter, a connection id for a live
// connection of the lock table.
int32_t lockSpaceOf(const std::string& name)
{
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return int32_t(h & 0x7fffffff);
}

std::string bigText(int64_t v)
{
    return std::to_string(v);
}
int64_t stripeKeyOf(int32_t space, Loid loid)
{
    uint64_t h = uint64_t(loid) * 0x9E3779B97F4A7C15ull;  // spreads neighbouring LOIDs
    return int64_t(space) * kLockStripes + int64_t(h >> kLockStripeShift);
}

uint64_t readBe64(const char* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return be64toh(v);
}

uint32_t readBe32(const char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return be32toh(v);
}

void putBe32(std::string& out, uint32_t v)
{
    v = htobe32(v);
    out.append(reinterpret_cast<const char*>(&v), 4);
}

void putBe64(std::string& out, uint64_t v)
{
    v = htobe64(v);
    out.append(reinterpret_cast<const char*>(&v), 8);
}

// An int8[] in the server's binary array form.
std::string int8Array(const Loid* loids, size_t n)
{
    std::string out;
    out.reserve(20 + n * 12);
    putBe32(out, 1);   // dimensions
    putBe32(out, 0);   // no nulls
    putBe32(out, 20);  // int8
    putBe32(out, uint32_t(n));
    putBe32(out, 1);  // lower bound
    for (size_t i = 0; i < n; ++i) {
        putBe32(out, 8);
        putBe64(out, loids[i]);
    }
    return out;
}

// The header of a one-dimensional array without nulls in the server's
// binary form, of n elements of the type elementOid.
void arrayHeader(std::string& out, uint32_t elementOid, size_t n)
{
    putBe32(out, 1);  // dimensions
    putBe32(out, 0);  // no nulls
    putBe32(out, elementOid);
    putBe32(out, uint32_t(n));
    putBe32(out, 1);  // lower bound
}
// The LOID a unique violation on the object table names in its detail,
// "Key (loid)=(123) already exists.", or 0.
Loid clashingLoid(const char* detail)
{
    static const char kKey[] = "(loid)=(";
    const char* at = detail ? std::strstr(detail, kKey) : nullptr;
    if (!at)
        return 0;
    at += sizeof kKey - 1;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(at, &end, 10);
    return end != at && *end == ')' ? Loid(v) : 0;
}

}  // namespace pg_store_detail

std::vector<std::pair<std::string, std::string>> parseServerLocation(const std::string& location)
{
    std::vector<std::pair<std::string, std::string>> out;
    size_t i = 0;
    while (i < location.size()) {
        while (i < location.size() && (location[i] == ' ' || location[i] == '\t'))
            ++i;
        if (i >= location.size())
            break;
        size_t end = location.find_first_of(" \t", i);
        if (end == std::string::npos)
            end = location.size();
        const std::string item = location.substr(i, end - i);
        i = end;
        const size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == item.size())
            throw PError(PError::BadArgument, "the server location \"" + location + "\" is not keyword=value pairs");
        const std::string key = item.substr(0, eq);
        const std::string value = item.substr(eq + 1);
        if (key == "password")
            throw PError(PError::BadArgument,
                         "a server location never holds a password: the server authenticates the user, or a "
                         "password file (PGPASSFILE) or service file (PGSERVICEFILE) gives it");
        if (std::find_if(std::begin(kPgLocationKeys), std::end(kPgLocationKeys),
                         [&](const char* k) { return key == k; }) == std::end(kPgLocationKeys))
            throw PError(PError::BadArgument, "the server location names an unknown keyword \"" + key + "\"");
        if (value.find_first_of("'\"\\") != std::string::npos)
            throw PError(PError::BadArgument, "the server location's " + key + " holds a quote or backslash");
        out.emplace_back(key, value);
    }
    if (out.empty())
        throw PError(PError::BadArgument, "the server location is empty");
    return out;
}
namespace pg {

Param text(std::string v)
{
    return Param{std::move(v), false, false};
}
Param binary(std::string v)
{
    return Param{std::move(v), true, false};
}
Param null()
{
    return Param{std::string(), false, true};
}

}  // namespace pg

namespace pg_store_detail {

// The error a failed read raises: NotConnected when the server went away.
[[noreturn]] void failReadOn(pg::Connection& c, const std::string& what)
{
    const std::string text = pgDbText(c.dbName()) + " " + what + ": " + c.error();
    if (c.lost())
        throw PError(PError::NotConnected, text + " (the connection to its server is lost)");
    throw PError(PError::CorruptDatabase, text);
}

void expectOk(pg::Connection& c, const Result& r, const std::string& what)
{
    if (!r.ok())
        failReadOn(c, what);
}

bool schemaExists(pg::Connection& c)
{
    Result r = c.once("SELECT 1 FROM pg_namespace n JOIN pg_class t ON t.relnamespace = n.oid "
                      "WHERE n.nspname = $1 AND t.relname = 'meta'",
                      {pg::text(c.dbName())});
    expectOk(c, r, "cannot be read");
    return r.rows() > 0;
}

}  // namespace pg_store_detail

// --- create, open, remove ----------------------------------------------------------------

void PgStore::create(const std::string& location, const std::string& name, uint16_t dbid)
{
    if (dbid == 0)
        throw PError(PError::BadArgument, "cannot create " + pgDbText(name) + ": database id 0 is not valid");
    pg::Connection c(location, name);
    auto fail = [&](const std::string& why) {
        c.rollbackQuietly();
        throw PError(PError::CommitFailed, "cannot create " + pgDbText(name) + ": " + why);
    };
    // The schema and its tables appear in one transaction: all or nothing.
    Result b = c.exec("BEGIN");
    if (!b.ok())
        fail(c.error());
    Result s = c.exec("CREATE SCHEMA @");
    if (!s.ok()) {
        const std::string state = s.sqlState();
        c.rollbackQuietly();
        if (state == "42P06")  // duplicate_schema
            throw PError(PError::BadArgument, "cannot create " + pgDbText(name) + ": it exists already");
        fail(c.error());
    }
    Result t = c.exec(kPgSchemaSql);
    if (!t.ok())
        fail(c.error());
    Result m =
        c.once("INSERT INTO @.meta(key, value) VALUES('format', $1), ('dbid', $2), ('name', $3), "
               "('created', $4), ('tables', $5)",
               {pg::text(std::to_string(kFormatVersion)), pg::text(std::to_string(dbid)), pg::text(name),
                pg::text(std::to_string(int64_t(std::time(nullptr)))), pg::text(std::to_string(kPgTablesVersion))});
    if (!m.ok())
        fail(c.error());
    Result e = c.exec("COMMIT");
    if (!e.ok() || std::strcmp(PQcmdStatus(e.get()), "COMMIT") != 0)
        fail(c.error());
}

bool PgStore::exists(const std::string& location, const std::string& name)
{
    pg::Connection c(location, name);
    return schemaExists(c);
}

std::unique_ptr<Store> PgStore::open(const std::string& location, const std::string& name)
{
    auto c = std::make_unique<pg::Connection>(location, name);
    if (!schemaExists(*c))
        throw PError(PError::NoSuchDatabase, pgDbText(name) + " does not exist on its server (" + location + ")");
    std::unique_ptr<PgStore> store(new PgStore(std::move(c), name, location));
    store->loadMeta();
    store->startSide();
    return store;
}

void PgStore::remove(const std::string& location, const std::string& name)
{
    pg::Connection c(location, name);
    const std::string what = "cannot remove " + pgDbText(name);
    if (!schemaExists(c))
        throw PError(PError::NoSuchDatabase, pgDbText(name) + " does not exist on its server (" + location + ")");
    // Every client that has it open holds the shared "open" lock.
    Result l = c.once("SELECT pg_try_advisory_lock($1, -1)", {pg::text(std::to_string(lockSpaceOf(name)))});
    expectOk(c, l, "cannot be checked");
    if (l.text(0, 0) != "t")
        throw PError(PError::DatabaseInUse, what + ": a client has it open");
    Result d = c.exec("DROP SCHEMA @ CASCADE");
    // 42501: the server's "insufficient privilege", the user may not drop it.
    if (!d.ok())
        throw PError(d.sqlState() == "42501" ? PError::NoRemovalRight : PError::CommitFailed, what + ": " + c.error());
}

PgStore::PgStore(std::unique_ptr<pg::Connection> conn, std::string name, std::string location)
    : Store(std::move(name), std::move(location)), m_conn(std::move(conn))
{}

PgStore::~PgStore()
{
    if (m_write) {
        writeRollback();
        writeFailed();
    }
    leaveSnapshot();
}

void PgStore::loadMeta()
{
    pg::Connection& c = *m_conn;
    Result r = c.exec("SELECT key, value FROM @.meta");
    expectOk(c, r, "cannot be read");
    int64_t format = -1, dbid = -1, tables = 1;
    for (int i = 0; i < r.rows(); ++i) {
        const std::string key = r.text(i, 0);
        char* end = nullptr;
        const std::string value = r.text(i, 1);
        const long long v = std::strtoll(value.c_str(), &end, 10);
        if (end == value.c_str() || *end)
            continue;
        if (key == kPgMetaFormat)
            format = v;
        else if (key == kPgMetaDbid)
            dbid = v;
        else if (key == kPgMetaTables)
            tables = v;
    }
    if (format < 1 || dbid < 1 || dbid > 65535)
        throw PError(PError::CorruptDatabase,
                     pgDbText(m_name) + " is not a database of this system: its meta data are missing or wrong");
    if (format > kFormatVersion)
        throw PError(PError::CorruptDatabase, pgDbText(m_name) + " was written in format " + std::to_string(format) +
                                                  ", newer than this program's " + std::to_string(kFormatVersion));
    if (tables > kPgTablesVersion)
        throw PError(PError::CorruptDatabase, pgDbText(m_name) + " has tables of version " + std::to_string(tables) +
                                                  ", newer than this program's " + std::to_string(kPgTablesVersion));
    m_dbid = uint16_t(dbid);
    if (tables < kPgTablesVersion)
        upgradeTables();
    Result open = c.once("SELECT pg_advisory_lock_shared($1, -1)", {pg::text(std::to_string(lockSpaceOf(m_name)))});
    expectOk(c, open, "cannot be opened");
    setBusyTimeout(kBusyTimeoutMs);
    // Group reads sort the rows of a page of scattered LOIDs.
    Result mem = c.exec("SET work_mem = '64MB'");
    (void)mem;
    // A group read of many LOIDs looks costly to the planner, which then
    // compiles it to machine code: tens of milliseconds for each such read,
    // for a plan of two simple steps.
    Result jit = c.exec("SET jit = off");
    (void)jit;
}

int32_t PgStore::advisorySpace(const std::string& name)
{
    return lockSpaceOf(name);
}

namespace {
// How often a client waiting for another's upgrade looks again, and how often
// it tells the user that it still waits.
constexpr auto kUpgradePoll = std::chrono::milliseconds(250);
constexpr auto kUpgradeNoticeEvery = std::chrono::seconds(10);
}  // namespace

bool PgStore::waitWhileUpgraded(std::chrono::steady_clock::time_point since,
                                std::chrono::steady_clock::time_point& nextNotice)
{
    pg::Connection& c = *m_conn;
    // The holder's state, read outside a transaction (the server's activity
    // view stays as first read for the rest of a transaction). A holder of
    // another user shows no state: it counts as working.
    Result h = c.once("SELECT a.state, extract(epoch FROM clock_timestamp() - a.state_change) * 1000 "
                      "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                      "WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 2 "
                      "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                      "AND l.classid = $1::int4::oid AND l.objid = $2::int4::oid",
                      {pg::text(std::to_string(lockSpaceOf(m_name))), pg::text(std::to_string(kUpgradeLockKey))});
    expectOk(c, h, "cannot be opened");
    if (h.rows() == 0)
        return false;  // it has just finished
    const std::string state = h.isNull(0, 0) ? std::string() : h.text(0, 0);
    if (state == "idle in transaction" && !h.isNull(0, 1) && std::atof(h.text(0, 1).c_str()) > kBusyTimeoutMs)
        throw PError(PError::CommitFailed, pgDbText(m_name) +
                                               " cannot upgrade its tables: another client began to upgrade them "
                                               "and has done nothing more for " +
                                               std::to_string(kBusyTimeoutMs / 1000) + " s");
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextNotice) {
        const auto waited = std::chrono::duration_cast<std::chrono::seconds>(now - since).count();
        if (nextNotice == since)
            storeNotice(pgDbText(m_name) + " is being upgraded by another client; waiting for it to finish");
        else
            storeNotice(pgDbText(m_name) + " is still being upgraded by another client (" + std::to_string(waited) +
                        " s so far); waiting for it to finish");
        nextNotice = now + kUpgradeNoticeEvery;
    }
    std::this_thread::sleep_for(kUpgradePoll);
    return true;
}

void PgStore::upgradeTables()
{
    pg::Connection& c = *m_conn;
    const std::string what = "cannot upgrade its tables";
    auto fail = [&]() {
        const std::string text = pgDbText(m_name) + " " + what + ": " + c.error();
        const bool lost = c.lost();
        c.rollbackQuietly();
        throw PError(lost ? PError::NotConnected : PError::CommitFailed, text);
    };
    // One upgrader at a time. Another one's transaction holds the lock for as
    // long as its steps take, minutes for a large database (and a client
    // killed in the middle leaves its statement running on the server to its
    // end): the open waits while it works, telling the user why, then finds
    // the tables upgraded or, when that upgrade was given up, upgrades them.
    const auto since = std::chrono::steady_clock::now();
    auto nextNotice = since;
    for (;;) {
        // A client holding the tables in a transaction of its own makes the
        // upgrade wait, at most as long as any write waits for a lock. The
        // server looks at this client's socket while the steps run, so that
        // the upgrade of a client that has died stops there.
        Result b = c.exec("BEGIN; SET LOCAL lock_timeout = " + std::to_string(kBusyTimeoutMs) +
                          "; SET LOCAL client_connection_check_interval = 1000");
        if (!b.ok())
            fail();
        Result l = c.once("SELECT pg_try_advisory_xact_lock($1, $2::int4)",
                          {pg::text(std::to_string(lockSpaceOf(m_name))), pg::text(std::to_string(kUpgradeLockKey))});
        if (!l.ok())
            fail();
        if (l.text(0, 0) == "t")
            break;
        c.rollbackQuietly();
        waitWhileUpgraded(since, nextNotice);
    }
    Result v = c.once("SELECT value FROM @.meta WHERE key = $1", {pg::text(kPgMetaTables)});
    if (!v.ok())
        fail();
    int version = v.rows() == 0 ? 1 : std::atoi(v.text(0, 0).c_str());
    if (version < 1)
        version = 1;
    if (version < kPgTablesVersion)
        storeNotice(pgDbText(m_name) + ": upgrading its tables to version " + std::to_string(kPgTablesVersion) +
                    "; for a large database this takes a while");
    for (; version < kPgTablesVersion; ++version) {
        Result step = c.exec(kPgTableSteps[version - 1]);
        if (!step.ok())
            fail();
    }
    Result m = c.once("INSERT INTO @.meta(key, value) VALUES($1, $2) "
                      "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                      {pg::text(kPgMetaTables), pg::text(std::to_string(kPgTablesVersion))});
    if (!m.ok())
        fail();
    Result e = c.exec("COMMIT");
    if (!e.ok() || std::strcmp(PQcmdStatus(e.get()), "COMMIT") != 0)
        fail();
}

void PgStore::setBusyTimeout(int ms)
{
    Result r = m_conn->exec("SET lock_timeout = " + std::to_string(std::max(ms, 0)));
    (void)r;
}

// --- transactions --------------------------------------------------------------------------
// --- meta and classes -------------------------------------------------------------------------

bool PgStore::readMeta(const std::string& key, std::string& value)
{
    enterRead();
    if (key == kPgMetaNextNumber) {
        // The next object number is the sequence's.
        Result r = m_conn->exec("SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM @.loid_seq");
        expectOk(*m_conn, r, "cannot be read");
        value = r.text(0, 0);
        return true;
    }
    Result r = m_conn->run("metaGet", "SELECT value FROM @.meta WHERE key = $1", {pg::text(key)});
    expectOk(*m_conn, r, "cannot be read");
    if (r.rows() == 0)
        return false;
    value = r.text(0, 0);
    return true;
}

void PgStore::writeMeta(const std::string& key, const std::string& value)
{
    runOwnWrite([&] {
        if (key == kPgMetaNextNumber) {
            char* end = nullptr;
            const long long v = std::strtoll(value.c_str(), &end, 10);
            if (end == value.c_str() || *end || v < 1)
                throw PError(PError::BadArgument, pgDbText(m_name) + ": the next object number must be a number");
            Result r = m_conn->once("SELECT setval('@.loid_seq', $1, false)", {pg::text(std::to_string(v))});
            if (!r.ok())
                failWrite("cannot write its meta data");
            return;
        }
        Result r = m_conn->run("metaSet",
                               "INSERT INTO @.meta(key, value) VALUES($1, $2) "
                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                               {pg::text(key), pg::text(value)});
        if (!r.ok())
            failWrite("cannot write its meta data");
    });
}

std::vector<StoredClass> PgStore::classes()
{
    enterRead();
    Result r = m_conn->exec("SELECT id, name, layout FROM @.class ORDER BY id");
    expectOk(*m_conn, r, "cannot read its classes");
    std::vector<StoredClass> out;
    for (int i = 0; i < r.rows(); ++i)
        out.push_back({int32_t(r.integer(i, 0)), r.text(i, 1), r.text(i, 2)});
    return out;
}

int32_t PgStore::defineClass(const std::string& name, const std::string& layout)
{
    if (name.empty())
        throw PError(PError::BadArgument, pgDbText(m_name) + ": a class needs a name");
    int32_t id = 0;
    runOwnWrite([&] {
        // Two clients defining the same class at once: the second waits for
        // the first's row and then reads it.
        Result ins = m_conn->run("classInsert",
                                 "INSERT INTO @.class(name, layout) VALUES($1, $2) ON CONFLICT (name) DO NOTHING "
                                 "RETURNING id",
                                 {pg::text(name), pg::text(layout)});
        if (!ins.ok())
            failWrite("cannot store class " + name);
        if (ins.rows() == 1) {
            id = int32_t(ins.integer(0, 0));
            return;
        }
        Result get = m_conn->run("classGet", "SELECT id, layout FROM @.class WHERE name = $1", {pg::text(name)});
        if (!get.ok() || get.rows() != 1)
            failWrite("cannot read its classes");
        if (get.text(0, 1) != layout)
            throw PError(PError::SchemaMismatch,
                         pgDbText(m_name) + ": the stored layout of class " + name + " differs from the program's");
        id = int32_t(get.integer(0, 0));
    });
    return id;
}

void PgStore::redefineClass(const std::string& name, const std::string& layout)
{
    if (name.empty())
        throw PError(PError::BadArgument, pgDbText(m_name) + ": a class needs a name");
    runOwnWrite([&] {
        Result r = m_conn->run("classUpsert",
                               "INSERT INTO @.class(name, layout) VALUES($1, $2) "
                               "ON CONFLICT (name) DO UPDATE SET layout = excluded.layout",
                               {pg::text(name), pg::text(layout)});
        if (!r.ok())
            failWrite("cannot store class " + name);
    });
}

// --- identities ------------------------------------------------------------------------------

Loid PgStore::reserveLoids(uint32_t count)
{
    if (count == 0)
        throw PError(PError::BadArgument, pgDbText(m_name) + ": cannot reserve 0 object numbers");
    if (m_write)
        throw PError(PError::NotSupported,
                     pgDbText(m_name) + ": object numbers cannot be reserved inside a write transaction");
    uint64_t first = 0;
    runOwnWrite([&] {
        // The sequence holds the next number; one allocator at a time moves
        // it (a lock of the transaction), so every reservation is one run of
        // consecutive numbers.
        Result l = m_conn->once("SELECT pg_advisory_xact_lock($1, 0)", {pg::text(std::to_string(lockSpaceOf(m_name)))});
        if (!l.ok())
            failWrite("cannot reserve object numbers");
        Result r = m_conn->exec("SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM @.loid_seq");
        if (!r.ok())
            failWrite("cannot read its next object number");
        first = uint64_t(r.integer(0, 0));
        // A damaged next number would hand out the numbers of stored
        // objects: new objects then go past the largest stored one.
        Result m = m_conn->run("maxLoid", "SELECT max(loid) FROM @.obj WHERE loid BETWEEN $1 AND $2",
                               {pg::text(bigText(int64_t(makeLoid(m_dbid, 1)))),
                                pg::text(bigText(int64_t(makeLoid(m_dbid, kLoidNumberMask))))});
        if (!m.ok())
            failWrite("cannot read its largest object number");
        if (!m.isNull(0, 0)) {
            const uint64_t stored = loidNumber(Loid(m.integer(0, 0)));
            if (stored >= first)
                first = stored + 1;
        }
        if (first == 0 || first > kLoidNumberMask || kLoidNumberMask - first + 1 < count)
            throw PError(PError::CommitFailed, pgDbText(m_name) + " has run out of object numbers");
        Result s = m_conn->once("SELECT setval('@.loid_seq', $1, false)", {pg::text(std::to_string(first + count))});
        if (!s.ok())
            failWrite("cannot reserve object numbers");
    });
    return makeLoid(m_dbid, first);
}

// --- administration ---------------------------------------------------------------------------

std::vector<Store::User> PgStore::users()
{
    enterRead();
    Result r = m_conn->exec("SELECT name, role, credential FROM @.adm_user ORDER BY seq");
    expectOk(*m_conn, r, "cannot read its users");
    std::vector<User> out;
    for (int i = 0; i < r.rows(); ++i)
        out.push_back({r.text(i, 0), int32_t(r.integer(i, 1)), r.text(i, 2)});
    return out;
}

void PgStore::addUser(const User& user)
{
    runOwnWrite([&] {
        Result r = m_conn->once("INSERT INTO @.adm_user(name, role, credential) VALUES($1, $2, $3) "
                                "ON CONFLICT (name) DO NOTHING",
                                {pg::text(user.name), pg::text(std::to_string(user.role)), pg::text(user.credential)});
        if (!r.ok())
            failWrite("cannot add a user");
        if (r.changed() == 0)
            throw PError(PError::BadArgument, "database " + m_name + " has a user \"" + user.name + "\" already");
    });
}

bool PgStore::removeUser(const std::string& name)
{
    bool removed = false;
    runOwnWrite([&] {
        Result r = m_conn->once("DELETE FROM @.adm_user WHERE name = $1", {pg::text(name)});
        if (!r.ok())
            failWrite("cannot remove a user");
        removed = r.changed() > 0;
    });
    return removed;
}

std::vector<Store::ProfileRow> PgStore::profile(int32_t type)
{
    enterRead();
    Result r = m_conn->once("SELECT name, value FROM @.adm_profile WHERE type = $1 ORDER BY seq",
                            {pg::text(std::to_string(type))});
    expectOk(*m_conn, r, "cannot read its profile");
    std::vector<ProfileRow> out;
    for (int i = 0; i < r.rows(); ++i)
        out.emplace_back(r.text(i, 0), r.isNull(i, 1) ? std::nullopt : std::optional<std::string>(r.text(i, 1)));
    return out;
}

void PgStore::writeProfile(int32_t type, const std::vector<ProfileRow>& rows)
{
    runOwnWrite([&] {
        Result d = m_conn->once("DELETE FROM @.adm_profile WHERE type = $1", {pg::text(std::to_string(type))});
        if (!d.ok())
            failWrite("cannot write its profile");
        for (const ProfileRow& row : rows) {
            Result r = m_conn->once(
                "INSERT INTO @.adm_profile(type, name, value) VALUES($1, $2, $3)",
                {pg::text(std::to_string(type)), pg::text(row.first), row.second ? pg::text(*row.second) : pg::null()});
            if (!r.ok())
                failWrite("cannot write its profile");
        }
    });
}

std::vector<std::pair<std::string, std::string>> PgStore::superClasses()
{
    enterRead();
    Result r = m_conn->exec("SELECT class, supers FROM @.adm_super ORDER BY class COLLATE \"C\"");
    expectOk(*m_conn, r, "cannot read its class tree");
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < r.rows(); ++i)
        out.emplace_back(r.text(i, 0), r.text(i, 1));
    return out;
}

void PgStore::storeSuperClasses(const std::string& className, const std::string& supers)
{
    runOwnWrite([&] {
        Result r = m_conn->once("INSERT INTO @.adm_super(class, supers) VALUES($1, $2) "
                                "ON CONFLICT (class) DO UPDATE SET supers = excluded.supers",
                                {pg::text(className), pg::text(supers)});
        if (!r.ok())
            failWrite("cannot store the class tree");
    });
}

bool PgStore::otherWriteInProgress()
{
    leaveSnapshot();
    // Another client's open transaction that has written to this database
    // (lock requests, which write the lock tables, do not count).
    Result r = m_conn->once("SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                            "JOIN pg_namespace n ON n.oid = c.relnamespace "
                            "WHERE n.nspname = $1 AND l.mode = 'RowExclusiveLock' AND l.pid <> pg_backend_pid() "
                            "AND c.relname NOT IN ('odb_conn', 'odb_lock', 'odb_conn_id_seq')",
                            {pg::text(m_name)});
    expectOk(*m_conn, r, "cannot be checked");
    return r.integer(0, 0) > 0;
}

uint64_t PgStore::storedBytes()
{
    leaveSnapshot();
    Result r = m_conn->once("SELECT coalesce(sum(pg_total_relation_size(c.oid)), 0) FROM pg_class c "
                            "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = $1 AND c.relkind = 'r'",
                            {pg::text(m_name)});
    expectOk(*m_conn, r, "cannot be measured");
    return uint64_t(r.integer(0, 0));
}

}  // namespace odb
