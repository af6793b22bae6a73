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

#include "PError.h"
#include "engine/activity.h"
#include "engine/lock_manager.h"

#include <libpq-fe.h>

#include <endian.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <ctime>
#include <set>
#include <thread>
#include <unordered_map>

namespace odb {

namespace {

constexpr const char* kPgMetaFormat = "format";
constexpr const char* kPgMetaDbid = "dbid";
constexpr const char* kPgMetaName = "name";
constexpr const char* kPgMetaCreated = "created";
constexpr const char* kPgMetaNextNumber = "next_number";
// The version of this back end's tables, beside the format of what they
// hold: tables without it are of version 1 (no positions).
constexpr const char* kPgMetaTables = "tables";
constexpr int kPgTablesVersion = 2;

// Cluster numbers fit the bits of a position above the object number (a
// position stays a positive 64-bit integer); anchors past the last number
// place their objects nowhere.
constexpr int64_t kPgMaxCluster = (int64_t(1) << (63 - kLoidDbShift)) - 1;

// Rows a multi-row read asks the server for at a time: big enough that the
// round trips do not count, small enough that a page of results stays a few
// megabytes.
constexpr size_t kPgPageRows = 20000;
constexpr size_t kPgFirstPageRows = 2000;
// Rows a reader goes through between two looks for the next page's rows.
constexpr int kPgDrainRows = 256;

// Rows written by one client after which it has the object table analyzed
// the first time; after that, once it has written as many rows again as it
// had written before the last analyze (an analyze reads a sample of the
// table: at a fixed step a large fill would pay one every few commits).
constexpr size_t kPgAnalyzeAfter = 20000;

// The keywords a location may name. No password: see the header.
const char* const kPgLocationKeys[] = {"host",        "hostaddr", "port",    "dbname",           "user",
                                     "service",     "sslmode",  "sslrootcert", "connect_timeout", "target_session_attrs"};

// The tables of one database, in its schema ("@" stands for the schema).
const char* const kPgSchemaSql =
    "CREATE TABLE @.meta(key text PRIMARY KEY, value text NOT NULL);"
    "CREATE TABLE @.class(id serial PRIMARY KEY, name text UNIQUE NOT NULL, layout text NOT NULL);"
    "CREATE TABLE @.obj(loid bigint PRIMARY KEY, cls integer NOT NULL, data bytea NOT NULL, pos bigint);"
    "CREATE INDEX obj_cls ON @.obj(cls, loid);"
    "CREATE INDEX obj_pos ON @.obj(pos);"
    "CREATE TABLE @.obj_cluster(id serial PRIMARY KEY, anchor bigint UNIQUE NOT NULL);"
    "CREATE SEQUENCE @.loid_seq MINVALUE 1 START 1;"
    "CREATE TABLE @.odb_conn(id bigserial PRIMARY KEY, pid bigint NOT NULL, started bigint NOT NULL,"
    " boot text NOT NULL, host text NOT NULL, \"user\" text NOT NULL, program text NOT NULL, client text NOT NULL,"
    " session text NOT NULL, label text NOT NULL, trans bigint NOT NULL, connected bigint NOT NULL,"
    " server_pid integer NOT NULL);"
    "CREATE TABLE @.odb_lock(loid bigint NOT NULL, conn bigint NOT NULL, mode integer NOT NULL,"
    " PRIMARY KEY(loid, conn));"
    "CREATE INDEX odb_lock_conn ON @.odb_lock(conn);"
    "CREATE TABLE @.adm_user(seq serial PRIMARY KEY, name text UNIQUE NOT NULL, role integer NOT NULL,"
    " credential text NOT NULL);"
    "CREATE TABLE @.adm_profile(seq serial PRIMARY KEY, type integer NOT NULL, name text NOT NULL, value text);"
    "CREATE TABLE @.adm_super(class text PRIMARY KEY, supers text NOT NULL);";

// The steps from one version of the tables to the next: kPgTableSteps[v - 1]
// takes version v to v + 1. Each keeps every row; a position left empty by a
// program of version 1 writing to upgraded tables counts as the object
// number alone (nowhere placed), as the upgrade sets it.
const char* const kPgTableSteps[] = {
    // 1 -> 2: positions. The rows stored so far were placed by their object numbers.
    "ALTER TABLE @.obj ADD COLUMN IF NOT EXISTS pos bigint;"
    "UPDATE @.obj SET pos = loid & 281474976710655 WHERE pos IS NULL;"
    "CREATE INDEX IF NOT EXISTS obj_pos ON @.obj(pos);"
    "CREATE TABLE IF NOT EXISTS @.obj_cluster(id serial PRIMARY KEY, anchor bigint UNIQUE NOT NULL);",
};
static_assert(sizeof kPgTableSteps / sizeof kPgTableSteps[0] == kPgTablesVersion - 1);
static_assert(281474976710655ull == kLoidNumberMask);

std::string pgDbText(const std::string& name) { return "database \"" + name + "\""; }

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

std::string bigText(int64_t v) { return std::to_string(v); }

// The one-key advisory lock that serialises lock requests on an object: one
// of kLockStripes per database, so a request holds at most kLockStripes
// locks of the server's shared lock table (64 per transaction by default)
// whatever its size. Requests on different objects of one stripe wait for
// each other briefly (two round trips), never for each other's clients.
constexpr int64_t kLockStripes = 32;
constexpr int kLockStripeShift = 59;  // the top five bits of the hash: 32 stripes
static_assert(kLockStripes == int64_t(1) << (64 - kLockStripeShift));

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

// The columns of new rows as three arrays in the server's binary form:
// int8[] of LOIDs, int4[] of class ids, bytea[] of the encoded objects.
struct RowArrays {
    std::string loids, classes, data, positions;

