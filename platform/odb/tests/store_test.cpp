// The store: database folders and files, rows, identities, transactions, and
// the database-id registry.

#include "engine/cod.h"
#include "engine/dbid_registry.h"
#include "engine/lock_manager.h"
#include "engine/pg_store.h"
#include "engine/sqlite_store.h"
#include "engine/work_pool.h"

#include "PError.h"
#include "multi_client.h"
#include "odb_fixture.h"
#include "pg_test_server.h"
#include "store_test_support.h"
#include "win_file.h"
#include "win_path.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace odb;
using odb::test::forkChild;
using odb::test::TempDir;
using odb::test::waitChild;
namespace fs = std::filesystem;

namespace {

constexpr uint16_t kDbid = 1058;

// The error number f throws, 0 when it throws nothing.
using odbtest::errorOf;

struct Row {
    Loid loid;
    int32_t cls;
    std::string data;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Row& r)
{
    return os << "{" << loidNumber(r.loid) << ", " << r.cls << ", \"" << r.data.substr(0, 20) << "\"}";
}

RowSink collect(std::vector<Row>& rows)
{
    return [&rows](Loid loid, int32_t cls, const void* data, size_t size) {
        rows.push_back({loid, cls, std::string(static_cast<const char*>(data), size)});
    };
}

std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs SQL on a database file with SQLite directly (to damage or inspect it).
void sqlOn(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

std::string rowData(uint64_t n)
{
    return "row-" + std::to_string(n) + std::string(n % 7, '.');
}

// Where the database of a test lives: the embedded file, or a server.
enum class Backend { File, Server };

std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::File ? "File" : "Server";
}

// A store named "plant" in a temporary root: the file there, or a database
// on the test server that the root's registry names for it.
class StoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Server) {
            ODB_NEED_PG_SERVER();
            DbidRegistry(dir.path()).allocate("plant", "group", 1, odb::test::PgTestServer::shared().freshDatabase());
        }
        Store::create(dir.path(), "plant", kDbid);
        store = Store::open(dir.path(), "plant");
    }
    bool onServer() const { return GetParam() == Backend::Server; }
    void reopen()
    {
        store.reset();
        store = Store::open(dir.path(), "plant");
    }
    static Loid loid(uint64_t n) { return makeLoid(kDbid, n); }
    // Rows n with class cls(n) and data rowData(n), in one commit.
    void putRows(const std::vector<uint64_t>& numbers, const std::function<int32_t(uint64_t)>& cls)
    {
        auto w = store->beginWrite();
        for (uint64_t n : numbers) {
            const std::string d = rowData(n);
            w.put(loid(n), cls(n), d.data(), d.size());
        }
        w.commit();
    }
    Row row(uint64_t n, int32_t cls) const { return {loid(n), cls, rowData(n)}; }

    TempDir dir;
    std::unique_ptr<Store> store;
};

// What only the embedded file does: one writer at a time, file space, damage
// made to the file itself.
class StoreFileTest : public StoreTest {};

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values(Backend::File, Backend::Server), backendName);
INSTANTIATE_TEST_SUITE_P(Embedded, StoreFileTest, ::testing::Values(Backend::File), backendName);

// --- names -------------------------------------------------------------------------

struct NameCase {
    std::string input;
    bool valid;
    std::string base;
};

TEST(StoreNames, OnlyNamesThatStayInsideTheRootAreTaken)
{
    const NameCase cases[] = {
        {"plant", true, "plant"},
        {"plant@localhost", true, "plant"},
        {"a.b-c_1", true, "a.b-c_1"},
        {".hidden", true, ".hidden"},
        {"", false, ""},
        {"@node", false, ""},
        {".", false, ""},
        {"..", false, ""},
        {"..@node", false, ""},
        {"../x", false, ""},
        {"a/b", false, ""},
        {"/abs", false, ""},
        {"a\\b", false, ""},
        {"..\\x", false, ""},
        {"-rf", false, ""},
        {"-", false, ""},
        {std::string("a\0b", 3), false, ""},
    };
    TempDir dir;
    const std::string root = dir.path() + "/root";
    fs::create_directory(root);
    for (const auto& c : cases) {
        SCOPED_TRACE("name \"" + c.input + "\"");
        if (c.valid) {
            EXPECT_EQ(checkDatabaseName(c.input), c.base);
            EXPECT_EQ(databaseFolder(root, c.input), root + "/" + c.base);
            continue;
        }
        EXPECT_EQ(errorOf([&] { checkDatabaseName(c.input); }), PError::BadArgument);
        EXPECT_EQ(errorOf([&] { Store::create(root, c.input, 5); }), PError::BadArgument);
        EXPECT_EQ(errorOf([&] { Store::open(root, c.input); }), PError::BadArgument);
        EXPECT_EQ(errorOf([&] { Store::remove(root, c.input); }), PError::BadArgument);
    }
    // Nothing was made anywhere by the refused names.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"root"});
    EXPECT_TRUE(entries(root).empty());
    EXPECT_EQ(errorOf([] { databaseFolder("", "plant"); }), PError::BadArgument);
}

TEST(StoreNames, ANodeMustBeThisMachine)
{
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    std::string upper = host;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    TempDir dir;
    Store::create(dir.path(), "plant", 7);
    // Every name this machine goes by serves the local database.
    for (const std::string& node : {std::string("localhost"), std::string("127.0.0.1"), std::string("127.1.2.3"),
                                    std::string("::1"), std::string(host), upper}) {
        SCOPED_TRACE("node " + node);
        EXPECT_EQ(checkDatabaseName("plant@" + node), "plant");
        EXPECT_EQ(Store::open(dir.path(), "plant@" + node)->dbid(), 7);
    }
    // Another machine's database is not served by the local one of the same
    // name, whatever the call; a node never reaches a path either.
    for (const char* node : {"nosuchhost", "nosuchhost.invalid", "192.0.2.1", "2001:db8::1", "../../etc", "x y"}) {
        SCOPED_TRACE(std::string("node ") + node);
        const std::string name = std::string("plant@") + node;
        EXPECT_EQ(errorOf([&] { checkDatabaseName(name); }), PError::NoSuchDatabase);
        EXPECT_EQ(errorOf([&] { Store::open(dir.path(), name); }), PError::NoSuchDatabase);
        EXPECT_EQ(errorOf([&] { Store::remove(dir.path(), name); }), PError::NoSuchDatabase);
        EXPECT_EQ(errorOf([&] { Store::create(dir.path(), std::string("other@") + node, 8); }), PError::NoSuchDatabase);
    }
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"plant"});
    EXPECT_EQ(Store::open(dir.path(), "plant")->dbid(), 7);
}

// --- create, open, list, remove ----------------------------------------------------------

TEST(StoreCreate, MakesAnEmptyDatabaseInItsOwnFolder)
{
    TempDir dir;
    const int64_t before = int64_t(std::time(nullptr));
    Store::create(dir.path(), "plant@localhost", 7);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"plant"});  // no temporary folder left
    EXPECT_TRUE(databaseExists(dir.path(), "plant"));

    auto s = Store::open(dir.path(), "plant@127.0.0.1");
    EXPECT_EQ(s->dbid(), 7);
    EXPECT_EQ(s->name(), "plant");
    EXPECT_EQ(s->path(), dir.path() + "/plant/" + Store::kFileName);
    EXPECT_EQ(s->count(), 0u);
    EXPECT_TRUE(s->classes().empty());
    std::string value;
    ASSERT_TRUE(s->readMeta("format", value));
    EXPECT_EQ(value, std::to_string(Store::kFormatVersion));
    ASSERT_TRUE(s->readMeta("dbid", value));
    EXPECT_EQ(value, "7");
    ASSERT_TRUE(s->readMeta("name", value));
    EXPECT_EQ(value, "plant");
    ASSERT_TRUE(s->readMeta("next_number", value));
    EXPECT_EQ(value, "1");
    EXPECT_FALSE(s->readMeta("no such key", value));
    EXPECT_GE(s->createdAt(), before);
    EXPECT_LE(s->createdAt(), int64_t(std::time(nullptr)));

    EXPECT_EQ(static_cast<SqliteStore&>(*s).journalMode(), "wal");
    s->checkIntegrity();
}

// SQLite keeps sorts that spill over (and statement journals) in temporary
// files: they go to the user's own temporary folder, chosen once per process
// before its first connection and never changed under the connections that
// may be making such files, whatever the environment says later.
TEST(StoreCreate, SqlitesTemporaryFilesGoToTheUsersOwnFolderChosenOnce)
{
    TempDir dir;
    Store::create(dir.path(), "plant", 7);
    auto first = Store::open(dir.path(), "plant");
    ASSERT_NE(sqlite3_temp_directory, nullptr);
    const std::string chosen = sqlite3_temp_directory;
    // Nothing in this program changes the environment it chose from.
    std::string own = win::ToOsPath(win::GetUserTempPath());
    ASSERT_FALSE(own.empty());
    own.pop_back();
    EXPECT_EQ(chosen, own);
    EXPECT_TRUE(win::IsUsersOwnFolder(win::FromOsPath(chosen))) << chosen;
    EXPECT_NE(chosen, "/tmp");

    const std::string other = dir.path() + "/other";
    ASSERT_EQ(::mkdir(other.c_str(), 0700), 0);
    const char* kept = std::getenv("TMPDIR");
    const std::optional<std::string> tmpdir = kept ? std::optional<std::string>(kept) : std::nullopt;
    ::setenv("TMPDIR", other.c_str(), 1);
    Store::create(dir.path(), "second", 8);
    auto second = Store::open(dir.path(), "second");
    EXPECT_EQ(std::string(sqlite3_temp_directory), chosen);
    if (tmpdir)
        ::setenv("TMPDIR", tmpdir->c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST(StoreCreate, RefusesAnExistingDatabaseABadIdAndAMissingRoot)
{
    TempDir dir;
    Store::create(dir.path(), "plant", 7);
    EXPECT_EQ(errorOf([&] { Store::create(dir.path(), "plant", 8); }), PError::BadArgument);
    EXPECT_EQ(errorOf([&] { Store::create(dir.path(), "plant@localhost", 8); }), PError::BadArgument);
    EXPECT_EQ(Store::open(dir.path(), "plant")->dbid(), 7);  // the first one is untouched

    fs::create_directory(dir.path() + "/stray");
    std::ofstream(dir.path() + "/stray/keep.txt") << "mine";
    EXPECT_EQ(errorOf([&] { Store::create(dir.path(), "stray", 8); }), PError::BadArgument);
    EXPECT_EQ(entries(dir.path() + "/stray"), std::vector<std::string>{"keep.txt"});

    EXPECT_EQ(errorOf([&] { Store::create(dir.path(), "zero", 0); }), PError::BadArgument);
    EXPECT_EQ(errorOf([&] { Store::create(dir.path() + "/missing", "plant", 9); }), PError::BadArgument);
    EXPECT_FALSE(fs::exists(dir.path() + "/missing"));
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"plant", "stray"}));
}

TEST(StoreOpen, AMissingDatabaseIsNoSuchDatabase)
{
    TempDir dir;
    EXPECT_EQ(errorOf([&] { Store::open(dir.path(), "plant"); }), PError::NoSuchDatabase);
    fs::create_directory(dir.path() + "/empty");
    EXPECT_EQ(errorOf([&] { Store::open(dir.path(), "empty"); }), PError::NoSuchDatabase);
    EXPECT_TRUE(entries(dir.path() + "/empty").empty());  // open never makes a file
    EXPECT_EQ(errorOf([&] { Store::open(dir.path() + "/nowhere", "plant"); }), PError::NoSuchDatabase);
}

struct Damage {
    const char* what;
    std::function<void(const std::string& file)> apply;
};

TEST(StoreOpen, AFileThatIsNotADatabaseOfOursIsCorruptDatabase)
{
    auto truncateTo = [](off_t size) {
        return [size](const std::string& f) { ASSERT_EQ(::truncate(f.c_str(), size), 0); };
    };
    const Damage damages[] = {
        {"zero-length file", truncateTo(0)},
        {"cut inside the header", truncateTo(50)},
        {"cut in half", [](const std::string& f) { ASSERT_EQ(::truncate(f.c_str(), off_t(fs::file_size(f) / 2)), 0); }},
        {"one byte short",
         [](const std::string& f) { ASSERT_EQ(::truncate(f.c_str(), off_t(fs::file_size(f) - 1)), 0); }},
        {"garbage",
         [](const std::string& f) {
             const auto size = fs::file_size(f);
             std::string junk(size, '\0');
             uint32_t x = 12345;
             for (auto& c : junk)
                 c = char((x = x * 1103515245 + 12345) >> 16);
             std::ofstream(f, std::ios::binary | std::ios::trunc) << junk;
         }},
        {"a text file", [](const std::string& f) { std::ofstream(f, std::ios::trunc) << "hello\n"; }},
        {"another program's SQLite file",
         [](const std::string& f) {
             fs::remove(f);
             sqlOn(f, "CREATE TABLE t(x); INSERT INTO t VALUES(1);");
         }},
        {"wrong application id", [](const std::string& f) { sqlOn(f, "PRAGMA application_id=42"); }},
        {"object table missing", [](const std::string& f) { sqlOn(f, "DROP TABLE obj"); }},
        {"object table of another shape",
         [](const std::string& f) { sqlOn(f, "DROP TABLE obj; CREATE TABLE obj(x)"); }},
        {"database id missing", [](const std::string& f) { sqlOn(f, "DELETE FROM meta WHERE key='dbid'"); }},
        {"database id out of range",
         [](const std::string& f) { sqlOn(f, "UPDATE meta SET value=70000 WHERE key='dbid'"); }},
        {"newer format", [](const std::string& f) { sqlOn(f, "UPDATE meta SET value=99 WHERE key='format'"); }},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        TempDir dir;
        Store::create(dir.path(), "plant", kDbid);
        {
            auto s = Store::open(dir.path(), "plant");
            auto w = s->beginWrite();
            const std::string blob(300, 'x');
            for (uint64_t n = 1; n <= 2000; ++n)
                w.put(makeLoid(kDbid, n), 1, blob.data(), blob.size());
            w.commit();
        }
        const std::string file = databaseFile(dir.path(), "plant");
        d.apply(file);
        const auto sizeBefore = fs::file_size(file);
        EXPECT_EQ(errorOf([&] { Store::open(dir.path(), "plant"); }), PError::CorruptDatabase);
        EXPECT_EQ(fs::file_size(file), sizeBefore);  // a failed open writes nothing
    }
}

TEST(StoreList, ListsOnlyFoldersHoldingADatabase)
{
    TempDir dir;
    Store::create(dir.path(), "b", 2);
    Store::create(dir.path(), "a", 1);
    fs::create_directory(dir.path() + "/empty");
    std::ofstream(dir.path() + "/file") << "x";
    EXPECT_EQ(listDatabases(dir.path()), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(listDatabases(dir.path() + "/missing").empty());
}

TEST(StoreRemove, DeletesTheDatabaseFolder)
{
    TempDir dir;
    Store::create(dir.path(), "plant", kDbid);
    {
        auto s = Store::open(dir.path(), "plant");
        auto w = s->beginWrite();
        w.put(makeLoid(kDbid, 1), 1, "x", 1);
        w.commit();
    }
    Store::remove(dir.path(), "plant@localhost");
    EXPECT_TRUE(entries(dir.path()).empty());
    EXPECT_EQ(errorOf([&] { Store::open(dir.path(), "plant"); }), PError::NoSuchDatabase);
    EXPECT_EQ(errorOf([&] { Store::remove(dir.path(), "plant"); }), PError::NoSuchDatabase);
    Store::create(dir.path(), "plant", kDbid);  // the name is free again
}

TEST(StoreRemove, RefusesFoldersThatAreNotOurs)
{
    TempDir dir;
    const std::string& root = dir.path();
    // A database folder holding a file of someone else's.
    Store::create(root, "notes", 1);
    std::ofstream(root + "/notes/notes.txt") << "keep me";
    // A folder whose db.sqlite belongs to another program.
    fs::create_directory(root + "/other");
    sqlOn(root + "/other/db.sqlite", "CREATE TABLE t(x)");
    // A plain file, and a link to a database folder elsewhere.
    std::ofstream(root + "/file") << "x";
    TempDir elsewhere;
    Store::create(elsewhere.path(), "target", 2);
    fs::create_directory_symlink(elsewhere.path() + "/target", root + "/link");

    for (const char* name : {"notes", "other", "file", "link"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorOf([&] { Store::remove(root, name); }), PError::BadArgument);
    }
    EXPECT_TRUE(fs::exists(root + "/notes/notes.txt"));
    EXPECT_NO_THROW(Store::open(root, "notes"));
    EXPECT_TRUE(fs::exists(root + "/other/db.sqlite"));
    EXPECT_NO_THROW(Store::open(elsewhere.path(), "target"));
}

TEST(StoreRemove, RefusesADatabaseThatIsOpen)
{
    TempDir dir;
    Store::create(dir.path(), "plant", kDbid);
    {
        auto s = Store::open(dir.path(), "plant");
        EXPECT_EQ(errorOf([&] { Store::remove(dir.path(), "plant"); }), PError::DatabaseInUse);
        EXPECT_EQ(s->count(), 0u);  // still usable
    }

    // Open in another process.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = forkChild([&] {
        auto s = Store::open(dir.path(), "plant");
        s->count();
        char c = 'r';
        if (::write(ready[1], &c, 1) != 1)
            return 2;
        return ::read(release[0], &c, 1) == 1 ? 0 : 3;
    });
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(errorOf([&] { Store::remove(dir.path(), "plant"); }), PError::DatabaseInUse);
    ASSERT_EQ(::write(release[1], &c, 1), 1);
    EXPECT_EQ(waitChild(child), 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);

    Store::remove(dir.path(), "plant");
    EXPECT_FALSE(fs::exists(dir.path() + "/plant"));
}

