#include "engine/dbid_registry.h"

#include "PError.h"
#include "engine/pg_store.h"
#include "engine/store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace odb {

namespace {

// The registry's connection behind its opaque handle.
inline sqlite3* registryDb(void* handle)
{
    return static_cast<sqlite3*>(handle);
}

// "VKID" in the file header.
constexpr int32_t kRegistryApplicationId = 0x564B4944;
constexpr int kRegistryBusyTimeoutMs = 10000;
constexpr uint32_t kMaxDbid = 65535;

const char* const kRegistrySchema =
    "CREATE TABLE IF NOT EXISTS dbid(id INTEGER PRIMARY KEY CHECK(id BETWEEN 1 AND 65535),"
    " name TEXT UNIQUE NOT NULL, created INTEGER NOT NULL, owner TEXT NOT NULL,"
    " kind TEXT NOT NULL, version INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value) WITHOUT ROWID;"
    "INSERT OR IGNORE INTO meta(key, value) VALUES('format', 1), ('next', 1);";

// A prepared statement freed at the end of its scope.
class Query {
public:
    Query(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Query() { sqlite3_finalize(m_stmt); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    bool ok() const { return m_rc == SQLITE_OK; }
    sqlite3_stmt* get() const { return m_stmt; }
    void bind(int i, const std::string& s) { sqlite3_bind_text(m_stmt, i, s.data(), int(s.size()), SQLITE_TRANSIENT); }
    void bind(int i, int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
    int step() { return sqlite3_step(m_stmt); }
    int64_t integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
    std::string text(int col) const
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return t ? std::string(t, size_t(sqlite3_column_bytes(m_stmt, col))) : std::string();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

constexpr const char* kRecordColumns = "SELECT id, name, created, owner, kind, version, location, making FROM dbid";
// A database being made is not registered yet: only its id is taken.
constexpr const char* kFinished = " WHERE making=''";

DbidRecord recordOf(const Query& q)
{
    DbidRecord r;
    r.dbid = uint16_t(q.integer(0));
    r.name = q.text(1);
    r.created = q.integer(2);
    r.owner = q.text(3);
    r.kind = q.text(4);
    r.version = int32_t(q.integer(5));
    r.location = q.text(6);
    r.makingIn = q.text(7);
    return r;
}

// Holds an exclusive lock on a side file while the registry is opened.
class SetUpLock {
public:
    explicit SetUpLock(const std::string& path)
    {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            throw PError(PError::CommitFailed, "the database-id registry lock " + path + " cannot be opened");
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                throw PError(PError::CommitFailed, "the database-id registry lock " + path + " cannot be taken");
            }
        }
    }
    ~SetUpLock() { ::close(m_fd); }
    SetUpLock(const SetUpLock&) = delete;
    SetUpLock& operator=(const SetUpLock&) = delete;

private:
    int m_fd = -1;
};

}  // namespace

std::string currentUserName()
{
    for (const char* var : {"USER", "LOGNAME"}) {
        const char* value = std::getenv(var);
        if (value && *value)
            return value;
    }
    std::vector<char> buf(4096);
    passwd pw;
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(getuid());
}

std::string defaultServerLocation()
{
    const char* v = std::getenv("VOSKARE_DB_SERVER");
    return v ? std::string(v) : std::string();
}

std::string DbidRegistry::locationIn(const std::string& folder, const std::string& name)
{
    const auto record = recordIn(folder, name);
    return record ? record->location : std::string();
}

std::optional<DbidRecord> DbidRegistry::recordIn(const std::string& folder, const std::string& name)
{
    struct stat st;
    if (folder.empty() || ::stat((folder + "/" + kFileName).c_str(), &st) != 0)
        return std::nullopt;
    DbidRegistry registry(folder);
    return registry.lookup(name);
}

std::string DbidRegistry::folderFor(const std::string& dbRoot)
{
    const char* dbid = std::getenv("VERSANT_DBID");
    return dbid && *dbid ? std::string(dbid) : dbRoot;
}

DbidRegistry::DbidRegistry(const std::string& folder)
{
    struct stat st;
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw PError(PError::BadArgument, "the database-id folder \"" + folder + "\" is not a folder");
    m_path = folder + "/" + kFileName;
    // Two processes making the registry at the same moment would both try to
    // switch the new file to WAL; SQLite refuses one of them at once instead of
    // waiting. A lock file serialises the setting up.
    SetUpLock setUpLock(m_path + ".lock");
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(m_path.c_str(), &opened,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    m_handle = opened;
    if (rc != SQLITE_OK) {
        const std::string why = registryDb(m_handle) ? sqlite3_errmsg(registryDb(m_handle)) : sqlite3_errstr(rc);
        sqlite3_close_v2(registryDb(m_handle));
        throw PError(PError::CorruptDatabase, "the database-id registry " + m_path + " cannot be opened: " + why);
    }
    try {
        setUp();
    } catch (...) {
        sqlite3_close_v2(registryDb(m_handle));
        throw;
    }
}

DbidRegistry::~DbidRegistry()
{
    sqlite3_close_v2(registryDb(m_handle));
}

void DbidRegistry::fail(int number, const std::string& what)
{
    const std::string text =
        "the database-id registry " + m_path + ": " + what + ": " + sqlite3_errmsg(registryDb(m_handle));
    if (!sqlite3_get_autocommit(registryDb(m_handle)))
        sqlite3_exec(registryDb(m_handle), "ROLLBACK", nullptr, nullptr, nullptr);
    throw PError(number, text);
}

// A new (empty) file becomes a registry; an existing one must be ours.
void DbidRegistry::setUp()
{
    sqlite3_extended_result_codes(registryDb(m_handle), 1);
    sqlite3_busy_timeout(registryDb(m_handle), kRegistryBusyTimeoutMs);

    auto readState = [&](int32_t& appId, int& tables) {
        Query a(registryDb(m_handle), "PRAGMA application_id");
        if (!a.ok() || a.step() != SQLITE_ROW)
            fail(PError::CorruptDatabase, "cannot be read");
        appId = int32_t(a.integer(0));
        Query t(registryDb(m_handle), "SELECT count(*) FROM sqlite_schema");
        if (!t.ok() || t.step() != SQLITE_ROW)
            fail(PError::CorruptDatabase, "cannot be read");
        tables = int(t.integer(0));
    };
    int32_t appId = 0;
    int tables = 0;
    readState(appId, tables);
    if (appId != kRegistryApplicationId) {
        if (appId != 0 || tables != 0)
            throw PError(PError::CorruptDatabase, m_path + " is not a database-id registry");
        if (sqlite3_exec(registryDb(m_handle), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(PError::CommitFailed, "cannot be set up");
        begin();
        // Another process may have set it up while we waited for the lock.
        readState(appId, tables);
        if (appId != kRegistryApplicationId) {
            if (appId != 0 || tables != 0)
                fail(PError::CorruptDatabase, "is not a database-id registry");
            const std::string sql = "PRAGMA application_id=" + std::to_string(kRegistryApplicationId);
            if (sqlite3_exec(registryDb(m_handle), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
                sqlite3_exec(registryDb(m_handle), kRegistrySchema, nullptr, nullptr, nullptr) != SQLITE_OK)
                fail(PError::CommitFailed, "cannot be set up");
        }
        commit();
    }
    Query check(registryDb(m_handle),
                "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name IN ('dbid','meta')");
    if (!check.ok() || check.step() != SQLITE_ROW)
        fail(PError::CorruptDatabase, "cannot be read");
    if (check.integer(0) != 2)
        throw PError(PError::CorruptDatabase, m_path + " is not a database-id registry: tables are missing");
    sqlite3_exec(registryDb(m_handle), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Registries from before databases could live on a server.
    Query loc(registryDb(m_handle), "SELECT count(*) FROM pragma_table_info('dbid') WHERE name='location'");
    if (!loc.ok() || loc.step() != SQLITE_ROW)
        fail(PError::CorruptDatabase, "cannot be read");
    if (loc.integer(0) == 0) {
        begin();
        Query again(registryDb(m_handle), "SELECT count(*) FROM pragma_table_info('dbid') WHERE name='location'");
        if (!again.ok() || again.step() != SQLITE_ROW)
            fail(PError::CorruptDatabase, "cannot be read");
        if (again.integer(0) == 0 &&
            sqlite3_exec(registryDb(m_handle), "ALTER TABLE dbid ADD COLUMN location TEXT NOT NULL DEFAULT ''", nullptr,
                         nullptr, nullptr) != SQLITE_OK)
            fail(PError::CommitFailed, "cannot be upgraded");
        commit();
    }
    // Registries from before a registration waited for its database.
    auto hasMaking = [&] {
        Query q(registryDb(m_handle), "SELECT count(*) FROM pragma_table_info('dbid') WHERE name='making'");
        if (!q.ok() || q.step() != SQLITE_ROW)
            fail(PError::CorruptDatabase, "cannot be read");
        return q.integer(0) != 0;
    };
    if (!hasMaking()) {
        begin();
        if (!hasMaking() &&
            sqlite3_exec(registryDb(m_handle), "ALTER TABLE dbid ADD COLUMN making TEXT NOT NULL DEFAULT ''", nullptr,
                         nullptr, nullptr) != SQLITE_OK)
            fail(PError::CommitFailed, "cannot be upgraded");
        commit();
    }
}

void DbidRegistry::begin()
{
    if (sqlite3_exec(registryDb(m_handle), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(PError::CommitFailed, "cannot be locked");
}

void DbidRegistry::commit()
{
    if (sqlite3_exec(registryDb(m_handle), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(PError::CommitFailed, "cannot be written");
}

void DbidRegistry::rollback()
{
    if (!sqlite3_get_autocommit(registryDb(m_handle)))
        sqlite3_exec(registryDb(m_handle), "ROLLBACK", nullptr, nullptr, nullptr);
}

uint16_t DbidRegistry::allocate(const std::string& name, const std::string& kind, int32_t version,
                                const std::string& location)
{
    return insert(name, kind, version, location, std::string());
}

uint16_t DbidRegistry::reserve(const std::string& name, const std::string& kind, int32_t version,
                               const std::string& location, const std::string& root)
{
    const std::string makingIn = location.empty() ? root : location;
    if (makingIn.empty())
        throw PError(PError::BadArgument, "a database being made needs the place it is made in");
    return insert(name, kind, version, location, makingIn);
}

bool DbidRegistry::changeRecord(const std::string& name, const char* sql, const char* doing)
{
    const std::string base = checkDatabaseName(name);
    begin();
    Query q(registryDb(m_handle), sql);
    q.bind(1, base);
    if (!q.ok() || q.step() != SQLITE_DONE)
        fail(PError::CommitFailed, std::string("cannot ") + doing + " database \"" + base + "\"");
    const bool changed = sqlite3_changes(registryDb(m_handle)) > 0;
    commit();
    return changed;
}

std::vector<DbidRecord> DbidRegistry::records(const std::string& sql)
{
    std::vector<DbidRecord> found;
    Query q(registryDb(m_handle), sql.c_str());
    int rc = q.ok() ? SQLITE_ROW : SQLITE_ERROR;
    while (rc == SQLITE_ROW && (rc = q.step()) == SQLITE_ROW)
        found.push_back(recordOf(q));
    if (rc != SQLITE_DONE)
        fail(PError::CorruptDatabase, "cannot be read");
    return found;
}

bool DbidRegistry::finish(const std::string& name)
{
    return changeRecord(name, "UPDATE dbid SET making='' WHERE name=?1 AND making<>''", "register");
}

std::vector<DbidRecord> DbidRegistry::unfinished()
{
    std::string query(kRecordColumns);
    query += " WHERE making<>'' ORDER BY id";
    return records(query);
}

uint16_t DbidRegistry::insert(const std::string& name, const std::string& kind, int32_t version,
                              const std::string& location, const std::string& makingIn)
{
    const std::string base = checkDatabaseName(name);
    if (!location.empty())
        parseServerLocation(location);
    begin();
    try {
        {
            Query q(registryDb(m_handle), "SELECT id, making FROM dbid WHERE name=?1");
            q.bind(1, base);
            const int rc = q.ok() ? q.step() : SQLITE_ERROR;
            if (rc == SQLITE_ROW)
                throw PError(PError::BadArgument, "database \"" + base + "\" is " +
                                                      (q.text(1).empty() ? "registered already" : "being made") +
                                                      " (id " + std::to_string(q.integer(0)) + ")");
            if (rc != SQLITE_DONE)
                fail(PError::CommitFailed, "cannot be read");
        }
        uint32_t next = 1;
        {
            Query q(registryDb(m_handle), "SELECT value FROM meta WHERE key='next'");
            if (q.ok() && q.step() == SQLITE_ROW)
                next = uint32_t(q.integer(0));
            if (next < 1 || next > kMaxDbid)
                next = 1;
        }
        std::vector<bool> used(kMaxDbid + 1, false);
        {
            Query q(registryDb(m_handle), "SELECT id FROM dbid");
            int rc = q.ok() ? SQLITE_ROW : SQLITE_ERROR;
            while (rc == SQLITE_ROW && (rc = q.step()) == SQLITE_ROW) {
                const int64_t id = q.integer(0);
                if (id >= 1 && id <= int64_t(kMaxDbid))
                    used[size_t(id)] = true;
            }
            if (rc != SQLITE_DONE)
                fail(PError::CommitFailed, "cannot be read");
        }
        uint32_t id = 0;
        for (uint32_t i = 0; i < kMaxDbid && id == 0; ++i) {
            const uint32_t candidate = (next - 1 + i) % kMaxDbid + 1;
            if (!used[candidate])
                id = candidate;
        }
        if (id == 0)
            throw PError(PError::CommitFailed, "no database id is free: all 65535 are registered");

        Query ins(registryDb(m_handle), "INSERT INTO dbid(id, name, created, owner, kind, version, location, making) "
                                        "VALUES(?1,?2,?3,?4,?5,?6,?7,?8)");
        ins.bind(1, int64_t(id));
        ins.bind(2, base);
        ins.bind(3, int64_t(std::time(nullptr)));
        ins.bind(4, currentUserName());
        ins.bind(5, kind);
        ins.bind(6, int64_t(version));
        ins.bind(7, location);
        ins.bind(8, makingIn);
        if (!ins.ok() || ins.step() != SQLITE_DONE)
            fail(PError::CommitFailed, "cannot register database \"" + base + "\"");
        Query upd(registryDb(m_handle), "INSERT OR REPLACE INTO meta(key, value) VALUES('next', ?1)");
        upd.bind(1, int64_t(id % kMaxDbid + 1));
        if (!upd.ok() || upd.step() != SQLITE_DONE)
            fail(PError::CommitFailed, "cannot be written");
        commit();
        return uint16_t(id);
    } catch (...) {
        rollback();
        throw;
    }
}

std::optional<DbidRecord> DbidRegistry::lookup(const std::string& name)
{
    const std::string base = checkDatabaseName(name);
    Query q(registryDb(m_handle), (std::string(kRecordColumns) + kFinished + " AND name=?1").c_str());
    q.bind(1, base);
    const int rc = q.ok() ? q.step() : SQLITE_ERROR;
    if (rc == SQLITE_ROW)
        return recordOf(q);
    if (rc != SQLITE_DONE)
        fail(PError::CorruptDatabase, "cannot be read");
    return std::nullopt;
}

std::optional<DbidRecord> DbidRegistry::lookup(uint16_t dbid)
{
    Query q(registryDb(m_handle), (std::string(kRecordColumns) + kFinished + " AND id=?1").c_str());
    q.bind(1, int64_t(dbid));
    const int rc = q.ok() ? q.step() : SQLITE_ERROR;
    if (rc == SQLITE_ROW)
        return recordOf(q);
    if (rc != SQLITE_DONE)
        fail(PError::CorruptDatabase, "cannot be read");
    return std::nullopt;
}

bool DbidRegistry::remove(const std::string& name)
{
    return changeRecord(name, "DELETE FROM dbid WHERE name=?1", "unregister");
}

std::vector<DbidRecord> DbidRegistry::list()
{
    return records(std::string(kRecordColumns) + kFinished + " ORDER BY id");
}

}  // namespace odb
