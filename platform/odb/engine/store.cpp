// SqliteStore: the embedded back end of the object store. One SQLite file in WAL mode per database
// (<root>/<name>/db.sqlite), spoken to through one connection per open database, one thread at a time.
//
// The file. An object is a row of obj(pos, loid, cls, data): data its stored form, cls the number of its class
// in class(id, name, layout), pos its position and the row's key. A position is the cluster number of the anchor
// the object was placed near (obj_cluster; 0 for none) above its object number (kLoidDbShift bits), so that the
// objects placed near one anchor, a project's say, lie together in the file in the order they were numbered; the
// unique index obj_loid finds an object's position. meta holds the format, the database id, the name and the
// next object number; odb_conn and odb_lock the sessions and the locks of the lock manager; the adm_ tables the
// users, profiles and super classes. kSchemaSteps brings a file from each format to the next: a new table goes
// into a new step, and an older file is upgraded when it is opened.
//
// Reads. A group read (readRows) first tries the rows where the objects most likely are, their clusters guessed
// from those met for blocks of object numbers (a position holds its object number, so a row found there is the
// object's only row); the LOID index finds the rest, read in position order: runs of close positions by one
// range scan each, the others by look-ups. Statements that belong together run in one read transaction
// (ReadScope) and so see one snapshot; prepared statements are leased (Lease), and one still stepping in an
// outer call is used through a copy.
//
// Writes and the log. A commit returns once its pages are in the log; copying a long log into the file is left
// to a thread and connection of the store's own (LogCopier, a passive checkpoint), which changes nothing of what
// the commit made durable. A database is made in a hidden folder and renamed into place, so that no half-made
// database ever stands under its name. One is removed only when its folder holds nothing but our files, no
// session of this process has it open (openFiles), and no other process holds the shared lock that every
// connection keeps in the -shm file.

#include "engine/file_io.h"
#include "engine/link_mark.h"
#include "engine/lock_manager.h"
#include "engine/sqlite_store.h"

#include "PError.h"
#include "engine/node.h"
#include "win_file.h"
#include "win_path.h"

#include <sqlite3.h>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <utility>

namespace odb {

namespace {

// "VKOD" in the file header: tells our databases from any other SQLite file.
constexpr int32_t kApplicationId = 0x564B4F44;

// The link marks' column and index (format 4). The index holds the rows whose
// mark is not 0: the few objects without the links of the mark, and those whose
// mark is not known.
#define kMarkColumnStep "ALTER TABLE obj ADD COLUMN mark INTEGER;"
#define kMarkIndexStep "CREATE INDEX obj_mark ON obj(loid, mark) WHERE mark IS NOT 0;"

// Each entry brings the file from format i to format i + 1. A new table (the
// lock and connection tables, say) goes into a new entry, and
// Store::kFormatVersion rises with it; older files are upgraded on open.
const char* const kSchemaSteps[] = {
    // format 1: objects, classes, meta
    "CREATE TABLE obj(loid INTEGER PRIMARY KEY, cls INTEGER NOT NULL, data BLOB NOT NULL);"
    "CREATE INDEX obj_cls ON obj(cls);"
    "CREATE TABLE class(id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL, layout TEXT NOT NULL);"
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value) WITHOUT ROWID;",
    // format 2: the sessions connected to the database and the locks they
    // hold (see the lock manager)
    "CREATE TABLE odb_conn(id INTEGER PRIMARY KEY AUTOINCREMENT, pid INTEGER NOT NULL, started INTEGER NOT NULL,"
    " boot TEXT NOT NULL, host TEXT NOT NULL, user TEXT NOT NULL, program TEXT NOT NULL, client TEXT NOT NULL,"
    " session TEXT NOT NULL, label TEXT NOT NULL, trans INTEGER NOT NULL, connected INTEGER NOT NULL);"
    "CREATE TABLE odb_lock(loid INTEGER NOT NULL, conn INTEGER NOT NULL, mode INTEGER NOT NULL,"
    " PRIMARY KEY(loid, conn)) WITHOUT ROWID;"
    "CREATE INDEX odb_lock_conn ON odb_lock(conn);",
    // format 3: objects stored by position, so that the objects placed near
    // one anchor (a project's, say) lie together in the file. A position is
    // the anchor's cluster number (obj_cluster; 0 for objects placed nowhere)
    // above the object's number (kLoidDbShift bits): within a cluster objects
    // keep the order they were numbered in. The LOID index finds an object's
    // position. Stored objects start placed nowhere, in their old order.
    "CREATE TABLE obj_by_pos(pos INTEGER PRIMARY KEY, loid INTEGER NOT NULL, cls INTEGER NOT NULL,"
    " data BLOB NOT NULL);"
    "INSERT INTO obj_by_pos(pos, loid, cls, data) SELECT loid & 281474976710655, loid, cls, data FROM obj"
    " ORDER BY loid;"
    "DROP TABLE obj;"
    "ALTER TABLE obj_by_pos RENAME TO obj;"
    "CREATE UNIQUE INDEX obj_loid ON obj(loid);"
    "CREATE INDEX obj_cls ON obj(cls);"
    "CREATE TABLE IF NOT EXISTS obj_cluster(id INTEGER PRIMARY KEY, anchor INTEGER UNIQUE NOT NULL);",
    // format 4: every row's link mark (engine/link_mark.h), written with the
    // row by odb_mark, and an index of the rows whose mark is not 0. An
    // upgraded file gets its marks made before the index (see upgrade).
    kMarkColumnStep kMarkIndexStep,
};
static_assert(kLoidDbShift == 48, "format 3's upgrade step masks the object number with 2^48 - 1");
static_assert(std::size(kSchemaSteps) == Store::kFormatVersion);

// The meta keys.
constexpr const char* kMetaFormat = "format";
constexpr const char* kMetaDbid = "dbid";
constexpr const char* kMetaName = "name";
constexpr const char* kMetaCreated = "created";
constexpr const char* kMetaNextNumber = "next_number";
// The declaration the file's marks were made under (linkMarkSignature), and a
// flag set by a program without the declaration when it writes (its rows'
// marks are not known).
constexpr const char* kMetaLinkMark = "link_mark";
constexpr const char* kMetaMarkGaps = "link_mark_gaps";

// Files SQLite keeps beside a database file; a folder holding anything else is
// not a database folder of ours.
const char* const kOurFiles[] = {"db.sqlite", "db.sqlite-wal", "db.sqlite-shm", "db.sqlite-journal"};

// A database being made is built in a hidden folder of this prefix.
constexpr const char* kNewFolderPrefix = ".odb-new-";

// Byte of the -shm file on which every open connection keeps a shared lock
// (SQLite's unix VFS, "DMS" slot). A write lock there succeeds only when no
// other process has the database open.
constexpr off_t kShmDmsByte = 128;

// A meta value as an integer: stored as one, or as the text of one (what
// writeMeta stores).
bool integerOf(sqlite3_stmt* st, int column, int64_t& value)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER:
        value = sqlite3_column_int64(st, column);
        return true;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        if (!text || !*text)
            return false;
        char* end = nullptr;
        errno = 0;
        value = std::strtoll(text, &end, 10);
        return errno == 0 && *end == '\0';
    }
    default:
        return false;
    }
}

std::string dbText(const std::string& name)
{
    return "database \"" + name + "\"";
}

// The databases this process has open, by device and inode of their file, so
// that remove() can refuse them (and never touches the -shm file of a
// database this process uses: closing any descriptor of a file drops the
// process's POSIX locks on it).
// Never destroyed: a session that a static object ends at exit closes its
// files after the statics made later are gone.
std::mutex& openFilesMutex()
{
    static std::mutex& m = *new std::mutex;
    return m;
}
std::multiset<std::pair<uint64_t, uint64_t>>& openFiles()
{
    static auto& files = *new std::multiset<std::pair<uint64_t, uint64_t>>;
    return files;
}

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Closes a connection that has not become a Store yet.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

// Runs a statement that yields no rows we need; returns SQLite's result code.
int execSql(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// --- odb_loids(pointer, count): the rows of a caller's array of LOIDs -------
//
// Group reads join this over the object table: one statement run for the
// whole array, the object cursor walking forward through sorted keys. It
// measured about twice as fast as one point lookup per LOID, and faster than
// batches of IN lists, which build a temporary index per batch.

constexpr const char* kLoidArrayType = "odb_loids";

struct LoidCursor {
    sqlite3_vtab_cursor base;
    const uint64_t* loids;
    sqlite3_int64 count;
    sqlite3_int64 index;
};

int loidsConnect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** vtab, char**)
{
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(value INTEGER, ptr HIDDEN, cnt HIDDEN)");
    if (rc != SQLITE_OK)
        return rc;
    auto* v = static_cast<sqlite3_vtab*>(sqlite3_malloc(sizeof(sqlite3_vtab)));
    if (!v)
        return SQLITE_NOMEM;
    std::memset(v, 0, sizeof(*v));
    *vtab = v;
    return SQLITE_OK;
}

int loidsDisconnect(sqlite3_vtab* vtab)
{
    sqlite3_free(vtab);
    return SQLITE_OK;
}

int loidsBestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    int ptrArg = -1, countArg = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.op != SQLITE_INDEX_CONSTRAINT_EQ || (c.iColumn != 1 && c.iColumn != 2))
            continue;
        if (!c.usable)
            return SQLITE_CONSTRAINT;
        (c.iColumn == 1 ? ptrArg : countArg) = i;
    }
    if (ptrArg < 0 || countArg < 0)
        return SQLITE_CONSTRAINT;
    info->aConstraintUsage[ptrArg].argvIndex = 1;
    info->aConstraintUsage[ptrArg].omit = 1;
    info->aConstraintUsage[countArg].argvIndex = 2;
    info->aConstraintUsage[countArg].omit = 1;
    info->estimatedCost = 1;
    info->estimatedRows = 100;
    return SQLITE_OK;
}

int loidsOpen(sqlite3_vtab*, sqlite3_vtab_cursor** cursor)
{
    auto* c = static_cast<LoidCursor*>(sqlite3_malloc(sizeof(LoidCursor)));
    if (!c)
        return SQLITE_NOMEM;
    std::memset(c, 0, sizeof(*c));
    *cursor = &c->base;
    return SQLITE_OK;
}

int loidsClose(sqlite3_vtab_cursor* cursor)
{
    sqlite3_free(cursor);
    return SQLITE_OK;
}

int loidsFilter(sqlite3_vtab_cursor* cursor, int, const char*, int argc, sqlite3_value** argv)
{
    auto* c = reinterpret_cast<LoidCursor*>(cursor);
    c->loids = nullptr;
    c->count = 0;
    c->index = 0;
    if (argc == 2) {
        c->loids = static_cast<const uint64_t*>(sqlite3_value_pointer(argv[0], kLoidArrayType));
        c->count = c->loids ? sqlite3_value_int64(argv[1]) : 0;
    }
    return SQLITE_OK;
}

int loidsNext(sqlite3_vtab_cursor* cursor)
{
    auto* c = reinterpret_cast<LoidCursor*>(cursor);
    // An immediate repeat is the same object: report it once.
    const uint64_t current = c->loids[c->index];
    do
        ++c->index;
    while (c->index < c->count && c->loids[c->index] == current);
    return SQLITE_OK;
}

int loidsEof(sqlite3_vtab_cursor* cursor)
{
    auto* c = reinterpret_cast<LoidCursor*>(cursor);
    return c->index >= c->count;
}

int loidsColumn(sqlite3_vtab_cursor* cursor, sqlite3_context* ctx, int column)
{
    auto* c = reinterpret_cast<LoidCursor*>(cursor);
    if (column == 0)
        sqlite3_result_int64(ctx, sqlite3_int64(c->loids[c->index]));
    return SQLITE_OK;
}

int loidsRowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid)
{
    *rowid = reinterpret_cast<LoidCursor*>(cursor)->index;
    return SQLITE_OK;
}

const sqlite3_module kLoidsModule = {
    0,        // iVersion
    nullptr,  // xCreate: eponymous only
    loidsConnect,
    loidsBestIndex,
    loidsDisconnect,
    nullptr,  // xDestroy
    loidsOpen,
    loidsClose,
    loidsFilter,
    loidsNext,
    loidsEof,
    loidsColumn,
    loidsRowid,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,  // xUpdate .. xRename
    nullptr,
    nullptr,
    nullptr,
    nullptr,  // xSavepoint .. xShadowName
};

// Reads the application id from a database file's header without SQLite, so
// that looking at a file never writes to it or to its WAL.
bool fileHasOurHeader(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char header[100];
    const ssize_t n = ::pread(fd, header, sizeof(header), 0);
    ::close(fd);
    if (n != ssize_t(sizeof(header)) || std::memcmp(header, "SQLite format 3", 16) != 0)
        return false;
    const uint32_t appId =
        uint32_t(header[68]) << 24 | uint32_t(header[69]) << 16 | uint32_t(header[70]) << 8 | uint32_t(header[71]);
    return appId == uint32_t(kApplicationId);
}

}  // namespace

// --- names and places ---------------------------------------------------------

std::string databaseBaseName(const std::string& name)
{
    return name.substr(0, name.find('@'));
}

