#include "ow_KernelState.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "vc_String.h"

class zel_WorldObject;

namespace {

struct Bit {
    const char* name;
    uint32_t bit;
    bool (ow_KernelState::*test)() const;
    void (*set)(ow_KernelState&, bool);
};

#define PLAIN_BIT(Name)                                                                                                \
    Bit                                                                                                                \
    {                                                                                                                  \
#Name, ow_KernelState::Name, &ow_KernelState::is##Name, [](ow_KernelState & s, bool on) { s.set##Name(on); }   \
    }

const std::vector<Bit> kBits = {
    PLAIN_BIT(CalculationOff),    PLAIN_BIT(FlushRunning),       PLAIN_BIT(CountersFrozen),
    PLAIN_BIT(StatisticsRunning), PLAIN_BIT(CheckRun),           PLAIN_BIT(Spare20),
    PLAIN_BIT(Spare40),           PLAIN_BIT(OldCheckInOut),      PLAIN_BIT(TransferRun),
    PLAIN_BIT(Pasting),           PLAIN_BIT(PlainNumbers),       PLAIN_BIT(ViewerMode),
    PLAIN_BIT(ReadOnly),          PLAIN_BIT(LockFree),           PLAIN_BIT(LoidCopy),
    PLAIN_BIT(Bit10000),          PLAIN_BIT(LocksTaken),         PLAIN_BIT(ChangesPending),
    PLAIN_BIT(DataChanged),       PLAIN_BIT(Committing),         PLAIN_BIT(InteractiveSelection),
    PLAIN_BIT(Calculating),       PLAIN_BIT(UserAdministration), PLAIN_BIT(Copying),
    PLAIN_BIT(Spare40000000),     PLAIN_BIT(Spare80000000),
};

const zel_WorldObject* objectAt(uintptr_t address)
{
    return reinterpret_cast<const zel_WorldObject*>(address);
}

}  // namespace

TEST(KernelState, FreshRecordHasOnlyBit10000)
{
    ow_KernelState state;
    EXPECT_EQ(state.options(), 0x10000u);
    for (const Bit& b : kBits)
        EXPECT_EQ((state.*b.test)(), b.bit == ow_KernelState::Bit10000) << b.name;
    EXPECT_EQ(state.checkMode(), 0);
    EXPECT_FALSE(state.isRefreshing());
    EXPECT_FALSE(state.isNested());
    EXPECT_EQ(state.copyDrawingChoice(), 0);
    EXPECT_FALSE(state.isOnDemandCalc());
    EXPECT_FALSE(state.isSessionForcedOpen());
}

TEST(KernelState, EachSetterTouchesOnlyItsOwnBit)
{
    for (const Bit& b : kBits) {
        ow_KernelState state;
        const uint32_t before = state.options();
        b.set(state, true);
        EXPECT_TRUE((state.*b.test)()) << b.name;
        EXPECT_EQ(state.options(), before | b.bit) << b.name;
        b.set(state, false);
        EXPECT_FALSE((state.*b.test)()) << b.name;
        EXPECT_EQ(state.options(), before & ~b.bit) << b.name;
    }
}

TEST(KernelState, SetterReturnsTheNewWord)
{
    ow_KernelState state;
    EXPECT_EQ(state.setReadOnly(true), 0x10000u | 0x2000u);
    EXPECT_EQ(state.setLockFree(true), 0x10000u | 0x2000u | 0x4000u);
    EXPECT_EQ(state.setReadOnly(false), 0x10000u | 0x4000u);
}

TEST(KernelState, NestingCountersNeverGoBelowZero)
{
    ow_KernelState state;
    EXPECT_EQ(state.countNesting(false), 0);
    EXPECT_EQ(state.countNesting(true), 1);
    EXPECT_EQ(state.countNesting(true), 2);
    EXPECT_TRUE(state.isNested());
    EXPECT_EQ(state.countNesting(false), 1);
    EXPECT_EQ(state.countNesting(false), 0);
    EXPECT_EQ(state.countNesting(false), 0);
    EXPECT_FALSE(state.isNested());

    EXPECT_EQ(state.countRefresh(true), 1);
    EXPECT_TRUE(state.isRefreshing());
    EXPECT_EQ(state.countRefresh(false), 0);
    EXPECT_EQ(state.countRefresh(false), 0);
    EXPECT_FALSE(state.isRefreshing());
}

TEST(KernelState, CountersStayConsistentUnderConcurrentUse)
{
    ow_KernelState state;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                state.countRefresh(true);
                state.setCommitting(i % 2 == 0);
                state.countRefresh(false);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(state.countRefresh(false), 0);
    EXPECT_EQ(state.options() & ~ow_KernelState::Committing, 0x10000u);
}

TEST(KernelState, CopyDrawingChoiceKeepsOnlyValidAnswers)
{
    struct Case {
        int16_t given;
        uint16_t stored;
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{-1, 0}, Case{300, 0}}) {
        ow_KernelState state;
        state.setCopyDrawingChoice(1);
        state.setCopyDrawingChoice(c.given);
        EXPECT_EQ(state.copyDrawingChoice(), c.stored) << c.given;
    }
}

TEST(KernelState, ByteSwitchSettersReturnThePreviousValue)
{
    ow_KernelState state;
    EXPECT_FALSE(state.setDashWithUnit(true));
    EXPECT_TRUE(state.setDashWithUnit(false));
    EXPECT_FALSE(state.isDashWithUnit());
    EXPECT_FALSE(state.setWritingReportJob(true));
    EXPECT_TRUE(state.isWritingReportJob());
}

TEST(KernelState, HandledFiles)
{
    ow_KernelState state;
    EXPECT_FALSE(state.isHandledFile(L"a.dwg"));
    state.addHandledFile(L"c:\\p\\a.dwg");
    state.addHandledFile(L"c:\\p\\b.dwg");
    EXPECT_TRUE(state.isHandledFile(L"c:\\p\\a.dwg"));
    EXPECT_TRUE(state.isHandledFile(L"c:\\p\\b.dwg"));
    EXPECT_FALSE(state.isHandledFile(L"c:\\p\\c.dwg"));
    EXPECT_FALSE(state.isHandledFile(L"a.dwg"));

    state.resetHandledFiles();
    for (const wchar_t* text : {L"c:\\p\\a.dwg", L"c:\\p\\b.dwg", L"", L"|"})
        EXPECT_FALSE(state.isHandledFile(text)) << text;
}

TEST(KernelState, EvaluationGuardPerObjectAndName)
{
    ow_KernelState state;
    const zel_WorldObject* a = objectAt(0x1000);
    const zel_WorldObject* b = objectAt(0x2000);

    EXPECT_FALSE(state.isEvaluating(a, L"LENGTH"));
    state.beginEvaluating(a, L"LENGTH");
    state.beginEvaluating(a, L"LENGTH");  // not held twice
    state.beginEvaluating(a, L"WEIGHT");
    EXPECT_TRUE(state.isEvaluating(a, L"LENGTH"));
    EXPECT_FALSE(state.isEvaluating(b, L"LENGTH"));

    state.endEvaluating(a, L"LENGTH");
    EXPECT_FALSE(state.isEvaluating(a, L"LENGTH"));
    EXPECT_TRUE(state.isEvaluating(a, L"WEIGHT"));
    state.endEvaluating(b, L"LENGTH");  // unknown object: nothing happens

    state.setOnDemandCalc(true);  // ends every evaluation
    EXPECT_FALSE(state.isEvaluating(a, L"WEIGHT"));
    EXPECT_TRUE(state.isOnDemandCalc());
}
