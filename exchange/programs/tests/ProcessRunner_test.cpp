#include "ProcessRunner.h"

#include "win_test_support.h"

#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "win_codepage.h"
#include "win_sync.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using wintest::readBytes;
using wintest::ScopedEnv;
using wintest::TempDir;
using wintest::writeBytes;

// A list of output lines that deletes its entries, as the callers do.
struct Lines {
    Lines() = default;
    explicit Lines(const char* first) { list.append(new vc_String(first)); }
    ~Lines() { list.clearAndDestroy(); }
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;

    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (uint32_t i = 0; i < list.count(); ++i)
            result.push_back(win::wideToUtf8(list.at(i)->wstr()));
        return result;
    }

    vc_Collection<vc_String> list;
};

using Strings = std::vector<std::string>;

using wintest::appears;

class Runner : public ::testing::Test {
protected:
    void SetUp() override { useIni(""); }
    void TearDown() override
    {
        ini.reset();
        vc_Environment::reload();
    }

    // The suite's INI file; unnamed holds entries before the first section.
    void useIni(const std::string& unnamed)
    {
        writeBytes(dir.file("voskare.ini"), unnamed + "[GLOBAL]\nPRJ_PATH=" + dir.path() + "\n");
        ini.reset();
        ini.emplace("VOSKARE_INI", dir.file("voskare.ini"));
        vc_Environment::reload();
    }

    // A command line that starts the fake program with the given arguments.
    static zel_UcString command(const std::string& arguments)
    {
        return zel_UcString(win::utf8ToWide("\"" + std::string(FAKE_PROGRAM) + "\" " + arguments).c_str());
    }

    TempDir dir;
    std::optional<ScopedEnv> ini;
    ProcessRunner runner;
};

// --- capturing ------------------------------------------------------------------------------------

using Capture = std::function<bool(ProcessRunner&, const zel_UcString&, vc_Collection<vc_String>*)>;

const std::vector<std::pair<const char*, Capture>>& captureOperations()
{
    static const std::vector<std::pair<const char*, Capture>> operations = {
        {"runExternalProgramAndCapture",
         [](ProcessRunner& r, const zel_UcString& c, vc_Collection<vc_String>* l) {
             return r.runExternalProgramAndCapture(c, l, false);
         }},
        {"runExternalProgramAndCapture hidden",
         [](ProcessRunner& r, const zel_UcString& c, vc_Collection<vc_String>* l) {
             return r.runExternalProgramAndCapture(c, l, true);
         }},
        {"runHiddenProgramAndCapture", [](ProcessRunner& r, const zel_UcString& c,
                                          vc_Collection<vc_String>* l) { return r.runHiddenProgramAndCapture(c, l); }},
    };
    return operations;
}

TEST_F(Runner, CaptureAppendsTheLinesOfOutputAndErrorsInOrder)
{
    for (const auto& [name, capture] : captureOperations()) {
        SCOPED_TRACE(name);
        Lines lines("held before");
        ASSERT_TRUE(capture(runner, command("lines alpha \"beta gamma\" \"\" last"), &lines.list));
        EXPECT_EQ(lines.texts(), (Strings{"held before", "alpha", "beta gamma", "", "last"}));

        Lines errors;
        ASSERT_TRUE(capture(runner, command("stderr oops"), &errors.list));
        EXPECT_EQ(errors.texts(), (Strings{"oops"}));
    }
}

TEST_F(Runner, CaptureReadsUntilEveryHolderOfTheOutputHasClosedIt)
{
    for (const auto& [name, capture] : captureOperations()) {
        SCOPED_TRACE(name);
        // The program ends at once; the child it leaves behind writes later.
        Lines lines;
        ASSERT_TRUE(capture(runner, command("child 300 late"), &lines.list));
        EXPECT_EQ(lines.texts(), (Strings{"parent", "late"}));
    }
}

