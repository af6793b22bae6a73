#include "zel_FileWriter.h"

#include "ow_ContextServices.h"
#include "vc_String.h"

#include "win_test_support.h"

#include "win_codepage.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using wintest::readBytes;
using wintest::TempDir;
using wintest::writeBytes;

using namespace std::string_literals;

class FileWriterTest : public ::testing::Test {
protected:
    std::wstring path(const std::string& name = "out.txt") const { return dir.wfile(name); }
    std::string bytes(const std::string& name = "out.txt") const { return readBytes(dir.file(name)); }

    TempDir dir;
};

TEST_F(FileWriterTest, OpenInUnicodeModeBeginsTheFileWithTheMark)
{
    {
        zel_FileWriter writer;
        writer.open(path().c_str(), true);
        ASSERT_TRUE(writer.isOpen());
        writer.writeLine(L"abc");
    }
    EXPECT_EQ(bytes(), "\xFF\xFE"
                       "a\0b\0c\0\r\0\n\0"s);
}

TEST_F(FileWriterTest, AppendingNeverWritesTheMark)
{
    zel_FileWriter writer;
    ASSERT_TRUE(writer.openForAppend(path().c_str(), true));
    writer.writeLine(L"x");
    writer.close();
    EXPECT_EQ(bytes(), "x\0\r\0\n\0"s);
    ASSERT_TRUE(writer.openForAppend(path().c_str(), true));
    writer.writeLine(L"y");
    writer.close();
    EXPECT_EQ(bytes(), "x\0\r\0\n\0y\0\r\0\n\0"s);
}

TEST_F(FileWriterTest, OpenEmptiesAnExistingFileAndAppendKeepsIt)
{
    writeBytes(dir.file("out.txt"), "old\r\n");
    {
        zel_FileWriter writer;
        ASSERT_TRUE(writer.openForAppend(path().c_str(), false));
        writer.writeLine("more");
    }
    EXPECT_EQ(bytes(), "old\r\nmore\r\n");
    {
        zel_FileWriter writer(path().c_str(), false);
        writer.writeLine("new");
    }
    EXPECT_EQ(bytes(), "new\r\n");
}

struct WriterLineCase {
    const char* name;
    bool unicode;
    void (*write)(zel_FileWriter&);
    std::string bytes;
};

class WriteLine : public FileWriterTest, public testing::WithParamInterface<WriterLineCase> {};

