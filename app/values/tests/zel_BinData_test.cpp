#include "zel_BinData.h"

#include "values_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string bytesOf(zel_BinData& block)
{
    return std::string(block.data() ? block.data() : "", std::size_t(block.size()));
}

zel_BinData blockOf(const std::string& bytes)
{
    zel_BinData block;
    block.set(bytes.data(), int(bytes.size()));
    return block;
}

std::wstring wide(const std::string& path)
{
    return valuestest::TempDir::widen(path);
}

// A block that refuses every change.
class RefusingBlock : public zel_BinData {
public:
    bool prepareChange() override { return false; }
};

using BinDataTest = valuestest::ValuesWorld;

TEST_F(BinDataTest, BuildingABlock)
{
    zel_BinData block;
    EXPECT_TRUE(block.isEmpty());
    EXPECT_EQ(block.size(), 0);
    block.append('a');
    block.append("b\0c", 3);
    block.append(blockOf("de"));
    EXPECT_EQ(bytesOf(block), std::string("ab\0cde", 6));
    block.append(block);
    EXPECT_EQ(bytesOf(block), std::string("ab\0cdeab\0cde", 12));

    block.set("xyz", 3);
    EXPECT_EQ(bytesOf(block), "xyz");
    block.setSize(5);
    EXPECT_EQ(bytesOf(block), std::string("xyz\0\0", 5));
    block.setSize(2);
    EXPECT_EQ(bytesOf(block), "xy");
    *block.byteAt(1) = 'Y';
    EXPECT_EQ(bytesOf(block), "xY");
    block.clear();
    EXPECT_TRUE(block.isEmpty());

    // No negative counts.
    block.set("abc", 3);
    block.append("d", -1);
    block.set("d", -1);
    block.setSize(-1);
    EXPECT_EQ(bytesOf(block), "abc");
}

TEST_F(BinDataTest, CopiesHaveTheirOwnBytes)
{
    zel_BinData original = blockOf("abc");
    zel_BinData copy(original);
    zel_BinData assigned;
    assigned = original;
    *original.data() = 'X';
    EXPECT_EQ(bytesOf(copy), "abc");
    EXPECT_EQ(bytesOf(assigned), "abc");
}

TEST_F(BinDataTest, ARefusedChangeLeavesTheBlock)
{
    RefusingBlock block;
    block.append('a');
    block.set("abc", 3);
    block.setSize(4);
    static_cast<zel_BinData&>(block) = blockOf("xyz");
    EXPECT_TRUE(block.isEmpty());
    valuestest::writeBytes(dir.file("data.bin"), "data");
    EXPECT_EQ(block.readFromFile(wide(dir.file("data.bin")).c_str()), 0);
    EXPECT_TRUE(block.isEmpty());
}

