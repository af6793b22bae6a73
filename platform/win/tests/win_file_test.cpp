#include "win_file.h"

#include "win_path.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <random>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using wintest::readBytes;
using wintest::writeBytes;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }
    std::wstring w(const std::string& name) const { return dir.wfile(name); }
    // Windows-form path under the scratch folder, as the system builds them.
    std::wstring backslashed(const std::string& rel) const
    {
        std::wstring out = dir.wpath();
        for (char c : "\\" + rel)
            out += c == '/' ? L'\\' : wchar_t(c);
        return out;
    }
    wintest::TempDir dir;
};

TEST_F(FileTest, FilesAndFoldersAreToldApart)
{
    writeBytes(dir.file("a.txt"), "x");
    EXPECT_TRUE(win::FileExists(backslashed("a.txt")));
    EXPECT_FALSE(win::DirectoryExists(backslashed("a.txt")));
    EXPECT_TRUE(win::DirectoryExists(dir.wpath()));
    EXPECT_FALSE(win::FileExists(dir.wpath()));
    EXPECT_TRUE(win::PathExists(dir.wpath()));
    EXPECT_FALSE(win::PathExists(w("missing")));
    EXPECT_FALSE(win::FileExists(L""));
    // A name is taken by anything there, a link that leads nowhere included.
    ASSERT_EQ(::symlink(dir.file("missing").c_str(), dir.file("dangling").c_str()), 0);
    for (const char* taken : {"a.txt", "dangling"})
        EXPECT_TRUE(win::NameTaken(w(taken))) << taken;
    EXPECT_TRUE(win::NameTaken(dir.wpath()));
    EXPECT_FALSE(win::PathExists(w("dangling")));
    EXPECT_FALSE(win::NameTaken(w("missing")));
    EXPECT_FALSE(win::NameTaken(L""));
}

TEST_F(FileTest, CreateDirectoryMakesOneLevelCreateDirectoriesAll)
{
    EXPECT_FALSE(win::CreateDirectory(backslashed("a/b"))) << "parent missing";
    EXPECT_TRUE(win::CreateDirectory(backslashed("a")));
    EXPECT_FALSE(win::CreateDirectory(backslashed("a"))) << "already there";
    EXPECT_TRUE(win::CreateDirectories(backslashed("x/y/z")));
    EXPECT_TRUE(win::DirectoryExists(w("x/y/z")));
    EXPECT_TRUE(win::CreateDirectories(backslashed("x/y/z"))) << "existing is fine";
    writeBytes(dir.file("file"), "x");
    EXPECT_FALSE(win::CreateDirectories(backslashed("file/sub")));
}

TEST_F(FileTest, DeleteTakesFilesRemoveDirectoryOnlyEmptyFolders)
{
    writeBytes(dir.file("f"), "x");
    ::mkdir(dir.file("d").c_str(), 0755);
    writeBytes(dir.file("d/inner"), "x");

    EXPECT_FALSE(win::DeleteFile(w("d")));
    EXPECT_FALSE(win::RemoveDirectory(w("d"))) << "not empty";
    EXPECT_TRUE(win::DeleteFile(w("d/inner")));
    EXPECT_TRUE(win::RemoveDirectory(w("d")));
    EXPECT_TRUE(win::DeleteFile(w("f")));
    EXPECT_FALSE(win::DeleteFile(w("f"))) << "gone already";
}

TEST_F(FileTest, CopyFileHonoursFailIfExists)
{
    writeBytes(dir.file("src"), "new content");
    writeBytes(dir.file("dst"), "old");
    EXPECT_FALSE(win::CopyFile(w("src"), w("dst"), true));
    EXPECT_EQ(readBytes(dir.file("dst")), "old");
    EXPECT_TRUE(win::CopyFile(w("src"), w("dst"), false));
    EXPECT_EQ(readBytes(dir.file("dst")), "new content");
    EXPECT_TRUE(win::CopyFile(w("src"), w("fresh"), true));
    EXPECT_FALSE(win::CopyFile(w("missing"), w("other"), false));
}

TEST_F(FileTest, MoveFileRefusesAnExistingTargetUnlessAsked)
{
    writeBytes(dir.file("src"), "moving");
    writeBytes(dir.file("dst"), "kept");
    EXPECT_FALSE(win::MoveFile(w("src"), w("dst")));
    EXPECT_EQ(readBytes(dir.file("src")), "moving") << "source must survive a refused move";
    EXPECT_EQ(readBytes(dir.file("dst")), "kept");

    EXPECT_TRUE(win::MoveFile(w("src"), w("dst"), true));
    EXPECT_FALSE(win::FileExists(w("src")));
    EXPECT_EQ(readBytes(dir.file("dst")), "moving");
    EXPECT_TRUE(win::MoveFile(w("dst"), w("renamed")));
    EXPECT_FALSE(win::MoveFile(w("missing"), w("x")));
}

