// The programs of ours that work on a project end with a failure when their
// job fails, so that a script or program that started them never reads a
// failure as success: each over a demo made by the demo generator, in an
// installation of its own, with the INI file's database names empty, with a
// definition database that does not exist, on a database and on a project
// that do not exist; and the same call in the good installation ends with 0.

#include "win_process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace programexittest {
namespace {

std::wstring asciiWide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// The INI files of the cases: the good one and two that name no usable
// definition database.
enum class Ini { Good, EmptyNames, MissingDefinitionDb };

class ProgramExitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vskr_exit_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        s_root = tmpl;
        for (const char* folder : {"db", "prj", "config", "data", "out"})
            std::filesystem::create_directory(s_root + "/" + folder);
        const std::string projects = "[GLOBAL]\nPRJ_PATH=" + s_root + "/prj\n";
        std::ofstream(iniFile(Ini::Good)) << projects << "DEF_DB=plant\nART_DB=parts\nSYS_DB=net\n";
        std::ofstream(iniFile(Ini::EmptyNames)) << projects << "DEF_DB=\nART_DB=\nSYS_DB=\n";
        std::ofstream(iniFile(Ini::MissingDefinitionDb)) << projects << "DEF_DB=nowhere\nART_DB=parts\nSYS_DB=net\n";
        const auto [status, output] = run(Ini::Good, VSKR_DEMODB, {"-objects", "10", "demo", "Demo"});
        ASSERT_EQ(status, 0) << output;
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }

    static std::string iniFile(Ini ini)
    {
        switch (ini) {
        case Ini::Good:
            return s_root + "/voskare.ini";
        case Ini::EmptyNames:
            return s_root + "/empty-names.ini";
        case Ini::MissingDefinitionDb:
            return s_root + "/missing-definition.ini";
        }
        return {};
    }

    static std::pair<int, std::string> run(Ini ini, const char* program, const std::vector<std::string>& args)
    {
        std::vector<std::wstring> argv{asciiWide(program)};
        for (const std::string& a : args)
            argv.push_back(asciiWide(a));
        win::ProcessOptions options;
        options.captureOutput = true;
        options.captureErrors = true;
        options.environment = std::vector<std::wstring>{
            L"VOSKARE_INI=" + asciiWide(iniFile(ini)),       L"VERSANT_DB=" + asciiWide(s_root + "/db"),
            L"VERSANT_DBID=" + asciiWide(s_root + "/db"),    L"XDG_CONFIG_HOME=" + asciiWide(s_root + "/config"),
            L"XDG_DATA_HOME=" + asciiWide(s_root + "/data"), L"HOME=" + asciiWide(s_root)};
        for (const char* kept : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(kept))
                options.environment->push_back(asciiWide(std::string(kept) + "=" + value));
        win::Process p;
        EXPECT_TRUE(p.Start(argv, options)) << p.StartError();
        if (!p.Wait(120000)) {
            ADD_FAILURE() << "the program did not end";
            p.Kill();
            p.Wait(10000);
        }
        return {p.ExitCode(), p.Output()};
    }

    static std::string out(const char* name) { return s_root + "/out/" + name; }
    static std::string fixture(const char* name) { return std::string(LISTGEN_FIXTURES) + "/" + name; }

    static std::string s_root;
};

std::string ProgramExitTest::s_root;