std::string checkDatabaseName(const std::string& name)
{
    const std::string base = databaseBaseName(name);
    const char* why = nullptr;
    if (base.empty())
        why = "it is empty";
    else if (base == "." || base == "..")
        why = "it names a folder of its own";
    else if (base.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        why = "it contains a path separator or a NUL";
    else if (base[0] == '-')
        why = "it starts with \"-\"";
    if (why)
        throw PError(PError::BadArgument, "\"" + name + "\" is not a database name: " + why);
    // "name@othermachine" must never be served by a database of this one.
    requireLocalNode(name);
    return base;
}

std::string databaseFolder(const std::string& root, const std::string& name)
{
    if (root.empty())
        throw PError(PError::BadArgument, "no database root is set");
    return root + "/" + checkDatabaseName(name);
}

std::string databaseFile(const std::string& root, const std::string& name)
{
    return databaseFolder(root, name) + "/" + Store::kFileName;
}

bool databaseExists(const std::string& root, const std::string& name)
{
    return isRegularFile(databaseFile(root, name));
}

std::vector<std::string> listDatabases(const std::string& root)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(root.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name[0] == '-' || name.find('@') != std::string::npos ||
            name.find('\\') != std::string::npos || name.rfind(kNewFolderPrefix, 0) == 0)
            continue;
        if (isRegularFile(root + "/" + name + "/" + Store::kFileName))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// --- statement leases and read snapshots ---------------------------------------

class SqliteStore::Lease {
public:
    Lease(SqliteStore& store, Stmt& slot) : m_slot(slot)
    {
        if (!slot.busy) {
            slot.busy = true;
            m_stmt = slot.stmt;
            return;
        }
        // The statement is stepping in an outer call: use a copy of it.
        const int rc = sqlite3_prepare_v2(store.m_db, sqlite3_sql(slot.stmt), -1, &m_stmt, nullptr);
        if (rc != SQLITE_OK)
            store.failRead("cannot prepare a statement", rc);
        m_own = true;
    }
    ~Lease()
    {
        sqlite3_reset(m_stmt);
        if (m_own)
            sqlite3_finalize(m_stmt);
        else
            m_slot.busy = false;
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }

private:
    Stmt& m_slot;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_own = false;
};

// Holds one read transaction over a sequence of statements, so that what they
// return comes from one snapshot (and the WAL read lock is taken once).
// Inside an open transaction it does nothing.
class SqliteStore::ReadScope {
public:
    explicit ReadScope(SqliteStore& store) : m_store(store)
    {
        store.enterRead();
        if (!sqlite3_get_autocommit(store.m_db))
            return;
        store.mapFile(true);
        Lease begin(store, store.m_begin);
        const int rc = sqlite3_step(begin.get());
        if (rc != SQLITE_DONE) {
            store.mapFile(false);
            store.failRead("cannot start reading", rc);
        }
        m_began = true;
    }
    ~ReadScope()
    {
        if (!m_began)
            return;
        if (!sqlite3_get_autocommit(m_store.m_db)) {
            sqlite3_stmt* commit = m_store.m_commit.stmt;
            if (sqlite3_step(commit) != SQLITE_DONE)
                execSql(m_store.m_db, "ROLLBACK");
            sqlite3_reset(commit);
        }
        m_store.mapFile(false);
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    SqliteStore& m_store;
    bool m_began = false;
};

// --- create, open, remove -------------------------------------------------------

void SqliteStore::create(const std::string& root, const std::string& name, uint16_t dbid)
{
    useOwnTempFolder();
    const std::string base = checkDatabaseName(name);
    const std::string folder = databaseFolder(root, base);
    if (dbid == 0)
        throw PError(PError::BadArgument, "cannot create " + dbText(base) + ": database id 0 is not valid");
    struct stat st;
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw PError(PError::BadArgument,
                     "cannot create " + dbText(base) + ": the database root " + root + " is not a folder");
    if (::lstat(folder.c_str(), &st) == 0)
        throw PError(PError::BadArgument, "cannot create " + dbText(base) + ": it exists already");

    // Build the database in a hidden folder and rename it into place, so that
    // a crash or a failure never leaves a half-made database under its name.
    std::string temp = root + "/" + kNewFolderPrefix + "XXXXXX";
    if (!::mkdtemp(temp.data()))
        throw PError(PError::CommitFailed, "cannot create " + dbText(base) + ": " + osError(errno));
    auto fail = [&](const std::string& why) {
        std::error_code ec;
        std::filesystem::remove_all(temp, ec);
        throw PError(PError::CommitFailed, "cannot create " + dbText(base) + ": " + why);
    };

    {
        const std::string path = temp + "/" + kFileName;
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        DbHandle db(raw);
        if (rc != SQLITE_OK)
            fail(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        sqlite3_extended_result_codes(raw, 1);
        rc = execSql(raw, "PRAGMA journal_mode=WAL");
        if (rc == SQLITE_OK)
            rc = execSql(raw, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK)
            rc = execSql(raw, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
        for (const char* step : kSchemaSteps)
            if (rc == SQLITE_OK)
                rc = execSql(raw, step);
        if (rc == SQLITE_OK) {
            sqlite3_stmt* put = nullptr;
            rc = sqlite3_prepare_v2(raw, "INSERT INTO meta(key, value) VALUES(?1, ?2)", -1, &put, nullptr);
            auto putInt = [&](const char* key, int64_t value) {
                if (rc != SQLITE_OK)
                    return;
                sqlite3_bind_text(put, 1, key, -1, SQLITE_STATIC);
                sqlite3_bind_int64(put, 2, value);
                rc = sqlite3_step(put) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(raw);
                sqlite3_reset(put);
            };
            putInt(kMetaFormat, kFormatVersion);
            putInt(kMetaDbid, dbid);
            putInt(kMetaCreated, int64_t(std::time(nullptr)));
            putInt(kMetaNextNumber, 1);
            auto putText = [&](const char* key, const std::string& value) {
                if (rc != SQLITE_OK)
                    return;
                sqlite3_bind_text(put, 1, key, -1, SQLITE_STATIC);
                sqlite3_bind_text(put, 2, value.data(), int(value.size()), SQLITE_STATIC);
                rc = sqlite3_step(put) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(raw);
                sqlite3_reset(put);
            };
            putText(kMetaName, base);
            // No rows yet: their marks are this program's from the start.
            if (linkMarkDeclared())
                putText(kMetaLinkMark, linkMarkSignature());
            sqlite3_finalize(put);
        }
        if (rc == SQLITE_OK)
            rc = execSql(raw, "COMMIT");
        if (rc != SQLITE_OK)
            fail(sqlite3_errmsg(raw));
        // Closing the only connection checkpoints the WAL into the file.
        if (sqlite3_close(db.release()) != SQLITE_OK)
            fail("the new file cannot be closed");
    }

    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) != 0) {
        int err = errno;
        if (err == EINVAL || err == ENOSYS) {
            // A file system without RENAME_NOREPLACE: a plain rename never
            // replaces a folder that has files; check for an empty one first.
            err = ::lstat(folder.c_str(), &st) == 0 ? EEXIST : 0;
            if (err == 0 && ::rename(temp.c_str(), folder.c_str()) != 0)
                err = errno;
        }
        if (err == EEXIST || err == ENOTEMPTY) {
            std::error_code ec;
            std::filesystem::remove_all(temp, ec);
            throw PError(PError::BadArgument, "cannot create " + dbText(base) + ": it exists already");
        }
        if (err != 0)
            fail(osError(err));
    }
    syncFolder(root);
}

std::unique_ptr<Store> SqliteStore::open(const std::string& root, const std::string& name)
{
    useOwnTempFolder();
    const std::string base = checkDatabaseName(name);
    const std::string path = databaseFile(root, base);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        throw PError(PError::NoSuchDatabase, dbText(base) + " does not exist in " + root);
    if (!S_ISREG(st.st_mode))
        throw PError(PError::CorruptDatabase, dbText(base) + ": " + path + " is not a database file");

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK)
        throw PError(PError::CorruptDatabase,
                     dbText(base) + " cannot be opened: " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    std::unique_ptr<SqliteStore> store(new SqliteStore(db.release(), base, path));
    store->loadMeta();
    if (::stat(path.c_str(), &st) == 0) {
        store->m_fileKey[0] = uint64_t(st.st_dev);
        store->m_fileKey[1] = uint64_t(st.st_ino);
        std::lock_guard<std::mutex> lock(openFilesMutex());
        openFiles().insert({store->m_fileKey[0], store->m_fileKey[1]});
    }
    return store;
}

namespace {

// A removal the file system refuses for want of the right to delete is the
// user's lack of the right, which the caller tells apart (the program then
// names the database's administrator); any other failure is a failed write.
int removalError(int err)
{
    return err == EACCES || err == EPERM ? PError::NoRemovalRight : PError::CommitFailed;
}

}  // namespace

void SqliteStore::remove(const std::string& root, const std::string& name)
{
    const std::string base = checkDatabaseName(name);
    const std::string folder = databaseFolder(root, base);
    const std::string path = folder + "/" + kFileName;
    const std::string what = "cannot remove " + dbText(base);
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0)
        throw PError(PError::NoSuchDatabase, dbText(base) + " does not exist in " + root);
    if (!S_ISDIR(st.st_mode))
        throw PError(PError::BadArgument, what + ": " + folder + " is not a database folder");

    // Only a folder holding nothing but our own database file is ours to delete.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        throw PError(removalError(errno), what + ": " + osError(errno));
    std::string stranger;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (entryName == "." || entryName == "..")
            continue;
        if (std::find(std::begin(kOurFiles), std::end(kOurFiles), entryName) == std::end(kOurFiles))
            stranger = entryName;
    }
    ::closedir(dir);
    if (!stranger.empty())
        throw PError(PError::BadArgument, what + ": its folder holds other files (" + stranger + ")");
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !fileHasOurHeader(path))
        throw PError(PError::BadArgument, what + ": " + path + " is not a database of ours");

    {
        std::lock_guard<std::mutex> lock(openFilesMutex());
        if (openFiles().count({uint64_t(st.st_dev), uint64_t(st.st_ino)}))
            throw PError(PError::DatabaseInUse, what + ": it is open in this process");
    }

    // Another process that has the database open keeps a shared lock in the
    // -shm file. Holding the write lock there while deleting also keeps
    // newcomers out until the files are gone.
    const std::string shm = path + "-shm";
    int shmFd = ::open(shm.c_str(), O_RDWR | O_CLOEXEC);
    if (shmFd >= 0) {
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = kShmDmsByte;
        fl.l_len = 1;
        if (::fcntl(shmFd, F_SETLK, &fl) != 0) {
            ::close(shmFd);
            throw PError(PError::DatabaseInUse, what + ": another process has it open");
        }
    }

    int err = 0;
    for (const char* suffix : {"-wal", "-journal", "", "-shm"}) {
        const std::string file = path + suffix;
        if (::unlink(file.c_str()) != 0 && errno != ENOENT && err == 0)
            err = errno;
    }
    if (shmFd >= 0)
        ::close(shmFd);
    if (err == 0 && ::rmdir(folder.c_str()) != 0)
        err = errno;
    if (err != 0)
        throw PError(removalError(err), what + ": " + osError(err));
    syncFolder(root);
}

// --- the log --------------------------------------------------------------------------

namespace {

// Pages in the log from which a commit has it copied into the file
// (SQLite's own default).
constexpr int kCopyLogFrom = 1000;
// Pages in the log from which the committing thread copies what it can
// itself, when the copier falls far behind (about 2 GB of 4 KB pages).
constexpr int kCopyLogOnCallerFrom = 1 << 19;

// Held by a copier for each of its uses of SQLite (open, copy, close). A
// fork waits for it, so that a child never starts with SQLite's locks held
// by a copier thread it does not have.
std::mutex& copyingMutex()
{
    static std::mutex& m = *new std::mutex;
    return m;
}

void copyLogInPlace(sqlite3* db) noexcept
{
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace

// Copies the log of one file into the file (a passive checkpoint: it never
// waits for readers or writers and copies what no reader still needs) on a
// thread and connection of its own, so a commit returns once its pages are
// in the log, as it did before, without waiting for the copy and the syncs
// that go with it. Commits write the log while a copy runs; SQLite starts
// the log over when a write begins after a whole copy. What a commit made
// durable does not change: the log is the same, and a crash at any point
// leaves what SQLite recovers from the file and its log.
class SqliteStore::LogCopier {
public:
    explicit LogCopier(std::string path) : m_path(std::move(path)), m_owner(::getpid())
    {
        static std::once_flag forkGuard;
        std::call_once(forkGuard, [] {
            ::pthread_atfork([] { copyingMutex().lock(); }, [] { copyingMutex().unlock(); },
                             [] { copyingMutex().unlock(); });
        });
        m_thread = std::make_unique<std::thread>([this] { run(); });
    }

    ~LogCopier()
    {
        if (::getpid() != m_owner) {
            // A forked child: the thread is not in this process.
            (void)m_thread.release();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread->join();
    }

    LogCopier(const LogCopier&) = delete;
    LogCopier& operator=(const LogCopier&) = delete;

    void request() noexcept
    {
        if (::getpid() != m_owner)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_wanted = true;
        }
        m_wake.notify_all();
    }

    void waitIdle()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [&] { return !m_wanted && !m_copying; });
    }

private:
    void run() noexcept
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_wanted || m_stop; });
            if (m_stop)
                break;
            m_wanted = false;
            m_copying = true;
            lock.unlock();
            {
                std::lock_guard<std::mutex> copying(copyingMutex());
                copy();
            }
            lock.lock();
            m_copying = false;
            m_idle.notify_all();
        }
        std::lock_guard<std::mutex> copying(copyingMutex());
        if (m_db)
            sqlite3_close_v2(m_db);
    }

    void copy() noexcept
    {
        if (!m_db) {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
                SQLITE_OK) {
                sqlite3_close_v2(db);
                return;  // the next commit asks again
            }
            // The syncs of a copy are those of the store's connection; a
            // first read opens the log.
            if (execSql(db, "PRAGMA synchronous=NORMAL") != SQLITE_OK ||
                execSql(db, "PRAGMA schema_version") != SQLITE_OK) {
                sqlite3_close_v2(db);
                return;
            }
            m_db = db;
        }
        copyLogInPlace(m_db);
    }

    const std::string m_path;
    const pid_t m_owner;
    sqlite3* m_db = nullptr;  // the copier thread's alone
    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    bool m_wanted = false, m_copying = false, m_stop = false;
    std::unique_ptr<std::thread> m_thread;
};

