#pragma once
// ProcessRunner: how the system starts outside programs. It keeps no state:
// callers make one on the stack where they need it. Every operation may run
// on any thread at once (the user-interface thread, the benchmark worker, the
// host check).
//
// A command line is one text, program and arguments, as Windows takes it.
// It is split into arguments as the started program itself would split it
// (win::CommandLineToArgv: blanks separate, double quotes group) and the
// program is started from that argument vector, never through a shell, so
// nothing in the text is expanded or run. The program is looked up in PATH
// when it names no folder; a name ending ".exe" also finds the program
// without the extension. Programs of settings that must not come from PATH
// (the report generator, the office program) are found first with
// findConfiguredProgram.
//
// Started programs get the caller's working folder and run on
// independently; only runExternalProgramWithin (and the waits built on it)
// ends a program, past its limit or when cancelled, and reads its exit
// code. Their
// environment is ow_FileUtil::programEnvironment: what a program needs of
// ours, never a secret such as DBA_PASSWORD. Windows
// shows programs normally, minimised or hidden; Linux programs have no
// window of their own, so these operations differ only in how they wait
// and where the program's input and output go.

#include "win_process.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class vc_String;
class zel_PropertyObject;
class zel_UcString;
template <class T>
class vc_Collection;

class ProcessRunner {
public:
    ProcessRunner() {}
    ~ProcessRunner() {}

    // What runIdleProgram answers while the program still runs (Windows'
    // WAIT_TIMEOUT).
    static constexpr int kStillRunning = 258;

    // Starts the program and waits, without limit, until it ends. True when
    // it was started.
    bool runExternalProgramAndWait(const zel_UcString& commandLine);
    // Starts the program and returns. With freshEnvironment the program's
    // PATH is the machine's configured one (see the source). True when it
    // was started.
    bool runExternalProgram(const zel_UcString& commandLine, bool freshEnvironment);
    // Starts the program named by args[0] with the other words as its
    // arguments, exactly as given (no splitting, no quoting), and returns.
    // For a program and a path that come from settings or data. True when it
    // was started.
    bool runExternalProgram(const std::vector<std::wstring>& args);
    // The same, hearing how the program ends: once it has, ended is called
    // with its exit code (128 + the signal's number when a signal ended it)
    // on a thread of its own, as the program may run for as long as its
    // user keeps it open. True when it was started; ended is not called
    // otherwise.
    bool runExternalProgram(const std::vector<std::wstring>& args, std::function<void(int exitCode)> ended);
    // The same, waiting without limit until the program ends.
    bool runExternalProgramAndWait(const std::vector<std::wstring>& args);
    // The same, asking cancelled about ten times a second while the program
    // runs; when it answers true the program is ended and the wait stops.
    // False when the program was not started or the wait was cancelled.
    bool runExternalProgramAndWait(const std::vector<std::wstring>& args, const std::function<bool()>& cancelled);

    // How a wait with a limit ended.
    enum class WaitEnd { NotStarted, Ended, TimedOut, Cancelled };
    // The one wait of a program of an argument vector (the waits above are
    // this one without a limit): started as runExternalProgram starts it,
    // then awaited at most limitMs (win::INFINITE: no limit), cancelled
    // (when given) asked about ten times a second. Past the limit, or once
    // cancelled answers true, the program is ended at once together with
    // every program of its process group (what a script started), and the
    // call returns when it has gone. exitCode, when given, gets the
    // program's exit code once it Ended (else -1).
    WaitEnd runExternalProgramWithin(const std::vector<std::wstring>& args, uint32_t limitMs,
                                     const std::function<bool()>& cancelled, int* exitCode = nullptr);
    // Starts the program and returns. True when it was started.
    bool runMinimizedProgram(const zel_UcString& commandLine);
    // Starts the program with our standard input, output and error and waits
    // up to the given time. True only when it ended within it; after the
    // time it runs on.
    bool runHiddenProgramAndWait(const zel_UcString& commandLine, uint32_t milliseconds);
    // Starts the program at idle priority with our standard handles and
    // waits up to one second: 0 when it ended, kStillRunning when it runs
    // on, -1 when it was not started.
    int runIdleProgram(const zel_UcString& commandLine);