TEST(MatchesFilePattern, MatchesLikeWindows)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* pattern;
        bool match;
    } cases[] = {
        {L"a.dic", L"*.dic", true},
        {L"B.DIC", L"*.dic", true},
        {L"a.dic.bak", L"*.dic", false},
        {L"dic", L"*.*", true},
        {L"readme", L"*", true},
        {L"abc", L"a?c", true},
        {L"ac", L"a?c", false},
        {L"x", L"x.*", true},
        {L"x.y", L"x.*", true},
        {L"xy", L"x.*", false},
        {L"voskare.ini", L"VOSKARE.INI", true},
        {L"aXbXc", L"a*b*c", true},
        {L"abcabd", L"*abd", true},
        {L"\u00C4rger.cons", L"\u00E4*.CONS", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::MatchesFilePattern(c.name, c.pattern), c.match)
            << std::string(c.name, c.name + wcslen(c.name)) << " ~ "
            << std::string(c.pattern, c.pattern + wcslen(c.pattern));
}

TEST_F(FileTest, FindFilesListsMatchesSortedWithoutDotEntries)
{
    ::mkdir(dir.file("Cfg").c_str(), 0755);
    writeBytes(dir.file("Cfg/b.ini"), "12345");
    writeBytes(dir.file("Cfg/A.INI"), "1");
    writeBytes(dir.file("Cfg/c.txt"), "1");
    ::mkdir(dir.file("Cfg/sub.ini").c_str(), 0755);

    std::vector<win::FindData> found = win::FindFiles(backslashed("Cfg/*.ini"));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].name, L"A.INI");
    EXPECT_EQ(found[1].name, L"b.ini");
    EXPECT_EQ(found[1].size, 5u);
    EXPECT_FALSE(found[1].isDirectory);
    EXPECT_EQ(found[2].name, L"sub.ini");
    EXPECT_TRUE(found[2].isDirectory);

    std::vector<win::FindData> all = win::FindFiles(backslashed("Cfg/*.*"));
    EXPECT_EQ(all.size(), 4u);
    for (const win::FindData& entry : all)
        EXPECT_TRUE(entry.name != L"." && entry.name != L"..");
}

