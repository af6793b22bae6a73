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

    Walked run(const std::vector<Case>& cases)
    {
        const std::string folder = dir.file("out");
        std::filesystem::create_directories(folder);
        UserWalk walker(cases, folder);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int argc = 1;
        char name[] = "vskr_info";
        char* argv[] = {name, nullptr};
        Walked walked;
        walked.exitCode = vskrinfo::runProgram(argc, argv, walker.observer());
        ui::Core::instance().reset();
        walked.reachedMainView = walker.reachedMainView;
        walked.late = walker.late;
        walked.results = walker.results;
        for (std::size_t i = 0; i < cases.size(); ++i)
            std::printf("[ case     ] %-4s %s -- saw: %s%s%s\n", walked.results[i].passed ? "ok" : "FAIL",
                        cases[i].name, walked.results[i].seen.c_str(), walked.results[i].why.empty() ? "" : " -- ",
                        walked.results[i].why.c_str());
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