// --- classes ---------------------------------------------------------------------------

TEST_P(StoreTest, DefineClassKeepsOneIdPerNameAndRefusesAnotherLayout)
{
    const int32_t pipe = store->defineClass("Pipe", "a:o_4b:4:1");
    const int32_t valve = store->defineClass("Valve", "b:o_double:8:1");
    EXPECT_NE(pipe, valve);
    EXPECT_EQ(store->defineClass("Pipe", "a:o_4b:4:1"), pipe);
    EXPECT_EQ(errorOf([&] { store->defineClass("Pipe", "a:o_2b:2:1"); }), PError::SchemaMismatch);
    EXPECT_EQ(errorOf([&] { store->defineClass("", "x"); }), PError::BadArgument);

    reopen();
    const std::vector<StoredClass> stored = store->classes();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].id, pipe);
    EXPECT_EQ(stored[0].name, "Pipe");
    EXPECT_EQ(stored[0].layout, "a:o_4b:4:1");
    EXPECT_EQ(stored[1].name, "Valve");
    EXPECT_EQ(store->defineClass("Pipe", "a:o_4b:4:1"), pipe);
}

TEST_P(StoreTest, RedefineClassReplacesTheLayoutAndKeepsTheId)
{
    const int32_t pipe = store->defineClass("Pipe", "v1");
    store->redefineClass("Pipe", "v2");
    EXPECT_EQ(store->defineClass("Pipe", "v2"), pipe);
    EXPECT_EQ(errorOf([&] { store->defineClass("Pipe", "v1"); }), PError::SchemaMismatch);
    store->redefineClass("Tank", "t1");  // a new name is inserted
    ASSERT_EQ(store->classes().size(), 2u);
    EXPECT_EQ(store->classes()[1].layout, "t1");
}

TEST_P(StoreTest, AClassDefinedInsideAWriteCommitsOrRollsBackWithIt)
{
    {
        auto w = store->beginWrite();
        const int32_t cls = store->defineClass("Pipe", "v1");
        w.put(loid(1), cls, "x", 1);
    }  // rolled back
    EXPECT_TRUE(store->classes().empty());
    EXPECT_EQ(store->count(), 0u);

    auto w = store->beginWrite();
    const int32_t cls = store->defineClass("Pipe", "v1");
    w.put(loid(1), cls, "x", 1);
    w.commit();
    reopen();
    ASSERT_EQ(store->classes().size(), 1u);
    int32_t readCls = 0;
    std::string data;
    ASSERT_TRUE(store->read(loid(1), readCls, data));
    EXPECT_EQ(readCls, cls);
}

// --- identities ---------------------------------------------------------------------------

TEST_P(StoreTest, ReserveLoidsHandsOutConsecutiveNumbersFromOne)
{
    EXPECT_EQ(store->reserveLoids(1024), loid(1));
    EXPECT_EQ(store->reserveLoids(3), loid(1025));
    reopen();
    const Loid next = store->reserveLoids(1);
    EXPECT_EQ(next, loid(1028));
    EXPECT_EQ(loidDbid(next), kDbid);

    EXPECT_EQ(errorOf([&] { store->reserveLoids(0); }), PError::BadArgument);
    auto w = store->beginWrite();
    EXPECT_EQ(errorOf([&] { store->reserveLoids(1); }), PError::NotSupported);
    w.put(loid(1), 1, "x", 1);  // the write goes on
    w.commit();
    EXPECT_EQ(store->reserveLoids(1), loid(1029));
}

TEST_P(StoreTest, ReserveLoidsStopsAtTheEndOfTheNumberSpace)
{
    store->writeMeta("next_number", std::to_string(kLoidNumberMask - 1));
    reopen();  // a meta value written as text still reads as a number
    EXPECT_EQ(errorOf([&] { store->reserveLoids(3); }), PError::CommitFailed);
    EXPECT_EQ(loidNumber(store->reserveLoids(2)), kLoidNumberMask - 1);
    EXPECT_EQ(errorOf([&] { store->reserveLoids(1); }), PError::CommitFailed);
}

TEST_P(StoreTest, ReservedNumbersLiePastEveryStoredObject)
{
    putRows({1, 2, 700}, [](uint64_t) { return 1; });
    // A damaged next number would hand out the numbers of stored objects.
    for (const char* damaged : {"1", "2", "700"}) {
        SCOPED_TRACE(damaged);
        store->writeMeta("next_number", damaged);
        reopen();
        EXPECT_EQ(store->reserveLoids(10), loid(701));
    }
    store->writeMeta("next_number", "1");
    EXPECT_EQ(store->reserveLoids(10), loid(701));
    EXPECT_EQ(store->reserveLoids(1), loid(711));
}

TEST_P(StoreTest, InsertNeverReplacesAStoredObject)
{
    putRows({1, 2}, [](uint64_t) { return 1; });
    auto w = store->beginWrite();
    w.insert(loid(3), 1, "three", 5);
    EXPECT_EQ(errorOf([&] { w.insert(loid(2), 1, "other", 5); }), PError::DuplicateLoid);
    // The whole write is gone, and nothing stored was touched.
    EXPECT_FALSE(w.isOpen());
    std::vector<Row> rows;
    store->rawReadAll(collect(rows));
    EXPECT_EQ(rows, (std::vector<Row>{row(1, 1), row(2, 1)}));
    auto again = store->beginWrite();
    again.insert(loid(3), 1, "three", 5);
    again.commit();
    EXPECT_EQ(store->count(), 3u);
}

TEST(StoreIdentity, TwoProcessesNeverGetTheSameNumbers)
{
    TempDir dir;
    Store::create(dir.path(), "plant", kDbid);
    auto reserver = [&](int which) {
        return [&, which] {
            auto s = Store::open(dir.path(), "plant");
            std::ofstream out(dir.path() + "/ranges" + std::to_string(which));
            for (uint32_t i = 0; i < 150; ++i) {
                const uint32_t count = 1 + (i * 7 + uint32_t(which)) % 16;
                out << loidNumber(s->reserveLoids(count)) << " " << count << "\n";
            }
            return out.good() ? 0 : 1;
        };
    };
    const pid_t a = forkChild(reserver(1));
    const pid_t b = forkChild(reserver(2));
    ASSERT_EQ(waitChild(a), 0);
    ASSERT_EQ(waitChild(b), 0);

    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    for (int which : {1, 2}) {
        std::ifstream in(dir.path() + "/ranges" + std::to_string(which));
        uint64_t first, count;
        while (in >> first >> count)
            ranges.push_back({first, count});
    }
    ASSERT_EQ(ranges.size(), 300u);
    std::sort(ranges.begin(), ranges.end());
    EXPECT_EQ(ranges.front().first, 1u);
    for (size_t i = 1; i < ranges.size(); ++i)
        EXPECT_EQ(ranges[i - 1].first + ranges[i - 1].second, ranges[i].first) << "overlap or gap at " << i;
}

// --- writes and reads ---------------------------------------------------------------------------

TEST_P(StoreTest, PutReadReplaceRemoveAndCount)
{
    const std::string big(100000, 'b');  // spills onto overflow pages
    {
        auto w = store->beginWrite();
        w.put(loid(1), 5, "alpha", 5);
        w.put(loid(2), 6, nullptr, 0);
        w.put(loid(3), 5, big.data(), big.size());
        int32_t cls = 0;
        std::string data;
        EXPECT_TRUE(store->read(loid(1), cls, data));  // the write sees itself
        w.commit();
    }
    int32_t cls = 0;
    std::string data;
    ASSERT_TRUE(store->read(loid(1), cls, data));
    EXPECT_EQ(cls, 5);
    EXPECT_EQ(data, "alpha");
    ASSERT_TRUE(store->read(loid(2), cls, data));
    EXPECT_EQ(cls, 6);
    EXPECT_EQ(data, "");
    ASSERT_TRUE(store->read(loid(3), cls, data));
    EXPECT_EQ(data, big);
    EXPECT_FALSE(store->read(loid(99), cls, data));
    EXPECT_TRUE(store->exists(loid(2)));
    EXPECT_FALSE(store->exists(loid(99)));
    EXPECT_EQ(store->count(), 3u);

    {
        auto w = store->beginWrite();
        w.put(loid(1), 7, "beta", 4);
        EXPECT_TRUE(w.remove(loid(2)));
        EXPECT_FALSE(w.remove(loid(42)));
        w.commit();
    }
    reopen();
    ASSERT_TRUE(store->read(loid(1), cls, data));
    EXPECT_EQ(cls, 7);
    EXPECT_EQ(data, "beta");
    EXPECT_FALSE(store->exists(loid(2)));
    EXPECT_EQ(store->count(), 2u);
    // The put that changed the class moved the object to the new class's
    // scans; puts in the same class keep it there.
    EXPECT_EQ(store->countClass(5), 1u);
    EXPECT_EQ(store->countClass(7), 1u);
    {
        auto w = store->beginWrite();
        w.put(loid(1), 7, "gamma", 5);
        w.put(loid(3), 5, "delta", 5);
        w.commit();
    }
    std::vector<Row> rows;
    store->scanClasses({7}, collect(rows));
    EXPECT_EQ(rows, (std::vector<Row>{{loid(1), 7, "gamma"}}));
    rows.clear();
    store->scanClasses({5}, collect(rows));
    EXPECT_EQ(rows, (std::vector<Row>{{loid(3), 5, "delta"}}));
}

TEST_P(StoreTest, AWriteNotCommittedLeavesNothing)
{
    auto other = Store::open(dir.path(), "plant");
    {
        auto w = store->beginWrite();
        w.put(loid(1), 1, "x", 1);
        EXPECT_FALSE(other->exists(loid(1)));  // not visible before commit
    }
    EXPECT_FALSE(store->exists(loid(1)));

    auto w = store->beginWrite();
    w.put(loid(1), 1, "x", 1);
    w.rollback();
    EXPECT_FALSE(w.isOpen());
    EXPECT_FALSE(store->exists(loid(1)));
    EXPECT_EQ(errorOf([&] { w.put(loid(1), 1, "x", 1); }), PError::NotSupported);
    EXPECT_EQ(errorOf([&] { w.commit(); }), PError::NotSupported);

    // A moved write is the same transaction.
    auto first = store->beginWrite();
    Store::Write moved(std::move(first));
    EXPECT_FALSE(first.isOpen());
    moved.put(loid(2), 1, "y", 1);
    moved.commit();
    EXPECT_TRUE(other->exists(loid(2)));
}

TEST_P(StoreTest, OneWriteAtATimeAndOnlyObjectsOfThisDatabase)
{
    auto w = store->beginWrite();
    EXPECT_EQ(errorOf([&] { store->beginWrite(); }), PError::NotSupported);
    EXPECT_EQ(errorOf([&] { w.put(makeLoid(kDbid + 1, 1), 1, "x", 1); }), PError::BadArgument);
    EXPECT_EQ(errorOf([&] { w.put(0, 1, "x", 1); }), PError::BadArgument);
    EXPECT_EQ(errorOf([&] { w.put(makeLoid(kDbid, 0), 1, "x", 1); }), PError::BadArgument);
    w.put(loid(1), 1, "x", 1);  // a refused put leaves the write usable
    w.commit();
    EXPECT_EQ(store->count(), 1u);
}

TEST_P(StoreTest, ClosingTheStoreRollsBackItsOpenWrite)
{
    auto w = store->beginWrite();
    w.put(loid(1), 1, "x", 1);
    store.reset();
    EXPECT_FALSE(w.isOpen());
    store = Store::open(dir.path(), "plant");
    EXPECT_EQ(store->count(), 0u);
}

TEST_P(StoreFileTest, WritesBlockedByAnotherWriterFailWithCommitFailed)
{
    putRows({1}, [](uint64_t) { return 1; });
    auto other = Store::open(dir.path(), "plant");
    auto held = other->beginWrite();
    store->setBusyTimeout(50);
    EXPECT_EQ(errorOf([&] { store->beginWrite(); }), PError::CommitFailed);
    EXPECT_EQ(errorOf([&] { store->reserveLoids(1); }), PError::CommitFailed);
    EXPECT_EQ(errorOf([&] { store->defineClass("Pipe", "v1"); }), PError::CommitFailed);
    EXPECT_TRUE(store->exists(loid(1)));  // readers go on meanwhile
    held.commit();
    auto w = store->beginWrite();
    w.commit();
}

// A write that runs out of file space fails with CommitFailed and leaves the
// database as it was. The child process gets a small file-size limit.
// Many new rows handed over at once are stored as inserting them one after
// the other stores them: the same positions and cluster numbers, and on a
// failure the same error for the same row with the rows before it written.
// A range scan longer than the file's map window (its map is renewed between
// windows) reports every row once, inside a snapshot as outside, and the
// snapshot still sees its own state after the renewals.
TEST_P(StoreFileTest, AScanLongerThanTheMapWindowReportsEveryRowOnce)
{
    const uint64_t count = 2 * 65536 + 100;
    {
        auto w = store->beginWrite();
        std::vector<Store::NewRow> rows(count);
        std::vector<std::string> data(count);
        for (uint64_t n = 1; n <= count; ++n) {
            data[n - 1] = rowData(n);
            rows[n - 1].loid = loid(n);
            rows[n - 1].cls = int32_t(n % 3);
            rows[n - 1].data = data[n - 1].data();
            rows[n - 1].size = data[n - 1].size();
        }
        w.insertMany(rows.data(), rows.size());
        w.commit();
    }
    std::vector<Loid> asked;
    for (uint64_t n = 1; n <= count; ++n)
        asked.push_back(loid(n));
    const auto readAll = [&] {
        std::vector<Row> rows;
        store->readMany(asked.data(), asked.size(), collect(rows));
        return rows;
    };
    const auto expectEveryRow = [&](const std::vector<Row>& rows, uint64_t changed) {
        ASSERT_EQ(rows.size(), count);
        for (uint64_t n = 1; n <= count; ++n) {
            const Row& r = rows[n - 1];
            ASSERT_EQ(r.loid, loid(n));
            EXPECT_EQ(r.cls, n == changed ? 7 : int32_t(n % 3)) << n;
            if (n != changed) {
                EXPECT_EQ(r.data, rowData(n)) << n;
            }
        }
    };
    expectEveryRow(readAll(), 0);

    // A row beyond the first windows changed by another connection while a
    // snapshot is open: the snapshot reads the old row, the next read the new.
    store->beginSnapshot();
    std::vector<Row> first;
    store->readMany(asked.data(), 1, collect(first));
    {
        auto other = Store::open(dir.path(), "plant");
        auto w = other->beginWrite();
        const std::string d = "changed";
        w.put(loid(count - 5), 7, d.data(), d.size());
        w.commit();
    }
    expectEveryRow(readAll(), 0);
    store->endSnapshot();
    expectEveryRow(readAll(), count - 5);
}