TEST_F(ProgramExitTest, EveryFailedJobEndsWithAFailureAndTheGoodOneWithSuccess)
{
    const struct {
        const char* job;
        Ini ini;
        const char* program;
        std::vector<std::string> args;
        int status;
        const char* said;  // in the output, when not null
    } cases[] = {
        // The demo generator makes what is missing; it can do nothing
        // without a definition database to open its session on.
        {"demodb: the demo exists", Ini::Good, VSKR_DEMODB, {"-objects", "10", "demo", "Demo"}, 0, "exists already"},
        {"demodb: empty database names",
         Ini::EmptyNames,
         VSKR_DEMODB,
         {"-objects", "10", "demo2", "Demo"},
         1,
         "names no database in DEF_DB, ART_DB, SYS_DB; nothing made"},
        {"tabledump: the table", Ini::Good, VSKR_TABLEDUMP, {"demo", "Demo", "P_name"}, 0, "Name\n"},
        {"tabledump: empty database names",
         Ini::EmptyNames,
         VSKR_TABLEDUMP,
         {"demo", "Demo", "P_name"},
         1,
         "is not a database name"},
        {"tabledump: no definition database",
         Ini::MissingDefinitionDb,
         VSKR_TABLEDUMP,
         {"demo", "Demo", "P_name"},
         1,
         "nowhere"},
        {"tabledump: no such database",
         Ini::Good,
         VSKR_TABLEDUMP,
         {"nosuch", "Demo", "P_name"},
         1,
         "cannot connect the database nosuch"},
        {"tabledump: no such project",
         Ini::Good,
         VSKR_TABLEDUMP,
         {"demo", "Nowhere", "P_name"},
         1,
         "no project Nowhere in demo"},
        {"menudump: the menus", Ini::Good, VSKR_MENUDUMP, {"-type", "ZEL-AREA", "demo", "Demo"}, 0, "== "},
        {"menudump: empty database names",
         Ini::EmptyNames,
         VSKR_MENUDUMP,
         {"demo", "Demo"},
         1,
         "is not a database name"},
        {"menudump: no definition database", Ini::MissingDefinitionDb, VSKR_MENUDUMP, {"demo", "Demo"}, 1, "nowhere"},
        {"menudump: no such database",
         Ini::Good,
         VSKR_MENUDUMP,
         {"nosuch", "Demo"},
         1,
         "cannot connect the database nosuch"},
        {"menudump: no such project", Ini::Good, VSKR_MENUDUMP, {"demo", "Nowhere"}, 1, "no project Nowhere"},
        {"listgen: the list",
         Ini::Good,
         VSKR_LISTGEN,
         {"demo", "Demo", fixture("csv/main.csv"), out("list.csv")},
         0,
         nullptr},
        {"listgen: empty database names",
         Ini::EmptyNames,
         VSKR_LISTGEN,
         {"demo", "Demo", fixture("csv/main.csv"), out("x.csv")},
         1,
         "is not a database name"},
        {"listgen: no definition database",
         Ini::MissingDefinitionDb,
         VSKR_LISTGEN,
         {"demo", "Demo", fixture("csv/main.csv"), out("x.csv")},
         1,
         "nowhere"},
        {"listgen: no such database",
         Ini::Good,
         VSKR_LISTGEN,
         {"nosuch", "Demo", fixture("csv/main.csv"), out("x.csv")},
         1,
         "cannot connect the database nosuch"},
        {"listgen: no such project",
         Ini::Good,
         VSKR_LISTGEN,
         {"demo", "Nowhere", fixture("csv/main.csv"), out("x.csv")},
         1,
         "no project Nowhere"},
        {"checkout: no parameter file",
         Ini::Good,
         VSKR_CHECKOUT,
         {out("no-parameters")},
         1,
         "the parameter file cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        const auto [status, output] = run(c.ini, c.program, c.args);
        EXPECT_EQ(status, c.status) << output;
        if (c.said != nullptr) {
            EXPECT_NE(output.find(c.said), std::string::npos) << output;
        }
    }
    // The refused runs made no database (no "demo2", none of a bare suffix
    // such as ".art").
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(s_root + "/db"))
        if (entry.path().filename().string().rfind("dbid.sqlite", 0) != 0)
            made.push_back(entry.path().filename().string());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{".vskr_demodb.lock", "demo", "net.sys", "parts.art", "plant.def"}));
}

}  // namespace
}  // namespace programexittest
