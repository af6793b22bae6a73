// Magnitudes: the value texts users type, the base units, conversions
// through the unit elements of the definition database, and arithmetic.

#include "property_store_fixture.h"

#include "zel_Magnitude.h"
#include "zel_SelectionManager.h"

#include <gtest/gtest.h>

namespace storetest {
namespace {

// The table of value texts, read before any base-unit conversion (the unit
// "u" has no element). The inch mark is the double-quote character.
TEST(MagnitudeText, ValueTextsAsUsersTypeThem)
{
    const struct {
        const wchar_t* text;
        double number;
    } cases[] = {
        {L"12,5", 12.5},
        {L"1.234,5", 1234.5},
        {L"1.000.000", 1000.0},
        {L"5'6\"", 5.5},
        {L"5' 6 1/2\"", 5 + 6.5 / 12},
        {L"5'1/2\"", 5.0},
        {L"5'6.5\"", 5 + 6.5 / 12},
        {L"3 1/2\"", 3.5},
        {L"3 1/2", 3.5},
        {L"1/4", 0.25},
        {L"7\"", 7.0},
        {L"12 mm", 0.0},
        {L" 1/2 ", 0.5},
        {L"1/2\"", 0.5},
        {L"-2,5", -2.5},
        {L"abc", 0.0},
        {L"", 0.0},
        {L"---", 999999999.0},
        {L"999999999", 999999999.0},
        {L"999999999.0", 999999999.0},
        {L"99999.9999", 999999999.0},
        {L"999999999 mm", 999999999.0},
        {L"99999999", 99999999.0},
        // A zero denominator is no fraction: its part reads as 0.
        {L"1/0", 0.0},
        {L"3 1/0", 3.0},
        {L"2' 3 1/0\"", 2.0},
    };
    for (const auto& tc : cases) {
        EXPECT_DOUBLE_EQ(zel_Magnitude::parseValueText(tc.text), tc.number) << std::wstring(tc.text).c_str();
        zel_Magnitude m{zel_UcString(tc.text), zel_UcString(L"u")};
        EXPECT_DOUBLE_EQ(double(m.value()), tc.number);
        EXPECT_EQ(m.isEmpty(), tc.number == 999999999.0);
    }
}

TEST(MagnitudeText, OneTextHoldsNumberAndUnit)
{
    const struct {
        const wchar_t* text;
        double number;
        const wchar_t* unit;
    } cases[] = {{L"25,4 u", 25.4, L"u"}, {L"1.234,5 u v", 1234.5, L"u v"}, {L"7", 7.0, L""}, {L"x y", 0.0, L"y"}};
    for (const auto& tc : cases) {
        const zel_Magnitude m{zel_UcString(tc.text)};
        EXPECT_DOUBLE_EQ(double(m.value()), tc.number);
        EXPECT_EQ(std::wstring(m.unit().asWChar()), tc.unit);
        EXPECT_FALSE(m.isUnitKnown());
    }
}

TEST(MagnitudeArithmetic, UnitsAndTheEmptyMarker)
{
    const zel_Magnitude metres(2.0, zel_UcString(L"m"));
    const zel_Magnitude kilos(4.0, zel_UcString(L"kg"));
    const zel_Magnitude empty(999999999.0, zel_UcString(L"m"));
    EXPECT_EQ(std::wstring((metres * kilos).unit().asWChar()), L"m*kg");
    EXPECT_DOUBLE_EQ(double((metres * kilos).value()), 8.0);
    EXPECT_EQ(std::wstring((metres / kilos).unit().asWChar()), L"m/(kg)");
    EXPECT_DOUBLE_EQ(double((metres / kilos).value()), 0.5);
    EXPECT_DOUBLE_EQ(double((metres + kilos).value()), 6.0);
    EXPECT_DOUBLE_EQ(double((metres - kilos).value()), -2.0);
    EXPECT_EQ(std::wstring((metres + kilos).unit().asWChar()), L"m");
    // The empty marker as a factor, and an empty operand, give empty magnitudes.
    for (const zel_Magnitude& product :
         {999999999.0 * metres, metres * 999999999.0, metres / 999999999.0, 999999999.0 / metres, empty * 3.0,
          metres * empty, metres - empty, empty + metres, empty / kilos})
        EXPECT_TRUE(product.isEmpty());
    // Divisions are guarded: a divisor of 0 is taken as 1.1e-10.
    EXPECT_DOUBLE_EQ(double((metres / 0.0).value()), 2.0 / 1.1e-10);
    EXPECT_EQ(std::wstring((3.0 / metres).unit().asWChar()), L"m");
    EXPECT_DOUBLE_EQ(double((3.0 / metres).value()), 1.5);

    // Assignment takes the number, and the unit only into an empty one.
    zel_Magnitude named(1.0, zel_UcString(L"kg"));
    named = metres;
    EXPECT_DOUBLE_EQ(double(named.value()), 2.0);
    EXPECT_EQ(std::wstring(named.unit().asWChar()), L"kg");
    zel_Magnitude bare;
    bare = metres;
    EXPECT_EQ(std::wstring(bare.unit().asWChar()), L"m");
    EXPECT_TRUE(metres == zel_Magnitude(2.0 + 5e-11, zel_UcString(L"m")));
    EXPECT_TRUE(metres != zel_Magnitude(2.0, zel_UcString(L"mm")));
    EXPECT_EQ(std::wstring(metres.text().asWChar()), L"2.00000000000000000000 m");
    EXPECT_EQ(std::wstring(metres.compactText().asWChar()), L"2.00000000000000000000m");
}

using MagnitudeTest = UnitsTest;

TEST_F(MagnitudeTest, NumbersComeInTheBaseUnit)
{
    zel_Magnitude length(zel_UcString(L"25,4"), zel_UcString(L"mm"));
    EXPECT_DOUBLE_EQ(double(length.value()), 0.0254);
    EXPECT_EQ(std::wstring(length.unit().asWChar()), L"m");
    EXPECT_TRUE(length.isUnitKnown());
    EXPECT_DOUBLE_EQ(length.valueIn(zel_UcString(L"in")), 1.0);
    EXPECT_DOUBLE_EQ(length.valueIn(zel_UcString(L"mm")), 25.4);
    EXPECT_DOUBLE_EQ(length.valueIn(zel_UcString(L"m")), 0.0254);
    EXPECT_FALSE((length.valueIn(zel_UcString(L"kg")), length.isUnitKnown()));
    EXPECT_FALSE((length.valueIn(zel_UcString(L"")), length.isUnitKnown()));

    const zel_Magnitude feet(zel_UcString(L"5'6\""), zel_UcString(L"ft"));
    EXPECT_NEAR(double(feet.value()), 5.5 * 0.3048, 1e-12);

    // Units equal but for blanks need no conversion, element or not.
    zel_Magnitude odd(2.0, zel_UcString(L"q q"));
    EXPECT_FALSE(odd.isUnitKnown());
    EXPECT_DOUBLE_EQ(odd.valueIn(zel_UcString(L"qq")), 2.0);
    EXPECT_TRUE(odd.isUnitKnown());

    // The empty marker keeps its number in any unit.
    for (const wchar_t* text : {L"---", L"999999999"}) {
        zel_Magnitude empty(zel_UcString(text), zel_UcString(L"mm"));
        EXPECT_TRUE(empty.isEmpty());
        EXPECT_EQ(std::wstring(empty.unit().asWChar()), L"m");
        EXPECT_EQ(empty.valueIn(zel_UcString(L"in")), 999999999.0);
    }
}

// Units whose elements carry an offset convert through the base unit: n in
// the first unit is n*m1 + a1 in the base, (n*m1 + a1 - a2) / m2 in the target.
TEST_F(MagnitudeTest, UnitsWithOffsetsConvertThroughTheBaseUnit)
{
    const struct {
        double value;
        const wchar_t* from;
        const wchar_t* to;
        double expected;
    } cases[] = {{100.0, L"degC", L"degF", 212.0},
                 {0.0, L"degC", L"degF", 32.0},
                 {-40.0, L"degF", L"degC", -40.0},
                 {0.0, L"degC", L"K", 273.15},
                 {25.0, L"mm", L"cm", 2.5}};
    for (const auto& tc : cases) {
        zel_Magnitude inFrom(tc.value, zel_UcString(tc.from));
        EXPECT_NEAR(inFrom.valueIn(zel_UcString(tc.to)), tc.expected, 1e-9) << tc.from << " " << tc.to;
    }
    zel_Float factor, offset;
    EXPECT_FALSE(zel_SelectionManager::instance().conversionFactors(zel_Magnitude(1.0, zel_UcString(L"kg")),
                                                                    zel_UcString(L"mm"), factor, offset));
    EXPECT_FALSE(zel_SelectionManager::instance().lastConversionOk());
    EXPECT_DOUBLE_EQ(double(factor), 1.0);
    EXPECT_DOUBLE_EQ(double(offset), 0.0);
    zel_UcString unit(L"cm");
    zel_Float mul, add;
    EXPECT_TRUE(zel_SelectionManager::instance().unitFactors(unit, mul, add));
    EXPECT_EQ(std::wstring(unit.asWChar()), L"m");
    EXPECT_DOUBLE_EQ(double(mul), 0.01);
    zel_UcString none(L"");
    EXPECT_FALSE(zel_SelectionManager::instance().unitFactors(none, mul, add));
}

}  // namespace
}  // namespace storetest
