// The demo-database generator run as the benchmark's script runs it, in an
// installation of its own: a run killed half-way, and runs started together.

#include "PDOM.h"
#include "engine/admin.h"
#include "win_process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::wstring asciiWide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vskr_demo_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl;
        for (const char* folder : {"db", "prj", "config", "data"})
            std::filesystem::create_directory(m_root + "/" + folder);
        std::ofstream(m_root + "/voskare.ini")
            << "[GLOBAL]\nPRJ_PATH=" << m_root << "/prj\nDEF_DB=plant\nART_DB=parts\nSYS_DB=net\n";
        // The generator's environment: its own installation, nothing of ours.
        m_environment = {
            L"VOSKARE_INI=" + asciiWide(m_root + "/voskare.ini"), L"VERSANT_DB=" + asciiWide(m_root + "/db"),
            L"VERSANT_DBID=" + asciiWide(m_root + "/db"),         L"XDG_CONFIG_HOME=" + asciiWide(m_root + "/config"),
            L"XDG_DATA_HOME=" + asciiWide(m_root + "/data"),      L"HOME=" + asciiWide(m_root)};
        for (const char* kept : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(kept))
                m_environment.push_back(asciiWide(std::string(kept) + "=" + value));
        // This process reads the same installation.
        m_dom = std::make_unique<PDOM>(0, nullptr);
        m_dom->setdbpath((m_root + "/db").c_str());
        m_dom->setdbidpath((m_root + "/db").c_str());
    }
    void TearDown() override
    {
        m_dom.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    std::unique_ptr<win::Process> start(const std::vector<std::string>& args)
    {
        std::vector<std::wstring> argv{asciiWide(VSKR_DEMODB)};
        for (const std::string& a : args)
            argv.push_back(asciiWide(a));
        win::ProcessOptions options;
        options.captureOutput = true;
        options.captureErrors = true;
        options.environment = m_environment;
        auto p = std::make_unique<win::Process>();
        EXPECT_TRUE(p->Start(argv, options)) << p->StartError();
        return p;
    }
    // Runs the generator to its end; its exit status and output.
    std::pair<int, std::string> run(const std::vector<std::string>& args)
    {
        auto p = start(args);
        if (!p->Wait(240000)) {
            ADD_FAILURE() << "the generator did not end";
            p->Kill();
            p->Wait(10000);
        }
        return {p->ExitCode(), p->Output()};
    }

    // Stored objects per class of the demo database.
    std::map<std::string, uint64_t> classCounts()
    {
        std::map<std::string, uint64_t> counts;
        for (const odb::ClassCount& c : odb::databaseStatistics("demo", false).classes)
            counts[c.name] = c.objects;
        return counts;
    }

    std::string m_root;
    std::vector<std::wstring> m_environment;
    std::unique_ptr<PDOM> m_dom;
};

}  // namespace

// A run killed after its first objects were committed leaves no project of
// the name: the next run does not take the remains for the project, it
// clears them and makes the whole project.
TEST_F(DemoTest, AKilledRunLeavesNoProjectTheNextRunAccepts)
{
    const std::vector<std::string> args = {"-objects", "2000", "-commit", "100", "demo", "Demo"};
    auto first = start(args);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    bool killed = false;
    while (std::chrono::steady_clock::now() < deadline && !first->Wait(5)) {
        if (first->Output().find("100 of 2000 objects") != std::string::npos) {
            first->Kill();
            killed = true;
            break;
        }
    }
    first->Wait(10000);
    ASSERT_TRUE(killed) << first->Output();
    ASSERT_EQ(first->Output().find("made project"), std::string::npos) << "killed too late: " << first->Output();
    EXPECT_LT(classCounts()["zel_WorldObject"], 2000u);

    const auto [status, output] = run(args);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("removed the incomplete project Demo of an interrupted run"), std::string::npos) << output;
    EXPECT_NE(output.find("made project Demo in demo: 2000 world objects"), std::string::npos) << output;
    const std::map<std::string, uint64_t> counts = classCounts();
    EXPECT_EQ(counts.at("zel_Project"), 1u);
    EXPECT_EQ(counts.at("zel_WorldObject"), 2000u);  // the killed run's objects are gone

    const auto [again, said] = run(args);
    EXPECT_EQ(again, 0) << said;
    EXPECT_NE(said.find("the project Demo exists already; nothing made"), std::string::npos) << said;
}

// Generators started together on a fresh installation: every one succeeds,
// the databases and the project are made once.
TEST_F(DemoTest, GeneratorsStartedTogetherAllSucceedAndMakeTheProjectOnce)
{
    const std::vector<std::string> args = {"-objects", "100", "demo", "Demo"};
    std::vector<std::unique_ptr<win::Process>> runs;
    for (int i = 0; i < 8; ++i)
        runs.push_back(start(args));
    int made = 0, found = 0;
    for (auto& p : runs) {
        if (!p->Wait(240000)) {
            ADD_FAILURE() << "a generator did not end";
            p->Kill();
            p->Wait(10000);
        }
        EXPECT_EQ(p->ExitCode(), 0) << p->Output();
        made += p->Output().find("made project Demo") != std::string::npos;
        found += p->Output().find("exists already; nothing made") != std::string::npos;
    }
    EXPECT_EQ(made, 1);
    EXPECT_EQ(found, 7);
    EXPECT_EQ(classCounts().at("zel_Project"), 1u);
    EXPECT_EQ(odb::allDatabases().size(), 4u);  // plant.def, parts.art, net.sys, demo
}
