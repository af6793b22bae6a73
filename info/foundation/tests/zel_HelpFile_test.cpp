// Opening the help: the context a topic asks for, the file it names, the
// viewer started with the file as one argument, and a missing file.

#include "info_test_support.h"

#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_HelpFile.h"
#include "zel_LangInterface.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using infotest::InfoTest;

TEST(HelpContextTest, TopicsAndProgramNamesGiveTheContext)
{
    struct Case {
        const wchar_t* topic;
        const wchar_t* program;
        int context;
    };
    const Case cases[] = {
        {L"CF12", L"/opt/voskare/bin/voskare", 50112},
        {L"CF", L"/opt/voskare/bin/voskare", 501},
        {L"2300", L"/opt/voskare/bin/voskare", 2300},
        {L"0", L"C:\\Kovel\\kovel.exe", 10097},
        {L"text", L"C:\\ostmar.exe", 10095},
        {L"1", L"C:\\veltrin.exe", 1},
        {L"", L"/usr/bin/voskare", 1},
        {L"", L"C:\\AutoCAD\\acad.exe", 10191},
        {L"VoduzuStart", L"C:\\kovel.exe", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zel_HelpFile::contextFor(c.topic, c.program), c.context) << c.topic << " " << c.program;
}

class HelpFileTest : public InfoTest {};

TEST_F(HelpFileTest, TheViewerGetsTheFileAsOneArgument)
{
    const std::string help = dir.file("help folder");
    std::filesystem::create_directories(help + "/ENGLISH");
    std::ofstream(help + "/my help; rm x.chm") << "chm";
    std::ofstream(help + "/ENGLISH/voduzu.chm") << "chm";
    const std::string record = dir.file("argv.txt");
    const std::string viewer = dir.file("viewer.sh");
    std::ofstream(viewer) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record << "'\n";
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    wintest::ScopedEnv program("VOSKARE_OPEN_PROGRAM", viewer);
    wintest::ScopedEnv path("HELP_PATH", help);
    wintest::ScopedEnv file("HELP_FILE", help + "/my help; rm x.chm");

    const auto recorded = [&] {
        for (int i = 0; i < 100 && !std::filesystem::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(record);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(record);
        return text;
    };

    zel_HelpFile suite(zel_UcString(L"2300"));
    EXPECT_TRUE(suite.opened());
    EXPECT_EQ(suite.context(), 2300);
    EXPECT_EQ(recorded(), help + "/my help; rm x.chm\n");

    zel_HelpFile voduzu(zel_UcString(L"Voduzu"));
    EXPECT_TRUE(voduzu.opened());
    EXPECT_EQ(recorded(), help + "/" + vc_Environment::language().asChar() + "/voduzu.chm\n");
}

// Notes what the user is shown in a box.
class ShownMessages : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { shown.emplace_back(text != nullptr ? text : L""); }
    std::vector<std::wstring> shown;
};

TEST_F(HelpFileTest, AMissingFileIsToldAndNothingStarts)
{
    wintest::ScopedEnv path("HELP_PATH", dir.file("nowhere"));
    wintest::ScopedEnv file("HELP_FILE", std::nullopt);
    ShownMessages errors;
    zel_ErrorManager* before = ow_GlobalContext::instance().errorManager();
    ow_GlobalContext::instance().setErrorManager(&errors);
    zel_HelpFile help(zel_UcString(L"12"));
    ow_GlobalContext::instance().setErrorManager(before);
    EXPECT_FALSE(help.opened());
    EXPECT_EQ(help.file(), std::filesystem::path(dir.file("nowhere") + "/voskare.html").wstring());
    ASSERT_EQ(errors.shown.size(), 1u) << "the user is told in a box";
    vc_String expected;
    expected.format(zel_LangInterface::langStr(vc_String(L"HELPFILE_NOT_FOUND")).asWChar(), help.file().c_str());
    EXPECT_EQ(errors.shown[0], expected.wstr()) << "the box says which file was looked for";
}

}  // namespace

namespace zel_HelpFile_shipped_test {

// Without settings the help is the program's own, shipped beside the
// programs (the build tree's share/voskare/help, as an installation's).
TEST(HelpFileShipped, WithoutSettingsTheProgramsOwnHelpIsFound)
{
    wintest::ScopedEnv path("HELP_PATH", std::nullopt);
    wintest::ScopedEnv file("HELP_FILE", std::nullopt);
    const std::filesystem::path found(zel_HelpFile::fileFor(L"12"));
    EXPECT_EQ(found.filename(), "voskare.html");
    std::ifstream in(found);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<html"), std::string::npos) << found;
    EXPECT_NE(text.find("Tree window"), std::string::npos) << "the help tells of the program's windows";
}

}  // namespace zel_HelpFile_shipped_test