    RowArrays(const Store::NewRow* rows, const int64_t* pos, size_t n)
    {
        size_t bytes = 0;
        for (size_t i = 0; i < n; ++i)
            bytes += rows[i].data ? rows[i].size : 0;
        loids.reserve(20 + 12 * n);
        classes.reserve(20 + 8 * n);
        data.reserve(20 + 4 * n + bytes);
        arrayHeader(loids, 20, n);    // int8
        arrayHeader(classes, 23, n);  // int4
        arrayHeader(data, 17, n);     // bytea
        positions.reserve(20 + 12 * n);
        arrayHeader(positions, 20, n);  // int8
        for (size_t i = 0; i < n; ++i) {
            const Store::NewRow& r = rows[i];
            putBe32(positions, 8);
            putBe64(positions, uint64_t(pos[i]));
            putBe32(loids, 8);
            putBe64(loids, r.loid);
            putBe32(classes, 4);
            putBe32(classes, uint32_t(r.cls));
            const size_t size = r.data ? r.size : 0;
            putBe32(data, uint32_t(size));
            if (size)
                data.append(static_cast<const char*>(r.data), size);
        }
    }
};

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

}  // namespace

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

// A query result, cleared at the end of its scope.
class Result {
public:
    explicit Result(PGresult* r = nullptr) : m_r(r) {}
    ~Result() { PQclear(m_r); }
    Result(Result&& o) noexcept : m_r(o.m_r) { o.m_r = nullptr; }
    Result& operator=(Result&& o) noexcept
    {
        std::swap(m_r, o.m_r);
        return *this;
    }
    Result(const Result&) = delete;

    PGresult* get() const { return m_r; }
    bool ok() const
    {
        const ExecStatusType s = PQresultStatus(m_r);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
    int rows() const { return PQntuples(m_r); }
    bool isNull(int row, int col) const { return PQgetisnull(m_r, row, col); }
    std::string text(int row, int col) const
    {
        return std::string(PQgetvalue(m_r, row, col), size_t(PQgetlength(m_r, row, col)));
    }
    int64_t integer(int row, int col) const { return std::strtoll(PQgetvalue(m_r, row, col), nullptr, 10); }
    // Binary columns.
    int64_t int8(int row, int col) const { return int64_t(readBe64(PQgetvalue(m_r, row, col))); }
    int32_t int4(int row, int col) const { return int32_t(readBe32(PQgetvalue(m_r, row, col))); }
    const char* bytes(int row, int col, size_t& size) const
    {
        size = size_t(PQgetlength(m_r, row, col));
        return PQgetvalue(m_r, row, col);
    }
    std::string sqlState() const
    {
        const char* s = PQresultErrorField(m_r, PG_DIAG_SQLSTATE);
        return s ? s : "";
    }
    uint64_t changed() const { return std::strtoull(PQcmdTuples(m_r), nullptr, 10); }

private:
    PGresult* m_r;
};

// A parameter: text, or bytes in the server's binary form.
struct Param {
    std::string value;
    bool binary = false;
    bool null = false;
};

Param text(std::string v) { return Param{std::move(v), false, false}; }
Param binary(std::string v) { return Param{std::move(v), true, false}; }
Param null() { return Param{std::string(), false, true}; }

class Connection {
public:
    // Connects to the server of location; the schema is the database's name.
    // options: settings of the connection ("-c name=value ..."), or empty;
    // application: the name the server shows for it.
    Connection(const std::string& location, const std::string& dbName, const std::string& options = std::string(),
               const char* application = "voskare-odb")
        : m_dbName(dbName)
    {
        start(location, options, application);
        if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
            const std::string why = m_conn ? PQerrorMessage(m_conn) : "out of memory";
            PQfinish(m_conn);
            m_conn = nullptr;
            throw PError(PError::NotConnected, pgDbText(dbName) + ": its server (" + location +
                                                   ") cannot be reached: " + trimmed(why));
        }
        if (!connected())
            throw PError(PError::BadArgument, pgDbText(dbName) + " cannot name a schema on the server");
    }
    ~Connection() { PQfinish(m_conn); }
    Connection(const Connection&) = delete;

private:
    void start(const std::string& location, const std::string& options, const char* application)
    {
        const auto keys = parseServerLocation(location);
        std::vector<const char*> k, v;
        for (const auto& [key, value] : keys) {
            k.push_back(key.c_str());
            v.push_back(value.c_str());
        }
        k.push_back("application_name");
        v.push_back(application);
        if (!options.empty()) {
            k.push_back("options");
            v.push_back(options.c_str());
        }
        k.push_back(nullptr);
        v.push_back(nullptr);
        m_conn = PQconnectdbParams(k.data(), v.data(), 0);
    }
    // The rest of a new connection's set-up; false when the database's name
    // cannot name a schema.
    bool connected()
    {
        char* quoted = PQescapeIdentifier(m_conn, m_dbName.data(), m_dbName.size());
        if (!quoted) {
            PQfinish(m_conn);
            m_conn = nullptr;
            return false;
        }
        m_schema = quoted;
        PQfreemem(quoted);
        // Notices (a table that exists already, ...) are not ours to print.
        PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
        return true;
    }
public:
    Connection& operator=(const Connection&) = delete;

    const std::string& schema() const { return m_schema; }
    const std::string& dbName() const { return m_dbName; }
    bool lost() const { return PQstatus(m_conn) != CONNECTION_OK; }
    bool inTransaction() const { return PQtransactionStatus(m_conn) != PQTRANS_IDLE; }
    std::string error() const { return trimmed(PQerrorMessage(m_conn)); }

    // Runs SQL without parameters (may be several statements).
    Result exec(const std::string& sql)
    {
        settle();
        return Result(PQexec(m_conn, withSchema(sql, m_schema).c_str()));
    }