TEST_F(FileTest, FindFilesLooksUpTheFolderWithoutCase)
{
    ::mkdir(dir.file("ConfigSets").c_str(), 0755);
    writeBytes(dir.file("ConfigSets/one.cons"), "");
    std::vector<win::FindData> found = win::FindFiles(backslashed("CONFIGSETS/*.cons"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, L"one.cons");
}

TEST_F(FileTest, FindFilesGivesNothingForMissingOrEmpty)
{
    EXPECT_TRUE(win::FindFiles(backslashed("nowhere/*.*")).empty());
    EXPECT_TRUE(win::FindFiles(backslashed("*.xyz")).empty());
    EXPECT_TRUE(win::FindFiles(backslashed("")).empty()) << "a folder alone names no files";
}

TEST_F(FileTest, FileFindStepsThroughTheListing)
{
    writeBytes(dir.file("1.log"), "");
    writeBytes(dir.file("2.log"), "");
    win::FileFind finder;
    win::FindData entry;
    std::vector<std::wstring> names;
    if (finder.First(backslashed("*.log"), entry)) {
        do
            names.push_back(entry.name);
        while (finder.Next(entry));
    }
    finder.Close();
    EXPECT_EQ(names, (std::vector<std::wstring>{L"1.log", L"2.log"}));
    EXPECT_FALSE(finder.First(backslashed("*.none"), entry));
}

TEST_F(FileTest, DiskFreeSpaceOfAnExistingPath)
{
    uint64_t forCaller = 0, total = 0, free = 0;
    ASSERT_TRUE(win::GetDiskFreeSpace(dir.wpath(), &forCaller, &total, &free));
    EXPECT_GT(total, 0u);
    EXPECT_LE(free, total);
    EXPECT_LE(forCaller, free);
    EXPECT_TRUE(win::GetDiskFreeSpace(L"c:\\", &forCaller, nullptr, nullptr)) << "the drive maps to /";
    EXPECT_FALSE(win::GetDiskFreeSpace(w("missing"), &forCaller, &total, &free));
}

TEST_F(FileTest, TempPathFollowsTmpdirAndEndsWithSeparator)
{
    {
        wintest::ScopedEnv tmp("TMPDIR", dir.path());
        EXPECT_EQ(win::GetTempPath(), dir.wpath() + L"/");
    }
    {
        wintest::ScopedEnv tmp("TMPDIR", std::string("/no/such/folder"));
        EXPECT_EQ(win::GetTempPath(), L"/tmp/");
    }
}

// A folder that belongs to another user: only root can make one; elsewhere
// the cases that need it are left out.
bool makeForeignFolder(const std::string& path)
{
    if (::geteuid() != 0 || ::mkdir(path.c_str(), 0700) != 0)
        return false;
    return ::chown(path.c_str(), 65534, 65534) == 0;
}

TEST_F(FileTest, AFolderIsTheUsersOwnOnlyWhenNoOneElseMayWriteIntoIt)
{
    const struct {
        const char* name;
        mode_t mode;
        bool own;
    } modes[] = {
        {"private", 0700, true},         {"readable", 0755, true},     {"group-writable", 0770, false},
        {"other-writable", 0703, false}, {"shared-tmp", 01777, false},
    };
    for (const auto& m : modes) {
        ASSERT_EQ(::mkdir(dir.file(m.name).c_str(), 0700), 0);
        ASSERT_EQ(::chmod(dir.file(m.name).c_str(), m.mode), 0);
        EXPECT_EQ(win::IsUsersOwnFolder(w(m.name)), m.own) << m.name;
    }
    writeBytes(dir.file("file"), "x");
    EXPECT_FALSE(win::IsUsersOwnFolder(w("file"))) << "a file is no folder";
    EXPECT_FALSE(win::IsUsersOwnFolder(w("missing")));
    ASSERT_EQ(::symlink(dir.file("private").c_str(), dir.file("link").c_str()), 0);
    EXPECT_TRUE(win::IsUsersOwnFolder(w("link"))) << "a link to an own folder";
    ASSERT_EQ(::symlink(dir.file("shared-tmp").c_str(), dir.file("link-shared").c_str()), 0);
    EXPECT_FALSE(win::IsUsersOwnFolder(w("link-shared")));
    if (makeForeignFolder(dir.file("foreign"))) {
        EXPECT_FALSE(win::IsUsersOwnFolder(w("foreign"))) << "another user's folder, though mode 0700";
    }
}

TEST_F(FileTest, CreatePrivateDirectoryIsForTheOwnerWhateverTheUmask)
{
    const mode_t kept = ::umask(0);
    const bool made = win::CreatePrivateDirectory(w("private"));
    ::umask(kept);
    ASSERT_TRUE(made);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("private").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_FALSE(win::CreatePrivateDirectory(w("private"))) << "it exists already";
    EXPECT_FALSE(win::CreatePrivateDirectory(w("missing/child"))) << "its parent is missing";
}

// The user's own temporary folder, from the variables a session has: a
// folder others share or may write into is passed over or refused, never
// handed out, and the folder made in the cache is for the owner alone.
TEST_F(FileTest, UserTempPathIsNeverAFolderOthersShare)
{
    const std::string own = dir.file("own");
    const std::string run = dir.file("run");
    const std::string shared = dir.file("shared");
    const std::string group = dir.file("group");
    const std::string unwritable = dir.file("unwritable");
    const std::pair<std::string, mode_t> folders[] = {
        {own, 0700}, {run, 0700}, {shared, 01777}, {group, 0770}, {unwritable, 0500}};
    for (const auto& [folder, mode] : folders) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
    }
    const std::optional<std::string> unset;
    struct Case {
        const char* what;
        std::optional<std::string> tmpdir, runtime, cache;
        std::string home;
        std::string expected;  // "" when refused
    };
    const std::vector<Case> cases = {
        {"TMPDIR of the user's own", own, run, unset, dir.file("h1"), own + "/"},
        {"trailing separators", own + "//", unset, unset, dir.file("h2"), own + "/"},
        {"a shared TMPDIR is passed over", shared, run, unset, dir.file("h3"), run + "/"},
        {"the machine's /tmp is passed over", std::string("/tmp"), run, unset, dir.file("h4"), run + "/"},
        {"a relative TMPDIR is passed over", std::string("own"), unset, dir.file("c5"), dir.file("h5"),
         dir.file("c5") + "/voskare/tmp/"},
        {"a missing TMPDIR, a group's runtime folder", dir.file("nothere"), group, unset, dir.file("h6"),
         dir.file("h6") + "/.cache/voskare/tmp/"},
        {"a relative cache folder is ignored", unset, unset, std::string("cache"), dir.file("h7"),
         dir.file("h7") + "/.cache/voskare/tmp/"},
        {"an own TMPDIR the user may not write into is passed over", unwritable, unset, unset, dir.file("h8"),
         dir.file("h8") + "/.cache/voskare/tmp/"},
        {"so is such a runtime folder", unset, unwritable, unset, dir.file("h9"),
         dir.file("h9") + "/.cache/voskare/tmp/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::mkdir(c.home.c_str(), 0755), 0);
        wintest::ScopedEnv tmpdir("TMPDIR", c.tmpdir);
        wintest::ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
        wintest::ScopedEnv cache("XDG_CACHE_HOME", c.cache);
        wintest::ScopedEnv home("HOME", c.home);
        const std::wstring got = win::GetUserTempPath();
        EXPECT_EQ(got, wintest::TempDir::widen(c.expected));
        EXPECT_TRUE(win::IsUsersOwnFolder(got));
    }
    // Every folder made on the way to the cache's temporary folder is the
    // owner's alone, whatever the umask.
    for (const char* made : {"h6/.cache", "h6/.cache/voskare", "h6/.cache/voskare/tmp", "c5", "c5/voskare/tmp"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.file(made).c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << made;
    }
}

TEST_F(FileTest, UserTempPathRefusesACacheFolderThatIsNotTheUsersOwn)
{
    wintest::ScopedEnv tmpdir("TMPDIR", std::nullopt);
    wintest::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    wintest::ScopedEnv home("HOME", dir.path());
    ASSERT_TRUE(win::CreateDirectories(w("loose/voskare")));
    ASSERT_EQ(::mkdir(dir.file("loose/voskare/tmp").c_str(), 0700), 0);
    ASSERT_EQ(::chmod(dir.file("loose/voskare/tmp").c_str(), 0777), 0);
    ASSERT_TRUE(win::CreateDirectories(w("file/voskare")));
    writeBytes(dir.file("file/voskare/tmp"), "x");
    ASSERT_TRUE(win::CreateDirectories(w("shut/voskare")));
    ASSERT_EQ(::mkdir(dir.file("shut/voskare/tmp").c_str(), 0500), 0);
    std::vector<std::string> refused{"loose", "file", "shut"};
    ASSERT_TRUE(win::CreateDirectories(w("foreign/voskare")));
    if (makeForeignFolder(dir.file("foreign/voskare/tmp")))
        refused.push_back("foreign");
    for (const std::string& base : refused) {
        wintest::ScopedEnv cache("XDG_CACHE_HOME", dir.file(base));
        EXPECT_EQ(win::GetUserTempPath(), L"") << base;
    }
    {
        // No usable home and no cache folder: nothing is made, neither below
        // "/" nor below the working folder.
        wintest::ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
        wintest::ScopedEnv relative("HOME", std::string("relative-home"));
        EXPECT_EQ(win::GetUserTempPath(), L"");
        EXPECT_FALSE(std::filesystem::exists("relative-home"));
    }
    // Refused, not repaired: the folder is left as it was found.
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("loose/voskare/tmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0777u);
}

TEST_F(FileTest, ReadFileBytesGivesBinaryContentBack)
{
    const std::string bytes("a\0b\r\n\xFF", 6);
    writeBytes(dir.file("bin"), bytes);
    std::string read;
    ASSERT_TRUE(win::ReadFileBytes(w("bin"), read));
    EXPECT_EQ(read, bytes);
    EXPECT_FALSE(win::ReadFileBytes(w("missing"), read));
    EXPECT_FALSE(win::ReadFileBytes(dir.wpath(), read)) << "a folder is no file";
}

TEST_F(FileTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile)
{
    writeBytes(dir.file("cfg.ini"), "old");
    ::chmod(dir.file("cfg.ini").c_str(), 0640);
    ASSERT_TRUE(win::WriteFileAtomically(w("cfg.ini"), "new content"));
    EXPECT_EQ(readBytes(dir.file("cfg.ini")), "new content");
    struct stat st {};
    ::stat(dir.file("cfg.ini").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "an existing file keeps its permissions";

    ASSERT_TRUE(win::WriteFileAtomically(w("private.ini"), "x", 0600));
    ::stat(dir.file("private.ini").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    size_t count = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path()))
        ++count;
    EXPECT_EQ(count, 2u) << "temporary files must not be left behind";
}

TEST_F(FileTest, AtomicWriteFollowsASymbolicLink)
{
    writeBytes(dir.file("real.ini"), "old");
    ASSERT_EQ(::symlink("real.ini", dir.file("link.ini").c_str()), 0);
    ASSERT_TRUE(win::WriteFileAtomically(w("link.ini"), "through the link"));
    EXPECT_EQ(readBytes(dir.file("real.ini")), "through the link");
    struct stat st {};
    ASSERT_EQ(::lstat(dir.file("link.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link itself stays";
}

TEST_F(FileTest, AtomicWriteFailsCleanlyWhereItCannotWrite)
{
    EXPECT_FALSE(win::WriteFileAtomically(w("no/such/dir/file"), "x"));
    ::mkdir(dir.file("adir").c_str(), 0755);
    EXPECT_FALSE(win::WriteFileAtomically(w("adir"), "x"));
    EXPECT_TRUE(win::DirectoryExists(w("adir")));
}

// Only a regular file this process may write is replaced: a device, a FIFO,
// a link to nothing or a write-protected file (root included) stays as it is.
TEST_F(FileTest, AtomicWriteReplacesOnlyRegularFilesItMayWrite)
{
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(dir.file("nowhere/x").c_str(), dir.file("dangling").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("fifo").c_str(), dir.file("to-fifo").c_str()), 0);
    writeBytes(dir.file("locked"), "keep");
    ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0), 0);
    std::vector<std::string> refused = {"fifo", "dangling", "to-fifo", "locked"};
    if (::mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        refused.push_back("null");  // a device node, where we may make one
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        struct stat before {
        }, after{};
        ::lstat(dir.file(name).c_str(), &before);
        EXPECT_FALSE(win::WriteFileAtomically(w(name), "x"));
        ::lstat(dir.file(name).c_str(), &after);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    ::chmod(dir.file("locked").c_str(), 0600);
    EXPECT_EQ(readBytes(dir.file("locked")), "keep");
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".~tmp"), std::string::npos) << e.path();
}

// The temporary files in the folder: hidden, named after their target and
// their writer.
std::vector<std::string> temporaryFiles(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.find(".~tmp") != std::string::npos)
            found.push_back(name);
    }
    return found;
}

