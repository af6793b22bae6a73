#include "vc_FileWriter.h"

#include "vc_FileReader.h"
#include "vc_StringPrint.h"
#include "win_codepage.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using wintest::readBytes;
using wintest::TempDir;
using wintest::writeBytes;

class FileWriter : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }
    vc_String path(const std::string& name) const { return vc_String(dir.file(name).c_str()); }
    TempDir dir;
};

TEST_F(FileWriter, LinesEndWithCrLfInBothModes)
{
    {
        vc_FileWriter writer(path("narrow.txt"), false);
        ASSERT_TRUE(writer.isOpen());
        EXPECT_TRUE(writer.writeLine("abc"));
        EXPECT_TRUE(writer.close());
    }
    EXPECT_EQ(readBytes(dir.file("narrow.txt")), "abc\r\n");
    {
        vc_FileWriter writer(path("wide.txt"), true);
        EXPECT_TRUE(writer.writeLine(L"abc"));
    }
    EXPECT_EQ(readBytes(dir.file("wide.txt")), std::string("\xFF\xFE"
                                                           "a\0b\0c\0\r\0\n\0",
                                                           12));
}

TEST_F(FileWriter, WriteStringAddsNoLineEnd)
{
    vc_FileWriter writer;
    ASSERT_TRUE(writer.open(path("out.txt"), false));
    writer.writeString(vc_String(L"a;"));
    writer.writeString("b");
    writer.writeLine(vc_String(L";c"));
    writer.close();
    EXPECT_EQ(readBytes(dir.file("out.txt")), "a;b;c\r\n");
}

TEST_F(FileWriter, OpenReplacesAnExistingFile)
{
    writeBytes(dir.file("old.txt"), "previous content that is longer\r\n");
    vc_FileWriter writer;
    ASSERT_TRUE(writer.open(path("old.txt"), false));
    writer.writeLine("new");
    writer.close();
    EXPECT_EQ(readBytes(dir.file("old.txt")), "new\r\n");
}

