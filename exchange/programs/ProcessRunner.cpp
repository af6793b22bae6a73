#include "ProcessRunner.h"

#include "ow_FileUtil.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "win_file.h"
#include "win_module.h"
#include "win_path.h"
#include "win_shell.h"
#include "win_sync.h"
#include "win_system.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The registry key of the machine's configured environment (on Linux the
// machine's environment file, see win_registry.h).
const wchar_t* const kSystemEnvironmentKey = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
// A variable referenced from the configured PATH is read into a buffer of
// this many characters; a longer one counts as empty.
constexpr std::size_t kVariableBuffer = 4096;
// Bounds of the expansion of references: a value may refer to itself,
// directly or through others, and would grow without end.
constexpr int kMaxReferences = 100;
constexpr std::size_t kMaxExpandedLength = 32767;
// How long runIdleProgram waits.
constexpr uint32_t kIdleWaitMs = 1000;
// Output is read in chunks of this size.
constexpr std::size_t kChunkSize = 1024;
// How often a wait that can be cancelled asks.
constexpr uint32_t kCancelPollMs = 100;
// Where LibreOffice is installed when no setting names the office program.
const wchar_t* const kOfficeLocations[] = {
    L"/usr/bin/soffice",
    L"/usr/bin/libreoffice",
    L"/usr/lib/libreoffice/program/soffice",
    L"/usr/lib64/libreoffice/program/soffice",
    L"/opt/libreoffice/program/soffice",
    L"/usr/local/bin/soffice",
};

// The Windows form "tool.exe" without its extension; empty for other names.
std::wstring withoutExe(const std::wstring& path)
{
    if (path.size() < 5 || path[path.size() - 5] == L'/' ||
        !win::EqualsNoCase(std::wstring_view(path).substr(path.size() - 4), L".exe"))
        return {};
    return path.substr(0, path.size() - 4);
}

std::vector<std::wstring> argumentsOf(const zel_UcString& commandLine)
{
    const wchar_t* text = commandLine.asWChar();
    return win::CommandLineToArgv(text ? text : L"");
}

// Every program gets only what a started program needs of this process's environment, never its secrets
// (DBA_PASSWORD and the like); a caller's own environment (the fresh one) is built from the same.
bool start(win::Process& process, const zel_UcString& commandLine, win::ProcessOptions options)
{
    const std::vector<std::wstring> args = argumentsOf(commandLine);
    if (!options.environment)
        options.environment = ow_FileUtil::programEnvironment();
    return !args.empty() && process.Start(args, options);
}

// --- a fresh environment -------------------------------------------------------------------------

// What a reference "%name%" in the configured PATH stands for: the value of
// that name under the same key, else the process's variable.
std::wstring referencedValue(const std::wstring& name)
{
    vc_String configured;
    if (vc_Environment::getRegLocalVar(kSystemEnvironmentKey, name, configured))
        return configured.wstr();
    std::wstring variable;
    if (!win::GetEnvironmentVariable(name, variable) || variable.size() >= kVariableBuffer)
        return {};
    return variable;
}

// Replaces the first reference, again and again from the start, so that
// references inside a replacement are expanded too. A "%" without a second
// one takes the rest of the text as the name.
std::wstring expandReferences(std::wstring value)
{
    for (int round = 0; round < kMaxReferences && value.size() <= kMaxExpandedLength; ++round) {
        const std::size_t first = value.find(L'%');
        if (first == std::wstring::npos)
            break;
        const std::size_t second = value.find(L'%', first + 1);
        const std::wstring name =
            value.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1);
        const std::wstring tail = second == std::wstring::npos ? std::wstring() : value.substr(second + 1);
        value = value.substr(0, first) + referencedValue(name) + tail;
    }
    return value;
}