// Runs fn in a new process (whose first write into a folder sweeps it, as a
// restarted program's does) and answers whether it returned true.
template <typename Fn>
bool inNewProcess(Fn fn)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0)
        ::_exit(fn() ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The id of a process that has ended (and been reaped).
pid_t deadProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Reads from the descriptor within the time limit; false when nothing came.
bool readWithin(int fd, void* buffer, std::size_t size, int limitMs = 10000)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, limitMs) == 1 && ::read(fd, buffer, size) == ssize_t(size);
}

// What each writer asks of the one writer: links followed, replaced or
// refused; the old permission bits kept or given ones; write-protected files
// refused or replaced. A folder or FIFO is refused whatever the options.
TEST_F(FileTest, ReplaceOptionsDecideWhatHappensToWhatIsThere)
{
    using Link = win::ReplaceOptions::Link;
    const auto options = [](Link link, bool keepMode, unsigned mode, bool exact, bool refuseProtected) {
        win::ReplaceOptions o;
        o.link = link;
        o.keepMode = keepMode;
        o.newFileMode = mode;
        o.exactMode = exact;
        o.refuseWriteProtected = refuseProtected;
        return o;
    };
    enum class There { Nothing, File0640, ReadOnly, Link, Folder, Fifo };
    const struct {
        const char* what;
        There there;
        win::ReplaceOptions options;
        bool written;
        unsigned mode;  // of the file at the path afterwards (when written)
        bool linkKept;  // the link is still there and its target got the bytes
    } cases[] = {
        {"new file, mode less the umask", There::Nothing, options(Link::Follow, true, 0666, false, true), true, 0644,
         false},
        {"new file, exact mode", There::Nothing, options(Link::Replace, false, 0600, true, false), true, 0600, false},
        {"old bits kept", There::File0640, options(Link::Replace, true, 0666, false, false), true, 0640, false},
        {"given bits", There::File0640, options(Link::Refuse, false, 0644, true, false), true, 0644, false},
        {"write-protected refused", There::ReadOnly, options(Link::Follow, true, 0666, false, true), false, 0, false},
        {"write-protected replaced", There::ReadOnly, options(Link::Replace, true, 0666, false, false), true, 0444,
         false},
        {"link followed", There::Link, options(Link::Follow, true, 0666, false, true), true, 0640, true},
        {"link replaced", There::Link, options(Link::Replace, true, 0666, false, false), true, 0644, false},
        {"link refused", There::Link, options(Link::Refuse, true, 0666, false, false), false, 0, true},
        {"folder refused", There::Folder, options(Link::Replace, true, 0666, false, false), false, 0, false},
        {"FIFO refused", There::Fifo, options(Link::Replace, true, 0666, false, false), false, 0, false},
    };
    const mode_t oldMask = ::umask(022);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "case" + std::to_string(n++);
        const std::string path = dir.file(name);
        const std::string target = dir.file(name + ".target");
        switch (c.there) {
        case There::Nothing:
            break;
        case There::File0640:
            writeBytes(path, "old");
            ::chmod(path.c_str(), 0640);
            break;
        case There::ReadOnly:
            writeBytes(path, "old");
            ::chmod(path.c_str(), 0444);
            break;
        case There::Link:
            writeBytes(target, "old");
            ::chmod(target.c_str(), 0640);
            ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
            break;
        case There::Folder:
            ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
            break;
        case There::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        }
        struct stat before {};
        const bool existed = ::lstat(path.c_str(), &before) == 0;
        EXPECT_EQ(win::WriteFileAtomically(w(name), "new", c.options), c.written);
        struct stat after {};
        const bool exists = ::lstat(path.c_str(), &after) == 0;
        if (c.written) {
            const std::string& holder = c.linkKept ? target : path;
            struct stat st {};
            ASSERT_EQ(::stat(holder.c_str(), &st), 0);
            EXPECT_EQ(readBytes(holder), "new");
            EXPECT_EQ(st.st_mode & 07777, c.mode);
        } else {
            ASSERT_EQ(exists, existed);
            if (existed) {
                EXPECT_EQ(after.st_ino, before.st_ino) << "left as it was";
                EXPECT_EQ(after.st_mode, before.st_mode);
            }
        }
        EXPECT_EQ(c.linkKept, exists && S_ISLNK(after.st_mode));
        if (c.there == There::Link && !c.linkKept && c.written) {
            EXPECT_EQ(readBytes(target), "old") << "what the link led to is left alone";
        }
    }
    ::umask(oldMask);
    EXPECT_TRUE(temporaryFiles(dir.path()).empty());
}

