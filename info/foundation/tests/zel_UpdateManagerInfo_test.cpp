// The layer's update manager: it takes over from the plain one, flushes
// 100 ms after the last notice on the virtual clock, flushes when "Database
// Event" is posted from a background thread (handled on the user-interface
// thread), and marks changes pending for a committing flush.

#include "info_test_support.h"

#include "ow_BackgroundJobs.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "zel_ChangeNotices.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using infotest::InfoProjectTest;

// Counts the flushes that reach it and the threads they ran on.
struct Observer {
    static bool update(void* context, const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>&,
                       const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>&)
    {
        auto* self = static_cast<Observer*>(context);
        self->flushes += 1;
        self->created += static_cast<int>(created.count());
        self->threads.push_back(std::this_thread::get_id());
        return true;
    }

    int flushes = 0;
    int created = 0;
    std::vector<std::thread::id> threads;
};

class UpdateManagerInfoTest : public InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        zel_UpdateManager::setCurrent(nullptr);
        // Registered with the plain manager: the layer's manager takes it over.
        zel_UpdateManager::instance()->addObserver(&observer, &Observer::update, nullptr, nullptr, nullptr, nullptr);
        object = world("ZEL-PIPE");
        manager = zel_UpdateManagerInfo::instance();
        manager->flush(false);  // the creation notices so far
        observer = Observer{};
    }
    void TearDown() override
    {
        ow_KernelState::instance().setReadOnly(false);
        InfoProjectTest::TearDown();
    }

    Observer observer;
    zel_WorldObject* object = nullptr;
    zel_UpdateManagerInfo* manager = nullptr;
};

TEST_F(UpdateManagerInfoTest, ItBecomesTheCurrentManager)
{
    EXPECT_EQ(zel_UpdateManager::instance(), manager);
    EXPECT_EQ(zel_UpdateManagerInfo::instance(), manager) << "one instance";
    manager->objectCreated(object);
    manager->flush(false);
    EXPECT_EQ(observer.created, 1) << "the plain manager's observer was taken over";
}

TEST_F(UpdateManagerInfoTest, TenNoticesFiftyMillisecondsApartGiveOneFlush)
{
    for (int i = 0; i < 10; ++i) {
        manager->objectCreated(object);
        core.advance(50ms);
    }
    EXPECT_EQ(observer.flushes, 0);
    core.advance(49ms);
    EXPECT_EQ(observer.flushes, 0);
    core.advance(1ms);
    EXPECT_EQ(observer.flushes, 1) << "100 ms after the last notice";
    EXPECT_EQ(observer.created, 1) << "the ten creations of one object were merged";
    core.advance(1000ms);
    EXPECT_EQ(observer.flushes, 1) << "the notice timer fires once per start";

    manager->scheduleLateFlush();
    core.advance(4999ms);
    EXPECT_EQ(observer.flushes, 1);
    core.advance(1ms);
    EXPECT_EQ(observer.flushes, 2);
}

