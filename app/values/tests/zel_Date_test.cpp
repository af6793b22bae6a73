#include "zel_Date.h"

#include "values_test_support.h"
#include "zel_String.h"

#include <gtest/gtest.h>

namespace {

// A date set to a given day, as dates read from elsewhere are.
class FixedDate : public zel_Date {
public:
    FixedDate(int year, int month, int day) { pDate = VDate(year, month, day); }
};

using DateTest = valuestest::ValuesWorld;

TEST_F(DateTest, TextHasNoLeadingZeros)
{
    struct Case {
        int year, month, day;
        const char* expected;
    };
    const Case cases[] = {
        {2021, 3, 5, "5.3.2021"},
        {2020, 11, 12, "12.11.2020"},
        {1999, 12, 31, "31.12.1999"},
        {2000, 1, 1, "1.1.2000"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(FixedDate(c.year, c.month, c.day).text().asChar(), c.expected);
}

TEST_F(DateTest, ANewDateIsToday)
{
    const VDate today;
    const zel_Date date;
    EXPECT_EQ(date.dayOfMonth(), today.day_of_month());
    EXPECT_EQ(date.month(), today.month());
    EXPECT_EQ(date.year(), today.year());
}

TEST_F(DateTest, ACopyHasTheDateOfTheOriginal)
{
    const FixedDate original(2021, 3, 5);
    const zel_Date copy(original);
    EXPECT_EQ(copy.dayOfMonth(), 5);
    EXPECT_EQ(copy.month(), 3);
    EXPECT_EQ(copy.year(), 2021);
}

}  // namespace
