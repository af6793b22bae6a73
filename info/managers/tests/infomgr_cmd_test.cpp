// The command information manager: the frame's title, the CAD
// application's main window taken over, and postClose, which asks the frame
// again every 500 ms while it refuses to close, and stops.

#include "info_test_support.h"

#include "ow_UtilityContext.h"
#include "zel_CmdInfoManager.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <chrono>

namespace infomgr_cmd_test {

using infotest::InfoTest;
using namespace std::chrono_literals;

class CmdInfoManagerTest : public InfoTest {
protected:
    void TearDown() override
    {
        ow_UtilityContext::instance().setCadApplication(nullptr);
        InfoTest::TearDown();
    }
    // Moves the clock on in steps of the close period, handling the queue.
    void runFor(std::chrono::milliseconds time)
    {
        core.processMessages();
        for (auto passed = 0ms; passed < time; passed += 500ms) {
            core.advance(500ms);
            core.processMessages();
        }
    }
};

class HostWithWindow : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    std::uintptr_t mainWindowHandle() override { return 0xCAD0; }
};

// A frame whose close handling refuses the first requests.
class ReluctantFrame : public zel_CmdInfoManager {
public:
    explicit ReluctantFrame(int refusals) : zel_CmdInfoManager(true), refusals(refusals) {}
    int close() override
    {
        ++requests;
        if (requests > refusals)
            hide();
        return 1;
    }
    int refusals;
    int requests = 0;
};

TEST_F(CmdInfoManagerTest, TheFrameIsTitledAndTakesTheCadApplicationsWindow)
{
    setUserValue(zel_InfoManager::placementValueName(), L"100;50;800;600");
    {
        zel_CmdInfoManager frame;
        EXPECT_EQ(frame.text(), L"VOSKARE");
        EXPECT_EQ(frame.adoptedWindowHandle(), 0u);
        EXPECT_FALSE(frame.isHidden()) << "without a CAD application the frame is placed and shown";
        EXPECT_EQ(frame.frame(), (VFrame{100, 50, 800, 600}));
    }
    HostWithWindow host;
    ow_UtilityContext::instance().setCadApplication(&host);
    zel_CmdInfoManager inside(false);
    EXPECT_EQ(inside.adoptedWindowHandle(), 0xCAD0u);
    EXPECT_TRUE(inside.isHidden()) << "inside a CAD application the frame shows nothing of its own";
    EXPECT_NE(inside.frame(), (VFrame{100, 50, 800, 600})) << "and restores no placement";

    zel_CmdInfoManager untitled(true);
    EXPECT_EQ(untitled.adoptedWindowHandle(), 0u);
    EXPECT_NE(untitled.text(), L"VOSKARE");

    zel_CmdInfoManager around(std::uintptr_t{0xBEEF});
    EXPECT_EQ(around.adoptedWindowHandle(), 0xBEEFu);
    EXPECT_TRUE(around.isHidden());
}

TEST_F(CmdInfoManagerTest, CopyingIsReported)
{
    zel_CmdInfoManager frame(true);
    zel_CmdInfoManager copy(frame);
    copy = frame;
    const std::string reported = errorFile();
    std::size_t count = 0;
    for (std::size_t at = reported.find("zel_CmdInfoManager operator= not implemented"); at != std::string::npos;
         at = reported.find("zel_CmdInfoManager operator= not implemented", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
}

TEST_F(CmdInfoManagerTest, PostCloseAsksAgainUntilTheFrameCloses)
{
    struct Case {
        int refusals;
        int expectedRequests;
        bool closed;
    };
    const Case cases[] = {
        {0, 1, true},                                             // closes on the first request
        {1, 2, true},                                             // asked again after 500 ms
        {5, 6, true},                                             //
        {1000, 1 + zel_CmdInfoManager::kMaxCloseRepeats, false},  // refuses for ever: the requests end
    };
    for (const Case& c : cases) {
        ReluctantFrame frame(c.refusals);
        zel_CmdInfoManager::postClose(&frame);
        EXPECT_EQ(frame.requests, 0) << "the request is posted, not sent";
        runFor(60s);
        EXPECT_EQ(frame.requests, c.expectedRequests) << c.refusals;
        EXPECT_EQ(frame.isHidden(), c.closed) << c.refusals;
        EXPECT_FALSE(zel_CmdInfoManager::isClosePending(frame.handle())) << c.refusals << ": the timer has ended";
        runFor(5s);
        EXPECT_EQ(frame.requests, c.expectedRequests) << c.refusals << ": nothing more is asked";
    }
}

TEST_F(CmdInfoManagerTest, AFrameDeletedWhileACloseIsPendingEndsTheRequests)
{
    auto* frame = new ReluctantFrame(1000);
    const ui::Handle window = frame->handle();
    zel_CmdInfoManager::postClose(frame);
    runFor(1s);
    EXPECT_EQ(frame->requests, 3);
    delete frame;
    runFor(2s);
    EXPECT_FALSE(zel_CmdInfoManager::isClosePending(window));
    zel_CmdInfoManager::postClose(nullptr);  // nothing to close
}

}  // namespace infomgr_cmd_test
