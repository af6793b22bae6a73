// The information program's road on a real X server: an Xvfb of its own on
// a free display, the windows drawn through Qt's xcb platform. Skipped, with
// the reason, only where Xvfb is not installed.

#include "VskrInfo_road.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace vskrinfo_xvfb_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::RoadWalker;

// The program of that name on PATH; empty when there is none.
std::string onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

// An Xvfb that picks a free display itself (-displayfd) and goes with the
// object.
class VirtualScreen {
public:
    explicit VirtualScreen(const std::string& program)
    {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // The child's end of the pipe stays open across exec.
            const int writeEnd = ::dup(pipeEnds[1]);
            const std::string fd = std::to_string(writeEnd);
            const int quiet = ::open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                ::dup2(quiet, 1);
                ::dup2(quiet, 2);
            }
            ::execl(program.c_str(), program.c_str(), "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                    "1280x800x24", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        std::string number;
        char c = 0;
        while (m_pid > 0) {
            const ssize_t got = ::read(pipeEnds[0], &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(pipeEnds[0]);
        if (!number.empty())
            m_display = ":" + number;
    }
    ~VirtualScreen()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;
    // ":N" once the server is ready; empty when it did not start.
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

TEST_F(InfoProgramTest, TheRoadOnARealXServer)
{
    const std::string xvfb = onPath("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb, which scripts/install-deps installs): "
                        "the road on a real X server is not walked";
    makeDemo(40);
    const VirtualScreen screen(xvfb);
    ASSERT_FALSE(screen.display().empty()) << xvfb << " did not start";
    const wintest::ScopedEnv display("DISPLAY", screen.display());
    const wintest::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    RoadWalker walker("xcb");
    const int result = runOn("xcb", walker);
    expectRoadWalked(walker.report, result);
}

}  // namespace vskrinfo_xvfb_test
