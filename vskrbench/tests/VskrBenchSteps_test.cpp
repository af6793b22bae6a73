// The benchmark against real databases: the database steps' paths that the
// layers below support today, and the program's start and end around its
// session.

#include "db_test_support.h"

#include "PClass.h"
#include "VskrBench.h"
#include "VskrBenchDlg.h"
#include "VskrBenchResources.h"
#include "demo_project.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "zel_Project.h"
#include "zel_UcString.h"

#include <chrono>
#include <regex>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class StepsTest : public dbtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        core.reset();
        AfxSetResourceHandle(&vskrBenchResources());
        setBenchmarkSteps(nullptr);
    }
    void TearDown() override
    {
        core.reset();
        AfxSetResourceHandle(nullptr);
        DbTest::TearDown();
    }

    void openSession()
    {
        makeDatabase("plant.def");
        makeDatabase("parts.art");
        makeDatabase("net.sys");
        db->openSession();
        ASSERT_TRUE(db->isSessionOpen());
    }

    // One single run; the log pane after it.
    std::wstring runOnce(const std::wstring& database, const std::wstring& project)
    {
        CVskrBenchDlg dialog;
        std::wstring log;
        core.script().type(IDC_DBNAME, database).type(IDC_PRJNAME, project).click(IDC_START_SINGLE);
        core.script().waitUntil([&] { return !dialog.workerThread; }, 30s, "the run's end").then([&] {
            core.getText(core.dialogItem(core.topModal(), IDC_LOG), log);
        });
        core.script().click(IDOK);
        dialog.DoModal();
        return log;
    }

    static bool contains(const std::wstring& text, const std::wstring& part)
    {
        return text.find(part) != std::wstring::npos;
    }

    std::string benchCsv() const { return dbtest::readBytes(dir.file("prj/Bench.csv")); }
    // The error file without the time stamps of its lines ("5.3.2024 9:7:2").
    static std::string timeless(const std::string& errors)
    {
        return std::regex_replace(errors, std::regex(R"(\d{1,2}\.\d{1,2}\.\d{4} \d{1,2}:\d{1,2}:\d{1,2})"), "<time>");
    }

    ui::Core& core = ui::Core::instance();
    CWinApp app{L"VskrBench"};
};

// A database that does not exist: the failure line, then the reason the
// database layer gave the error manager, which goes to the error file and the
// console as it does without the benchmark.
TEST_F(StepsTest, WrongDatabaseFailsToConnectAndTellsWhy)
{
    openSession();
    // What the connection reports without the benchmark around it.
    ::testing::internal::CaptureStdout();
    ASSERT_FALSE(db->connectDatabase(vc_String(L"nosuchdb")));
    const std::string consoleAlone = ::testing::internal::GetCapturedStdout();
    const std::string errorsAlone = errorFile();
    ASSERT_NE(errorsAlone, "") << "the failure is reported";
    ::unlink(dir.file("prj/voskare.err").c_str());

    ::testing::internal::CaptureStdout();
    const std::wstring log = runOnce(L"nosuchdb", L"P1");
    const std::string console = ::testing::internal::GetCapturedStdout();

    // The error file's line is the report's text and the time stamp.
    const std::string reason = consoleAlone.substr(0, consoleAlone.find_first_of("\r\n"));
    ASSERT_NE(reason, "");
    EXPECT_EQ(errorsAlone.rfind(reason, 0), 0u) << errorsAlone;
    EXPECT_TRUE(contains(log, L"\r\nConnection to project 'P1' in database 'nosuchdb'...\r\n"
                              L"Failed to connect to database.\r\n" +
                                  std::wstring(reason.begin(), reason.end())))
        << std::string(log.begin(), log.end());
    EXPECT_TRUE(log.ends_with(std::wstring(reason.begin(), reason.end()))) << "the reason is the run's last line";
    EXPECT_FALSE(contains(log, L"Benchmark finished."));
    EXPECT_EQ(benchCsv(), "");
    EXPECT_EQ(console, consoleAlone);
    ASSERT_NE(timeless(errorsAlone), errorsAlone) << "the time stamps are found";
    EXPECT_EQ(timeless(errorFile()), timeless(errorsAlone));
    EXPECT_EQ(ow_GlobalContext::instance().errorManager(), nullptr) << "the registration is as before";
}

TEST_F(StepsTest, DatabaseWithoutTheProjectIsDisconnectedAgain)
{
    openSession();
    makeDatabase("bench1");
    const std::wstring log = runOnce(L"bench1", L"Refinery");
    EXPECT_TRUE(contains(log, L"\r\nProject does not exist. Disconnect and cancel benchmark."))
        << std::string(log.begin(), log.end());
    EXPECT_FALSE(db->isConnected(vc_String(L"bench1")));
    EXPECT_EQ(benchCsv(), "");
}

