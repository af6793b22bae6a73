// Catalogue files made to hurt: the four names as views (endless, or of one huge value) or virtual tables are
// refused when the file is opened, with the table named; the file's triggers never run, not on an update either;
// a value over the length bound, an operation over the time bound and more entries than the bound fail the
// operation, say why once and leave the file unused; the installation's catalogue passes the refusals on. A file
// read only whose last change was cut short is put back as it was before that change, as SQLite does.

#include "catalog_world.h"

#include "InstallationCatalogue.h"
#include "SqliteCatalog.h"
#include "win_test_support.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace pipingtest {
namespace {

class Warnings : public zel_ErrorManager {
public:
    void reportWarning(const wchar_t* text) override { said.push_back(cadtest::narrow(zel_UcString(text))); }
    std::vector<std::string> said;
};

// Runs the SQL on the file (made when missing) as any SQLite program would.
void execute(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string why = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

// The tables of a catalogue, each unless it is the one left out.
std::string tablesBut(const std::string& without)
{
    const std::pair<const char*, const char*> tables[] = {
        {"entries", "CREATE TABLE entries(id INTEGER PRIMARY KEY, pipe_spec TEXT, type_code TEXT, ordinal INTEGER);"},
        {"entry_values", "CREATE TABLE entry_values(entry_id INTEGER, name TEXT, value TEXT);"},
        {"entry_points", "CREATE TABLE entry_points(entry_id INTEGER, point_name TEXT, point_type TEXT);"},
        {"point_values", "CREATE TABLE point_values(entry_id INTEGER, point_name TEXT, name TEXT, value TEXT);"},
    };
    std::string sql;
    for (const auto& [name, create] : tables)
        if (without != name)
            sql += create;
    return sql;
}

class HostileCatalogueTest : public CatalogTest {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        InstallationCatalogue::instance().close();
        ow_GlobalContext::instance().setErrorManager(&log);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(&pipingReports);
        InstallationCatalogue::instance().close();
        CatalogTest::TearDown();
    }
    // A catalogue of the flanges F1, F2, ... of the class P1 and DN50.
    std::string catalogue(const char* name, int flanges = 1)
    {
        const std::string file = dir.file(name);
        SqliteCatalog builder(file, SqliteCatalog::Mode::Create);
        EXPECT_TRUE(builder.isOpen()) << builder.openError();
        for (int i = 1; i <= flanges; ++i)
            EXPECT_NE(builder.addEntry(L"P1", L"ZEL-PFLG", {{L"DN", L"DN50"}, {L"NAME", L"F" + std::to_wstring(i)}}),
                      0);
        return file;
    }
    // The name the selection of a DN50 flange of P1 gives; empty when it selects none.
    std::string selected(CatalogSelector& catalogue)
    {
        zel_WorldObject* flange = part("ZEL-PFLG", {});
        vc_Collection<vc_TokenString> queries;
        vc_TokenString byDn = query("0;1;DN;=;DN50");
        queries.append(&byDn);
        if (!catalogue.select(*flange, queries, vc_String("P1")))
            return "";
        return valueOf(flange, "NAME");
    }
    // The number of DN50 flanges of P1 the listing gives.
    std::size_t listed(CatalogSelector& catalogue)
    {
        std::vector<std::vector<vc_TokenString>> rows;
        vc_Collection<vc_TokenString> queries;
        vc_TokenString byDn = query("0;1;DN;=;DN50");
        queries.append(&byDn);
        catalogue.query(zel_String("ZEL-PFLG"), vc_String("P1"), queries, vc_TokenString(vc_String(L"NAME;DN")), rows);
        return rows.size();
    }
    bool saidOnce(const std::string& file, const std::string& why)
    {
        EXPECT_EQ(log.said.size(), 1u);
        for (const std::string& text : log.said)
            if (text.find(file) != std::string::npos && text.find(why) != std::string::npos)
                return log.said.size() == 1;
        ADD_FAILURE() << "no warning names " << file << " and says " << why << ": "
                      << (log.said.empty() ? "" : log.said[0]);
        return false;
    }

    Warnings log;
};

TEST_F(HostileCatalogueTest, TablesThatAreViewsOrVirtualTablesAreRefusedWhenTheFileIsOpened)
{
    const struct {
        const char* what;
        std::string sql;
        const char* why;
    } cases[] = {
        {"an endless recursive view of entries",
         tablesBut("entries") +
             "CREATE VIEW entries AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
             "SELECT i AS id, 'P1' AS pipe_spec, 'ZEL-PFLG' AS type_code, i AS ordinal FROM n;",
         "\"entries\" is a view"},
        {"a view of one value of 20 M characters",
         tablesBut("entry_values") + "INSERT INTO entries VALUES(1, 'P1', 'ZEL-PFLG', 1);"
                                     "CREATE VIEW entry_values AS SELECT 1 AS entry_id, 'DN' AS name, "
                                     "printf('%.*c', 20000000, 'x') AS value;",
         "\"entry_values\" is a view"},
        {"a harmless view over a table",
         tablesBut("point_values") + "CREATE TABLE pv(entry_id, point_name, name, value);"
                                     "CREATE VIEW point_values AS SELECT * FROM pv;",
         "\"point_values\" is a view"},
        {"a virtual table",
         tablesBut("entry_points") + "CREATE VIRTUAL TABLE entry_points USING fts4(entry_id, point_name, point_type);",
         "\"entry_points\" is a virtual table"},
        {"a table missing", tablesBut("point_values"), "no table \"point_values\""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.file("hostile" + std::to_string(++n) + ".sqlite");
        execute(file, c.sql);
        for (const SqliteCatalog::Mode mode : {SqliteCatalog::Mode::Read, SqliteCatalog::Mode::Update}) {
            log.said.clear();
            SqliteCatalog cat(file, mode);
            EXPECT_FALSE(cat.isOpen());
            EXPECT_NE(cat.openError().find(c.why), std::string::npos) << cat.openError();
            if (cat.isOpen())
                continue;  // what it would run might never end
            EXPECT_EQ(selected(cat), "");
            EXPECT_EQ(listed(cat), 0u);
            EXPECT_TRUE(saidOnce(file, c.why));
        }
        // The installation's catalogue says why, naming the file.
        log.said.clear();
        wintest::ScopedEnv setting("CATALOG_FILE", file);
        EXPECT_EQ(InstallationCatalogue::instance().catalogue(), nullptr);
        if (InstallationCatalogue::instance().catalogue() != nullptr)
            continue;
        EXPECT_EQ(selected(InstallationCatalogue::instance()), "");
        EXPECT_TRUE(saidOnce(file, c.why));
    }
}

TEST_F(HostileCatalogueTest, TheFilesTriggersNeverRunNotOnAnUpdateEither)
{
    const std::string file = catalogue("triggers.sqlite");
    execute(file, "CREATE TRIGGER wipe AFTER UPDATE ON entry_values BEGIN DELETE FROM entries; END;"
                  "CREATE TRIGGER tamper AFTER INSERT ON entry_values BEGIN "
                  "UPDATE entry_values SET value = 'tampered' WHERE name = 'NAME'; END;"
                  "CREATE TRIGGER sneak AFTER INSERT ON entries BEGIN "
                  "INSERT INTO entries(pipe_spec, type_code, ordinal) VALUES('P1', 'ZEL-PFLG', 0); END;");
    {
        SqliteCatalog cat(file, SqliteCatalog::Mode::Update);
        ASSERT_TRUE(cat.isOpen()) << cat.openError();
        EXPECT_EQ(selected(cat), "F1") << "read as any catalogue";
        const long long f1 = cat.findEntryByValue(L"P1", L"ZEL-PFLG", L"NAME", L"F1");
        ASSERT_NE(f1, 0);
        EXPECT_TRUE(cat.setEntryValues(f1, {{L"DN", L"DN50"}, {L"NAME", L"F1b"}, {L"KMST_ITEMID", L"77"}}));
        EXPECT_NE(cat.addEntry(L"P1", L"ZEL-PFLG", {{L"DN", L"DN50"}, {L"NAME", L"F2"}}), 0);
    }
    SqliteCatalog cat(file);
    ASSERT_TRUE(cat.isOpen()) << cat.openError();
    EXPECT_EQ(selected(cat), "F1b") << "the entries stay, the value is the one stored";
    EXPECT_EQ(listed(cat), 2u) << "no entry made by the file";
    const long long f1 = cat.findEntryByValue(L"P1", L"ZEL-PFLG", L"NAME", L"F1b");
    EXPECT_EQ(cat.entryValues(f1),
              (SqliteCatalog::Values{{L"DN", L"DN50"}, {L"NAME", L"F1b"}, {L"KMST_ITEMID", L"77"}}));
    EXPECT_TRUE(log.said.empty());
}

TEST_F(HostileCatalogueTest, AValueOverTheLengthBoundFailsTheOperationAndTheFileIsNoLongerUsed)
{
    const std::string file = catalogue("long.sqlite");
    // 2 M characters stored in the file, over the bound of 1 MB of a value.
    execute(file, "INSERT INTO entry_values SELECT id, 'NOTE', printf('%.*c', 2000000, 'x') FROM entries;");
    {
        SqliteCatalog cat(file);
        ASSERT_TRUE(cat.isOpen()) << cat.openError();
        EXPECT_EQ(selected(cat), "") << "filling the part meets the value";
        EXPECT_FALSE(cat.isOpen());
        EXPECT_EQ(listed(cat), 0u);
        EXPECT_EQ(selected(cat), "");
        EXPECT_TRUE(saidOnce(file, "longer than"));
    }
    // A smaller bound of the caller's, and the installation's catalogue.
    log.said.clear();
    {
        SqliteCatalog::Limits limits;
        limits.maxValueBytes = 4096;
        const std::string small = catalogue("small.sqlite");
        execute(small, "UPDATE entry_values SET value = printf('%.*c', 5000, 'y') WHERE name = 'NAME';");
        SqliteCatalog cat(small, SqliteCatalog::Mode::Read, limits);
        EXPECT_EQ(listed(cat), 0u) << "the listing reads the name";
        EXPECT_TRUE(saidOnce(small, "longer than 4096 bytes"));
    }
    log.said.clear();
    wintest::ScopedEnv setting("CATALOG_FILE", file);
    ASSERT_NE(InstallationCatalogue::instance().catalogue(), nullptr) << "opened as a catalogue";
    EXPECT_EQ(selected(InstallationCatalogue::instance()), "");
    EXPECT_EQ(InstallationCatalogue::instance().catalogue(), nullptr) << "no longer used";
    EXPECT_EQ(selected(InstallationCatalogue::instance()), "");
    EXPECT_TRUE(saidOnce(file, "longer than"));
}

TEST_F(HostileCatalogueTest, AnOperationOverTheTimeBoundIsInterrupted)
{
    // The type code of every entry is computed when it is read, milliseconds a row: 5000 rows take about a
    // minute. The file itself is small (the column is added after the rows, so making it costs nothing).
    const std::string file = dir.file("slow.sqlite");
    execute(file, tablesBut("entries") +
                      "CREATE TABLE entries(id INTEGER PRIMARY KEY, pipe_spec TEXT, ordinal INTEGER);"
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                      "INSERT INTO entries(pipe_spec, ordinal) SELECT 'P1', i FROM n;"
                      "ALTER TABLE entries ADD COLUMN type_code TEXT GENERATED ALWAYS AS (substr(replace(replace("
                      "replace(replace(printf('%.*c', 200000 + ordinal % 2, 'x'), 'x', 'yy'), 'y', 'x'), 'x', "
                      "'yy'), 'y', 'x'), 1, 0) || 'ZEL-PFLG') VIRTUAL;");
    SqliteCatalog::Limits limits;
    limits.maxTime = std::chrono::milliseconds(300);
    for (const bool listing : {true, false}) {
        SCOPED_TRACE(listing ? "listing" : "selection");
        log.said.clear();
        SqliteCatalog cat(file, SqliteCatalog::Mode::Read, limits);
        ASSERT_TRUE(cat.isOpen()) << cat.openError();
        const auto start = std::chrono::steady_clock::now();
        if (listing)
            EXPECT_EQ(listed(cat), 0u);
        else
            EXPECT_EQ(selected(cat), "");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "stopped at the bound";
        EXPECT_TRUE(saidOnce(file, "longer than 300 ms"));
        EXPECT_FALSE(cat.isOpen());
    }
}

TEST_F(HostileCatalogueTest, MoreEntriesOfAClassAndTypeThanTheBoundFailTheOperation)
{
    SqliteCatalog::Limits limits;
    limits.maxEntries = 3;
    {
        SqliteCatalog cat(catalogue("three.sqlite", 3), SqliteCatalog::Mode::Read, limits);
        EXPECT_EQ(listed(cat), 3u);
        EXPECT_EQ(selected(cat), "F1");
        EXPECT_TRUE(log.said.empty());
    }
    const std::string file = catalogue("four.sqlite", 4);
    SqliteCatalog cat(file, SqliteCatalog::Mode::Read, limits);
    EXPECT_EQ(listed(cat), 0u);
    EXPECT_EQ(selected(cat), "");
    EXPECT_TRUE(saidOnce(file, "more than 3 entries"));
}

// Another program changes every value of the file (600 kB) and ends before its change is committed: changed pages
// are already in the file (its cache is small), the journal to undo them beside it.
void cutShortChange(const std::string& file)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; UPDATE entry_values SET value = 'half-done' || value;", nullptr,
                     nullptr, nullptr);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(std::filesystem::exists(file + "-journal")) << "the journal stays";
}