TEST_F(Runner, AProgramWithoutOutputLeavesTheListAsItWas)
{
    for (const auto& [name, capture] : captureOperations()) {
        SCOPED_TRACE(name);
        Lines lines("held before");
        EXPECT_TRUE(capture(runner, command("exit 3"), &lines.list)) << "the exit code is not read";
        EXPECT_EQ(lines.texts(), (Strings{"held before"}));
    }
}

TEST_F(Runner, WithoutAListTheProgramRunsUncapturedAndIsWaitedFor)
{
    for (const auto& [name, capture] : captureOperations()) {
        SCOPED_TRACE(name);
        const std::string marker = dir.file(std::string("slept-") + std::to_string(::rand()));
        ASSERT_TRUE(capture(runner, command("sleep 100 " + marker), nullptr));
        EXPECT_EQ(::access(marker.c_str(), F_OK), 0) << "returned before the program ended";
    }
}

TEST_F(Runner, ACapturedProgramReadsNoInput)
{
    Lines lines;
    ASSERT_TRUE(runner.runExternalProgramAndCapture(command("input"), &lines.list, true));
    EXPECT_EQ(lines.texts(), (Strings{"eof"}));
}

TEST_F(Runner, ArgumentsArriveAsTheCommandLineGroupsThem)
{
    Lines lines;
    ASSERT_TRUE(runner.runHiddenProgramAndCapture(command("args \"two words\" $HOME a;b|c `id` \\\"q\\\" C:\\dir\\"),
                                                  &lines.list));
    EXPECT_EQ(lines.texts(), (Strings{"[two words]", "[$HOME]", "[a;b|c]", "[`id`]", "[\"q\"]", "[C:\\dir\\]"}));
}

TEST_F(Runner, ProgramsRunInTheCallersFolder)
{
    char here[4096] = "";
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    Lines lines;
    ASSERT_TRUE(runner.runHiddenProgramAndCapture(command("cwd"), &lines.list));
    EXPECT_EQ(lines.texts(), (Strings{here}));
}

TEST_F(Runner, AProgramStartedMeanwhileDoesNotHoldACaptureOpen)
{
    win::PipeHandle readEnd = win::kNoPipe;
    win::PipeHandle writeEnd = win::kNoPipe;
    win::PipeHandle errorWriteEnd = win::kNoPipe;
    ASSERT_TRUE(runner.createOutputPipe(readEnd, writeEnd, errorWriteEnd));
    EXPECT_NE(errorWriteEnd, writeEnd);

    // Started while the pipe is open in this process, as another thread may.
    const std::string marker = dir.file("viewer-ended");
    ASSERT_TRUE(runner.runExternalProgram(command("sleep 3000 " + marker), false));

    Lines lines("held before");
    runner.readOutputLines(&lines.list, readEnd, writeEnd, errorWriteEnd);
    EXPECT_NE(::access(marker.c_str(), F_OK), 0) << "the reading waited for the other program";
    EXPECT_EQ(readEnd, win::kNoPipe);
    EXPECT_EQ(writeEnd, win::kNoPipe);
    EXPECT_EQ(errorWriteEnd, win::kNoPipe);
    EXPECT_EQ(lines.texts(), (Strings{"held before"}));
}

TEST_F(Runner, CapturesOnSeveralThreadsKeepToTheirOwnOutput)
{
    constexpr int kThreads = 6;
    std::vector<Strings> results(kThreads);
    std::vector<bool> started(kThreads, false);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ProcessRunner own;
            Lines lines;
            const std::string id = "t" + std::to_string(t);
            for (int round = 0; round < 5; ++round)
                started[t] = own.runHiddenProgramAndCapture(command("lines " + id + "a " + id + "b"), &lines.list);
            results[t] = lines.texts();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        const std::string id = "t" + std::to_string(t);
        Strings expected;
        for (int round = 0; round < 5; ++round) {
            expected.push_back(id + "a");
            expected.push_back(id + "b");
        }
        EXPECT_TRUE(started[t]);
        EXPECT_EQ(results[t], expected);
    }
}

// --- starting and waiting ---------------------------------------------------------------------------