int SqliteStore::logWritten(void* store, sqlite3* db, const char*, int pages)
{
    if (pages < kCopyLogFrom)
        return SQLITE_OK;
    auto* self = static_cast<SqliteStore*>(store);
    if (pages < kCopyLogOnCallerFrom) {
        try {
            if (!self->m_copier)
                self->m_copier = std::make_unique<LogCopier>(self->m_path);
            self->m_copier->request();
            return SQLITE_OK;
        } catch (...) {
            // No thread to copy: copied here, as SQLite does by itself.
        }
    }
    copyLogInPlace(db);
    return SQLITE_OK;
}

void SqliteStore::waitForLogCopy()
{
    if (m_copier)
        m_copier->waitIdle();
}

SqliteStore::SqliteStore(sqlite3* db, std::string name, std::string path)
    : Store(std::move(name), std::move(path)), m_db(db)
{}

SqliteStore::~SqliteStore()
{
    if (m_write) {
        writeRollback();
        writeFailed();
    }
    leaveSnapshot();
    // The copier's connection closes first: the store's, closed last, then
    // copies the rest of the log into the file and removes the log.
    m_copier.reset();
    for (Stmt* s : {&m_begin,      &m_beginImmediate, &m_commit,      &m_rollback,       &m_read,        &m_lookup,
                    &m_exists,     &m_count,          &m_countClass,  &m_countClassUpTo, &m_scanClass,   &m_classLoids,
                    &m_put,        &m_insert,         &m_remove,      &m_metaGet,        &m_metaSet,     &m_maxLoid,
                    &m_classGet,   &m_classInsert,    &m_classUpdate, &m_classList,      &m_rawAll,      &m_rawPoint,
                    &m_range,      &m_posOf,          &m_posRange,    &m_update,         &m_updateClass, &m_updateAt,
                    &m_clusterGet, &m_clusterAdd,     &m_insertRun,   &m_marked})
        sqlite3_finalize(s->stmt);
    sqlite3_finalize(m_classOf);
    sqlite3_finalize(m_intentTable);
    sqlite3_finalize(m_anyIntent);
    sqlite3_close_v2(m_db);
    if (m_fileKey[1] != 0) {
        std::lock_guard<std::mutex> lock(openFilesMutex());
        auto& files = openFiles();
        auto it = files.find({m_fileKey[0], m_fileKey[1]});
        if (it != files.end())
            files.erase(it);
    }
}

// Checks that the file is one of ours, reads its identity, upgrades an older
// format and sets the connection up. Nothing is written before the file is
// known to be ours.
void SqliteStore::loadMeta()
{
    sqlite3_stmt* st = nullptr;
    auto query = [&](const char* sql) {
        sqlite3_finalize(st);
        st = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK)
            failRead("cannot be read", rc);
        return sqlite3_step(st);
    };
    struct Finalizer {
        sqlite3_stmt*& st;
        ~Finalizer() { sqlite3_finalize(st); }
    } finalizer{st};
    auto notOurs = [&](const std::string& why) {
        throw PError(PError::CorruptDatabase, dbText(m_name) + " is not a database of this system: " + why);
    };

    int rc = query("PRAGMA application_id");
    if (rc != SQLITE_ROW)
        failRead("cannot be read", rc);
    if (sqlite3_column_int(st, 0) != kApplicationId)
        notOurs("wrong application id");

    // SQLite writes whole pages; a file that ends inside a page was cut short
    // (its last page would read back with zeros in place of row bytes).
    rc = query("PRAGMA page_size");
    if (rc != SQLITE_ROW)
        failRead("cannot be read", rc);
    struct stat fileStat;
    const int64_t pageSize = sqlite3_column_int64(st, 0);
    if (::stat(m_path.c_str(), &fileStat) == 0 && pageSize > 0 && fileStat.st_size % pageSize != 0)
        throw PError(PError::CorruptDatabase, dbText(m_name) + " is damaged: its file was cut short");

    rc = query("SELECT count(*) FROM sqlite_schema WHERE type='table' AND name IN ('obj','class','meta')");
    if (rc != SQLITE_ROW)
        failRead("cannot be read", rc);
    if (sqlite3_column_int(st, 0) != 3)
        notOurs("tables are missing");

    rc = query("SELECT key, value FROM meta");
    int64_t format = -1, dbid = -1, next = -1;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (!keyText)
            continue;
        const std::string key = keyText;
        int64_t value = 0;
        const bool isInt = integerOf(st, 1, value);
        if (key == kMetaFormat && isInt)
            format = value;
        else if (key == kMetaDbid && isInt)
            dbid = value;
        else if (key == kMetaNextNumber && isInt)
            next = value;
    }
    if (rc != SQLITE_DONE)
        failRead("cannot be read", rc);
    if (format < 1 || dbid < 1 || dbid > 65535 || next < 1)
        notOurs("its meta data are missing or wrong");
    if (format > kFormatVersion)
        throw PError(PError::CorruptDatabase, dbText(m_name) + " was written in format " + std::to_string(format) +
                                                  ", newer than this program's " + std::to_string(kFormatVersion));
    m_dbid = uint16_t(dbid);
    sqlite3_finalize(st);
    st = nullptr;

    exec("PRAGMA journal_mode=WAL", PError::CorruptDatabase);
    exec("PRAGMA synchronous=NORMAL", PError::CorruptDatabase);
    exec("PRAGMA foreign_keys=OFF", PError::CorruptDatabase);
    // Group reads read runs of objects by range scans, in file order, so each
    // page is read about once and a large page cache would only hold pages
    // nobody reads again (a 1M-object extraction measured the same with 2 MB
    // and with 256 MB). 8 MB keeps the pages of point reads and class scans
    // that come back to the same part of the file (it grows only as pages
    // are read).
    exec("PRAGMA cache_size=-8192", PError::CorruptDatabase);
    // Reads of many rows go through a memory map of the file (see mapFile):
    // SQLite takes mapped pages where it may; the map itself is there only
    // while a read transaction of this store is open.
    exec(("PRAGMA mmap_size=" + std::to_string(kMapLimit)).c_str(), PError::CorruptDatabase);
    mapFile(false);
    // Commits leave the copying of a long log to the store's copier (in
    // place of SQLite's own copy at the end of such a commit).
    sqlite3_wal_hook(m_db, &SqliteStore::logWritten, this);
    rc = sqlite3_create_module_v2(m_db, kLoidArrayType, &kLoidsModule, nullptr, nullptr);
    if (rc != SQLITE_OK)
        failRead("cannot be set up", rc);
    rc = sqlite3_create_function_v2(m_db, "odb_mark", 2, SQLITE_UTF8, this, &SqliteStore::markFunction, nullptr,
                                    nullptr, nullptr);
    if (rc != SQLITE_OK)
        failRead("cannot be set up", rc);
    if (format < kFormatVersion)
        upgrade(int(format));
    prepareAll();
    ensureMarks();
}

void SqliteStore::upgrade(int fromVersion)
{
    exec("BEGIN IMMEDIATE", PError::CommitFailed);
    try {
        // Another process may have upgraded it while we waited.
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(m_db, "SELECT value FROM meta WHERE key='format'", -1, &st, nullptr);
        if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            fromVersion = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        for (int v = fromVersion; v < kFormatVersion; ++v) {
            if (v != 3) {
                exec(kSchemaSteps[v], PError::CommitFailed);
                continue;
            }
            // The marks of the stored rows first, then their index: building
            // the index over rows not marked yet would enter every row.
            exec(kMarkColumnStep, PError::CommitFailed);
            if (linkMarkDeclared()) {
                exec("UPDATE obj SET mark=odb_mark(cls, data)", PError::CommitFailed);
                writeMarkMeta(linkMarkSignature());
            }
            exec(kMarkIndexStep, PError::CommitFailed);
        }
        exec(("UPDATE meta SET value=" + std::to_string(kFormatVersion) + " WHERE key='format'").c_str(),
             PError::CommitFailed);
        exec("COMMIT", PError::CommitFailed);
    } catch (...) {
        if (!sqlite3_get_autocommit(m_db))
            execSql(m_db, "ROLLBACK");
        throw;
    }
}

void SqliteStore::prepareAll()
{
    auto prepare = [&](Stmt& s, const char* sql) {
        const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s.stmt, nullptr);
        if (rc != SQLITE_OK)
            failRead("cannot prepare its statements", rc);
    };
    prepare(m_begin, "BEGIN");
    prepare(m_beginImmediate, "BEGIN IMMEDIATE");
    prepare(m_commit, "COMMIT");
    prepare(m_rollback, "ROLLBACK");
    prepare(m_read, "SELECT cls, data FROM obj WHERE loid=?1");
    prepare(m_lookup, "SELECT o.pos, o.loid, o.cls, o.data FROM odb_loids(?1, ?2) AS a CROSS JOIN obj AS o "
                      "ON o.pos = a.value");
    prepare(m_posOf, "SELECT o.pos FROM odb_loids(?1, ?2) AS a CROSS JOIN obj AS o ON o.loid = a.value");
    prepare(m_posRange, "SELECT loid, pos FROM obj WHERE loid BETWEEN ?1 AND ?2 ORDER BY loid");
    // The row itself, not only its index entry: a damaged row is an error here too.
    prepare(m_exists, "SELECT cls FROM obj WHERE loid=?1");
    prepare(m_count, "SELECT count(*) FROM obj");
    prepare(m_countClass, "SELECT count(*) FROM obj WHERE cls=?1");
    prepare(m_countClassUpTo, "SELECT count(*) FROM (SELECT 1 FROM obj WHERE cls=?1 LIMIT ?2)");
    prepare(m_scanClass, "SELECT loid, cls, data FROM obj WHERE cls=?1 ORDER BY pos");
    prepare(m_classLoids, "SELECT pos FROM obj WHERE cls=?1 ORDER BY pos");
    // Every statement that writes a row's data writes its link mark with it,
    // worked out from the bytes bound (stepRow, parameter ?5).
    prepare(m_put, "INSERT OR REPLACE INTO obj(pos, loid, cls, data, mark) VALUES(?1, ?2, ?3, ?4, ?5)");
    prepare(m_insert, "INSERT INTO obj(pos, loid, cls, data, mark) VALUES(?1, ?2, ?3, ?4, ?5)");
    // stepRow's order. A stored object keeps its class: only the data
    // change, and the class index is left alone (rewriting its entry put a
    // random page of that index into every commit that changed an old
    // object). A row of another class takes the second statement.
    prepare(m_update, "UPDATE obj SET data=?3, mark=?5 WHERE loid=?1 AND cls=?2");
    prepare(m_updateClass, "UPDATE obj SET cls=?2, data=?3, mark=?5 WHERE loid=?1");
    // The row at its guessed position when it is there: one seek in the
    // object table, none in the LOID index.
    prepare(m_updateAt, "UPDATE obj SET data=?3, mark=?5 WHERE pos=?4 AND loid=?1 AND cls=?2");
    prepare(m_clusterGet, "SELECT id FROM obj_cluster WHERE anchor=?1");
    prepare(m_clusterAdd, "INSERT INTO obj_cluster(anchor) VALUES(?1)");
    prepare(m_maxLoid, "SELECT max(loid) FROM obj WHERE loid BETWEEN ?1 AND ?2");
    prepare(m_remove, "DELETE FROM obj WHERE loid=?1");
    prepare(m_metaGet, "SELECT value FROM meta WHERE key=?1");
    prepare(m_metaSet, "INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)");
    prepare(m_classGet, "SELECT id, layout FROM class WHERE name=?1");
    prepare(m_classInsert, "INSERT INTO class(name, layout) VALUES(?1, ?2)");
    prepare(m_classUpdate, "UPDATE class SET layout=?2 WHERE name=?1");
    prepare(m_classList, "SELECT id, name, layout FROM class ORDER BY id");
    prepare(m_rawAll, "SELECT loid, cls, data FROM obj ORDER BY pos");
    prepare(m_rawPoint, "SELECT cls, data FROM obj WHERE loid=?1");
    prepare(m_range, "SELECT pos, loid, cls, data FROM obj WHERE pos BETWEEN ?1 AND ?2 ORDER BY pos");
    // In LOID order, the index's own.
    prepare(m_marked, "SELECT loid, mark FROM obj INDEXED BY obj_mark WHERE mark IS NOT 0");
}

void SqliteStore::exec(const char* sql, int errorNumber)
{
    const int rc = execSql(m_db, sql);
    if (rc == SQLITE_OK)
        return;
    if (errorNumber == PError::CommitFailed)
        failWrite("cannot be written", rc);
    failRead("cannot be read", rc);
}

void SqliteStore::failRead(const std::string& what, int rc)
{
    const std::string text = dbText(m_name) + " " + what + ": " + sqlite3_errmsg(m_db);
    if ((rc & 0xff) == SQLITE_NOMEM)
        throw PError(PError::NoMemory, text);
    throw PError(PError::CorruptDatabase, text);
}

void SqliteStore::failWrite(const std::string& what, int rc)
{
    failWrite(what, rc, PError::CommitFailed);
}

void SqliteStore::failWrite(const std::string& what, int rc, int errorNumber)
{
    (void)rc;
    const std::string text = dbText(m_name) + " " + what + ": " + sqlite3_errmsg(m_db);
    m_clusters.clear();
    // SQLite may have rolled back already (disk full, I/O error); make sure.
    if (!sqlite3_get_autocommit(m_db))
        execSql(m_db, "ROLLBACK");
    writeFailed();
    throw PError(errorNumber, text);
}