// The last start of the notice timer decides when the flush runs, whichever
// delay came before: a notice after a late flush brings the flush forward, a
// late flush after a notice puts it off.
TEST_F(UpdateManagerInfoTest, TheLastStartOfTheNoticeTimerDecidesTheFlush)
{
    struct Case {
        const char* name;
        bool lateFirst;
        int apartMs;
        int flushAfterLastMs;
    };
    const Case cases[] = {
        {"notice after a late flush", true, 10, 100},
        {"late flush after a notice", false, 10, 5000},
        {"late flush after a notice, when the notice is all but due", false, 99, 5000},
        {"notice after a late flush, when the late flush is all but due", true, 4999, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        observer = Observer{};
        const auto first = [&] {
            if (c.lateFirst)
                manager->scheduleLateFlush();
            else
                manager->objectCreated(object);
        };
        const auto second = [&] {
            if (c.lateFirst)
                manager->objectCreated(object);
            else
                manager->scheduleLateFlush();
        };
        first();
        core.advance(std::chrono::milliseconds(c.apartMs));
        EXPECT_EQ(observer.flushes, 0);
        second();
        EXPECT_TRUE(manager->isNoticeTimerRunning());
        core.advance(std::chrono::milliseconds(c.flushAfterLastMs - 1));
        EXPECT_EQ(observer.flushes, 0);
        core.advance(1ms);
        EXPECT_EQ(observer.flushes, 1);
        EXPECT_FALSE(manager->isNoticeTimerRunning());
        core.advance(6000ms);
        EXPECT_EQ(observer.flushes, 1) << "one flush for the series";
    }
}

// A thousand notices one millisecond apart: one flush, 100 ms after the last.
TEST_F(UpdateManagerInfoTest, ABurstOfNoticesFlushesOnceAfterTheLast)
{
    for (int i = 0; i < 1000; ++i) {
        manager->objectCreated(object);
        core.advance(1ms);
    }
    EXPECT_EQ(observer.flushes, 0);
    core.advance(98ms);
    EXPECT_EQ(observer.flushes, 0);
    core.advance(1ms);
    EXPECT_EQ(observer.flushes, 1);
    core.advance(1000ms);
    EXPECT_EQ(observer.flushes, 1);
}

TEST_F(UpdateManagerInfoTest, DatabaseEventFromABackgroundThreadFlushesOnTheUserInterfaceThread)
{
    manager->objectCreated(object);
    std::thread checker([] { VNotifier::postMessage(zel_UpdateManagerInfo::databaseEventMessage()); });
    checker.join();
    EXPECT_EQ(observer.flushes, 0) << "posted, not yet taken from the queue";
    EXPECT_EQ(core.processMessages(), 1);
    ASSERT_EQ(observer.flushes, 1);
    EXPECT_EQ(observer.created, 1);
    EXPECT_EQ(observer.threads[0], std::this_thread::get_id());
}

// The background checks of the database layer post through the poster that
// the layer's start-up installs: the event reaches this manager's flush.
TEST_F(UpdateManagerInfoTest, TheBackgroundChecksPostTheirEventThroughTheLayersPoster)
{
    ow_background::EventPoster poster = ow_background::eventPoster();
    ASSERT_NE(poster, nullptr);
    manager->objectCreated(object);
    std::thread checker([poster] { poster(0, L"Database Event"); });
    checker.join();
    EXPECT_EQ(core.processMessages(), 1);
    EXPECT_EQ(observer.flushes, 1);
}

TEST_F(UpdateManagerInfoTest, AChangeMarksItPendingUntilTheCommittingFlush)
{
    EXPECT_FALSE(manager->changeStarting()) << "the change takes its lock";
    EXPECT_TRUE(manager->isPending());
    EXPECT_TRUE(manager->isPendingTimerRunning());
    core.advance(500ms);
    EXPECT_FALSE(manager->isPending()) << "flushed and committed 500 ms later";
    EXPECT_EQ(observer.flushes, 1);

    // While an object waits for its lock both timers rest.
    manager->changeStarting();
    manager->objectCreated(object);
    manager->lockWaitStarting();
    EXPECT_FALSE(manager->isNoticeTimerRunning());
    EXPECT_FALSE(manager->isPendingTimerRunning());
    manager->lockWaitEnded();
    EXPECT_TRUE(manager->isNoticeTimerRunning());
    EXPECT_TRUE(manager->isPendingTimerRunning());
    manager->flushPendingWithHost();
    EXPECT_FALSE(manager->isPending());
    EXPECT_EQ(observer.flushes, 1) << "flushPendingWithHost never flushes";
    core.advance(100ms);
    EXPECT_EQ(observer.flushes, 2) << "the notices wait for the notice timer";

    // Read-only sessions mark nothing; a suspended manager lets the change go on.
    ow_KernelState::instance().setReadOnly(true);
    EXPECT_FALSE(manager->changeStarting());
    EXPECT_FALSE(manager->isPending());
    EXPECT_FALSE(manager->isPendingTimerRunning());
    ow_KernelState::instance().setReadOnly(false);
    manager->suspend(true);
    EXPECT_TRUE(manager->changeStarting());
    EXPECT_FALSE(manager->isPending());
    manager->suspend(false);
}

// What reading makes on its way (a definition, a pooled value) takes its
// lock but waits for the user's commit: no flush of its own may carry the
// user's changes into the database past the question on exit.
TEST_F(UpdateManagerInfoTest, RecordsThatReadingMakesLeaveNothingPending)
{
    {
        const zel_ChangeNotices::ReadRecords reading;
        EXPECT_FALSE(manager->changeStarting()) << "the record takes its lock";
        manager->lockWaitEnded();
        EXPECT_FALSE(manager->isPending());
        EXPECT_FALSE(manager->isPendingTimerRunning());
        core.advance(500ms);
        EXPECT_FALSE(manager->isPending());
    }
    EXPECT_FALSE(zel_ChangeNotices::makingReadRecords());
    EXPECT_FALSE(manager->changeStarting());
    EXPECT_TRUE(manager->isPending()) << "a change after the reading is the user's";
    core.advance(500ms);

    // Shared with other clients, the record is committed soon: its lock
    // would keep them waiting.
    const char* before = std::getenv("MULTIUSER");
    const std::string saved = before ? before : "";
    ::setenv("MULTIUSER", "1", 1);
    vc_Environment::reload();
    {
        const zel_ChangeNotices::ReadRecords reading;
        EXPECT_FALSE(manager->changeStarting());
        EXPECT_TRUE(manager->isPending());
    }
    if (before)
        ::setenv("MULTIUSER", saved.c_str(), 1);
    else
        ::unsetenv("MULTIUSER");
    vc_Environment::reload();
}

// A record that reading makes while a change of the user's waits (the type
// number of an object just inserted): its wait for the lock stops the
// timers, and the user's change is still committed by the timer after it.
TEST_F(UpdateManagerInfoTest, ARecordsLockWaitKeepsTheUsersPendingCommit)
{
    EXPECT_FALSE(manager->changeStarting());
    ASSERT_TRUE(manager->isPending());
    manager->lockWaitStarting();
    EXPECT_FALSE(manager->isPendingTimerRunning());
    {
        const zel_ChangeNotices::ReadRecords reading;
        manager->lockWaitEnded();
    }
    EXPECT_TRUE(manager->isPendingTimerRunning()) << "the user's change would wait for a commit for ever";
    core.advance(500ms);
    EXPECT_FALSE(manager->isPending());
}

TEST_F(UpdateManagerInfoTest, AnEventAfterTheManagerIsGoneReachesNobody)
{
    zel_UpdateManager::setCurrent(nullptr);
    VNotifier::postMessage(zel_UpdateManagerInfo::databaseEventMessage());
    EXPECT_EQ(core.processMessages(), 1);
    EXPECT_EQ(observer.flushes, 0);
    EXPECT_NE(zel_UpdateManagerInfo::instance(), nullptr) << "made again on the next use";
}

// A CAD host that writes down what the manager asks of it.
class TimerHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    void registerUpdateCallback(void (*callback)()) override
    {
        calls.push_back("registerUpdateCallback");
        flushCallback = callback;
    }
    void startTimer(int milliseconds) override { calls.push_back("startTimer " + std::to_string(milliseconds)); }
    void stopTimer() override { calls.push_back("stopTimer"); }

    std::vector<std::string> calls;
    void (*flushCallback)() = nullptr;
};

