#include "win_process.h"

#include "win_codepage.h"
#include "win_sync.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(Process, ArgumentsArriveLiterally)
{
    // Every one of these would be changed or split by a shell.
    const std::vector<std::wstring> tricky = {
        L"two words", L"$HOME", L"a;b|c&d", L"`id`", L"$(id)", L"'single' \"double\"",
        L"*", L"back\\slash", L"> out.txt", L"", L"\u00C4rger \u20AC",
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

} // namespace