void SqliteStore::runOwnWrite(const std::function<void()>& body)
{
    if (m_write) {
        body();
        return;
    }
    leaveSnapshot();
    {
        Lease begin(*this, m_beginImmediate);
        const int rc = sqlite3_step(begin.get());
        if (rc != SQLITE_DONE)
            failWrite("cannot start a write", rc);
    }
    try {
        body();
    } catch (...) {
        if (!sqlite3_get_autocommit(m_db))
            execSql(m_db, "ROLLBACK");
        throw;
    }
    Lease commit(*this, m_commit);
    const int rc = sqlite3_step(commit.get());
    if (rc != SQLITE_DONE)
        failWrite("cannot commit", rc);
}

void SqliteStore::setBusyTimeout(int ms)
{
    sqlite3_busy_timeout(m_db, ms);
}

// --- snapshots ----------------------------------------------------------------------

void SqliteStore::mapFile(bool on) noexcept
{
    // SQLite changes the map only while no page of it is in use (then the
    // call does nothing, and the map goes with a later call).
    sqlite3_int64 limit = on ? kMapLimit : 0;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_MMAP_SIZE, &limit);
}

void SqliteStore::renewMap() noexcept
{
    mapFile(false);
    mapFile(true);
}

void SqliteStore::enterRead()
{
    if (m_snapshotDepth == 0 || m_snapshotOpen || m_write || !sqlite3_get_autocommit(m_db))
        return;
    mapFile(true);
    Lease begin(*this, m_begin);
    const int rc = sqlite3_step(begin.get());
    if (rc != SQLITE_DONE) {
        mapFile(false);
        failRead("cannot start reading", rc);
    }
    m_snapshotOpen = true;
}

void SqliteStore::leaveSnapshot() noexcept
{
    if (!m_snapshotOpen)
        return;
    m_snapshotOpen = false;
    if (!sqlite3_get_autocommit(m_db)) {
        // A read transaction: ending it cannot fail in a way that loses anything.
        sqlite3_stmt* commit = m_commit.stmt;
        if (m_commit.busy || sqlite3_step(commit) != SQLITE_DONE)
            execSql(m_db, "ROLLBACK");
        if (!m_commit.busy)
            sqlite3_reset(commit);
    }
    mapFile(false);
}

// --- meta ------------------------------------------------------------------------

bool SqliteStore::readMeta(const std::string& key, std::string& value)
{
    Lease q(*this, m_metaGet);
    sqlite3_bind_text(q.get(), 1, key.data(), int(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(q.get());
    if (rc == SQLITE_DONE)
        return false;
    if (rc != SQLITE_ROW)
        failRead("cannot be read", rc);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0));
    value.assign(text ? text : "", size_t(sqlite3_column_bytes(q.get(), 0)));
    return true;
}

void SqliteStore::writeMeta(const std::string& key, const std::string& value)
{
    runOwnWrite([&] {
        Lease q(*this, m_metaSet);
        sqlite3_bind_text(q.get(), 1, key.data(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(q.get(), 2, value.data(), int(value.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(q.get());
        if (rc != SQLITE_DONE)
            failWrite("cannot write its meta data", rc);
    });
}

// --- classes -----------------------------------------------------------------------

std::vector<StoredClass> SqliteStore::classes()
{
    std::vector<StoredClass> result;
    Lease q(*this, m_classList);
    int rc;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 1));
        const auto* layout = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 2));
        result.push_back({sqlite3_column_int(q.get(), 0), name ? name : "", layout ? layout : ""});
    }
    if (rc != SQLITE_DONE)
        failRead("cannot read its classes", rc);
    return result;
}

int32_t SqliteStore::defineClass(const std::string& name, const std::string& layout)
{
    if (name.empty())
        throw PError(PError::BadArgument, dbText(m_name) + ": a class needs a name");
    int32_t id = 0;
    runOwnWrite([&] {
        {
            Lease get(*this, m_classGet);
            sqlite3_bind_text(get.get(), 1, name.data(), int(name.size()), SQLITE_STATIC);
            const int rc = sqlite3_step(get.get());
            if (rc == SQLITE_ROW) {
                const auto* stored = static_cast<const char*>(sqlite3_column_blob(get.get(), 1));
                const size_t size = size_t(sqlite3_column_bytes(get.get(), 1));
                if (std::string_view(stored ? stored : "", size) != layout)
                    throw PError(PError::SchemaMismatch, dbText(m_name) + ": the stored layout of class " + name +
                                                             " differs from the program's");
                id = sqlite3_column_int(get.get(), 0);
                return;
            }
            if (rc != SQLITE_DONE)
                failWrite("cannot read its classes", rc);
        }
        Lease insert(*this, m_classInsert);
        sqlite3_bind_text(insert.get(), 1, name.data(), int(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert.get(), 2, layout.data(), int(layout.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(insert.get());
        if (rc != SQLITE_DONE)
            failWrite("cannot store class " + name, rc);
        id = int32_t(sqlite3_last_insert_rowid(m_db));
    });
    return id;
}

void SqliteStore::redefineClass(const std::string& name, const std::string& layout)
{
    if (name.empty())
        throw PError(PError::BadArgument, dbText(m_name) + ": a class needs a name");
    m_markPlans.clear();  // the marks of its rows follow the new layout
    runOwnWrite([&] {
        for (Stmt* s : {&m_classUpdate, &m_classInsert}) {
            Lease q(*this, *s);
            sqlite3_bind_text(q.get(), 1, name.data(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_text(q.get(), 2, layout.data(), int(layout.size()), SQLITE_STATIC);
            const int rc = sqlite3_step(q.get());
            if (rc != SQLITE_DONE)
                failWrite("cannot store class " + name, rc);
            if (sqlite3_changes(m_db) > 0)
                return;
        }
    });
}

// --- identities --------------------------------------------------------------------

Loid SqliteStore::reserveLoids(uint32_t count)
{
    if (count == 0)
        throw PError(PError::BadArgument, dbText(m_name) + ": cannot reserve 0 object numbers");
    if (m_write)
        throw PError(PError::NotSupported,
                     dbText(m_name) + ": object numbers cannot be reserved inside a write transaction");
    uint64_t first = 0;
    runOwnWrite([&] {
        {
            Lease get(*this, m_metaGet);
            sqlite3_bind_text(get.get(), 1, kMetaNextNumber, -1, SQLITE_STATIC);
            const int rc = sqlite3_step(get.get());
            if (rc != SQLITE_ROW)
                failWrite("cannot read its next object number", rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
            int64_t value = 0;
            if (!integerOf(get.get(), 0, value) || value < 1)
                throw PError(PError::CorruptDatabase, dbText(m_name) + ": its next object number is damaged");
            first = uint64_t(value);
        }
        {
            // A damaged next number would hand out the numbers of stored
            // objects: new objects then go past the largest stored one.
            Lease max(*this, m_maxLoid);
            sqlite3_bind_int64(max.get(), 1, sqlite3_int64(makeLoid(m_dbid, 1)));
            sqlite3_bind_int64(max.get(), 2, sqlite3_int64(makeLoid(m_dbid, kLoidNumberMask)));
            const int rc = sqlite3_step(max.get());
            if (rc != SQLITE_ROW)
                failWrite("cannot read its largest object number", rc);
            if (sqlite3_column_type(max.get(), 0) == SQLITE_INTEGER) {
                const uint64_t stored = loidNumber(Loid(sqlite3_column_int64(max.get(), 0)));
                if (stored >= first)
                    first = stored + 1;
            }
        }
        if (first == 0 || first > kLoidNumberMask || kLoidNumberMask - first + 1 < count)
            throw PError(PError::CommitFailed, dbText(m_name) + " has run out of object numbers");
        Lease set(*this, m_metaSet);
        sqlite3_bind_text(set.get(), 1, kMetaNextNumber, -1, SQLITE_STATIC);
        sqlite3_bind_int64(set.get(), 2, sqlite3_int64(first + count));
        const int rc = sqlite3_step(set.get());
        if (rc != SQLITE_DONE)
            failWrite("cannot reserve object numbers", rc);
    });
    return makeLoid(m_dbid, first);
}

// --- reads ---------------------------------------------------------------------------

namespace {
// A blob column as a pointer that is never null.
inline const void* blobOf(sqlite3_stmt* st, int column, size_t& size)
{
    static const char empty = 0;
    const void* data = sqlite3_column_blob(st, column);
    size = size_t(sqlite3_column_bytes(st, column));
    return data ? data : &empty;
}
}  // namespace

bool SqliteStore::read(Loid loid, int32_t& cls, std::string& blob)
{
    enterRead();
    Lease q(*this, m_read);
    sqlite3_bind_int64(q.get(), 1, sqlite3_int64(loid));
    const int rc = sqlite3_step(q.get());
    if (rc == SQLITE_DONE)
        return false;
    if (rc != SQLITE_ROW)
        failRead("cannot read object " + loidText(loid), rc);
    size_t size;
    const void* data = blobOf(q.get(), 1, size);
    cls = sqlite3_column_int(q.get(), 0);
    blob.assign(static_cast<const char*>(data), size);
    return true;
}

namespace {
// A run of keys (LOIDs or positions) for a range scan: each at most a gap
// after the one before, and at least kMinRun of them. The scan of a run of
// positions steps over rows not asked for (a step costs a fraction of a
// look-up) and starts again further on after kPassedRows of them in a row, so
// a wide gap costs little where the rows between belong to other clusters or
// were asked for by earlier reads. The LOID index holds 20 bytes an entry:
// its runs are scanned whole, with a gap that lets a project made
// interleaved with others (its LOIDs a few apart) find its positions by
// scans.
constexpr uint64_t kRowRunGap = 32;
constexpr size_t kPassedRows = 8;
constexpr size_t kMissedGuesses = 16;
// The LOIDs of a large read whose rows are read before the rest are guessed.
constexpr size_t kHeadLoids = 256;
// Guesses of where objects lie tried first, on a large group read.
constexpr size_t kGuessSample = 64;
constexpr uint64_t kIndexRunGap = 32;
constexpr size_t kMinRun = 32;
// A read with neighbours scans from two close rows on: the scan reads the
// rows between as well, for one descent instead of a look-up each.
constexpr size_t kMinNeighbourRun = 2;
// A run whose keys lie further apart than this on average is looked up key
// by key all the same: a scan would step over more rows (or index entries)
// per key than a look-up costs (the type masters among their objects, the
// type names among the property definitions). Reads with neighbours scan
// them: the rows between are what they are for.
constexpr uint64_t kSparseRowGap = 8;
constexpr uint64_t kSparseIndexGap = 8;
template <typename Key>
bool sparseRun(const Key* keys, size_t k, uint64_t gap)
{
    return k > 1 && uint64_t(keys[k - 1] - keys[0]) > gap * (k - 1);
}

// Splits sorted keys into runs for range scans and the keys between them,
// calling scan(first, count) or lookup(first, count) for each in order.
template <typename Key, typename Scan, typename Lookup>
void splitRuns(const Key* keys, size_t n, uint64_t gap, Scan&& scan, Lookup&& lookup, size_t minRun = kMinRun)
{
    size_t sparse = 0;  // the first key not yet handed out
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && keys[j] >= keys[j - 1] && uint64_t(keys[j] - keys[j - 1]) <= gap)
            ++j;
        if (j - i < minRun) {
            i = j;
            continue;
        }
        if (sparse < i)
            lookup(keys + sparse, i - sparse);
        scan(keys + i, j - i);
        sparse = i = j;
    }
    if (sparse < n)
        lookup(keys + sparse, n - sparse);
}
}  // namespace

void SqliteStore::readMany(const Loid* loids, size_t n, const RowSink& sink)
{
    readRows(loids, n, sink, false);
}

void SqliteStore::readManyWithNeighbours(const Loid* loids, size_t n, const RowSink& sink)
{
    readRows(loids, n, sink, true);
}

void SqliteStore::readRows(const Loid* loids, size_t n, const RowSink& sink, bool neighbours)
{
    if (n == 0)
        return;
    Around covered;
    Around* around = neighbours ? &covered : nullptr;
    enterRead();
    // Several statements: one read transaction around them.
    ReadScope scope(*this);
    // First the rows where the objects most likely are, without the LOID
    // index (each position holds its object number, so a row found there is
    // the object's only row); the index finds the rest.
    std::vector<int64_t> guessed;
    std::vector<Loid> rest;
    auto readGuesses = [&] {
        if (guessed.empty())
            return;
        std::vector<char> found(guessed.size(), 0);
        // Runs of guesses are read by range scans first, in file order: a
        // wrong guess in a run costs a few rows passed over and a descent at
        // most, and the first rows come after one descent. The guesses
        // between the runs are a look-up each.
        std::vector<int64_t> sparse;
        std::vector<size_t> sparseAt;
        splitRuns(
            guessed.data(), guessed.size(), kRowRunGap,
            [&](const int64_t* run, size_t k) {
                if (!around && sparseRun(run, k, kSparseRowGap)) {
                    sparse.insert(sparse.end(), run, run + k);
                    for (size_t i = 0; i < k; ++i)
                        sparseAt.push_back(size_t(run - guessed.data()) + i);
                    return;
                }
                scanRun(run, k, sink, found.data() + (run - guessed.data()), around);
            },
            [&](const int64_t* some, size_t k) {
                sparse.insert(sparse.end(), some, some + k);
                for (size_t i = 0; i < k; ++i)
                    sparseAt.push_back(size_t(some - guessed.data()) + i);
            });
        std::vector<char> sparseFound(sparse.size(), 0);
        lookUpGuesses(sparse, sink, sparseFound.data(), around);
        for (size_t k = 0; k < sparse.size(); ++k)
            found[sparseAt[k]] = sparseFound[k];
        for (size_t k = 0; k < guessed.size(); ++k)
            if (!found[k])
                rest.push_back(makeLoid(m_dbid, uint64_t(guessed[k])));
        guessed.clear();
    };
    // On a large read the first LOIDs' rows are read before the rest's
    // guesses are worked out: whoever takes the rows starts sooner.
    size_t head = n;
    if (n >= 4 * kHeadLoids) {
        head = kHeadLoids;
        while (head < n && loids[head] == loids[head - 1])
            ++head;
    }
    if (!guessPositions(loids, head, guessed, rest) && head < n) {
        guessed.clear();
        rest.clear();
        head = n;
        guessPositions(loids, n, guessed, rest);
    }
    readGuesses();
    if (head < n) {
        // The head was in order; a tail that is not leaves out what the
        // head read.
        const Loid* tail = loids + head;
        size_t count = n - head;
        std::vector<Loid> others;
        if (tail[0] <= loids[head - 1] || !std::is_sorted(tail, tail + count)) {
            for (size_t i = 0; i < count; ++i)
                if (!std::binary_search(loids, loids + head, tail[i]))
                    others.push_back(tail[i]);
            tail = others.data();
            count = others.size();
        }
        if (around) {
            // Rows the head reported as neighbours are not read again.
            if (tail != others.data())
                others.assign(tail, tail + count);
            around->nextPass(others);
            tail = others.data();
            count = others.size();
        }
        guessPositions(tail, count, guessed, rest);
        readGuesses();
    }
    if (!std::is_sorted(rest.begin(), rest.end())) {
        std::sort(rest.begin(), rest.end());
        rest.erase(std::unique(rest.begin(), rest.end()), rest.end());
    }
    if (around)
        around->nextPass(rest);
    if (rest.empty()) {
        if (around)
            readGaps(*around, sink);
        return;
    }
    std::vector<int64_t> positions;
    positions.reserve(rest.size());
    splitRuns(
        rest.data(), rest.size(), kIndexRunGap,
        [&](const Loid* run, size_t k) {
            if (sparseRun(run, k, kSparseIndexGap))
                positionsOf(run, k, positions);
            else
                positionsInRun(run, k, positions);
        },
        [&](const Loid* some, size_t k) { positionsOf(some, k, positions); });
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    readPositions(positions.data(), positions.size(), sink, nullptr, around, true);
    if (around)
        readGaps(*around, sink);
}

void SqliteStore::Around::nextPass(std::vector<Loid>& loids)
{
    earlier = spans;
    std::sort(earlier.begin(), earlier.end());
    size_t out = 0;
    for (size_t i = 0; i < earlier.size(); ++i) {
        if (out > 0 && earlier[i].first <= earlier[out - 1].second + 1)
            earlier[out - 1].second = std::max(earlier[out - 1].second, earlier[i].second);
        else
            earlier[out++] = earlier[i];
    }
    earlier.resize(out);
    if (reported.empty() || loids.empty())
        return;
    if (!std::is_sorted(reported.begin(), reported.end()))
        std::sort(reported.begin(), reported.end());
    loids.erase(std::remove_if(loids.begin(), loids.end(),
                               [&](Loid l) { return std::binary_search(reported.begin(), reported.end(), l); }),
                loids.end());
}

bool SqliteStore::Around::coveredEarlier(int64_t pos) const
{
    auto after = std::upper_bound(earlier.begin(), earlier.end(), std::make_pair(pos, INT64_MAX));
    return after != earlier.begin() && std::prev(after)->second >= pos;
}

void SqliteStore::lookUpGuesses(const std::vector<int64_t>& guessed, const RowSink& sink, char* found, Around* around)
{
    // Many guesses are tried on a sample first: when most of it misses (the
    // objects moved since, or objects of several clusters share their
    // numbers' neighbourhoods), the rest goes through the index instead of
    // paying a probe for each.
    if (guessed.size() <= 2 * kGuessSample) {
        readPositions(guessed.data(), guessed.size(), sink, found, around);
        return;
    }
    std::vector<int64_t> sample;
    std::vector<size_t> at;
    for (size_t k = 0; k < kGuessSample; ++k)
        at.push_back(k * guessed.size() / kGuessSample);
    for (size_t k : at)
        sample.push_back(guessed[k]);
    std::vector<char> hit(sample.size(), 0);
    readPositions(sample.data(), sample.size(), sink, hit.data());
    if (around) {
        // The sample's rows are read alone (no neighbours) but count as read:
        // the gaps between the spans (readGaps) and later passes step over
        // them instead of reporting them again. (The other guesses here hold
        // no run to scan: they are what the runs left.)
        for (size_t k = 0; k < sample.size(); ++k)
            if (hit[k])
                around->spans.emplace_back(sample[k], sample[k]);
    }
    size_t hits = 0;
    std::vector<int64_t> others;
    std::vector<size_t> othersAt;
    others.reserve(guessed.size() - sample.size());
    for (size_t k = 0, next = 0; k < guessed.size(); ++k) {
        if (next < at.size() && at[next] == k) {
            found[k] = hit[next];
            hits += size_t(hit[next]);
            ++next;
        } else {
            others.push_back(guessed[k]);
            othersAt.push_back(k);
        }
    }
    if (2 * hits < sample.size())
        return;
    std::vector<char> more(others.size(), 0);
    readPositions(others.data(), others.size(), sink, more.data(), around);
    for (size_t o = 0; o < others.size(); ++o)
        found[othersAt[o]] = more[o];
}

bool SqliteStore::guessPositions(const Loid* loids, size_t n, std::vector<int64_t>& guessed, std::vector<Loid>& rest)
{
    // LOIDs asked for in number order (as a group read asks) give the
    // positions of each cluster in order, interleaved with the other
    // clusters': counted by cluster first, they are placed in order in one
    // more pass (a few clusters at most; anything else is sorted).
    constexpr size_t kFewClusters = 8;
    int64_t clusters[kFewClusters];
    size_t counts[kFewClusters] = {};
    size_t distinct = 0;
    bool placeable = true;
    for (size_t i = 0; i < n && placeable; ++i) {
        if (i > 0 && loids[i] <= loids[i - 1]) {
            placeable = loids[i] == loids[i - 1];
            continue;
        }
        const int64_t pos = guessedPosition(loids[i]);
        if (pos < 0)
            continue;
        const int64_t cluster = pos >> kLoidDbShift;
        size_t c = 0;
        while (c < distinct && clusters[c] != cluster)
            ++c;
        if (c == distinct) {
            if (distinct == kFewClusters) {
                placeable = false;
                break;
            }
            clusters[distinct++] = cluster;
        }
        ++counts[c];
    }
    if (!placeable) {
        guessed.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const int64_t pos = guessedPosition(loids[i]);
            if (pos < 0)
                rest.push_back(loids[i]);
            else
                guessed.push_back(pos);
        }
        // A LOID asked twice out of order is read once.
        std::sort(guessed.begin(), guessed.end());
        guessed.erase(std::unique(guessed.begin(), guessed.end()), guessed.end());
        std::sort(rest.begin(), rest.end());
        rest.erase(std::unique(rest.begin(), rest.end()), rest.end());
        return false;
    }
    size_t order[kFewClusters];
    for (size_t c = 0; c < distinct; ++c)
        order[c] = c;
    std::sort(order, order + distinct, [&](size_t a, size_t b) { return clusters[a] < clusters[b]; });
    size_t next[kFewClusters];
    size_t total = 0;
    for (size_t k = 0; k < distinct; ++k) {
        next[order[k]] = total;
        total += counts[order[k]];
    }
    guessed.resize(total);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && loids[i] == loids[i - 1])
            continue;
        const int64_t pos = guessedPosition(loids[i]);
        if (pos < 0) {
            rest.push_back(loids[i]);
            continue;
        }
        const int64_t cluster = pos >> kLoidDbShift;
        size_t c = 0;
        while (clusters[c] != cluster)
            ++c;
        guessed[next[c]++] = pos;
    }
    return true;
}

int64_t SqliteStore::guessedPosition(Loid loid) const
{
    const uint64_t number = loidNumber(loid);
    if (loidDbid(loid) != m_dbid || number >= kHintLimit)
        return -1;
    const uint64_t block = number >> kHintShift;
    const int64_t cluster =
        block < m_clusterHints.size() && m_clusterHints[block] >= 0 ? m_clusterHints[block] : m_lastCluster;
    return cluster < 0 ? -1 : cluster << kLoidDbShift | int64_t(number);
}

void SqliteStore::noteCluster(int64_t pos)
{
    const uint64_t number = uint64_t(pos) & kLoidNumberMask;
    const int64_t cluster = pos >> kLoidDbShift;
    if (number >= kHintLimit || cluster < 0 || cluster > INT16_MAX)
        return;
    m_lastCluster = cluster;
    const uint64_t block = number >> kHintShift;
    if (block >= m_clusterHints.size())
        m_clusterHints.resize(block + 1, -1);
    m_clusterHints[block] = int16_t(cluster);
}

Loid SqliteStore::rowLoidAt(sqlite3_stmt* st, int column, int64_t pos) const
{
    const Loid loid = rowLoid(st, column);
    if (loidNumber(loid) != (uint64_t(pos) & kLoidNumberMask))
        throw PError(PError::CorruptDatabase,
                     dbText(m_name) + " holds object " + loidText(loid) + " at a position of another number");
    return loid;
}

void SqliteStore::positionsOf(const Loid* loids, size_t n, std::vector<int64_t>& out)
{
    Lease q(*this, m_posOf);
    sqlite3_bind_pointer(q.get(), 1, const_cast<Loid*>(loids), kLoidArrayType, nullptr);
    sqlite3_bind_int64(q.get(), 2, sqlite3_int64(n));
    int rc;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW)
        out.push_back(sqlite3_column_int64(q.get(), 0));
    if (rc != SQLITE_DONE)
        failRead("cannot read objects", rc);
}