    // Start the program with its standard output and error going into
    // outputLines (when given) and read them until every holder of the
    // output, the program and whatever it handed its output to, has closed
    // it. Each line becomes a new entry appended to the list (the list owns
    // it); lines end at a line feed, a carriage return before it is dropped,
    // and nothing after the last line end counts unless it is text. Without
    // a list, or when no pipe can be had, the program runs without capture
    // and the runner waits for its end. True when the program was started.
    // runHiddenProgramAndCapture also gives it a process group of its own.
    bool runExternalProgramAndCapture(const zel_UcString& commandLine, vc_Collection<vc_String>* outputLines,
                                      bool hidden);
    bool runHiddenProgramAndCapture(const zel_UcString& commandLine, vc_Collection<vc_String>* outputLines);

    // --- programs named by settings ---
    //
    // A program a setting names is run only from where the settings say:
    // an absolute path, or a bare name found in the program folders. A
    // relative path with a folder part is refused (it would depend on the
    // current folder), and neither the current folder nor PATH is searched,
    // where any program of that name could stand.
    enum class Lookup { Found, NotSet, RelativePath, NotFound };
    // The program folders: the setting PROGRAM_PATH (absolute folders
    // separated by ";", any other entry left out), else the folder of the
    // running program (the installation's program folder).
    static std::vector<std::wstring> programFolders();
    // The executable file the setting's value names (native form, drive
    // letters mapped): the absolute path, or the first program folder that
    // holds the bare name; a name ending ".exe" also finds the program
    // without the extension. program is set only when Found.
    static Lookup findConfiguredProgram(const std::wstring& configured, std::wstring& program);
    // The office program that converts documents to PDF (LibreOffice,
    // headless), for every office conversion: the setting OFFICE_PROGRAM of
    // section QBR_PDF, found as findConfiguredProgram finds it; without the
    // setting, the first of LibreOffice's usual places of installation
    // (/usr/bin/soffice, /usr/bin/libreoffice,
    // /usr/lib/libreoffice/program/soffice,
    // /usr/lib64/libreoffice/program/soffice,
    // /opt/libreoffice/program/soffice, /usr/local/bin/soffice) that holds
    // a program, else NotSet.
    static Lookup findOfficeProgram(std::wstring& program);
    // The setting's value that findOfficeProgram reads (empty when unset).
    static std::wstring officeProgramSetting();

    // The program with which documentFile is to be opened. The object's
    // "APPLICATION_CD" is stored data, so it only chooses among the
    // applications of the configuration: it names a section whose entry
    // "APP" names the program, found as findConfiguredProgram finds it
    // (explicitProgram true). A value that is a path, names no section with
    // "APP", or whose program is not there is refused: false, program empty,
    // and refusal (when given) says why. Without the value (or without an
    // object), the document's association (explicitProgram false); false,
    // program empty, when there is none.
    bool findProgramForDocument(const vc_String& documentFile, vc_String& program, zel_PropertyObject* object,
                                bool& explicitProgram, std::wstring* refusal = nullptr);

    // The two steps of capturing. createOutputPipe: a pipe and a second
    // handle of its write end (for standard error); false, with nothing left
    // open, unless all three could be had. readOutputLines: closes both
    // write handles of this process (the pipe would never end otherwise),
    // reads until the end, closes the read end and appends the lines.
    bool createOutputPipe(win::PipeHandle& readEnd, win::PipeHandle& writeEnd, win::PipeHandle& errorWriteEnd);
    void readOutputLines(vc_Collection<vc_String>* outputLines, win::PipeHandle& readEnd, win::PipeHandle& writeEnd,
                         win::PipeHandle& errorWriteEnd);
};
