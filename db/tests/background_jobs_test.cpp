// The background jobs of the database session: the stop protocol, the check
// cycle with its "Database Event", the loops, the trace lines and the
// multi-user commit, whose failure is reported while the program goes on.

#include "db_test_support.h"

#include "ObjectListHolder.h"
#include "PClass.h"
#include "ow_BackgroundJobs.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "ow_KernelState.h"
#include "win_thread.h"
#include "zel_String.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace dbtest;

namespace {

struct Posted {
    uint32_t thread;
    std::wstring message;
};
std::mutex g_postedLock;
std::vector<Posted> g_posted;

void recordPost(uint32_t thread, const wchar_t* message)
{
    std::lock_guard<std::mutex> lock(g_postedLock);
    g_posted.push_back({thread, message});
}

std::vector<Posted> posted()
{
    std::lock_guard<std::mutex> lock(g_postedLock);
    return g_posted;
}

// The network's checks as the managers would run them: counted, answering a
// stop when told to, or failing.
class ScriptedChecks : public ow_DatabaseManagers {
public:
    bool checkHosts(bool (*stop)()) override
    {
        ++hostChecks;
        if (failHosts)
            throw std::runtime_error("no network");
        return stopInHosts && stop();
    }
    bool checkDatabases(bool (*)()) override
    {
        ++databaseChecks;
        return false;
    }
    std::atomic<int> hostChecks{0};
    std::atomic<int> databaseChecks{0};
    std::atomic<bool> stopInHosts{false};
    std::atomic<bool> failHosts{false};
};

class BackgroundJobsTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ow_background::setSliceMs(1);
        ow_background::setEventPoster(&recordPost);
        {
            std::lock_guard<std::mutex> lock(g_postedLock);
            g_posted.clear();
        }
        previous = &ow_DatabaseManagers::current();
        ow_DatabaseManagers::install(&checks);
        ObjectListHolder::instance().setMainThreadId(win::GetCurrentThreadId());
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
    }
    void TearDown() override
    {
        ow_DatabaseManagers::install(previous);
        ow_background::setEventPoster(nullptr);
        ow_background::setSliceMs(100);
        ObjectListHolder::instance().setCheckThreadState(ObjectListHolder::Stopped);
        SessionTest::TearDown();
    }

    // Runs the job on a thread of its own, as the database object does.
    static std::thread start(const wchar_t* command)
    {
        return std::thread([command] { THREAD_Execute(command); });
    }

    ScriptedChecks checks;
    ow_DatabaseManagers* previous = nullptr;
};

TEST_F(BackgroundJobsTest, AStopRequestIsAcknowledgedOnce)
{
    ObjectListHolder& holder = ObjectListHolder::instance();
    struct Case {
        int32_t state;
        bool stop;
        int32_t after;
    };
    const Case cases[] = {{0, false, 0}, {1, true, 2}, {2, true, 2}};
    for (const Case& c : cases) {
        holder.setCheckThreadState(c.state);
        EXPECT_EQ(stopRequested(), c.stop) << c.state;
        EXPECT_EQ(holder.checkThreadState(), c.after);
    }
    holder.setCheckThreadState(0);
    EXPECT_FALSE(waitOrStop(1));  // the time ran out
    holder.setCheckThreadState(1);
    EXPECT_TRUE(waitOrStop(1000));  // at the first slice, not after 1000 s
}

TEST_F(BackgroundJobsTest, TheCycleChecksHostsThenDatabasesAndPostsTheEventToItsStarter)
{
    ObjectListHolder::instance().setCheckThreadState(0);
    start(L"CHECKCONTINUOS").join();
    EXPECT_EQ(checks.hostChecks, 1);
    EXPECT_EQ(checks.databaseChecks, 1);
    const std::vector<Posted> events = posted();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, L"Database Event");
    EXPECT_EQ(events[0].thread, win::GetCurrentThreadId());
}