void SqliteStore::positionsInRun(const Loid* loids, size_t n, std::vector<int64_t>& out)
{
    // The LOIDs of a run share their database id, so they compare the same
    // as SQLite's signed integers as they do unsigned.
    Lease q(*this, m_posRange);
    sqlite3_bind_int64(q.get(), 1, sqlite3_int64(loids[0]));
    sqlite3_bind_int64(q.get(), 2, sqlite3_int64(loids[n - 1]));
    size_t k = 0;
    int rc = SQLITE_DONE;
    while (k < n && (rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        const Loid loid = Loid(sqlite3_column_int64(q.get(), 0));
        while (k < n && loids[k] < loid)
            ++k;  // not stored
        if (k == n || loids[k] != loid)
            continue;  // stored, not asked for
        out.push_back(sqlite3_column_int64(q.get(), 1));
        while (k < n && loids[k] == loid)
            ++k;
    }
    if (k < n && rc != SQLITE_DONE)
        failRead("cannot read objects", rc);
}

void SqliteStore::readPositions(const int64_t* positions, size_t n, const RowSink& sink, char* found, Around* around,
                                bool exact)
{
    splitRuns(
        positions, n, kRowRunGap,
        [&](const int64_t* run, size_t k) {
            if (!around && sparseRun(run, k, kSparseRowGap))
                lookupMany(run, k, sink, found ? found + (run - positions) : nullptr);
            else
                scanRun(run, k, sink, found ? found + (run - positions) : nullptr, around);
        },
        [&](const int64_t* some, size_t k) {
            lookupMany(some, k, sink, found ? found + (some - positions) : nullptr, around);
        },
        around && exact ? kMinNeighbourRun : kMinRun);
}

void SqliteStore::lookupMany(const int64_t* positions, size_t n, const RowSink& sink, char* found, Around* around)
{
    Lease q(*this, m_lookup);
    sqlite3_bind_pointer(q.get(), 1, const_cast<int64_t*>(positions), kLoidArrayType, nullptr);
    sqlite3_bind_int64(q.get(), 2, sqlite3_int64(n));
    // The rows come in the order of the positions asked for.
    size_t k = 0;
    int rc;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        const int64_t pos = sqlite3_column_int64(q.get(), 0);
        const Loid loid = rowLoidAt(q.get(), 1, pos);
        noteCluster(pos);
        if (found) {
            while (k < n && positions[k] < pos)
                ++k;
            if (k < n && positions[k] == pos)
                found[k] = 1;
        }
        if (around)
            around->spans.emplace_back(pos, pos);
        size_t size;
        const void* data = blobOf(q.get(), 3, size);
        sink(loid, sqlite3_column_int(q.get(), 2), data, size);
    }
    if (rc != SQLITE_DONE)
        failRead("cannot read objects", rc);
}

void SqliteStore::sinkRows(sqlite3_stmt* st, const RowSink& sink)
{
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        size_t size;
        const void* data = blobOf(st, 2, size);
        sink(rowLoid(st), sqlite3_column_int(st, 1), data, size);
    }
    if (rc != SQLITE_DONE)
        failRead("cannot read objects", rc);
}

