#include "win_process.h"

#include "win_codepage.h"
#include "win_path.h"
#include "win_sync.h"
#include "win_system.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace win {

namespace {
using Clock = std::chrono::steady_clock;

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The Windows form of a program name: "tool.exe".
bool hasExeExtension(const std::string& program)
{
    if (program.size() < 5)
        return false;
    std::string tail = program.substr(program.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".exe" && program[program.size() - 5] != '/';
}

// The first absolute folder of our PATH that holds name as an executable
// file; empty when none does (no PATH: the system's default folders).
std::string findInPath(const std::string& name)
{
    const char* variable = std::getenv("PATH");
    const std::string path = variable ? variable : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string folder = path.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder.front() != '/')
            continue;
        const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Frees the spawn objects on every path out of Start.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};
}  // namespace

Process::Process() = default;

Process::~Process()
{
    closeOutput();
    if (m_pid > 0 && !m_ended && !reap(false)) {
        // Still running: it goes on alone; a waiter collects its exit status
        // so that it leaves no zombie behind.
        int pid = m_pid;
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    closeFd(m_pidFd);
}

bool Process::Start(const std::vector<std::wstring>& args, const ProcessOptions& options)
{
    m_startError.clear();
    if (m_pid > 0 && !m_ended) {
        m_startError = "a program is already running";
        return false;
    }
    if (args.empty() || args[0].empty()) {
        m_startError = "no program named";
        return false;
    }
    // A fresh start on a used object forgets the last run.
    closeOutput();
    closeFd(m_pidFd);
    m_pid = -1;
    m_ended = false;
    m_signalled = false;
    m_exitCode = -1;
    m_output.clear();

    std::vector<std::string> osArgs;
    osArgs.reserve(args.size());
    // The program path goes through the path module ("\" to "/"); the other
    // arguments are passed exactly as given. Each becomes the bytes it came
    // from (a file name read from the file system that is not UTF-8 keeps
    // its own bytes): the program meets the very file named.
    osArgs.push_back(args[0].find_first_of(L"\\/") != std::wstring::npos ? ToOsPath(args[0]) : wideToOsBytes(args[0]));
    for (size_t i = 1; i < args.size(); ++i)
        osArgs.push_back(wideToOsBytes(args[i]));
    std::vector<char*> argv;
    for (std::string& arg : osArgs)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment;
    if (options.environment) {
        for (const std::wstring& entry : *options.environment)
            environment.push_back(wideToOsBytes(entry));
    } else {
        environment = detail::EnvironmentEntries();
    }
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    SpawnSetup setup;
    int pipeFds[2] = {-1, -1};
    if (options.captureOutput) {
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            m_startError = std::strerror(errno);
            return false;
        }
        posix_spawn_file_actions_adddup2(&setup.actions, pipeFds[1], 1);
        if (options.captureErrors)
            posix_spawn_file_actions_adddup2(&setup.actions, pipeFds[1], 2);
    } else {
        if (options.standardOutput != kNoPipe)
            posix_spawn_file_actions_adddup2(&setup.actions, options.standardOutput, 1);
        if (options.standardError != kNoPipe)
            posix_spawn_file_actions_adddup2(&setup.actions, options.standardError, 2);
    }
    if (options.standardInput != kNoPipe)
        posix_spawn_file_actions_adddup2(&setup.actions, options.standardInput, 0);
    else if (!options.inheritInput)
        posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    std::string workDir;
    if (!options.workingDirectory.empty()) {
        workDir = ToOsPath(options.workingDirectory);
        posix_spawn_file_actions_addchdir_np(&setup.actions, workDir.c_str());
    }
    // Nothing of ours beyond the three standard streams reaches the program.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);

    // Signals that we ignore or block must not stay so in the program.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (options.newProcessGroup) {
        posix_spawnattr_setpgroup(&setup.attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&setup.attributes, flags);

    // A bare name is looked up in our PATH's absolute folders only: an empty
    // or relative entry would name the current folder, where whatever
    // answers to the name would run.
    std::string program = osArgs[0];
    if (program.find('/') == std::string::npos) {
        program = findInPath(osArgs[0]);
        if (program.empty() && hasExeExtension(osArgs[0])) {
            osArgs[0].resize(osArgs[0].size() - 4);
            argv[0] = osArgs[0].data();
            program = findInPath(osArgs[0]);
        }
    }
    pid_t pid = -1;
    int rc = program.empty()
                 ? ENOENT
                 : ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data());
    if (rc == ENOENT && hasExeExtension(osArgs[0]) && program == osArgs[0]) {
        osArgs[0].resize(osArgs[0].size() - 4);
        argv[0] = osArgs[0].data();
        rc = ::posix_spawn(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), envp.data());
    }
    closeFd(pipeFds[1]);
    if (rc != 0) {
        closeFd(pipeFds[0]);
        m_startError = std::strerror(rc);
        return false;
    }
    if (options.idlePriority) {
        // Set from here: the C library's spawn leaves the scheduling policy
        // alone even when asked. The program may run its first moments at
        // normal priority.
        sched_param param{};
        ::sched_setscheduler(pid, SCHED_IDLE, &param);
    }
    m_pid = pid;
    m_ownGroup = options.newProcessGroup;
    m_outFd = pipeFds[0];
    if (m_outFd >= 0)
        ::fcntl(m_outFd, F_SETFL, ::fcntl(m_outFd, F_GETFL) | O_NONBLOCK);
    // Lets Wait sleep until the program ends instead of polling.
    // (Called through syscall: the C library's header lacks C linkage for C++.)
    m_pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (m_pidFd >= 0)
        ::fcntl(m_pidFd, F_SETFD, FD_CLOEXEC);
    return true;
}

