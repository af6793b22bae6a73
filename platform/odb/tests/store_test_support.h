#pragma once
// Helpers of the storage tests: a temporary folder, child processes and the
// seed of the randomised tests.

#include "engine/work_pool.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace odb::test {

// A fresh folder under the temporary folder, deleted with everything in it.
class TempDir {
public:
    TempDir()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/odb-store-XXXXXX";
        if (!::mkdtemp(templ.data()))
            std::abort();
        m_path = templ;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Runs body in a child process; the child exits with body's result (99 when
// it throws) and never returns into the test.
//
// The engine's work pool is emptied for the fork and filled again after it:
// a worker that holds a lock of the allocator at the moment of the fork (the
// sanitizers' allocator is not fork-safe) would leave the child waiting for
// it for ever. The other threads of the engine, the stores' log copiers,
// hold no such lock while they wait, and the fork waits for a copy under way
// (their fork handler).
inline pid_t forkChild(const std::function<int()>& body)
{
    const std::size_t workers = odb::workerThreads();
    odb::setWorkerThreads(1);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) {
        odb::setWorkerThreads(workers);
        return pid;
    }
    // A child the test no longer waits for (an assertion failed before
    // waitChild) ends with the test process: left alone it would keep the
    // test's output open and the test run waiting for it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(98);
    int code = 99;
    try {
        code = body();
    } catch (const std::exception&) {
        code = 99;
    }
    ::_exit(code);
}

// The child's exit code, or -1 when it did not exit normally. A child still
// running after timeoutMs (one that hangs) is killed, and counts as -1: a
// test never waits for ever.
inline int waitChild(pid_t pid, int timeoutMs = 120000)
{
    int status = 0;
    for (int waited = 0;; waited += 10) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid)
            break;
        if (got < 0)
            return -1;
        if (waited >= timeoutMs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        ::usleep(10 * 1000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The seed of a randomised test: the number in VOSKARE_TEST_SEED when it is
// set, so that a failure can be replayed, else a fresh one. Tests name it in
// every failure (seedTrace).
inline unsigned testSeed()
{
    const char* text = std::getenv("VOSKARE_TEST_SEED");
    if (!text || !*text)
        return std::random_device{}();
    const std::string_view digits(text);
    unsigned seed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
    if (error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument("VOSKARE_TEST_SEED is no seed: " + std::string(digits));
    return seed;
}

inline std::string seedTrace(unsigned seed)
{
    return "seed " + std::to_string(seed) + " (replay with VOSKARE_TEST_SEED=" + std::to_string(seed) + ")";
}

}  // namespace odb::test