    // A read sent ahead: the server works on the next page while the caller
    // goes through the one before. Any other statement first collects its
    // result (kept for takeAhead), so reads made meanwhile stay correct. At
    // most one at a time; false when one is pending or it cannot be sent.
    bool sendAhead(const std::string& sql, const std::vector<Param>& params)
    {
        if (m_inflight || m_hasAhead)
            return false;
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size()), formats(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            values[i] = params[i].null ? nullptr : params[i].value.data();
            lengths[i] = int(params[i].value.size());
            formats[i] = params[i].binary ? 1 : 0;
        }
        if (!PQsendQueryParams(m_conn, withSchema(sql, m_schema).c_str(), int(params.size()), nullptr,
                               values.data(), lengths.data(), formats.data(), 1))
            return false;
        m_inflight = true;
        return true;
    }
    // Takes what the server has sent of the read sent ahead off the socket,
    // without waiting: the server then goes on writing its rows while the
    // caller still goes through the page before (else it stops once the
    // socket's buffer is full, a few hundred kilobytes).
    void drainAhead() noexcept
    {
        if (m_inflight)
            PQconsumeInput(m_conn);
    }
    // The result of the read sent ahead.
    Result takeAhead()
    {
        settle();
        m_hasAhead = false;
        return std::move(m_ahead);
    }
    // Drops a read sent ahead that nobody will take.
    void dropAhead() noexcept
    {
        settle();
        m_hasAhead = false;
        m_ahead = Result();
    }

    // Runs a statement prepared once per connection under name.
    Result run(const char* name, const char* sql, const std::vector<Param>& params, bool binaryResult = false)
    {
        settle();
        auto it = m_prepared.find(name);
        if (it == m_prepared.end()) {
            Result p(PQprepare(m_conn, name, withSchema(sql, m_schema).c_str(), int(params.size()), nullptr));
            if (!p.ok())
                return p;
            m_prepared.emplace(name, true);
        }
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size()), formats(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            values[i] = params[i].null ? nullptr : params[i].value.data();
            lengths[i] = int(params[i].value.size());
            formats[i] = params[i].binary ? 1 : 0;
        }
        return Result(PQexecPrepared(m_conn, name, int(params.size()), values.data(), lengths.data(),
                                     formats.data(), binaryResult ? 1 : 0));
    }

    // Runs a statement once (not prepared: planned for its parameters, what
    // multi-row reads need; a generic plan of a range read may scan the
    // whole table).
    Result once(const std::string& sql, const std::vector<Param>& params, bool binaryResult = false)
    {
        settle();
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size()), formats(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            values[i] = params[i].null ? nullptr : params[i].value.data();
            lengths[i] = int(params[i].value.size());
            formats[i] = params[i].binary ? 1 : 0;
        }
        return Result(PQexecParams(m_conn, withSchema(sql, m_schema).c_str(), int(params.size()), nullptr,
                                   values.data(), lengths.data(), formats.data(), binaryResult ? 1 : 0));
    }

    // A read by COPY ... TO STDOUT: its data comes off the socket piece by
    // piece as the server writes it. Any other statement first takes the
    // rest of it off the socket (kept here for the reader), so reads made
    // meanwhile, by the sink of the read for one, stay correct.
    struct CopyRead {
        Connection* conn = nullptr;
        bool streaming = false;           // its data still comes from the socket
        std::vector<std::string> kept;    // data taken off the socket for another statement
        size_t nextKept = 0;
        std::string current;              // the piece given last, when kept
        char* piece = nullptr;            // the piece given last, libpq's
        Result end;                       // how it ended
        bool failed = false;              // it could not be sent or read through

        CopyRead() = default;
        CopyRead(const CopyRead&) = delete;
        CopyRead& operator=(const CopyRead&) = delete;
        // A read given up early (an error, a sink that throws) leaves the
        // connection ready for the next statement.
        ~CopyRead()
        {
            if (piece)
                PQfreemem(piece);
            if (conn && streaming)
                conn->dropRest(*this);
        }
    };
    // Sends the COPY statement sql; false (c.end telling why) when the
    // server refuses it.
    bool beginCopy(CopyRead& c, const std::string& sql)
    {
        settle();
        c.conn = this;
        if (!PQsendQuery(m_conn, withSchema(sql, m_schema).c_str())) {
            c.failed = true;
            return false;
        }
        PGresult* first = PQgetResult(m_conn);
        if (PQresultStatus(first) != PGRES_COPY_OUT) {
            c.end = Result(first);
            while (PGresult* more = PQgetResult(m_conn))
                PQclear(more);
            c.failed = true;
            return false;
        }
        PQclear(first);
        c.streaming = true;
        m_copy = &c;
        return true;
    }
    // The next piece of c's data, valid until the next call; false at its
    // end (c.failed when it did not end well).
    bool copyData(CopyRead& c, const char*& data, size_t& size)
    {
        if (c.piece) {
            PQfreemem(c.piece);
            c.piece = nullptr;
        }
        if (c.nextKept < c.kept.size()) {
            c.current = std::move(c.kept[c.nextKept++]);
            data = c.current.data();
            size = c.current.size();
            return true;
        }
        if (!c.streaming)
            return false;
        const int n = PQgetCopyData(m_conn, &c.piece, 0);
        if (n > 0) {
            data = c.piece;
            size = size_t(n);
            return true;
        }
        endCopy(c);
        return false;
    }

    // Takes what the server has sent of c's data off the socket into the
    // client library's buffer, without waiting: the server then goes on
    // writing while the caller reads another stream.
    void drainCopy(const CopyRead& c) noexcept
    {
        if (c.streaming && m_copy == &c)
            PQconsumeInput(m_conn);
    }

    // Ends whatever transaction is open, keeping nothing of it.
    void rollbackQuietly() noexcept
    {
        settle();
        if (m_conn && PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            PQclear(PQexec(m_conn, "ROLLBACK"));
    }

    static std::string trimmed(std::string s)
    {
        while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
            s.pop_back();
        return s;
    }

private:
    PGconn* m_conn = nullptr;
    std::string m_dbName;
    std::string m_schema;
    std::unordered_map<std::string, bool> m_prepared;
    bool m_inflight = false;  // a read sent ahead, its result not collected
    bool m_hasAhead = false;  // its result, collected
    Result m_ahead;
    CopyRead* m_copy = nullptr;  // the COPY read whose data comes off the socket

    // Takes the rest of c's data off the socket, for c to read later.
    void keepRest(CopyRead& c) noexcept
    {
        try {
            for (;;) {
                char* piece = nullptr;
                const int n = PQgetCopyData(m_conn, &piece, 0);
                if (n <= 0)
                    break;
                const struct Free {
                    char* p;
                    ~Free() { PQfreemem(p); }
                } free{piece};
                c.kept.emplace_back(piece, size_t(n));
            }
        } catch (...) {
            // Out of memory: the read reports it failed; what is left is
            // still taken off the socket.
            c.failed = true;
            dropRest(c);
            return;
        }
        endCopy(c);
    }
    // Takes the rest of c's data off the socket, keeping nothing of it.
    void dropRest(CopyRead& c) noexcept
    {
        char* piece = nullptr;
        while (PQgetCopyData(m_conn, &piece, 0) > 0) {
            PQfreemem(piece);
            piece = nullptr;
        }
        endCopy(c);
    }
    // The end of c's data has come: its result, and the connection free.
    void endCopy(CopyRead& c) noexcept
    {
        c.streaming = false;
        if (m_copy == &c)
            m_copy = nullptr;
        PGresult* last = PQgetResult(m_conn);
        if (PQresultStatus(last) != PGRES_COMMAND_OK)
            c.failed = true;
        c.end = Result(last);
        while (PGresult* more = PQgetResult(m_conn))
            PQclear(more);
    }

    void settle() noexcept
    {
        if (m_copy)
            keepRest(*m_copy);
        if (!m_inflight)
            return;
        m_inflight = false;
        PGresult* first = PQgetResult(m_conn);
        while (PGresult* more = PQgetResult(m_conn))
            PQclear(more);
        m_ahead = Result(first);
        m_hasAhead = true;
    }
};

}  // namespace pg

