#pragma once
// Outside programs, started from an argument vector, never through a shell:
// every argument reaches the program exactly as given, whatever blanks,
// quotes or shell characters it holds.
//
// Starting is safe from several threads at once: no pipe or file of ours
// reaches a program unless its ProcessOptions hand it over, so one thread's
// program never holds another thread's output pipe open.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// One end of an anonymous pipe (Windows: a pipe HANDLE). Both ends of a new
// pipe stay with this process; a program gets one only as its standard
// output or error through ProcessOptions.
using PipeHandle = int;
inline constexpr PipeHandle kNoPipe = -1;

// Windows' CreatePipe: false (and both ends kNoPipe) when no pipe can be had.
bool CreatePipe(PipeHandle& readEnd, PipeHandle& writeEnd);
// Windows' DuplicateHandle: a second handle of the same pipe end.
bool DuplicatePipeHandle(PipeHandle handle, PipeHandle& copy);
// Windows' ReadFile on a pipe: waits for data and reads at most size bytes.
// The number of bytes read; 0 once every holder of the write end has closed
// it (Windows reports the broken pipe); -1 when reading fails otherwise.
long ReadPipe(PipeHandle readEnd, char* buffer, std::size_t size);
// Windows' WriteFile on a pipe: writes all size bytes. False when the pipe
// cannot take them (every reader has closed it).
bool WritePipe(PipeHandle writeEnd, const char* data, std::size_t size);
// Closes the handle and sets it to kNoPipe; nothing for kNoPipe.
void ClosePipeHandle(PipeHandle& handle);

struct ProcessOptions {
    // The program's working folder; empty keeps ours.
    std::wstring workingDirectory;
    // Collect what the program writes to standard output (Output()).
    bool captureOutput = false;
    // With captureOutput, standard error goes into the same collection.
    bool captureErrors = false;
    // Without capture: pipe ends of ours that become the program's standard
    // output and error; kNoPipe leaves ours.
    PipeHandle standardOutput = kNoPipe;
    PipeHandle standardError = kNoPipe;
    // Standard input: ours when true, else empty (/dev/null).
    bool inheritInput = false;
    // A read end of ours that becomes the program's standard input (before
    // inheritInput is looked at); kNoPipe leaves the choice above.
    PipeHandle standardInput = kNoPipe;
    // The program leads a process group of its own, so that what is meant for
    // ours (a Ctrl+C at the terminal) does not reach it.
    bool newProcessGroup = false;
    // The program runs only when the machine has nothing else to do.
    bool idlePriority = false;
    // The program's whole environment as "NAME=value" entries; without it
    // the program gets ours.
    std::optional<std::vector<std::wstring>> environment;
};

// A small environment for a helper program, for ProcessOptions::environment:
// of ours only what any program needs to run (PATH, HOME, USER, LOGNAME,
// LANG, LANGUAGE, the LC_ variables, TZ, TMPDIR, LD_LIBRARY_PATH and the
// sanitizers' options) and the variables named in alsoKept, those that are
// set; a name in alsoKept ending in "*" keeps every variable whose name
// begins with the rest ("VOSKARE_DRIVE_*"). Nothing else of ours reaches the
// program: no password or other secret a variable of ours may hold.
std::vector<std::wstring> MinimalEnvironment(const std::vector<std::wstring>& alsoKept = {});
// The same for a program that works on the user's desktop (an editor, a
// viewer, the desktop's opener): MinimalEnvironment with, besides alsoKept,
// what finds the desktop session and its settings (DISPLAY,
// WAYLAND_DISPLAY, XAUTHORITY, DBUS_SESSION_BUS_ADDRESS, DESKTOP_SESSION,
// the XDG_ variables, TERM and SHELL).
std::vector<std::wstring> DesktopEnvironment(const std::vector<std::wstring>& alsoKept = {});

class Process {
public:
    Process();
    // A program still running is not stopped; it is left to run, and reaped
    // in the background when it ends. Collected output that was not read is
    // dropped.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // args[0] names the program: a path, or a bare name looked up in the
    // absolute folders of PATH (never the current folder, which an empty or
    // relative entry of PATH would name). A name ending ".exe" (the Windows form the system's command lines use)
    // that names no program is tried without the extension. No open file of
    // ours beyond standard output and error and what the options hand over
    // is passed on. False when this object already runs a program, args is
    // empty or the program cannot be started.
    bool Start(const std::vector<std::wstring>& args, const ProcessOptions& options = {});

    // True when the program has ended within the time (INFINITE from
    // win_sync.h, 0xFFFFFFFF, waits without limit). Collects output meanwhile.
    bool Wait(uint32_t timeoutMs);
    // Ends the program at once (SIGKILL); a program started with
    // newProcessGroup is ended with every program of its group, so that
    // what a script or starter program started stops with it. True when it
    // was running.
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
    bool m_ownGroup = false;
    int m_pidFd = -1;
    int m_outFd = -1;
    bool m_ended = false;
    bool m_signalled = false;
    int m_exitCode = -1;
    std::string m_output;
    std::string m_startError;
};

// Whether the path names a regular file (links followed) that this process
// may run as a program.
bool IsExecutableFile(std::wstring_view path);

// Whether a process other than this one has the file open for writing (what
// Windows' sharing rules refuse an "r+" open for). Linux locks nothing on
// open, so the processes' open files are looked at (/proc/<pid>/fd, those
// of this user's processes that can be read). False when nothing is there.
bool IsFileOpenForWriting(std::wstring_view path);

// A Windows command line split into arguments as Windows programs split
// theirs (CommandLineToArgvW): blanks and tabs separate; double quotes group
// and are dropped; 2n backslashes before a quote give n backslashes and the
// quote acts, 2n+1 give n backslashes and a literal quote; other backslashes
// are kept; "" inside quotes gives one literal quote. The program name (the
// first argument) ends at the first blank, or at the closing quote when it
// starts with one, and knows no escapes.
std::vector<std::wstring> CommandLineToArgv(std::wstring_view commandLine);

}  // namespace win
