#pragma once
// Helpers of the storage tests: a temporary folder and child processes.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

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
inline pid_t forkChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    int code = 99;
    try {
        code = body();
    } catch (const std::exception&) {
        code = 99;
    }
    ::_exit(code);
}

// The child's exit code, or -1 when it did not exit normally.
inline int waitChild(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace odb::test
