// The benchmark without a window, as scripts/run-benchmark runs it on a
// machine without a display: the same dialog and run on the headless core,
// over a demo database whose names are the last used ones. Every log line is
// printed, Bench.csv gets its line, and the answer tells a finished run from
// a failed one.

#include "db_test_support.h"

#include "QBRDatabaseMgr.h"
#include "VskrBench.h"
#include "VskrBenchConsole.h"
#include "demo_project.h"
#include "ow_Database.h"
#include "ui_Core.h"
#include "vc_Environment.h"

#include <cstdio>
#include <string>

namespace {

class BenchConsoleTest : public dbtest::DbTest {
protected:
    // The program's output and answer for one start; what it told on its
    // error stream goes to told.
    std::pair<std::string, int> runProgram(std::string* told = nullptr)
    {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        CVskrBenchApp program;  // the program's one application object
        const int result = runBenchmarkWithoutWindow(out, err);
        ui::Core::instance().reset();
        const std::string text = contentOf(out);
        const std::string errors = contentOf(err);
        if (told)
            *told = errors;
        return {text, result};
    }

    static std::string contentOf(std::FILE* file)
    {
        std::string text;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;)
            text += static_cast<char>(c);
        std::fclose(file);
        return text;
    }

    void lastUsed(const wchar_t* database, const wchar_t* project)
    {
        ASSERT_TRUE(vc_Environment::setRegUserVar(vc_String(L"VSKRBench"), L"DBNAME", database));
        ASSERT_TRUE(vc_Environment::setRegUserVar(vc_String(L"VSKRBench"), L"PRJNAME", project));
    }
};

TEST_F(BenchConsoleTest, RunsOneBenchmarkOnTheLastUsedNamesAndPrintsTheLog)
{
    makeDatabase("plant.def");
    makeDatabase("parts.art");
    makeDatabase("net.sys");
    makeDatabase("demo");
    db->openSession();
    ASSERT_TRUE(db->connectDatabase(vc_String(L"demo")));
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo")));
    demo::ProjectShape shape;
    shape.objects = 300;
    const demo::BuildResult made = demo::buildProject("Demo", shape, {});
    ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo")));
    db->closeSession(true);
    lastUsed(L"demo", L"Demo");

    const auto [out, result] = runProgram();
    EXPECT_EQ(result, 0) << out;
    EXPECT_EQ(out.rfind("--------------------------------\nBenchmark started.\n", 0), 0u) << out;
    EXPECT_NE(out.find("\nConnection to project 'Demo' in database 'demo'...\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nExtracted objects: " + std::to_string(made.extracted) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nBenchmark finished.\n"), std::string::npos) << out;
    EXPECT_EQ(out.find('\r'), std::string::npos) << "lines end with LF on a terminal";
    const std::string csv = dbtest::readBytes(dir.file("prj/Bench.csv"));
    EXPECT_NE(csv.find(";demo;Demo;" + std::to_string(made.extracted) + ";"), std::string::npos) << csv;
    EXPECT_FALSE(db->isSessionOpen()) << "the program closed its session";
}

TEST_F(BenchConsoleTest, AMissingProjectIsPrintedAndAnswersFailure)
{
    makeDatabase("plant.def");
    makeDatabase("parts.art");
    makeDatabase("net.sys");
    makeDatabase("demo");
    lastUsed(L"demo", L"Nowhere");

    const auto [out, result] = runProgram();
    EXPECT_EQ(result, 1) << out;
    EXPECT_NE(out.find("\nProject does not exist. Disconnect and cancel benchmark.\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Extracted objects"), std::string::npos) << out;
}

// A fresh user has no names used last: the program says which values it
// runs on and how to store them, runs nothing and answers 2, instead of
// aborting on the start button that takes no click.
TEST_F(BenchConsoleTest, WithoutStoredNamesItSaysWhatToSetAndAnswersAnError)
{
    makeDatabase("plant.def");
    makeDatabase("parts.art");
    makeDatabase("net.sys");
    const struct {
        const char* label;
        const wchar_t* database;
        const wchar_t* project;
    } cases[] = {
        {"a fresh user", nullptr, nullptr},
        {"a database name alone", L"demo", L""},
        {"a project name alone", L"", L"Demo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.database)
            lastUsed(c.database, c.project);
        std::string told;
        const auto [out, result] = runProgram(&told);
        EXPECT_EQ(result, 2) << out << told;
        EXPECT_EQ(out.find("Benchmark started."), std::string::npos) << out;
        for (const char* hint : {"\"DBNAME\"", "\"PRJNAME\"", "\"VSKRBench\"", "vskr_demodb <database> <project>"})
            EXPECT_NE(told.find(hint), std::string::npos) << hint << " in " << told;
        EXPECT_TRUE(dbtest::readBytes(dir.file("prj/Bench.csv")).empty()) << "no result line";
        EXPECT_FALSE(db->isSessionOpen()) << "the program closed its session";
    }
}

}  // namespace
