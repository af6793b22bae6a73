#include "engine/activity.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace odb {

namespace {

enum class StatResult { Running, Ended, Unreadable };

// Reads state and start time (fields 3 and 22) of /proc/<pid>/stat. The
// command name (field 2) is in parentheses and may itself hold blanks and
// parentheses: the fields after it start behind the last ')'.
StatResult readStat(int64_t pid, int64_t& started)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!in || !std::getline(in, line))
        return StatResult::Unreadable;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return StatResult::Unreadable;
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    fields >> state;
    std::string field;
    for (int i = 4; i <= 22; ++i)
        if (!(fields >> field))
            return StatResult::Unreadable;
    char* end = nullptr;
    const long long value = std::strtoll(field.c_str(), &end, 10);
    if (!end || *end != '\0')
        return StatResult::Unreadable;
    started = value;
    // A zombie has ended; only its parent has not collected it yet.
    return state == "Z" || state == "X" || state == "x" ? StatResult::Ended : StatResult::Running;
}

std::string firstLineOf(const char* path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string hostName()
{
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return "localhost";
    return buf;
}

std::string userName()
{
    const uid_t uid = ::getuid();
    std::vector<char> buf(16384);
    struct passwd pw;
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(uid);
}

std::string programName()
{
    char buf[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return firstLineOf("/proc/self/comm");
    std::string path(buf, std::size_t(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

ProcessIdentity readSelf()
{
    ProcessIdentity me;
    me.pid = ::getpid();
    if (readStat(me.pid, me.started) != StatResult::Running)
        me.started = 0;
    me.boot = firstLineOf("/proc/sys/kernel/random/boot_id");
    me.host = hostName();
    me.user = userName();
    me.program = programName();
    return me;
}

}  // namespace

const ProcessIdentity& ProcessIdentity::self()
{
    // A forked child is another process: read again when the pid changed.
    static thread_local ProcessIdentity cached;
    if (cached.pid != ::getpid())
        cached = readSelf();
    return cached;
}

bool processStartTime(int64_t pid, int64_t& started)
{
    return pid > 0 && readStat(pid, started) == StatResult::Running;
}

Liveness livenessOf(const ConnectionRecord& row)
{
    const ProcessIdentity& me = ProcessIdentity::self();
    if (row.host != me.host)
        return Liveness::Unknown;
    if (!row.boot.empty() && !me.boot.empty() && row.boot != me.boot)
        return Liveness::Dead;
    if (row.pid <= 0 || row.pid > INT32_MAX)
        return Liveness::Dead;
    int64_t started = 0;
    switch (readStat(row.pid, started)) {
    case StatResult::Running:
        return started == row.started ? Liveness::Alive : Liveness::Dead;
    case StatResult::Ended:
        return Liveness::Dead;
    case StatResult::Unreadable:
        break;
    }
    // /proc may hide other users' processes: the pid alone must do.
    if (::kill(pid_t(row.pid), 0) == 0 || errno == EPERM)
        return Liveness::Alive;
    return Liveness::Dead;
}

}  // namespace odb