TEST_P(StoreFileTest, ManyNewRowsAreStoredAsInsertedOneAfterTheOther)
{
    struct Case {
        const char* name;
        size_t count;
        int clashAt;      // a row whose LOID is stored already (-1: none)
        int foreignAt;    // a row of another database (-1: none)
        int newAnchorAt;  // a row placed near an anchor not seen before (-1: none)
    };
    const Case cases[] = {
        {"one row", 1, -1, -1, -1},
        {"a run less one", 31, -1, -1, -1},
        {"a run", 32, -1, -1, -1},
        {"runs and a rest", 70, -1, -1, -1},
        {"new anchor inside a run", 70, -1, -1, 40},
        {"new anchor first", 40, -1, -1, 0},
        {"clash first in a run", 70, 0, -1, -1},
        {"clash last in a run", 70, 31, -1, -1},
        {"clash first of the second run", 70, 32, -1, -1},
        {"clash in the rest", 70, 66, -1, -1},
        {"clash after a new anchor", 70, 45, -1, 40},
        {"foreign row inside a run", 70, -1, 37, -1},
        {"clash before a foreign row", 70, 20, 37, -1},
        {"foreign row before a clash", 70, 50, 37, -1},
    };
    const Loid anchorKnown = loid(5000);
    const Loid anchorNew = loid(6000);
    const auto rowsOf = [](const std::string& file) {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        for (const char* sql : {"SELECT pos, loid, cls, hex(data) FROM obj ORDER BY pos",
                                "SELECT id, anchor FROM obj_cluster ORDER BY id"}) {
            sqlite3_stmt* st = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK);
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::string line;
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    line += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))) + " ";
                out.push_back(line);
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    };
    // Each way in a root of its own, under the same names (errors name them).
    TempDir roots[2];
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same rows, with their data kept apart from the row list.
        std::vector<std::string> data;
        std::vector<Store::NewRow> rows;
        for (size_t k = 0; k < c.count; ++k) {
            const uint64_t n = 100 + k;
            data.push_back(rowData(n) + std::string(k * 13 % 300, char('a' + k % 26)));
            Store::NewRow r;
            r.loid = int(k) == c.foreignAt ? makeLoid(kDbid + 1, n) : int(k) == c.clashAt ? loid(10) : loid(n);
            r.cls = int32_t(1 + k % 3);
            r.size = data.back().size();
            r.near = int(k) == c.newAnchorAt ? anchorNew : k % 3 == 0 ? anchorKnown : 0;
            rows.push_back(r);
        }
        for (size_t k = 0; k < c.count; ++k)
            rows[k].data = data[k].data();
        std::string outcome[2];
        std::vector<std::string> stored[2];
        for (int way = 0; way < 2; ++way) {
            const std::string root = roots[way].path();
            const std::string name = "plant" + std::to_string(made);
            Store::create(root, name, kDbid);
            auto s = Store::open(root, name);
            {
                // A stored row to clash with, and a known anchor with a place.
                auto w = s->beginWrite();
                w.put(loid(10), 1, "ten", 3);
                w.insert(loid(11), 1, "eleven", 6, anchorKnown);
                w.commit();
            }
            s.reset();
            s = Store::open(root, name);  // the anchor's place is read again
            auto w = s->beginWrite();
            try {
                if (way == 0)
                    for (const Store::NewRow& r : rows)
                        w.insert(r.loid, r.cls, r.data, r.size, r.near);
                else
                    w.insertMany(rows.data(), rows.size());
                outcome[way] = "stored";
            } catch (const PError& e) {
                outcome[way] = std::to_string(e.get_error_number()) + ": " + e.description();
            }
            // A refused foreign row leaves the write open with the rows before it.
            if (w.isOpen())
                w.commit();
            s.reset();
            stored[way] = rowsOf(root + "/" + name + "/" + Store::kFileName);
        }
        ++made;
        EXPECT_EQ(outcome[1], outcome[0]);
        EXPECT_EQ(stored[1], stored[0]);
        if (c.clashAt < 0 && c.foreignAt < 0) {
            EXPECT_EQ(stored[0].size(), c.count + 2 + (c.newAnchorAt >= 0 ? 2 : 1));
        }
    }
}

namespace {

// Counts SQLite's writes to the files it makes for itself (statement
// journals, temporary tables and indexes, sorts spilt over): a shim over the
// default file system that is the default while it lives, for connections
// opened meanwhile.
class TemporaryWrites {
public:
    TemporaryWrites()
    {
        s_base = sqlite3_vfs_find(nullptr);
        s_writes = 0;
        s_vfs = *s_base;
        s_vfs.zName = "odb-test-counting";
        s_vfs.xOpen = &TemporaryWrites::open;
        EXPECT_EQ(sqlite3_vfs_register(&s_vfs, 1), SQLITE_OK);
    }
    ~TemporaryWrites()
    {
        sqlite3_vfs_unregister(&s_vfs);
        sqlite3_vfs_register(s_base, 1);
    }
    TemporaryWrites(const TemporaryWrites&) = delete;
    TemporaryWrites& operator=(const TemporaryWrites&) = delete;

    static long writes() { return s_writes; }

private:
    struct Methods {
        const sqlite3_io_methods* real;
        sqlite3_io_methods counted;
    };
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        const int rc = s_base->xOpen(s_base, name, file, flags, outFlags);
        constexpr int kTemporary =
            SQLITE_OPEN_SUBJOURNAL | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TRANSIENT_DB;
        if (rc != SQLITE_OK || file->pMethods == nullptr || ((flags & kTemporary) == 0 && name != nullptr))
            return rc;
        const std::lock_guard<std::mutex> guard(s_lock);
        for (const auto& m : s_methods)
            if (m->real == file->pMethods) {
                file->pMethods = &m->counted;
                return rc;
            }
        auto m = std::make_unique<Methods>(Methods{file->pMethods, *file->pMethods});
        m->counted.xWrite = &TemporaryWrites::write;
        file->pMethods = &m->counted;
        s_methods.push_back(std::move(m));
        return rc;
    }
    static int write(sqlite3_file* file, const void* bytes, int n, sqlite3_int64 at)
    {
        const sqlite3_io_methods* real = nullptr;
        {
            const std::lock_guard<std::mutex> guard(s_lock);
            ++s_writes;
            for (const auto& m : s_methods)
                if (&m->counted == file->pMethods)
                    real = m->real;
        }
        return real->xWrite(file, bytes, n, at);
    }

    // Static: a connection opened through it keeps using it after the shim
    // is no longer the default.
    static inline sqlite3_vfs s_vfs{};
    static inline sqlite3_vfs* s_base = nullptr;
    static inline long s_writes = 0;
    static inline std::mutex s_lock;
    // Kept for the process: a file opened through one may outlive the shim.
    static inline std::vector<std::unique_ptr<Methods>> s_methods;
};

}  // namespace

// Rows written many at a time, one by one, and changed in place go to the
// file and its log alone: no statement of theirs keeps a statement journal,
// which SQLite would spill to a temporary file for every run of rows.
TEST_P(StoreFileTest, WritingRowsMakesNoTemporaryFile)
{
    store.reset();
    const TemporaryWrites counted;
    store = Store::open(dir.path(), "plant");
    const std::string blob(3000, 'r');
    std::vector<Store::NewRow> rows;
    for (uint64_t n = 1; n <= 2000; ++n) {
        Store::NewRow r;
        r.loid = loid(n);
        r.cls = int32_t(1 + n % 3);
        r.data = blob.data();
        r.size = blob.size();
        r.near = n % 5 == 0 ? loid(1) : 0;
        rows.push_back(r);
    }
    struct Step {
        const char* what;
        std::function<void(Store::Write&)> write;
    };
    const Step steps[] = {
        {"many new rows at once", [&](Store::Write& w) { w.insertMany(rows.data(), rows.size()); }},
        {"new rows one by one",
         [&](Store::Write& w) {
             for (uint64_t n = 3001; n <= 3200; ++n)
                 w.insert(loid(n), 1, blob.data(), blob.size());
         }},
        {"rows changed in place and replaced",
         [&](Store::Write& w) {
             for (uint64_t n = 1; n <= 400; ++n)
                 w.put(loid(n), n % 2 ? int32_t(1 + n % 3) : 7, blob.data(), blob.size() - n % 50,
                       n % 7 == 0 ? loid(2) : 0);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const long before = TemporaryWrites::writes();
        auto w = store->beginWrite();
        step.write(w);
        w.commit();
        EXPECT_EQ(TemporaryWrites::writes() - before, 0);
    }
    EXPECT_EQ(store->count(), 2200u);
    store.reset();
}

namespace {

uint64_t fileSize(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

// Rows 1..rows of class 1, each alone on a page of the file, their data
// naming the commit that wrote them: a commit of more rows than SQLite's
// log holds before it is copied into the file.
void putLongCommit(Store& store, const Loid* loids, uint64_t rows, int commit)
{
    auto w = store.beginWrite();
    for (uint64_t n = 0; n < rows; ++n) {
        const std::string data = std::to_string(commit) + std::string(3000, 'c');
        w.put(loids[n], 1, data.data(), data.size());
    }
    w.commit();
}

}  // namespace

// Commits that leave a long log have it copied into the file behind them, by
// a thread of the store's own: another connection reads each commit whole,
// the log starts over instead of holding every commit, and closing the
// store right after such a commit leaves the file whole with no log beside
// it.
TEST_P(StoreFileTest, ALongLogIsCopiedIntoTheFileBehindTheCommits)
{
    const std::string file = dir.path() + "/plant/" + Store::kFileName;
    auto* sqlite = dynamic_cast<SqliteStore*>(store.get());
    ASSERT_NE(sqlite, nullptr);
    auto reader = Store::open(dir.path(), "plant");
    constexpr uint64_t kRows = 1200;
    std::vector<Loid> loids;
    for (uint64_t n = 1; n <= kRows; ++n)
        loids.push_back(loid(n));
    const auto expectCommit = [&](Store& from, int commit) {
        for (uint64_t n : {uint64_t(1), kRows / 2, kRows}) {
            int32_t cls = 0;
            std::string data;
            ASSERT_TRUE(from.read(loid(n), cls, data)) << n;
            EXPECT_EQ(data, std::to_string(commit) + std::string(3000, 'c')) << n;
        }
        EXPECT_EQ(from.count(), kRows);
    };
    uint64_t firstLog = 0;
    for (int commit = 0; commit < 6; ++commit) {
        SCOPED_TRACE("commit " + std::to_string(commit));
        putLongCommit(*store, loids.data(), kRows, commit);
        // Read while the copy may still run.
        expectCommit(*reader, commit);
        sqlite->waitForLogCopy();
        if (commit == 0)
            firstLog = fileSize(file + "-wal");
    }
    ASSERT_GT(firstLog, 4000u * kRows);
    // Left uncopied, the log would hold all six commits.
    EXPECT_LT(fileSize(file + "-wal"), 2 * firstLog);

    putLongCommit(*store, loids.data(), kRows, 6);
    reader.reset();
    store.reset();
    EXPECT_FALSE(fs::exists(file + "-wal"));
    reopen();
    expectCommit(*store, 6);
}

// A child forked while the store copies its log starts with none of the
// copier's locks: it opens the file, writes a long commit of its own (which
// its own copier copies) and closes it.
TEST_P(StoreFileTest, AChildForkedWhileTheLogIsCopiedUsesTheFile)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer cannot follow threads a forked child of a threaded process starts";
#endif
    constexpr uint64_t kRows = 1200;
    std::vector<Loid> loids;
    for (uint64_t n = 1; n <= kRows; ++n)
        loids.push_back(loid(n));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        putLongCommit(*store, loids.data(), kRows, 2 * round);
        const pid_t child = forkChild([&] {
            ::alarm(60);  // a child that hangs fails the test instead
            auto own = Store::open(dir.path(), "plant");
            putLongCommit(*own, loids.data(), kRows, 2 * round + 1);
            own.reset();
            return 0;
        });
        ASSERT_EQ(waitChild(child), 0);
        int32_t cls = 0;
        std::string data;
        ASSERT_TRUE(store->read(loid(kRows), cls, data));
        EXPECT_EQ(data, std::to_string(2 * round + 1) + std::string(3000, 'c'));
    }
}

// A write that fills the disk part-way fails its commit and leaves the rows
// stored before it as they were: rows put one by one, or new rows inserted
// many at a time.
TEST_P(StoreFileTest, AFullDiskFailsTheCommitAndLosesNothing)
{
    for (bool many : {false, true}) {
        SCOPED_TRACE(many ? "many new rows at once" : "rows put one by one");
        if (store == nullptr)
            store = Store::open(dir.path(), "plant");
        putRows({1, 2, 3}, [](uint64_t) { return 1; });
        store.reset();
        const pid_t child = forkChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{256 * 1024, 256 * 1024};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 2;
            auto s = Store::open(dir.path(), "plant");
            const std::string blob(4000, 'z');
            int failed = 0;
            try {
                auto w = s->beginWrite();
                if (many) {
                    std::vector<Store::NewRow> rows;
                    for (uint64_t n = 10; n < 1010; ++n) {
                        Store::NewRow r;
                        r.loid = loid(n);
                        r.cls = 1;
                        r.data = blob.data();
                        r.size = blob.size();
                        rows.push_back(r);
                    }
                    w.insertMany(rows.data(), rows.size());
                } else {
                    for (uint64_t n = 10; n < 1010; ++n)
                        w.put(loid(n), 1, blob.data(), blob.size());
                }
                w.commit();
            } catch (const PError& e) {
                failed = e.get_error_number();
            }
            if (failed != PError::CommitFailed)
                return 3;
            return s->count() == 3 ? 0 : 4;
        });
        EXPECT_EQ(waitChild(child), 0);
        store = Store::open(dir.path(), "plant");
        EXPECT_EQ(store->count(), 3u);
        store->checkIntegrity();
    }
}

TEST_P(StoreTest, ReadManyReportsEachExistingRowOnceInOrder)
{
    putRows({1, 2, 3, 5, 6, 8, 9, 10}, [](uint64_t n) { return int32_t(n % 3); });
    const std::vector<Loid> asked = {loid(1),
                                     loid(1),
                                     loid(2),
                                     loid(4),
                                     loid(5),
                                     loid(5),
                                     loid(5),
                                     loid(7),
                                     loid(9),
                                     loid(12),
                                     makeLoid(kDbid + 1, 3)};
    std::vector<Row> rows;
    store->readMany(asked.data(), asked.size(), collect(rows));
    EXPECT_EQ(rows, (std::vector<Row>{row(1, 1), row(2, 2), row(5, 2), row(9, 0)}));

    rows.clear();
    store->readMany(asked.data(), 0, collect(rows));
    EXPECT_TRUE(rows.empty());

    // The plain point lookups of the benchmark's reference read the same.
    std::vector<Row> reference;
    const std::vector<Loid> distinct = {loid(1), loid(2), loid(4), loid(5), loid(9), loid(12)};
    store->rawPointReads(distinct.data(), distinct.size(), collect(reference));
    EXPECT_EQ(reference, (std::vector<Row>{row(1, 1), row(2, 2), row(5, 2), row(9, 0)}));
}

namespace {

// The numbers from..to (both included) in steps.
std::vector<uint64_t> numbersFrom(uint64_t from, uint64_t to, uint64_t step)
{
    std::vector<uint64_t> v;
    for (uint64_t n = from; n <= to; n += step)
        v.push_back(n);
    return v;
}

// The parts one after the other.
std::vector<uint64_t> joined(std::initializer_list<std::vector<uint64_t>> parts)
{
    std::vector<uint64_t> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

}  // namespace

// Runs of LOIDs close together are read by range scans, the rest by look-ups:
// the rows reported are the same either way, each once, in LOID order.
TEST_P(StoreTest, ReadManyGivesTheSameRowsForRunsAndScatteredLoids)
{
    std::vector<uint64_t> stored;
    for (uint64_t n = 1; n <= 400; ++n)
        if (n % 7 != 0)  // gaps inside the runs
            stored.push_back(n);
    putRows(stored, [](uint64_t n) { return int32_t(n % 5); });
    const struct Case {
        const char* what;
        std::vector<uint64_t> asked;
    } cases[] = {
        {"one dense run", numbersFrom(1, 200, 1)},
        {"a run with steps up to the gap", numbersFrom(3, 390, 4)},
        {"scattered only", numbersFrom(1, 400, 37)},
        {"scattered, a run, scattered, a run to the end",
         joined({numbersFrom(1, 30, 10), numbersFrom(50, 150, 2), {170, 220}, numbersFrom(300, 400, 1)})},
        {"a run with repeats", joined({numbersFrom(10, 60, 1), numbersFrom(60, 60, 1), numbersFrom(61, 120, 1)})},
        {"a run past every stored row", numbersFrom(380, 480, 1)},
        {"a run of rows that are not stored", numbersFrom(1000, 1100, 1)},
    };
    const std::set<uint64_t> have(stored.begin(), stored.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Loid> asked;
        for (uint64_t n : c.asked)
            asked.push_back(loid(n));
        std::vector<Row> expected;
        for (std::size_t i = 0; i < c.asked.size(); ++i)
            if (have.count(c.asked[i]) && (i == 0 || c.asked[i - 1] != c.asked[i]))
                expected.push_back(row(c.asked[i], int32_t(c.asked[i] % 5)));
        // Each once; the order is the file's only as far as the store knows
        // where the rows lie (guesses, checked on a sample first, come first).
        std::vector<Row> rows;
        store->readMany(asked.data(), asked.size(), collect(rows));
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.loid < b.loid; });
        EXPECT_EQ(rows, expected);
    }
}

