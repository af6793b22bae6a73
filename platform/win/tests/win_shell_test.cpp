#include "win_registry.h"
#include "win_shell.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using wintest::ScopedEnv;
using wintest::TempDir;
using wintest::writeBytes;

// A desktop of its own: data, configuration and program folders in a
// scratch folder, and a document "plan.dwg" to open.
class FileAssociation : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder :
             {"data", "data/mime", "data/applications", "sys", "sys/mime", "sys/applications", "config", "etc", "bin"})
            ::mkdir(dir.file(folder).c_str(), 0755);
        writeBytes(dir.file("plan.dwg"), "drawing");
        writeBytes(dir.file("data/mime/globs2"), "# weight:type:glob\n"
                                                 "50:image/vnd.dwg:*.dwg\n"
                                                 "50:text/plain:*.txt\n");
        makeProgram("viewer");
        makeProgram("editor");
    }

    void makeProgram(const std::string& name)
    {
        writeBytes(dir.file("bin/" + name), "");
        ::chmod(dir.file("bin/" + name).c_str(), 0755);
    }

    std::wstring find(const std::string& document, intptr_t& result)
    {
        std::wstring program = L"unchanged";
        result = win::FindExecutable(TempDir::widen(dir.file(document)), program);
        return program;
    }

    TempDir dir;
    ScopedEnv dataHome{"XDG_DATA_HOME", dir.file("data")};
    ScopedEnv dataDirs{"XDG_DATA_DIRS", dir.file("sys")};
    ScopedEnv configHome{"XDG_CONFIG_HOME", dir.file("config")};
    ScopedEnv configDirs{"XDG_CONFIG_DIRS", dir.file("etc")};
    ScopedEnv path{"PATH", dir.file("bin")};
};

TEST_F(FileAssociation, TheDefaultApplicationOfTheDocumentsTypeOpensIt)
{
    writeBytes(dir.file("sys/applications/viewer.desktop"), "[Desktop Entry]\n"
                                                            "Name=Viewer\n"
                                                            "Exec=viewer --open %f\n");
    writeBytes(dir.file("sys/applications/mimeinfo.cache"), "[MIME Cache]\n"
                                                            "image/vnd.dwg=missing.desktop;viewer.desktop;\n");
    intptr_t result = 0;
    EXPECT_EQ(find("plan.dwg", result), TempDir::widen(dir.file("bin/viewer")));
    EXPECT_GT(result, 32);

    // The user's own choice comes before what the installed programs offer.
    writeBytes(dir.file("data/applications/editor.desktop"), "[Desktop Entry]\n"
                                                             "Exec=\"" +
                                                                 dir.file("bin/editor") + "\" %U\n");
    writeBytes(dir.file("config/mimeapps.list"), "[Default Applications]\n"
                                                 "image/vnd.dwg=editor.desktop\n");
    EXPECT_EQ(find("plan.dwg", result), TempDir::widen(dir.file("bin/editor")));
    EXPECT_GT(result, 32);
}

TEST_F(FileAssociation, FailuresLeaveTheProgramAlone)
{
    intptr_t result = 0;
    EXPECT_EQ(find("missing.dwg", result), L"unchanged");
    EXPECT_EQ(result, win::SE_ERR_FNF);

    writeBytes(dir.file("notes.txt"), "text");
    EXPECT_EQ(find("notes.txt", result), L"unchanged") << "a type without an application";
    EXPECT_EQ(result, win::SE_ERR_NOASSOC);

    writeBytes(dir.file("sys/applications/gone.desktop"), "[Desktop Entry]\nExec=no-such-viewer %f\n");
    writeBytes(dir.file("sys/applications/defaults.list"), "[Default Applications]\n"
                                                           "image/vnd.dwg=gone.desktop\n");
    EXPECT_EQ(find("plan.dwg", result), L"unchanged") << "an application whose program is missing";
    EXPECT_EQ(result, win::SE_ERR_NOASSOC);
}

TEST(LocalMachineRegistry, TheSystemEnvironmentKeyReadsTheMachinesEnvironmentFile)
{
    TempDir dir;
    writeBytes(dir.file("environment"), "# system-wide\n"
                                        "PATH=\"/usr/local/bin:/usr/bin\"\n"
                                        "LANG=C.UTF-8\n");
    ScopedEnv file("VOSKARE_SYSTEM_ENVIRONMENT", dir.file("environment"));
    const wchar_t* key = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

    std::wstring value = L"old";
    EXPECT_TRUE(win::RegQueryLocalMachineString(key, L"Path", value)) << "value names ignore letter case";
    EXPECT_EQ(value, L"/usr/local/bin:/usr/bin");
    EXPECT_FALSE(win::RegQueryLocalMachineString(key, L"SystemRoot", value));
    EXPECT_EQ(value, L"");
    EXPECT_FALSE(win::RegQueryLocalMachineString(L"SOFTWARE\\Other", L"LANG", value));

    ScopedEnv missing("VOSKARE_SYSTEM_ENVIRONMENT", dir.file("none"));
    EXPECT_FALSE(win::RegQueryLocalMachineString(key, L"PATH", value));
}

}  // namespace