// The whole road on a demo project made through the object model: connect,
// find the project among others, make it current (no login: the rights of
// an empty identity), extract, disconnect; the count is the one worked out
// from the links the demo made.
TEST_F(StepsTest, FoundProjectIsExtractedAndTheRunWritesItsLine)
{
    openSession();
    makeDatabase("bench1");
    ASSERT_TRUE(db->connectDatabase(vc_String(L"bench1")));
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"bench1")));
    auto* other = new (PClassObject<zel_Project>::Pointer()) zel_Project;
    other->setName(zel_UcString("Other"));
    demo::ProjectShape shape;
    shape.objects = 600;
    shape.commitEvery = 250;
    const demo::BuildResult made = demo::buildProject("Refinery", shape, {});
    ASSERT_GT(made.extracted, 0);
    ASSERT_LT(made.extracted, made.objects) << "the demo leaves some objects outside the extraction";
    db->commit();
    ASSERT_TRUE(db->disconnectDatabase(vc_String(L"bench1")));

    const std::wstring log = runOnce(L"bench1", L"Refinery");
    // Every line of the run, in order; times and rates vary from run to run.
    const std::wstring rule(32, L'-');
    // The pane puts each line after a line break; the run ends with an empty one.
    const std::wregex lines(
        LR"(\r\n)" + rule +
        LR"(\r\nBenchmark started\.\r\n[^\r\n]+\r\n)"
        LR"(Connection to project 'Refinery' in database 'bench1'\.\.\.\r\n)"
        LR"(Extracted objects: )" +
        std::to_wstring(made.extracted) +
        LR"(\r\n)"
        LR"(Duration: \d+ msec\r\nObjects per second: \d+\r\n)"
        LR"(Overall data size: ~\d+ kB\r\nTransferrate:\r\n  ~\d+ kB/sec\r\n  ~\d+\.\d\d MBit/sec\r\n)"
        LR"(Disconnect from project\r\nBenchmark finished\.\r\n[^\r\n]+\r\n)" +
        rule + LR"(\r\n)");
    EXPECT_TRUE(std::regex_match(log, lines)) << ::testing::PrintToString(std::string(log.begin(), log.end()));
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), nullptr);
    EXPECT_FALSE(db->isConnected(vc_String(L"bench1")));
    // The header and the run's one line of eleven fields.
    const std::string csv = benchCsv();
    EXPECT_EQ(csv.rfind("Start;Client;DB name;", 0), 0u);
    // The Client field names this machine (COMPUTERNAME, else the host name).
    const std::regex line("\r\n'[^;\r\n]+;[^;\r\n]+;bench1;Refinery;" + std::to_string(made.extracted) +
                          ";\\d+;\\d+;\\d+;\\d+;'\\d+\\.\\d\\d;'[^;\r\n]+\r\n$");
    EXPECT_TRUE(std::regex_search(csv, line)) << csv;
    EXPECT_EQ(errorFile(), "") << "the road reports no error";
}

// The program: the environment section of "LAST_DOMAIN", the session open
// while the dialog runs, closed with the dialog's end.
TEST_F(StepsTest, ProgramOpensTheSessionForTheDialogAndClosesItAfter)
{
    makeDatabase("plant.def");
    makeDatabase("parts.art");
    makeDatabase("net.sys");
    ASSERT_TRUE(vc_Environment::setRegUserVar(vc_String(), L"LAST_DOMAIN", L"SITE2"));

    CVskrBenchApp program;
    bool sessionOpen = false;
    vc_String section;
    core.script().then([&] {
        sessionOpen = db->isSessionOpen();
        section = vc_Environment::actualSection();
        EXPECT_EQ(program.m_pMainWnd->m_hWnd, core.topModal());
    });
    core.script().click(IDOK);
    EXPECT_EQ(AfxWinMain(&vskrBenchResources()), 0);
    EXPECT_TRUE(sessionOpen);
    EXPECT_EQ(section, vc_String(L"SITE2"));
    EXPECT_FALSE(db->isSessionOpen());
    EXPECT_EQ(program.m_dwRestartManagerSupportFlags, AFX_RESTART_MANAGER_SUPPORT_RESTART);
    EXPECT_EQ(program.registryKey(), L"Local AppWizard-Generated Applications");
    EXPECT_EQ(program.m_pMainWnd, nullptr);
}

}  // namespace