void SqliteStore::scanRun(const int64_t* positions, size_t n, const RowSink& sink, char* found, Around* around)
{
    Lease q(*this, m_range);
    sqlite3_bind_int64(q.get(), 1, positions[0]);
    sqlite3_bind_int64(q.get(), 2, positions[n - 1]);
    size_t k = 0;
    int rc = SQLITE_DONE;
    size_t passed = 0;  // rows stepped over since the last one asked for
    size_t hits = 0;
    int64_t firstHit = -1, lastReported = -1;
    while (k < n && (rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        const int64_t pos = sqlite3_column_int64(q.get(), 0);
        while (k < n && positions[k] < pos)
            ++k;  // no row there
        // Guesses (found asked for) that keep missing are left to the LOID
        // index: a run of wrong guesses costs only its first few.
        if (k == n || (found && hits == 0 && k >= kMissedGuesses))
            break;
        if (positions[k] != pos) {
            // Stored, not asked for. With neighbours, reported once the run
            // has found a row asked for (a run of wrong guesses reports
            // none), unless it is damaged (then it is for a read asking for
            // it to report).
            if (around) {
                if (hits > 0 && !around->coveredEarlier(pos))
                    if (const Loid loid = reportNeighbour(q.get(), pos, sink)) {
                        around->reported.push_back(loid);
                        lastReported = pos;
                    }
                continue;
            }
            // After a few such rows in a row the scan
            // starts again at the next position asked for (one descent, as a
            // look-up): a run costs at most that per row asked for, and
            // little more than a step per row where most rows are asked for.
            if (++passed == kPassedRows) {
                sqlite3_reset(q.get());
                sqlite3_bind_int64(q.get(), 1, positions[k]);
                passed = 0;
            }
            continue;
        }
        passed = 0;
        ++hits;
        const Loid loid = rowLoidAt(q.get(), 1, pos);
        noteCluster(pos);
        if (found)
            found[k] = 1;
        size_t size;
        const void* data = blobOf(q.get(), 3, size);
        sink(loid, sqlite3_column_int(q.get(), 2), data, size);
        if (firstHit < 0)
            firstHit = pos;
        lastReported = pos;
        ++k;
        if (hits % kRowsPerMapWindow == 0 && k < n) {
            sqlite3_reset(q.get());
            renewMap();
            sqlite3_bind_int64(q.get(), 1, positions[k]);
            passed = 0;
        }
    }
    if (around && firstHit >= 0)
        around->spans.emplace_back(firstHit, lastReported);
    // A scan left with a row in hand stopped on purpose.
    if (k < n && rc != SQLITE_DONE && rc != SQLITE_ROW)
        failRead("cannot read objects", rc);
}

Loid SqliteStore::reportNeighbour(sqlite3_stmt* st, int64_t pos, const RowSink& sink)
{
    // Columns (pos, loid, cls, data). A row nobody asked for that is damaged
    // is left for a read that asks for it to report.
    const Loid loid = Loid(sqlite3_column_int64(st, 1));
    if (loidDbid(loid) != m_dbid || loidNumber(loid) == 0 || loidNumber(loid) != (uint64_t(pos) & kLoidNumberMask))
        return 0;
    size_t size;
    const void* data = blobOf(st, 3, size);
    sink(loid, sqlite3_column_int(st, 2), data, size);
    return loid;
}

void SqliteStore::readGaps(Around& around, const RowSink& sink)
{
    auto& spans = around.spans;
    if (spans.size() < 2)
        return;
    std::sort(spans.begin(), spans.end());
    int64_t end = spans[0].second;  // of what the spans so far cover
    for (size_t i = 1; i < spans.size(); ++i) {
        const int64_t from = spans[i].first;
        if (from > end + 1 && uint64_t(from - end) <= kRowRunGap && (from >> kLoidDbShift) == (end >> kLoidDbShift)) {
            Lease q(*this, m_range);
            sqlite3_bind_int64(q.get(), 1, end + 1);
            sqlite3_bind_int64(q.get(), 2, from - 1);
            int rc;
            while ((rc = sqlite3_step(q.get())) == SQLITE_ROW)
                reportNeighbour(q.get(), sqlite3_column_int64(q.get(), 0), sink);
            if (rc != SQLITE_DONE)
                failRead("cannot read objects", rc);
        }
        end = std::max(end, spans[i].second);
    }
}

Loid SqliteStore::rowLoid(sqlite3_stmt* st, int column) const
{
    // Every object of the file is one of this database, never the null link:
    // another LOID is damage, which a caller must not take for an object.
    const Loid loid = Loid(sqlite3_column_int64(st, column));
    if (loidDbid(loid) != m_dbid || loidNumber(loid) == 0)
        throw PError(PError::CorruptDatabase,
                     dbText(m_name) + " holds an object under the impossible LOID " + loidText(loid));
    return loid;
}

void SqliteStore::scanClasses(const std::vector<int32_t>& classIds, const RowSink& sink)
{
    std::vector<int32_t> ids(classIds);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids.empty())
        return;
    ReadScope scope(*this);
    int rc;
    if (ids.size() == 1) {
        // One class: its index entries come in position order already.
        Lease q(*this, m_scanClass);
        sqlite3_bind_int(q.get(), 1, ids[0]);
        sinkRows(q.get(), sink);
        return;
    }
    // Several classes: merge their positions from the index, then read the
    // rows in one pass (rather than sorting the rows themselves).
    std::vector<int64_t> positions;
    {
        Lease q(*this, m_classLoids);
        for (int32_t id : ids) {
            sqlite3_reset(q.get());
            sqlite3_bind_int(q.get(), 1, id);
            while ((rc = sqlite3_step(q.get())) == SQLITE_ROW)
                positions.push_back(sqlite3_column_int64(q.get(), 0));
            if (rc != SQLITE_DONE)
                failRead("cannot read objects", rc);
        }
    }
    std::sort(positions.begin(), positions.end());
    readPositions(positions.data(), positions.size(), sink);
}

bool SqliteStore::exists(Loid loid)
{
    enterRead();
    Lease q(*this, m_exists);
    sqlite3_bind_int64(q.get(), 1, sqlite3_int64(loid));
    const int rc = sqlite3_step(q.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        failRead("cannot read object " + loidText(loid), rc);
    return rc == SQLITE_ROW;
}

size_t SqliteStore::count()
{
    enterRead();
    Lease q(*this, m_count);
    const int rc = sqlite3_step(q.get());
    if (rc != SQLITE_ROW)
        failRead("cannot count its objects", rc);
    return size_t(sqlite3_column_int64(q.get(), 0));
}

size_t SqliteStore::countClass(int32_t classId)
{
    enterRead();
    Lease q(*this, m_countClass);
    sqlite3_bind_int(q.get(), 1, classId);
    const int rc = sqlite3_step(q.get());
    if (rc != SQLITE_ROW)
        failRead("cannot count the objects of a class", rc);
    return size_t(sqlite3_column_int64(q.get(), 0));
}

size_t SqliteStore::countClassUpTo(int32_t classId, size_t limit)
{
    if (limit == 0)
        return 0;
    enterRead();
    Lease q(*this, m_countClassUpTo);
    sqlite3_bind_int(q.get(), 1, classId);
    sqlite3_bind_int64(q.get(), 2, sqlite3_int64(std::min<size_t>(limit, size_t(INT64_MAX))));
    const int rc = sqlite3_step(q.get());
    if (rc != SQLITE_ROW)
        failRead("cannot count the objects of a class", rc);
    return size_t(sqlite3_column_int64(q.get(), 0));
}

bool SqliteStore::holdsAtMost(size_t limit)
{
    // The count reads every page of the smallest index, a small part of the
    // file; counting a class up to limit reads about limit entries. Only a
    // file of a few hundred bytes per entry of the limit is counted whole
    // (a small database: a fraction of the class count's work).
    constexpr uint64_t kBytesPerEntry = 256;
    if (storedBytes() / kBytesPerEntry > limit)
        return false;
    // Through the map of the file: the index pages are taken where they lie.
    ReadScope scope(*this);
    return count() <= limit;
}

void SqliteStore::rawReadAll(const RowSink& sink)
{
    Lease q(*this, m_rawAll);
    int rc;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        size_t size;
        const void* data = blobOf(q.get(), 2, size);
        sink(Loid(sqlite3_column_int64(q.get(), 0)), sqlite3_column_int(q.get(), 1), data, size);
    }
    if (rc != SQLITE_DONE)
        failRead("cannot read objects", rc);
}

void SqliteStore::rawPointReads(const Loid* loids, size_t n, const RowSink& sink)
{
    ReadScope scope(*this);
    Lease q(*this, m_rawPoint);
    for (size_t i = 0; i < n; ++i) {
        sqlite3_reset(q.get());
        sqlite3_bind_int64(q.get(), 1, sqlite3_int64(loids[i]));
        const int rc = sqlite3_step(q.get());
        if (rc == SQLITE_DONE)
            continue;
        if (rc != SQLITE_ROW)
            failRead("cannot read object " + loidText(loids[i]), rc);
        size_t size;
        const void* data = blobOf(q.get(), 1, size);
        sink(loids[i], sqlite3_column_int(q.get(), 0), data, size);
    }
}

void SqliteStore::checkIntegrity()
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check(20)", -1, &st, nullptr);
    if (rc != SQLITE_OK)
        failRead("cannot be checked", rc);
    std::string findings;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (line && std::strcmp(line, "ok") != 0)
            findings += std::string(findings.empty() ? "" : "; ") + line;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        failRead("cannot be checked", rc);
    if (!findings.empty())
        throw PError(PError::CorruptDatabase, dbText(m_name) + " is damaged: " + findings);
}

// --- writes ------------------------------------------------------------------------------

void SqliteStore::openWrite()
{
    Lease begin(*this, m_beginImmediate);
    const int rc = sqlite3_step(begin.get());
    if (rc != SQLITE_DONE)
        failWrite("cannot start a write", rc);
    noteMarkGaps();
}

namespace {
// Cluster numbers fit the bits of a position above the object number (a
// position stays a positive 64-bit integer); anchors past the last number
// place their objects nowhere.
constexpr int64_t kMaxCluster = (int64_t(1) << (63 - kLoidDbShift)) - 1;
}  // namespace

int64_t SqliteStore::positionFor(Loid loid, Loid near)
{
    const int64_t number = int64_t(loidNumber(loid));
    if (near == 0) {
        noteCluster(number);
        return number;
    }
    auto known = m_clusters.find(near);
    int64_t cluster = 0;
    if (known != m_clusters.end()) {
        cluster = known->second;
    } else {
        {
            Lease get(*this, m_clusterGet);
            sqlite3_bind_int64(get.get(), 1, sqlite3_int64(near));
            const int rc = sqlite3_step(get.get());
            if (rc == SQLITE_ROW)
                cluster = sqlite3_column_int64(get.get(), 0);
            else if (rc != SQLITE_DONE)
                failWrite("cannot read where objects are placed", rc);
        }
        if (cluster == 0) {
            Lease add(*this, m_clusterAdd);
            sqlite3_bind_int64(add.get(), 1, sqlite3_int64(near));
            const int rc = sqlite3_step(add.get());
            if (rc != SQLITE_DONE)
                failWrite("cannot note where objects are placed", rc);
            cluster = sqlite3_last_insert_rowid(m_db);
        }
        if (cluster < 0 || cluster > kMaxCluster)
            cluster = 0;
        m_clusters.emplace(near, cluster);
    }
    const int64_t pos = cluster << kLoidDbShift | number;
    noteCluster(pos);
    return pos;
}

int SqliteStore::bindMark(sqlite3_stmt* st, int at, int32_t cls, const void* data, size_t size) noexcept
{
    static const char empty = 0;
    const LinkMarkPlan* plan = markPlanOf(cls);
    const int mark = plan ? linkMarkOfRow(*plan, data ? data : &empty, data ? size : 0) : kMarkUnknown;
    return mark == kMarkUnknown ? sqlite3_bind_null(st, at) : sqlite3_bind_int(st, at, mark);
}

// Binds an object's row, with its position in parameter 1 when pos >= 0,
// then LOID, class and data, and its link mark in parameter kMarkParam;
// steps the statement and returns its result.
int SqliteStore::stepRow(sqlite3_stmt* st, int64_t pos, Loid loid, int32_t cls, const void* data, size_t size)
{
    int at = 1;
    if (pos >= 0)
        sqlite3_bind_int64(st, at++, pos);
    sqlite3_bind_int64(st, at++, sqlite3_int64(loid));
    sqlite3_bind_int(st, at++, cls);
    static const char empty = 0;
    int rc = sqlite3_bind_blob64(st, at, data ? data : &empty, sqlite3_uint64(data ? size : 0), SQLITE_STATIC);
    if (rc == SQLITE_OK)
        rc = bindMark(st, kMarkParam, cls, data, size);
    if (rc != SQLITE_OK)
        failWrite("cannot write object " + loidText(loid), rc);
    return sqlite3_step(st);
}

void SqliteStore::insertAt(int64_t pos, Loid loid, int32_t cls, const void* data, size_t size, bool replace)
{
    Lease q(*this, replace ? m_put : m_insert);
    const int rc = stepRow(q.get(), pos, loid, cls, data, size);
    // Positions hold the object number: a clash of either key is the LOID's.
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        failWrite("holds an object " + loidText(loid) + " already; the new object does not replace it", rc,
                  PError::DuplicateLoid);
    if (rc != SQLITE_DONE)
        failWrite("cannot write object " + loidText(loid), rc);
}

void SqliteStore::writePut(Loid loid, int32_t cls, const void* data, size_t size, Loid near)
{
    if (near != 0) {
        // Stored elsewhere before, the old row goes (REPLACE on the LOID).
        insertAt(positionFor(loid, near), loid, cls, data, size, true);
        return;
    }
    const int64_t guess = guessedPosition(loid);
    for (Stmt* update : {&m_updateAt, &m_update, &m_updateClass}) {
        if (update == &m_updateAt && guess < 0)
            continue;
        Lease q(*this, *update);
        if (update == &m_updateAt)
            sqlite3_bind_int64(q.get(), 4, guess);
        const int rc = stepRow(q.get(), -1, loid, cls, data, size);
        if (rc != SQLITE_DONE)
            failWrite("cannot write object " + loidText(loid), rc);
        if (sqlite3_changes(m_db) > 0)
            return;
    }
    insertAt(positionFor(loid, 0), loid, cls, data, size, false);
}

