// The benchmark program itself, started as scripts/run-benchmark starts it
// on a machine without a display ("vskr_bench --no-window"): its exit code
// tells a finished run from every way a run can fail, so that the script
// (and whoever runs it) never reads a failure as success.

#include "db_test_support.h"

#include "demo_project.h"
#include "ow_Database.h"
#include "vc_Environment.h"
#include "win_process.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

std::wstring asciiWide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

class BenchProgramTest : public dbtest::DbTest {
protected:
    // The definition, article and system databases of the INI file and the
    // demo database with its project "Demo", as the demo generator makes them.
    void makeDemo()
    {
        for (const char* name : {"plant.def", "parts.art", "net.sys", "demo"})
            makeDatabase(name);
        db->openSession();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo")));
        demo::ProjectShape shape;
        shape.objects = 20;
        demo::buildProject("Demo", shape, {});
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo")));
        db->closeSession(true);
    }

    // The names the program runs on (none: the values are removed).
    static void storeNames(const wchar_t* database, const wchar_t* project)
    {
        ASSERT_TRUE(vc_Environment::setRegUserVar(vc_String(L"VSKRBench"), L"DBNAME", database));
        ASSERT_TRUE(vc_Environment::setRegUserVar(vc_String(L"VSKRBench"), L"PRJNAME", project));
    }

    // Runs the program without its window in this test's installation, with
    // the INI file's text; its exit code and what it printed.
    std::pair<int, std::string> runProgram(const std::string& iniText)
    {
        const std::string ini = dir.file("case.ini");
        dbtest::writeBytes(ini, iniText);
        const wintest::ScopedEnv caseIni{"VOSKARE_INI", ini};
        win::ProcessOptions options;
        options.captureOutput = true;
        options.captureErrors = true;
        win::Process program;
        EXPECT_TRUE(program.Start({asciiWide(VSKR_BENCH), L"--no-window"}, options)) << program.StartError();
        if (!program.Wait(120000)) {
            ADD_FAILURE() << "the program did not end";
            program.Kill();
            program.Wait(10000);
        }
        return {program.ExitCode(), program.Output()};
    }

    std::string iniWith(const std::string& names) const
    {
        return "[GLOBAL]\nPRJ_PATH=" + dir.file("prj") + "\n" + names;
    }
};

TEST_F(BenchProgramTest, EveryFailedRunEndsWithAFailureAndAFinishedOneWithSuccess)
{
    makeDemo();
    const std::string good = "DEF_DB=plant\nART_DB=parts\nSYS_DB=net\n";
    const struct {
        const char* run;
        std::string names;        // the INI file's database names
        const wchar_t* database;  // the names used last
        const wchar_t* project;
        int status;
        const char* said;
    } cases[] = {
        {"a finished run", good, L"demo", L"Demo", 0, "\nBenchmark finished.\n"},
        {"empty database names", "DEF_DB=\nART_DB=\nSYS_DB=\n", L"demo", L"Demo", 1, "is not a database name"},
        {"no definition database", "DEF_DB=nowhere\nART_DB=parts\nSYS_DB=net\n", L"demo", L"Demo", 1, "nowhere.def"},
        {"no such database", good, L"nosuch", L"Demo", 1, "Failed to connect to database."},
        {"no such project", good, L"demo", L"Nowhere", 1, "Project does not exist."},
        {"no names used last", good, L"", L"", 2, "no database and project to run on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        storeNames(c.database, c.project);
        const auto [status, output] = runProgram(iniWith(c.names));
        EXPECT_EQ(status, c.status) << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
    }
}

// The objects stored in a database's file (-1 when it cannot be read).
long long storedObjects(const std::string& file)
{
    sqlite3* handle = nullptr;
    long long count = -1;
    if (sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT count(*) FROM obj", -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW)
            count = sqlite3_column_int64(query, 0);
        sqlite3_finalize(query);
    }
    sqlite3_close(handle);
    return count;
}

// A run reads the project; what it writes of its own (the client record of
// each database it opens, with its process id) goes again when it ends, so
// that runs one after the other leave every database as large as before.
TEST_F(BenchProgramTest, RunsOneAfterTheOtherDoNotGrowTheDatabases)
{
    makeDemo();
    storeNames(L"demo", L"Demo");
    const std::string ini = iniWith("DEF_DB=plant\nART_DB=parts\nSYS_DB=net\n");
    const auto counts = [&] {
        std::vector<long long> objects;
        for (const char* name : {"plant.def", "parts.art", "net.sys", "demo"})
            objects.push_back(storedObjects(root() + "/" + name + "/db.sqlite"));
        return objects;
    };
    ASSERT_EQ(runProgram(ini).first, 0);
    const std::vector<long long> first = counts();
    ASSERT_EQ(std::count(first.begin(), first.end(), -1), 0) << "every database file is read";
    for (int run = 2; run <= 4; ++run) {
        ASSERT_EQ(runProgram(ini).first, 0);
        EXPECT_EQ(counts(), first) << "after run " << run;
    }
}

}  // namespace
