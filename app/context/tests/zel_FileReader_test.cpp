#include "zel_FileReader.h"

#include "win_test_support.h"

#include "vc_Collection.h"
#include "zel_UcString.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using wintest::TempDir;
using wintest::writeBytes;

using namespace std::string_literals;

class FileReaderTest : public ::testing::Test {
protected:
    zel_UcString file(const std::string& name, const std::string& bytes)
    {
        writeBytes(dir.file(name), bytes);
        return zel_UcString(dir.wfile(name).c_str());
    }

    // Every line a loop that stops at the end returns.
    std::vector<std::wstring> readAll(zel_FileReader& reader)
    {
        std::vector<std::wstring> lines;
        while (!reader.eof())
            lines.push_back(reader.readLine());
        return lines;
    }

    TempDir dir;
};

std::string utf16(const std::u16string& units)
{
    std::string bytes;
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    bool unicode;
    bool mark;
    std::vector<std::wstring> lines;
};

class ReadLines : public FileReaderTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadLines, ReturnsTheLinesWithoutTheirEnds)
{
    zel_FileReader reader(file("in.txt", GetParam().bytes));
    ASSERT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.isUnicode(), GetParam().unicode);
    EXPECT_EQ(reader.hadMark(), GetParam().mark);
    EXPECT_EQ(readAll(reader), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadLines,
    testing::Values(ReadCase{"NarrowCrLf", "x\r\n\r\ny", false, false, {L"x", L"", L"y"}},
                    ReadCase{"NarrowLastLineEnded", "x\r\ny\r\n", false, false, {L"x", L"y", L""}},
                    ReadCase{"NarrowLfAndLoneCr", "a\nb\rc\r\n", false, false, {L"a", L"b\rc", L""}},
                    ReadCase{"NarrowUtf8", "\xC3\xA9t\xC3\xA9\r\n", false, false, {L"\u00e9t\u00e9", L""}},
                    ReadCase{"UnicodeWithMark", "\xFF\xFE" + utf16(u"x\r\n\r\ny"), true, true, {L"x", L"", L"y"}},
                    ReadCase{"UnicodeWithoutMark", utf16(u"ab\r\ncd"), true, false, {L"ab", L"cd"}},
                    ReadCase{"UnicodeLfOnlyKeepsLf", utf16(u"ab\ncd\n"), true, false, {L"ab\n", L"cd\n", L""}},
                    ReadCase{"UnicodeOnlyCrLf", "\xFF\xFE" + utf16(u"\r\n"), true, true, {L"", L""}},
                    ReadCase{"UnicodeSurrogatePair", "\xFF\xFE" + utf16(u"\U0001F600!"), true, true, {L"\U0001F600!"}},
                    ReadCase{"UnicodeOddLastByte",
                             "\xFF\xFE"
                             "a\0b"s,
                             true,
                             true,
                             {L"a\uFFFD"}},
                    ReadCase{"ShortNarrow", "a", false, false, {L"a"}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(FileReaderTest, EmptyFileEndsAtOnce)
{
    zel_FileReader reader(file("empty.txt", ""));
    EXPECT_TRUE(reader.isOpen());
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(std::wstring(reader.readLine()), L"");
}

TEST_F(FileReaderTest, WithoutAFileEveryLineIsEmpty)
{
    zel_FileReader reader(zel_UcString(dir.wfile("missing.txt").c_str()));
    EXPECT_FALSE(reader.isOpen());
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(std::wstring(reader.readLine()), L"");
    EXPECT_FALSE(reader.rewind());
    EXPECT_FALSE(reader.seekToEnd());
}

TEST_F(FileReaderTest, LongLinesComeInPieces)
{
    const std::string narrow(20000, 'n');
    zel_FileReader reader(file("long.txt", narrow + "\r\nnext\r\n"));
    EXPECT_EQ(std::wstring(reader.readLine()), std::wstring(9999, L'n'));
    EXPECT_EQ(std::wstring(reader.readLine()), std::wstring(9999, L'n'));
    EXPECT_EQ(std::wstring(reader.readLine()), L"nn");
    EXPECT_EQ(std::wstring(reader.readLine()), L"next");

    zel_FileReader wide(file("wide.txt", "\xFF\xFE" + utf16(std::u16string(20000, u'w') + u"\r\n")));
    EXPECT_EQ(std::wcslen(wide.readLine()), 9999u);
    EXPECT_EQ(std::wcslen(wide.readLine()), 9999u);
    EXPECT_EQ(std::wstring(wide.readLine()), L"ww");
}

// A line in short: its length and the characters at both ends (the long
// lines of these cases would fill pages in a failure's message).
std::string shortly(const std::wstring& line)
{
    if (line.empty())
        return "0";
    auto shown = [](wchar_t c) { return c >= 32 && c < 127 ? std::string(1, char(c)) : "#" + std::to_string(int(c)); };
    return std::to_string(line.size()) + ":" + shown(line.front()) + ".." + shown(line.back());
}

std::vector<std::string> shortly(const std::vector<std::wstring>& lines)
{
    std::vector<std::string> all;
    for (const std::wstring& line : lines)
        all.push_back(shortly(line));
    return all;
}

// The whole-line call: a long line in one, a line of exactly one piece not
// followed by an empty one, a character across a piece's end, a NUL kept,
// UTF-16 lines ended by CR LF or a lone LF, the end without a line end.
TEST_F(FileReaderTest, WholeLinesJoinTheirPieces)
{
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"long", std::string(20000, 'n') + "\r\nnext\r\n", {std::wstring(20000, L'n'), L"next"}},
        {"one_piece", std::string(9999, 'p') + "\r\n\r\nlast", {std::wstring(9999, L'p'), L"", L"last"}},
        {"cut_character", std::string(9998, 'a') + "\xC3\xA9z\n", {std::wstring(9998, L'a') + L"\u00e9z"}},
        {"nul", "a\0b\r\nc"s, {L"a\0b"s, L"c"}},
        {"utf16",
         "\xFF\xFE" + utf16(std::u16string(15000, u'w') + u"\r\nlf\nend"),
         {std::wstring(15000, L'w'), L"lf", L"end"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zel_FileReader reader(file(std::string(c.name) + ".txt", c.bytes));
        std::vector<std::wstring> lines;
        std::wstring line;
        while (reader.readWholeLine(line))
            lines.push_back(line);
        EXPECT_EQ(shortly(lines), shortly(c.lines));
        EXPECT_TRUE(lines == c.lines) << "the lines' insides differ";
        EXPECT_TRUE(reader.eof());
        EXPECT_EQ(line, L"");
    }
    zel_FileReader reader(file("back.txt", std::string(12000, 'b') + "\nnext"));
    std::wstring line;
    ASSERT_TRUE(reader.readWholeLine(line));
    reader.pushBack();
    ASSERT_TRUE(reader.readWholeLine(line));
    EXPECT_EQ(shortly(line), shortly(std::wstring(12000, L'b'))) << "the line pushed back comes whole again";
    ASSERT_TRUE(reader.readWholeLine(line));
    EXPECT_EQ(line, L"next");
}

TEST_F(FileReaderTest, ACharacterCutByAPieceEndComesWholeWithTheNextPiece)
{
    // 9998 bytes, then a two-byte character across the piece limit.
    const std::string narrow = std::string(9998, 'a') + "\xC3\xA9" + "z";
    zel_FileReader reader(file("utf8.txt", narrow));
    EXPECT_EQ(std::wstring(reader.readLine()), std::wstring(9998, L'a'));
    EXPECT_EQ(std::wstring(reader.readLine()), L"\u00e9z");

    const std::u16string units = std::u16string(9998, u'b') + u"\U0001F600" + u"c";
    zel_FileReader wide(file("pair.txt", "\xFF\xFE" + utf16(units)));
    EXPECT_EQ(std::wstring(wide.readLine()), std::wstring(9998, L'b'));
    EXPECT_EQ(std::wstring(wide.readLine()), L"\U0001F600c");
}

// Only regular files are read: a FIFO would hold the reader until a writer
// comes, and for ever while one stays without writing; a device may never
// end; a folder is no text.
TEST_F(FileReaderTest, SpecialFilesOpenNoFile)
{
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // A writer that stays after the first bytes of a text: a reader that
    // took the FIFO would get them and then wait for the rest.
    const int writer = ::open(dir.file("fifo").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const std::string text(64, 'x');
    ASSERT_EQ(::write(writer, text.data(), text.size()), ssize_t(text.size()));
    for (const std::wstring& path : {dir.wfile("fifo"), std::wstring(L"/dev/zero"), dir.wpath()}) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        zel_FileReader reader(zel_UcString(path.c_str()));
        EXPECT_FALSE(reader.isOpen());
        EXPECT_TRUE(reader.eof());
        EXPECT_STREQ(reader.readLine(), L"");
    }
    char left[128];
    EXPECT_EQ(::read(writer, left, sizeof left), ssize_t(text.size())) << "the FIFO was not read from";
    ::close(writer);
}

TEST_F(FileReaderTest, PushBackDeliversTheLastLineOnceMore)
{
    zel_FileReader reader(file("in.txt", "one\r\ntwo\r\n"));
    EXPECT_TRUE(reader.pushBack());
    EXPECT_EQ(std::wstring(reader.readLine()), L"") << "nothing was read yet";
    EXPECT_EQ(std::wstring(reader.readLine()), L"one");
    reader.pushBack();
    reader.pushBack();
    EXPECT_EQ(std::wstring(reader.readLine()), L"one");
    EXPECT_EQ(std::wstring(reader.readLine()), L"two");
}

TEST_F(FileReaderTest, RewindAndSeekToEnd)
{
    zel_FileReader reader(file("in.txt", "\xFF\xFE" + utf16(u"one\r\ntwo")));
    EXPECT_EQ(std::wstring(reader.readLine()), L"one");
    ASSERT_TRUE(reader.seekToEnd());
    EXPECT_EQ(std::wstring(reader.readLine()), L"");
    EXPECT_TRUE(reader.eof());
    ASSERT_TRUE(reader.rewind());
    EXPECT_FALSE(reader.eof());
    // Back at the first byte: the mark is read as part of the first line.
    EXPECT_EQ(std::wstring(reader.readLine()), L"\uFEFFone");
}

TEST_F(FileReaderTest, ReopeningTakesTheNewFilesForm)
{
    zel_FileReader reader(file("u.txt", "\xFF\xFE" + utf16(u"u")));
    EXPECT_TRUE(reader.isUnicode());
    reader.open(file("n.txt", "n"));
    EXPECT_FALSE(reader.isUnicode());
    EXPECT_EQ(std::wstring(reader.readLine()), L"n");
    reader.close();
    EXPECT_FALSE(reader.isOpen());
}

struct CommentCase {
    const wchar_t* line;
    bool comment;
};

class CommentLines : public testing::TestWithParam<CommentCase> {};

TEST_P(CommentLines, AreEmptyOrStartWithSemicolonOrHash)
{
    EXPECT_EQ(zel_FileReader::isCommentLine(zel_UcString(GetParam().line)), GetParam().comment);
}

INSTANTIATE_TEST_SUITE_P(Lines, CommentLines,
                         testing::Values(CommentCase{L"", true}, CommentCase{L"   ;x", true}, CommentCase{L"#", true},
                                         CommentCase{L"   ", false}, CommentCase{L"a;b", false},
                                         CommentCase{L"\t;x", false}),
                         [](const testing::TestParamInfo<CommentCase>& info) {
                             return "Line" + std::to_string(info.index) + (info.param.comment ? "Comment" : "Text");
                         });

TEST_F(FileReaderTest, CollectFilesSearchesTheTreeByExtension)
{
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("root/sub/deeper"));
    for (const char* name : {"root/a.dic", "root/b.DIC", "root/dic", "root/a.dic.bak", "root/c.txt", "root/sub/c.dic",
                             "root/sub/deeper/d.Dic"})
        writeBytes(dir.file(name), "x");
    vc_Collection<zel_UcString> files;
    zel_FileReader::collectFiles(zel_UcString(dir.wfile("root").c_str()), files, zel_UcString(L"dic"));
    std::vector<std::wstring> found;
    for (std::uint32_t i = 0; i < files.count(); ++i)
        found.push_back(files.at(i)->asWChar());
    files.clearAndDestroy();
    const std::wstring root = dir.wfile("root");
    EXPECT_THAT(found, testing::UnorderedElementsAre(root + L"\\a.dic", root + L"\\b.DIC", root + L"\\dic",
                                                     root + L"\\sub\\c.dic", root + L"\\sub\\deeper\\d.Dic"));

    vc_Collection<zel_UcString> none;
    zel_FileReader::collectFiles(zel_UcString(dir.wfile("nowhere").c_str()), none, zel_UcString(L"*"));
    EXPECT_EQ(none.count(), 0u);
}

TEST_F(FileReaderTest, CollectFilesWalksAFolderReachedThroughLinksOnce)
{
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("root/sub"));
    writeBytes(dir.file("root/sub/a.dic"), "x");
    // A link back up to the root and a second way into the same folder.
    fs::create_directory_symlink(dir.file("root"), dir.file("root/sub/up"));
    fs::create_directory_symlink(dir.file("root/sub"), dir.file("root/again"));
    vc_Collection<zel_UcString> files;
    zel_FileReader::collectFiles(zel_UcString(dir.wfile("root").c_str()), files, zel_UcString(L"dic"));
    EXPECT_EQ(files.count(), 1u) << "the one file once, and the walk ended";
    files.clearAndDestroy();
}

TEST_F(FileReaderTest, CollectFilesTakesWildcardPatterns)
{
    for (const char* name : {"t.d1", "t.d22", "t.dx"})
        writeBytes(dir.file(name), "x");
    vc_Collection<zel_UcString> files;
    zel_FileReader::collectFiles(zel_UcString(dir.wpath().c_str()), files, zel_UcString(L"d#"));
    ASSERT_EQ(files.count(), 1u);
    EXPECT_EQ(std::wstring(files.at(0)->asWChar()), dir.wpath() + L"\\t.d1");
    files.clearAndDestroy();
}

}  // namespace