TEST_F(BinDataTest, FindLooksForTheWholeTextInsideTheBlock)
{
    const zel_BinData block = blockOf("abcabc");
    struct Case {
        const char* text;
        int start;
        int expected;
    };
    const Case cases[] = {
        {"bc", 0, 1},       {"bc", 2, 4}, {"bc", 5, -1},   {"cab", 0, 2}, {"bcx", 0, -1}, {"c", 5, 5},
        {"abcabcd", 0, -1}, {"", 3, 0},   {nullptr, 0, 0}, {"a", -3, 0},  {"a", 9, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(block.find(c.text, c.start), c.expected) << (c.text ? c.text : "null") << " from " << c.start;
    EXPECT_EQ(zel_BinData().find("a", 0), 0);
}

TEST_F(BinDataTest, ReplaceAllOverwritesInPlace)
{
    zel_BinData block = blockOf("abab");
    EXPECT_TRUE(block.replaceAll("ab", "xy"));
    EXPECT_EQ(bytesOf(block), "xyxy");
    // A replacement that makes a new match behind it is not searched again.
    block = blockOf("aaa");
    EXPECT_TRUE(block.replaceAll("aa", "ba"));
    EXPECT_EQ(bytesOf(block), "baa");

    block = blockOf("abab");
    EXPECT_FALSE(block.replaceAll("ab", "xyz"));
    EXPECT_FALSE(block.replaceAll("", ""));
    EXPECT_FALSE(block.replaceAll(nullptr, "xy"));
    EXPECT_FALSE(block.replaceAll("ab", nullptr));
    EXPECT_FALSE(block.replaceAll("cd", "xy"));
    EXPECT_EQ(bytesOf(block), "abab");
    EXPECT_FALSE(zel_BinData().replaceAll("ab", "xy"));
}

TEST_F(BinDataTest, FilesRoundTripByteForByte)
{
    std::string bytes;
    for (int i = 0; i < 10000; ++i)
        bytes += char(i * 7 % 256);
    const zel_BinData block = blockOf(bytes);
    const std::string path = dir.file("out.bin");
    EXPECT_EQ(block.writeToFile(wide(path).c_str()), 1);
    EXPECT_EQ(valuestest::readBytes(path), bytes);

    zel_BinData read = blockOf("old");
    EXPECT_EQ(read.readFromFile(wide(path).c_str()), 1);
    EXPECT_EQ(bytesOf(read), bytes);

    // Written again, the file is truncated to the new bytes.
    EXPECT_EQ(blockOf("short").writeToFile(wide(path).c_str()), 1);
    EXPECT_EQ(valuestest::readBytes(path), "short");
}

TEST_F(BinDataTest, WindowsPathsAreTakenToo)
{
    const std::string path = dir.file("win.bin");
    std::wstring windowsPath = wide(path);
    for (wchar_t& c : windowsPath)
        if (c == L'/')
            c = L'\\';
    EXPECT_EQ(blockOf("abc").writeToFile(windowsPath.c_str()), 1);
    zel_BinData read;
    EXPECT_EQ(read.readFromFile(windowsPath.c_str()), 1);
    EXPECT_EQ(bytesOf(read), "abc");
}

TEST_F(BinDataTest, EmptyBlocksAndEmptyFiles)
{
    const std::string path = dir.file("empty.bin");
    EXPECT_EQ(zel_BinData().writeToFile(wide(path).c_str()), 1);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);

    zel_BinData read = blockOf("old");
    EXPECT_EQ(read.readFromFile(wide(path).c_str()), 1);
    EXPECT_TRUE(read.isEmpty());
}

TEST_F(BinDataTest, FilesThatCannotBeHad)
{
    zel_BinData block = blockOf("keep");
    EXPECT_EQ(block.readFromFile(wide(dir.file("missing.bin")).c_str()), 0);
    EXPECT_EQ(block.readFromFile(wide(dir.path()).c_str()), 0);
    EXPECT_EQ(block.readFromFile(nullptr), 0);
    EXPECT_EQ(block.readFromFile(L""), 0);
    EXPECT_EQ(bytesOf(block), "keep");

    EXPECT_EQ(block.writeToFile(wide(dir.file("no/such/folder/out.bin")).c_str()), 0);
    EXPECT_EQ(block.writeToFile(wide(dir.path()).c_str()), 0);
    EXPECT_EQ(block.writeToFile(nullptr), 0);
}

// A block goes to and comes from regular files only: a FIFO with a reader
// would take the bytes, one without would hold the program; a device never
// ends or swallows everything.
TEST_F(BinDataTest, SpecialFilesAreNeitherWrittenNorRead)
{
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    zel_BinData block = blockOf("keep");
    for (const std::wstring& path : {wide(fifo), std::wstring(L"/dev/null"), std::wstring(L"/dev/zero")}) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        EXPECT_EQ(block.writeToFile(path.c_str()), 0);
        EXPECT_EQ(block.readFromFile(path.c_str()), 0);
        EXPECT_EQ(bytesOf(block), "keep");
    }
    char byte;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing reached the FIFO";
    ::close(reader);
}

// A write that cannot finish leaves the file as it was, not cut short: the
// bytes go to a file beside it that takes its place only when whole.
TEST_F(BinDataTest, AFailedWriteLeavesTheFileAsItWas)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the folder's permissions do not hold for root";
    const std::string folder = dir.file("locked");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/kept.bin";
    ASSERT_EQ(blockOf("the old content").writeToFile(wide(path).c_str()), 1);
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    EXPECT_EQ(blockOf("new").writeToFile(wide(path).c_str()), 0);
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(valuestest::readBytes(path), "the old content");
}

TEST_F(BinDataTest, AFullDiskMakesTheWriteFail)
{
    struct stat st {};
    if (::stat("/dev/full", &st) != 0)
        GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(blockOf(std::string(10000, 'x')).writeToFile(L"/dev/full"), 0);
    EXPECT_EQ(blockOf("x").writeToFile(L"/dev/full"), 0);
}

}  // namespace