bool Process::reap(bool block)
{
    if (m_pid <= 0 || m_ended)
        return m_ended;
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == 0)
        return false;
    m_ended = true;
    closeFd(m_pidFd);
    if (done < 0) {
        // Someone else collected it (say, SIGCHLD set to be ignored): ended,
        // status unknown.
        m_exitCode = -1;
        return true;
    }
    if (WIFEXITED(status)) {
        m_exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        m_signalled = true;
        m_exitCode = 128 + WTERMSIG(status);
    }
    return true;
}

void Process::drain(bool toEnd)
{
    // toEnd: the program has ended; take what the pipe holds and stop, since
    // a program it started may keep the pipe open.
    char buffer[4096];
    while (m_outFd >= 0) {
        ssize_t n = ::read(m_outFd, buffer, sizeof buffer);
        if (n > 0) {
            m_output.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (n < 0 && errno != EAGAIN))
            closeOutput();
        else if (toEnd)
            closeOutput();
        return;
    }
}

void Process::closeOutput()
{
    closeFd(m_outFd);
}

bool Process::Wait(uint32_t timeoutMs)
{
    if (m_pid <= 0)
        return true;
    const bool forever = timeoutMs == INFINITE;
    const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    for (;;) {
        if (reap(false)) {
            drain(true);
            return true;
        }
        int sliceMs = -1;
        if (!forever) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            sliceMs = static_cast<int>(left);
        }
        pollfd fds[2];
        nfds_t count = 0;
        if (m_pidFd >= 0)
            fds[count++] = {m_pidFd, POLLIN, 0};
        if (m_outFd >= 0)
            fds[count++] = {m_outFd, POLLIN, 0};
        // Without a process descriptor the end is found by looking again.
        if (m_pidFd < 0 && (sliceMs < 0 || sliceMs > 10))
            sliceMs = 10;
        if (::poll(fds, count, sliceMs) > 0 && m_outFd >= 0)
            drain(false);
    }
}

bool Process::Kill()
{
    if (m_pid <= 0 || reap(false))
        return false;
    // The leader is not reaped yet, so its group is still the program's own.
    if (m_ownGroup && ::kill(-m_pid, SIGKILL) == 0)
        return true;
    return ::kill(m_pid, SIGKILL) == 0;
}

bool IsExecutableFile(std::wstring_view path)
{
    if (path.empty())
        return false;
    const std::string os = ToOsPath(path);
    struct stat st {};
    return ::stat(os.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(os.c_str(), X_OK) == 0;
}

bool Process::IsRunning()
{
    return m_pid > 0 && !reap(false);
}

// --- pipes -------------------------------------------------------------------------------------

bool CreatePipe(PipeHandle& readEnd, PipeHandle& writeEnd)
{
    int fds[2] = {-1, -1};
    // Close-on-exec: a pipe end reaches a program only through dup2 in Start.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        readEnd = kNoPipe;
        writeEnd = kNoPipe;
        return false;
    }
    readEnd = fds[0];
    writeEnd = fds[1];
    return true;
}

bool DuplicatePipeHandle(PipeHandle handle, PipeHandle& copy)
{
    copy = handle < 0 ? kNoPipe : ::fcntl(handle, F_DUPFD_CLOEXEC, 3);
    if (copy < 0)
        copy = kNoPipe;
    return copy != kNoPipe;
}

long ReadPipe(PipeHandle readEnd, char* buffer, std::size_t size)
{
    if (readEnd < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(readEnd, buffer, size);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno != EINTR)
            return -1;
    }
}

bool WritePipe(PipeHandle writeEnd, const char* data, std::size_t size)
{
    if (writeEnd < 0)
        return false;
    // A reader that went away must not end this process: SIGPIPE is held
    // back for this thread and a pending one taken away again.
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    bool written = true;
    while (size > 0) {
        const ssize_t n = ::write(writeEnd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EPIPE) {
                const struct timespec none = {0, 0};
                while (sigtimedwait(&pipeSignal, nullptr, &none) == SIGPIPE) {
                }
            }
            written = false;
            break;
        }
        data += n;
        size -= std::size_t(n);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return written;
}