// Readers take regular files only, and no more than their limit: a FIFO
// would block them, /dev/zero never ends.
TEST_F(FileTest, ReadFileBytesTakesRegularFilesUpToItsLimit)
{
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    writeBytes(dir.file("ten"), "0123456789");
    const struct {
        std::wstring path;
        uint64_t limit;
        const wchar_t* why;
    } cases[] = {
        {w("fifo"), win::kReadFileLimit, L"is a pipe"},           {L"/dev/zero", win::kReadFileLimit, L"is a device"},
        {dir.wpath(), win::kReadFileLimit, L"is a folder"},       {w("ten"), 9, L"is larger than 9 bytes"},
        {w("missing"), win::kReadFileLimit, L"cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        std::string read = "stale";
        std::wstring why;
        EXPECT_FALSE(win::ReadFileBytes(c.path, read, c.limit, &why));
        EXPECT_TRUE(read.empty());
        EXPECT_NE(why.find(c.why), std::wstring::npos) << std::string(why.begin(), why.end());
    }
    std::string read;
    EXPECT_TRUE(win::ReadFileBytes(w("ten"), read, 10));
    EXPECT_EQ(read, "0123456789");
}

// Writers that read or write a file piece by piece get the same checks: a
// regular file or nothing, without waiting on a FIFO, and a writer empties
// a file only once it knows it is one.
TEST_F(FileTest, StreamOpensTakeRegularFilesOnly)
{
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    writeBytes(dir.file("ten"), "0123456789");
    const struct {
        std::wstring path;
        bool write;
        const wchar_t* why;
    } refused[] = {
        {w("fifo"), false, L"is a pipe"},
        {w("fifo"), true, L"is a pipe"},  // nobody reads it: refused, not waited for
        {L"/dev/zero", false, L"is a device"},
        {L"/dev/null", true, L"is a device"},
        {dir.wpath(), false, L"is a folder"},
        {dir.wpath(), true, L"cannot be opened"},
        {w("ten"), false, L"is larger than 9 bytes"},
        {w("missing/x"), true, L"cannot be opened"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()) + (c.write ? " (write)" : " (read)"));
        std::wstring why;
        const int fd = c.write ? win::OpenFileToWrite(c.path, false, 0666, &why) : win::OpenFileToRead(c.path, 9, &why);
        EXPECT_EQ(fd, -1);
        EXPECT_NE(why.find(c.why), std::wstring::npos) << std::string(why.begin(), why.end());
    }
    // A FIFO that has a reader is refused as well, and gets nothing.
    const int reader = ::open(dir.file("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(win::OpenFileToWrite(w("fifo"), true), -1);
    char byte;
    EXPECT_LE(::read(reader, &byte, 1), 0);
    ::close(reader);

    for (bool append : {true, false}) {
        const int fd = win::OpenFileToWrite(w("ten"), append);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "ab", 2), 2);
        ::close(fd);
        EXPECT_EQ(readBytes(dir.file("ten")), append ? "0123456789ab" : "ab");
    }
    const int fd = win::OpenFileToRead(w("ten"), 2);
    ASSERT_GE(fd, 0);
    ::close(fd);
}