void SqliteStore::writeInsert(Loid loid, int32_t cls, const void* data, size_t size, Loid near)
{
    insertAt(positionFor(loid, near), loid, cls, data, size, false);
}

namespace {
// New rows written by one statement when many are inserted at once: the
// statement's own cost (its start, cursors and end) was a third of each
// row's.
constexpr size_t kInsertRun = 32;
// Parameters of one row of that statement: position, LOID, class, data, mark.
constexpr int kRunParams = 5;
}  // namespace

void SqliteStore::insertRun(const NewRow* rows, const int64_t* pos, size_t n)
{
    size_t done = 0;
    if (n == kInsertRun) {
        if (!m_insertRun.stmt) {
            // OR FAIL: a row that clashes ends the statement with the rows
            // before it written (as one statement per row leaves them) and
            // needs no statement journal. Only values are bound: a call of
            // a function of ours (odb_mark) might fail half way, and SQLite
            // then keeps a statement journal for every run, spilt to a
            // temporary file, which cost a quarter of the commits' rate.
            std::string sql = "INSERT OR FAIL INTO obj(pos, loid, cls, data, mark) VALUES";
            for (size_t k = 0; k < kInsertRun; ++k) {
                sql += k == 0 ? "(" : ",(";
                for (int p = 1; p <= kRunParams; ++p)
                    sql += (p == 1 ? "?" : ",?") + std::to_string(kRunParams * k + p);
                sql += ")";
            }
            const int rc =
                sqlite3_prepare_v3(m_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &m_insertRun.stmt, nullptr);
            if (rc != SQLITE_OK) {
                m_insertRun.stmt = nullptr;
                failWrite("cannot prepare its statements", rc);
            }
        }
        int rc = SQLITE_OK;
        {
            Lease q(*this, m_insertRun);
            static const char empty = 0;
            for (size_t k = 0; k < n && rc == SQLITE_OK; ++k) {
                const int at = int(kRunParams * k);
                sqlite3_bind_int64(q.get(), at + 1, pos[k]);
                sqlite3_bind_int64(q.get(), at + 2, sqlite3_int64(rows[k].loid));
                sqlite3_bind_int(q.get(), at + 3, rows[k].cls);
                rc = sqlite3_bind_blob64(q.get(), at + 4, rows[k].data ? rows[k].data : &empty,
                                         sqlite3_uint64(rows[k].data ? rows[k].size : 0), SQLITE_STATIC);
                if (rc == SQLITE_OK)
                    rc = bindMark(q.get(), at + 5, rows[k].cls, rows[k].data, rows[k].size);
            }
            if (rc == SQLITE_OK) {
                rc = sqlite3_step(q.get());
                if (rc == SQLITE_DONE)
                    return;
                // The rows the statement wrote before it stopped.
                done = size_t(sqlite3_changes(m_db));
            }
        }
        // The row that stopped it, and those after, one by one: its failure
        // (or theirs) is then what one statement per row meets. A failure
        // that ended the transaction is that row's at once.
        if (done >= n)
            done = 0;
        if (sqlite3_get_autocommit(m_db))
            failWrite("cannot write object " + loidText(rows[done].loid), rc);
    }
    for (size_t k = done; k < n; ++k)
        insertAt(pos[k], rows[k].loid, rows[k].cls, rows[k].data, rows[k].size, false);
}

void SqliteStore::writeInsertMany(const NewRow* rows, size_t n)
{
    int64_t pos[kInsertRun];
    size_t begin = 0;  // the first row of the run being gathered
    for (size_t i = 0; i < n; ++i) {
        const NewRow& r = rows[i];
        if (r.near != 0 && m_clusters.find(r.near) == m_clusters.end()) {
            // Its position is read or written in the cluster table: the rows
            // before it go first, as one statement per row would write them.
            insertRun(rows + begin, pos, i - begin);
            insertAt(positionFor(r.loid, r.near), r.loid, r.cls, r.data, r.size, false);
            begin = i + 1;
            continue;
        }
        pos[i - begin] = positionFor(r.loid, r.near);
        if (i + 1 - begin == kInsertRun) {
            insertRun(rows + begin, pos, kInsertRun);
            begin = i + 1;
        }
    }
    insertRun(rows + begin, pos, n - begin);
}

bool SqliteStore::writeRemove(Loid loid)
{
    Lease q(*this, m_remove);
    sqlite3_bind_int64(q.get(), 1, sqlite3_int64(loid));
    const int rc = sqlite3_step(q.get());
    if (rc != SQLITE_DONE)
        failWrite("cannot remove object " + loidText(loid), rc);
    return sqlite3_changes(m_db) > 0;
}

void SqliteStore::writeCommit()
{
    Lease q(*this, m_commit);
    const int rc = sqlite3_step(q.get());
    if (rc != SQLITE_DONE)
        failWrite("cannot commit", rc);
}

void SqliteStore::writeRollback() noexcept
{
    // Cluster numbers taken in this write are gone with it, and so are
    // classes it defined (their ids may name other classes later).
    m_clusters.clear();
    m_markPlans.clear();
    m_gapsNoted = false;
    if (sqlite3_get_autocommit(m_db))
        return;
    sqlite3_stmt* q = m_rollback.stmt;
    sqlite3_step(q);
    sqlite3_reset(q);
    if (!sqlite3_get_autocommit(m_db))
        execSql(m_db, "ROLLBACK");
}

// --- administration tables -------------------------------------------------------------

namespace {

const char* const kAdminTables =
    "CREATE TABLE IF NOT EXISTS adm_user(seq INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL,"
    " role INTEGER NOT NULL, credential TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS adm_profile(seq INTEGER PRIMARY KEY, type INTEGER NOT NULL,"
    " name TEXT NOT NULL, value TEXT);"
    "CREATE TABLE IF NOT EXISTS adm_super(class TEXT PRIMARY KEY, supers TEXT NOT NULL);";

}  // namespace

// A statement of the administration, freed at the end of its scope.
class SqliteStore::AdminStmt {
public:
    AdminStmt(SqliteStore& store, const char* sql) : m_store(store)
    {
        store.leaveSnapshot();
        const int rc = sqlite3_prepare_v2(store.m_db, sql, -1, &m_stmt, nullptr);
        if (rc != SQLITE_OK)
            throw PError(PError::CorruptDatabase, dbText(store.m_name) + ": " + sqlite3_errmsg(store.m_db));
    }
    ~AdminStmt() { sqlite3_finalize(m_stmt); }
    AdminStmt(const AdminStmt&) = delete;
    AdminStmt& operator=(const AdminStmt&) = delete;

    void bind(int i, const std::string& s) { sqlite3_bind_text(m_stmt, i, s.data(), int(s.size()), SQLITE_TRANSIENT); }
    void bind(int i, int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
    void bindNull(int i) { sqlite3_bind_null(m_stmt, i); }
    int step() { return sqlite3_step(m_stmt); }
    sqlite3_stmt* get() const { return m_stmt; }
    int64_t integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
    bool isNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
    std::string text(int col) const
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return t ? std::string(t, std::size_t(sqlite3_column_bytes(m_stmt, col))) : std::string();
    }
    // Fails the write with the reason.
    [[noreturn]] void failWrite(const std::string& what, int rc) { m_store.failWrite("cannot " + what, rc); }
    [[noreturn]] void failRead(const std::string& what, int rc) { m_store.failRead("cannot " + what, rc); }

private:
    SqliteStore& m_store;
    sqlite3_stmt* m_stmt = nullptr;
};

