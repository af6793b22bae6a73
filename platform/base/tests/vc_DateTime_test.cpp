#include "vc_DateTime.h"

#include "vc_StringPrint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Runs a test in a known time zone with a fixed clock, and puts both back.
class vc_DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ"))
            m_savedTz = tz;
        useZone("CET-1CEST,M3.5.0,M10.5.0/3");
    }

    void TearDown() override
    {
        vc_DateTime::clearTestTime();
        if (m_savedTz)
            setenv("TZ", m_savedTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    static void useZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> m_savedTz;
};

constexpr std::int64_t March5th2024_080702Utc = 1709626022;

}  // namespace

TEST_F(vc_DateTimeTest, TimeStampIsLocalTimeWithFixedWidth)
{
    EXPECT_EQ(vc_DateTime::getTimeStampString(March5th2024_080702Utc), L"2024-03-05 09:07:02");
    useZone("UTC0");
    EXPECT_EQ(vc_DateTime::getTimeStampString(March5th2024_080702Utc), L"2024-03-05 08:07:02");
    // Summer time.
    useZone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(vc_DateTime::getTimeStampString(March5th2024_080702Utc + 120LL * 86400), L"2024-07-03 10:07:02");
}

TEST_F(vc_DateTimeTest, TimeSourceAnswersTheCurrentTimeEachTime)
{
    vc_DateTime clock;
    vc_DateTime::setTestTime(March5th2024_080702Utc);
    const vc_String start = clock.getTimeStampString();
    vc_DateTime::setTestTime(March5th2024_080702Utc + 61);
    const vc_String end = clock.getTimeStampString();
    EXPECT_EQ(start, L"2024-03-05 09:07:02");
    EXPECT_EQ(end, L"2024-03-05 09:08:03");
}

TEST_F(vc_DateTimeTest, RealClockWhenNoTestTimeIsSet)
{
    vc_DateTime::clearTestTime();
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t now = vc_DateTime::now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 2);
}

TEST_F(vc_DateTimeTest, StampsReadBackToTheirTime)
{
    for (std::int64_t t : {March5th2024_080702Utc, std::int64_t{0}, std::int64_t{1719964800}}) {
        std::int64_t back = -1;
        ASSERT_TRUE(vc_DateTime::parseTimeStamp(vc_DateTime::getTimeStampString(t), back));
        EXPECT_EQ(back, t);
    }
}

class vc_DateTimeBadStamp : public vc_DateTimeTest, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(vc_DateTimeBadStamp, IsRefused)
{
    std::int64_t t = 77;
    EXPECT_FALSE(vc_DateTime::parseTimeStamp(GetParam(), t));
    EXPECT_EQ(t, 77);
}

INSTANTIATE_TEST_SUITE_P(vc_DateTime, vc_DateTimeBadStamp,
                         ::testing::Values(L"", L"2024-02-30 00:00:00", L"2024-13-01 00:00:00", L"2024-03-05 24:00:00",
                                           L"2024-3-5 9:7:2", L"2024-03-05T09:07:02", L"2024-03-05 09:07:02 ",
                                           L"abcd-ef-gh ij:kl:mn", L"5.3.2024 9:7:2"));

TEST_F(vc_DateTimeTest, CompareTimeStamps)
{
    const vc_String early = L"2024-03-05 09:07:02";
    const vc_String late = L"2024-11-05 09:07:01";
    EXPECT_LT(vc_DateTime::compareTimeStamps(early, late), 0);
    EXPECT_GT(vc_DateTime::compareTimeStamps(late, early), 0);
    EXPECT_EQ(vc_DateTime::compareTimeStamps(early, early), 0);
    // An unreadable (for example empty) stamp counts as older than any real one.
    EXPECT_LT(vc_DateTime::compareTimeStamps(L"", early), 0);
    EXPECT_GT(vc_DateTime::compareTimeStamps(early, L"garbage"), 0);
    EXPECT_LT(vc_DateTime::compareTimeStamps(L"a", L"b"), 0);
}
