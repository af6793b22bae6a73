// The line stream under the neutral dump: lines cut from plain bytes and from
// inflated zlib output, across the 1000-byte chunks the stream reads in.

#include "CFileComp.h"
#include "transfer_test_support.h"
#include "vc_String.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace CFileComp_test {

using transfer_test::readBytes;
using transfer_test::utf16le;
using transfer_test::writeBytes;
using transfer_test::zlibCompress;

// Every line a reader gives until it reports the end of data.
std::vector<std::wstring> readAll(CFileComp& file)
{
    std::vector<std::wstring> lines;
    for (int guard = 0; !file.isEof() && guard < 100000; ++guard) {
        vc_String line;
        EXPECT_EQ(file.readLine(line), Z_OK);
        lines.push_back(line.wstr());
    }
    EXPECT_TRUE(file.isEof());
    return lines;
}

std::wstring wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

struct PlainCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

class CFileCompTest : public transfer_test::ScratchFolder {};

TEST_F(CFileCompTest, PlainBytesAreCutIntoLines)
{
    const std::string x998(998, 'x');
    const std::string x999(999, 'x');
    const std::string long2500(2500, 'q');
    const std::vector<PlainCase> cases = {
        {"two lines", "a\r\nb\r\n", {"a", "b"}},
        {"empty line and last line without CR LF", "a\r\n\r\nb", {"a", "", "b"}},
        {"LF without CR belongs to the line", "a\nb\r\n", {"a\nb"}},
        {"CR without LF belongs to the line", "a\rb\r\n", {"a\rb"}},
        {"a line beginning with LF keeps it", "a\r\n\nb\r\n", {"a", "\nb"}},
        {"NUL ends a line", std::string("a\0b\r\n", 5), {"a", "b"}},
        {"a CR ending the file is the last line's", "ab\r", {"ab\r"}},
        {"CR and LF in two chunks", x999 + "\r\ny\r\n", {x999, "y"}},
        {"CR ending a chunk without LF after it", x999 + "\rz\r\n", {x999 + "\rz"}},
        {"a line over several chunks", long2500 + "\r\nend\r\n", {long2500, "end"}},
        {"a file of exactly one chunk", x998 + "\r\n", {x998}},
        {"a file of exactly two chunks", x998 + "\r\n" + x998 + "\r\n", {x998, x998}},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("plain.txt");
        writeBytes(file, c.bytes);
        CFileComp reader(vc_String(file.c_str()), false);
        ASSERT_TRUE(reader.isOpen());
        std::vector<std::wstring> expected;
        for (const std::string& line : c.lines)
            expected.push_back(wide(line));
        EXPECT_EQ(readAll(reader), expected);
        vc_String after;
        EXPECT_EQ(reader.readLine(after), Z_OK);
        EXPECT_TRUE(after.isEmpty()) << "a read at the end of data gives an empty line";
    }
}

TEST_F(CFileCompTest, EmptyFileReportsNoEndBeforeTheFirstRead)
{
    const std::string file = path("empty.txt");
    writeBytes(file, "");
    CFileComp reader(vc_String(file.c_str()), false);
    ASSERT_TRUE(reader.isOpen());
    EXPECT_FALSE(reader.isEof());
    vc_String line;
    EXPECT_EQ(reader.readLine(line), Z_OK);
    EXPECT_TRUE(line.isEmpty());
    EXPECT_TRUE(reader.isEof());
}

TEST_F(CFileCompTest, CompressedLinesRoundTripAfterAPlainHeader)
{
    std::vector<std::wstring> lines = {
        L"first",        L"",         L"\u00e4\u20ac and \U0001F600 beyond 16 bits", std::wstring(700, L'w'),
        L"\nleading LF", L"tab\there"};
    // Pseudo-random text, so that inflate hands its output over in chunks of
    // every length, odd ones among them.
    unsigned seed = 12345;
    for (int i = 0; i < 400; ++i) {
        std::wstring line;
        const int length = static_cast<int>(seed % 97);
        for (int k = 0; k < length; ++k) {
            seed = seed * 1103515245u + 12345u;
            line += static_cast<wchar_t>(0x21 + (seed >> 16) % 0x2F00);
        }
        lines.push_back(line);
    }
    const std::string file = path("packed.bin");
    long dataStart = 0;
    {
        CFileComp writer(vc_String(file.c_str()), true);
        ASSERT_TRUE(writer.isOpen());
        EXPECT_EQ(writer.writeLine(vc_String(L"HEADER")), Z_OK);
        dataStart = writer.tell();
        ASSERT_EQ(writer.setCompression(true), Z_OK);
        for (const std::wstring& line : lines)
            ASSERT_EQ(writer.writeLine(vc_String(line)), Z_OK);
        EXPECT_EQ(writer.close(), Z_OK);
    }
    EXPECT_EQ(readBytes(file).substr(0, 8), "HEADER\r\n");

    CFileComp reader(vc_String(file.c_str()), false);
    vc_String header;
    ASSERT_EQ(reader.readLine(header), Z_OK);
    EXPECT_EQ(header.wstr(), L"HEADER");
    ASSERT_TRUE(reader.seek(dataStart));
    reader.setUnicode(true);
    ASSERT_EQ(reader.setCompression(true), Z_OK);
    EXPECT_EQ(readAll(reader), lines);
}