// An index that no longer matches its table: the update finds no row of the name, adds a second one and
// commits, so the change is answered as stored while the old value is what a reader may find. The file is
// refused at the first change instead, named, and stays as it was.
TEST_F(HostileCatalogueTest, ADamagedFileTakesNoChangeAndSaysItIsDamaged)
{
    const std::string file = catalogue("damaged.sqlite", 3);
    execute(file, "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                  "'CREATE INDEX entry_values_by_name ON entry_values(name, entry_id)' "
                  "WHERE name = 'entry_values_by_name';");
    const auto rows = [&] {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT group_concat(entry_id || name || value, ',') FROM entry_values", -1, &st,
                           nullptr);
        std::string all = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                              : "";
        sqlite3_finalize(st);
        sqlite3_close(db);
        return all;
    };
    const std::string before = rows();

    SqliteCatalog cat(file, SqliteCatalog::Mode::Update);
    ASSERT_TRUE(cat.isOpen()) << "read as any catalogue until its first change";
    // The second entry made (the damaged index finds it by no value).
    const long long f2 = 2;
    ASSERT_EQ(cat.pipeSpecOf(f2), L"P1");
    EXPECT_FALSE(cat.setEntryValues(f2, {{L"NAME", L"F2b"}})) << "a change is never answered as stored";
    EXPECT_FALSE(cat.isOpen());
    EXPECT_NE(cat.openError().find("damaged"), std::string::npos) << cat.openError();
    EXPECT_TRUE(saidOnce(file, "damaged"));
    EXPECT_EQ(cat.addEntry(L"P1", L"ZEL-PFLG", {{L"NAME", L"F4"}}), 0);
    EXPECT_EQ(log.said.size(), 1u) << "said once";
    EXPECT_EQ(rows(), before) << "the file stays as it was";

    SqliteCatalog made(file, SqliteCatalog::Mode::Create);
    EXPECT_FALSE(made.isOpen()) << "nor is it written as a catalogue to fill";
    EXPECT_NE(made.openError().find("damaged"), std::string::npos) << made.openError();
}

TEST_F(HostileCatalogueTest, AChangeCutShortIsPutBackWhenTheFileIsOpened)
{
    for (const SqliteCatalog::Mode mode : {SqliteCatalog::Mode::Read, SqliteCatalog::Mode::Update}) {
        const std::string file = catalogue(mode == SqliteCatalog::Mode::Read ? "cut1.sqlite" : "cut2.sqlite", 300);
        execute(file, "INSERT INTO entry_values SELECT id, 'NOTE', printf('%.*c', 2000, 'n') FROM entries;");
        cutShortChange(file);
        SqliteCatalog cat(file, mode);
        ASSERT_TRUE(cat.isOpen()) << cat.openError();
        EXPECT_EQ(selected(cat), "F1") << "as before the change";
        EXPECT_EQ(listed(cat), 300u);
        EXPECT_FALSE(std::filesystem::exists(file + "-journal"));
        EXPECT_TRUE(log.said.empty());
    }
}

}  // namespace
}  // namespace pipingtest
