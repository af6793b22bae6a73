#pragma once
// A second process for tests of the change protocol against another session that holds locks: the body runs
// in a forked child, which opens its own session. Fork while this process has no session open.

#include "engine/work_pool.h"

#include <cstddef>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// A forked process with a pipe each way for one-character signals. The body
// runs in the child with its own session; its exit code is 0 when it went
// through, 2 when it raised.
class Child {
public:
    explicit Child(const std::function<void(Child&)>& body)
    {
        if (::pipe(m_toChild) != 0 || ::pipe(m_toParent) != 0)
            return;
        // The engine's work pool is emptied for the fork: a worker holding
        // a lock of the allocator at that moment (the sanitizers' allocator
        // is not fork-safe) would leave the child waiting for it for ever.
        const std::size_t workers = odb::workerThreads();
        odb::setWorkerThreads(1);
        m_pid = ::fork();
        if (m_pid != 0)
            odb::setWorkerThreads(workers);
        if (m_pid == 0) {
            ::close(m_toChild[1]);
            ::close(m_toParent[0]);
            int code = 0;
            try {
                body(*this);
            } catch (...) {
                code = 2;
            }
            ::_exit(code);
        }
        ::close(m_toChild[0]);
        ::close(m_toParent[1]);
    }
    ~Child()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_toChild[1]);
        ::close(m_toParent[0]);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // In the child: tell the parent, wait for the parent.
    void tell(char c) { (void)!::write(m_toParent[1], &c, 1); }
    void await(char c) { waitOn(m_toChild[0], c, -1); }

    // In the parent.
    void signal(char c) { (void)!::write(m_toChild[1], &c, 1); }
    bool waitFor(char c, int timeoutMs = 20000) { return waitOn(m_toParent[0], c, timeoutMs); }
    bool running() { return !m_reaped && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }
    int join()
    {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static bool waitOn(int fd, char wanted, int timeoutMs)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        char got = 0;
        return ::read(fd, &got, 1) == 1 && got == wanted;
    }

    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_toChild[2] = {-1, -1};
    int m_toParent[2] = {-1, -1};
};

}  // namespace testsupport