TEST_F(FileWriter, AReplacingOpenPutsTheNewFileInPlaceOnlyWhenItIsComplete)
{
    namespace fs = std::filesystem;
    writeBytes(dir.file("kept.txt"), "old\r\n");
    ::chmod(dir.file("kept.txt").c_str(), 0640);
    {
        vc_FileWriter writer;
        ASSERT_TRUE(writer.openReplacing(path("kept.txt"), false));
        writer.writeLine("new");
        EXPECT_EQ(readBytes(dir.file("kept.txt")), "old\r\n") << "the old file stays until close";
        EXPECT_TRUE(writer.close());
    }
    EXPECT_EQ(readBytes(dir.file("kept.txt")), "new\r\n");
    EXPECT_EQ(fs::status(dir.file("kept.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A link in the file's place is replaced by the file; what it points to
    // is left alone.
    writeBytes(dir.file("target.txt"), "target\r\n");
    fs::create_symlink(dir.file("target.txt"), dir.file("link.txt"));
    {
        vc_FileWriter writer(path("x"), false);
        ASSERT_TRUE(writer.openReplacing(path("link.txt"), true));
        writer.writeString(L"u");
    }
    EXPECT_FALSE(fs::is_symlink(dir.file("link.txt")));
    EXPECT_EQ(readBytes(dir.file("link.txt")), std::string("\xFF\xFEu\0", 4));
    EXPECT_EQ(readBytes(dir.file("target.txt")), "target\r\n");

    // A folder in the file's place is refused at once, and no new file is
    // left beside it.
    fs::create_directory(dir.file("folder"));
    vc_FileWriter writer;
    EXPECT_FALSE(writer.openReplacing(path("folder"), false));
    EXPECT_FALSE(writer.isOpen());
    EXPECT_TRUE(fs::is_directory(dir.file("folder")));
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        entries += entry.path().filename().string().find("folder.") != std::string::npos ? 1 : 0;
    EXPECT_EQ(entries, 0);
    EXPECT_FALSE(writer.openReplacing(path("no/such/folder/file.txt"), false));
}

// A program killed while it writes a file leaves the new file beside the
// old one; the next program that writes into the folder removes it, and
// the old file never changed.
TEST_F(FileWriter, AReplacingWriterKilledOnTheWayLeavesNothingForLong)
{
    namespace fs = std::filesystem;
    writeBytes(dir.file("list.txt"), "old\r\n");
    const auto beside = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename() != "list.txt" && entry.path().filename() != "other.txt")
                names.push_back(entry.path().filename().string());
        return names;
    };
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::close(ready[0]);
        vc_FileWriter file;
        if (!file.openReplacing(path("list.txt"), false) || !file.writeLine("half of the new"))
            ::_exit(1);
        if (::write(ready[1], "r", 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    char byte = 0;
    const bool started = ::poll(&wait, 1, 10000) == 1 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ASSERT_TRUE(started);
    EXPECT_EQ(beside().size(), 1u) << "the killed writer's new file";

    vc_FileWriter next;
    ASSERT_TRUE(next.openReplacing(path("other.txt"), false));
    EXPECT_TRUE(next.writeLine("next"));
    EXPECT_TRUE(next.close());
    EXPECT_TRUE(beside().empty()) << beside().front();
    EXPECT_EQ(readBytes(dir.file("list.txt")), "old\r\n");
}

TEST_F(FileWriter, TextIsConvertedToTheFilesEncoding)
{
    {
        vc_FileWriter narrow(path("narrow.txt"), false);
        narrow.writeLine(L"\u00C4rger \u20AC");  // wide text into a narrow (UTF-8) file
        vc_FileWriter wide(path("wide.txt"), true);
        wide.writeLine("\xC3\x84rger");  // narrow (UTF-8) text into a Unicode file
    }
    EXPECT_EQ(readBytes(dir.file("narrow.txt")), "\xC3\x84rger \xE2\x82\xAC\r\n");
    EXPECT_EQ(readBytes(dir.file("wide.txt")), std::string("\xFF\xFE", 2) + win::wideToUtf16le(L"\u00C4rger\r\n"));

    ASSERT_TRUE(win::setAnsiCodePage(win::CP_1252));
    {
        vc_FileWriter windows(path("cp1252.txt"), false);
        windows.writeLine(L"\u00C4 \u20AC \u4E2D");  // the last one has no place in 1252
    }
    win::setAnsiCodePage(win::CP_UTF8);
    EXPECT_EQ(readBytes(dir.file("cp1252.txt")), "\xC4 \x80 ?\r\n");
}

TEST_F(FileWriter, WhatIsWrittenReadsBackTheSame)
{
    const wchar_t* lines[] = {L"first", L"", L"  blanks kept  ", L"a;b;c", L"\u00C4\u20AC\U0001F600"};
    for (bool unicode : {false, true}) {
        {
            vc_FileWriter writer(path("round.txt"), unicode);
            for (const wchar_t* line : lines)
                ASSERT_TRUE(writer.writeLine(line));
        }
        vc_FileReader reader(path("round.txt"));
        for (const wchar_t* line : lines)
            EXPECT_EQ(reader.getLine(), line) << (unicode ? "unicode" : "narrow");
        EXPECT_TRUE(reader.eof());
    }
}

TEST_F(FileWriter, FailuresAreReportedNotHidden)
{
    vc_FileWriter writer;
    EXPECT_FALSE(writer.writeLine("nothing open"));
    EXPECT_FALSE(writer.close());
    EXPECT_FALSE(writer.open(path("no/such/folder/file.txt"), false));
    EXPECT_FALSE(writer.isOpen());
    EXPECT_FALSE(writer.open(L"", false));

    // A full disk shows at the latest when the file is closed.
    ASSERT_TRUE(writer.open(L"/dev/full", false));
    writer.writeLine("lost");
    EXPECT_FALSE(writer.close());
}

}  // namespace
