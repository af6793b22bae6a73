#include "win_process.h"

#include "win_codepage.h"
#include "win_path.h"
#include "win_sync.h"
#include "win_system.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(Process, ArgumentsArriveLiterally)
{
    // Every one of these would be changed or split by a shell.
    const std::vector<std::wstring> tricky = {
        L"two words", L"$HOME", L"a;b|c&d",           L"`id`", L"$(id)", L"'single' \"double\"", L"*", L"back\\slash",
        L"> out.txt", L"",      L"\u00C4rger \u20AC",
    };
    std::vector<std::wstring> args = {L"printf", L"[%s]\\n"};
    args.insert(args.end(), tricky.begin(), tricky.end());

    win::Process process;
    win::ProcessOptions options;
    options.captureOutput = true;
    ASSERT_TRUE(process.Start(args, options)) << process.StartError();
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(process.ExitCode(), 0);

    std::string expected;
    for (const std::wstring& arg : tricky)
        expected += "[" + win::wideToUtf8(arg) + "]\n";
    EXPECT_EQ(process.Output(), expected);
}

// A file whose name is not UTF-8 (a Latin-1 "\xE9", held as its own byte
// in wide text) reaches the program under its own name, as an argument, in
// an environment entry and as the program itself; with blanks, quotes and
// "; touch" it arrives whole, as no shell is on the road.
TEST(Process, AFileNameThatIsNotUtf8ReachesTheProgramAsItsOwnBytes)
{
    wintest::TempDir dir;
    const std::string name = "caf\xE9 it's \"one\" ; touch pwned";
    const std::string file = dir.file(name);
    wintest::writeBytes(file, "contents\n");
    const std::wstring wide = win::osBytesToWide(file);
    ASSERT_EQ(win::wideToOsBytes(wide), file);
    // Set with its bytes, as a variable the program was started with.
    wintest::ScopedEnv variable("VOSKARE_FILE", file);
    const std::string program = dir.file("sh\xE9ll");
    ASSERT_EQ(::symlink("/bin/sh", program.c_str()), 0);
    struct Case {
        const char* what;
        std::vector<std::wstring> args;
        bool byEnvironment;
    };
    const Case cases[] = {
        {"an argument", {L"cat", wide}, false},
        {"an environment entry of ours", {L"/bin/sh", L"-c", L"cat \"$VOSKARE_FILE\""}, true},
        {"the program and an argument", {win::osBytesToWide(program), L"-c", L"cat \"$1\"", L"sh", wide}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        win::ProcessOptions options;
        options.captureOutput = true;
        options.captureErrors = true;
        options.workingDirectory = dir.wpath();  // where a shell would have made "pwned"
        if (c.byEnvironment)
            options.environment = win::MinimalEnvironment({L"VOSKARE_FILE"});
        win::Process process;
        ASSERT_TRUE(process.Start(c.args, options)) << process.StartError();
        ASSERT_TRUE(process.Wait(10000));
        EXPECT_EQ(process.Output(), "contents\n");
        EXPECT_EQ(process.ExitCode(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
}

TEST(Process, AMinimalEnvironmentKeepsWhatProgramsNeedAndNoSecret)
{
    ASSERT_TRUE(win::SetEnvironmentVariable(L"VOSKARE_TEST_SECRET", L"s3cret"));
    ASSERT_TRUE(win::SetEnvironmentVariable(L"VOSKARE_TEST_KEPT", L"kept"));
    ASSERT_TRUE(win::SetEnvironmentVariable(L"LC_TIME", L"C"));
    const std::vector<std::wstring> env = win::MinimalEnvironment({L"VOSKARE_TEST_KEPT"});
    auto has = [&](const std::wstring& entry) { return std::find(env.begin(), env.end(), entry) != env.end(); };
    EXPECT_TRUE(has(L"VOSKARE_TEST_KEPT=kept"));
    EXPECT_TRUE(has(L"LC_TIME=C"));
    std::wstring path;
    if (win::GetEnvironmentVariable(L"PATH", path)) {
        EXPECT_TRUE(has(L"PATH=" + path));
    }
    for (const std::wstring& entry : env)
        EXPECT_EQ(entry.find(L"s3cret"), std::wstring::npos);

    // What a program started with it sees.
    win::ProcessOptions options;
    options.captureOutput = true;
    options.environment = env;
    win::Process p;
    ASSERT_TRUE(p.Start({L"/usr/bin/env"}, options));
    ASSERT_TRUE(p.Wait(10000));
    EXPECT_EQ(p.Output().find("VOSKARE_TEST_SECRET"), std::string::npos) << p.Output();
    EXPECT_NE(p.Output().find("VOSKARE_TEST_KEPT=kept"), std::string::npos) << p.Output();
    win::DeleteEnvironmentVariable(L"VOSKARE_TEST_SECRET");
    win::DeleteEnvironmentVariable(L"VOSKARE_TEST_KEPT");
    win::DeleteEnvironmentVariable(L"LC_TIME");
}

// A name ending in "*" keeps the variables it begins, and only those; the desktop environment adds what
// finds the desktop session and nothing that holds a secret.
TEST(Process, EnvironmentsKeepNamedPrefixesAndTheDesktopSession)
{
    const struct {
        const char* name;
        bool minimal;  // kept by MinimalEnvironment({L"VOSKARE_DRIVE_*"})
        bool desktop;  // kept by DesktopEnvironment()
    } cases[] = {
        {"VOSKARE_DRIVE_P", true, false},   {"VOSKARE_DRIVE_", true, false},  {"VOSKARE_DRIVE", false, false},
        {"XVOSKARE_DRIVE_P", false, false}, {"XDG_TEST_FOLDER", false, true}, {"DISPLAY", false, true},
        {"DBA_PASSWORD", false, false},
    };
    std::vector<std::unique_ptr<wintest::ScopedEnv>> set;
    for (const auto& c : cases)
        set.push_back(std::make_unique<wintest::ScopedEnv>(c.name, std::string("v")));
    const std::vector<std::wstring> minimal = win::MinimalEnvironment({L"VOSKARE_DRIVE_*"});
    const std::vector<std::wstring> desktop = win::DesktopEnvironment();
    auto in = [](const std::vector<std::wstring>& env, const char* name) {
        return std::find(env.begin(), env.end(), win::FromOsPath(name) + L"=v") != env.end();
    };
    for (const auto& c : cases) {
        EXPECT_EQ(in(minimal, c.name), c.minimal) << c.name;
        EXPECT_EQ(in(desktop, c.name), c.desktop) << c.name;
    }
}

TEST(Process, ReportsTheExitCode)
{
    win::Process process;
    ASSERT_TRUE(process.Start({L"/bin/sh", L"-c", L"exit 7"}));
    ASSERT_TRUE(process.Wait(win::INFINITE));
    EXPECT_TRUE(process.HasEnded());
    EXPECT_EQ(process.ExitCode(), 7);
    EXPECT_FALSE(process.EndedBySignal());
    EXPECT_FALSE(process.Kill()) << "nothing left to kill";
}

TEST(Process, OutlivesItsWaitAndCanBeKilled)
{
    win::Process process;
    ASSERT_TRUE(process.Start({L"sleep", L"30"}));
    EXPECT_NE(process.Id(), 0u);
    EXPECT_FALSE(process.Wait(50));
    EXPECT_TRUE(process.IsRunning());
    EXPECT_EQ(process.ExitCode(), -1);

    EXPECT_TRUE(process.Kill());
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_TRUE(process.EndedBySignal());
    EXPECT_EQ(process.ExitCode(), 128 + 9);
    EXPECT_FALSE(process.IsRunning());
}

TEST(Process, AMissingProgramDoesNotStart)
{
    win::Process process;
    EXPECT_FALSE(process.Start({L"/no/such/program"}));
    EXPECT_FALSE(process.StartError().empty());
    EXPECT_FALSE(process.Start({L"no-such-program-on-path-xyz"}));
    EXPECT_FALSE(process.Start({}));
    EXPECT_TRUE(process.Wait(0)) << "nothing to wait for";
}

TEST(Process, OneProgramAtATimePerObject)
{
    win::Process process;
    ASSERT_TRUE(process.Start({L"sleep", L"30"}));
    EXPECT_FALSE(process.Start({L"true"}));
    process.Kill();
    ASSERT_TRUE(process.Wait(10000));
    ASSERT_TRUE(process.Start({L"true"})) << "a finished object starts again";
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(process.ExitCode(), 0);
}

TEST(Process, ErrorsAreCollectedOnlyWhenAsked)
{
    const std::vector<std::wstring> args = {L"/bin/sh", L"-c", L"echo out; echo err 1>&2"};
    win::ProcessOptions options;
    options.captureOutput = true;
    {
        win::Process process;
        ASSERT_TRUE(process.Start(args, options));
        ASSERT_TRUE(process.Wait(10000));
        EXPECT_EQ(process.Output(), "out\n");
    }
    options.captureErrors = true;
    win::Process process;
    ASSERT_TRUE(process.Start(args, options));
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(process.Output(), "out\nerr\n");
}

TEST(Process, LargeOutputDoesNotBlockTheProgram)
{
    win::Process process;
    win::ProcessOptions options;
    options.captureOutput = true;
    ASSERT_TRUE(process.Start({L"head", L"-c", L"300000", L"/dev/zero"}, options));
    ASSERT_TRUE(process.Wait(10000)) << "the pipe must be emptied while waiting";
    EXPECT_EQ(process.Output().size(), 300000u);
}

TEST(Process, InputIsEmptyAndNoFileOfOursIsPassedOn)
{
    wintest::TempDir dir;
    int leaked = ::open(dir.path().c_str(), O_RDONLY);  // deliberately without close-on-exec
    ASSERT_GE(leaked, 0);
    int high = ::dup2(leaked, 57);
    ASSERT_EQ(high, 57);

    win::Process process;
    win::ProcessOptions options;
    options.captureOutput = true;
    // cat would wait for ever on an inherited terminal; ls shows the program's descriptors.
    ASSERT_TRUE(process.Start({L"/bin/sh", L"-c", L"cat; ls /proc/self/fd"}, options));
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(process.Output().find("57"), std::string::npos) << process.Output();
    ::close(high);
    ::close(leaked);
}

TEST(Process, RunsInTheGivenFolder)
{
    wintest::TempDir dir;
    win::Process process;
    win::ProcessOptions options;
    options.captureOutput = true;
    options.workingDirectory = dir.wpath();
    ASSERT_TRUE(process.Start({L"pwd"}, options));
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(process.Output(), dir.path() + "\n");
}

TEST(Process, AProgramPathMayUseBackslashes)
{
    win::Process process;
    ASSERT_TRUE(process.Start({L"\\bin\\true"}));
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(process.ExitCode(), 0);
}

// --- what the process runner of the exchange layer builds on -------------------------------------

TEST(CommandLine, SplitsAsWindowsProgramsDo)
{
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> args;
    };
    const Case cases[] = {
        {L"", {}},
        {L"   ", {}},
        {L"sch2db.exe -y  plant", {L"sch2db.exe", L"-y", L"plant"}},
        {L"\ttool\targ\t", {L"tool", L"arg"}},
        {L"\"C:\\Program Files\\x.exe\" a", {L"C:\\Program Files\\x.exe", L"a"}},
        {L"p \"two words\" tail", {L"p", L"two words", L"tail"}},
        {L"p a\"b c\"d", {L"p", L"ab cd"}},
        {L"p \"\"", {L"p", L""}},
        {L"p C:\\dir\\", {L"p", L"C:\\dir\\"}},
        {L"p \\\\\"x y\"", {L"p", L"\\x y"}},
        {L"p \\\"x", {L"p", L"\"x"}},
        {L"p \"say \"\"hi\"\"\"", {L"p", L"say \"hi\""}},
        {L"p $HOME;rm `id` |x", {L"p", L"$HOME;rm", L"`id`", L"|x"}},
        {L"\"a\\\"b c", {L"a\\", L"b", L"c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::CommandLineToArgv(c.line), c.args) << win::wideToUtf8(c.line);
}

TEST(Process, APipeEndGoesOnlyWhereItIsHandedOver)
{
    win::PipeHandle readEnd = win::kNoPipe;
    win::PipeHandle writeEnd = win::kNoPipe;
    ASSERT_TRUE(win::CreatePipe(readEnd, writeEnd));
    {
        // A program that does not get the pipe must not hold it open.
        win::Process sleeper;
        ASSERT_TRUE(sleeper.Start({L"sleep", L"30"}));
        win::ClosePipeHandle(writeEnd);
        char buffer[16];
        EXPECT_EQ(win::ReadPipe(readEnd, buffer, sizeof buffer), 0) << "only our write end held the pipe";
        sleeper.Kill();
    }
    win::ClosePipeHandle(readEnd);
    EXPECT_EQ(readEnd, win::kNoPipe);

    ASSERT_TRUE(win::CreatePipe(readEnd, writeEnd));
    win::PipeHandle errorEnd = win::kNoPipe;
    ASSERT_TRUE(win::DuplicatePipeHandle(writeEnd, errorEnd));
    win::ProcessOptions options;
    options.standardOutput = writeEnd;
    options.standardError = errorEnd;
    win::Process process;
    ASSERT_TRUE(process.Start({L"printf", L"one\\ntwo"}, options));
    win::ClosePipeHandle(writeEnd);
    win::ClosePipeHandle(errorEnd);
    std::string text;
    char buffer[3];
    for (long n; (n = win::ReadPipe(readEnd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    EXPECT_EQ(text, "one\ntwo");
    win::ClosePipeHandle(readEnd);
    EXPECT_EQ(win::ReadPipe(readEnd, buffer, sizeof buffer), -1);
    ASSERT_TRUE(process.Wait(10000));
}

TEST(Process, GetsExactlyTheEnvironmentGiven)
{
    win::ProcessOptions options;
    options.captureOutput = true;
    options.environment = std::vector<std::wstring>{L"ALPHA=1", L"Path=/nowhere", L"EMPTY="};
    win::Process process;
    ASSERT_TRUE(process.Start({L"/usr/bin/env"}, options)) << process.StartError();
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(process.Output(), "ALPHA=1\nPath=/nowhere\nEMPTY=\n");

    // Without one the program gets ours, changes made through this module included.
    wintest::ScopedEnv marker("VOSKARE_PROCESS_MARKER", std::nullopt);
    ASSERT_TRUE(win::SetEnvironmentVariable(L"VOSKARE_PROCESS_MARKER", L"m\u00E4rker"));
    win::Process inherited;
    options.environment.reset();
    ASSERT_TRUE(inherited.Start({L"/usr/bin/env"}, options));
    ASSERT_TRUE(inherited.Wait(10000));
    EXPECT_NE(inherited.Output().find("VOSKARE_PROCESS_MARKER=m\xC3\xA4rker\n"), std::string::npos);
    const std::vector<std::wstring> ours = win::GetEnvironmentStrings();
    EXPECT_NE(std::find(ours.begin(), ours.end(), L"VOSKARE_PROCESS_MARKER=m\u00E4rker"), ours.end());
}

TEST(Process, LeadsItsOwnGroupAndRunsIdleWhenAsked)
{
    win::ProcessOptions options;
    options.newProcessGroup = true;
    options.idlePriority = true;
    win::Process process;
    ASSERT_TRUE(process.Start({L"sleep", L"30"}, options)) << process.StartError();
    const pid_t pid = static_cast<pid_t>(process.Id());
    EXPECT_EQ(::getpgid(pid), pid);
    EXPECT_EQ(::sched_getscheduler(pid), SCHED_IDLE);
    process.Kill();
    ASSERT_TRUE(process.Wait(10000));

    win::Process plain;
    ASSERT_TRUE(plain.Start({L"sleep", L"30"}));
    const pid_t plainPid = static_cast<pid_t>(plain.Id());
    EXPECT_EQ(::getpgid(plainPid), ::getpgrp());
    EXPECT_EQ(::sched_getscheduler(plainPid), SCHED_OTHER);
    plain.Kill();
    ASSERT_TRUE(plain.Wait(10000));
}

// A program that leads its own group is ended with what it started (a script's programs); a program in
// our group is ended alone, and our group is left alone.
TEST(Process, KillEndsTheGroupOfAProgramThatLeadsOne)
{
    wintest::TempDir dir;
    struct Case {
        const char* what;
        bool ownGroup;
        bool startedRunsOn;
    };
    const Case cases[] = {{"own group", true, false}, {"our group", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string mark = dir.file(std::string("mark-") + (c.ownGroup ? "own" : "ours"));
        win::ProcessOptions options;
        options.newProcessGroup = c.ownGroup;
        win::Process process;
        ASSERT_TRUE(process.Start(
            {L"/bin/sh", L"-c", L"(sleep 0.3; touch '" + win::utf8ToWide(mark) + L"') & sleep 20"}, options));
        EXPECT_FALSE(process.Wait(100));
        EXPECT_TRUE(process.Kill());
        ASSERT_TRUE(process.Wait(10000));
        EXPECT_TRUE(process.EndedBySignal());
        EXPECT_EQ(wintest::appears(mark, 1500), c.startedRunsOn);
    }
}

TEST(Process, AnExecutableFileIsARegularFileThatMayBeRun)
{
    wintest::TempDir dir;
    wintest::writeBytes(dir.file("tool"), "#!/bin/sh\n");
    ::chmod(dir.file("tool").c_str(), 0755);
    wintest::writeBytes(dir.file("text"), "text");
    ::chmod(dir.file("text").c_str(), 0644);
    ASSERT_EQ(::symlink(dir.file("tool").c_str(), dir.file("link").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
    const std::pair<std::string, bool> cases[] = {
        {dir.file("tool"), true},    {dir.file("link"), true},     {dir.file("text"), false},
        {dir.file("folder"), false}, {dir.file("missing"), false}, {"", false},
    };
    for (const auto& [path, executable] : cases)
        EXPECT_EQ(win::IsExecutableFile(win::utf8ToWide(path)), executable) << path;
}

TEST(Process, AWindowsProgramNameFindsTheProgramWithoutExtension)
{
    win::Process process;
    ASSERT_TRUE(process.Start({L"true.EXE"})) << process.StartError();
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(process.ExitCode(), 0);
    EXPECT_FALSE(process.Start({L"no-such-program-xyz.exe"}));
}

// A bare name is never taken from the current folder, whatever PATH says:
// an empty or relative entry of PATH would name it.
TEST(Process, ABareNameIsNeverFoundInTheCurrentFolder)
{
    wintest::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    std::filesystem::create_directories(dir.file("bin"));
    const std::string marker = dir.file("ran");
    for (const std::string& at : {dir.file("planted-prog"), dir.file("bin/planted-prog")}) {
        wintest::writeBytes(at, "#!/bin/sh\necho ran >> '" + marker + "'\n");
        ::chmod(at.c_str(), 0755);
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    struct Case {
        const char* path;
        bool runs;
    } cases[] = {
        {":/usr/bin:/bin", false},    {".:/usr/bin:/bin", false}, {"/usr/bin:/bin:", false},
        {"bin:/usr/bin:/bin", false}, {"./bin:/usr/bin", false},  {nullptr, true},
    };
    const std::string absolute = dir.file("bin") + ":/usr/bin:/bin";
    for (const Case& c : cases) {
        const std::string path = c.path ? c.path : absolute;
        wintest::ScopedEnv env("PATH", path);
        std::filesystem::remove(marker);
        for (const wchar_t* name : {L"planted-prog", L"planted-prog.exe"}) {
            win::Process process;
            const bool started = process.Start({name});
            EXPECT_EQ(started, c.runs) << "PATH=" << path;
            if (started) {
                EXPECT_TRUE(process.Wait(10000));
            }
        }
        EXPECT_EQ(std::filesystem::exists(marker), c.runs) << "PATH=" << path;
    }
    std::filesystem::current_path(before);
}

}  // namespace
