// The layout viewer as a program: a layout shown on Qt's screenless platform
// until it closes, and the reasons it refuses a call.

#include "win_codepage.h"
#include "win_process.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RunResult {
    int exit = -1;
    std::string output;  // standard output and error
};

RunResult view(const std::vector<std::string>& args)
{
    wintest::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    std::vector<std::wstring> argv{win::utf8ToWide(VSKR_LAYOUTVIEW)};
    for (const std::string& a : args)
        argv.push_back(win::utf8ToWide(a));
    win::ProcessOptions options;
    options.captureOutput = true;
    options.captureErrors = true;
    win::Process process;
    RunResult result;
    if (!process.Start(argv, options)) {
        ADD_FAILURE() << "the viewer did not start";
        return result;
    }
    if (!process.Wait(60000)) {
        ADD_FAILURE() << "the viewer did not end";
        process.Kill();
        process.Wait(10000);
    }
    result.exit = process.ExitCode();
    result.output = process.Output();
    return result;
}

TEST(LayoutView, ShowsALayoutUntilItCloses)
{
    const RunResult wait = view({"--layout", "Wait", "--close-after", "200"});
    EXPECT_EQ(wait.exit, 0) << wait.output;
    EXPECT_NE(wait.output.find("cancelled"), std::string::npos) << wait.output;

    const RunResult tests = view({"--vrf", VSKR_TEST_LAYOUTS, "--file", "test.vrf", "--layout", "Standard",
                                  "--close-after", "200"});
    EXPECT_EQ(tests.exit, 0) << tests.output;
}

TEST(LayoutView, RefusesWrongCallsAndBrokenFiles)
{
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{}, "--layout is required"},
        {{"--layout"}, "--layout needs a value"},
        {{"--layout", "Wait", "--colour", "red"}, "unknown option --colour"},
        {{"--layout", "Nope"}, "has no layout \"Nope\"; it has: Wait Waitsmallsize"},
        {{"--vrf", VSKR_TEST_LAYOUTS, "--file", "broken.vrf", "--layout", "Broken"},
         "broken.vrf:3: the height is not a whole number"},
        {{"--vrf", VSKR_TEST_LAYOUTS, "--file", "none.vrf", "--layout", "A"}, "none.vrf"},
    };
    for (const Case& c : cases) {
        const RunResult r = view(c.args);
        EXPECT_EQ(r.exit, 2) << c.said;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    }
}

}  // namespace
