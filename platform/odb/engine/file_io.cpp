#include "engine/file_io.h"

#include "PError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace odb {

std::string osError(int err)
{
    return std::strerror(err);
}

namespace {

// The process umask, read without changing it (umask() would change it, for
// a moment, for every thread).
mode_t currentUmask()
{
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = mode_t(value);
                break;
            }
        }
        std::fclose(status);
    }
    return mask;
}

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// Whether the file's permission bits let this process write it, root
// included: the super-user's override must not turn a write-protected file
// (mode 000, say) into one that is silently replaced.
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

int openRegularFile(const std::string& path, const std::string& what, int errorNumber, uint64_t& size)
{
    if (path.empty())
        throw PError(errorNumber, what + " needs a name");
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        throw PError(errorNumber, what + " " + path + " cannot be read: " + osError(err));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const mode_t mode = st.st_mode;
        ::close(fd);
        throw PError(errorNumber, what + " " + path + " is " + kindOf(mode) + ", not a file that can be read");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size = uint64_t(st.st_size);
    return fd;
}

std::string readRegularFile(const std::string& path, uint64_t maxBytes, const std::string& what, int errorNumber)
{
    uint64_t size = 0;
    const int fd = openRegularFile(path, what, errorNumber, size);
    auto tooLarge = [&] {
        ::close(fd);
        return PError(errorNumber,
                      what + " " + path + " is larger than " + std::to_string(maxBytes) + " bytes; it is not read");
    };
    if (size > maxBytes)
        throw tooLarge();
    std::string bytes;
    bytes.reserve(std::size_t(size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            throw PError(errorNumber, what + " " + path + " cannot be read: " + osError(err));
        }
        if (n == 0)
            break;
        // The file may grow while it is read: the limit holds all the same.
        if (uint64_t(bytes.size()) + uint64_t(n) > maxBytes)
            throw tooLarge();
        bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return bytes;
}

std::string replaceableTarget(const std::string& path, const std::string& what, int errorNumber, bool& existing,
                              mode_t& mode)
{
    auto refuse = [&](const std::string& why) {
        return PError(errorNumber, what + " " + path + " " + why + "; it is not replaced");
    };
    if (path.empty() || path.back() == '/')
        throw PError(errorNumber, what + " needs a file name");
    std::string target = path;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Written through the link to the file it names; the link stays.
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real)
            throw refuse("is a symbolic link that leads to no file");
        target = real;
        std::free(real);
    }
    existing = false;
    mode = 0;
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw refuse(std::string("exists and is ") + kindOf(st.st_mode));
        // A rename needs only the folder's permission: the file's own must
        // allow the write as well, as an overwrite in place would.
        if (!bitsAllowWrite(st) || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            throw refuse("exists and may not be written");
        existing = true;
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        throw refuse("cannot be looked at: " + osError(errno));
    }
    return target;
}

FileReplacement::FileReplacement(const std::string& path, const std::string& what, int errorNumber, mode_t newFileMode)
    : m_what(what + " " + path), m_error(errorNumber)
{
    bool existing = false;
    mode_t mode = 0;
    m_target = replaceableTarget(path, what, errorNumber, existing, mode);
    m_mode = existing ? mode : (newFileMode & ~currentUmask() & 07777);
    m_temp = m_target + ".partial-XXXXXX";
    m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);
    if (m_fd < 0)
        fail("cannot be made: " + osError(errno));
}

FileReplacement::~FileReplacement()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_done)
        ::unlink(m_temp.c_str());
}

void FileReplacement::fail(const std::string& why)
{
    throw PError(m_error, m_what + " " + why);
}

void FileReplacement::write(const void* data, std::size_t size)
{
    if (m_fd < 0)
        fail("is written already");
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("cannot be written: " + osError(errno));
        p += n;
        size -= std::size_t(n);
    }
}

void FileReplacement::commit()
{
    if (m_fd < 0)
        fail("is written already");
    const bool flushed = ::fchmod(m_fd, m_mode) == 0 && ::fsync(m_fd) == 0;
    const int err = errno;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!flushed || !closed)
        fail("cannot be written: " + osError(flushed ? errno : err));
    // The target is checked again: it may have changed since the start.
    bool existing = false;
    mode_t mode = 0;
    if (replaceableTarget(m_target, "the file", m_error, existing, mode) != m_target)
        fail("changed while it was written");
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
        fail("cannot be put in place: " + osError(errno));
    m_done = true;
    // Make the rename itself durable.
    const std::size_t slash = m_target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : m_target.substr(0, slash));
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace odb