// A settings writer killed at a random moment leaves the old or the new
// content, whole; its temporary file may stay behind, and the next process
// that writes into the folder removes it. The random pauses follow from a
// seed that every failure names; VOSKARE_TEST_SEED=<seed> runs the same
// pauses again (where the child then stands still depends on the machine's
// timing as well).
TEST_F(FileTest, KilledWritersLeaveAWholeFileAndTheNextWriteRemovesTheirLeftovers)
{
    const unsigned seed = wintest::testSeed();
    SCOPED_TRACE(wintest::seedTrace(seed));
    std::mt19937 rng(seed);
    // Version k: its number on the first line, then a length of its own, so
    // that a write takes long enough to be hit in the middle.
    const auto content = [](uint32_t k) {
        std::string text = "version " + std::to_string(k) + "\n";
        text.append(32768 + (k * 7919u) % (2u << 20), char('a' + k % 26));
        return text;
    };
    const std::string target = dir.file("settings.ini");
    ASSERT_TRUE(win::WriteFileAtomically(w("settings.ini"), content(0)));

    uint32_t next = 1;
    int leftoversSeen = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const uint32_t start = next;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            for (uint32_t k = start;; ++k) {
                if (!win::WriteFileAtomically(w("settings.ini"), content(k)))
                    ::_exit(1);
                if (::write(fds[1], &k, sizeof k) != ssize_t(sizeof k))
                    ::_exit(1);
            }
        }
        ::close(fds[1]);
        uint32_t done = start - 1;
        uint32_t k = 0;
        ASSERT_TRUE(readWithin(fds[0], &k, sizeof k)) << "the writer wrote once";
        done = k;
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        while (::read(fds[0], &k, sizeof k) == ssize_t(sizeof k))
            done = k;
        ::close(fds[0]);

        // The last reported version, or the one under way when the rename
        // came just before the kill: whole either way.
        const std::string now = readBytes(target);
        const std::size_t eol = now.find('\n');
        ASSERT_NE(eol, std::string::npos);
        const uint32_t version = uint32_t(std::stoul(now.substr(8, eol - 8)));
        EXPECT_TRUE(version == done || version == done + 1) << version << " after " << done;
        EXPECT_EQ(now, content(version));
        for (const std::string& name : temporaryFiles(dir.path())) {
            ++leftoversSeen;
            EXPECT_EQ(name.rfind(".settings.ini.~tmp" + std::to_string(pid) + ".", 0), 0u) << name;
        }
        next = version + 2;
    }
    EXPECT_TRUE(inNewProcess([&] { return win::WriteFileAtomically(w("settings.ini"), "final"); }));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename() != "settings.ini")
            left.push_back(e.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.size() << " leftovers, first " << left.front();
    EXPECT_EQ(readBytes(target), "final");
    RecordProperty("leftovers_seen", leftoversSeen);
}

