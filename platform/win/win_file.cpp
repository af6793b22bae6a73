#include "win_file.h"

#include "win_codepage.h"
#include "win_path.h"
#include "win_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <tuple>
#include <unistd.h>

namespace win {

namespace fs = std::filesystem;

namespace {
bool statOs(const std::string& osPath, struct stat& st)
{
    return !osPath.empty() && ::stat(osPath.c_str(), &st) == 0;
}

bool isDirOs(const std::string& osPath)
{
    struct stat st {};
    return statOs(osPath, st) && S_ISDIR(st.st_mode);
}

// Compares as NTFS sorts: by upper-cased name, then exactly.
bool lessNoCase(const std::wstring& a, const std::wstring& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        wchar_t ua = UpperCaseChar(a[i]);
        wchar_t ub = UpperCaseChar(b[i]);
        if (ua != ub)
            return ua < ub;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

bool matchFrom(std::wstring_view name, std::wstring_view pattern)
{
    // Iterative wildcard match with backtracking to the last "*".
    size_t n = 0, p = 0;
    size_t starP = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n] ||
                                          UpperCaseChar(pattern[p]) == UpperCaseChar(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::wstring_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}
}  // namespace

bool PathExists(std::wstring_view path)
{
    struct stat st {};
    return statOs(ToOsPath(path), st);
}

bool FileExists(std::wstring_view path)
{
    struct stat st {};
    return statOs(ToOsPath(path), st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::wstring_view path)
{
    return isDirOs(ToOsPath(path));
}

bool NameTaken(std::wstring_view path)
{
    const std::string os = ToOsPath(path);
    struct stat st {};
    return !os.empty() && ::lstat(os.c_str(), &st) == 0;
}

bool CreateDirectory(std::wstring_view path)
{
    std::string os = ToOsPath(path);
    return !os.empty() && ::mkdir(os.c_str(), 0777) == 0;
}

bool CreatePrivateDirectory(std::wstring_view path)
{
    std::string os = ToOsPath(path);
    return !os.empty() && ::mkdir(os.c_str(), 0700) == 0;
}

bool IsUsersOwnFolder(std::wstring_view path)
{
    struct stat st {};
    return statOs(ToOsPath(path), st) && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsUsersOwnWritableFolder(std::wstring_view path)
{
    // The owner's bits, not access(): they hold for root too, who could
    // write anyway but whose programs should not put files where the
    // folder's mode says none go.
    const std::string os = ToOsPath(path);
    struct stat st {};
    return IsUsersOwnFolder(path) && statOs(os, st) && (st.st_mode & (S_IWUSR | S_IXUSR)) == (S_IWUSR | S_IXUSR) &&
           ::access(os.c_str(), W_OK | X_OK) == 0;
}

bool CreateDirectories(std::wstring_view path)
{
    std::string os = ToOsPath(path);
    if (os.empty())
        return false;
    std::error_code ec;
    fs::create_directories(fs::path(os), ec);
    return isDirOs(os);
}

bool DeleteFile(std::wstring_view path)
{
    std::string os = ToOsPath(path);
    if (os.empty() || isDirOs(os))
        return false;
    return ::unlink(os.c_str()) == 0;
}

bool RemoveDirectory(std::wstring_view path)
{
    std::string os = ToOsPath(path);
    return !os.empty() && ::rmdir(os.c_str()) == 0;
}

bool CopyFile(std::wstring_view from, std::wstring_view to, bool failIfExists)
{
    std::string src = ToOsPath(from);
    std::string dst = ToOsPath(to);
    if (src.empty() || dst.empty() || isDirOs(src) || isDirOs(dst))
        return false;
    std::error_code ec;
    auto option = failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    return fs::copy_file(fs::path(src), fs::path(dst), option, ec) && !ec;
}

bool SetFileReadOnly(std::wstring_view path)
{
    const std::string file = ToOsPath(path);
    struct stat st {};
    if (file.empty() || ::stat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::chmod(file.c_str(), st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool IsFileReadOnly(std::wstring_view path)
{
    const std::string file = ToOsPath(path);
    struct stat st {};
    return !file.empty() && ::stat(file.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

bool MoveFile(std::wstring_view from, std::wstring_view to, bool replaceExisting)
{
    std::string src = ToOsPath(from);
    std::string dst = ToOsPath(to);
    struct stat st {};
    if (src.empty() || dst.empty() || ::lstat(src.c_str(), &st) != 0)
        return false;
    int flags = replaceExisting ? 0 : RENAME_NOREPLACE;
    if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), flags) == 0)
        return true;
    if (errno == EINVAL && !replaceExisting) {
        // The file system cannot refuse an existing target by itself.
        struct stat target {};
        if (::lstat(dst.c_str(), &target) == 0)
            return false;
        return ::rename(src.c_str(), dst.c_str()) == 0;
    }
    if (errno != EXDEV || S_ISDIR(st.st_mode))
        return false;
    // Another file system: copy, then remove the source only once the copy is whole.
    if (!CopyFile(from, to, !replaceExisting))
        return false;
    return ::unlink(src.c_str()) == 0;
}

bool MatchesFilePattern(std::wstring_view name, std::wstring_view pattern)
{
    if (matchFrom(name, pattern))
        return true;
    // Windows lets "x.*" match "x" as well.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == L".*" &&
        name.find(L'.') == std::wstring_view::npos)
        return matchFrom(name, pattern.substr(0, pattern.size() - 2));
    return false;
}

std::vector<FindData> FindFiles(std::wstring_view pattern)
{
    std::vector<FindData> found;
    size_t sep = std::wstring_view::npos;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (IsPathSeparator(pattern[i]))
            sep = i;
    std::wstring_view namePattern = sep == std::wstring_view::npos ? pattern : pattern.substr(sep + 1);
    std::wstring dir = sep == std::wstring_view::npos ? std::wstring(L".") : std::wstring(pattern.substr(0, sep + 1));
    if (namePattern.empty())
        return found;
    std::string osDir = ToOsPath(dir);
    if (!isDirOs(osDir)) {
        std::wstring other = FindPathNoCase(dir);
        if (other.empty())
            return found;
        osDir = wideToOsBytes(other);
    }
    DIR* handle = ::opendir(osDir.c_str());
    if (!handle)
        return found;
    int dirFd = ::dirfd(handle);
    while (dirent* entry = ::readdir(handle)) {
        std::string osName = entry->d_name;
        if (osName == "." || osName == "..")
            continue;
        std::wstring name = FromOsPath(osName);
        if (!MatchesFilePattern(name, namePattern))
            continue;
        FindData data;
        data.name = std::move(name);
        struct stat st {};
        if (::fstatat(dirFd, osName.c_str(), &st, 0) == 0 ||
            ::fstatat(dirFd, osName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            data.isDirectory = S_ISDIR(st.st_mode);
            data.size = data.isDirectory ? 0 : static_cast<uint64_t>(st.st_size);
            data.lastWriteTime = static_cast<int64_t>(st.st_mtim.tv_sec);
        }
        struct stat own {};
        data.isSymbolicLink = ::fstatat(dirFd, osName.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode);
        found.push_back(std::move(data));
    }
    ::closedir(handle);
    std::sort(found.begin(), found.end(),
              [](const FindData& a, const FindData& b) { return lessNoCase(a.name, b.name); });
    return found;
}

bool FileFind::First(std::wstring_view pattern, FindData& entry)
{
    m_entries = FindFiles(pattern);
    m_next = 0;
    return Next(entry);
}

bool FileFind::Next(FindData& entry)
{
    if (m_next >= m_entries.size())
        return false;
    entry = m_entries[m_next++];
    return true;
}

void FileFind::Close()
{
    m_entries.clear();
    m_next = 0;
}

bool GetDiskFreeSpace(std::wstring_view path, uint64_t* freeBytesForCaller, uint64_t* totalBytes,
                      uint64_t* totalFreeBytes)
{
    std::string os = ToOsPath(path);
    struct statvfs info {};
    if (os.empty() || ::statvfs(os.c_str(), &info) != 0)
        return false;
    const uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    if (freeBytesForCaller)
        *freeBytesForCaller = static_cast<uint64_t>(info.f_bavail) * unit;
    if (totalBytes)
        *totalBytes = static_cast<uint64_t>(info.f_blocks) * unit;
    if (totalFreeBytes)
        *totalFreeBytes = static_cast<uint64_t>(info.f_bfree) * unit;
    return true;
}

std::wstring GetTempPath()
{
    std::wstring dir;
    if (!GetEnvironmentVariable(L"TMPDIR", dir) || dir.empty() || dir.front() != L'/' || !DirectoryExists(dir))
        dir = L"/tmp";
    if (dir.back() != L'/')
        dir += L'/';
    return dir;
}

namespace {
std::wstring withSeparator(std::wstring dir)
{
    while (dir.size() > 1 && dir.back() == L'/')
        dir.pop_back();
    if (dir.back() != L'/')
        dir += L'/';
    return dir;
}

// The folder a variable names when it is an absolute folder of the user's
// own that the user may make files in (an own folder of mode 0500 would
// send SQLite's temporary files elsewhere, to a folder every user shares).
bool ownFolderFromVariable(const wchar_t* name, std::wstring& dir)
{
    return GetEnvironmentVariable(name, dir) && !dir.empty() && dir.front() == L'/' && IsUsersOwnWritableFolder(dir);
}
}  // namespace

std::wstring GetNamedUserTempPath()
{
    std::wstring dir;
    if (ownFolderFromVariable(L"TMPDIR", dir) || ownFolderFromVariable(L"XDG_RUNTIME_DIR", dir))
        return withSeparator(dir);
    return std::wstring();
}

std::wstring GetUserTempPath()
{
    std::wstring dir = GetNamedUserTempPath();
    if (!dir.empty())
        return dir;
    std::wstring cache;
    if (!GetEnvironmentVariable(L"XDG_CACHE_HOME", cache) || cache.empty() || cache.front() != L'/') {
        // Without a home there is no cache folder: never one below "/".
        const std::wstring home = GetHomeDirectory();
        if (home.empty() || home.front() != L'/')
            return std::wstring();
        cache = home + L"/.cache";
    }
    dir = withSeparator(cache) + L"voskare/tmp";
    // Every missing folder on the way is made for the owner alone, as the
    // cache folder itself should be; folders that exist are left as they are.
    const std::string os = ToOsPath(dir);
    for (std::size_t cut = os.find('/', 1);; cut = os.find('/', cut + 1)) {
        const std::string prefix = os.substr(0, cut);
        if (!isDirOs(prefix))
            ::mkdir(prefix.c_str(), 0700);
        if (cut == std::string::npos)
            break;
    }
    return IsUsersOwnWritableFolder(dir) ? withSeparator(dir) : std::wstring();
}

}  // namespace win

namespace win {

namespace {
// The process umask, read without changing it (umask() would, for a moment,
// for every thread).
unsigned currentUmask()
{
    FILE* status = std::fopen("/proc/self/status", "re");
    unsigned mask = 022;
    if (!status)
        return mask;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        unsigned value = 0;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = value;
            break;
        }
    }
    std::fclose(status);
    return mask;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
}  // namespace

namespace {
const wchar_t* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return L"a folder";
    if (S_ISFIFO(mode))
        return L"a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return L"a device";
    if (S_ISSOCK(mode))
        return L"a socket";
    return L"not a regular file";
}
}  // namespace

int OpenFileToRead(std::wstring_view path, uint64_t maxBytes, std::wstring* why)
{
    auto fail = [&](const std::wstring& reason) {
        if (why)
            *why = std::wstring(path) + L" " + reason;
        return -1;
    };
    const std::string os = ToOsPath(path);
    if (os.empty())
        return fail(L"is no file name");
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(os.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fail(L"cannot be opened: " + utf8ToWide(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(std::wstring(L"is ") + kindOf(st.st_mode) + L", not a file that can be read");
    }
    if (uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(L"is larger than " + std::to_wstring(maxBytes) + L" bytes; it is not read");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int OpenFileToWrite(std::wstring_view path, bool append, unsigned newFileMode, std::wstring* why)
{
    auto fail = [&](const std::wstring& reason) {
        if (why)
            *why = std::wstring(path) + L" " + reason;
        return -1;
    };
    const std::string os = ToOsPath(path);
    if (os.empty() || os.back() == '/')
        return fail(L"is no file name");
    // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting
    // for one; with a reader it opens and is refused below. Nothing is
    // truncated before the kind is known.
    const int fd = ::open(os.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (append ? O_APPEND : 0),
                          static_cast<mode_t>(newFileMode & 07777));
    if (fd < 0)
        return fail(errno == ENXIO ? std::wstring(L"is a pipe, not a file that can be written")
                                   : L"cannot be opened: " + utf8ToWide(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(std::wstring(L"is ") + kindOf(st.st_mode) + L", not a file that can be written");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!append && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(L"cannot be emptied: " + utf8ToWide(std::strerror(err)));
    }
    return fd;
}

bool ReadFileBytes(std::wstring_view path, std::string& bytes, uint64_t maxBytes, std::wstring* why)
{
    bytes.clear();
    auto fail = [&](const std::wstring& reason) {
        bytes.clear();
        if (why)
            *why = std::wstring(path) + L" " + reason;
        return false;
    };
    const int fd = OpenFileToRead(path, maxBytes, why);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0)
        bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return fail(L"cannot be read: " + utf8ToWide(std::strerror(err)));
        }
        if (n == 0)
            break;
        // A file that grows while it is read stays within the limit too.
        if (uint64_t(bytes.size()) + uint64_t(n) > maxBytes) {
            ::close(fd);
            return fail(L"is larger than " + std::to_wstring(maxBytes) + L" bytes; it is not read");
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

namespace {
// Whether the file's permission bits let this process write it, root
// included: the super-user's override must not turn a write-protected file
// into one that is silently replaced.
bool bitsAllowWrite(const struct stat& st)
{
    if (::geteuid() == st.st_uid)
        return (st.st_mode & S_IWUSR) != 0;
    bool inGroup = ::getegid() == st.st_gid;
    if (!inGroup) {
        gid_t groups[256];
        const int n = ::getgroups(256, groups);
        for (int i = 0; i < n && !inGroup; ++i)
            inGroup = groups[i] == st.st_gid;
    }
    return (st.st_mode & (inGroup ? S_IWGRP : S_IWOTH)) != 0;
}
}  // namespace

bool CreateNewFile(std::wstring_view path, std::string_view bytes)
{
    const std::string target = ToOsPath(path);
    if (target.empty() || target.back() == '/')
        return false;
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    const bool written = done == bytes.size() && ::close(fd) == 0;
    if (!written) {
        if (done != bytes.size())
            ::close(fd);
        ::unlink(target.c_str());
    }
    return written;
}

namespace {
// A writer's temporary file is hidden beside its target and says whose it is:
// ".<name>.~tmp<pid>.<six letters or digits>" (mkostemp's), locked (flock) by
// its writer from the moment it is made until it is renamed or removed. A
// writer killed on the way leaves it behind; the first write of a later
// process into the folder removes it once its process is gone. Files of any
// other name, the bare "<name>.XXXXXX" of older writers among them, cannot be
// told from the user's own and are never touched.
constexpr char kTempMark[] = ".~tmp";
constexpr std::size_t kTempMarkLength = sizeof kTempMark - 1;
constexpr std::size_t kTempLetters = 6;

bool isLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The writer's process id when name is one of our temporary files; 0 when not.
pid_t tempFileWriter(std::string_view name)
{
    if (name.size() < 1 + 1 + kTempMarkLength + 1 + 1 + kTempLetters || name.front() != '.')
        return 0;
    const std::size_t letters = name.size() - kTempLetters;
    for (std::size_t i = letters; i < name.size(); ++i)
        if (!isLetterOrDigit(name[i]))
            return 0;
    if (name[letters - 1] != '.')
        return 0;
    std::size_t digits = letters - 1;
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    const std::size_t count = letters - 1 - digits;
    if (count == 0 || count > 10 || name[digits] == '0' || digits < 1 + 1 + kTempMarkLength ||
        name.substr(digits - kTempMarkLength, kTempMarkLength) != kTempMark)
        return 0;
    long long pid = 0;
    for (std::size_t i = digits; i < letters - 1; ++i)
        pid = pid * 10 + (name[i] - '0');
    return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

// Removes from the open folder the temporary files of writers that are gone:
// regular files of this user, of exactly our name, whose process no longer
// runs on this machine and that nobody holds locked. Nothing is followed:
// links, FIFOs and folders of such a name stay.
void removeDeadWritersFiles(int dirFd)
{
    const int listFd = ::dup(dirFd);
    if (listFd < 0)
        return;
    DIR* folder = ::fdopendir(listFd);
    if (!folder) {
        ::close(listFd);
        return;
    }
    std::vector<std::string> leftovers;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t writer = tempFileWriter(entry->d_name);
        if (writer != 0 && writer != self && ::kill(writer, 0) != 0 && errno == ESRCH)
            leftovers.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    for (const std::string& name : leftovers) {
        struct stat named {};
        if (::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != ::geteuid())
            continue;
        const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat still {};
        // Removed only while no writer holds it, and only when the name
        // still means the file that was looked at.
        if (::fstat(fd, &held) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dirFd, name.c_str(), &still, AT_SYMLINK_NOFOLLOW) == 0 &&
            still.st_dev == held.st_dev && still.st_ino == held.st_ino)
            ::unlinkat(dirFd, name.c_str(), 0);
        ::close(fd);
    }
}

// Sweeps the folder for dead writers' files the first time this process
// writes into it: once per folder, so that many files written into one
// folder cost one listing, not one each. A folder is known by its name and
// its identity, so that a new folder that happens to get a removed one's
// inode is still swept.
void sweepFolderOnce(const std::string& dir)
{
    static std::mutex mutex;
    static pid_t owner = 0;
    static std::set<std::tuple<std::string, dev_t, ino_t>> swept;
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    struct stat st {};
    bool first = false;
    if (::fstat(dirFd, &st) == 0) {
        std::lock_guard<std::mutex> guard(mutex);
        // A child made by fork is a process of its own: it sweeps anew.
        if (owner != ::getpid()) {
            owner = ::getpid();
            swept.clear();
        }
        first = swept.emplace(dir, st.st_dev, st.st_ino).second;
    }
    if (first)
        removeDeadWritersFiles(dirFd);
    ::close(dirFd);
}

// A new temporary file beside the target, locked; its name in temp. A sweep
// by another process may remove the file between its creation and the lock
// (for a moment it is unlocked): then another one is made.
int makeLockedTempFile(const std::string& dir, const std::string& base, std::string& temp)
{
    const std::string pid = std::to_string(::getpid());
    const std::string tail = kTempMark + pid + "." + std::string(kTempLetters, 'X');
    // Every name the folder takes must be writable, the longest too: the
    // target's name is cut (between characters) so that the temporary name
    // fits the folder's name length; the sweep reads only its tail.
    std::size_t nameMax = NAME_MAX;
    const long folderMax = ::pathconf(dir.empty() ? "/" : dir.c_str(), _PC_NAME_MAX);
    if (folderMax > 0 && static_cast<std::size_t>(folderMax) < nameMax)
        nameMax = static_cast<std::size_t>(folderMax);
    std::size_t keep = base.size();
    if (1 + keep + tail.size() > nameMax) {
        keep = nameMax > 2 + tail.size() ? nameMax - 1 - tail.size() : 1;
        while (keep > 1 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80)
            --keep;
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = dir + "/." + base.substr(0, keep) + tail;
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat mine {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 && ::lstat(temp.c_str(), &named) == 0 &&
            named.st_dev == mine.st_dev && named.st_ino == mine.st_ino)
            return fd;
        ::close(fd);
    }
    return -1;
}
}  // namespace

FileReplacement::~FileReplacement()
{
    Abandon();
}

bool FileReplacement::Begin(std::wstring_view path, const ReplaceOptions& options)
{
    Abandon();
    std::string target = ToOsPath(path);
    if (target.empty() || target.back() == '/')
        return false;
    struct stat link {};
    const bool present = ::lstat(target.c_str(), &link) == 0;
    if (!present && errno != ENOENT)
        return false;
    if (present && S_ISLNK(link.st_mode)) {
        if (options.link == ReplaceOptions::Link::Refuse)
            return false;
        if (options.link == ReplaceOptions::Link::Follow) {
            // Written through the link to the file it names, the link kept;
            // a link that leads nowhere is not replaced by a file.
            char* real = ::realpath(target.c_str(), nullptr);
            if (!real)
                return false;
            target = real;
            std::free(real);
        }
    }
    mode_t mode = static_cast<mode_t>(options.newFileMode & 07777);
    if (!options.exactMode)
        mode &= static_cast<mode_t>(~currentUmask());
    struct stat existing {};
    const bool replacesLink = present && S_ISLNK(link.st_mode) && options.link == ReplaceOptions::Link::Replace;
    if (!replacesLink && ::lstat(target.c_str(), &existing) == 0) {
        // Only a regular file is replaced: never a device, a FIFO or a
        // folder; and, where asked, never a write-protected file.
        if (!S_ISREG(existing.st_mode))
            return false;
        if (options.refuseWriteProtected &&
            (!bitsAllowWrite(existing) || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0))
            return false;
        if (options.keepMode)
            mode = existing.st_mode & 07777;
    } else if (!replacesLink && errno != ENOENT) {
        return false;
    }

    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    sweepFolderOnce(dir);
    std::string temp;
    const int fd = makeLockedTempFile(dir == "/" ? "" : dir, base, temp);
    if (fd < 0)
        return false;
    m_fd = fd;
    m_temp = std::move(temp);
    m_target = std::move(target);
    m_dir = dir;
    m_mode = mode;
    m_failed = false;
    return true;
}

bool FileReplacement::Write(std::string_view bytes)
{
    if (m_fd < 0)
        return false;
    if (!m_failed && !writeAll(m_fd, bytes))
        m_failed = true;
    return !m_failed;
}

bool FileReplacement::Commit()
{
    if (m_fd < 0)
        return false;
    // The lock is held until the file has its name or is gone: a sweep by
    // another writer never takes it for a dead writer's.
    bool ok = !m_failed && ::fchmod(m_fd, m_mode) == 0 && ::fsync(m_fd) == 0 &&
              ::rename(m_temp.c_str(), m_target.c_str()) == 0;
    if (!ok)
        ::unlink(m_temp.c_str());
    ::close(m_fd);
    m_fd = -1;
    if (ok) {
        // Make the rename itself durable.
        const int dirFd = ::open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }
    m_temp.clear();
    m_target.clear();
    m_dir.clear();
    return ok;
}

void FileReplacement::Abandon()
{
    if (m_fd < 0)
        return;
    ::unlink(m_temp.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_temp.clear();
    m_target.clear();
    m_dir.clear();
}

bool WriteFileAtomically(std::wstring_view path, std::string_view bytes, const ReplaceOptions& options)
{
    FileReplacement file;
    return file.Begin(path, options) && file.Write(bytes) && file.Commit();
}

bool WriteFileAtomically(std::wstring_view path, std::string_view bytes, unsigned newFileMode)
{
    ReplaceOptions options;
    options.newFileMode = newFileMode;
    return WriteFileAtomically(path, bytes, options);
}

// --- advisory file locks ---------------------------------------------------------------------------

FileUpdateLock::FileUpdateLock(std::wstring_view file, bool exclusive, unsigned newFileMode)
{
    const std::string lock = ToOsPath(file);
    if (lock.empty())
        return;
    // Opened for reading alone, so that every user who may read the lock
    // file takes part; never through a link, never waiting on a FIFO.
    m_fd = ::open((lock + ".lock").c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                  static_cast<mode_t>(newFileMode & 0666));
    if (m_fd < 0)
        return;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    int rc;
    do
        rc = ::flock(m_fd, exclusive ? LOCK_EX : LOCK_SH);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

FileUpdateLock::~FileUpdateLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ExclusiveFileLock::~ExclusiveFileLock()
{
    Unlock();
}

bool ExclusiveFileLock::Lock(std::wstring_view path)
{
    Unlock();
    const std::string target = ToOsPath(path);
    if (target.empty())
        return false;
    // A writer renames its new file over the path; whoever waited on the old
    // file then holds a lock nobody else asks for, so the lock is taken again
    // until it is on the file the path names.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return false;
        }
        int rc;
        do
            rc = ::flock(fd, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        struct stat now {};
        if (rc == 0 && ::lstat(target.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
            m_fd = fd;
            return true;
        }
        ::close(fd);
        if (rc != 0)
            return false;
    }
    return false;
}

void ExclusiveFileLock::Unlock()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

}  // namespace win