// Between beginSnapshot and endSnapshot the reads see one state of the file;
// a renewal, a write of this connection and the end of the snapshot let the
// next read see the latest.
TEST_P(StoreTest, ASnapshotHoldsOneStateUntilItIsRenewedOrEnded)
{
    putRows({1, 2, 3}, [](uint64_t) { return 0; });
    auto other = Store::open(dir.path(), "plant");
    auto change = [&](uint64_t n, const std::string& text) {
        auto w = other->beginWrite();
        w.put(loid(n), 0, text.data(), text.size());
        w.commit();
    };
    auto dataOf = [&](uint64_t n) {
        int32_t cls = 0;
        std::string data;
        EXPECT_TRUE(store->read(loid(n), cls, data));
        return data;
    };
    store->beginSnapshot();
    store->beginSnapshot();  // nested
    EXPECT_EQ(dataOf(1), rowData(1));
    change(2, "two");
    change(3, "three");
    EXPECT_EQ(dataOf(2), rowData(2));
    std::vector<Row> rows;
    const std::vector<Loid> both = {loid(2), loid(3)};
    store->readMany(both.data(), both.size(), collect(rows));
    EXPECT_EQ(rows, (std::vector<Row>{row(2, 0), row(3, 0)}));
    store->endSnapshot();
    EXPECT_TRUE(store->inSnapshot());
    EXPECT_EQ(dataOf(3), rowData(3));

    store->renewSnapshot();
    EXPECT_EQ(dataOf(2), "two");
    change(1, "one");
    EXPECT_EQ(dataOf(1), rowData(1));  // the renewed snapshot began before

    // A write of this connection ends the snapshot's read transaction first.
    {
        auto w = store->beginWrite();
        w.put(loid(4), 0, "four", 4);
        w.commit();
    }
    EXPECT_EQ(dataOf(1), "one");
    EXPECT_EQ(dataOf(4), "four");
    store->endSnapshot();
    EXPECT_FALSE(store->inSnapshot());
    change(4, "FOUR");
    EXPECT_EQ(dataOf(4), "FOUR");
    store->endSnapshot();  // one too many: nothing happens
    EXPECT_FALSE(store->inSnapshot());
}

TEST_P(StoreTest, ScanClassesReportsEveryRowOfThoseClassesInLoidOrder)
{
    std::vector<uint64_t> numbers;
    for (uint64_t n = 1; n <= 30; ++n)
        numbers.push_back(n);
    auto cls = [](uint64_t n) { return int32_t(10 + n % 4); };
    putRows(numbers, cls);

    auto expected = [&](std::set<int32_t> classes) {
        std::vector<Row> rows;
        for (uint64_t n : numbers)
            if (classes.count(cls(n)))
                rows.push_back(row(n, cls(n)));
        return rows;
    };
    std::vector<Row> rows;
    store->scanClasses({13, 11}, collect(rows));
    EXPECT_EQ(rows, expected({11, 13}));
    rows.clear();
    store->scanClasses({12, 12}, collect(rows));
    EXPECT_EQ(rows, expected({12}));
    rows.clear();
    store->scanClasses({}, collect(rows));
    store->scanClasses({99}, collect(rows));
    EXPECT_TRUE(rows.empty());

    store->rawReadAll(collect(rows));
    EXPECT_EQ(rows, expected({10, 11, 12, 13}));
}

TEST_P(StoreTest, ABoundedClassCountStopsAtItsLimit)
{
    std::vector<uint64_t> numbers;
    for (uint64_t n = 1; n <= 12; ++n)
        numbers.push_back(n);
    putRows(numbers, [](uint64_t n) { return int32_t(n <= 9 ? 20 : 21); });  // 9 of class 20, 3 of 21

    struct Case {
        int32_t cls;
        size_t limit;
        size_t counted;
    };
    const Case cases[] = {
        {20, 0, 0},        {20, 1, 1}, {20, 8, 8}, {20, 9, 9}, {20, 10, 9},
        {20, SIZE_MAX, 9}, {21, 2, 2}, {21, 4, 3}, {99, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("class " + std::to_string(c.cls) + " limit " + std::to_string(c.limit));
        EXPECT_EQ(store->countClassUpTo(c.cls, c.limit), c.counted);
    }
    EXPECT_EQ(store->countClass(20), 9u);
}

// The file tells from its page headers whether it holds at most so many rows
// in all (the count by class then need not run) when it is small beside the
// limit; the server does not say. Never "at most" when there are more.
TEST_P(StoreTest, TheStoreTellsWhetherItHoldsAtMostSoManyRows)
{
    constexpr size_t kRows = 5000;
    std::vector<uint64_t> numbers;
    for (uint64_t n = 1; n <= kRows; ++n)
        numbers.push_back(n);
    putRows(numbers, [](uint64_t n) { return int32_t(n % 2); });
    const struct Case {
        size_t limit;
        bool atMost;
    } cases[] = {{0, false}, {1, false}, {kRows - 1, false}, {kRows, true}, {kRows + 1, true}, {SIZE_MAX, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        EXPECT_EQ(store->holdsAtMost(c.limit), c.atMost && !onServer());
    }
    // A removal is seen at once.
    {
        auto w = store->beginWrite();
        EXPECT_TRUE(w.remove(loid(kRows)));
        w.commit();
    }
    EXPECT_EQ(store->holdsAtMost(kRows - 1), !onServer());
    EXPECT_FALSE(store->holdsAtMost(kRows - 2));
}

// A range scan over a run of positions steps over rows not asked for and,
// after a few of them in a row, seeks the next row asked for: however the
// rows asked for are spread among the stored ones (close, at the number of
// rows stepped over before a seek and around it, far apart, among numbers
// that are not stored), each is reported once and no other.
TEST_P(StoreTest, ReadManyGivesEachRowOnceHoweverFarApartTheRowsAskedForLie)
{
    std::vector<uint64_t> stored;
    for (uint64_t n = 1; n <= 1500; ++n)
        if (n % 13 != 0 && !(n > 700 && n < 760))  // gaps, and a hole wider than a run's gap
            stored.push_back(n);
    putRows(stored, [](uint64_t n) { return int32_t(n % 4); });
    const std::set<uint64_t> have(stored.begin(), stored.end());
    struct Case {
        const char* what;
        std::vector<uint64_t> asked;
    };
    std::vector<Case> cases = {
        {"every row", numbersFrom(1, 1500, 1)},
        {"every 2nd", numbersFrom(1, 1500, 2)},
        {"every 8th", numbersFrom(3, 1500, 8)},
        {"every 9th", numbersFrom(5, 1500, 9)},
        {"every 10th", numbersFrom(2, 1500, 10)},
        {"every 17th", numbersFrom(1, 1500, 17)},
        {"every 31st, the widest run", numbersFrom(4, 1500, 31)},
        {"every 40th, no run", numbersFrom(4, 1500, 40)},
        {"dense stretches apart by more rows than are stepped over",
         joined({numbersFrom(1, 60, 1), numbersFrom(75, 120, 1), numbersFrom(130, 200, 3), numbersFrom(212, 300, 1)})},
        {"across the hole", joined({numbersFrom(650, 700, 2), numbersFrom(760, 820, 2)})},
        {"mostly numbers not stored", joined({numbersFrom(13, 1300, 13), numbersFrom(701, 759, 1), {1400, 1401}})},
        {"repeats inside a run",
         joined({numbersFrom(100, 160, 4), numbersFrom(160, 160, 1), numbersFrom(164, 240, 4)})},
        // A large read takes its first LOIDs first: a repeat where they end.
        {"a repeat where the first LOIDs end",
         joined({numbersFrom(1, 255, 1), {256, 256, 256, 256}, numbersFrom(257, 1500, 1)})},
    };
    // The file also reads LOIDs asked out of order once each (the interface asks for them in order; the server
    // takes them as given): LOIDs after the first ones that they hold already, and none in order.
    if (!onServer()) {
        cases.push_back({"out of order after the first LOIDs, repeating them",
                         joined({numbersFrom(1, 600, 1), numbersFrom(1, 1500, 3)})});
        std::vector<uint64_t> descending;
        for (uint64_t n = 1500; n >= 1; --n)
            descending.push_back(n);
        cases.push_back({"descending", descending});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Loid> asked;
        for (uint64_t n : c.asked)
            asked.push_back(loid(n));
        std::vector<Row> expected;
        for (uint64_t n : std::set<uint64_t>(c.asked.begin(), c.asked.end()))
            if (have.count(n))
                expected.push_back(row(n, int32_t(n % 4)));
        // Read twice: without guesses, and with what the first read taught.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<Row> rows;
            store->readMany(asked.data(), asked.size(), collect(rows));
            std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.loid < b.loid; });
            EXPECT_EQ(rows, expected) << "pass " << pass;
        }
    }
}

// A read with neighbours reports, besides every row asked for, the rows its
// scans step over between those (a caller walking on to them reads them in
// the same pass): each row once, as stored, and none outside the span of the
// rows asked for. Where rows asked for lie close together the whole span
// comes; scattered ones come alone. The server reads only what is asked.
TEST_P(StoreTest, AReadWithNeighboursAlsoGivesTheRowsAmongThoseAskedFor)
{
    std::vector<uint64_t> stored;
    for (uint64_t n = 1; n <= 1500; ++n)
        if (n % 13 != 0)
            stored.push_back(n);
    putRows(stored, [](uint64_t n) { return int32_t(n % 4); });
    const std::set<uint64_t> have(stored.begin(), stored.end());
    // Every stored row between the first and the last asked for comes, or only some.
    enum Span { Whole, Part, Either };
    struct Case {
        const char* what;
        std::vector<uint64_t> asked;
        Span span;
    };
    std::vector<Case> cases = {
        {"every row", numbersFrom(1, 1500, 1), Whole},
        {"every 2nd", numbersFrom(1, 1500, 2), Whole},
        {"every 9th", numbersFrom(5, 1500, 9), Whole},
        {"every 16th, more rows apart than a scan steps over before it seeks", numbersFrom(2, 1500, 16), Whole},
        {"every 31st, the widest run", numbersFrom(4, 1500, 31), Either},
        {"every 40th, no run", numbersFrom(4, 1500, 40), Part},
        {"two dense stretches far apart", joined({numbersFrom(100, 200, 3), numbersFrom(1000, 1100, 3)}), Part},
        {"mostly numbers not stored", joined({numbersFrom(13, 1300, 13), {1400, 1401}}), Part},
    };
    // The file reads the first LOIDs of a large read first: what they bring
    // along is not read again for the LOIDs after them, which come out of order.
    if (!onServer())
        cases.push_back(
            {"out of order after the first LOIDs", joined({numbersFrom(2, 512, 2), numbersFrom(1, 1500, 1)}), Whole});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Loid> asked;
        for (uint64_t n : c.asked)
            asked.push_back(loid(n));
        const std::set<uint64_t> wanted(c.asked.begin(), c.asked.end());
        const uint64_t first = *wanted.begin(), last = *wanted.rbegin();
        const std::set<uint64_t> span(have.lower_bound(first), have.upper_bound(last));
        // Twice: without guesses, and with what the first read taught.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE("pass " + std::to_string(pass));
            std::vector<Row> rows;
            store->readManyWithNeighbours(asked.data(), asked.size(), collect(rows));
            std::set<uint64_t> got;
            for (const Row& r : rows) {
                const uint64_t n = loidNumber(r.loid);
                EXPECT_TRUE(got.insert(n).second) << "row " << n << " twice";
                EXPECT_EQ(r, row(n, int32_t(n % 4)));
                EXPECT_TRUE(span.count(n)) << "row " << n << " outside what was asked for";
            }
            for (uint64_t n : wanted) {
                if (have.count(n)) {
                    EXPECT_TRUE(got.count(n)) << "row " << n << " asked for and missing";
                }
            }
            if (c.span == Whole) {
                EXPECT_EQ(got, span);
            }
            if (c.span == Part) {
                EXPECT_LT(got.size(), span.size());
            }
        }
    }
}

// Where the guesses of a read with neighbours go wrong for one block of
// numbers (its last object seen lies in another cluster), the block's rows
// are found through the LOID index in a pass of their own: the rows at the
// borders between that pass and the others come all the same.
TEST_P(StoreFileTest, AReadWithNeighboursLeavesNoGapWherePassesMeet)
{
    const Loid anchorA = loid(10000), anchorB = loid(20000);
    {
        auto w = store->beginWrite();
        for (uint64_t n = 1; n <= 256; ++n)
            if (n != 150) {
                const std::string d = rowData(n);
                w.put(loid(n), 1, d.data(), d.size(), anchorA);
            }
        const std::string d = rowData(150);
        w.put(loid(150), 1, d.data(), d.size(), anchorB);  // last: the guess for 128 to 191
        w.commit();
    }
    std::vector<Loid> asked;
    for (uint64_t n = 2; n <= 256; n += 2)
        asked.push_back(loid(n));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<Row> rows;
        store->readManyWithNeighbours(asked.data(), asked.size(), collect(rows));
        std::vector<uint64_t> got;
        for (const Row& r : rows)
            got.push_back(loidNumber(r.loid));
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, numbersFrom(2, 256, 1));
    }
}

// A damaged row that a read with neighbours only steps over is left out, not
// an error (a read asking for it reports the damage); rows before the first
// one found in a scan (where wrong guesses lead it) are not reported.
TEST_P(StoreFileTest, AReadWithNeighboursLeavesOutDamagedRowsItWasNotAskedFor)
{
    std::vector<uint64_t> stored = numbersFrom(1, 200, 1);
    putRows(stored, [](uint64_t) { return 10; });
    const std::string file = store->path();
    store.reset();
    // Row 50 under the LOID of another database, row 60 at the position of number 61's neighbour 1000.
    sqlOn(file, "UPDATE obj SET loid=" + std::to_string(int64_t(makeLoid(kDbid + 1, 50))) +
                    " WHERE loid=" + std::to_string(int64_t(loid(50))));
    sqlOn(file, "UPDATE obj SET loid=" + std::to_string(int64_t(loid(1000))) +
                    " WHERE loid=" + std::to_string(int64_t(loid(60))));
    reopen();
    const std::vector<uint64_t> askedNumbers = numbersFrom(2, 200, 2);  // even numbers: 50 and 60 among them
    std::vector<Loid> around;
    for (uint64_t n : numbersFrom(1, 200, 2))  // odd numbers: 50 and 60 only stepped over
        around.push_back(loid(n));
    std::vector<Row> rows;
    store->readManyWithNeighbours(around.data(), around.size(), collect(rows));
    std::set<uint64_t> got;
    for (const Row& r : rows)
        got.insert(loidNumber(r.loid));
    std::set<uint64_t> expected(stored.begin(), stored.end() - 1);  // up to 199, the last asked for
    expected.erase(50);
    expected.erase(60);
    EXPECT_EQ(got, expected);
    std::vector<Loid> asked;
    for (uint64_t n : askedNumbers)
        asked.push_back(loid(n));
    EXPECT_EQ(errorOf([&] { store->readManyWithNeighbours(asked.data(), asked.size(), collect(rows)); }),
              PError::CorruptDatabase);
}

