#include "multi_client.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ClientProcess::ClientProcess(const std::string& root)
{
    // A client that died must not take the test down with it on the next write.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipes";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::string program = ODB_CLIENT_HELPER;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(root.c_str()), nullptr};
    const int rc = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_toChild = in[1];
    m_fromChild = out[0];
    if (rc != 0) {
        m_pid = -1;
        ADD_FAILURE() << "cannot start " << program << ": " << rc;
        return;
    }
    std::string line;
    if (!readLine(line, 10000) || line.rfind("ready ", 0) != 0)
        ADD_FAILURE() << "the client did not start: " << line;
}

ClientProcess::~ClientProcess()
{
    kill();
    if (m_toChild >= 0)
        ::close(m_toChild);
    if (m_fromChild >= 0)
        ::close(m_fromChild);
}

void ClientProcess::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

bool ClientProcess::readLine(std::string& line, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::size_t nl = m_buffer.find('\n');
        if (nl != std::string::npos) {
            line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            line = "timeout";
            return false;
        }
        pollfd p{m_fromChild, POLLIN, 0};
        const int n = ::poll(&p, 1, int(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            continue;
        char buf[4096];
        const ssize_t got = ::read(m_fromChild, buf, sizeof buf);
        if (got <= 0) {
            line = "gone";
            return false;
        }
        m_buffer.append(buf, std::size_t(got));
    }
}

std::string ClientProcess::ask(const std::string& command, int timeoutMs)
{
    if (m_pid <= 0) {
        ADD_FAILURE() << "no client for: " << command;
        return "gone";
    }
    const std::string out = command + "\n";
    if (::write(m_toChild, out.data(), out.size()) != ssize_t(out.size())) {
        ADD_FAILURE() << "cannot send: " << command;
        return "gone";
    }
    std::string line;
    if (!readLine(line, timeoutMs)) {
        ADD_FAILURE() << "no answer to: " << command << " (" << line << ")";
        kill();
    }
    return line;
}

int ClientProcess::error(const std::string& command)
{
    const std::string answer = ask(command);
    if (answer.rfind("ok", 0) == 0)
        return 0;
    if (answer.rfind("err ", 0) == 0)
        return std::atoi(answer.c_str() + 4);
    return -1;
}

long long ClientProcess::value(const std::string& command)
{
    const std::string answer = ask(command);
    if (answer.rfind("ok ", 0) != 0) {
        ADD_FAILURE() << command << ": " << answer;
        return 0;
    }
    return std::atoll(answer.c_str() + 3);
}
