#include "win_sharedmem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// What a second program sees when it opens the block by its name: its bytes,
// or nothing when no such block exists.
std::string readAsAnotherProgram(const std::wstring& name, std::size_t size)
{
    const std::string posix = win::SharedMemory::posixName(name);
    int fd = ::shm_open(posix.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return "<none>";
    std::string bytes(size, '\0');
    const ssize_t got = ::pread(fd, bytes.data(), size, 0);
    ::close(fd);
    return got < 0 ? "<unreadable>" : bytes.substr(0, static_cast<std::size_t>(got));
}

const std::wstring kName = L"Local\\VSKR-SHM-TEST-" + std::to_wstring(::getpid());

TEST(SharedMemory, AnotherProgramReadsWhatWasWrittenUntilTheHandleCloses)
{
    win::SharedMemory block;
    ASSERT_TRUE(block.create(kName, 64));
    char* view = static_cast<char*>(block.map());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[10], '\0');  // a new block is zero-filled
    std::memcpy(view, "context", 7);
    block.unmap();
    EXPECT_EQ(readAsAnotherProgram(kName, 7), "context");

    struct stat info {};
    int fd = ::shm_open(win::SharedMemory::posixName(kName).c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fstat(fd, &info), 0);
    ::close(fd);
    EXPECT_EQ(info.st_mode & 0777, 0600u);  // the own user only

    block.close();
    EXPECT_EQ(readAsAnotherProgram(kName, 7), "<none>");
}

TEST(SharedMemory, ANewBlockReplacesAStaleOneOfTheSameName)
{
    win::SharedMemory first;
    ASSERT_TRUE(first.create(kName, 16));
    std::memcpy(first.map(), "stale", 5);
    first.unmap();

    win::SharedMemory second;
    ASSERT_TRUE(second.create(kName, 16));
    EXPECT_EQ(readAsAnotherProgram(kName, 5), std::string(5, '\0'));
}

TEST(SharedMemory, NamesAndRefusals)
{
    EXPECT_EQ(win::SharedMemory::posixName(L"Local\\ADDIN.EXE"), "/Local\\ADDIN.EXE");
    EXPECT_EQ(win::SharedMemory::posixName(L"a/b"), "/a_b");
    win::SharedMemory block;
    EXPECT_FALSE(block.create(L"", 16));
    EXPECT_FALSE(block.create(kName, 0));
    EXPECT_FALSE(block.isOpen());
    EXPECT_EQ(block.map(), nullptr);
}

}  // namespace
