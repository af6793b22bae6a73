#pragma once
// Outside programs, started from an argument vector, never through a shell:
// every argument reaches the program exactly as given, whatever blanks,
// quotes or shell characters it holds.

#include <cstdint>
#include <string>
#include <vector>

namespace win {

struct ProcessOptions {
    // The program's working folder; empty keeps ours.
    std::wstring workingDirectory;
    // Collect what the program writes to standard output (Output()).
    bool captureOutput = false;
    // With captureOutput, standard error goes into the same collection.
    bool captureErrors = false;
};

class Process {
public:
    Process();
    // A program still running is not stopped; it is left to run, and reaped
    // in the background when it ends. Collected output that was not read is
    // dropped.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // args[0] names the program: a path, or a bare name looked up in PATH.
    // Standard input is empty (/dev/null); no other open file of ours is
    // passed on. False when this object already runs a program, args is
    // empty or the program cannot be started.
    bool Start(const std::vector<std::wstring>& args, const ProcessOptions& options = {});

    // True when the program has ended within the time (INFINITE from
    // win_sync.h, 0xFFFFFFFF, waits without limit). Collects output meanwhile.
    bool Wait(uint32_t timeoutMs);
    // Ends the program at once (SIGKILL). True when it was running.
    bool Kill();

    bool IsRunning();
    bool HasEnded() const { return m_ended; }
    // Once ended: the exit status, or 128 + the signal's number when a signal
    // ended it. -1 before.
    int ExitCode() const { return m_exitCode; }
    bool EndedBySignal() const { return m_signalled; }
    uint32_t Id() const { return static_cast<uint32_t>(m_pid > 0 ? m_pid : 0); }
    // The bytes collected so far (all of them once Wait has returned true).
    const std::string& Output() const { return m_output; }
    // The system's reason when Start failed.
    const std::string& StartError() const { return m_startError; }

private:
    bool reap(bool block);
    void drain(bool toEnd);
    void closeOutput();

    int m_pid = -1;
    int m_pidFd = -1;
    int m_outFd = -1;
    bool m_ended = false;
    bool m_signalled = false;
    int m_exitCode = -1;
    std::string m_output;
    std::string m_startError;
};

} // namespace win
