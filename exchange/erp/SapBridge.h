#pragma once
// SapBridge: starts the outside SAP bridge program for one exchange and
// waits until it has ended, without a time limit; the user may cancel the
// wait from the error manager's wait display, which ends the bridge.
//
// The program is the setting SAP_BRIDGE_PROGRAM (default "ZeduZuvE.exe"):
// an absolute path, or a bare name found in the program folders, never in
// PATH or the current folder (see program()). It is started by argument
// vector, one argument per "KEY=value" word (a path with blanks stays one
// argument), never through a shell. The bridge needs the SAP password; a
// password never goes on a command line or into a started program's
// environment, so it is written into a new file readable by the own user
// alone, handed over as "PASSFILE=<path>", and removed when the bridge has
// ended.

#include <string>
#include <vector>

class vc_String;

class SapBridge {
public:
    // The file that hands the password to a bridge: made new, for the own
    // user alone, in the user's own temporary folder, removed when the
    // holder goes.
    class PasswordFile {
    public:
        PasswordFile() = default;
        PasswordFile(const PasswordFile&) = delete;
        PasswordFile& operator=(const PasswordFile&) = delete;
        ~PasswordFile();
        bool create(const vc_String& password);
        const std::wstring& path() const { return m_path; }

    private:
        std::wstring m_path;
    };

    // The program the setting SAP_BRIDGE_PROGRAM names (default
    // "ZeduZuvE.exe"), found as ProcessRunner::findConfiguredProgram finds
    // it; empty when it names no program that may be started.
    static std::wstring program();

    // Starts the bridge as run does, without waiting; the holder keeps the
    // password file until it goes, so the bridge must read it before then.
    static bool start(const std::vector<std::wstring>& words, const vc_String& password, PasswordFile& holder);

    // Runs the bridge with the words ("INIFILE=...", "DEFPATH=...",
    // "USER=...", "RUNNINGMODE=..." as the run needs) and, when the password
    // is not empty, "PASSFILE=" and the file holding it (UTF-8, no line
    // end). False when the program could not be started, the password file
    // could not be made (nothing is started then) or the wait was cancelled.
    static bool run(const std::vector<std::wstring>& words, const vc_String& password);
};
