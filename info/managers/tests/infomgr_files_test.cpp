// File and directory selection: the extension a saved file gets from its
// filter, the directory made or confirmed, and the directory choice, which
// ends when the user cancels.

#include "info_test_support.h"

#include "giu_FileDialogUtil.h"
#include "win_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace infomgr_files_test {

using infotest::InfoTest;
using infotest::MainViewScope;

class FileDialogUtilTest : public InfoTest {
protected:
    std::wstring path(const std::string& relative) const
    {
        const std::string full = dir.file(relative);
        return std::wstring(full.begin(), full.end());
    }
    static std::wstring text(const zel_UcString& value) { return value.asWChar(); }
    giu_FileDialogUtil files;
};

TEST_F(FileDialogUtilTest, ASavedFileGetsTheExtensionOfItsFilter)
{
    struct Case {
        const wchar_t* filter;
        int kind;
        const wchar_t* chosen;
        const wchar_t* result;
    };
    const Case cases[] = {
        {L"CSV files|*.csv|", giu_FileDialogUtil::kSave, L"/out/report", L"/out/report.csv"},
        {L"CSV files|*.csv|", giu_FileDialogUtil::kSave, L"/out/report.", L"/out/report."},
        {L"CSV files|*.csv|", giu_FileDialogUtil::kSave, L"/out/report.txt", L"/out/report.txt"},
        {L"All files|*.*|", giu_FileDialogUtil::kSave, L"/out/report", L"/out/report"},
        {L"Any|*|", giu_FileDialogUtil::kSave, L"/out/report", L"/out/report"},
        {L"", giu_FileDialogUtil::kSave, L"/out/report", L"/out/report"},
        {L"CSV files|*.csv|", giu_FileDialogUtil::kOpen, L"/out/report", L"/out/report"},  // open: never
        {L"CSV files|*.csv|", 7, L"/out.d/report", L"/out.d/report.csv"},                  // any other kind saves
    };
    for (const Case& c : cases) {
        core.script().answerText(1, c.chosen);
        EXPECT_EQ(text(files.selectFile(zel_UcString(L"Save"), zel_UcString(c.filter), zel_UcString(L""), c.kind)),
                  c.result)
            << c.chosen << " " << c.filter;
    }
    core.script().answer(0);
    EXPECT_EQ(text(files.selectFile(zel_UcString(L"Save"), zel_UcString(L"CSV files|*.csv|"), zel_UcString(L""),
                                    giu_FileDialogUtil::kSave)),
              L"")
        << "cancelled";
    core.script().answerText(1, path("missing.csv"));
    EXPECT_EQ(text(files.selectFile(zel_UcString(L"Open"), zel_UcString(L""), zel_UcString(L""),
                                    giu_FileDialogUtil::kOpenExisting)),
              L"")
        << "an existing file is asked for";
    EXPECT_TRUE(core.script().empty());
}

TEST_F(FileDialogUtilTest, EnsuringADirectory)
{
    MainViewScope mainView;
    std::filesystem::create_directories(dir.file("a"));
    // Quiet: an existing directory without a question.
    EXPECT_TRUE(files.ensureDirectory(zel_UcString(path("a").c_str()), true));
    EXPECT_TRUE(core.messageBoxes().empty());
    // Missing parents are made too.
    EXPECT_TRUE(files.ensureDirectory(zel_UcString(path("a/b/c").c_str()), false));
    EXPECT_TRUE(win::DirectoryExists(path("a/b/c")));
    // An existing one asks; the answer decides.
    core.script().answer(7).answer(6);
    EXPECT_FALSE(files.ensureDirectory(zel_UcString(path("a").c_str()), false));
    EXPECT_TRUE(files.ensureDirectory(zel_UcString(path("a").c_str()), false));
    ASSERT_EQ(core.messageBoxes().size(), 2u);
    EXPECT_NE(core.messageBoxes()[0].text.find(path("a")), std::wstring::npos);
    EXPECT_EQ(core.messageBoxes()[0].flags, 548u);
    // The path is passed as text, not as a format: its "%" signs stay.
    std::filesystem::create_directories(dir.file("100%d"));
    core.script().answer(6);
    EXPECT_TRUE(files.ensureDirectory(zel_UcString(path("100%d").c_str()), false));
    EXPECT_NE(core.messageBoxes().back().text.find(path("100%d")), std::wstring::npos);
    // A file in the way cannot become a directory.
    std::FILE* made = std::fopen(dir.file("f").c_str(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    EXPECT_FALSE(files.ensureDirectory(zel_UcString(path("f").c_str()), true));
}

TEST_F(FileDialogUtilTest, WithoutAMainViewAnExistingDirectoryIsRefused)
{
    std::filesystem::create_directories(dir.file("a"));
    EXPECT_FALSE(files.ensureDirectory(zel_UcString(path("a").c_str()), false));
    EXPECT_TRUE(core.messageBoxes().empty());
}

TEST_F(FileDialogUtilTest, SelectingADirectoryLeavesTheCurrentDirectory)
{
    std::filesystem::create_directories(dir.file("start/inner"));
    const std::filesystem::path before = std::filesystem::current_path();
    core.script().answerText(1, path("start/inner"));
    EXPECT_EQ(text(files.selectDirectory(zel_UcString(path("start/name").c_str()))), path("start/inner") + L"/");
    EXPECT_EQ(std::filesystem::current_path(), before);
    core.script().answer(0);
    EXPECT_EQ(text(files.selectDirectory(zel_UcString(path("start/name").c_str()))), path("start/name"))
        << "cancelled: the start path";
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(FileDialogUtilTest, TheDirectoryChoiceEndsWhenTheUserCancels)
{
    MainViewScope mainView;
    std::filesystem::create_directories(dir.file("used"));
    std::filesystem::create_directories(dir.file("other"));
    // An existing directory and the answer No: the choice is offered; the
    // directory chosen there is accepted with Yes.
    core.script().answer(7).answerText(1, path("other")).answer(6);
    EXPECT_EQ(text(files.chooseDirectory(zel_UcString(path("used").c_str()), false, false)), path("other") + L"/");
    // Yes at once keeps the start path.
    core.script().answer(6);
    EXPECT_EQ(text(files.chooseDirectory(zel_UcString(path("used").c_str()), false, false)), path("used"));
    // No, then a cancelled choice: the offers end with no directory.
    core.script().answer(7).answer(0);
    EXPECT_EQ(text(files.chooseDirectory(zel_UcString(path("used").c_str()), false, false)), L"");
    // A new directory is made without a question.
    EXPECT_EQ(text(files.chooseDirectory(zel_UcString(path("fresh").c_str()), false, false)), path("fresh"));
    EXPECT_TRUE(win::DirectoryExists(path("fresh")));
    EXPECT_TRUE(core.script().empty());
}

}  // namespace infomgr_files_test
