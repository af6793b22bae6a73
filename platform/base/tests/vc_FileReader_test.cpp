#include "vc_FileReader.h"

#include "vc_StringPrint.h"
#include "win_codepage.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using wintest::TempDir;
using wintest::writeBytes;

std::string utf16(const std::wstring& text, bool mark)
{
    return (mark ? std::string("\xFF\xFE", 2) : std::string()) + win::wideToUtf16le(text);
}

// Reads every line with the eof loop the callers use.
std::vector<std::wstring> readAll(vc_FileReader& reader)
{
    std::vector<std::wstring> lines;
    while (!reader.eof())
        lines.push_back(reader.getLine().wstr());
    return lines;
}

class FileReader : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }
    std::vector<std::wstring> linesOf(const std::string& bytes)
    {
        writeBytes(dir.file("in.txt"), bytes);
        vc_FileReader reader;
        EXPECT_TRUE(reader.open(vc_String(dir.file("in.txt").c_str())));
        return readAll(reader);
    }
    TempDir dir;
};

using Lines = std::vector<std::wstring>;

TEST_F(FileReader, ReadsEveryFormAsTheSameLines)
{
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"LF", "x\n\ny\n", {L"x", L"", L"y"}},
        {"CR LF", "x\r\n\r\ny\r\n", {L"x", L"", L"y"}},
        {"no end on the last line", "x\r\ny", {L"x", L"y"}},
        {"empty file", "", {}},
        {"one line end only", "\r\n", {L""}},
        {"UTF-8 mark", "\xEF\xBB\xBF\xC3\x84rger\r\nz", {L"\u00C4rger", L"z"}},
        {"UTF-16 with mark", utf16(L"x\r\n\r\ny\r\n", true), {L"x", L"", L"y"}},
        {"UTF-16 without mark", utf16(L"abc\r\nde\r\n", false), {L"abc", L"de"}},
        {"UTF-16 LF only", utf16(L"\u00C4\u20AC\nb", true), {L"\u00C4\u20AC", L"b"}},
        {"UTF-16 odd last byte", utf16(L"a\n", true) + "b", {L"a", L"\uFFFD"}},
        {"mark only", "\xFF\xFE", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linesOf(c.bytes), c.lines) << c.what;
}

TEST_F(FileReader, NarrowTextFollowsTheAnsiCodePage)
{
    EXPECT_EQ(linesOf("gr\xC3\xBC\xC3\x9F"), Lines{L"gr\u00FC\u00DF"}) << "UTF-8 by default";
    ASSERT_TRUE(win::setAnsiCodePage(win::CP_1252));
    Lines windows = linesOf("gr\xFC\xDF \x80");
    win::setAnsiCodePage(win::CP_UTF8);
    EXPECT_EQ(windows, Lines{L"gr\u00FC\u00DF \u20AC"});
}

TEST_F(FileReader, LongLinesAndLinesAcrossBufferEdgesComeWhole)
{
    // Line lengths chosen so that line ends, and CR LF pairs, fall on every
    // side of the reader's buffer edges.
    Lines expected;
    std::string narrow;
    std::wstring wide;
    for (int i = 0; i < 300; ++i) {
        std::wstring line(static_cast<size_t>((i * 7919) % 3000), wchar_t(L'a' + i % 26));
        expected.push_back(line);
        narrow += std::string(line.begin(), line.end()) + "\r\n";
        wide += line + L"\r\n";
    }
    expected.push_back(std::wstring(200000, L'z'));
    narrow += std::string(200000, 'z');
    wide += std::wstring(200000, L'z');

    EXPECT_EQ(linesOf(narrow), expected);
    EXPECT_EQ(linesOf(utf16(wide, true)), expected);
}

TEST_F(FileReader, EofIsKnownBeforeAndAfterTheLastLine)
{
    writeBytes(dir.file("two.txt"), "a\r\nb\r\n");
    vc_FileReader reader(vc_String(dir.file("two.txt").c_str()));
    ASSERT_TRUE(reader.isOpen());
    EXPECT_FALSE(reader.eof());
    EXPECT_EQ(reader.readLine(), L"a");
    EXPECT_FALSE(reader.eof());
    EXPECT_EQ(reader.getLine(), L"b");
    EXPECT_TRUE(reader.eof()) << "no empty line after a final line end";
    EXPECT_EQ(reader.getLine(), L"");
}

TEST_F(FileReader, UnreadableFilesOpenNothing)
{
    vc_FileReader reader;
    EXPECT_FALSE(reader.open(vc_String(dir.file("missing.txt").c_str())));
    EXPECT_FALSE(reader.isOpen());
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(reader.getLine(), L"");
    EXPECT_FALSE(reader.open(vc_String(dir.path().c_str()))) << "a folder";
    EXPECT_FALSE(reader.open(L""));
    // A FIFO would wait for a writer, a device like /dev/zero never ends.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(reader.open(vc_String(dir.file("fifo").c_str()))) << "a FIFO";
    EXPECT_FALSE(reader.open(L"/dev/zero")) << "a device";
    EXPECT_FALSE(reader.isOpen());
}

// A line that never ends (a huge sparse file) is not taken into memory
// whole: the reading stops at the limit, and says so.
TEST_F(FileReader, ALineLongerThanTheLimitEndsTheReading)
{
    writeBytes(dir.file("endless.txt"), "first\n");
    ASSERT_EQ(::truncate(dir.file("endless.txt").c_str(), off_t(vc_FileReader::kMaxLineBytes + (1 << 20))), 0);
    vc_FileReader reader;
    ASSERT_TRUE(reader.open(vc_String(dir.file("endless.txt").c_str())));
    EXPECT_EQ(reader.getLine(), L"first");
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(reader.getLine(), L"");
    EXPECT_TRUE(reader.failed());
    EXPECT_TRUE(reader.eof());
}

TEST_F(FileReader, OpeningAgainStartsTheNewFileAfresh)
{
    writeBytes(dir.file("wide.txt"), utf16(L"wide\r\n", true));
    writeBytes(dir.file("narrow.txt"), "narrow\n");
    vc_FileReader reader(vc_String(dir.file("wide.txt").c_str()));
    EXPECT_TRUE(reader.isUnicode());
    ASSERT_TRUE(reader.open(vc_String((dir.path() + "\\narrow.txt").c_str()))) << "Windows separators";
    EXPECT_FALSE(reader.isUnicode());
    EXPECT_EQ(readAll(reader), Lines{L"narrow"});
    reader.close();
    EXPECT_FALSE(reader.isOpen());
}

TEST(FileReaderComments, SemicolonOrHashAfterBlanksOnly)
{
    struct Case {
        const wchar_t* line;
        bool comment;
    } cases[] = {
        {L"; comment", true}, {L"# comment", true}, {L"   ;x", true}, {L"\t#", true},
        {L"", false},         {L"   ", false},      {L"a;b", false},  {L"value # not a comment", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vc_FileReader::isCommentLine(c.line), c.comment) << '"' << vc_String(c.line).copyAsUTF8() << '"';
}

}  // namespace
