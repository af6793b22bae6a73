// The list generator tool on a demo project made by the demo generator, in
// an installation of its own: lists as RTF text, CSV and XML compared with
// golden files byte for byte, and the refusals of the tool.

#include "win_process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace listgentest {

std::wstring asciiWide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string fixture(const std::string& name)
{
    return std::string(LISTGEN_FIXTURES) + "/" + name;
}

class ListGenTool : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vskr_listgen_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        s_root = tmpl;
        for (const char* folder : {"db", "prj", "config", "data", "out"})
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
        const auto [status, output] = run({"-objects", "40", "demo", "Demo"}, VSKR_DEMODB);
        ASSERT_EQ(status, 0) << output;
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }

    static std::pair<int, std::string> run(const std::vector<std::string>& args, const char* program = VSKR_LISTGEN)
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

    static std::string out(const std::string& name) { return s_root + "/out/" + name; }

    static std::string s_root;
    static std::vector<std::wstring> s_environment;
};

std::string ListGenTool::s_root;
std::vector<std::wstring> ListGenTool::s_environment;

TEST_F(ListGenTool, ListsOfTheDemoProjectMatchTheirGoldenFiles)
{
    const struct {
        const char* templateName;
        const char* output;
    } cases[] = {
        // Main and row templates as RTF text, the rows sorted by the list's
        // sort clause.
        {"rtf/main.rtf", "list.rtf"},
        // Sum lines of a row template: sorted, names added, counted.
        {"csv/main.csv", "list.csv"},
        // Row templates named by each object's type (FILEREFERENCE), the
        // objects below sorted by two keys.
        {"xml/main.xml", "list.xml"},
    };
    for (const auto& c : cases) {
        const auto [status, output] = run({"demo", "Demo", fixture(c.templateName), out(c.output)});
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(bytesOf(out(c.output)), bytesOf(fixture(std::string(c.output) + ".golden"))) << c.output;
    }
}

TEST_F(ListGenTool, RefusesWhatItCannotDo)
{
    std::ofstream(out("target.rtf")) << "kept";
    std::filesystem::create_symlink(out("target.rtf"), out("link.rtf"));
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"demo", "Demo", fixture("rtf/main.rtf")}, "the arguments are"},
        {{"demo", "Nothing", fixture("rtf/main.rtf"), out("x.rtf")}, "no project Nothing in demo"},
        {{"demo", "Demo", fixture("rtf/absent.rtf"), out("x.rtf")}, "cannot be read"},
        {{"demo", "Demo", fixture("rtf/main.rtf"), out("link.rtf")}, "cannot be written"},
    };
    for (const auto& c : cases) {
        const auto [status, output] = run(c.args);
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
    }
    EXPECT_EQ(bytesOf(out("target.rtf")), "kept");
}

}  // namespace listgentest