// Guessed positions lie in as many clusters as the objects were placed in:
// a few are put in order cluster by cluster, many are sorted; either way
// every object asked for is read once, also after the objects moved.
TEST_P(StoreTest, ReadManyFindsObjectsSpreadOverFewOrManyClusters)
{
    for (const int clusters : {3, 12}) {
        SCOPED_TRACE(std::to_string(clusters) + " clusters");
        std::map<uint64_t, std::string> stored;
        auto place = [&](int shift, const std::string& tag) {
            auto w = store->beginWrite();
            // Blocks of 64 numbers take turns among the anchors.
            for (uint64_t n = 1; n <= 1600; ++n) {
                const Loid near = loid(100000 + uint64_t((int(n / 64) + shift) % clusters));
                const std::string d = tag + rowData(n);
                w.put(loid(n), int32_t(n % 3), d.data(), d.size(), near);
                stored[n] = d;
            }
            w.commit();
        };
        place(0, std::to_string(clusters));
        std::vector<Loid> all, some;
        for (uint64_t n = 1; n <= 1600; ++n) {
            all.push_back(loid(n));
            if (n % 5 == 0 || (n > 600 && n < 900))
                some.push_back(loid(n));
        }
        // Each row asked for comes once, as stored; with neighbours the rows
        // not asked for come once as well.
        auto check = [&](const std::vector<Loid>& asked, const char* what) {
            SCOPED_TRACE(what);
            std::vector<Loid> distinct = asked;
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            for (const bool neighbours : {false, true}) {
                SCOPED_TRACE(neighbours ? "with neighbours" : "alone");
                std::vector<Row> rows;
                if (neighbours)
                    store->readManyWithNeighbours(asked.data(), asked.size(), collect(rows));
                else
                    store->readMany(asked.data(), asked.size(), collect(rows));
                std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.loid < b.loid; });
                std::vector<Row> expected;
                if (neighbours) {
                    for (const Row& r : rows)
                        if (std::binary_search(distinct.begin(), distinct.end(), r.loid))
                            expected.push_back(r);
                    EXPECT_TRUE(std::adjacent_find(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
                                    return a.loid == b.loid;
                                }) == rows.end());
                    for (const Row& r : rows)
                        EXPECT_EQ(r.data, stored[loidNumber(r.loid)]);
                    rows = expected;
                    expected.clear();
                }
                for (Loid l : distinct)
                    expected.push_back({l, int32_t(loidNumber(l) % 3), stored[loidNumber(l)]});
                EXPECT_EQ(rows, expected);
            }
        };
        // Some asked twice in a row (read once).
        std::vector<Loid> repeated;
        for (size_t i = 0; i < some.size(); ++i) {
            repeated.push_back(some[i]);
            if (i % 7 == 0)
                repeated.push_back(some[i]);
        }
        check(all, "all, the first time");
        check(all, "all again, guessed");
        check(some, "some, guessed");
        check(repeated, "some, some twice");
        // Another connection moves every block to the next anchor: each guess is wrong.
        auto other = Store::open(dir.path(), "plant");
        std::swap(store, other);
        place(1, "moved " + std::to_string(clusters));
        std::swap(store, other);
        check(some, "some, after the move");
        check(all, "all, after the move");
    }
}

// Objects placed near one anchor are stored together, in number order, and
// a move takes an object (and only it) to its new neighbours; every read
// still finds each object once. The server takes the hint and keeps LOID
// order.
TEST_P(StoreTest, PlacedObjectsAreStoredTogetherAndFollowTheirMoves)
{
    const Loid anchorA = loid(1000), anchorB = makeLoid(kDbid + 1, 5), anchorC = loid(2000);
    // Where each number is to lie: 0 placed nowhere, else the anchor's group
    // (groups are numbered in the order their anchors are first placed near).
    std::map<uint64_t, int> group;
    std::map<uint64_t, std::string> data;
    auto write = [&](uint64_t n, Loid near, int g, const std::string& text, bool insert) {
        return [=, &group, &data](Store::Write& w) {
            if (insert)
                w.insert(loid(n), int32_t(10 + n % 2), text.data(), text.size(), near);
            else
                w.put(loid(n), int32_t(10 + n % 2), text.data(), text.size(), near);
            if (g >= 0)
                group[n] = g;
            data[n] = text;
        };
    };
    auto commitAll = [&](const std::vector<std::function<void(Store::Write&)>>& steps) {
        auto w = store->beginWrite();
        for (const auto& step : steps)
            step(w);
        w.commit();
    };
    auto expected = [&] {
        std::vector<std::pair<int, uint64_t>> order;
        for (const auto& [n, g] : group)
            order.push_back({onServer() ? 0 : g, n});
        std::sort(order.begin(), order.end());
        std::vector<Row> rows;
        for (const auto& [g, n] : order)
            rows.push_back({loid(n), int32_t(10 + n % 2), data[n]});
        return rows;
    };
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        std::vector<Loid> all;
        for (uint64_t n = 1; n <= 60; ++n)
            all.push_back(loid(n));
        // A group read reports each object once, in the file's order as far
        // as it knows where the objects lie: compared as a set.
        std::vector<Row> rows;
        store->readMany(all.data(), all.size(), collect(rows));
        std::vector<Row> byLoid = expected();
        auto loidOrder = [](const Row& a, const Row& b) { return a.loid < b.loid; };
        std::sort(rows.begin(), rows.end(), loidOrder);
        std::sort(byLoid.begin(), byLoid.end(), loidOrder);
        EXPECT_EQ(rows, byLoid);
        rows.clear();
        store->scanClasses({10, 11}, collect(rows));
        EXPECT_EQ(rows, expected());
        rows.clear();
        store->scanClasses({11}, collect(rows));
        std::vector<Row> odd;
        for (const Row& r : expected())
            if (r.cls == 11)
                odd.push_back(r);
        EXPECT_EQ(rows, odd);
        rows.clear();
        store->rawReadAll(collect(rows));
        EXPECT_EQ(rows, expected());
        EXPECT_EQ(store->count(), group.size());
        for (const auto& [n, text] : data) {
            int32_t cls = 0;
            std::string got;
            ASSERT_TRUE(store->read(loid(n), cls, got)) << n;
            EXPECT_EQ(got, text) << n;
            EXPECT_TRUE(store->exists(loid(n))) << n;
        }
    };

    // New objects: odd ones near A, even ones near B (inserted and put), and
    // a few placed nowhere.
    std::vector<std::function<void(Store::Write&)>> steps;
    for (uint64_t n = 1; n <= 40; ++n)
        steps.push_back(write(n, n % 2 ? anchorA : anchorB, n % 2 ? 1 : 2, rowData(n), n % 4 != 0));
    for (uint64_t n = 41; n <= 44; ++n)
        steps.push_back(write(n, 0, 0, rowData(n), n % 2 == 0));
    commitAll(steps);
    check("made");

    // Moves: even numbers up to 20 join A, 41 joins B; a put without a place
    // leaves 3 where it is.
    steps.clear();
    for (uint64_t n = 2; n <= 20; n += 2)
        steps.push_back(write(n, anchorA, 1, "moved " + std::to_string(n), false));
    steps.push_back(write(41, anchorB, 2, "moved 41", false));
    steps.push_back(write(3, 0, -1, "changed 3", false));
    commitAll(steps);
    check("moved");

    // Puts without a place leave every object where it lies, whether the
    // store's guess of its place (the last place taken in its block of
    // numbers) is right or wrong.
    steps.clear();
    for (uint64_t n = 1; n <= 44; ++n)
        steps.push_back(write(n, 0, -1, "again " + std::to_string(n), false));
    commitAll(steps);
    check("put where they lie");

    // A stored LOID is never inserted again, wherever it is to be placed.
    {
        auto w = store->beginWrite();
        EXPECT_EQ(errorOf([&] { w.insert(loid(2), 10, "x", 1, anchorB); }), PError::DuplicateLoid);
    }
    // The anchors' places outlive the connection; a place taken in a write
    // that rolls back is not kept, and the next anchor takes it.
    reopen();
    {
        auto w = store->beginWrite();
        w.insert(loid(59), 11, "gone", 4, loid(3000));
        w.rollback();
    }
    commitAll({write(45, anchorB, 2, rowData(45), true), write(46, anchorA, 1, rowData(46), true),
               write(47, anchorC, 3, rowData(47), true), [&](Store::Write& w) {
                   EXPECT_TRUE(w.remove(loid(4)));
                   group.erase(4);
                   data.erase(4);
               }});
    check("after reopening");
    EXPECT_FALSE(store->exists(loid(59)));
    if (!onServer())
        store->checkIntegrity();
}

// A file of the format before objects were stored by position opens: its
// rows keep their LOIDs, classes, data and order, and objects placed after
// the upgrade join their anchor's group.
TEST_P(StoreFileTest, AnOlderFileIsUpgradedWithEveryRowKept)
{
    const std::string file = store->path();
    store.reset();
    std::string rows = "DROP TABLE obj; DROP TABLE obj_cluster;"
                       "CREATE TABLE obj(loid INTEGER PRIMARY KEY, cls INTEGER NOT NULL, data BLOB NOT NULL);"
                       "CREATE INDEX obj_cls ON obj(cls);"
                       "UPDATE meta SET value=2 WHERE key='format';";
    for (uint64_t n : {7, 3, 12, 5})
        rows += "INSERT INTO obj VALUES(" + std::to_string(int64_t(loid(n))) + ", " + std::to_string(10 + n % 2) +
                ", CAST('" + rowData(n) + "' AS BLOB));";
    sqlOn(file, rows);

    reopen();
    std::string format;
    ASSERT_TRUE(store->readMeta("format", format));
    EXPECT_EQ(format, std::to_string(Store::kFormatVersion));
    const std::vector<Row> all = {row(3, 11), row(5, 11), row(7, 11), row(12, 10)};
    std::vector<Row> got;
    store->rawReadAll(collect(got));
    EXPECT_EQ(got, all);
    got.clear();
    const std::vector<Loid> asked = {loid(3), loid(5), loid(7), loid(12)};
    store->readMany(asked.data(), asked.size(), collect(got));
    EXPECT_EQ(got, all);

    {
        auto w = store->beginWrite();
        w.put(loid(20), 10, "near", 4, loid(12));
        w.put(loid(3), 11, "moved", 5, loid(12));
        w.commit();
    }
    got.clear();
    store->rawReadAll(collect(got));
    EXPECT_EQ(got,
              (std::vector<Row>{row(5, 11), row(7, 11), row(12, 10), {loid(3), 11, "moved"}, {loid(20), 10, "near"}}));
    store->checkIntegrity();
}

// A row under a LOID that is not of this database, or the null link, is
// damage: a class scan (every query) reports it instead of handing out an
// "object" that no link can reach.
TEST_P(StoreFileTest, ScanningADamagedLoidIsAnError)
{
    putRows({1, 2, 3}, [](uint64_t) { return 10; });
    putRows({4}, [](uint64_t) { return 11; });
    const std::string file = store->path();
    for (const std::string& damaged : {std::string("0"), std::to_string(int64_t(makeLoid(kDbid + 1, 2))),
                                       std::to_string(int64_t(makeLoid(kDbid, 0)))}) {
        SCOPED_TRACE(damaged);
        store.reset();
        sqlOn(file, "UPDATE obj SET loid=" + damaged + " WHERE loid=" + std::to_string(int64_t(loid(2))));
        reopen();
        std::vector<Row> rows;
        EXPECT_EQ(errorOf([&] { store->scanClasses({10}, collect(rows)); }), PError::CorruptDatabase);
        EXPECT_EQ(errorOf([&] { store->scanClasses({10, 11}, collect(rows)); }), PError::CorruptDatabase);
        store.reset();
        sqlOn(file, "UPDATE obj SET loid=" + std::to_string(int64_t(loid(2))) + " WHERE loid=" + damaged);
        reopen();
    }
    std::vector<Row> rows;
    store->scanClasses({10}, collect(rows));
    EXPECT_EQ(rows.size(), 3u);
}

// A position holds its object's number: a row found at the position of
// another number is damage, reported whether the read went to that position
// on a guess or through the LOID index, never handed out as another object.
TEST_P(StoreFileTest, ARowAtThePositionOfAnotherNumberIsAnError)
{
    putRows({1, 2, 3}, [](uint64_t) { return 10; });
    const std::string file = store->path();
    store.reset();
    sqlOn(file, "UPDATE obj SET pos=50 WHERE loid=" + std::to_string(int64_t(loid(2))));
    reopen();
    auto read = [&](std::vector<Loid> loids) {
        std::vector<Row> rows;
        store->readMany(loids.data(), loids.size(), collect(rows));
        return rows;
    };
    EXPECT_EQ(read({loid(1), loid(3)}), (std::vector<Row>{row(1, 10), row(3, 10)}));
    for (const std::vector<Loid>& loids :
         {std::vector<Loid>{loid(50)}, std::vector<Loid>{loid(2)}, std::vector<Loid>{loid(1), loid(2), loid(3)}}) {
        SCOPED_TRACE(loidNumber(loids.back()));
        EXPECT_EQ(errorOf([&] { read(loids); }), PError::CorruptDatabase);
    }
}

// A group read finds each stored object once wherever it lies. The file is
// read first where an object is expected (where objects of nearby numbers
// were last seen) and the LOID index finds the rest, so objects another
// connection moved, removed or added since the last read, LOIDs never stored
// and repeats come out right, over runs of close objects and scattered ones.
TEST_P(StoreTest, AGroupReadFindsEveryObjectWhereverItLies)
{
    const Loid anchors[] = {0, loid(5000), loid(5001), loid(5002)};
    std::map<uint64_t, std::string> stored;
    auto write = [&](Store& to, const std::vector<std::pair<uint64_t, int>>& puts, const std::vector<uint64_t>& gone,
                     const std::string& tag) {
        auto w = to.beginWrite();
        for (const auto& [n, anchor] : puts) {
            const std::string d = tag + rowData(n);
            w.put(loid(n), int32_t(10 + n % 3), d.data(), d.size(), anchors[anchor]);
            stored[n] = d;
        }
        for (uint64_t n : gone) {
            EXPECT_TRUE(w.remove(loid(n))) << n;
            stored.erase(n);
        }
        w.commit();
    };
    // Blocks of 40 numbers alternate between two anchors, every 9th is placed nowhere.
    std::vector<std::pair<uint64_t, int>> made;
    for (uint64_t n = 1; n <= 300; ++n)
        made.push_back({n, n % 9 == 0 ? 0 : 1 + int((n / 40) % 2)});
    // A number far beyond the others (where the store keeps no guesses).
    const uint64_t far = uint64_t(1) << 40;
    made.push_back({far, 1});
    write(*store, made, {}, "");

    struct Case {
        const char* what;
        std::vector<Loid> loids;  // sorted, as a group read asks (but one)
    };
    std::vector<Case> cases = {{"every number and some never stored", {}},
                               {"scattered", {}},
                               {"a run with repeats and another database's object", {}},
                               {"one", {loid(150)}},
                               {"one near the others and one far away", {loid(1), loid(far)}}};
    // Out of order, objects of two anchors, one asked twice: the file sorts what it guesses itself and still
    // reads each once (the interface asks for sorted LOIDs; the server takes them as given).
    if (!onServer())
        cases.push_back({"one asked twice out of order", {loid(7), loid(45), loid(7)}});
    for (uint64_t n = 1; n <= 400; ++n)
        cases[0].loids.push_back(loid(n));
    cases[0].loids.push_back(loid(far));
    for (uint64_t n = 3; n <= 400; n += 7)
        cases[1].loids.push_back(loid(n));
    for (uint64_t n = 100; n <= 180; ++n)
        cases[2].loids.insert(cases[2].loids.end(), n % 5 ? 1 : 2, loid(n));
    cases[2].loids.push_back(makeLoid(kDbid + 1, 181));
    auto check = [&](Store& from, const char* when) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(when) + ": " + c.what);
            std::vector<Row> rows;
            from.readMany(c.loids.data(), c.loids.size(), collect(rows));
            std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.loid < b.loid; });
            std::vector<Row> expected;
            for (Loid l : std::set<Loid>(c.loids.begin(), c.loids.end())) {
                const auto it = loidDbid(l) == kDbid ? stored.find(loidNumber(l)) : stored.end();
                if (it != stored.end())
                    expected.push_back({l, int32_t(10 + it->first % 3), it->second});
            }
            EXPECT_EQ(rows, expected);
        }
    };
    check(*store, "as made");

    // Another connection moves objects to other anchors, removes some and adds some: what the first
    // connection saw no longer tells where they are.
    auto other = Store::open(dir.path(), "plant");
    std::vector<std::pair<uint64_t, int>> moved;
    for (uint64_t n = 1; n <= 60; ++n)
        moved.push_back({n, 3});
    for (uint64_t n = 121; n <= 160; ++n)
        moved.push_back({n, 1 + int(n % 2)});
    for (uint64_t n = 301; n <= 330; ++n)
        moved.push_back({n, n <= 320 ? 2 : 0});
    std::vector<uint64_t> gone;
    for (uint64_t n = 10; n <= 20; ++n)
        gone.push_back(n);
    gone.push_back(150);
    write(*other, moved, gone, "moved ");
    check(*store, "moved by another connection");
    check(*other, "by the connection that moved them");
    // Everything moves: what the first connection learned now misleads every guess.
    std::vector<std::pair<uint64_t, int>> all;
    for (const auto& [n, text] : stored)
        all.push_back({n, n % 2 ? 3 : 0});
    write(*other, all, {}, "all moved ");
    check(*store, "all moved by another connection");
    if (!onServer())
        store->checkIntegrity();
}