class UpdateManagerWithHostTest : public UpdateManagerInfoTest {
protected:
    void SetUp() override
    {
        UpdateManagerInfoTest::SetUp();
        ow_UtilityContext::instance().setCadApplication(&cad);
        // Made anew while the host is attached.
        zel_UpdateManager::setCurrent(nullptr);
        zel_UpdateManager::instance()->addObserver(&observer, &Observer::update, nullptr, nullptr, nullptr, nullptr);
        manager = zel_UpdateManagerInfo::instance();
        manager->flush(false);
        observer = Observer{};
    }
    void TearDown() override
    {
        ow_UtilityContext::instance().setCadApplication(nullptr);
        UpdateManagerInfoTest::TearDown();
    }
    TimerHost cad;
};

TEST_F(UpdateManagerWithHostTest, TheHostRunsItsTimerAlongsideAndFlushesThroughTheCallback)
{
    ASSERT_EQ(cad.calls, std::vector<std::string>{"registerUpdateCallback"});
    ASSERT_NE(cad.flushCallback, nullptr);
    cad.calls.clear();

    manager->changeStarting();
    manager->lockWaitStarting();
    manager->lockWaitEnded();
    manager->flushPendingWithHost();
    EXPECT_EQ(cad.calls, (std::vector<std::string>{"startTimer 500", "stopTimer", "startTimer 500", "stopTimer"}));

    manager->changeStarting();
    manager->objectCreated(object);
    cad.flushCallback();
    EXPECT_FALSE(manager->isPending());
    EXPECT_EQ(observer.flushes, 1) << "the host's callback flushes the pending changes";
}

