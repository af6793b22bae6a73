#pragma once
// Other clients for the tests of many clients: each a process of the helper
// program (tests/client_helper.cpp) driven through pipes, one command a
// line. Every answer is awaited with a timeout, and a client that is still
// running when its object goes is killed, so a test never hangs on one.

#include <string>
#include <sys/types.h>

class ClientProcess {
public:
    // Starts the helper on the database folder root (FAILs the test when it
    // cannot).
    explicit ClientProcess(const std::string& root);
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // Sends one command and returns the answer line ("ok ...", "err <n> ...");
    // "timeout" or "gone" (and a test failure) when none comes.
    std::string ask(const std::string& command, int timeoutMs = 10000);
    // The error number of the answer: 0 for "ok", -1 when there was none.
    int error(const std::string& command);
    // The value after "ok" (FAILs and gives 0 for another answer).
    long long value(const std::string& command);

    pid_t pid() const { return m_pid; }
    // SIGKILL, then waits for the process to end (a zombie still counts as
    // running to nobody, but tidy is tidy).
    void kill();

private:
    bool readLine(std::string& line, int timeoutMs);

    pid_t m_pid = -1;
    int m_toChild = -1;
    int m_fromChild = -1;
    std::string m_buffer;
};