bool SqliteStore::tableExists(const char* table)
{
    AdminStmt q(*this, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    q.bind(1, std::string(table));
    return q.step() == SQLITE_ROW;
}

void SqliteStore::runAdminWrite(const std::function<void()>& body)
{
    runOwnWrite([&] {
        char* err = nullptr;
        if (sqlite3_exec(m_db, kAdminTables, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string why = err ? err : "unknown";
            sqlite3_free(err);
            if (!sqlite3_get_autocommit(m_db))
                execSql(m_db, "ROLLBACK");
            writeFailed();
            throw PError(PError::CommitFailed, dbText(m_name) + ": cannot keep its administration: " + why);
        }
        body();
    });
}

std::vector<Store::User> SqliteStore::users()
{
    std::vector<User> users;
    if (!tableExists("adm_user"))
        return users;
    AdminStmt q(*this, "SELECT name, role, credential FROM adm_user ORDER BY seq");
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        users.push_back({q.text(0), int32_t(q.integer(1)), q.text(2)});
    if (rc != SQLITE_DONE)
        q.failRead("read its users", rc);
    return users;
}

void SqliteStore::addUser(const User& user)
{
    runAdminWrite([&] {
        AdminStmt q(*this, "INSERT INTO adm_user(name, role, credential) VALUES(?1, ?2, ?3)");
        q.bind(1, user.name);
        q.bind(2, int64_t(user.role));
        q.bind(3, user.credential);
        const int rc = q.step();
        if ((rc & 0xFF) == SQLITE_CONSTRAINT)
            throw PError(PError::BadArgument, "database " + m_name + " has a user \"" + user.name + "\" already");
        if (rc != SQLITE_DONE)
            q.failWrite("add a user", rc);
    });
}

bool SqliteStore::removeUser(const std::string& name)
{
    bool removed = false;
    runAdminWrite([&] {
        AdminStmt q(*this, "DELETE FROM adm_user WHERE name = ?1");
        q.bind(1, name);
        const int rc = q.step();
        if (rc != SQLITE_DONE)
            q.failWrite("remove a user", rc);
        removed = sqlite3_changes(m_db) > 0;
    });
    return removed;
}

std::vector<Store::ProfileRow> SqliteStore::profile(int32_t type)
{
    std::vector<ProfileRow> rows;
    if (!tableExists("adm_profile"))
        return rows;
    AdminStmt q(*this, "SELECT name, value FROM adm_profile WHERE type = ?1 ORDER BY seq");
    q.bind(1, int64_t(type));
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        rows.emplace_back(q.text(0), q.isNull(1) ? std::nullopt : std::optional<std::string>(q.text(1)));
    if (rc != SQLITE_DONE)
        q.failRead("read its profile", rc);
    return rows;
}

void SqliteStore::writeProfile(int32_t type, const std::vector<ProfileRow>& rows)
{
    runAdminWrite([&] {
        {
            AdminStmt del(*this, "DELETE FROM adm_profile WHERE type = ?1");
            del.bind(1, int64_t(type));
            const int rc = del.step();
            if (rc != SQLITE_DONE)
                del.failWrite("write its profile", rc);
        }
        for (const ProfileRow& row : rows) {
            AdminStmt ins(*this, "INSERT INTO adm_profile(type, name, value) VALUES(?1, ?2, ?3)");
            ins.bind(1, int64_t(type));
            ins.bind(2, row.first);
            if (row.second)
                ins.bind(3, *row.second);
            else
                ins.bindNull(3);
            const int rc = ins.step();
            if (rc != SQLITE_DONE)
                ins.failWrite("write its profile", rc);
        }
    });
}

std::vector<std::pair<std::string, std::string>> SqliteStore::superClasses()
{
    std::vector<std::pair<std::string, std::string>> out;
    if (!tableExists("adm_super"))
        return out;
    AdminStmt q(*this, "SELECT class, supers FROM adm_super ORDER BY class");
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        out.emplace_back(q.text(0), q.text(1));
    if (rc != SQLITE_DONE)
        q.failRead("read its class tree", rc);
    return out;
}

void SqliteStore::storeSuperClasses(const std::string& className, const std::string& supers)
{
    runAdminWrite([&] {
        AdminStmt q(*this, "INSERT OR REPLACE INTO adm_super(class, supers) VALUES(?1, ?2)");
        q.bind(1, className);
        q.bind(2, supers);
        const int rc = q.step();
        if (rc != SQLITE_DONE)
            q.failWrite("store the class tree", rc);
    });
}

bool SqliteStore::otherWriteInProgress()
{
    if (m_write)
        return false;
    leaveSnapshot();
    // Another connection's write shows as a write lock we cannot take.
    sqlite3_busy_timeout(m_db, 0);
    const int rc = execSql(m_db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK)
        execSql(m_db, "ROLLBACK");
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    return (rc & 0xFF) == SQLITE_BUSY;
}

uint64_t SqliteStore::storedBytes()
{
    uint64_t total = 0;
    for (const char* suffix : {"", "-wal"}) {
        struct stat st;
        if (::stat((m_path + suffix).c_str(), &st) == 0)
            total += uint64_t(st.st_size);
    }
    return total;
}

std::unique_ptr<LockTable> SqliteStore::openLockTable()
{
    return openSqliteLockTable(m_path, m_name);
}

std::string SqliteStore::journalMode()
{
    AdminStmt q(*this, "PRAGMA journal_mode");
    return q.step() == SQLITE_ROW ? q.text(0) : std::string();
}

// --- commits over several databases --------------------------------------------------

namespace {
// Made by the first commit over several databases that this one takes part in.
const char* const kIntentTables =
    "CREATE TABLE IF NOT EXISTS odb_intent(id TEXT PRIMARY KEY, coordinator TEXT NOT NULL,"
    " location TEXT NOT NULL, pid INTEGER NOT NULL, started INTEGER NOT NULL, boot TEXT NOT NULL,"
    " host TEXT NOT NULL, made INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS odb_intent_row(id TEXT NOT NULL, seq INTEGER NOT NULL, loid INTEGER NOT NULL,"
    " cls INTEGER NOT NULL, near INTEGER NOT NULL, data BLOB, PRIMARY KEY(id, seq));";
const char* const kDecisionTable =
    "CREATE TABLE IF NOT EXISTS odb_decision(id TEXT PRIMARY KEY, done INTEGER NOT NULL);";
}  // namespace

void SqliteStore::writeIntent(const Intent& head, const IntentRow* rows, size_t n)
{
    exec(kIntentTables, PError::CommitFailed);
    {
        AdminStmt q(*this, "SELECT 1 FROM obj WHERE loid = ?1");
        for (size_t i = 0; i < n; ++i) {
            if (!rows[i].fresh)
                continue;
            sqlite3_reset(q.get());
            q.bind(1, int64_t(rows[i].loid));
            const int rc = q.step();
            if (rc == SQLITE_ROW)
                failWrite("holds an object " + loidText(rows[i].loid) + " already; the new object does not replace it",
                          rc, PError::DuplicateLoid);
            if (rc != SQLITE_DONE)
                q.failWrite("look for object " + loidText(rows[i].loid), rc);
        }
    }
    AdminStmt h(*this, "INSERT INTO odb_intent(id, coordinator, location, pid, started, boot, host, made) "
                       "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    h.bind(1, head.id);
    h.bind(2, head.coordinator);
    h.bind(3, head.location);
    h.bind(4, head.owner.pid);
    h.bind(5, head.owner.started);
    h.bind(6, head.owner.boot);
    h.bind(7, head.owner.host);
    h.bind(8, head.made);
    int rc = h.step();
    if (rc != SQLITE_DONE)
        h.failWrite("note a commit over several databases", rc);
    AdminStmt r(*this, "INSERT INTO odb_intent_row(id, seq, loid, cls, near, data) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    static const char empty = 0;
    for (size_t i = 0; i < n; ++i) {
        sqlite3_reset(r.get());
        r.bind(1, head.id);
        r.bind(2, int64_t(i));
        r.bind(3, int64_t(rows[i].loid));
        r.bind(4, int64_t(rows[i].cls));
        r.bind(5, int64_t(rows[i].near));
        sqlite3_bind_blob64(r.get(), 6, rows[i].data ? rows[i].data : &empty,
                            sqlite3_uint64(rows[i].data ? rows[i].size : 0), SQLITE_STATIC);
        rc = r.step();
        if (rc != SQLITE_DONE)
            r.failWrite("note object " + loidText(rows[i].loid) + " of a commit over several databases", rc);
    }
}

bool SqliteStore::writeDropIntent(const std::string& id)
{
    if (!tableExists("odb_intent"))
        return false;
    AdminStmt h(*this, "DELETE FROM odb_intent WHERE id = ?1");
    h.bind(1, id);
    int rc = h.step();
    if (rc != SQLITE_DONE)
        h.failWrite("settle a commit over several databases", rc);
    const bool had = sqlite3_changes(m_db) > 0;
    AdminStmt r(*this, "DELETE FROM odb_intent_row WHERE id = ?1");
    r.bind(1, id);
    rc = r.step();
    if (rc != SQLITE_DONE)
        r.failWrite("settle a commit over several databases", rc);
    return had;
}

void SqliteStore::writeDecision(const std::string& id)
{
    exec(kDecisionTable, PError::CommitFailed);
    // A commit settled as undone meanwhile keeps that outcome: the insert fails.
    AdminStmt q(*this, "INSERT INTO odb_decision(id, done) VALUES(?1, 1)");
    q.bind(1, id);
    const int rc = q.step();
    if (rc != SQLITE_DONE)
        q.failWrite("decide the commit over several databases " + id, rc);
}

std::vector<Store::Intent> SqliteStore::intents()
{
    std::vector<Intent> out;
    if (!tableExists("odb_intent"))
        return out;
    AdminStmt q(*this,
                "SELECT id, coordinator, location, pid, started, boot, host, made FROM odb_intent ORDER BY made, id");
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        Intent in;
        in.id = q.text(0);
        in.coordinator = q.text(1);
        in.location = q.text(2);
        in.owner.pid = q.integer(3);
        in.owner.started = q.integer(4);
        in.owner.boot = q.text(5);
        in.owner.host = q.text(6);
        in.made = q.integer(7);
        out.push_back(std::move(in));
    }
    if (rc != SQLITE_DONE)
        q.failRead("read its commits over several databases", rc);
    return out;
}

bool SqliteStore::holdsIntents()
{
    // Asked before every lock: statements kept prepared, one step each.
    leaveSnapshot();
    const auto any = [&](sqlite3_stmt*& st, const char* sql) {
        int rc = st ? SQLITE_OK : sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
            failRead("cannot read its commits over several databases", rc);
        }
        rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            failRead("cannot read its commits over several databases", rc);
        return rc == SQLITE_ROW;
    };
    if (!m_intentTableSeen) {
        if (!any(m_intentTable, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'odb_intent'"))
            return false;
        m_intentTableSeen = true;
    }
    return any(m_anyIntent, "SELECT 1 FROM odb_intent LIMIT 1");
}

void SqliteStore::intentRows(const std::string& id, const std::function<void(const IntentRow&)>& sink)
{
    AdminStmt q(*this, "SELECT loid, cls, near, data FROM odb_intent_row WHERE id = ?1 ORDER BY seq");
    q.bind(1, id);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        IntentRow r;
        r.loid = Loid(q.integer(0));
        r.cls = int32_t(q.integer(1));
        r.near = Loid(q.integer(2));
        r.data = sqlite3_column_blob(q.get(), 3);
        r.size = size_t(sqlite3_column_bytes(q.get(), 3));
        sink(r);
    }
    if (rc != SQLITE_DONE)
        q.failRead("read a commit over several databases", rc);
}

void SqliteStore::intentLoids(const std::string& id, const std::function<void(Loid)>& sink)
{
    AdminStmt q(*this, "SELECT loid FROM odb_intent_row WHERE id = ?1 ORDER BY seq");
    q.bind(1, id);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        sink(Loid(q.integer(0)));
    if (rc != SQLITE_DONE)
        q.failRead("read a commit over several databases", rc);
}

bool SqliteStore::settleDecision(const std::string& id)
{
    bool done = false;
    runOwnWrite([&] {
        exec(kDecisionTable, PError::CommitFailed);
        AdminStmt u(*this, "INSERT OR IGNORE INTO odb_decision(id, done) VALUES(?1, 0)");
        u.bind(1, id);
        int rc = u.step();
        if (rc != SQLITE_DONE)
            u.failWrite("settle the commit over several databases " + id, rc);
        AdminStmt q(*this, "SELECT done FROM odb_decision WHERE id = ?1");
        q.bind(1, id);
        rc = q.step();
        if (rc != SQLITE_ROW)
            q.failWrite("settle the commit over several databases " + id, rc);
        done = q.integer(0) != 0;
    });
    return done;
}

bool SqliteStore::isDecided(const std::string& id)
{
    if (!tableExists("odb_decision"))
        return false;
    AdminStmt q(*this, "SELECT done FROM odb_decision WHERE id = ?1");
    q.bind(1, id);
    const int rc = q.step();
    if (rc == SQLITE_DONE)
        return false;
    if (rc != SQLITE_ROW)
        q.failRead("read the decision of the commit over several databases " + id, rc);
    return q.integer(0) != 0;
}

void SqliteStore::forgetDecision(const std::string& id) noexcept
{
    try {
        runOwnWrite([&] {
            AdminStmt q(*this, "DELETE FROM odb_decision WHERE id = ?1");
            q.bind(1, id);
            const int rc = q.step();
            if (rc != SQLITE_DONE)
                q.failWrite("forget the commit over several databases " + id, rc);
        });
    } catch (...) {
        // Kept: a decided commit's row stays harmless.
    }
}

// --- link marks (engine/link_mark.h) ---------------------------------------------------

// odb_mark(cls, data): the link mark of a row of that class and those bytes; NULL when not known.
void SqliteStore::markFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* self = static_cast<SqliteStore*>(sqlite3_user_data(ctx));
    const LinkMarkPlan* plan = nullptr;
    if (argc == 2 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        plan = self->markPlanOf(sqlite3_value_int(argv[0]));
    if (!plan) {
        sqlite3_result_null(ctx);
        return;
    }
    static const char empty = 0;
    const void* data = sqlite3_value_blob(argv[1]);
    const int bytes = sqlite3_value_bytes(argv[1]);
    const int mark = linkMarkOfRow(*plan, data ? data : &empty, size_t(bytes));
    if (mark == kMarkUnknown)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, mark);
}

const LinkMarkPlan* SqliteStore::markPlanOf(int32_t cls) noexcept
{
    if (!linkMarkDeclared() || cls < 0)
        return nullptr;
    constexpr int32_t kCachedClasses = 1 << 16;
    if (cls < kCachedClasses && size_t(cls) < m_markPlans.size() && m_markPlans[size_t(cls)].known)
        return m_markPlans[size_t(cls)].plan;
    const LinkMarkPlan* plan = nullptr;
    try {
        // The class as this file stores it (possibly defined in the open write).
        if (!m_classOf && sqlite3_prepare_v3(m_db, "SELECT name, layout FROM class WHERE id=?1", -1,
                                             SQLITE_PREPARE_PERSISTENT, &m_classOf, nullptr) != SQLITE_OK)
            return nullptr;
        sqlite3_bind_int(m_classOf, 1, cls);
        if (sqlite3_step(m_classOf) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(m_classOf, 0));
            const auto* layout = static_cast<const char*>(sqlite3_column_blob(m_classOf, 1));
            const size_t layoutSize = size_t(sqlite3_column_bytes(m_classOf, 1));
            plan = linkMarkPlanFor(name ? name : "", std::string(layout ? layout : "", layoutSize));
        }
        sqlite3_reset(m_classOf);
    } catch (...) {
        sqlite3_reset(m_classOf);
        return nullptr;
    }
    if (cls < kCachedClasses) {
        if (m_markPlans.size() <= size_t(cls))
            m_markPlans.resize(size_t(cls) + 1);
        m_markPlans[size_t(cls)] = {true, plan};
    }
    return plan;
}

void SqliteStore::writeMarkMeta(const std::string& signature)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, kMetaLinkMark, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, signature.data(), int(signature.size()), SQLITE_STATIC);
        rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(m_db);
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_OK)
        rc = execSql(m_db, "DELETE FROM meta WHERE key='link_mark_gaps'");
    if (rc != SQLITE_OK)
        failWrite("cannot note its link marks", rc);
}

void SqliteStore::ensureMarks()
{
    m_marksValid = false;
    if (!linkMarkDeclared())
        return;
    const std::string& signature = linkMarkSignature();
    std::string stored, gaps;
    const bool ours = readMeta(kMetaLinkMark, stored) && stored == signature;
    if (ours && !readMeta(kMetaMarkGaps, gaps)) {
        m_marksValid = true;
        return;
    }
    // Marks made under another declaration are made again, all of them; rows written by a program without
    // the declaration (their marks NULL) get theirs.
    try {
        runOwnWrite([&] {
            std::string now, gapsNow;
            const bool oursNow = readMeta(kMetaLinkMark, now) && now == signature;
            const bool gapsLeft = readMeta(kMetaMarkGaps, gapsNow);
            if (oursNow && !gapsLeft)
                return;  // another process made them while this one waited
            if (oursNow)
                exec("UPDATE obj INDEXED BY obj_mark SET mark=odb_mark(cls, data) WHERE mark IS NOT 0 AND mark IS NULL",
                     PError::CommitFailed);
            else
                exec("UPDATE obj SET mark=odb_mark(cls, data)", PError::CommitFailed);
            writeMarkMeta(signature);
        });
        m_marksValid = true;
    } catch (const PError&) {
        // A file this process cannot write (read only, busy past the timeout) keeps its marks: made under this
        // declaration they still hold, the rows not marked counting as not known.
        m_marksValid = ours;
    }
}

void SqliteStore::noteMarkGaps()
{
    // A program without the declaration writes rows whose marks are not known: the next program with it
    // makes them when it opens the file.
    if (linkMarkDeclared() || m_gapsNoted)
        return;
    Lease q(*this, m_metaSet);
    sqlite3_bind_text(q.get(), 1, kMetaMarkGaps, -1, SQLITE_STATIC);
    sqlite3_bind_text(q.get(), 2, "1", -1, SQLITE_STATIC);
    const int rc = sqlite3_step(q.get());
    if (rc != SQLITE_DONE)
        failWrite("cannot write its meta data", rc);
    m_gapsNoted = true;
}

bool SqliteStore::linkMarkedRows(std::vector<std::pair<Loid, int>>& out)
{
    out.clear();
    if (!m_marksValid)
        return false;
    ReadScope scope(*this);
    Lease q(*this, m_marked);
    int rc;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        const int mark = sqlite3_column_type(q.get(), 1) == SQLITE_NULL ? kMarkUnknown : sqlite3_column_int(q.get(), 1);
        out.emplace_back(Loid(sqlite3_column_int64(q.get(), 0)), mark);
    }
    if (rc != SQLITE_DONE)
        failRead("cannot read its link marks", rc);
    return true;
}

void useOwnTempFolder()
{
    // Once, before the process's first connection: SQLite reads the name
    // without a lock, from any connection's thread, so it is never changed
    // while connections may be working. The folder is the user's own
    // (win::GetUserTempPath: an own TMPDIR, else XDG_RUNTIME_DIR, else the
    // program's folder in the user's cache, made for the owner alone), never
    // the machine's shared one SQLite would pick by itself.
    static std::once_flag chosen;
    std::call_once(chosen, [] {
        std::string dir = win::ToOsPath(win::GetUserTempPath());
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        if (dir.empty())
            return;  // no folder of the user's own could be had: SQLite's choice stands
        // Kept for the process: SQLite reads it until the last connection ends.
        if (char* copy = sqlite3_mprintf("%s", dir.c_str()))
            sqlite3_temp_directory = copy;
    });
}

}  // namespace odb