void ClosePipeHandle(PipeHandle& handle)
{
    closeFd(handle);
}

// --- command lines ---------------------------------------------------------------------------

std::vector<std::wstring> MinimalEnvironment(const std::vector<std::wstring>& alsoKept)
{
    static const char* const kAlways[] = {"PATH",          "HOME",        "USER",   "LOGNAME",         "LANG",
                                          "LANGUAGE",      "TZ",          "TMPDIR", "LD_LIBRARY_PATH", "ASAN_OPTIONS",
                                          "UBSAN_OPTIONS", "LSAN_OPTIONS"};
    const auto named = [&](const std::wstring& name) {
        for (const std::wstring& also : alsoKept) {
            if (!also.empty() && also.back() == L'*') {
                if (name.compare(0, also.size() - 1, also, 0, also.size() - 1) == 0)
                    return true;
            } else if (name == also) {
                return true;
            }
        }
        return false;
    };
    std::vector<std::wstring> out;
    for (const std::string& entry : detail::EnvironmentEntries()) {
        const std::string name = entry.substr(0, entry.find('='));
        bool keep = name.rfind("LC_", 0) == 0;
        for (const char* always : kAlways)
            keep = keep || name == always;
        if (!keep)
            keep = named(utf8ToWide(name));
        if (keep)
            out.push_back(osBytesToWide(entry));
    }
    return out;
}

std::vector<std::wstring> DesktopEnvironment(const std::vector<std::wstring>& alsoKept)
{
    std::vector<std::wstring> kept = {
        L"DISPLAY",         L"WAYLAND_DISPLAY", L"XAUTHORITY", L"DBUS_SESSION_BUS_ADDRESS",
        L"DESKTOP_SESSION", L"XDG_*",           L"TERM",       L"SHELL"};
    kept.insert(kept.end(), alsoKept.begin(), alsoKept.end());
    return MinimalEnvironment(kept);
}

std::vector<std::wstring> CommandLineToArgv(std::wstring_view line)
{
    const auto isBlank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    std::vector<std::wstring> args;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && isBlank(line[i]))
        ++i;
    if (i >= n)
        return args;

    std::wstring program;
    if (line[i] == L'"') {
        for (++i; i < n && line[i] != L'"'; ++i)
            program += line[i];
        if (i < n)
            ++i;
    } else {
        for (; i < n && !isBlank(line[i]); ++i)
            program += line[i];
    }
    args.push_back(program);

    for (;;) {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i >= n)
            break;
        std::wstring arg;
        bool quoted = false;
        while (i < n && (quoted || !isBlank(line[i]))) {
            const wchar_t c = line[i];
            if (c == L'\\') {
                size_t count = 0;
                for (; i < n && line[i] == L'\\'; ++i)
                    ++count;
                if (i < n && line[i] == L'"') {
                    arg.append(count / 2, L'\\');
                    if (count % 2 != 0) {
                        arg += L'"';
                        ++i;
                    }
                } else {
                    arg.append(count, L'\\');
                }
                continue;
            }
            if (c == L'"') {
                if (quoted && i + 1 < n && line[i + 1] == L'"') {
                    arg += L'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
                continue;
            }
            arg += c;
            ++i;
        }
        args.push_back(arg);
    }
    return args;
}

bool IsFileOpenForWriting(std::wstring_view path)
{
    const std::string os = ToOsPath(path);
    struct stat target {};
    if (os.empty() || ::stat(os.c_str(), &target) != 0)
        return false;
    const pid_t self = ::getpid();
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool open = false;
    while (dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (!end || *end != '\0' || pid <= 0 || pid == self)
            continue;
        const std::string fdDir = std::string("/proc/") + entry->d_name + "/fd";
        DIR* fds = ::opendir(fdDir.c_str());
        if (!fds)
            continue;
        while (dirent* fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.')
                continue;
            struct stat st {};
            if (::stat((fdDir + "/" + fd->d_name).c_str(), &st) != 0 || st.st_dev != target.st_dev ||
                st.st_ino != target.st_ino)
                continue;
            // The access mode stands in the descriptor's "flags:" line (octal).
            std::FILE* info =
                std::fopen((std::string("/proc/") + entry->d_name + "/fdinfo/" + fd->d_name).c_str(), "r");
            if (!info)
                continue;
            char line[256];
            while (std::fgets(line, sizeof line, info)) {
                unsigned long flags = 0;
                if (std::sscanf(line, "flags: %lo", &flags) == 1) {
                    open = (flags & O_ACCMODE) != O_RDONLY;
                    break;
                }
            }
            std::fclose(info);
            if (open)
                break;
        }
        ::closedir(fds);
        if (open)
            break;
    }
    ::closedir(proc);
    return open;
}

}  // namespace win