TEST_P(WriteLine, WritesTheTextAndCrLfInTheFilesForm)
{
    {
        zel_FileWriter writer;
        ASSERT_TRUE(writer.openForAppend(path().c_str(), GetParam().unicode));
        GetParam().write(writer);
    }
    EXPECT_EQ(bytes(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WriteLine,
    testing::Values(
        WriterLineCase{"NarrowTextNarrowFile", false, [](zel_FileWriter& w) { w.writeLine("abc"); }, "abc\r\n"},
        WriterLineCase{"WideTextNarrowFile", false, [](zel_FileWriter& w) { w.writeLine(L"abc"); }, "abc\r\n"},
        WriterLineCase{"NarrowTextUnicodeFile", true, [](zel_FileWriter& w) { w.writeLine("abc"); },
                       "a\0b\0c\0\r\0\n\0"s},
        WriterLineCase{"WideTextUnicodeFile", true, [](zel_FileWriter& w) { w.writeLine(L"abc"); },
                       "a\0b\0c\0\r\0\n\0"s},
        WriterLineCase{"StringNarrowFile", false, [](zel_FileWriter& w) { w.writeLine(zel_String("s1")); }, "s1\r\n"},
        WriterLineCase{"UcStringUnicodeFile", true, [](zel_FileWriter& w) { w.writeLine(zel_UcString(L"\u00e9")); },
                       "\xE9\0\r\0\n\0"s},
        WriterLineCase{"UcStringNarrowFile", false, [](zel_FileWriter& w) { w.writeLine(zel_UcString(L"\u00e9")); },
                       "\xC3\xA9\r\n"},
        WriterLineCase{"BeyondTheBasicPlaneUnicodeFile", true, [](zel_FileWriter& w) { w.writeLine(L"\U0001F600"); },
                       "\x3D\xD8\x00\xDE\r\0\n\0"s},
        WriterLineCase{"EmptyLine", false, [](zel_FileWriter& w) { w.writeLine(""); }, "\r\n"},
        WriterLineCase{"TokensNarrow", false, [](zel_FileWriter& w) { w.writeTokens(zel_TokenString("a,b,c", ",")); },
                       "a;b;c\r\n"},
        WriterLineCase{"TokensWideInNarrowFile", false,
                       [](zel_FileWriter& w) { w.writeTokens(zel_UcTokenString(L"x|y", L"|")); }, "x;y\r\n"},
        WriterLineCase{"TokensNarrowInUnicodeFile", true,
                       [](zel_FileWriter& w) { w.writeTokens(zel_TokenString("a,b", ",")); }, "a\0;\0b\0\r\0\n\0"s},
        WriterLineCase{"ObjectLineOfNoObject", false,
                       [](zel_FileWriter& w) { w.writeObjectLine(nullptr, zel_TokenString("A;B", ";")); }, ""}),
    [](const testing::TestParamInfo<WriterLineCase>& info) { return std::string(info.param.name); });

// Property values as the object model reads them: "<name>@<object>".
class PropertyTexts : public ow_ModelServices {
public:
    vc_String propertyValueText(zel_PropertyObject* object, const wchar_t* name) override
    {
        if (std::wstring(name) == L"NONE")
            return vc_String();
        return vc_String((std::wstring(name) + L"@" + std::to_wstring(*reinterpret_cast<int*>(object))).c_str());
    }
};

TEST_F(FileWriterTest, ObjectLinesHoldThePropertyValuesOfTheColumns)
{
    PropertyTexts texts;
    ow_ModelServices::install(&texts);
    int first = 1, second = 2;
    auto* one = reinterpret_cast<zel_PropertyObject*>(&first);
    auto* two = reinterpret_cast<zel_PropertyObject*>(&second);
    const zel_TokenString columns("NAME;NONE;\xc3\xa9", ";");
    {
        zel_FileWriter writer(path().c_str(), false);
        writer.writeTokens(columns);
        writer.writeObjectLine(one, columns);
        writer.writeObjectLine(two, columns);
        writer.writeObjectLine(one, zel_UcTokenString(L"TAG", L";"));
    }
    ow_ModelServices::install(nullptr);
    EXPECT_EQ(bytes(), "NAME;NONE;\xc3\xa9\r\nNAME@1;;\xc3\xa9@1\r\nNAME@2;;\xc3\xa9@2\r\nTAG@1\r\n");
}

TEST_F(FileWriterTest, WindowsCodePageTurnsMissingCharactersIntoTheDefault)
{
    ASSERT_TRUE(win::setAnsiCodePage(win::CP_1252));
    {
        zel_FileWriter writer(path().c_str(), false);
        writer.writeLine(L"\u00e9\u20ac\u4e2d");
    }
    win::setAnsiCodePage(win::CP_UTF8);
    EXPECT_EQ(bytes(), "\xE9\x80?\r\n");
}

// Only regular files are written: a FIFO would hold the writer until a
// reader comes and then hand the lines to whoever reads; a device is no file.
TEST_F(FileWriterTest, SpecialFilesAreNeitherWaitedForNorWritten)
{
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    const int reader = ::open(dir.file("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    for (const std::wstring& target : {path("fifo"), std::wstring(L"/dev/null")}) {
        SCOPED_TRACE(std::string(target.begin(), target.end()));
        for (bool unicode : {false, true}) {
            zel_FileWriter writer(target.c_str(), unicode);
            EXPECT_FALSE(writer.isOpen());
            writer.writeLine(L"lost");
            EXPECT_FALSE(writer.openForAppend(target.c_str(), unicode));
            writer.writeLine(L"lost");
        }
    }
    char byte;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing reached the FIFO";
    ::close(reader);

    // Nobody reads: refused at once as well, not waited for.
    zel_FileWriter writer;
    EXPECT_FALSE(writer.openForAppend(path("fifo").c_str(), false));
    writer.open(path("fifo").c_str(), false);
    EXPECT_FALSE(writer.isOpen());
}

TEST_F(FileWriterTest, WithoutAFileNothingIsWritten)
{
    zel_FileWriter writer;
    writer.open(dir.wfile("missing/folder/out.txt").c_str(), true);
    EXPECT_FALSE(writer.isOpen());
    writer.writeLine("x");  // does nothing
    EXPECT_FALSE(writer.openForAppend(dir.wfile("missing/out.txt").c_str(), false));
    EXPECT_FALSE(writer.appendFile(path().c_str()));
}

TEST_F(FileWriterTest, WindowsPathsReachTheFile)
{
    {
        zel_FileWriter writer((dir.wpath() + L"\\win.txt").c_str(), false);
        writer.writeLine("w");
    }
    EXPECT_EQ(bytes("win.txt"), "w\r\n");
}

TEST_F(FileWriterTest, AppendFileCopiesEveryLineTheReaderReturns)
{
    writeBytes(dir.file("src.txt"), "one\r\ntwo\r\n");
    zel_FileWriter writer;
    ASSERT_TRUE(writer.openForAppend(path().c_str(), false));
    EXPECT_TRUE(writer.appendFile(dir.wfile("src.txt").c_str()));
    EXPECT_FALSE(writer.appendFile(dir.wfile("nothing.txt").c_str()));
    writer.close();
    // The reader's last, empty read after the final line end is copied too.
    EXPECT_EQ(bytes(), "one\r\ntwo\r\n\r\n");
}

}  // namespace
