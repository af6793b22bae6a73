#pragma once
// One walk of the user's cases through the program's own start-up over the
// demo project (VskrInfoUser_walk.h), each case's result printed and
// expected to pass.

#include "VskrInfoUser_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vskrinfo_user {

class InfoUserRun : public vskrinfo_test::InfoProgramTest {
protected:
    struct Walked {
        int exitCode = -1;
        bool reachedMainView = false;
        bool late = false;
        std::vector<Result> results;
    };

    // One run of the program over the demo as it is now (a second run is a
    // restart on what the first stored), each case's result printed; on Qt's
    // screenless platform, or the one named ("offscreen:configfile=..." for
    // a screen of another size).
    Walked run(const std::vector<Case>& cases, const char* platform = "offscreen")
    {
        return walkProgram(dir.file("out"), cases, platform);
    }

    static Walked walkProgram(const std::string& folder, const std::vector<Case>& cases,
                              const char* platform = "offscreen")
    {
        std::filesystem::create_directories(folder);
        UserWalk walker(cases, folder);
        ::setenv("QT_QPA_PLATFORM", platform, 1);
        int argc = 1;
        char name[] = "vskr_info";
        char* argv[] = {name, nullptr};
        Walked walked;
        walked.exitCode = vskrinfo::runProgram(argc, argv, walker.observer());
        ui::Core::instance().reset();
        walked.reachedMainView = walker.reachedMainView;
        walked.late = walker.late;
        walked.results = walker.results;
        for (std::size_t i = 0; i < cases.size() && i < walked.results.size(); ++i) {
            const Case& c = cases[i];
            const Result& r = walked.results[i];
            // A case with nothing seen and nothing said was not reached: the program ended before it.
            const bool ended = r.seen.empty() && r.why.empty();
            std::printf("[ case     ] %-4s %s -- saw: %s%s%s%s%s%s%s\n",
                        ended      ? "end"
                        : r.passed ? "ok"
                                   : "FAIL",
                        c.name, ended ? "(the program ended here)" : r.seen.c_str(), r.why.empty() ? "" : " -- ",
                        r.why.c_str(), *c.waitsFor ? " -- waits for: " : "", c.waitsFor,
                        *c.leftOut ? " -- left out: " : "", c.leftOut);
        }
        return walked;
    }
    static void expectWalked(const Walked& walked, const std::vector<Case>& cases)
    {
        EXPECT_EQ(walked.exitCode, 0);
        EXPECT_TRUE(walked.reachedMainView);
        EXPECT_FALSE(walked.late);
        ASSERT_EQ(walked.results.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i)
            EXPECT_TRUE(walked.results[i].passed)
                << cases[i].name << ": " << walked.results[i].why << " (saw: " << walked.results[i].seen << ")";
    }
};

}  // namespace vskrinfo_user