// A writer killed in the middle of a file leaves its temporary file, named
// with its process id; the next write into the folder, of any file, by a
// process that has not swept it yet, removes it.
TEST_F(FileTest, AWriterKilledInTheMiddleLeavesATemporaryFileTheNextWriteRemoves)
{
    writeBytes(dir.file("report.txt"), "old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::close(ready[0]);
        win::FileReplacement file;
        if (!file.Begin(w("report.txt")) || !file.Write("half of the new"))
            ::_exit(1);
        if (::write(ready[1], "r", 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = readWithin(ready[0], &byte, 1);
    ::close(ready[0]);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ASSERT_TRUE(started) << "the writer began";

    const std::vector<std::string> left = temporaryFiles(dir.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().rfind(".report.txt.~tmp" + std::to_string(writer) + ".", 0), 0u) << left.front();
    EXPECT_EQ(readBytes(dir.file(left.front())), "half of the new");
    EXPECT_EQ(readBytes(dir.file("report.txt")), "old") << "the target stays as it was";

    ASSERT_TRUE(win::WriteFileAtomically(w("other.ini"), "x"));
    EXPECT_TRUE(temporaryFiles(dir.path()).empty());
    EXPECT_EQ(readBytes(dir.file("report.txt")), "old");
}

// Only a dead writer's temporary file goes: a live process's stays, and so
// do links, FIFOs and folders of such a name, files of other users and every
// name that is not exactly ours (the bare "<name>.XXXXXX" of older writers
// included, which cannot be told from a user's file). A process sweeps a
// folder once: a leftover that appears later waits for the next process.
TEST_F(FileTest, TheSweepRemovesOnlyDeadWritersTemporaryFiles)
{
    // A live process other than this one.
    const pid_t live = ::fork();
    ASSERT_GE(live, 0);
    if (live == 0) {
        for (;;)
            ::pause();
    }
    const std::string dead = std::to_string(deadProcess());
    const std::string alive = std::to_string(live);
    const std::string self = std::to_string(::getpid());
    const std::vector<std::string> removed = {
        ".settings.ini.~tmp" + dead + ".AbC123",
        ".other name.~tmp" + dead + ".zzzzzz",
        "..profile.~tmp" + dead + ".000000",
    };
    const std::vector<std::string> kept = {
        ".settings.ini.~tmp" + alive + ".AbC123",  // a live process's
        ".settings.ini.~tmp" + self + ".AbC123",   // this process's own
        "settings.ini.AbC123",                     // an older writer's, or the user's
        "settings.ini.tmpAbC123",
        "settings.ini.~tmp" + dead + ".AbC123",  // not hidden
        ".~tmp" + dead + ".AbC123",              // no target name
        ".settings.ini.~tmp" + dead + ".AbC12",
        ".settings.ini.~tmp" + dead + ".AbC1234",
        ".settings.ini.~tmp" + dead + ".AbC-12",
        ".settings.ini.~tmpx" + dead + ".AbC123",
        ".settings.ini.~tmp.AbC123",
        ".settings.ini.~tmp0" + dead + ".AbC123",
        ".settings.ini.tmp" + dead + ".AbC123",
    };
    for (const std::string& name : removed)
        writeBytes(dir.file(name), "left by a dead writer");
    for (const std::string& name : kept)
        writeBytes(dir.file(name), "not ours to remove");
    writeBytes(dir.file("link-target"), "not touched");
    const std::string link = ".a.~tmp" + dead + ".LiNk01";
    const std::string fifo = ".a.~tmp" + dead + ".FiFo01";
    const std::string folder = ".a.~tmp" + dead + ".DiR001";
    ASSERT_EQ(::symlink("link-target", dir.file(link).c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file(fifo).c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.file(folder).c_str(), 0700), 0);
    std::string foreign;
    if (::geteuid() == 0) {
        foreign = ".b.~tmp" + dead + ".FoReIg";
        writeBytes(dir.file(foreign), "another user's");
        ASSERT_EQ(::chown(dir.file(foreign).c_str(), 65534, 65534), 0);
    }

    ASSERT_TRUE(win::WriteFileAtomically(w("settings.ini"), "one"));
    ::kill(live, SIGKILL);
    ::waitpid(live, nullptr, 0);
    for (const std::string& name : removed)
        EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(readBytes(dir.file(name)), "not ours to remove") << name;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file(link)));
    EXPECT_EQ(readBytes(dir.file("link-target")), "not touched");
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file(fifo)));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file(folder)));
    if (!foreign.empty()) {
        EXPECT_TRUE(std::filesystem::exists(dir.file(foreign)));
    }
    EXPECT_EQ(readBytes(dir.file("settings.ini")), "one");

    // Swept once: this process does not list the folder again.
    const std::string later = ".settings.ini.~tmp" + dead + ".LaTeR1";
    writeBytes(dir.file(later), "left later");
    ASSERT_TRUE(win::WriteFileAtomically(w("settings.ini"), "two"));
    EXPECT_TRUE(std::filesystem::exists(dir.file(later)));
    // The next process does, and so goes what a writer that has died since left.
    EXPECT_TRUE(inNewProcess([&] { return win::WriteFileAtomically(w("settings.ini"), "three"); }));
    EXPECT_FALSE(std::filesystem::exists(dir.file(later)));
    EXPECT_FALSE(std::filesystem::exists(dir.file(".settings.ini.~tmp" + alive + ".AbC123")));
    EXPECT_TRUE(std::filesystem::exists(dir.file(".settings.ini.~tmp" + self + ".AbC123")))
        << "the process that sweeps is alive: this process";
    EXPECT_EQ(readBytes(dir.file("settings.ini")), "three");
}