TEST_P(StoreTest, MultiRowReadsSeeOneSnapshot)
{
    putRows({1, 2, 3, 4}, [](uint64_t n) { return int32_t(n % 2); });
    auto other = Store::open(dir.path(), "plant");
    auto changeAll = [&] {
        auto w = other->beginWrite();
        for (uint64_t n = 1; n <= 4; ++n)
            w.put(loid(n), int32_t(n % 2), "changed", 7);
        w.commit();
    };
    const std::vector<Loid> all = {loid(1), loid(2), loid(3), loid(4)};
    using Read = std::function<void(const RowSink&)>;
    const std::pair<const char*, Read> reads[] = {
        {"readMany", [&](const RowSink& s) { store->readMany(all.data(), all.size(), s); }},
        {"scanClasses",
         [&](const RowSink& s) {
             store->scanClasses({0, 1}, s);
         }},
        {"scanClasses of one class", [&](const RowSink& s) { store->scanClasses({0}, s); }},
    };
    for (const auto& [what, read] : reads) {
        SCOPED_TRACE(what);
        putRows({1, 2, 3, 4}, [](uint64_t n) { return int32_t(n % 2); });
        std::vector<std::string> seen;
        read([&](Loid, int32_t, const void* d, size_t n) {
            if (seen.empty())
                changeAll();  // another connection commits in the middle of the read
            seen.emplace_back(static_cast<const char*>(d), n);
        });
        ASSERT_FALSE(seen.empty());
        for (const auto& s : seen)
            EXPECT_NE(s, "changed");
        int32_t cls;
        std::string data;
        store->read(loid(1), cls, data);
        EXPECT_EQ(data, "changed");  // and the next read sees the commit
    }
}

TEST_P(StoreTest, SinksMayReadTheStoreAgain)
{
    putRows({1, 2, 3, 4, 5, 6}, [](uint64_t n) { return int32_t(n % 2); });
    const std::vector<Loid> outer = {loid(1), loid(2), loid(3)};
    const std::vector<Loid> inner = {loid(4), loid(5), loid(6)};
    int innerRows = 0;
    int scans = 0;
    std::vector<Row> outerRows;
    store->readMany(outer.data(), outer.size(), [&](Loid l, int32_t c, const void* d, size_t n) {
        store->readMany(inner.data(), inner.size(), [&](Loid, int32_t, const void*, size_t) { ++innerRows; });
        store->scanClasses({0, 1}, [&](Loid, int32_t, const void*, size_t) { ++scans; });
        int32_t cls;
        std::string data;
        EXPECT_TRUE(store->read(loid(6), cls, data));
        outerRows.push_back({l, c, std::string(static_cast<const char*>(d), n)});
    });
    EXPECT_EQ(outerRows, (std::vector<Row>{row(1, 1), row(2, 0), row(3, 1)}));
    EXPECT_EQ(innerRows, 9);
    EXPECT_EQ(scans, 18);
}

// Damage one page of object rows: every read that meets it raises
// CorruptDatabase, and every row reported before is whole.
// --- reads with the rows read on a worker -----------------------------------------------

namespace {
// Sets the pool's size for a scope, the default back afterwards.
struct WorkerThreads {
    explicit WorkerThreads(std::size_t n) { setWorkerThreads(n); }
    ~WorkerThreads() { setWorkerThreads(0); }
};
}  // namespace

// Rows of five classes, enough to fill many batches: short rows, an empty
// one and one larger than a batch.
class StoreAlongsideTest : public StoreTest {
protected:
    static constexpr uint64_t kRows = 3000;
    std::chrono::microseconds m_wait{50};
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        auto w = store->beginWrite();
        for (uint64_t n = 1; n <= kRows; ++n) {
            if (n % 11 == 0)
                continue;  // gaps
            std::string d = n == 500 ? std::string(40000, 'L') : n == 600 ? std::string() : rowData(n);
            w.put(loid(n), int32_t(n % 5), d.data(), d.size());
        }
        w.commit();
        // A worker that is slow to start on a busy machine must not make the
        // tests that count on a worker read see the caller read instead.
        m_wait = Store::setAlongsideWait(std::chrono::seconds(5));
    }
    void TearDown() override
    {
        Store::setAlongsideWait(m_wait);
        StoreTest::TearDown();
    }
    std::vector<Row> readAll(const std::vector<Loid>& loids)
    {
        std::vector<Row> rows;
        store->readMany(loids.data(), loids.size(), collect(rows));
        return rows;
    }
    // Runs a read alongside again until a worker has read the rows (one
    // slow to start on a busy machine leaves them to the caller), at most
    // 50 times while that can happen; each try checks its own rows. True
    // when a worker read them.
    bool tryOnWorker(const std::function<bool()>& read)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (read())
                return true;
            if (workerThreads() == 1)
                return false;
        }
        return false;
    }
    static std::vector<Loid> numbers(uint64_t from, uint64_t to, uint64_t step)
    {
        std::vector<Loid> v;
        for (uint64_t n = from; n <= to; n += step)
            v.push_back(loid(n));
        return v;
    }
};
INSTANTIATE_TEST_SUITE_P(Backends, StoreAlongsideTest, ::testing::Values(Backend::File, Backend::Server), backendName);

// The sink sees readMany's rows in readMany's order, on the caller's thread,
// with the pool or without it.
TEST_P(StoreAlongsideTest, GivesReadManysRowsInItsOrderOnTheCallersThread)
{
    std::vector<Loid> repeats = numbers(1, kRows + 50, 1);  // LOIDs never stored at the end
    repeats.insert(repeats.begin() + 100, loid(100));
    std::sort(repeats.begin(), repeats.end());
    const struct {
        const char* name;
        std::vector<Loid> loids;
    } cases[] = {
        {"every row", numbers(1, kRows, 1)},
        {"scattered", numbers(3, kRows, 17)},
        {"repeats and missing", repeats},
        {"fewer than handed to a worker", numbers(1, 40, 1)},
    };
    const std::thread::id caller = std::this_thread::get_id();
    for (std::size_t threads : {1u, 4u}) {
        WorkerThreads pool(threads);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
            reopen();
            const std::vector<Row> expected = readAll(c.loids);
            const bool onWorker = tryOnWorker([&] {
                reopen();  // the same hints of where objects lie
                std::vector<Row> rows;
                bool elsewhere = false;
                std::vector<int32_t> own = {0, 1, 2, 3, 4};
                const bool worker = store->readManyAlongside(
                    c.loids.data(), c.loids.size(),
                    [&](Loid l, int32_t cls, const void* data, size_t size) {
                        elsewhere = elsewhere || std::this_thread::get_id() != caller;
                        rows.push_back({l, cls, std::string(static_cast<const char*>(data), size)});
                    },
                    own);
                EXPECT_FALSE(elsewhere);
                EXPECT_EQ(rows, expected);
                return worker;
            });
            EXPECT_EQ(onWorker, threads > 1 && c.loids.size() >= Store::kAlongsideMin);
        }
    }
}

// Rows of classes the sink does not know yet are taken while the reader
// waits: the sink may read the store then, and learn the class.
TEST_P(StoreAlongsideTest, TheSinkMayUseTheStoreForRowsOfClassesItDoesNotOwn)
{
    WorkerThreads pool(4);
    const std::vector<Loid> all = numbers(1, kRows, 1);
    const std::vector<Row> expected = readAll(all);
    const size_t class3 =
        size_t(std::count_if(expected.begin(), expected.end(), [](const Row& r) { return r.cls == 3; }));
    const bool onWorker = tryOnWorker([&] {
        std::vector<int32_t> own = {0, 1, 2};
        std::vector<Row> rows;
        size_t reread = 0, learned = 0;
        const bool worker = store->readManyAlongside(
            all.data(), all.size(),
            [&](Loid l, int32_t cls, const void* data, size_t size) {
                rows.push_back({l, cls, std::string(static_cast<const char*>(data), size)});
                if (std::binary_search(own.begin(), own.end(), cls))
                    return;
                int32_t c = -1;
                std::string blob;
                ASSERT_TRUE(store->read(l, c, blob));
                EXPECT_EQ(blob, rows.back().data);
                ++reread;
                if (cls == 4) {  // class 3 stays foreign: every row of it comes back
                    own.push_back(4);
                    std::sort(own.begin(), own.end());
                    ++learned;
                }
            },
            own);
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(learned, 1u);
        EXPECT_EQ(reread, class3 + 1);
        return worker;
    });
    EXPECT_TRUE(onWorker);
}

// A sink that throws stops the read: the caller gets its exception after
// the rows before it, and the store is as after a plain read that failed
// (no read left open: another client's later write is seen).
TEST_P(StoreAlongsideTest, ASinkThatThrowsStopsTheReadAndLeavesTheStoreReady)
{
    WorkerThreads pool(4);
    const std::vector<Loid> all = numbers(1, kRows, 1);
    const std::vector<Row> expected = readAll(all);
    // Each case a few times: a worker slow to start leaves a try to the caller.
    for (size_t failAt : {size_t(0), size_t(0), size_t(1), size_t(1), size_t(700), size_t(700), expected.size() - 1,
                          expected.size() - 1}) {
        SCOPED_TRACE(failAt);
        std::vector<Row> rows;
        std::vector<int32_t> own = {0, 1, 2, 3, 4};
        const int error = errorOf([&] {
            store->readManyAlongside(
                all.data(), all.size(),
                [&](Loid l, int32_t cls, const void* data, size_t size) {
                    rows.push_back({l, cls, std::string(static_cast<const char*>(data), size)});
                    if (rows.size() == failAt + 1)
                        throw PError(PError::NoMemory, "sink failed");
                },
                own);
        });
        EXPECT_EQ(error, PError::NoMemory);
        ASSERT_EQ(rows.size(), failAt + 1);
        EXPECT_TRUE(std::equal(rows.begin(), rows.end(), expected.begin()));
        EXPECT_FALSE(store->writeOpen());

        auto other = Store::open(dir.path(), "plant");
        {
            const std::string d = "later-" + std::to_string(failAt);
            auto w = other->beginWrite();
            w.put(loid(kRows + 1), 1, d.data(), d.size());
            w.commit();
        }
        const std::vector<Loid> more = numbers(1, kRows + 1, 1);
        std::vector<Row> again;
        store->readManyAlongside(more.data(), more.size(), collect(again), own);
        ASSERT_EQ(again.size(), expected.size() + 1);
        EXPECT_EQ(again.back().data, "later-" + std::to_string(failAt));
    }
}

// A read shared out between threads gives each of readMany's rows once,
// with its place in readMany's order: the first ones (as many as asked for,
// or a little more) to the caller alone, the others to any of the parts.
// A sink that throws stops it: every row before the failing one was taken,
// and the store reads again afterwards.
TEST_P(StoreAlongsideTest, ASharedReadGivesEachRowOnceWithItsPlaceAndStopsAtAFailure)
{
    WorkerThreads pool(4);
    const std::vector<Loid> all = numbers(1, kRows, 1);
    const std::vector<Row> expected = readAll(all);
    const std::thread::id caller = std::this_thread::get_id();
    constexpr size_t kParts = 3, kAlone = 500;
    struct Taken {
        uint64_t row;
        size_t part;
        bool alone;
        bool onCaller;
        Row data;
    };
    for (const size_t failAt : {SIZE_MAX, size_t(0), size_t(1500), expected.size() - 1}) {
        SCOPED_TRACE(failAt);
        std::mutex mutex;
        std::vector<Taken> taken;
        std::vector<int32_t> own = {0, 1, 2, 3, 4};
        bool shared = false;
        const int error = errorOf([&] {
            shared = store->readManyShared(
                all.data(), all.size(),
                [&](size_t part, bool alone, uint64_t row, Loid l, int32_t cls, const void* data, size_t size,
                    uint32_t stamp) {
                    EXPECT_EQ(stamp, stateStamp(data, size));
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        taken.push_back({row,
                                         part,
                                         alone,
                                         std::this_thread::get_id() == caller,
                                         {l, cls, std::string(static_cast<const char*>(data), size)}});
                    }
                    if (row == failAt)
                        throw PError(PError::NoMemory, "sink failed");
                },
                kParts, kAlone, own);
        });
        EXPECT_EQ(error, failAt == SIZE_MAX ? 0 : PError::NoMemory);
        std::sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) { return a.row < b.row; });
        const size_t before = std::min(failAt, expected.size());
        ASSERT_GE(taken.size(), before);
        for (size_t k = 0; k < taken.size(); ++k) {
            // Each once, none missing before the failure (after it, the
            // batches other threads had begun).
            if (k < before) {
                ASSERT_EQ(taken[k].row, k);
            } else {
                ASSERT_TRUE(k == 0 || taken[k].row > taken[k - 1].row) << k;
            }
            ASSERT_LT(taken[k].row, expected.size());
            ASSERT_EQ(taken[k].data, expected[taken[k].row]) << k;
            ASSERT_LT(taken[k].part, kParts);
            if (taken[k].part == 0) {
                ASSERT_TRUE(taken[k].onCaller) << k;
            }
            if (taken[k].alone) {
                ASSERT_EQ(taken[k].part, 0u) << k;
                ASSERT_TRUE(k == 0 || taken[k - 1].alone) << k;  // the first rows only
            }
        }
        if (failAt == SIZE_MAX) {
            EXPECT_TRUE(shared);
            ASSERT_EQ(taken.size(), expected.size());
            const size_t alone =
                size_t(std::count_if(taken.begin(), taken.end(), [](const Taken& t) { return t.alone; }));
            EXPECT_GE(alone, kAlone);
            EXPECT_LT(alone, kAlone + 200);  // whole batches of at most 96 rows
        }
        EXPECT_FALSE(store->writeOpen());
        std::vector<Row> again;
        store->readManyAlongside(all.data(), all.size(), collect(again), own);
        EXPECT_EQ(again, expected);
    }
}

// On a pool of two threads the thread that reads is the other part: when it
// is a whole ring of batches ahead of a slow caller it makes objects of the
// batches itself instead of waiting, and takes what is left after its read.
// Every row still comes once, with its place; the caller takes its first
// rows alone.
TEST_P(StoreAlongsideTest, ASharedReadOnTwoThreadsHasTheReaderTakeRowsTheCallerHasNotReached)
{
    WorkerThreads pool(2);
    const std::vector<Loid> all = numbers(1, kRows, 1);
    const std::vector<Row> expected = readAll(all);
    const std::thread::id caller = std::this_thread::get_id();
    constexpr size_t kParts = 2, kAlone = 100;
    std::mutex mutex;
    std::vector<uint64_t> rows;
    size_t byReader = 0, aloneRows = 0;
    std::atomic<bool> readerTook{false};
    bool otherThread = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const bool shared = store->readManyShared(
        all.data(), all.size(),
        [&](size_t part, bool alone, uint64_t row, Loid, int32_t, const void*, size_t, uint32_t) {
            // After its first rows the caller waits for the reader to take
            // some (however busy the machine): they are left to it.
            if (part == 1)
                readerTook = true;
            while (part == 0 && !alone && !readerTook && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::lock_guard<std::mutex> lock(mutex);
            rows.push_back(row);
            aloneRows += alone;
            if (part == 1) {
                ++byReader;
                otherThread = otherThread && std::this_thread::get_id() != caller;
            }
        },
        kParts, kAlone, {0, 1, 2, 3, 4});
    ASSERT_TRUE(shared);
    std::sort(rows.begin(), rows.end());
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t k = 0; k < rows.size(); ++k)
        ASSERT_EQ(rows[k], k);
    EXPECT_GE(aloneRows, kAlone);
    EXPECT_GT(byReader, 0u);
    EXPECT_TRUE(otherThread);
}

// The caller's first rows are what it takes alone (it may write what the
// others read then): even when the read itself ends before the caller has
// taken them, no other part takes a row until the caller is done with them.
TEST_P(StoreAlongsideTest, ASharedReadsOtherPartsWaitForTheCallersFirstRowsEvenWhenTheReadEndsFirst)
{
    WorkerThreads pool(4);
    const std::vector<Loid> all = numbers(1, kRows, 1);
    constexpr size_t kParts = 3, kAlone = 500;
    std::mutex mutex;
    uint64_t sequence = 0, lastAlone = 0, firstOther = UINT64_MAX;
    size_t rows = 0, aloneRows = 0;
    const bool shared =
        store->readManyShared(all.data(), all.size(),
                              [&](size_t part, bool alone, uint64_t, Loid, int32_t, const void*, size_t, uint32_t) {
                                  // Slow on its first rows: the reader has long put every row in the ring.
                                  if (alone)
                                      std::this_thread::sleep_for(std::chrono::microseconds(50));
                                  std::lock_guard<std::mutex> lock(mutex);
                                  ++sequence;
                                  ++rows;
                                  if (alone) {
                                      ++aloneRows;
                                      lastAlone = sequence;
                                      EXPECT_EQ(part, 0u);
                                  } else if (part != 0) {
                                      firstOther = std::min(firstOther, sequence);
                                  }
                              },
                              kParts, kAlone, {0, 1, 2, 3, 4});
    EXPECT_TRUE(shared);
    EXPECT_EQ(rows, readAll(all).size());
    EXPECT_GE(aloneRows, kAlone);
    if (firstOther != UINT64_MAX) {
        EXPECT_GT(firstOther, lastAlone);
    }
}

