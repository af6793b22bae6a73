// The table dump on a demo project made by the demo generator, in an
// installation of its own: the printed table compared with golden files,
// and the refusals of its command line. The menu dump prints the popup
// menus of the same project's objects.

#include "win_process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tabledumptest {
namespace {

std::wstring asciiWide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

std::string golden(const std::string& name)
{
    std::ifstream in(std::string(TOOLS_GOLDEN) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TableDumpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vskr_tabledump_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        s_root = tmpl;
        for (const char* folder : {"db", "prj", "config", "data"})
            std::filesystem::create_directory(s_root + "/" + folder);
        std::ofstream(s_root + "/voskare.ini")
            << "[GLOBAL]\nPRJ_PATH=" << s_root << "/prj\nDEF_DB=plant\nART_DB=parts\nSYS_DB=net\n";
        s_environment = {
            L"VOSKARE_INI=" + asciiWide(s_root + "/voskare.ini"), L"VERSANT_DB=" + asciiWide(s_root + "/db"),
            L"VERSANT_DBID=" + asciiWide(s_root + "/db"),         L"XDG_CONFIG_HOME=" + asciiWide(s_root + "/config"),
            L"XDG_DATA_HOME=" + asciiWide(s_root + "/data"),      L"HOME=" + asciiWide(s_root)};
        for (const char* kept : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(kept))
                s_environment.push_back(asciiWide(std::string(kept) + "=" + value));
        const auto [status, output] = run(VSKR_DEMODB, {"-objects", "40", "demo", "Demo"});
        ASSERT_EQ(status, 0) << output;
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }

    static std::pair<int, std::string> run(const char* program, const std::vector<std::string>& args)
    {
        std::vector<std::wstring> argv{asciiWide(program)};
        for (const std::string& a : args)
            argv.push_back(asciiWide(a));
        win::ProcessOptions options;
        options.captureOutput = true;
        options.captureErrors = true;
        options.environment = s_environment;
        win::Process p;
        EXPECT_TRUE(p.Start(argv, options)) << p.StartError();
        if (!p.Wait(240000)) {
            ADD_FAILURE() << "the program did not end";
            p.Kill();
            p.Wait(10000);
        }
        return {p.ExitCode(), p.Output()};
    }

    static std::string s_root;
    static std::vector<std::wstring> s_environment;
};

std::string TableDumpTest::s_root;
std::vector<std::wstring> TableDumpTest::s_environment;

TEST_F(TableDumpTest, TablesOfTheDemoProjectMatchTheirGoldenFiles)
{
    const struct {
        const char* golden;
        std::vector<std::string> args;
    } cases[] = {
        {"tabledump_plain.txt", {"demo", "Demo", "P_name;P_type;P_TAG;NOTHERE"}},
        {"tabledump_sorted.txt", {"-sortdown", "1", "-sort", "0", "demo", "Demo", "P_name;P_type;P_DESCRIPTION"}},
        {"tabledump_sums.txt", {"-sum", "0", "-sortdown", "0", "-sort", "1", "demo", "Demo", "P_type"}},
    };
    for (const auto& c : cases) {
        const auto [status, output] = run(VSKR_TABLEDUMP, c.args);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output, golden(c.golden)) << c.golden;
    }
}

TEST_F(TableDumpTest, RefusesWhatItDoesNotTake)
{
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"demo", "Demo"}, "the arguments are"},
        {{"-sort", "x", "demo", "Demo", "P_name"}, "a column is a number"},
        {{"-demo", "Demo", "P_name"}, "error"},
        {{"demo", "Nothing", "P_name"}, "no project Nothing in demo"},
    };
    for (const auto& c : cases) {
        const auto [status, output] = run(VSKR_TABLEDUMP, c.args);
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
    }
}

TEST_F(TableDumpTest, MenusOfTheDemoProjectMatchTheirGoldenText)
{
    const struct {
        const char* golden;
        std::vector<std::string> args;
    } cases[] = {
        {"menudump_areas.txt", {"-type", "ZEL-AREA", "demo", "Demo"}},
        {"menudump_readonly.txt", {"-readonly", "-type", "ZEL-AREA", "-type", "ZEL-PLNT", "demo", "Demo"}},
        // As the project tree window's tree and the table below it build
        // them: the builder's entries first, the window's own after them.
        {"menudump_areas_tree.txt", {"-window", "tree", "-type", "ZEL-AREA", "demo", "Demo"}},
        {"menudump_areas_table.txt", {"-window", "table", "-type", "ZEL-AREA", "demo", "Demo"}},
    };
    for (const auto& c : cases) {
        const auto [status, output] = run(VSKR_MENUDUMP, c.args);
        EXPECT_EQ(status, 0) << output;
        if (std::getenv("VOSKARE_UPDATE_GOLDEN") != nullptr)
            std::ofstream(std::string(MENUDUMP_FIXTURES) + "/" + c.golden, std::ios::binary) << output;
        std::ifstream in(std::string(MENUDUMP_FIXTURES) + "/" + c.golden, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(output, text.str()) << c.golden;
    }
    const struct {
        std::vector<std::string> args;
        const char* said;
    } refused[] = {
        {{"demo"}, "the arguments are"},
        {{"demo", "Nothing"}, "no project Nothing in demo"},
        {{"-user", "nobody", "demo", "Demo"}, "no user nobody"},
        {{"-window", "dialog", "demo", "Demo"}, "the window is tree or table"},
    };
    for (const auto& c : refused) {
        const auto [status, output] = run(VSKR_MENUDUMP, c.args);
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace tabledumptest