TEST_F(Runner, AMissingProgramStartsFromNoOperation)
{
    const zel_UcString missing(L"/no/such/program --flag");
    const zel_UcString empty(L"  ");
    for (const zel_UcString* line : {&missing, &empty}) {
        Lines lines("held before");
        EXPECT_FALSE(runner.runExternalProgramAndWait(*line));
        EXPECT_FALSE(runner.runExternalProgram(*line, false));
        EXPECT_FALSE(runner.runExternalProgram(*line, true));
        EXPECT_FALSE(runner.runMinimizedProgram(*line));
        EXPECT_FALSE(runner.runHiddenProgramAndWait(*line, 1000));
        EXPECT_EQ(runner.runIdleProgram(*line), -1);
        EXPECT_FALSE(runner.runExternalProgramAndCapture(*line, &lines.list, false));
        EXPECT_FALSE(runner.runExternalProgramAndCapture(*line, nullptr, true));
        EXPECT_FALSE(runner.runHiddenProgramAndCapture(*line, &lines.list));
        EXPECT_EQ(lines.texts(), (Strings{"held before"}));
    }
}

TEST_F(Runner, HiddenWaitHonoursItsDeadlineAndLeavesTheProgramRunning)
{
    const std::string marker = dir.file("sleeper-ended");
    EXPECT_FALSE(runner.runHiddenProgramAndWait(command("sleep 400 " + marker), 50));
    EXPECT_NE(::access(marker.c_str(), F_OK), 0);
    EXPECT_TRUE(appears(marker)) << "the program was ended at the deadline";

    EXPECT_TRUE(runner.runHiddenProgramAndWait(command("exit 3"), 10000)) << "ended in time; exit code not read";
}

TEST_F(Runner, WaitingRunsWaitForTheEndWhateverTheExitCode)
{
    const std::string marker = dir.file("waited");
    EXPECT_TRUE(runner.runExternalProgramAndWait(command("sleep 100 " + marker)));
    EXPECT_EQ(::access(marker.c_str(), F_OK), 0);
    EXPECT_TRUE(runner.runExternalProgramAndWait(command("exit 3")));
}

TEST_F(Runner, ProgramsStartedWithoutWaitingRunOnTheirOwn)
{
    const std::string first = dir.file("first");
    const std::string second = dir.file("second");
    EXPECT_TRUE(runner.runExternalProgram(command("sleep 50 " + first), false));
    EXPECT_TRUE(runner.runMinimizedProgram(command("sleep 50 " + second)));
    EXPECT_TRUE(appears(first));
    EXPECT_TRUE(appears(second));
}