TEST_F(CFileCompTest, CharactersSplitBetweenInflateChunksAreWhole)
{
    // Stored (level 0) deflate blocks: the first 1000 bytes of the stream
    // inflate to 993 bytes, so a 16-bit character straddles two chunks.
    std::string text;
    std::vector<std::wstring> expected;
    for (int i = 0; i < 60; ++i) {
        std::string line = "line " + std::to_string(i) + " " + std::string(static_cast<std::size_t>(i * 7 % 53), 'k');
        text += line + "\r\n";
        expected.push_back(wide(line));
    }
    const std::string file = path("stored.bin");
    writeBytes(file, zlibCompress(utf16le(text), 0));
    CFileComp reader(vc_String(file.c_str()), false);
    reader.setUnicode(true);
    ASSERT_EQ(reader.setCompression(true), Z_OK);
    EXPECT_EQ(readAll(reader), expected);
}

TEST_F(CFileCompTest, BytesAfterTheStreamEndAreNoText)
{
    const std::string file = path("tail.bin");
    writeBytes(file, zlibCompress(utf16le("one\r\ntwo\r\n")) + std::string(3000, 'G'));
    CFileComp reader(vc_String(file.c_str()), false);
    reader.setUnicode(true);
    ASSERT_EQ(reader.setCompression(true), Z_OK);
    EXPECT_EQ(readAll(reader), (std::vector<std::wstring>{L"one", L"two"}));
}

TEST_F(CFileCompTest, DamagedOrTruncatedStreamsEndWithoutLooping)
{
    const std::string whole = zlibCompress(utf16le(std::string(5000, 'a') + "\r\nlast\r\n"));
    const std::string file = path("damaged.bin");
    for (std::size_t cut : {std::size_t(0), std::size_t(1), whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        writeBytes(file, whole.substr(0, cut));
        CFileComp reader(vc_String(file.c_str()), false);
        reader.setUnicode(true);
        ASSERT_EQ(reader.setCompression(true), Z_OK);
        int lines = 0;
        int failures = 0;
        while (!reader.isEof() && lines < 100) {
            vc_String line;
            failures += reader.readLine(line) != Z_OK;
            ++lines;
        }
        EXPECT_LT(lines, 100);
        EXPECT_EQ(failures, 1) << "the cut is reported once, then the data has ended";
        vc_String line;
        EXPECT_EQ(reader.readLine(line), Z_BUF_ERROR);
    }
    std::string garbage = whole;
    garbage[2] = static_cast<char>(garbage[2] ^ 0xFF);
    writeBytes(file, garbage);
    CFileComp reader(vc_String(file.c_str()), false);
    reader.setUnicode(true);
    ASSERT_EQ(reader.setCompression(true), Z_OK);
    vc_String line;
    EXPECT_EQ(reader.readLine(line), Z_DATA_ERROR);
}

TEST_F(CFileCompTest, EndingCompressionWritesTheWholeStream)
{
    const std::string file = path("finished.bin");
    {
        CFileComp writer(vc_String(file.c_str()), true);
        ASSERT_EQ(writer.setCompression(true), Z_OK);
        EXPECT_EQ(writer.writeLine(vc_String(L"abc")), Z_OK);
        EXPECT_EQ(writer.setCompression(false), Z_OK);
        EXPECT_FALSE(writer.isCompressing());
        EXPECT_EQ(writer.writeLine(vc_String(L"plain")), Z_OK);
    }
    const std::string bytes = readBytes(file);
    const std::string plain = "plain\r\n";
    ASSERT_GT(bytes.size(), plain.size());
    EXPECT_EQ(bytes.substr(bytes.size() - plain.size()), plain);
    // The check value is in place: zlib inflates the part before the plain line.
    std::string out(64, '\0');
    uLongf size = static_cast<uLongf>(out.size());
    const std::string packed = bytes.substr(0, bytes.size() - plain.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                         static_cast<uLong>(packed.size())),
              Z_OK);
    out.resize(size);
    EXPECT_EQ(out, utf16le("abc\r\n"));
}

TEST_F(CFileCompTest, AFileThatCannotBeOpenedLeavesTheStreamClosed)
{
    CFileComp reader(vc_String(path("missing/none.txt").c_str()), false);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.tell(), -1);
    EXPECT_TRUE(reader.isEof());
    CFileComp writer(vc_String(path("missing/none.txt").c_str()), true);
    EXPECT_FALSE(writer.isOpen());
    EXPECT_NE(writer.writeLine(vc_String(L"x")), Z_OK);
}

TEST_F(CFileCompTest, AWriterReplacesALinkInsteadOfWritingThroughIt)
{
    const std::string target = path("target.txt");
    const std::string link = path("link.txt");
    writeBytes(target, "keep\r\n");
    std::filesystem::create_symlink(target, link);
    {
        CFileComp writer(vc_String(link.c_str()), true);
        ASSERT_TRUE(writer.isOpen());
        EXPECT_EQ(writer.writeLine(vc_String(L"new")), Z_OK);
        EXPECT_EQ(readBytes(target), "keep\r\n") << "nothing reaches the path before the writer is closed";
    }
    EXPECT_EQ(readBytes(target), "keep\r\n");
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readBytes(link), "new\r\n");
}

TEST_F(CFileCompTest, AFileThatCannotBeStoredKeepsWhatWasThere)
{
    // A folder at the path cannot be replaced by the written file: close
    // says so and leaves no stray file beside it.
    const std::string folder = path("taken");
    std::filesystem::create_directory(folder);
    {
        CFileComp writer(vc_String(folder.c_str()), true);
        ASSERT_TRUE(writer.isOpen());
        EXPECT_EQ(writer.writeLine(vc_String(L"x")), Z_OK);
        EXPECT_EQ(writer.close(), Z_ERRNO);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_root))
        ++entries;
    EXPECT_EQ(entries, 1);
}

}  // namespace CFileComp_test
