#pragma once
// What the sources of the server back end share (pg_store*.cpp): the names
// and sizes of its tables and pages, the binary forms of the server, the
// libpq connection with its results and parameters, and the read scope.

#include "engine/pg_store.h"

#include "PError.h"

#include <libpq-fe.h>

#include <endian.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace odb {

namespace pg_store_detail {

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
const char* const kPgLocationKeys[] = {"host",    "hostaddr", "port",        "dbname",          "user",
                                       "service", "sslmode",  "sslrootcert", "connect_timeout", "target_session_attrs"};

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

// Rows written by one statement: a round trip and a statement's start per
// row cost about ten times what the server spends storing the row. The
// rows' bytes are bounded too, so that a statement's parameters stay a few
// megabytes.
constexpr size_t kPgInsertRows = 4096;
constexpr size_t kPgInsertBytes = size_t(8) << 20;

std::string pgDbText(const std::string& name);
std::string withSchema(const std::string& sql, const std::string& schema);
int32_t lockSpaceOf(const std::string& name);
std::string bigText(int64_t v);

// The one-key advisory lock that serialises lock requests on an object: one
// of kLockStripes per database, so a request holds at most kLockStripes
// locks of the server's shared lock table (64 per transaction by default)
// whatever its size. Requests on different objects of one stripe wait for
// each other briefly (two round trips), never for each other's clients.
constexpr int64_t kLockStripes = 32;
constexpr int kLockStripeShift = 59;  // the top five bits of the hash: 32 stripes
static_assert(kLockStripes == int64_t(1) << (64 - kLockStripeShift));

int64_t stripeKeyOf(int32_t space, Loid loid);
uint64_t readBe64(const char* p);
uint32_t readBe32(const char* p);
void putBe32(std::string& out, uint32_t v);
void putBe64(std::string& out, uint64_t v);
std::string int8Array(const Loid* loids, size_t n);
void arrayHeader(std::string& out, uint32_t elementOid, size_t n);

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

Loid clashingLoid(const char* detail);

}  // namespace pg_store_detail

using namespace pg_store_detail;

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

Param text(std::string v);
Param binary(std::string v);
Param null();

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
            throw PError(PError::NotConnected,
                         pgDbText(dbName) + ": its server (" + location + ") cannot be reached: " + trimmed(why));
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
        PQsetNoticeProcessor(
            m_conn, [](void*, const char*) {}, nullptr);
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
        if (!PQsendQueryParams(m_conn, withSchema(sql, m_schema).c_str(), int(params.size()), nullptr, values.data(),
                               lengths.data(), formats.data(), 1))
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
        return Result(PQexecPrepared(m_conn, name, int(params.size()), values.data(), lengths.data(), formats.data(),
                                     binaryResult ? 1 : 0));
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
        bool streaming = false;         // its data still comes from the socket
        std::vector<std::string> kept;  // data taken off the socket for another statement
        size_t nextKept = 0;
        std::string current;    // the piece given last, when kept
        char* piece = nullptr;  // the piece given last, libpq's
        Result end;             // how it ended
        bool failed = false;    // it could not be sent or read through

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

namespace pg_store_detail {

[[noreturn]] void failReadOn(pg::Connection& c, const std::string& what);
void expectOk(pg::Connection& c, const Result& r, const std::string& what);
bool schemaExists(pg::Connection& c);

}  // namespace pg_store_detail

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

}  // namespace odb
