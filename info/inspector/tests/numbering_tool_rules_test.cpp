// The numbering tool's text rules and derivations: letter sequences, the
// number text per base and zero pattern, and the derived parameters.

#include "zel_NumberingToolInfo_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace numbering_tool_rules_test_cpp {

namespace r = zel_NumberingRules;

TEST(NumberingToolRules, LetterSequenceOfAnIndex)
{
    struct Case {
        long long index;
        bool small;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, false, L"A"},   {25, false, L"Z"},   {26, false, L"AA"},   {27, false, L"AB"},     {51, false, L"AZ"},
        {52, false, L"BA"}, {701, false, L"ZZ"}, {702, false, L"AAA"}, {18277, false, L"ZZZ"}, {18278, false, L"AAAA"},
        {0, true, L"a"},    {701, true, L"zz"},  {-1, false, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r::letterSequence(c.index, c.small), c.text) << c.index;
}

TEST(NumberingToolRules, NumberTextPerBaseAndZeroPattern)
{
    struct Case {
        double v;
        int base;
        bool upper;
        bool zeros;
        int pattern;
        double begin, end;
        const wchar_t* text;
    };
    const Case cases[] = {
        // begin 1, end 100: patterns "00", "000", ...
        {1, 10, false, true, 0, 1, 100, L"001"},
        {100, 10, false, true, 0, 1, 100, L"100"},
        {1, 10, false, true, 1, 1, 100, L"0001"},
        {100, 10, false, true, 1, 1, 100, L"0100"},
        // begin 1, end 9: the pattern "0"
        {1, 10, false, true, 0, 1, 9, L"01"},
        {-5, 10, false, false, 0, 1, 9, L"-5"},
        {-5, 10, false, true, 0, 1, 9, L"-05"},
        {2.5, 10, false, false, 0, 1, 9, L"2.5"},
        {255, 16, true, false, 0, 1, 255, L"FF"},
        {255, 16, false, false, 0, 1, 255, L"ff"},
        {5, 2, false, false, 0, 1, 5, L"101"},
        {8, 8, false, false, 0, 1, 8, L"10"},
        // the width counts digits in the entry's base: 8 is "1000" in base 2
        {1, 2, false, true, 0, 1, 8, L"0001"},
        // negative values in bases 2, 8 and 16 get no zeros: the 32-bit pattern
        {-1, 16, false, true, 0, 1, 8, L"ffffffff"},
        {-1, 2, false, false, 0, 1, 8, L"11111111111111111111111111111111"},
        // a million and more stay plain digits (no exponent form)
        {1000000, 10, false, false, 0, 1, 9, L"1000000"},
        {123456789, 10, false, false, 0, 1, 9, L"123456789"},
        {-2500000, 10, false, false, 0, 1, 9, L"-2500000"},
        {0.00001, 10, false, false, 0, 1, 9, L"0.00001"},
        {0, 10, false, false, 0, 0, 0, L"0"},
    };
    for (const Case& c : cases) {
        r::NumberFormat format;
        format.base = c.base;
        format.upperCase = c.upper;
        format.addZeros = c.zeros;
        format.zeroPattern = c.pattern;
        format.begin = c.begin;
        format.end = c.end;
        EXPECT_EQ(r::numberText(c.v, format), c.text) << c.v << " base " << c.base;
    }
}

TEST(NumberingToolRules, ZeroPatternsFollowTheWiderOfBeginAndEnd)
{
    EXPECT_EQ(r::zeroPatternsJoined(1, 100, L"|"), L"00|000|0000|00000|000000");
    EXPECT_EQ(r::zeroPatternsJoined(1, 9, L"|"), L"0|00|000|0000|00000|000000");
    EXPECT_EQ(r::zeroPatternsJoined(-1000, 5, L"|"), L"000|0000|00000|000000");
    EXPECT_EQ(r::zeroPatternsJoined(1, 1234567, L"|"), L"000000");
    EXPECT_EQ(r::zeroPatternsJoined(1, 12345678, L"|"), L"0000000");
}

TEST(NumberingToolRules, DerivedNumberParameters)
{
    EXPECT_DOUBLE_EQ(r::derivedIncrement(1, 9, 1, 5), 2);
    EXPECT_DOUBLE_EQ(r::derivedEnd(1, 2, 5), 9);
    EXPECT_DOUBLE_EQ(r::derivedBegin(9, 2, 5), 1);
    // One object (or none) has no step: the increment keeps its value
    // instead of a division by a tiny number, and begin and end coincide.
    for (int n : {0, 1}) {
        EXPECT_DOUBLE_EQ(r::derivedIncrement(1, 7, 3, n), 3) << n;
        EXPECT_DOUBLE_EQ(r::derivedEnd(4, 2, n), 4) << n;
        EXPECT_DOUBLE_EQ(r::derivedBegin(4, 2, n), 4) << n;
    }
}

TEST(NumberingToolRules, DerivedLetterParametersAndTheirRefusals)
{
    // n = 5, first "A", end derived: increment 2 gives "I" (8).
    EXPECT_EQ(r::derivedLetterEnd(0, 2, 5), 8);
    EXPECT_EQ(r::derivedLetterEnd(0, 4570, 5), std::nullopt) << "beyond ZZZ";
    EXPECT_EQ(r::derivedLetterEnd(0, 4569, 5), 18276);
    // n = 4, increment derived, "A" to "G": 2; "A" to "H" is refused.
    EXPECT_EQ(r::derivedLetterIncrement(0, 6, 4), 2);
    EXPECT_EQ(r::derivedLetterIncrement(0, 7, 4), std::nullopt);
    EXPECT_EQ(r::derivedLetterIncrement(3, 3, 1), 0);
    EXPECT_EQ(r::derivedLetterFirst(8, 2, 5), 0);
    EXPECT_EQ(r::derivedLetterFirst(6, 2, 5), std::nullopt) << "below A";
    // A changed increment moves the first letter while it fits, else the end.
    const auto kept = r::lettersAfterIncrementChange(0, 2, 10, 5);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->first, 2);
    EXPECT_EQ(kept->end, 10);
    const auto moved = r::lettersAfterIncrementChange(0, 3, 10, 5);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->first, 0);
    EXPECT_EQ(moved->end, 12);
    EXPECT_EQ(r::lettersAfterIncrementChange(0, 5000, 10, 5), std::nullopt);
}

}  // namespace numbering_tool_rules_test_cpp