using pg::Param;
using pg::Result;

namespace {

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

}  // namespace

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
    Result m = c.once("INSERT INTO @.meta(key, value) VALUES('format', $1), ('dbid', $2), ('name', $3), "
                      "('created', $4), ('tables', $5)",
                      {pg::text(std::to_string(kFormatVersion)), pg::text(std::to_string(dbid)), pg::text(name),
                       pg::text(std::to_string(int64_t(std::time(nullptr)))),
                       pg::text(std::to_string(kPgTablesVersion))});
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
    if (!d.ok())
        throw PError(PError::CommitFailed, what + ": " + c.error());
}

PgStore::PgStore(std::unique_ptr<pg::Connection> conn, std::string name, std::string location)
    : Store(std::move(name), std::move(location)), m_conn(std::move(conn))
{
}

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

int32_t PgStore::advisorySpace(const std::string& name) { return lockSpaceOf(name); }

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

// One read transaction over several statements, so that what they return
// comes from one snapshot. Inside an open transaction it does nothing.
class PgStore::ReadScope {
public:
    explicit ReadScope(PgStore& store) : m_store(store)
    {
        store.enterRead();
        if (store.m_conn->inTransaction())
            return;
        Result r = store.m_conn->exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        expectOk(*store.m_conn, r, "cannot start reading");
        m_began = true;
    }
    ~ReadScope()
    {
        if (m_began)
            m_store.m_conn->rollbackQuietly();
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    PgStore& m_store;
    bool m_began = false;
};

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

void PgStore::failWrite(const std::string& what) { failWrite(what, PError::CommitFailed); }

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

namespace {
// Rows written by one statement: a round trip and a statement's start per
// row cost about ten times what the server spends storing the row. The
// rows' bytes are bounded too, so that a statement's parameters stay a few
// megabytes.
constexpr size_t kPgInsertRows = 4096;
constexpr size_t kPgInsertBytes = size_t(8) << 20;
}  // namespace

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
    Result r = m_conn->run("putMany",
                           "INSERT INTO @.obj(loid, cls, data, pos) "
                           "SELECT * FROM unnest($1::int8[], $2::int4[], $3::bytea[], $4::int8[]) "
                           "ON CONFLICT (loid) DO UPDATE SET cls = excluded.cls, data = excluded.data, "
                           "pos = CASE WHEN excluded.pos > 281474976710655 OR @.obj.pos IS NULL THEN excluded.pos "
                               "ELSE @.obj.pos END",
                           {pg::binary(arrays.loids), pg::binary(arrays.classes), pg::binary(arrays.data),
                            pg::binary(arrays.positions)});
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

// --- reads ---------------------------------------------------------------------------------

bool PgStore::read(Loid loid, int32_t& cls, std::string& blob)
{
    enterRead();
    Result r = m_conn->run("read", "SELECT cls, data FROM @.obj WHERE loid = $1", {pg::text(bigText(int64_t(loid)))},
                           true);
    if (!r.ok())
        failReadOn(*m_conn, "cannot read object " + loidText(loid));
    if (r.rows() == 0)
        return false;
    cls = r.int4(0, 0);
    size_t size;
    const char* data = r.bytes(0, 1, size);
    blob.assign(data, size);
    return true;
}

namespace {
// Ranges of a group read. A run of LOIDs asked for, each at most kPgRunGap
// after the one before and at least kPgMinRun of them, is read as one range
// (the server walks its index over the run instead of descending for each);
// any other LOID is a range of its own. A read with neighbours reads every
// row between two LOIDs asked for at most kPgNeighbourGap apart: the rows
// stored among the ones asked for, which the caller wants soon (the server
// keeps its rows in LOID order, so they are the objects made among them).
constexpr Loid kPgRunGap = 4;
constexpr size_t kPgMinRun = 32;
constexpr Loid kPgNeighbourGap = 32;
constexpr size_t kPgMinNeighbourRun = 2;
// The LOIDs one request of a group read covers at most, asked for or
// stepped over, and the ranges it holds at most: the statement stays some
// hundred kilobytes. The rows stream in as the server writes them, so a
// first request needs to be no smaller than the rest; between two requests
// the server waits for the next one.
constexpr uint64_t kPgPageSpan = 262144;
constexpr uint64_t kPgFirstPageSpan = kPgPageSpan;
constexpr size_t kPgPageRanges = 20000;
// A request covering at least this many LOIDs (asked for or stepped over)
// goes as two streams, the lower half of its ranges on the store's
// connection and the upper half on a second one reading the same snapshot:
// the server writes one stream per connection, and that writing, not the
// client's reading, is what a large read waits for. Below it the set-up (a
// round trip on each) costs more than it gains.
constexpr uint64_t kPgSplitSpan = 16384;
// How long a large read waits for the second connection, started when the
// store opened, to be made before it reads on one.
constexpr int kPgSideWaitMs = 5000;

// Ranges (lo, hi) for one request.
struct RangePage {
    std::vector<Loid> lo, hi;
};

// A paged read that ends early (an error, a sink that throws) drops the page
// it sent ahead, so that the connection is ready for the next statement.
struct DropAhead {
    pg::Connection& c;
    bool& ahead;
    ~DropAhead()
    {
        if (ahead)
            c.dropAhead();
    }
};
}  // namespace

// --- COPY rows in the server's binary form -------------------------------------------------
// A signature and two int32 (flags, the length of a header extension) open the
// stream; each row is an int16 count of fields, then per field an int32 length
// (-1 for NULL) and its bytes; an int16 -1 ends it.

namespace {
constexpr char kCopySignature[] = "PGCOPY\n\377\r\n";  // and its NUL: 11 bytes
constexpr size_t kCopySignatureSize = 11;
constexpr size_t kCopyHeaderSize = kCopySignatureSize + 8;
}  // namespace

void PgCopyRows::damaged(const std::string& why) const
{
    throw PError(PError::CorruptDatabase, m_what + ": the server sent rows that cannot be read (" + why + ")");
}

void PgCopyRows::feed(const char* data, size_t size, const RowSink& sink)
{
    if (m_carry.empty()) {
        const size_t used = parse(data, size, sink);
        m_carry.assign(data + used, size - used);
        return;
    }
    m_carry.append(data, size);
    const size_t used = parse(m_carry.data(), m_carry.size(), sink);
    m_carry.erase(0, used);
}

void PgCopyRows::finish() const
{
    if (!m_ended)
        damaged(m_carry.empty() ? "they end without their last mark" : "they end in the middle of a row");
}

size_t PgCopyRows::parse(const char* p, size_t n, const RowSink& sink)
{
    size_t at = 0;
    while (at < n) {
        const size_t left = n - at;
        if (m_ended)
            damaged("there is more after their last mark");
        if (!m_header) {
            if (left < kCopyHeaderSize)
                return at;
            if (std::memcmp(p + at, kCopySignature, kCopySignatureSize) != 0)
                damaged("not the binary COPY form");
            // Bit 16 of the flags: each row has an OID first; never asked for.
            if (readBe32(p + at + kCopySignatureSize) & (1u << 16))
                damaged("rows with OIDs");
            const uint64_t extension = readBe32(p + at + kCopySignatureSize + 4);
            if (left - kCopyHeaderSize < extension)
                return at;
            at += kCopyHeaderSize + size_t(extension);
            m_header = true;
            continue;
        }
        if (left < 2)
            return at;
        const uint16_t fields = uint16_t((uint8_t(p[at]) << 8) | uint8_t(p[at + 1]));
        if (fields == 0xFFFF) {
            at += 2;
            m_ended = true;
            continue;
        }
        if (fields != 3)
            damaged("a row of " + std::to_string(fields) + " fields, not 3");
        // loid int8, cls int4, data bytea: 2 + (4 + 8) + (4 + 4) + 4 bytes before the data.
        constexpr size_t kFixed = 2 + 12 + 8 + 4;
        if (left < kFixed)
            return at;
        const char* row = p + at;
        if (readBe32(row + 2) != 8)
            damaged("a LOID that is not 8 bytes");
        if (readBe32(row + 14) != 4)
            damaged("a class that is not 4 bytes");
        const uint32_t length = readBe32(row + 22);
        if (length > uint32_t(INT32_MAX))
            damaged("an object without data");
        if (left - kFixed < length)
            return at;
        const Loid loid = Loid(readBe64(row + 6));
        const int32_t cls = int32_t(readBe32(row + 18));
        at += kFixed + length;
        sink(loid, cls, row + kFixed, length);
    }
    return at;
}

void PgStore::readMany(const Loid* loids, size_t n, const RowSink& sink) { readRows(loids, n, sink, false); }

void PgStore::readManyWithNeighbours(const Loid* loids, size_t n, const RowSink& sink)
{
    readRows(loids, n, sink, true);
}

void PgStore::readRows(const Loid* loids, size_t n, const RowSink& sink, bool neighbours)
{
    if (n == 0)
        return;
    // LOIDs out of order are read in LOID order (the server's own), each once.
    std::vector<Loid> sorted;
    if (!std::is_sorted(loids, loids + n)) {
        sorted.assign(loids, loids + n);
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        loids = sorted.data();
        n = sorted.size();
    }
    const Loid gap = neighbours ? kPgNeighbourGap : kPgRunGap;
    const size_t minRun = neighbours ? kPgMinNeighbourRun : kPgMinRun;
    std::vector<RangePage> pages(1);
    uint64_t span = 0;  // of the last page
    uint64_t pageSpan = kPgFirstPageSpan;  // the last page's most
    auto add = [&](Loid lo, Loid hi) {
        // A range wider than a page goes in pieces of a page each.
        while (true) {
            const uint64_t width = uint64_t(hi - lo) + 1;
            const uint64_t room = pageSpan - std::min(span, pageSpan);
            if ((width > room || pages.back().lo.size() >= kPgPageRanges) && !pages.back().lo.empty()) {
                pages.emplace_back();
                span = 0;
                pageSpan = std::min(kPgPageSpan, 4 * pageSpan);
                continue;
            }
            const uint64_t take = std::min<uint64_t>(width, pageSpan);
            pages.back().lo.push_back(lo);
            pages.back().hi.push_back(lo + Loid(take - 1));
            span += take;
            if (take == width)
                return;
            lo += Loid(take);
        }
    };
    // With neighbours, the run each LOID asked for lies in (its first LOID's
    // index): the rows stepped over are reported once the run has found a
    // row asked for, as the file's scans do.
    std::vector<uint32_t> runOf;
    if (neighbours)
        runOf.resize(n);
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && loids[j] - loids[j - 1] <= gap)
            ++j;
        if (neighbours)
            std::fill(runOf.begin() + std::ptrdiff_t(i), runOf.begin() + std::ptrdiff_t(j), uint32_t(i));
        if (j - i >= minRun) {
            add(loids[i], loids[j - 1]);
        } else {
            for (size_t k = i; k < j; ++k)
                if (k == i || loids[k] != loids[k - 1])
                    add(loids[k], loids[k]);
        }
        i = j;
    }
    ReadScope scope(*this);
    // One statement per page, whatever mix of runs and single LOIDs it
    // holds: for each range in turn a walk of the LOID index over it, so the
    // rows come in LOID order without a sort on the server (the rows are
    // matched with the LOIDs asked for whatever their order). The rows come
    // by COPY in the binary form, taken as they arrive: the server writes on
    // while the rows before go to the sink, and nothing is collected into a
    // result first. COPY takes no parameters: the ranges are numbers this
    // code writes.
    auto statement = [](const RangePage& page) {
        std::string lo, hi;
        lo.reserve(page.lo.size() * 21);
        hi.reserve(page.hi.size() * 21);
        for (size_t i = 0; i < page.lo.size(); ++i) {
            lo += (i ? "," : "") + bigText(int64_t(page.lo[i]));
            hi += (i ? "," : "") + bigText(int64_t(page.hi[i]));
        }
        return "COPY (SELECT o.loid, o.cls, o.data FROM unnest('{" + lo + "}'::int8[], '{" + hi +
               "}'::int8[]) AS r(lo, hi) CROSS JOIN LATERAL (SELECT loid, cls, data FROM @.obj "
               "WHERE loid BETWEEN r.lo AND r.hi ORDER BY loid) AS o) TO STDOUT (FORMAT binary)";
    };
    size_t next = 0;  // the next LOID asked for, as the rows come in LOID order
    size_t found = SIZE_MAX;  // the index of the last LOID asked for whose row came
    const RowSink onRow = [&](Loid loid, int32_t cls, const void* data, size_t size) {
        if (next > 0 && loid < loids[next - 1])
            next = size_t(std::lower_bound(loids, loids + n, loid) - loids);
        while (next < n && loids[next] < loid)
            ++next;
        const bool asked = next < n && loids[next] == loid;
        if (asked) {
            found = next;
        } else {
            // A row stepped over (it lies between two LOIDs of a run):
            // with neighbours it is reported once its run has found a row
            // asked for, unless it is damaged (that is for a read asking
            // for it to report).
            if (!neighbours || next == 0 || found == SIZE_MAX || runOf[found] != runOf[next - 1] ||
                loidDbid(loid) != m_dbid || loidNumber(loid) == 0)
                return;
        }
        sink(loid, cls, data, size);
    };
    const std::string what = pgDbText(m_name) + " cannot read objects";
    for (const RangePage& page : pages) {
        uint64_t span = 0;
        for (size_t i = 0; i < page.lo.size(); ++i)
            span += uint64_t(page.hi[i] - page.lo[i]) + 1;
        // Inside a write only this connection sees the write's rows.
        pg::Connection* other = span >= kPgSplitSpan && !m_write ? side() : nullptr;
        // The ranges up to half the span (the range across it cut there) on
        // this connection, the rest on the other: the rows come in LOID
        // order, this stream's, then the other's.
        RangePage lower, upper;
        if (other) {
            uint64_t taken = 0;
            for (size_t i = 0; i < page.lo.size(); ++i) {
                const uint64_t width = uint64_t(page.hi[i] - page.lo[i]) + 1;
                if (taken >= span / 2) {
                    upper.lo.push_back(page.lo[i]);
                    upper.hi.push_back(page.hi[i]);
                } else if (taken + width <= span / 2 || width == 1) {
                    lower.lo.push_back(page.lo[i]);
                    lower.hi.push_back(page.hi[i]);
                } else {
                    const Loid cut = page.lo[i] + Loid(span / 2 - taken);
                    lower.lo.push_back(page.lo[i]);
                    lower.hi.push_back(cut - 1);
                    upper.lo.push_back(cut);
                    upper.hi.push_back(page.hi[i]);
                }
                taken += width;
            }
        }
        // The other connection reads this transaction's snapshot: in a
        // transaction of its own begun with it (or the one it has, begun
        // with it for a read this one is inside of).
        struct SideScope {
            pg::Connection* c = nullptr;
            ~SideScope()
            {
                if (c)
                    c->rollbackQuietly();
            }
        } sideScope;
        pg::Connection::CopyRead high;
        if (other) {
            bool ok = true;
            if (!other->inTransaction()) {
                Result snap = m_conn->exec("SELECT pg_export_snapshot()");
                expectOk(*m_conn, snap, "cannot read objects");
                const std::string id = snap.text(0, 0);
                if (id.empty() || id.find_first_not_of("0123456789ABCDEFabcdef-") != std::string::npos)
                    throw PError(PError::CorruptDatabase, what + ": the server named its snapshot \"" + id + "\"");
                Result b = other->exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SET TRANSACTION SNAPSHOT '" +
                                       id + "'");
                sideScope.c = other;
                ok = b.ok();
            }
            ok = ok && other->beginCopy(high, statement(upper));
            if (!ok && other->lost()) {
                // The server ended the second connection (an idle session's
                // time limit, an administrator): nothing of it was read, and
                // the read goes on one.
                sideScope.c = nullptr;
                high.conn = nullptr;
                m_side.reset();
                other = nullptr;
            } else if (!ok) {
                failReadOn(*other, "cannot read objects");
            }
        }
        if (!other) {
            pg::Connection::CopyRead copy;
            if (!m_conn->beginCopy(copy, statement(page)))
                failReadOn(*m_conn, "cannot read objects");
            PgCopyRows rows(what);
            const char* data;
            size_t size;
            while (m_conn->copyData(copy, data, size))
                rows.feed(data, size, onRow);
            if (copy.failed)
                failReadOn(*m_conn, "cannot read objects");
            rows.finish();
            continue;
        }
        pg::Connection::CopyRead low;
        if (!m_conn->beginCopy(low, statement(lower)))
            failReadOn(*m_conn, "cannot read objects");
        const char* data;
        size_t size;
        {
            PgCopyRows rows(what);
            int pieces = 0;
            while (m_conn->copyData(low, data, size)) {
                rows.feed(data, size, onRow);
                if (++pieces % kPgDrainRows == 0)
                    other->drainCopy(high);
            }
            if (low.failed)
                failReadOn(*m_conn, "cannot read objects");
            rows.finish();
        }
        PgCopyRows rows(what);
        while (other->copyData(high, data, size))
            rows.feed(data, size, onRow);
        if (high.failed)
            failReadOn(*other, "cannot read objects");
        rows.finish();
    }
}

