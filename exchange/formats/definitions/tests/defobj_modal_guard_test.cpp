// The modal host guard with recording hosts of each kind.

#include "zel_ModalHostGuard.h"

#include "ow_UtilityContext.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <vector>

namespace defobj_modal_guard_test {

class RecordingHost : public zel_XCadEvent {
public:
    explicit RecordingHost(int kind) { setHostKind(kind); }
    void setBulkMode(int on) override { calls.push_back(on != 0); }
    double mapLength(double length) override { return length; }
    std::vector<bool> calls;
};

class DefObjModalGuard : public ::testing::Test {
protected:
    void TearDown() override { ow_UtilityContext::instance().setCadApplication(nullptr); }
};

TEST_F(DefObjModalGuard, OnlyAHostOfKindOneIsToldAndToldBack)
{
    struct Case {
        int kind;
        std::vector<bool> calls;
    };
    for (const Case& c : {Case{1, {true, false}}, Case{0, {}}, Case{2, {}}}) {
        RecordingHost host(c.kind);
        ow_UtilityContext::instance().setCadApplication(&host);
        {
            zel_ModalHostGuard guard;
            EXPECT_EQ(guard.switchedHost(), !c.calls.empty()) << c.kind;
            EXPECT_EQ(host.calls.size(), c.calls.empty() ? 0u : 1u) << "told at the start, kind " << c.kind;
        }
        EXPECT_EQ(host.calls, c.calls) << c.kind;
        ow_UtilityContext::instance().setCadApplication(nullptr);
    }
}

TEST_F(DefObjModalGuard, TheEndIsToldToTheHostToldAtTheStartOnly)
{
    // Another host attached while the dialog runs: neither is told the end
    // (the first is no longer attached, the second was never told).
    RecordingHost first(1);
    RecordingHost second(1);
    ow_UtilityContext::instance().setCadApplication(&first);
    {
        zel_ModalHostGuard guard;
        ow_UtilityContext::instance().setCadApplication(&second);
    }
    EXPECT_EQ(first.calls, std::vector<bool>{true});
    EXPECT_TRUE(second.calls.empty()) << "a host attached meanwhile was told a dialog ended that it never heard begin";

    // No host at the start, one attached meanwhile: it is told nothing.
    ow_UtilityContext::instance().setCadApplication(nullptr);
    RecordingHost late(1);
    {
        zel_ModalHostGuard guard;
        ow_UtilityContext::instance().setCadApplication(&late);
    }
    EXPECT_TRUE(late.calls.empty());
}

TEST_F(DefObjModalGuard, NoHostIsLeftAlone)
{
    zel_ModalHostGuard guard;
    EXPECT_FALSE(guard.switchedHost());
}

}  // namespace defobj_modal_guard_test