// Every name the file system takes (255 bytes) can be written: the temporary
// file's name is cut to fit, never the target's. Nothing is left beside it.
TEST_F(FileTest, AtomicWriteTakesTheLongestNamesTheFileSystemTakes)
{
    std::string cjk;
    for (int i = 0; i < 85; ++i)
        cjk += "\xE4\xB8\xAD";  // 85 characters of 3 bytes: 255 bytes
    const std::string names[] = {
        std::string(236, 'n'),    std::string(237, 'n'), std::string(250, 'n'), std::string(255, 'n'), cjk,
        cjk.substr(0, 234) + "ab"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        writeBytes(dir.file(name), "old");
        EXPECT_TRUE(win::WriteFileAtomically(win::FromOsPath(dir.file(name)), "new"));
        EXPECT_EQ(readBytes(dir.file(name)), "new");
        EXPECT_TRUE(win::WriteFileAtomically(win::FromOsPath(dir.file(name)), "again"));
        EXPECT_EQ(readBytes(dir.file(name)), "again");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
                  1);
        std::filesystem::remove(dir.file(name));
        EXPECT_TRUE(win::WriteFileAtomically(win::FromOsPath(dir.file(name)), "made"));
        EXPECT_EQ(readBytes(dir.file(name)), "made");
        std::filesystem::remove(dir.file(name));
    }
    EXPECT_FALSE(win::WriteFileAtomically(win::FromOsPath(dir.file(std::string(256, 'n'))), "x"))
        << "a name the file system refuses is refused";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 0);
}

// Names that are not UTF-8 (a Latin-1 name from another system) keep their
// bytes through the wide form: two such names are two files, a listing gives
// names that open the same files again.
TEST_F(FileTest, NamesThatAreNotUtf8StayTheirOwnFiles)
{
    const std::string e = "caf\xE9.txt";
    const std::string g = "caf\xE8.txt";
    ASSERT_TRUE(win::WriteFileAtomically(win::FromOsPath(dir.file(e)), "e"));
    ASSERT_TRUE(win::WriteFileAtomically(win::FromOsPath(dir.file(g)), "g"));
    EXPECT_EQ(readBytes(dir.file(e)), "e");
    EXPECT_EQ(readBytes(dir.file(g)), "g");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);

    const std::vector<win::FindData> found = win::FindFiles(backslashed("caf*.txt"));
    ASSERT_EQ(found.size(), 2u);
    for (const win::FindData& entry : found) {
        const std::wstring path = win::JoinPath(dir.wpath(), entry.name);
        EXPECT_TRUE(win::FileExists(path));
        std::string content;
        ASSERT_TRUE(win::ReadFileBytes(path, content));
        EXPECT_EQ(content, win::ToOsPath(path) == dir.file(e) ? "e" : "g");
    }
    EXPECT_NE(found[0].name, found[1].name);
    EXPECT_EQ(win::FindPathNoCase(win::FromOsPath(dir.file("CAF\xE9.TXT"))), win::FromOsPath(dir.file(e)));
    EXPECT_TRUE(win::DeleteFile(win::FromOsPath(dir.file(g))));
    EXPECT_EQ(readBytes(dir.file(e)), "e");
}

// --- advisory locks of whole files -----------------------------------------------------------------

TEST_F(FileTest, AnExclusiveLockRefusesWhatIsNoRegularFile)
{
    writeBytes(dir.file("real.dic"), "x");
    std::filesystem::create_symlink(dir.file("real.dic"), dir.file("link.dic"));
    std::filesystem::create_directories(dir.file("folder"));
    win::ExclusiveFileLock lock;
    EXPECT_FALSE(lock.Lock(w("link.dic")));
    EXPECT_FALSE(lock.Lock(w("folder")));
    EXPECT_FALSE(lock.Lock(w("missing.dic")));
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(lock.Lock(w("real.dic")));
    EXPECT_TRUE(lock.IsLocked());
}

TEST_F(FileTest, AnExclusiveLockWaitsAndFollowsAFileRenamedOverThePath)
{
    writeBytes(dir.file("shared.dic"), "old");
    win::ExclusiveFileLock first;
    ASSERT_TRUE(first.Lock(w("shared.dic")));
    std::atomic<bool> locked{false};
    std::string seen;
    std::thread second([&] {
        win::ExclusiveFileLock lock;
        if (lock.Lock(w("shared.dic"))) {
            locked = true;
            seen = readBytes(dir.file("shared.dic"));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(locked);
    // The holder replaces the file whole; the waiter must end up on the new one.
    ASSERT_TRUE(win::WriteFileAtomically(w("shared.dic"), "new"));
    first.Unlock();
    second.join();
    EXPECT_TRUE(locked);
    EXPECT_EQ(seen, "new");
}

}  // namespace