void PgStore::startSide()
{
    // Made beside whatever the caller does next: a login over TCP takes
    // milliseconds of the server's and the client's time.
    const std::string location = m_path, name = m_name;
    m_sideComing = std::async(std::launch::async, [location, name]() -> std::unique_ptr<pg::Connection> {
        try {
            // With the settings of this connection that its reads need.
            return std::make_unique<pg::Connection>(location, name, "-c jit=off -c work_mem=64MB",
                                                    "voskare-odb-reads");
        } catch (...) {
            return nullptr;  // the reads go on one connection
        }
    });
}

pg::Connection* PgStore::side()
{
    if (m_sideComing.valid()) {
        // Waited for once; a connection slower than that joins when it is made.
        const auto wait = std::chrono::milliseconds(m_sideWaited ? 0 : kPgSideWaitMs);
        m_sideWaited = true;
        if (m_sideComing.wait_for(wait) == std::future_status::ready)
            m_side = m_sideComing.get();
    }
    // A second connection the server has dropped is given up: one is enough.
    if (m_side && m_side->lost())
        m_side.reset();
    return m_side.get();
}

void PgStore::pageRows(const char* name, const char* statement, const std::vector<std::string>& params, bool checkLoid,
                       const RowSink& sink)
{
    (void)name;
    ReadScope scope(*this);
    // The first page small (the caller waits for it), the next ones four
    // times the one before up to kPgPageRows.
    size_t limit = kPgFirstPageRows;
    auto pageAfter = [&](int64_t after, size_t rows) {
        std::vector<Param> p;
        for (const std::string& s : params)
            p.push_back(pg::text(s));
        p.push_back(pg::text(bigText(after)));
        p.push_back(pg::text(std::to_string(rows)));
        return p;
    };
    bool ahead = false;  // the next page was sent ahead
    const DropAhead dropAhead{*m_conn, ahead};
    Result r = m_conn->once(statement, pageAfter(INT64_MIN, limit), true);
    for (;;) {
        if (!r.ok())
            failReadOn(*m_conn, "cannot read objects");
        const bool last = size_t(r.rows()) < limit;
        limit = std::min(kPgPageRows, 4 * limit);
        // The next page starts after this one's last row: the server reads
        // it while the sink goes through this one.
        if (!last)
            ahead = m_conn->sendAhead(statement, pageAfter(r.int8(r.rows() - 1, 0), limit));
        for (int row = 0; row < r.rows(); ++row) {
            if (ahead && row % kPgDrainRows == 0)
                m_conn->drainAhead();
            const Loid loid = Loid(r.int8(row, 0));
            if (checkLoid && (loidDbid(loid) != m_dbid || loidNumber(loid) == 0))
                throw PError(PError::CorruptDatabase,
                             pgDbText(m_name) + " is damaged: it stores an object " + loidText(loid) + " not of it");
            size_t size;
            const char* data = r.bytes(row, 2, size);
            sink(loid, r.int4(row, 1), data, size);
        }
        if (last)
            return;
        const int64_t after = r.int8(r.rows() - 1, 0);
        if (ahead) {
            ahead = false;
            r = m_conn->takeAhead();
        } else {
            r = m_conn->once(statement, pageAfter(after, limit), true);
        }
    }
}