// The environment a started program gets, in this process's order, with
// every PATH entry (any letter case) replaced by the machine's configured
// Path, its references expanded (from this process's variables too); the
// entry keeps its own spelling of the name. Without a configured Path the
// program gets no PATH at all.
std::vector<std::wstring> freshEnvironment()
{
    const std::vector<std::wstring> passed = ow_FileUtil::programEnvironment();
    std::vector<std::wstring> block;
    for (const std::wstring& entry : win::GetEnvironmentStrings()) {
        if (entry.size() < 5 || !win::EqualsNoCase(std::wstring_view(entry).substr(0, 5), L"PATH=")) {
            if (std::find(passed.begin(), passed.end(), entry) != passed.end())
                block.push_back(entry);
            continue;
        }
        vc_String configured;
        if (!vc_Environment::getRegLocalVar(kSystemEnvironmentKey, L"Path", configured))
            continue;
        block.push_back(entry.substr(0, 5) + expandReferences(configured.wstr()));
    }
    return block;
}

// --- captured output ----------------------------------------------------------------------------

void appendLines(vc_Collection<vc_String>& lines, const std::wstring& text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        const bool ended = end != std::wstring::npos;
        if (!ended)
            end = text.size();
        std::size_t length = end - start;
        if (ended && length > 0 && text[end - 1] == L'\r')
            --length;
        lines.append(new vc_String(text.substr(start, length)));
        start = ended ? end + 1 : end;
    }
}

bool runCapturing(ProcessRunner& runner, const zel_UcString& commandLine, vc_Collection<vc_String>* outputLines,
                  bool ownProcessGroup)
{
    win::PipeHandle readEnd = win::kNoPipe;
    win::PipeHandle writeEnd = win::kNoPipe;
    win::PipeHandle errorWriteEnd = win::kNoPipe;
    const bool piped = outputLines && runner.createOutputPipe(readEnd, writeEnd, errorWriteEnd);

    win::ProcessOptions options;
    options.newProcessGroup = ownProcessGroup;
    if (piped) {
        options.standardOutput = writeEnd;
        options.standardError = errorWriteEnd;
    }
    // The program is not waited for when its output is read: it runs on,
    // and its end is collected in the background once this object goes.
    win::Process process;
    if (!start(process, commandLine, options)) {
        win::ClosePipeHandle(readEnd);
        win::ClosePipeHandle(writeEnd);
        win::ClosePipeHandle(errorWriteEnd);
        return false;
    }
    if (!piped) {
        process.Wait(win::INFINITE);
        return true;
    }
    runner.readOutputLines(outputLines, readEnd, writeEnd, errorWriteEnd);
    return true;
}

// A stored application code is a configuration section's name, never a
// path: nothing a database holds may name the file that is run.
bool namesAPath(const std::wstring& application)
{
    return application.find_first_of(L"/\\:") != std::wstring::npos || application == L"." || application == L"..";
}

}  // namespace

bool ProcessRunner::runExternalProgramAndWait(const zel_UcString& commandLine)
{
    win::ProcessOptions options;
    options.newProcessGroup = true;
    win::Process process;
    if (!start(process, commandLine, options))
        return false;
    process.Wait(win::INFINITE);
    return true;
}

bool ProcessRunner::runExternalProgram(const zel_UcString& commandLine, bool freshEnvironmentWanted)
{
    win::ProcessOptions options;
    options.newProcessGroup = true;
    if (freshEnvironmentWanted)
        options.environment = freshEnvironment();
    win::Process process;
    return start(process, commandLine, options);
}

bool ProcessRunner::runExternalProgram(const std::vector<std::wstring>& args)
{
    if (args.empty() || args.front().empty())
        return false;
    win::ProcessOptions options;
    options.newProcessGroup = true;
    options.environment = ow_FileUtil::programEnvironment();
    win::Process process;
    return process.Start(args, options);
}

bool ProcessRunner::runExternalProgram(const std::vector<std::wstring>& args, std::function<void(int)> ended)
{
    if (args.empty() || args.front().empty())
        return false;
    win::ProcessOptions options;
    options.newProcessGroup = true;
    options.environment = ow_FileUtil::programEnvironment();
    auto process = std::make_unique<win::Process>();
    if (!process->Start(args, options))
        return false;
    // The program may run for as long as the user keeps its window open:
    // its end is awaited apart, and neither blocks the caller nor keeps
    // the program from outliving ours.
    std::thread([process = std::move(process), ended = std::move(ended)] {
        process->Wait(win::INFINITE);
        if (ended)
            ended(process->ExitCode());
    }).detach();
    return true;
}