TEST_F(BackgroundJobsTest, AStopEndsTheCycleWithoutTheEvent)
{
    // Requested before the thread runs: it ends at its first test.
    ObjectListHolder::instance().setCheckThreadState(1);
    start(L"CHECKCONTINUOS").join();
    EXPECT_EQ(checks.hostChecks, 0);
    EXPECT_EQ(ObjectListHolder::instance().checkThreadState(), 2);

    // Requested while the hosts are checked: the databases are not.
    ObjectListHolder::instance().setCheckThreadState(0);
    checks.stopInHosts = true;
    std::thread job = start(L"CHECKCONTINUOS");
    while (checks.hostChecks == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ObjectListHolder::instance().setCheckThreadState(1);
    job.join();
    EXPECT_EQ(checks.databaseChecks, 0);
    EXPECT_TRUE(posted().empty());
}

TEST_F(BackgroundJobsTest, AFailureInTheCycleIsReportedAndTheCycleStartsAgain)
{
    ObjectListHolder::instance().setCheckThreadState(0);
    checks.failHosts = true;
    std::thread job = start(L"CHECKCONTINUOS");
    while (checks.hostChecks < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    checks.failHosts = false;
    job.join();
    EXPECT_EQ(checks.databaseChecks, 1);
    EXPECT_EQ(posted().size(), 1u);
    EXPECT_NE(errorFile().find("owu_threadfunctions"), std::string::npos);
}

TEST_F(BackgroundJobsTest, LoopsRunUntilAStopAndSurviveFailures)
{
    ObjectListHolder::instance().setCheckThreadState(0);
    checks.failHosts = true;
    std::thread job = start(L"CHECKHOSTSCONTINUOS");
    while (checks.hostChecks < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ObjectListHolder::instance().setCheckThreadState(1);
    job.join();
    EXPECT_EQ(ObjectListHolder::instance().checkThreadState(), 2);
    EXPECT_TRUE(posted().empty());

    // A job that is no command runs nothing.
    ObjectListHolder::instance().setCheckThreadState(0);
    start(L"CHECKHOSTS ").join();
    start(L"").join();
    EXPECT_EQ(checks.databaseChecks, 0);
}

TEST_F(BackgroundJobsTest, TraceLinesGoToTheErrorFileOnlyWhenSwitchedOn)
{
    ObjectListHolder::instance().setCheckThreadState(0);
    ow_background::readSwitches();
    start(L"CHECKHOSTS").join();
    EXPECT_EQ(errorFile().find("THREAD_Execute_Enter"), std::string::npos);

    rewriteIni("THREAD_LOG=ON\n");
    ow_background::readSwitches();
    start(L"CHECKHOSTS").join();
    ow_background::trace("THREAD_CheckHosts: pDefList.size(): %d", 3);
    const std::string log = errorFile();
    const std::size_t enter = log.find("THREAD_Execute_Enter");
    const std::size_t hosts = log.find("THREAD_CheckHosts_Enter");
    const std::size_t exit = log.find("THREAD_Execute_Exit");
    ASSERT_NE(enter, std::string::npos);
    ASSERT_NE(hosts, std::string::npos);
    ASSERT_NE(exit, std::string::npos);
    EXPECT_LT(enter, hosts);
    EXPECT_LT(hosts, exit);
    EXPECT_NE(log.find("THREAD_CheckHosts: pDefList.size(): 3"), std::string::npos);
    rewriteIni("");
    ow_background::readSwitches();
}

TEST_F(BackgroundJobsTest, TheMultiUserCommitWaitsForARunningFlushAndCommits)
{
    ow_KernelState& state = ow_KernelState::instance();
    state.setFlushRunning(true);
    std::thread job = start(L"MULTIUSERCOMMIT");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(state.isCommitting());  // still waiting for the flush
    state.setFlushRunning(false);
    job.join();
    EXPECT_FALSE(state.isCommitting());
    EXPECT_EQ(ow_background::commitFailures(), 0);
}

TEST(KernelStateClaim, TheCommitBitIsTakenOnlyWhileNoFlushRuns)
{
    ow_KernelState& state = ow_KernelState::instance();
    state.setFlushRunning(true);
    EXPECT_FALSE(state.claimUnless(ow_KernelState::Committing, ow_KernelState::FlushRunning));
    EXPECT_FALSE(state.isCommitting());
    state.setFlushRunning(false);
    EXPECT_TRUE(state.claimUnless(ow_KernelState::Committing, ow_KernelState::FlushRunning));
    EXPECT_TRUE(state.isCommitting());
    state.setCommitting(false);
}

// The commit cannot be written (the log file is on a full disk): the job
// reports it and returns; the process goes on.
TEST_F(BackgroundJobsTest, AFailedMultiUserCommitIsReportedAndTheProgramGoesOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ow_Database* database = db;
    const std::string log = root() + "/plant.def";
    const std::string scratch = dir.path();
    EXPECT_EXIT(
        {
            auto* text = new (PClassObject<zel_String>::Pointer()) zel_String("pending");
            (void)text;
            const int full = ::open("/dev/full", O_RDWR);
            for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
                std::error_code ec;
                const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
                if (!ec && target.rfind(log, 0) == 0 && target.size() > 4 && target.substr(target.size() - 4) == "-wal")
                    ::dup2(full, std::stoi(entry.path().filename().string()));
            }
            std::filesystem::remove_all(scratch);
            std::thread([] { THREAD_Execute(L"MULTIUSERCOMMIT"); }).join();
            std::fprintf(stderr, "went on after %d failed commit(s), committing %d\n", ow_background::commitFailures(),
                         int(ow_KernelState::instance().isCommitting()));
            std::fflush(stderr);
            (void)database;
            std::_Exit(7);
        },
        ::testing::ExitedWithCode(7), "went on after 1 failed commit\\(s\\), committing 0");
}

}  // namespace