void PgStore::scanClasses(const std::vector<int32_t>& classIds, const RowSink& sink)
{
    std::vector<int32_t> ids(classIds);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids.empty())
        return;
    std::string list = "{";
    for (size_t i = 0; i < ids.size(); ++i)
        list += (i ? "," : "") + std::to_string(ids[i]);
    list += "}";
    // Evaluated on the server: the rows of those classes, in LOID order, a
    // page at a time.
    pageRows("scanClasses", "SELECT loid, cls, data FROM @.obj WHERE cls = ANY($1::int4[]) AND loid > $2 ORDER BY loid LIMIT $3",
             {list}, true, sink);
}

bool PgStore::exists(Loid loid)
{
    enterRead();
    Result r = m_conn->run("exists", "SELECT 1 FROM @.obj WHERE loid = $1", {pg::text(bigText(int64_t(loid)))});
    if (!r.ok())
        failReadOn(*m_conn, "cannot read object " + loidText(loid));
    return r.rows() > 0;
}

size_t PgStore::count()
{
    enterRead();
    Result r = m_conn->exec("SELECT count(*) FROM @.obj");
    expectOk(*m_conn, r, "cannot count its objects");
    return size_t(r.integer(0, 0));
}

size_t PgStore::countClass(int32_t classId)
{
    enterRead();
    Result r = m_conn->run("countClass", "SELECT count(*) FROM @.obj WHERE cls = $1", {pg::text(std::to_string(classId))});
    expectOk(*m_conn, r, "cannot count the objects of a class");
    return size_t(r.integer(0, 0));
}