// A program started without waiting, whose end is heard: the call returns
// while it runs, and its exit code comes once it has ended; a program that
// cannot start is said at once and its end never comes.
TEST_F(Runner, AProgramsEndIsHeardWithItsExitCode)
{
    const struct {
        const wchar_t* script;
        int exitCode;
    } cases[] = {{L"sleep 0.2; exit 3", 3}, {L"sleep 0.2", 0}, {L"kill -TERM $$", 128 + 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(win::wideToUtf8(c.script));
        std::atomic<int> heard{-2};
        const std::vector<std::wstring> args{L"/bin/sh", L"-c", c.script};
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(runner.runExternalProgram(args, [&heard](int code) { heard = code; }));
        if (c.exitCode != 128 + 15) {
            EXPECT_EQ(heard.load(), -2) << "the call does not wait for the end";
        }
        while (heard.load() == -2 && std::chrono::steady_clock::now() - started < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(heard.load(), c.exitCode);
    }
    bool heard = false;
    EXPECT_FALSE(runner.runExternalProgram(std::vector<std::wstring>{dir.wfile("no such program")},
                                           [&heard](int) { heard = true; }));
    EXPECT_FALSE(heard);
}

TEST_F(Runner, AnIdleProgramTellsWhetherItEndedWithinASecond)
{
    // An idle program runs only while a core has nothing else to do: on a
    // machine kept busy by other work even a program that ends at once may
    // not have ended within the second. It is started again (a bounded number
    // of times) until the machine gave it its moment.
    int ended = ProcessRunner::kStillRunning;
    for (int attempt = 0; attempt < 30 && ended == ProcessRunner::kStillRunning; ++attempt)
        ended = runner.runIdleProgram(command("exit 3"));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(runner.runIdleProgram(command("sleep 3000")), ProcessRunner::kStillRunning);
}

// Whatever operation starts it, a program gets what it needs of this process's environment (the
// installation, the databases, drive folders, the desktop) and nothing else: no password or other secret.
TEST_F(Runner, NoOperationHandsASecretToTheProgram)
{
    ScopedEnv password("DBA_PASSWORD", std::string("s3cret"));
    ScopedEnv other("VOSKARE_TEST_SECRET", std::string("s3cret too"));
    ScopedEnv databases("VERSANT_DB", dir.file("db"));
    ScopedEnv drive("VOSKARE_DRIVE_Q", std::string("/srv/q"));
    ScopedEnv desktop("XDG_CONFIG_HOME", dir.file("config"));
    // What the Jet helpers set for the programs started after them.
    ScopedEnv jet("VSKR_ADO64COM32", std::string("ON"));
    const std::string names =
        "DBA_PASSWORD VOSKARE_TEST_SECRET VOSKARE_INI VERSANT_DB VOSKARE_DRIVE_Q XDG_CONFIG_HOME VSKR_ADO64COM32";
    const std::string expected =
        "DBA_PASSWORD unset\nVOSKARE_TEST_SECRET unset\nVOSKARE_INI=" + dir.file("voskare.ini") +
        "\nVERSANT_DB=" + dir.file("db") + "\nVOSKARE_DRIVE_Q=/srv/q\nXDG_CONFIG_HOME=" + dir.file("config") +
        "\nVSKR_ADO64COM32=ON\n";
    using Start = std::function<bool(ProcessRunner&, const zel_UcString&)>;
    const std::vector<std::pair<const char*, Start>> operations = {
        {"runExternalProgramAndWait",
         [](ProcessRunner& r, const zel_UcString& c) { return r.runExternalProgramAndWait(c); }},
        {"runExternalProgram", [](ProcessRunner& r, const zel_UcString& c) { return r.runExternalProgram(c, false); }},
        {"runExternalProgram fresh",
         [](ProcessRunner& r, const zel_UcString& c) { return r.runExternalProgram(c, true); }},
        {"runMinimizedProgram", [](ProcessRunner& r, const zel_UcString& c) { return r.runMinimizedProgram(c); }},
        {"runHiddenProgramAndWait",
         [](ProcessRunner& r, const zel_UcString& c) { return r.runHiddenProgramAndWait(c, 10000); }},
        {"runIdleProgram", [](ProcessRunner& r, const zel_UcString& c) { return r.runIdleProgram(c) != -1; }},
        {"runExternalProgramAndCapture",
         [](ProcessRunner& r, const zel_UcString& c) {
             Lines lines;
             return r.runExternalProgramAndCapture(c, &lines.list, false);
         }},
        {"runHiddenProgramAndCapture",
         [](ProcessRunner& r, const zel_UcString& c) {
             Lines lines;
             return r.runHiddenProgramAndCapture(c, &lines.list);
         }},
    };
    int run = 0;
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        const std::string file = dir.file("seen-" + std::to_string(++run));
        ASSERT_TRUE(operation(runner, command("env-to " + file + " " + names)));
        ASSERT_TRUE(appears(file));
        EXPECT_EQ(readBytes(file), expected);
    }

    // The same for the operations on an argument vector (programs and files named by settings and data).
    using Args = std::vector<std::wstring>;
    using StartArgs = std::function<bool(ProcessRunner&, const Args&)>;
    const std::vector<std::pair<const char*, StartArgs>> vectorOperations = {
        {"runExternalProgram", [](ProcessRunner& r, const Args& a) { return r.runExternalProgram(a); }},
        {"runExternalProgram heard", [](ProcessRunner& r, const Args& a) { return r.runExternalProgram(a, {}); }},
        {"runExternalProgramAndWait", [](ProcessRunner& r, const Args& a) { return r.runExternalProgramAndWait(a); }},
        {"runExternalProgramAndWait cancellable",
         [](ProcessRunner& r, const Args& a) { return r.runExternalProgramAndWait(a, [] { return false; }); }},
        {"runExternalProgramWithin",
         [](ProcessRunner& r, const Args& a) {
             return r.runExternalProgramWithin(a, 10000, {}) == ProcessRunner::WaitEnd::Ended;
         }},
    };
    for (const auto& [name, operation] : vectorOperations) {
        SCOPED_TRACE(name);
        const std::string file = dir.file("seen-" + std::to_string(++run));
        Args args = {win::utf8ToWide(FAKE_PROGRAM), L"env-to", win::utf8ToWide(file)};
        for (const char* variable : {"DBA_PASSWORD", "VOSKARE_TEST_SECRET", "VOSKARE_INI", "VERSANT_DB",
                                     "VOSKARE_DRIVE_Q", "XDG_CONFIG_HOME", "VSKR_ADO64COM32"})
            args.push_back(win::utf8ToWide(variable));
        ASSERT_TRUE(operation(runner, args));
        ASSERT_TRUE(appears(file));
        EXPECT_EQ(readBytes(file), expected);
    }
}

// --- the one wait with a limit ----------------------------------------------------------------------

// A program that ends in time is waited for to its end; one past the limit, or whose wait is cancelled,
// is ended at once with what it started, and the call says which; one that cannot start says so.
TEST_F(Runner, TheLimitedWaitEndsTheProgramPastItsLimitOrOnCancel)
{
    using End = ProcessRunner::WaitEnd;
    const std::wstring fake = win::utf8ToWide(FAKE_PROGRAM);
    struct Case {
        const char* what;
        std::vector<std::wstring> args;
        uint32_t limitMs;
        int cancelAfterAsks;  // -1: no cancel given; else cancelled from that ask on
        End expected;
        int exitCode;
    };
    const std::string late = dir.file("late");
    const std::string orphan = dir.file("orphan");
    // A script whose own program (the shell) waits while a program it started would go on.
    const std::wstring script = L"(sleep 0.3; touch " + win::utf8ToWide(orphan) + L") & sleep 20";
    const std::vector<Case> cases = {
        {"ends in time", {fake, L"exit", L"3"}, 5000, -1, End::Ended, 3},
        {"ends in time, cancel never answered", {fake, L"sleep", L"50"}, win::INFINITE, 1000, End::Ended, 0},
        {"past the limit", {fake, L"sleep", L"20000", win::utf8ToWide(late)}, 200, -1, End::TimedOut, -1},
        {"past the limit, what it started goes too", {L"/bin/sh", L"-c", script}, 100, -1, End::TimedOut, -1},
        {"cancelled", {fake, L"sleep", L"20000", win::utf8ToWide(late)}, win::INFINITE, 2, End::Cancelled, -1},
        {"cancelled within a limit", {L"/bin/sh", L"-c", script}, 20000, 0, End::Cancelled, -1},
        {"not started", {L"/no/such/program"}, 5000, 0, End::NotStarted, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int asks = 0;
        std::function<bool()> cancelled;
        if (c.cancelAfterAsks >= 0)
            cancelled = [&asks, &c] { return asks++ >= c.cancelAfterAsks; };
        int exitCode = 12345;
        const auto begun = std::chrono::steady_clock::now();
        EXPECT_EQ(runner.runExternalProgramWithin(c.args, c.limitMs, cancelled, &exitCode), c.expected);
        const auto tookMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun).count();
        EXPECT_LT(tookMs, 5000) << "the program was not ended";
        EXPECT_EQ(exitCode, c.exitCode);
    }
    // Longer than the started programs would have needed to leave their marks.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_FALSE(std::filesystem::exists(late)) << "an ended program ran on";
    EXPECT_FALSE(std::filesystem::exists(orphan)) << "a program the ended one started ran on";
}

// --- programs named by settings ---------------------------------------------------------------------

class ConfiguredProgram : public Runner {
protected:
    void SetUp() override
    {
        Runner::SetUp();
        for (const char* folder : {"bin", "more", "cwd", "cwd/sub", "path", "empty"})
            ::mkdir(dir.file(folder).c_str(), 0755);
        for (const char* program : {"bin/tool", "more/other", "more/legacy", "cwd/here", "cwd/sub/tool", "path/inpath",
                                    "bin/both", "more/both"})
            executable(program);
        writeBytes(dir.file("bin/plain"), "not a program");
        ::chmod(dir.file("bin/plain").c_str(), 0644);
        ::mkdir(dir.file("bin/folder").c_str(), 0755);
    }
    void executable(const std::string& name)
    {
        writeBytes(dir.file(name), "#!/bin/sh\n");
        ::chmod(dir.file(name).c_str(), 0755);
    }
    // The INI file with the program folders (none: no PROGRAM_PATH).
    void programPath(const std::optional<std::string>& folders)
    {
        writeBytes(dir.file("voskare.ini"), "[GLOBAL]\nPRJ_PATH=" + dir.path() + "\n" +
                                                (folders ? "PROGRAM_PATH=" + *folders + "\n" : std::string()));
        vc_Environment::reload();
    }
};

// An absolute path, or a bare name in the program folders; never the current folder, never PATH, and no
// relative path, whatever stands there.
TEST_F(ConfiguredProgram, IsAnAbsolutePathOrABareNameInTheProgramFolders)
{
    using Lookup = ProcessRunner::Lookup;
    const auto windowsForm = [](std::string path) {
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    };
    const std::string folders = dir.file("bin") + ";relative;" + dir.file("more") + "/;;" + dir.file("empty");
    struct Case {
        const char* what;
        std::string configured;
        Lookup expected;
        std::string found;  // when Found
    };
    const std::vector<Case> cases = {
        {"absolute", dir.file("cwd/here"), Lookup::Found, dir.file("cwd/here")},
        {"absolute, Windows separators", windowsForm(dir.file("cwd/sub/tool")), Lookup::Found,
         dir.file("cwd/sub/tool")},
        {"absolute, the Windows form of its name", dir.file("bin/tool") + ".exe", Lookup::Found, dir.file("bin/tool")},
        {"absolute, missing", dir.file("bin/missing"), Lookup::NotFound, ""},
        {"absolute, not executable", dir.file("bin/plain"), Lookup::NotFound, ""},
        {"absolute, a folder", dir.file("bin/folder"), Lookup::NotFound, ""},
        {"bare, first program folder", "tool", Lookup::Found, dir.file("bin/tool")},
        {"bare, a later program folder", "other", Lookup::Found, dir.file("more/other")},
        {"bare, the first folder that holds it", "both", Lookup::Found, dir.file("bin/both")},
        {"bare, the Windows form of its name", "legacy.EXE", Lookup::Found, dir.file("more/legacy")},
        {"bare, only in the current folder", "here", Lookup::NotFound, ""},
        {"bare, only in PATH", "inpath", Lookup::NotFound, ""},
        {"bare, not executable", "plain", Lookup::NotFound, ""},
        {"relative", "sub/tool", Lookup::RelativePath, ""},
        {"relative to the current folder", "./here", Lookup::RelativePath, ""},
        {"relative, Windows separators", "sub\\tool", Lookup::RelativePath, ""},
        {"relative upwards", "../cwd/here", Lookup::RelativePath, ""},
        {"the current folder itself", ".", Lookup::RelativePath, ""},
        {"unset", "", Lookup::NotSet, ""},
    };
    programPath(folders);
    ScopedEnv path("PATH", dir.file("path") + ":/usr/bin:/bin");
    char before[4096] = "";
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(::chdir(dir.file("cwd").c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring found = L"unchanged";
        EXPECT_EQ(ProcessRunner::findConfiguredProgram(win::utf8ToWide(c.configured), found), c.expected);
        EXPECT_EQ(win::wideToUtf8(found), c.expected == Lookup::Found ? c.found : "unchanged");
    }
    // A relative entry of the folders never makes the current folder one: "." holds "here".
    programPath(".;" + dir.file("empty"));
    std::wstring found;
    EXPECT_EQ(ProcessRunner::findConfiguredProgram(L"here", found), Lookup::NotFound);
    EXPECT_EQ(ProcessRunner::programFolders(), std::vector<std::wstring>{win::utf8ToWide(dir.file("empty"))});
    ASSERT_EQ(::chdir(before), 0);
}

// Without PROGRAM_PATH the program folder is the running program's own: the installation's.
TEST_F(ConfiguredProgram, WithoutAFolderSettingTheRunningProgramsFolderIsSearched)
{
    programPath(std::nullopt);
    const std::string fake = FAKE_PROGRAM;
    const std::string folder = fake.substr(0, fake.rfind('/'));
    ASSERT_EQ(ProcessRunner::programFolders().size(), 1u);
    EXPECT_EQ(win::wideToUtf8(ProcessRunner::programFolders().front()).rfind(folder, 0), 0u);
    // The fake program lies beside the test program.
    std::wstring found;
    EXPECT_EQ(ProcessRunner::findConfiguredProgram(L"exchange_fake_program", found), ProcessRunner::Lookup::Found);
    EXPECT_EQ(win::wideToUtf8(found), fake);
    EXPECT_EQ(ProcessRunner::findConfiguredProgram(L"tool", found), ProcessRunner::Lookup::NotFound);
}

// --- the fresh environment ----------------------------------------------------------------------------

class FreshEnvironment : public Runner {
protected:
    // Starts the fake program with a fresh environment and returns what it
    // saw of the named variables.
    std::string seen(const std::string& names, bool fresh = true)
    {
        const std::string file = dir.file("env-" + std::to_string(++m_runs));
        EXPECT_TRUE(runner.runExternalProgram(command("env-to " + file + " " + names), fresh));
        EXPECT_TRUE(appears(file));
        return readBytes(file);
    }
    void configure(const std::string& lines) { writeBytes(dir.file("environment"), lines); }

    ScopedEnv systemEnvironment{"VOSKARE_SYSTEM_ENVIRONMENT", dir.file("environment")};
    ScopedEnv otherPath{"Path", std::string("/process/own")};
    // A variable no program needs (it is not passed) and one the system's programs read (passed as it is).
    ScopedEnv pathExt{"PATHEXT", std::string(".COM;.EXE")};
    ScopedEnv versantRoot{"VERSANT_ROOT", std::string("/versant")};
    ScopedEnv tools{"VOSKARE_TOOLS", std::string("/tools")};
    ScopedEnv systemRoot{"SystemRoot", std::string("/process/root")};

private:
    int m_runs = 0;
};

TEST_F(FreshEnvironment, EveryPathEntryTakesTheConfiguredPathAndKeepsItsSpelling)
{
    configure("Path=%SystemRoot%/bin:%VOSKARE_TOOLS%/x:%NOBODY_KNOWS%:/usr/bin\n"
              "SystemRoot=/configured/root\n");
    EXPECT_EQ(seen("PATH Path PATHEXT VERSANT_ROOT VOSKARE_TOOLS"), "PATH=/configured/root/bin:/tools/x::/usr/bin\n"
                                                                    "Path=/configured/root/bin:/tools/x::/usr/bin\n"
                                                                    "PATHEXT unset\n"
                                                                    "VERSANT_ROOT=/versant\n"
                                                                    "VOSKARE_TOOLS unset\n");

    // A name the configuration lacks comes from the process; a reference
    // inside a replacement is expanded too.
    configure("PATH=%SystemRoot%\\bin;%INNER%\nINNER=%VOSKARE_TOOLS%/inner\n");
    EXPECT_EQ(seen("Path"), "Path=/process/root\\bin;/tools/inner\n");

    // Without one it is the process's own.
    const char* own = std::getenv("PATH");
    EXPECT_EQ(seen("PATH", false), own ? "PATH=" + std::string(own) + "\n" : std::string("PATH unset\n"));
}

TEST_F(FreshEnvironment, WithoutAConfiguredPathTheProgramGetsNone)
{
    configure("LANG=C\n");
    EXPECT_EQ(seen("PATH Path VERSANT_ROOT"), "PATH unset\nPath unset\nVERSANT_ROOT=/versant\n");
}

TEST_F(FreshEnvironment, ReferencesThatNeverEndAreCutShort)
{
    configure("Path=%Path%:x\n");
    const std::string text = seen("Path");
    EXPECT_EQ(text.rfind("Path=", 0), 0u);
    EXPECT_NE(text.find(":x:x\n"), std::string::npos);

    configure("Path=%Path%%Path%\n");
    EXPECT_EQ(seen("VERSANT_ROOT"), "VERSANT_ROOT=/versant\n") << "the program still starts";
}

TEST_F(FreshEnvironment, AVariableTooLongForItsBufferReadsEmpty)
{
    ScopedEnv longValue("VOSKARE_LONG", std::string(4096, 'v'));
    ScopedEnv fitting("VOSKARE_FITS", std::string(4095, 'f'));
    configure("Path=[%VOSKARE_LONG%][%VOSKARE_FITS%]\n");
    EXPECT_EQ(seen("Path"), "Path=[][" + std::string(4095, 'f') + "]\n");
}

// --- the program of a document --------------------------------------------------------------------------

class DocumentProgram : public Runner {
protected:
    void SetUp() override
    {
        Runner::SetUp();
        for (const char* folder : {"data", "data/mime", "data/applications", "config", "bin"})
            ::mkdir(dir.file(folder).c_str(), 0755);
        writeBytes(dir.file("data/mime/globs2"), "50:image/vnd.dwg:*.dwg\n");
        writeBytes(dir.file("data/applications/viewer.desktop"), "[Desktop Entry]\nExec=viewer %f\n");
        writeBytes(dir.file("config/mimeapps.list"), "[Default Applications]\nimage/vnd.dwg=viewer.desktop\n");
        writeBytes(dir.file("bin/viewer"), "");
        ::chmod(dir.file("bin/viewer").c_str(), 0755);
        writeBytes(dir.file("plan.dwg"), "drawing");
    }

    bool find(const std::string& document, std::string& program, bool& explicitProgram)
    {
        vc_String found(L"before");
        explicitProgram = true;
        const bool result =
            runner.findProgramForDocument(vc_String(dir.file(document).c_str()), found, nullptr, explicitProgram);
        program = win::wideToUtf8(found.wstr());
        return result;
    }

    ScopedEnv dataHome{"XDG_DATA_HOME", dir.file("data")};
    ScopedEnv dataDirs{"XDG_DATA_DIRS", dir.file("none")};
    ScopedEnv configHome{"XDG_CONFIG_HOME", dir.file("config")};
    ScopedEnv configDirs{"XDG_CONFIG_DIRS", dir.file("none")};
    ScopedEnv path{"PATH", dir.file("bin")};
};

TEST_F(DocumentProgram, WithoutASettingTheDocumentsAssociationOpensIt)
{
    std::string program;
    bool explicitProgram = true;
    EXPECT_TRUE(find("plan.dwg", program, explicitProgram));
    EXPECT_EQ(program, dir.file("bin/viewer"));
    EXPECT_FALSE(explicitProgram);

    EXPECT_FALSE(find("missing.dwg", program, explicitProgram));
    EXPECT_EQ(program, "");
    EXPECT_FALSE(explicitProgram);
}

}  // namespace