TEST_F(UpdateManagerWithHostTest, WithAHostTheNoticeTimerWaitsForAWindow)
{
    ASSERT_FALSE(VNotifier::instance().hasModalStack());
    manager->objectCreated(object);
    EXPECT_FALSE(manager->isNoticeTimerRunning()) << "no window on the stack";
    manager->scheduleLateFlush();
    EXPECT_FALSE(manager->isNoticeTimerRunning());

    ow_UtilityContext::instance().setCadApplication(nullptr);
    manager->objectCreated(object);
    EXPECT_TRUE(manager->isNoticeTimerRunning()) << "without a host it always runs";
}

TEST_F(UpdateManagerInfoTest, TheTreeTextRebuildShowsItsProgressAboveAHundredObjects)
{
    const char* before = std::getenv("MULTIUSER");
    const std::string saved = before ? before : "";
    ::setenv("MULTIUSER", "2", 1);
    vc_Environment::reload();
    struct Case {
        size_t objects;
        std::vector<int> steps;
    };
    const std::vector<Case> cases = {
        {0, {}},
        {100, {}},
        // Every tenth object moves the dialog: 15 / 101 steps each.
        {101, {1, 0, 1, 2, 4, 5, 7, 8, 10, 11, 13, 14, 100}},
    };
    std::vector<zel_WorldObject*> objects;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        while (objects.size() < c.objects)
            objects.push_back(world("ZEL-PIPE"));
        for (size_t i = 0; i < c.objects; ++i)
            manager->addMultiUserObject(objects[i]);
        EXPECT_EQ(manager->multiUserObjects().size(), c.objects);
        manager->refreshMultiUserObjects();
        EXPECT_EQ(manager->rebuildSteps(), c.steps);
        EXPECT_TRUE(manager->multiUserObjects().empty());
    }

    // In another multi-user type nothing is rebuilt, and the set is emptied.
    for (size_t i = 0; i < 101; ++i)
        manager->addMultiUserObject(objects[i]);
    ::setenv("MULTIUSER", "1", 1);
    vc_Environment::reload();
    manager->refreshMultiUserObjects();
    EXPECT_TRUE(manager->rebuildSteps().empty());
    EXPECT_TRUE(manager->multiUserObjects().empty());

    if (before)
        ::setenv("MULTIUSER", saved.c_str(), 1);
    else
        ::unsetenv("MULTIUSER");
    vc_Environment::reload();
}

}  // namespace