bool ProcessRunner::runExternalProgramAndWait(const std::vector<std::wstring>& args)
{
    return runExternalProgramAndWait(args, std::function<bool()>());
}

bool ProcessRunner::runExternalProgramAndWait(const std::vector<std::wstring>& args,
                                              const std::function<bool()>& cancelled)
{
    return runExternalProgramWithin(args, win::INFINITE, cancelled) == WaitEnd::Ended;
}

ProcessRunner::WaitEnd ProcessRunner::runExternalProgramWithin(const std::vector<std::wstring>& args, uint32_t limitMs,
                                                               const std::function<bool()>& cancelled, int* exitCode)
{
    if (exitCode)
        *exitCode = -1;
    if (args.empty() || args.front().empty())
        return WaitEnd::NotStarted;
    win::ProcessOptions options;
    // A group of its own, so that ending it ends what it started as well.
    options.newProcessGroup = true;
    options.environment = ow_FileUtil::programEnvironment();
    win::Process process;
    if (!process.Start(args, options))
        return WaitEnd::NotStarted;
    const auto ended = [&] {
        if (exitCode)
            *exitCode = process.ExitCode();
        return WaitEnd::Ended;
    };
    if (!cancelled && limitMs == win::INFINITE) {
        process.Wait(win::INFINITE);
        return ended();
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        uint32_t slice = kCancelPollMs;
        if (limitMs != win::INFINITE) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            slice = static_cast<uint32_t>(std::clamp<long long>(left, 0, kCancelPollMs));
        }
        if (process.Wait(slice))
            return ended();
        const bool late = limitMs != win::INFINITE && Clock::now() >= deadline;
        if (late || (cancelled && cancelled())) {
            process.Kill();
            process.Wait(win::INFINITE);
            return late ? WaitEnd::TimedOut : WaitEnd::Cancelled;
        }
    }
}

bool ProcessRunner::runMinimizedProgram(const zel_UcString& commandLine)
{
    win::ProcessOptions options;
    options.newProcessGroup = true;
    win::Process process;
    return start(process, commandLine, options);
}

bool ProcessRunner::runHiddenProgramAndWait(const zel_UcString& commandLine, uint32_t milliseconds)
{
    win::ProcessOptions options;
    options.inheritInput = true;
    win::Process process;
    return start(process, commandLine, options) && process.Wait(milliseconds);
}

int ProcessRunner::runIdleProgram(const zel_UcString& commandLine)
{
    win::ProcessOptions options;
    options.inheritInput = true;
    options.idlePriority = true;
    win::Process process;
    if (!start(process, commandLine, options))
        return -1;
    return process.Wait(kIdleWaitMs) ? 0 : kStillRunning;
}

bool ProcessRunner::runExternalProgramAndCapture(const zel_UcString& commandLine, vc_Collection<vc_String>* outputLines,
                                                 bool)
{
    return runCapturing(*this, commandLine, outputLines, false);
}

bool ProcessRunner::runHiddenProgramAndCapture(const zel_UcString& commandLine, vc_Collection<vc_String>* outputLines)
{
    return runCapturing(*this, commandLine, outputLines, true);
}

bool ProcessRunner::createOutputPipe(win::PipeHandle& readEnd, win::PipeHandle& writeEnd,
                                     win::PipeHandle& errorWriteEnd)
{
    errorWriteEnd = win::kNoPipe;
    if (!win::CreatePipe(readEnd, writeEnd))
        return false;
    if (win::DuplicatePipeHandle(writeEnd, errorWriteEnd))
        return true;
    win::ClosePipeHandle(readEnd);
    win::ClosePipeHandle(writeEnd);
    return false;
}

