// The callers of the check-in dialog: the popup commands reach the layer's
// own dialog whatever "USE_OLD_CHECK_IN_CHECK_OUT" says (the main view has
// no check dialog of its own), with the mode and the drawing they hand in,
// the kernel's old check-in bit set for the time of the call.

#include "checkout_world.h"

#include "gi_CheckDialogs.h"
#include "giu_CheckDialogs.h"
#include "giu_PopupUtil.h"
#include "ow_KernelState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace checkin_callers_test {

struct Call {
    zel_PropertyObject* object;
    bool keep;
    zel_PropertyObject* document;
    bool oldBit;
};
std::vector<Call> g_calls;

class RecordingCheckIn : public gi_CheckIn {
public:
    using gi_CheckIn::gi_CheckIn;
    void open(zel_PropertyObject* object, bool keep, zel_PropertyObject* document) override
    {
        g_calls.push_back({object, keep, document, ow_KernelState::instance().isOldCheckInOut()});
    }
};

class CheckInCallersTest : public citest::CheckInWorld {
protected:
    void SetUp() override
    {
        CheckInWorld::SetUp();
        g_calls.clear();
        gi_CheckDialogs::checkInMaker = [](VWindow* parent) -> gi_CheckIn* { return new RecordingCheckIn(parent); };
    }
    void TearDown() override
    {
        gi_CheckDialogs::checkInMaker = saved;
        ow_KernelState::instance().setOldCheckInOut(false);
        CheckInWorld::TearDown();
    }
    gi_CheckDialogs::CheckInMaker saved = gi_CheckDialogs::checkInMaker;
};

TEST_F(CheckInCallersTest, PopupCommandsOpenTheOwnDialogInTheirMode)
{
    zel_WorldObject* pipe = named("ZEL-PIPE", L"pipe");
    giu_PopupUtil util;
    using Operation = int (giu_PopupUtil::*)(zel_PropertyObject*);
    const struct {
        const char* what;
        const char* oldDialogs;
        Operation operation;
        std::size_t calls;
        zel_PropertyObject* object;
        bool keep;
        zel_PropertyObject* document;
        int answer;
    } cases[] = {
        {"check-in", "ON", &giu_PopupUtil::checkIn, 1, pipe, false, nullptr, 1},
        {"synchronisation keeps the work copy checked out", "ON", &giu_PopupUtil::checkSync, 1, pipe, true, nullptr, 1},
        {"a drawing's check-in: its project, the drawing handed in", "ON", &giu_PopupUtil::checkInDrawing, 1, project,
         true, pipe, 1},
        {"without the old dialogs asked, the same own dialog", "OFF", &giu_PopupUtil::checkIn, 1, pipe, false, nullptr,
         1},
        {"the setting unset", "", &giu_PopupUtil::checkSync, 1, pipe, true, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wintest::ScopedEnv old("USE_OLD_CHECK_IN_CHECK_OUT", c.oldDialogs);
        g_calls.clear();
        EXPECT_EQ((util.*c.operation)(pipe), c.answer);
        ASSERT_EQ(g_calls.size(), c.calls);
        if (c.calls == 0)
            continue;
        EXPECT_EQ(g_calls[0].object, c.object);
        EXPECT_EQ(g_calls[0].keep, c.keep);
        EXPECT_EQ(g_calls[0].document, c.document);
        EXPECT_TRUE(g_calls[0].oldBit);
        EXPECT_FALSE(ow_KernelState::instance().isOldCheckInOut());
    }
}

}  // namespace checkin_callers_test
