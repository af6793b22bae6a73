// The graphics update: which objects of the host's selection it refreshes
// (the marked ones, or all with the project's "CADREFRESHALL"), the updated
// objects it records, and its ends without host, selection or lock.

#include "cad_message_world.h"

#include "ow_KernelState.h"
#include "zel_Project.h"
#include "zel_UpdtGrCmd.h"

#include <gtest/gtest.h>

namespace update_graphics_test_cpp {

using drawgtest::DrawGWorld;
using Lines = std::vector<std::string>;

class UpdateGraphicsTest : public DrawGWorld {
protected:
    void SetUp() override
    {
        DrawGWorld::SetUp();
        for (zel_XObjectGraphic* g : {pumpGraphic, valveGraphic})
            g->setUpdatePending(false);
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_KernelState::instance().setLockFree(false);
        DrawGWorld::TearDown();
    }
    // A current project, with "CADREFRESHALL" when a value is given.
    void currentProject(const wchar_t* refreshAll)
    {
        auto* plant = makeIn<zel_Project>(project());
        if (refreshAll != nullptr && !plant->setPropertyValue(vc_String(L"CADREFRESHALL"), refreshAll))
            plant->setPropertyText(vc_String(L"CADREFRESHALL"), vc_String(refreshAll), false);
        ow_GlobalContext::instance().setCurrentProject(plant, false);
    }
    static std::vector<std::string> updatedNames()
    {
        return nptest::names(*ow_UtilityContext::instance().updatedObjects());
    }
};

TEST_F(UpdateGraphicsTest, OnlyMarkedObjectsAreRefreshedUnlessTheProjectSaysAll)
{
    struct Case {
        const wchar_t* refreshAll;  // null: no project
        Lines refreshed;
    };
    const Case cases[] = {
        {nullptr, {"Valve"}},
        {L"", {"Valve"}},
        {L"0", {"Valve"}},
        {L"1", {"Pump", "Valve"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refreshAll != nullptr ? drawgtest::narrow(std::wstring(c.refreshAll)) : "no project");
        ow_UtilityContext::instance().updatedObjects()->clear();
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        if (c.refreshAll != nullptr)
            currentProject(c.refreshAll);
        withHost(true);
        pick({pumpGraphic, pump, valveGraphic});
        valveGraphic->setUpdatePending(true);
        zel_UpdtGrCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(updatedNames(), c.refreshed);
        // The refresh clears the marks it worked off.
        EXPECT_FALSE(valveGraphic->isUpdatePending());
        withHost(false);
        EXPECT_TRUE(reports.events.empty()) << reports.events.front();
    }
}

TEST_F(UpdateGraphicsTest, TraceAndStoredStateOfARefreshOfAll)
{
    currentProject(L"1");
    withHost(true);
    // The pump's graphic twice and the plant objects themselves (which own no
    // selected graphic): the pump is handled once, the motor not at all.
    pick({pumpGraphic, pump, motor, pumpGraphic});
    zel_UpdtGrCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_GOLDEN("update_graphics.txt", host.transcript());
    EXPECT_GOLDEN("update_graphics_db.txt", dump());
    EXPECT_EQ(updatedNames(), (Lines{"Pump"}));
}

TEST_F(UpdateGraphicsTest, WithoutCurrentDrawingTheMarkStaysButTheObjectCountsAsHandled)
{
    // The graphic's update needs the drawing open in the host; the command
    // still hands the marked object over and records it.
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    withHost(true);
    pick({valveGraphic});
    valveGraphic->setUpdatePending(true);
    zel_UpdtGrCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(valveGraphic->isUpdatePending());
    EXPECT_EQ(updatedNames(), (Lines{"Valve"}));
    EXPECT_TRUE(host.only({"isObjectEntityValid", "graphicChanged"}).empty());
}

TEST_F(UpdateGraphicsTest, AFailureOutsideTheObjectsIsReportedAndTheCommandStillFinishes)
{
    withHost(true);
    host.failCollecting = true;
    pick({valveGraphic});
    valveGraphic->setUpdatePending(true);
    zel_UpdtGrCmd command;
    EXPECT_EQ(command.run(), 1);
    ASSERT_EQ(reports.events.size(), 1u);
    EXPECT_NE(reports.events.front().find("( CUPDTGR / 183 )"), std::string::npos) << reports.events.front();
    EXPECT_TRUE(valveGraphic->isUpdatePending());
    EXPECT_EQ(host.calls().back(), "endHostCommand");
}

TEST_F(UpdateGraphicsTest, AnObjectAlreadyRecordedIsNotAppendedAgain)
{
    withHost(true);
    ow_UtilityContext::instance().updatedObjects()->append(valve);
    pick({valveGraphic});
    valveGraphic->setUpdatePending(true);
    zel_UpdtGrCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_FALSE(valveGraphic->isUpdatePending());
    EXPECT_EQ(updatedNames(), (Lines{"Valve"}));
}

TEST_F(UpdateGraphicsTest, LockFreeNoHostOrNoSelectionEndAtOnce)
{
    valveGraphic->setUpdatePending(true);
    pick({valveGraphic});
    // No host.
    zel_UpdtGrCmd noHost;
    EXPECT_EQ(noHost.run(), 1);
    EXPECT_TRUE(updatedNames().empty());

    // Lock-free: the host is not called at all (only the command bracket).
    withHost(true);
    ow_KernelState::instance().setLockFree(true);
    zel_UpdtGrCmd lockFree;
    EXPECT_EQ(lockFree.run(), 1);
    EXPECT_EQ(host.calls(), (Lines{"startHostCommand", "endHostCommand"}));
    ow_KernelState::instance().setLockFree(false);

    // Nothing selectable: nothing read, nothing refreshed.
    host.clearCalls();
    host.selectDrawingAnswer = 0;
    zel_UpdtGrCmd refused;
    EXPECT_EQ(refused.run(), 1);
    EXPECT_EQ(host.calls(), (Lines{"startHostCommand", "selectDrawingEntities", "endHostCommand"}));
    EXPECT_TRUE(updatedNames().empty());
    EXPECT_TRUE(valveGraphic->isUpdatePending());
}

}  // namespace update_graphics_test_cpp