void ProcessRunner::readOutputLines(vc_Collection<vc_String>* outputLines, win::PipeHandle& readEnd,
                                    win::PipeHandle& writeEnd, win::PipeHandle& errorWriteEnd)
{
    win::ClosePipeHandle(writeEnd);
    win::ClosePipeHandle(errorWriteEnd);
    // Until every holder of the write end has closed it. A read that fails
    // for another reason ends the reading as well.
    std::string bytes;
    char chunk[kChunkSize];
    for (long n; (n = win::ReadPipe(readEnd, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, static_cast<std::size_t>(n));
    win::ClosePipeHandle(readEnd);
    // Converted once, whole: a character of the narrow code page may span
    // two chunks.
    if (outputLines && !bytes.empty())
        appendLines(*outputLines, vc_String(bytes.data(), static_cast<int>(bytes.size())).wstr());
}

std::vector<std::wstring> ProcessRunner::programFolders()
{
    std::vector<std::wstring> folders;
    const std::wstring configured = settings::ProgramPath.text().wstr();
    if (!configured.empty()) {
        for (const std::wstring& entry : vc_split(configured, L';')) {
            const std::wstring folder = win::ToNativePath(entry);
            if (!folder.empty() && folder.front() == L'/')
                folders.push_back(folder);
        }
        return folders;
    }
    const win::PathParts running = win::SplitPath(win::GetModuleFileName());
    const std::wstring own = win::ToNativePath(running.drive + running.dir);
    if (!own.empty() && own.front() == L'/')
        folders.push_back(own);
    return folders;
}

ProcessRunner::Lookup ProcessRunner::findConfiguredProgram(const std::wstring& configured, std::wstring& program)
{
    const std::wstring name = win::ToNativePath(configured);
    if (name.empty())
        return Lookup::NotSet;
    // The file itself, else the Windows form's file without ".exe".
    const auto executable = [&program](const std::wstring& path) {
        for (const std::wstring& candidate : {path, withoutExe(path)}) {
            if (!candidate.empty() && win::IsExecutableFile(candidate)) {
                program = candidate;
                return true;
            }
        }
        return false;
    };
    if (name.front() == L'/')
        return executable(name) ? Lookup::Found : Lookup::NotFound;
    if (name.find(L'/') != std::wstring::npos || name == L"." || name == L"..")
        return Lookup::RelativePath;
    for (std::wstring folder : programFolders()) {
        while (folder.size() > 1 && folder.back() == L'/')
            folder.pop_back();
        if (executable(folder + (folder == L"/" ? L"" : L"/") + name))
            return Lookup::Found;
    }
    return Lookup::NotFound;
}

std::wstring ProcessRunner::officeProgramSetting()
{
    return settings::OfficeProgram.text().wstr();
}

ProcessRunner::Lookup ProcessRunner::findOfficeProgram(std::wstring& program)
{
    const std::wstring configured = officeProgramSetting();
    if (!configured.empty())
        return findConfiguredProgram(configured, program);
    for (const wchar_t* location : kOfficeLocations) {
        if (win::IsExecutableFile(location)) {
            program = location;
            return Lookup::Found;
        }
    }
    return Lookup::NotSet;
}

bool ProcessRunner::findProgramForDocument(const vc_String& documentFile, vc_String& program,
                                           zel_PropertyObject* object, bool& explicitProgram, std::wstring* refusal)
{
    explicitProgram = false;
    if (refusal)
        refusal->clear();
    const std::wstring application = object ? object->getPropertyValue(L"APPLICATION_CD").wstr() : std::wstring();
    if (!application.empty()) {
        const auto refuse = [&](const std::wstring& why) {
            program = vc_String();
            if (refusal)
                *refusal = why;
            return false;
        };
        if (namesAPath(application))
            return refuse(L"The document's application \"" + application +
                          L"\" is a path; only an application of the configuration may open it.");
        const std::wstring configured = vc_Environment::getEntry(vc_String(application), vc_String(L"APP")).wstr();
        if (configured.empty())
            return refuse(L"The document's application \"" + application +
                          L"\" is not configured (no entry APP in a section of that name).");
        std::wstring found;
        switch (findConfiguredProgram(configured, found)) {
        case Lookup::Found:
            program = vc_String(found);
            explicitProgram = true;
            return true;
        case Lookup::RelativePath:
            return refuse(L"The program of application \"" + application +
                          L"\" (entry APP) is named by a relative path, which is not accepted: " + configured);
        case Lookup::NotSet:
        case Lookup::NotFound:
            break;
        }
        return refuse(L"The program of application \"" + application + L"\" (entry APP) was not found: " + configured);
    }
    std::wstring associated;
    if (win::FindExecutable(documentFile.wstr(), associated) <= 32) {
        program = vc_String();
        return false;
    }
    program = associated;
    return true;
}