// A read that fails midway hands over the rows read before the failure,
// then the failure, as readMany does.
TEST_P(StoreFileTest, AReadAlongsideThatFailsGivesTheRowsBeforeTheFailureThenTheError)
{
    std::vector<uint64_t> stored;
    for (uint64_t n = 1; n <= 2000; ++n)
        stored.push_back(n);
    putRows(stored, [](uint64_t n) { return int32_t(n % 3); });
    const std::string file = store->path();
    store.reset();
    sqlOn(file, "UPDATE obj SET pos=5000 WHERE loid=" + std::to_string(int64_t(loid(1500))));
    std::vector<Loid> all;
    for (uint64_t n : stored)
        all.push_back(loid(n));
    reopen();
    std::vector<Row> before;
    EXPECT_EQ(errorOf([&] { store->readMany(all.data(), all.size(), collect(before)); }), PError::CorruptDatabase);
    ASSERT_FALSE(before.empty());
    for (std::size_t threads : {1u, 4u, 4u, 4u}) {
        SCOPED_TRACE(threads);
        WorkerThreads pool(threads);
        reopen();
        std::vector<Row> rows;
        std::vector<int32_t> own = {0, 1, 2};
        EXPECT_EQ(errorOf([&] { store->readManyAlongside(all.data(), all.size(), collect(rows), own); }),
                  PError::CorruptDatabase);
        EXPECT_EQ(rows, before);
    }
}

TEST(StoreRead, ADamagedPageRaisesCorruptDatabase)
{
    TempDir dir;
    Store::create(dir.path(), "plant", kDbid);
    const uint64_t rows = 3000;
    auto dataOf = [](uint64_t n) {
        char head[32];
        std::snprintf(head, sizeof head, "ROW-%05llu-", static_cast<unsigned long long>(n));
        return std::string(head) + std::string(150, char('a' + n % 26));
    };
    {
        auto s = Store::open(dir.path(), "plant");
        auto w = s->beginWrite();
        for (uint64_t n = 1; n <= rows; ++n) {
            const std::string d = dataOf(n);
            w.put(makeLoid(kDbid, n), int32_t(n % 5), d.data(), d.size());
        }
        w.commit();
    }
    const std::string file = databaseFile(dir.path(), "plant");
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        bytes = ss.str();
    }
    const size_t at = bytes.find("ROW-01500-");
    ASSERT_NE(at, std::string::npos);
    const size_t page = 4096, start = at / page * page;
    {
        std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
        io.seekp(std::streamoff(start));
        const std::string junk(page, '\xee');
        io.write(junk.data(), std::streamsize(junk.size()));
    }

    auto s = Store::open(dir.path(), "plant");
    std::vector<Loid> all;
    for (uint64_t n = 1; n <= rows; ++n)
        all.push_back(makeLoid(kDbid, n));
    int badRows = 0;
    auto check = [&](Loid loid, int32_t cls, const void* d, size_t size) {
        if (std::string(static_cast<const char*>(d), size) != dataOf(loidNumber(loid)) ||
            cls != int32_t(loidNumber(loid) % 5))
            ++badRows;
    };
    int32_t cls;
    std::string data;
    using Read = std::function<void()>;
    const std::pair<const char*, Read> reads[] = {
        {"read", [&] { s->read(makeLoid(kDbid, 1500), cls, data); }},
        {"exists", [&] { s->exists(makeLoid(kDbid, 1500)); }},
        {"readMany", [&] { s->readMany(all.data(), all.size(), check); }},
        {"scanClasses",
         [&] {
             s->scanClasses({0, 1, 2, 3, 4}, check);
         }},
        {"rawReadAll", [&] { s->rawReadAll(check); }},
        {"checkIntegrity", [&] { s->checkIntegrity(); }},
    };
    for (const auto& [what, read] : reads) {
        SCOPED_TRACE(what);
        EXPECT_EQ(errorOf(read), PError::CorruptDatabase);
    }
    EXPECT_EQ(badRows, 0);
}

// --- the database-id registry ---------------------------------------------------------

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(DbidRegistry, AllocatesRecordsLooksUpAndRemoves)
{
    TempDir dir;
    EnvVar user("USER", "tester");
    const int64_t before = int64_t(std::time(nullptr));
    {
        DbidRegistry reg(dir.path());
        EXPECT_EQ(reg.allocate("plant", "group", 3), 1);
        EXPECT_EQ(reg.allocate("mine@localhost", "personal", 1), 2);
        EXPECT_EQ(errorOf([&] { reg.allocate("plant"); }), PError::BadArgument);
        EXPECT_EQ(errorOf([&] { reg.allocate("plant@localhost"); }), PError::BadArgument);
        EXPECT_EQ(errorOf([&] { reg.allocate("../x"); }), PError::BadArgument);
    }
    DbidRegistry reg(dir.path());  // a second opening sees what the first wrote
    const auto plant = reg.lookup("plant");
    ASSERT_TRUE(plant);
    EXPECT_EQ(plant->dbid, 1);
    EXPECT_EQ(plant->name, "plant");
    EXPECT_EQ(plant->owner, "tester");
    EXPECT_EQ(plant->kind, "group");
    EXPECT_EQ(plant->version, 3);
    EXPECT_GE(plant->created, before);
    EXPECT_LE(plant->created, int64_t(std::time(nullptr)));
    const auto mine = reg.lookup(uint16_t(2));
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->name, "mine");
    EXPECT_EQ(mine->kind, "personal");
    EXPECT_FALSE(reg.lookup("none"));
    EXPECT_FALSE(reg.lookup(uint16_t(3)));

    EXPECT_TRUE(reg.remove("plant"));
    EXPECT_FALSE(reg.remove("plant"));
    const auto list = reg.list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "mine");
    // A freed id is not handed out again at once.
    EXPECT_EQ(reg.allocate("plant"), 3);
}

TEST(DbidRegistry, WrapsAroundAndSkipsRegisteredIds)
{
    TempDir dir;
    DbidRegistry reg(dir.path());
    EXPECT_EQ(reg.allocate("first"), 1);
    sqlOn(reg.path(), "UPDATE meta SET value=65535 WHERE key='next'");
    EXPECT_EQ(reg.allocate("last"), 65535);
    EXPECT_EQ(reg.allocate("wrapped"), 2);  // 1 is still registered
}

TEST(DbidRegistry, RefusesAFileThatIsNotARegistryAndAMissingFolder)
{
    TempDir dir;
    Store::create(dir.path(), "plant", 1);
    const std::string file = dir.path() + "/" + DbidRegistry::kFileName;
    sqlOn(file, "CREATE TABLE t(x)");
    EXPECT_EQ(errorOf([&] { DbidRegistry reg(dir.path()); }), PError::CorruptDatabase);
    std::ofstream(file, std::ios::trunc) << std::string(5000, 'g');
    EXPECT_EQ(errorOf([&] { DbidRegistry reg(dir.path()); }), PError::CorruptDatabase);
    EXPECT_EQ(errorOf([&] { DbidRegistry reg(dir.path() + "/missing"); }), PError::BadArgument);
    // Nor is a database file of ours.
    fs::copy_file(databaseFile(dir.path(), "plant"), file, fs::copy_options::overwrite_existing);
    EXPECT_EQ(errorOf([&] { DbidRegistry reg(dir.path()); }), PError::CorruptDatabase);
}

TEST(DbidRegistry, FolderIsVersantDbidElseTheDatabaseRoot)
{
    {
        EnvVar unset("VERSANT_DBID", nullptr);
        EXPECT_EQ(DbidRegistry::folderFor("/data/db"), "/data/db");
    }
    EnvVar set("VERSANT_DBID", "/data/ids");
    EXPECT_EQ(DbidRegistry::folderFor("/data/db"), "/data/ids");
}

TEST(DbidRegistry, TwoProcessesAllocatingAtOnceNeverShareAnId)
{
    TempDir dir;  // no registry file yet: both processes may make it
    auto allocator = [&](int which) {
        return [&, which] {
            DbidRegistry reg(dir.path());
            for (int i = 0; i < 40; ++i)
                reg.allocate("db" + std::to_string(which) + "-" + std::to_string(i));
            return 0;
        };
    };
    const pid_t a = forkChild(allocator(1));
    const pid_t b = forkChild(allocator(2));
    ASSERT_EQ(waitChild(a), 0);
    ASSERT_EQ(waitChild(b), 0);
    DbidRegistry reg(dir.path());
    const auto list = reg.list();
    ASSERT_EQ(list.size(), 80u);
    std::set<uint16_t> ids;
    for (const auto& r : list)
        ids.insert(r.dbid);
    EXPECT_EQ(ids.size(), 80u);
}

}  // namespace

// --- many clients, on both back ends -------------------------------------------------------

namespace {

// A pipe between a test and its child process: one byte at a time. The
// parent closes its write end once the child is started (parentSide), so
// that a child that ends without sending makes receive return false; and
// receive waits at most timeoutMs.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe()
    {
        if (::pipe(fd) != 0)
            std::abort();
    }
    ~Pipe()
    {
        closeEnd(fd[0]);
        closeEnd(fd[1]);
    }
    void parentSide() { closeEnd(fd[1]); }
    void send() { (void)::write(fd[1], "x", 1); }
    bool receive(int timeoutMs = 60000)
    {
        pollfd p{fd[0], POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1)
            return false;
        char c;
        return ::read(fd[0], &c, 1) == 1;
    }

private:
    static void closeEnd(int& end)
    {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
};

}  // namespace

// A client that ends in the middle of a write (a crash) leaves nothing of it.
TEST_P(StoreTest, AClientThatEndsMidWriteLeavesNothing)
{
    putRows({1}, [](uint64_t) { return 1; });
    {
        // A program of its own: a child forked from this process, whose
        // workers run, may start with the allocator's lock held.
        ClientProcess client(dir.path());
        ASSERT_EQ(client.ask("halfwrite plant " + std::to_string(loid(2)) + " 498 " + std::to_string(loid(1))), "ok");
        client.kill();  // no commit, no rollback: the process is gone
    }
    reopen();
    EXPECT_EQ(store->count(), 1u);
    EXPECT_TRUE(store->exists(loid(1)));
    auto w = store->beginWrite();  // nothing of it holds the database
    w.put(loid(2), 1, "whole", 5);
    w.commit();
    EXPECT_EQ(store->count(), 2u);
}

// A request for many objects at once (a new project's parts) is granted
// whole, and each of its objects conflicts for another client: the server
// keeps no lock of its own per object, whose shared table such a request
// would overflow.
TEST_P(StoreTest, ALockRequestForManyObjectsIsGrantedWhole)
{
    constexpr int kMany = 100000;
    std::vector<Loid> many;
    for (int i = 1; i <= kMany; ++i)
        many.push_back(loid(uint64_t(i)));
    auto locks = store->openLockTable();
    locks->connect({"parent", "plant-session", "tests", 0});
    ASSERT_EQ(errorOf([&] { locks->acquire(many.data(), many.size(), WLOCK); }), 0);

    Pipe checked;
    const pid_t child = forkChild([&] {
        auto s = Store::open(dir.path(), "plant");
        auto table = s->openLockTable();
        table->connect({"child", "plant-session", "tests", 0});
        for (Loid l : {many.front(), many[kMany / 2], many.back()})
            if (errorOf([&] { table->acquire(&l, 1, RLOCK); }) != PError::LockConflict)
                return 1;
        const Loid free = loid(uint64_t(kMany + 1));
        if (errorOf([&] { table->acquire(&free, 1, WLOCK); }) != 0)
            return 2;
        checked.send();
        table->disconnect();
        return 0;
    });
    checked.parentSide();
    EXPECT_TRUE(checked.receive());
    EXPECT_EQ(waitChild(child), 0);
    locks->lowerAll(NOLOCK, {});
    locks->disconnect();
}

// Long lists are written many rows at a time: each LOID gets one row at the
// higher of its held and asked modes, a LOID named twice one row, both for
// a lock request and for the objects a commit made.
TEST_P(StoreTest, ALongLockListRaisesHeldLocksAndKeepsOneRowPerObject)
{
    using Take = void (*)(LockTable&, const std::vector<Loid>&);
    const std::pair<const char*, Take> ways[] = {
        {"request", [](LockTable& t, const std::vector<Loid>& l) { t.acquire(l.data(), l.size(), WLOCK); }},
        {"made", [](LockTable& t, const std::vector<Loid>& l) { t.acquireMade(l.data(), l.size()); }},
    };
    for (const auto& [name, take] : ways) {
        SCOPED_TRACE(name);
        auto locks = store->openLockTable();
        locks->connect({"parent", "plant-session", "tests", 0});
        const Loid readLocked = loid(5), updateLocked = loid(130);
        locks->acquire(&readLocked, 1, RLOCK);
        locks->acquire(&updateLocked, 1, ULOCK);
        std::vector<Loid> list;
        for (uint64_t i = 1; i <= 200; ++i) {
            list.push_back(loid(i));
            if (i == 5 || i == 63)
                list.push_back(loid(i));  // named twice; 63 in two runs of rows
        }
        take(*locks, list);
        // A second, weaker request lowers nothing.
        locks->acquire(list.data(), 150, RLOCK);

        std::vector<LockRecord> held;
        locks->activity(&held, nullptr);
        std::map<uint64_t, int> modes;
        for (const LockRecord& r : held)
            EXPECT_TRUE(modes.emplace(r.loid, r.mode).second) << "two rows of " << r.loid;
        ASSERT_EQ(modes.size(), 200u);
        for (uint64_t i = 1; i <= 200; ++i)
            EXPECT_EQ(modes[loid(i)], WLOCK) << i;
        locks->lowerAll(NOLOCK, {});
        held.clear();
        locks->activity(&held, nullptr);
        EXPECT_TRUE(held.empty());
        locks->disconnect();
    }
}

// Giving back every lock of a client that holds many (the objects a long
// session made) leaves every row of the other clients as it was, whether
// the rows go one by one or the table is emptied and theirs written back.
TEST_P(StoreTest, GivingBackEveryLockLeavesTheOtherClientsLocksAsTheyWere)
{
    struct Case {
        const char* name;
        uint64_t own;
        uint64_t others;
    };
    const Case cases[] = {
        {"ours alone", 600, 1},
        {"others a quarter of ours", 600, 150},
        {"others above a quarter", 600, 151},
        {"few of ours", 500, 3},
        {"many of ours", 3000, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto locks = store->openLockTable();
        locks->connect({"parent", "plant-session", "tests", 0});
        std::vector<Loid> made;
        for (uint64_t i = 1; i <= c.own; ++i)
            made.push_back(loid(i));
        locks->acquireMade(made.data(), made.size());
        const Loid shared = loid(c.own + 1);  // read-locked by both
        locks->acquire(&shared, 1, RLOCK);

        Pipe holding, checked;
        const pid_t child = forkChild([&] {
            auto s = Store::open(dir.path(), "plant");
            auto own = s->openLockTable();
            own->connect({"child", "plant-session", "tests", 0});
            own->acquire(&shared, 1, RLOCK);
            const int modes[] = {RLOCK, ULOCK, WLOCK};
            for (uint64_t i = 1; i < c.others; ++i) {
                const Loid l = loid(100000 + i);
                own->acquire(&l, 1, modes[i % 3]);
            }
            holding.send();
            checked.receive();
            own->disconnect();
            return 0;
        });
        holding.parentSide();
        ASSERT_TRUE(holding.receive());
        std::vector<LockRecord> before;
        locks->activity(&before, nullptr);
        std::vector<std::tuple<uint64_t, int64_t, int>> theirs;
        for (const LockRecord& r : before)
            if (r.connection != locks->connectionId())
                theirs.emplace_back(r.loid, r.connection, r.mode);
        ASSERT_EQ(theirs.size(), c.others);
        ASSERT_EQ(before.size(), c.own + 1 + c.others);

        locks->lowerAll(NOLOCK, {});
        EXPECT_FALSE(locks->mayHoldLocks());
        std::vector<LockRecord> after;
        locks->activity(&after, nullptr);
        std::vector<std::tuple<uint64_t, int64_t, int>> left;
        for (const LockRecord& r : after)
            left.emplace_back(r.loid, r.connection, r.mode);
        EXPECT_EQ(left, theirs);
        // Their write locks still hold; our objects are free.
        const Loid theirWrite = loid(100000 + 2);
        if (c.others > 2) {
            EXPECT_EQ(errorOf([&] { locks->acquire(&theirWrite, 1, RLOCK); }), PError::LockConflict);
        }
        EXPECT_EQ(errorOf([&] { locks->acquire(&made.back(), 1, WLOCK); }), 0);
        locks->lowerAll(NOLOCK, {});
        checked.send();
        EXPECT_EQ(waitChild(child), 0);
        locks->disconnect();
    }
}

// Two clients: a conflict names the holder, the activity lists both, and
// the locks of a client that ended without releasing them are gone.
TEST_P(StoreTest, LocksBetweenClientsConflictAndGoWithTheirClient)
{
    auto locks = store->openLockTable();
    locks->connect({"parent", "plant-session", "tests", 0});
    const Loid mine = loid(5), theirs = loid(6);
    locks->acquire(&mine, 1, WLOCK);

    Pipe holding, checked;
    const pid_t child = forkChild([&] {
        auto s = Store::open(dir.path(), "plant");
        auto table = s->openLockTable();
        table->connect({"child", "plant-session", "tests", 0});
        if (errorOf([&] { table->acquire(&mine, 1, RLOCK); }) != PError::LockConflict)
            return 1;
        table->acquire(&theirs, 1, WLOCK);
        holding.send();
        checked.receive();
        ::_exit(0);  // ends holding its lock
        return 0;
    });
    holding.parentSide();
    ASSERT_TRUE(holding.receive());
    std::vector<ConnectionRecord> connections;
    std::vector<LockRecord> held;
    locks->activity(&held, &connections);
    std::set<std::string> clients;
    for (const ConnectionRecord& c : connections)
        clients.insert(c.client);
    EXPECT_EQ(clients, (std::set<std::string>{"parent", "child"}));
    EXPECT_EQ(held.size(), 2u);
    try {
        locks->acquire(&theirs, 1, RLOCK);
        ADD_FAILURE() << "no conflict";
    } catch (const PError& e) {
        EXPECT_EQ(e.get_error_number(), PError::LockConflict);
        EXPECT_NE(std::string(e.what()).find("client child"), std::string::npos) << e.what();
    }
    checked.send();
    EXPECT_EQ(waitChild(child), 0);

    // The server notices a closed connection a moment after the process ends.
    int error = -1;
    for (int i = 0; i < 100 && error != 0; ++i) {
        error = errorOf([&] { locks->acquire(&theirs, 1, WLOCK); });
        if (error != 0)
            ::usleep(50 * 1000);
    }
    EXPECT_EQ(error, 0);
    connections.clear();
    locks->activity(nullptr, &connections);
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].client, "parent");
    locks->lowerAll(NOLOCK, {});
    held.clear();
    locks->activity(&held, nullptr);
    EXPECT_TRUE(held.empty());
    locks->disconnect();
}

