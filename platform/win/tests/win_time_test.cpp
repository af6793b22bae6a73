#include "win_time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

class TickCounter : public ::testing::Test {
protected:
    void TearDown() override { win::testing::ResetTickCount(); }
};

struct TickCase {
    uint32_t start;
    uint32_t end;
    uint32_t elapsed;
};

TEST(TickDiff, IsRightAcrossTheWrap)
{
    const TickCase cases[] = {
        {100, 250, 150}, {0xFFFFFFF0u, 0x10u, 0x20u}, {0xFFFFFFFFu, 0u, 1u}, {0u, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {5000, 5000, 0},
    };
    for (const TickCase& c : cases)
        EXPECT_EQ(win::TickDiff(c.start, c.end), c.elapsed) << c.start << " -> " << c.end;
}

TEST_F(TickCounter, WrapsToZeroAfterTwoToThe32Milliseconds)
{
    win::testing::SetTickCount(0xFFFFFFFFu - 5);
    const uint32_t before = win::GetTickCount();
    EXPECT_GE(before, 0xFFFFFFFFu - 5);
    win::Sleep(20);
    const uint32_t after = win::GetTickCount();

    EXPECT_LT(after, before) << "the counter should have wrapped";
    const uint32_t elapsed = after - before;  // how callers measure a run
    EXPECT_GE(elapsed, 20u);
    EXPECT_LT(elapsed, 10000u);
}

TEST_F(TickCounter, SeamLeavesThe64BitClockAlone)
{
    const uint64_t before = win::GetTickCount64();
    win::testing::SetTickCount(0xFFFFFF00u);
    const uint64_t after = win::GetTickCount64();
    EXPECT_GE(after, before);
    EXPECT_LT(after - before, 10000u);
}

TEST(Sleep, WaitsAtLeastTheTimeAsked)
{
    const uint64_t before = win::GetTickCount64();
    win::Sleep(15);
    EXPECT_GE(win::GetTickCount64() - before, 15u);
    win::Sleep(0);  // only yields
}

TEST(LocalTime, AgreesWithTheCalendar)
{
    const std::time_t now = std::time(nullptr);
    win::LocalTime t = win::GetLocalTime();
    std::tm parts{};
    localtime_r(&now, &parts);

    EXPECT_EQ(t.year, parts.tm_year + 1900);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_GE(t.day, 1);
    EXPECT_LE(t.day, 31);
    EXPECT_LE(t.hour, 23);
    EXPECT_LE(t.minute, 59);
    EXPECT_LE(t.second, 59);
    EXPECT_LE(t.milliseconds, 999);
    EXPECT_LE(t.dayOfWeek, 6);
    // The week day must fit the date (checked via the C library for that date).
    std::tm date{};
    date.tm_year = t.year - 1900;
    date.tm_mon = t.month - 1;
    date.tm_mday = t.day;
    date.tm_hour = 12;
    date.tm_isdst = -1;
    std::mktime(&date);
    EXPECT_EQ(t.dayOfWeek, date.tm_wday);
}

}  // namespace