size_t PgStore::countClassUpTo(int32_t classId, size_t limit)
{
    if (limit == 0)
        return 0;
    enterRead();
    const size_t bounded = std::min<size_t>(limit, size_t(INT64_MAX));
    Result r = m_conn->run("countClassUpTo", "SELECT count(*) FROM (SELECT 1 FROM @.obj WHERE cls = $1 LIMIT $2) AS c",
                           {pg::text(std::to_string(classId)), pg::text(std::to_string(bounded))});
    expectOk(*m_conn, r, "cannot count the objects of a class");
    return size_t(r.integer(0, 0));
}

void PgStore::rawReadAll(const RowSink& sink)
{
    pageRows("rawAll", "SELECT loid, cls, data FROM @.obj WHERE loid > $1 ORDER BY loid LIMIT $2", {}, false, sink);
}

void PgStore::rawPointReads(const Loid* loids, size_t n, const RowSink& sink)
{
    ReadScope scope(*this);
    for (size_t i = 0; i < n; ++i) {
        Result r = m_conn->run("read", "SELECT cls, data FROM @.obj WHERE loid = $1",
                               {pg::text(bigText(int64_t(loids[i])))}, true);
        if (!r.ok())
            failReadOn(*m_conn, "cannot read object " + loidText(loids[i]));
        if (r.rows() == 0)
            continue;
        size_t size;
        const char* data = r.bytes(0, 1, size);
        sink(loids[i], r.int4(0, 0), data, size);
    }
}