TEST_P(StoreTest, AdministrationTablesKeepUsersProfilesAndTheClassTree)
{
    EXPECT_TRUE(store->users().empty());
    EXPECT_TRUE(store->profile(1).empty());
    store->addUser({"anna", 2, "os"});
    store->addUser({"bert", 1, "$y$hash"});
    EXPECT_EQ(errorOf([&] { store->addUser({"anna", 1, "x"}); }), PError::BadArgument);
    EXPECT_TRUE(store->removeUser("bert"));
    EXPECT_FALSE(store->removeUser("bert"));
    store->writeProfile(1, {{"sysvol", std::string("2047M\tsystem")}, {"flag", std::nullopt}});
    store->writeProfile(2, {{"other", std::string("x")}});
    store->storeSuperClasses("Pipe", "Part\tItem");
    store->storeSuperClasses("Pipe", "Part");
    reopen();
    const auto users = store->users();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].name, "anna");
    EXPECT_EQ(users[0].role, 2);
    EXPECT_EQ(users[0].credential, "os");
    const auto profile = store->profile(1);
    ASSERT_EQ(profile.size(), 2u);
    EXPECT_EQ(profile[0], (Store::ProfileRow{"sysvol", std::string("2047M\tsystem")}));
    EXPECT_EQ(profile[1], (Store::ProfileRow{"flag", std::nullopt}));
    EXPECT_EQ(store->superClasses(), (std::vector<std::pair<std::string, std::string>>{{"Pipe", "Part"}}));

    // Inside an open write they go with it.
    {
        auto w = store->beginWrite();
        store->addUser({"carl", 1, "os"});
    }
    EXPECT_EQ(store->users().size(), 1u);
    EXPECT_FALSE(store->otherWriteInProgress());
    EXPECT_GT(store->storedBytes(), 0u);
}

// A run of LOIDs longer than one page of a multi-row read, read while the
// sink reads the store again now and then.
TEST_P(StoreTest, ALongRunIsReadWholeWhileTheSinkReadsAgain)
{
    constexpr uint64_t kRows = 45000;
    {
        auto w = store->beginWrite();
        for (uint64_t n = 1; n <= kRows; ++n)
            w.put(loid(n), int32_t(n % 5), &n, sizeof n);
        w.commit();
    }
    reopen();
    std::vector<Loid> asked;
    for (uint64_t n = 1; n <= kRows; ++n)
        if (n % 3 != 0)  // gaps inside the run
            asked.push_back(loid(n));
    std::vector<Loid> seen;
    store->readMany(asked.data(), asked.size(), [&](Loid l, int32_t cls, const void* data, size_t size) {
        uint64_t n = 0;
        ASSERT_EQ(size, sizeof n);
        std::memcpy(&n, data, sizeof n);
        EXPECT_EQ(loid(n), l);
        EXPECT_EQ(cls, int32_t(n % 5));
        seen.push_back(l);
        if (seen.size() % 9999 == 0) {
            int32_t c = 0;
            std::string blob;
            EXPECT_TRUE(store->read(loid(3), c, blob));
            EXPECT_FALSE(store->exists(loid(kRows + 1)));
        }
    });
    EXPECT_EQ(seen, asked);

    // The class scan pages the same way.
    std::vector<Loid> scanned;
    store->scanClasses({0, 1, 2, 3, 4}, [&](Loid l, int32_t, const void*, size_t) {
        scanned.push_back(l);
        if (scanned.size() % 9999 == 0) {
            EXPECT_TRUE(store->exists(loid(3)));
        }
    });
    ASSERT_EQ(scanned.size(), kRows);
    EXPECT_TRUE(std::is_sorted(scanned.begin(), scanned.end()));
}

// The file is read in place: after another client rewrote the rows already
// read and added many more (the file several times longer, the log copied
// back into it), every read sees the new state, also of pages read before
// and of pages past the file's old end.
TEST_P(StoreTest, ReadsSeeAnotherClientsWritesAfterTheFileGrew)
{
    constexpr uint64_t kOld = 400, kAll = 24000;
    std::vector<uint64_t> first;
    for (uint64_t n = 1; n <= kOld; ++n)
        first.push_back(n);
    putRows(first, [](uint64_t n) { return int32_t(n % 3); });
    reopen();
    std::vector<Loid> all;
    for (uint64_t n = 1; n <= kAll; ++n)
        all.push_back(loid(n));
    std::vector<Row> before;
    store->readMany(all.data(), all.size(), collect(before));
    ASSERT_EQ(before.size(), kOld);
    EXPECT_EQ(before.back(), row(kOld, int32_t(kOld % 3)));

    auto newData = [](uint64_t n) {
        return "new-" + std::to_string(n) + std::string(200 + n % 50, char('a' + n % 26));
    };
    {
        auto other = Store::open(dir.path(), "plant");
        for (uint64_t from = 1; from <= kAll; from += 4000) {
            auto w = other->beginWrite();
            for (uint64_t n = from; n < from + 4000 && n <= kAll; ++n) {
                const std::string d = newData(n);
                w.put(loid(n), int32_t(n % 5), d.data(), d.size());
            }
            w.commit();
        }
    }

    auto expectNew = [&](Loid l, int32_t cls, const void* data, size_t size) {
        const uint64_t n = loidNumber(l);
        EXPECT_EQ(cls, int32_t(n % 5)) << n;
        EXPECT_EQ(std::string(static_cast<const char*>(data), size), newData(n)) << n;
    };
    std::vector<Loid> seen;
    store->readMany(all.data(), all.size(), [&](Loid l, int32_t cls, const void* data, size_t size) {
        expectNew(l, cls, data, size);
        seen.push_back(l);
    });
    std::sort(seen.begin(), seen.end());  // the order follows the file
    EXPECT_EQ(seen, all);
    for (const uint64_t n : {uint64_t(1), kOld, kAll}) {
        int32_t cls = -1;
        std::string data;
        ASSERT_TRUE(store->read(loid(n), cls, data)) << n;
        expectNew(loid(n), cls, data.data(), data.size());
    }
    size_t scanned = 0;
    store->scanClasses({0, 1, 2, 3, 4}, [&](Loid l, int32_t cls, const void* data, size_t size) {
        expectNew(l, cls, data, size);
        ++scanned;
    });
    EXPECT_EQ(scanned, kAll);
}

// The file is held in memory (mapped) only while a read transaction of the
// store is open: during a multi-row read and inside a snapshot, never after,
// and not for single reads and writes.
TEST_P(StoreFileTest, TheFileIsMappedOnlyWhileAReadTransactionIsOpen)
{
    std::vector<uint64_t> numbers;
    for (uint64_t n = 1; n <= 3000; ++n)
        numbers.push_back(n);
    putRows(numbers, [](uint64_t n) { return int32_t(n % 4); });
    reopen();  // the rows in the file itself, not only in its log
    const std::string file = fs::canonical(databaseFile(dir.path(), "plant")).string();
    auto mapped = [&] {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.size() >= file.size() && line.compare(line.size() - file.size(), file.size(), file) == 0)
                return true;
        return false;
    };
    std::vector<Loid> all;
    for (uint64_t n : numbers)
        all.push_back(loid(n));
    int32_t cls = 0;
    std::string data;

    EXPECT_FALSE(mapped());
    bool mappedWhileReading = false;
    size_t rows = 0;
    store->readMany(all.data(), all.size(), [&](Loid, int32_t, const void*, size_t) {
        if (++rows == 1500)
            mappedWhileReading = mapped();
    });
    EXPECT_EQ(rows, numbers.size());
    EXPECT_TRUE(mappedWhileReading);
    EXPECT_FALSE(mapped());

    ASSERT_TRUE(store->read(loid(7), cls, data));
    EXPECT_FALSE(mapped());

    store->beginSnapshot();
    ASSERT_TRUE(store->read(loid(8), cls, data));
    EXPECT_TRUE(mapped());
    store->scanClasses({1}, [](Loid, int32_t, const void*, size_t) {});
    EXPECT_TRUE(mapped());
    {
        // A write ends the snapshot's read transaction first, and its map.
        auto w = store->beginWrite();
        w.put(loid(9), 1, "nine", 4);
        EXPECT_FALSE(mapped());
        w.commit();
    }
    ASSERT_TRUE(store->read(loid(9), cls, data));  // the snapshot reads again
    EXPECT_EQ(data, "nine");
    EXPECT_TRUE(mapped());
    store->endSnapshot();
    EXPECT_FALSE(mapped());

    // A failed multi-row read leaves no map behind either.
    EXPECT_EQ(errorOf([&] {
                  store->readMany(all.data(), all.size(), [](Loid, int32_t, const void*, size_t) {
                      throw PError(PError::BadArgument, "the reader stops");
                  });
              }),
              PError::BadArgument);
    EXPECT_FALSE(mapped());
}

TEST_P(StoreTest, AnotherClientsOpenWriteShowsAsAWriteInProgress)
{
    auto other = Store::open(dir.path(), "plant");
    auto locks = other->openLockTable();
    locks->connect({"other", "plant-session", "tests", 0});
    const Loid l = loid(3);
    locks->acquire(&l, 1, WLOCK);  // lock requests are no write of the database
    EXPECT_FALSE(store->otherWriteInProgress());
    {
        auto w = other->beginWrite();
        w.put(loid(1), 1, "x", 1);
        EXPECT_TRUE(store->otherWriteInProgress());
        w.commit();
    }
    EXPECT_FALSE(store->otherWriteInProgress());
    EXPECT_TRUE(store->exists(loid(1)));
    locks->disconnect();
}

// --- the server back end ----------------------------------------------------------------------

TEST(StoreServer, ALocationIsCheckedAndNeverHoldsAPassword)
{
    struct Case {
        std::string location;
        bool valid;
    };
    const Case cases[] = {
        {"host=/tmp port=5432 dbname=plant", true},
        {"  service=plantdb  ", true},
        {"host=db.example.org user=anna sslmode=require", true},
        {"", false},
        {"host=/tmp password=secret", false},
        {"host=/tmp options=-cfoo", false},
        {"dbname='x'", false},
        {"host", false},
        {"host=", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        if (c.valid)
            EXPECT_NO_THROW(parseServerLocation(c.location));
        else
            EXPECT_EQ(errorOf([&] { parseServerLocation(c.location); }), PError::BadArgument);
    }
    TempDir dir;
    EXPECT_EQ(errorOf([&] { DbidRegistry(dir.path()).allocate("plant", "group", 1, "host=/tmp password=x"); }),
              PError::BadArgument);
    EXPECT_FALSE(DbidRegistry(dir.path()).lookup("plant").has_value());
}

TEST(StoreServer, TheRegistryNamesWhereADatabaseLives)
{
    ODB_NEED_PG_SERVER();
    auto& server = odb::test::PgTestServer::shared();
    TempDir dir;
    const std::string location = server.freshDatabase();
    {
        DbidRegistry registry(dir.path());
        registry.allocate("remote", "group", 1, location);
        registry.allocate("local");
        EXPECT_EQ(registry.lookup("remote")->location, location);
        EXPECT_EQ(registry.lookup("local")->location, "");
    }
    Store::create(dir.path(), "remote", 3);
    Store::create(dir.path(), "local", 4);
    EXPECT_FALSE(fs::exists(databaseFolder(dir.path(), "remote")));  // nothing on this machine
    EXPECT_TRUE(Store::open(dir.path(), "remote")->onServer());
    EXPECT_FALSE(Store::open(dir.path(), "local")->onServer());
    EXPECT_EQ(Store::open(dir.path(), "remote")->path(), location);
    EXPECT_EQ(errorOf([&] { Store::create(dir.path(), "remote", 3); }), PError::BadArgument);
    {
        auto open = Store::open(dir.path(), "remote");
        EXPECT_EQ(errorOf([&] { Store::remove(dir.path(), "remote"); }), PError::DatabaseInUse);
    }
    Store::remove(dir.path(), "remote");
    EXPECT_EQ(errorOf([&] { Store::open(dir.path(), "remote"); }), PError::NoSuchDatabase);
    EXPECT_EQ(errorOf([&] { Store::remove(dir.path(), "remote"); }), PError::NoSuchDatabase);
}

// Over TCP the server asks for a password (SCRAM): it comes from the
// owner-only password file, and without it the connection is refused.
TEST(StoreServer, TcpTakesThePasswordFromThePasswordFile)
{
    ODB_NEED_PG_SERVER();
    auto& server = odb::test::PgTestServer::shared();
    const std::string location = server.freshDatabase(true);
    {
        EnvVar file("PGPASSFILE", server.passFile().c_str());
        PgStore::create(location, "plant", 9);
        EXPECT_EQ(PgStore::open(location, "plant")->dbid(), 9);
    }
    TempDir other;
    EnvVar none("PGPASSFILE", (other.path() + "/missing").c_str());
    EXPECT_EQ(errorOf([&] { PgStore::open(location, "plant"); }), PError::NotConnected);
}

// A server restart mid-session: the client gets a clear error (no hang, no
// success reported), and everything committed before is there afterwards.
TEST(StoreServer, ARestartGivesAClearErrorAndKeepsCommittedData)
{
    ODB_NEED_PG_SERVER();
    auto& server = odb::test::PgTestServer::shared();
    const std::string location = server.freshDatabase();
    PgStore::create(location, "plant", kDbid);
    auto s = PgStore::open(location, "plant");
    {
        auto w = s->beginWrite();
        w.put(makeLoid(kDbid, 1), 1, "kept", 4);
        w.commit();
    }
    auto w = s->beginWrite();
    w.put(makeLoid(kDbid, 2), 1, "lost", 4);
    server.stop();
    EXPECT_EQ(errorOf([&] { w.commit(); }), PError::CommitFailed);
    EXPECT_FALSE(w.isOpen());
    int32_t cls = 0;
    std::string blob;
    EXPECT_EQ(errorOf([&] { s->read(makeLoid(kDbid, 1), cls, blob); }), PError::NotConnected);
    ASSERT_TRUE(server.restart());
    s = PgStore::open(location, "plant");
    ASSERT_TRUE(s->read(makeLoid(kDbid, 1), cls, blob));
    EXPECT_EQ(blob, "kept");
    EXPECT_FALSE(s->exists(makeLoid(kDbid, 2)));
}
