// The numbering segment record: its starting state and its chain.
#include "zel_NumberingSegment.h"

#include <gtest/gtest.h>

TEST(NumberingSegment, StartsAtZeroWithTheKindGivenAndNoNext)
{
    for (int kind : {zel_NumberingSegment::Text, zel_NumberingSegment::Number, zel_NumberingSegment::Letter}) {
        zel_NumberingSegment segment(kind);
        EXPECT_EQ(segment.kind(), kind);
        EXPECT_EQ(double(segment.start()), 0.0);
        EXPECT_EQ(double(segment.step()), 0.0);
        EXPECT_EQ(double(segment.end()), 0.0);
        EXPECT_EQ(segment.next(), nullptr);
    }
}

TEST(NumberingSegment, KeepsItsValuesAndChainsFirstToLast)
{
    zel_NumberingSegment text(zel_NumberingSegment::Text);
    zel_NumberingSegment number(zel_NumberingSegment::Number);
    number.setStart(5.0);
    number.setStep(2.5);
    number.setEnd(120.0);
    number.setLeadingZeros(1);
    number.setDigitChoice(3);
    number.base = 16;
    number.upperCase = true;
    text.setNext(&number);

    // The values are copies: changing the source later does not reach them.
    zel_Float source = 7.0;
    text.setStart(source);
    source = 9.0;
    EXPECT_EQ(double(text.start()), 7.0);

    ASSERT_EQ(text.next(), &number);
    EXPECT_EQ(text.next()->next(), nullptr);
    EXPECT_EQ(double(number.start()) + 4 * double(number.step()), 15.0);
    EXPECT_EQ(double(number.end()), 120.0);
    EXPECT_EQ(number.leadingZeros(), 1);
    EXPECT_EQ(number.digitChoice(), 3);
    EXPECT_EQ(number.base, 16);
    EXPECT_TRUE(number.upperCase);
}