void PgStore::checkIntegrity()
{
    enterRead();
    // The server keeps its own pages sound; what can be wrong is ours: rows
    // of another database or of classes nobody defined.
    Result r = m_conn->once("SELECT count(*) FILTER (WHERE loid < $1 OR loid > $2), "
                            "count(*) FILTER (WHERE cls NOT IN (SELECT id FROM @.class)) FROM @.obj",
                            {pg::text(bigText(int64_t(makeLoid(m_dbid, 1)))),
                             pg::text(bigText(int64_t(makeLoid(m_dbid, kLoidNumberMask))))});
    expectOk(*m_conn, r, "cannot be checked");
    std::string findings;
    if (r.integer(0, 0) > 0)
        findings += r.text(0, 0) + " objects not of this database";
    if (r.integer(0, 1) > 0)
        findings += std::string(findings.empty() ? "" : "; ") + r.text(0, 1) + " objects of unknown classes";
    if (!findings.empty())
        throw PError(PError::CorruptDatabase, pgDbText(m_name) + " is damaged: " + findings);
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
            Result r = m_conn->once("INSERT INTO @.adm_profile(type, name, value) VALUES($1, $2, $3)",
                                    {pg::text(std::to_string(type)), pg::text(row.first),
                                     row.second ? pg::text(*row.second) : pg::null()});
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
        Result ins = run("INSERT INTO @.odb_conn(pid, started, boot, host, \"user\", program, client, session, "
                         "label, trans, connected, server_pid) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, "
                         "pg_backend_pid()) RETURNING id",
                         {pg::text(std::to_string(me.pid)), pg::text(std::to_string(me.started)), pg::text(me.boot),
                          pg::text(me.host), pg::text(me.user), pg::text(me.program), pg::text(names.client),
                          pg::text(names.session), pg::text(names.label),
                          pg::text(std::to_string(int64_t(names.transaction))),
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
            throw PError(PError::NotConnected,
                         "database \"" + m_conn.dbName() + "\": no connection holds its locks");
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
        while (!found.empty() && std::chrono::steady_clock::now() < deadline) {
            Result again = m_conn.exec("SELECT pg_sleep(" + std::string(kLockPollSeconds) + "); " + holders);
            if (!again.ok())
                fail("cannot read its lock table", again);
            found = conflictsIn(again);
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
            Result r = run("SELECT loid, conn, mode FROM @.odb_lock ORDER BY loid, conn", {},
                           "cannot read its lock table");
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

bool PgStore::settleDecision(const std::string& id)
{
    bool done = false;
    runOwnWrite([&] {
        makeCommitTables("odb_decision", kPgDecisionTable);
        Result u = m_conn->run("undecide", "INSERT INTO @.odb_decision(id, done) VALUES($1, false) "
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
        Result r = m_conn->once("SELECT pg_advisory_unlock_shared($1, $2::int4)",
                                {pg::text(std::to_string(lockSpaceOf(m_name))),
                                 pg::text(std::to_string(intentKeyOf(id)))});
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

std::unique_ptr<LockTable> PgStore::openLockTable() { return std::make_unique<PgLockTable>(m_path, m_name); }

}  // namespace odb
