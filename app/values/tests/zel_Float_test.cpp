#include "zel_Angle.h"
#include "zel_Float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// --- tolerant comparison ----------------------------------------------------------------------------

struct Comparison {
    const char* name;
    double a;
    double b;
    bool expected;
    std::function<bool(const zel_Float&, const zel_Float&)> withFloat;
    std::function<bool(const zel_Float&, double)> withDouble;
};

TEST(zel_FloatTest, ComparisonsUseTheToleranceOnBothKindsOfRightOperand)
{
    const auto eq = [](const zel_Float& a, const auto& b) { return a == b; };
    const auto ne = [](const zel_Float& a, const auto& b) { return a != b; };
    const auto lt = [](const zel_Float& a, const auto& b) { return a < b; };
    const auto le = [](const zel_Float& a, const auto& b) { return a <= b; };
    const auto gt = [](const zel_Float& a, const auto& b) { return a > b; };
    const auto ge = [](const zel_Float& a, const auto& b) { return a >= b; };
    const Comparison cases[] = {
        {"1+1e-11 == 1", 1.0 + 1e-11, 1.0, true, eq, eq},  {"1+2e-10 == 1", 1.0 + 2e-10, 1.0, false, eq, eq},
        {"1+1e-11 != 1", 1.0 + 1e-11, 1.0, false, ne, ne}, {"1+2e-10 != 1", 1.0 + 2e-10, 1.0, true, ne, ne},
        {"1 < 1+1e-11", 1.0, 1.0 + 1e-11, false, lt, lt},  {"1 < 1+2e-10", 1.0, 1.0 + 2e-10, true, lt, lt},
        {"1 <= 1-1e-11", 1.0, 1.0 - 1e-11, true, le, le},  {"1 <= 1-2e-10", 1.0, 1.0 - 2e-10, false, le, le},
        {"1 > 1-1e-11", 1.0, 1.0 - 1e-11, false, gt, gt},  {"1 > 1-2e-10", 1.0, 1.0 - 2e-10, true, gt, gt},
        {"1 >= 1+1e-11", 1.0, 1.0 + 1e-11, true, ge, ge},  {"1 >= 1+2e-10", 1.0, 1.0 + 2e-10, false, ge, ge},
    };
    for (const Comparison& c : cases) {
        EXPECT_EQ(c.withFloat(zel_Float(c.a), zel_Float(c.b)), c.expected) << c.name << " (zel_Float)";
        EXPECT_EQ(c.withDouble(zel_Float(c.a), c.b), c.expected) << c.name << " (double)";
    }
}

TEST(zel_FloatTest, IntegerLiteralsCompareWithTolerance)
{
    EXPECT_TRUE(zel_Float(1e-11) == 0);
    EXPECT_FALSE(zel_Float(1e-11) > 0);
    EXPECT_TRUE(zel_Float(2e-10) > 0);
    // A plain double on the left of == is turned round to the tolerant form.
    EXPECT_TRUE(0.0 == zel_Float(1e-11));
}

TEST(zel_FloatTest, NotANumberIsEqualToNothing)
{
    const zel_Float nan(std::nan(""));
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan == 0.0);
}

// --- arithmetic ----------------------------------------------------------------------------------

TEST(zel_FloatTest, DivisionReplacesATinyDivisorByThePositiveTolerance)
{
    const double guarded = 3.0 / 1.1e-10;
    EXPECT_DOUBLE_EQ(double(zel_Float(3.0) / zel_Float(0.0)), guarded);
    EXPECT_DOUBLE_EQ(double(zel_Float(3.0) / 0.0), guarded);
    EXPECT_DOUBLE_EQ(double(zel_Float(3.0) / -1e-12), guarded);
    EXPECT_DOUBLE_EQ(double(zel_Float(3.0) / zel_Float(1.1e-10)), guarded);
    EXPECT_DOUBLE_EQ(double(zel_Float(3.0) / -2.0), -1.5);
    zel_Float f(3.0);
    f /= 0;
    EXPECT_DOUBLE_EQ(double(f), guarded);
    f = 6.0;
    f /= zel_Float(4.0);
    EXPECT_DOUBLE_EQ(double(f), 1.5);
}

TEST(zel_FloatTest, ArithmeticIsPlainDoubleArithmetic)
{
    zel_Float f(2.0);
    EXPECT_DOUBLE_EQ(double(f + 1), 3.0);
    EXPECT_DOUBLE_EQ(double(f - zel_Float(0.5)), 1.5);
    EXPECT_DOUBLE_EQ(double(f * 2.5), 5.0);
    f += 1.0;
    f -= zel_Float(0.5);
    f *= 4;
    EXPECT_DOUBLE_EQ(double(f), 10.0);
}

TEST(zel_FloatTest, RemainderTruncatesTheQuotientAndGuardsTheDivisor)
{
    struct Case {
        double a;
        double b;
        bool floatDivisor;
        double expected;
    };
    const Case cases[] = {
        {7.5, 2.0, true, 1.5},
        {7.5, 2.0, false, 1.5},
        {-7.5, 2.0, true, -1.5},
        {-7.5, 2.0, false, -1.5},
        {7.5, 0.0, true, 0.0},
        {7.5, 0.0, false, 7.5},
        {7.5, 1e-12, true, 1e-12},
        {7.5, 1e-12, false, 7.5},
        {7.5, -2.0, true, 1.5},
        // A quotient beyond 32 bits still gives the remainder.
        {1e12 + 0.5, 1.0, true, 0.5},
    };
    for (const Case& c : cases) {
        const zel_Float r = c.floatDivisor ? zel_Float(c.a) % zel_Float(c.b) : zel_Float(c.a) % c.b;
        EXPECT_NEAR(double(r), c.expected, 1e-9) << c.a << " % " << c.b << (c.floatDivisor ? " (zel_Float)" : "");
    }
}

TEST(zel_FloatTest, SignRoundAndMagnitude)
{
    EXPECT_EQ(zel_Float(1e-11).sign(), 0);
    EXPECT_EQ(zel_Float(-1e-11).sign(), 0);
    EXPECT_EQ(zel_Float(-3.0).sign(), -1);
    EXPECT_EQ(zel_Float(3.0).sign(), 1);

    const double rounding[][2] = {{2.5, 3.0}, {-2.5, -2.0}, {-2.7, -3.0}, {2.4, 2.0}, {-0.4, 0.0}};
    for (const auto& r : rounding)
        EXPECT_DOUBLE_EQ(double(zel_Float(r[0]).round()), r[1]) << r[0];

    EXPECT_DOUBLE_EQ(double(zel_Float(-4.0).abs()), 4.0);
    EXPECT_TRUE(zel_Float(1.1e-10).isZero());
    EXPECT_TRUE(zel_Float(-1e-11).isZero());
    EXPECT_FALSE(zel_Float(2e-10).isZero());
    EXPECT_TRUE(zel_Float(-0.5).absAtMost(0.5));
    EXPECT_FALSE(zel_Float(-0.51).absAtMost(0.5));
}

TEST(zel_FloatTest, FunctionsAndAngles)
{
    EXPECT_DOUBLE_EQ(double(zel_Float(9.0).sqrt()), 3.0);
    EXPECT_DOUBLE_EQ(double(zel_Float(kPi / 2).sin()), 1.0);
    EXPECT_DOUBLE_EQ(double(zel_Float(1.0).atan()), kPi / 4);
    EXPECT_DOUBLE_EQ(double(zel_Float(-1.0).acos()), kPi);
    EXPECT_EQ(double(zel_Float(0.0).atan2(zel_Float(0.0))), 0.0);
    EXPECT_EQ(double(zel_Float(1e-11).atan2(zel_Float(-1e-11))), 0.0);
    EXPECT_DOUBLE_EQ(double(zel_Float(1.0).atan2(zel_Float(0.0))), kPi / 2);
    EXPECT_DOUBLE_EQ(double(zel_Float(0.0).atan2(zel_Float(-1.0))), kPi);
    // Only both near zero count as no direction.
    EXPECT_DOUBLE_EQ(double(zel_Float(0.0).atan2(zel_Float(-1e-9))), kPi);
}

TEST(zel_FloatTest, TextThatIsNoNumberGivesZero)
{
    EXPECT_DOUBLE_EQ(double(zel_Float("3.25")), 3.25);
    EXPECT_DOUBLE_EQ(double(zel_Float("12abc")), 12.0);
    EXPECT_DOUBLE_EQ(double(zel_Float("abc")), 0.0);
    EXPECT_DOUBLE_EQ(double(zel_Float(static_cast<const char*>(nullptr))), 0.0);
    EXPECT_DOUBLE_EQ(double(zel_Float(L"-2.5e1")), -25.0);
    EXPECT_DOUBLE_EQ(double(zel_Float(L"x")), 0.0);
}

// --- angles --------------------------------------------------------------------------------------------

TEST(zel_AngleTest, ConstantsAreTheTurns)
{
    EXPECT_EQ(double(zel_AngleZero), 0.0);
    EXPECT_EQ(double(zel_AngleHalfTurn), kPi);
    EXPECT_EQ(double(zel_AngleQuarterTurn), kPi / 2);
    EXPECT_EQ(double(zel_AngleThreeQuarterTurns), 3 * kPi / 2);
    EXPECT_EQ(double(zel_AngleFullTurn), kTwoPi);
}

TEST(zel_AngleTest, NormalizedLiesWithinOneTurn)
{
    const double cases[][2] = {
        {-0.5, kTwoPi - 0.5}, {7.0, 7.0 - kTwoPi}, {-kTwoPi, kTwoPi},           {kTwoPi, 0.0},
        {1.0, 1.0},           {-1e-11, -1e-11},    {-20.0, -20.0 + 4 * kTwoPi},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(double(zel_Angle(c[0]).normalized()), c[1], 1e-12) << c[0];
}

TEST(zel_AngleTest, DegreesBothWays)
{
    EXPECT_NEAR(double(zel_Angle(90.0).fromDegrees()), kPi / 2, 1e-12);
    EXPECT_NEAR(double(zel_Angle(-90.0).fromDegrees()), 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(double(zel_Angle(720.0).fromDegrees()), 0.0, 1e-12);
    EXPECT_NEAR(double(zel_Angle(kPi).toDegrees()), 180.0, 1e-9);
    EXPECT_NEAR(double(zel_Angle(-kPi / 2).toDegrees()), 270.0, 1e-9);
}

TEST(zel_AngleTest, IsBetweenRunsCounterClockwiseAndThroughZero)
{
    struct Case {
        double a, start, end;
        bool expected;
    };
    const Case cases[] = {
        {6.0, 5.5, 0.5, true},  {0.2, 5.5, 0.5, true}, {3.0, 5.5, 0.5, false}, {1.0, 0.5, 2.0, true},
        {2.5, 0.5, 2.0, false}, {0.5, 0.5, 2.0, true}, {3.0, 1.0, 1.0, true},  {0.0, 1.0, 1.0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zel_Angle(c.a).isBetween(zel_Angle(c.start), zel_Angle(c.end)), c.expected)
            << c.a << " in " << c.start << ".." << c.end;
}

TEST(zel_AngleTest, ArithmeticGivesAnglesWithoutNormalising)
{
    const zel_Angle a(6.0);
    const zel_Angle sum = a + 1;
    EXPECT_DOUBLE_EQ(double(sum), 7.0);
    EXPECT_DOUBLE_EQ(double(a - zel_Angle(7.0)), -1.0);
    EXPECT_DOUBLE_EQ(double(a * 2.0), 12.0);
    EXPECT_DOUBLE_EQ(double((a + a).normalized()), 12.0 - kTwoPi);
    zel_Angle b;
    b = zel_Float(1.5);
    EXPECT_DOUBLE_EQ(double(b), 1.5);
}

// --- format ---------------------------------------------------------------------------------------

std::wstring formatted(double value, int code, const wchar_t* unit, int size = 256)
{
    wchar_t buffer[256];
    const wchar_t* result = zel_Float(value).format(code, buffer, size, unit);
    EXPECT_EQ(result, buffer);
    return result;
}

TEST(zel_FloatTest, FormatWritesDecimalsAndFeetAndInches)
{
    struct Case {
        double value;
        int code;
        const wchar_t* unit;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {2.0, 3, nullptr, L"2.000"},
        {2.6, 0, L"ft", L"3"},
        {-0.126, 2, L"mm", L"-0.13"},
        // fractions with marks
        {1.375, -4, L"ft", L"1' 4 1/2\""},
        {0.5, -3, L"inch", L"0 1/2\""},
        {2.5, -5, L"FT", L"2' 6\""},
        {0.45, -2, L"in", L"0 1/2\""},
        {0.45, -3, L"in", L"0 1/2\""},
        {0.2, -4, L"in", L"0 1/5\""},
        {12.5, -2, L"Zoll", L"12 1/2\""},
        {0.5, -2, L"\u00B4\u00B4", L"0 1/2\""},
        {1.0625, -1, L"feet", L"1' 0\""},
        {1.5, -9, L"Fuss", L"1' 6\""},
        {0.0, -4, L"ft", L"0' 0\""},
        {0.3333, -4, L"ft", L"0' 3 7/8\""},
        {1.0 + 1.0 / 24, -4, L"ft", L"1' 1/2\""},
        // fractions without marks
        {2.0, -1001, L"feet", L"2 0"},
        {1.375, -1004, L"ft", L"1 4 1/2"},
        {1.0 + 1.0 / 24, -1004, L"ft", L"1 1/2"},
        {25.0, -1001, L"in", L"25"},
        {0.75, -1003, L"in", L"0 3/4"},
        // decimal inches
        {1.5, -102, L"ft", L"1' 6.00\""},
        {5.999, -100, L"ft", L"5' 12\""},
        {0.5, -101, L"ft", L"0' 6.0\""},
        {14.25, -103, L"in", L"14.250\""},
        // negative lengths: the form of the magnitude with a sign in front
        {-1.375, -4, L"ft", L"-1' 4 1/2\""},
        {-1.5, -102, L"ft", L"-1' 6.00\""},
        // no feet-and-inch form: two decimals
        {1.375, -4, L"mm", L"1.38"},
        {1.375, -4, nullptr, L"1.38"},
        {1.375, -10, L"ft", L"1.38"},
        {1.375, -106, L"ft", L"1.38"},
        {1.375, -1010, L"ft", L"1.38"},
        {1.375, -50, L"ft", L"1.38"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatted(c.value, c.code, c.unit), c.expected) << c.value << " code " << c.code;
}

TEST(zel_FloatTest, FormatFallsBackForLengthsWithoutAFeetAndInchForm)
{
    // Too long for whole inches, and not a number at all: two decimals.
    const std::wstring huge = formatted(1e300, -4, L"ft");
    EXPECT_EQ(huge.size(), 255u);
    EXPECT_EQ(huge.substr(0, 4), L"1000");
    EXPECT_EQ(formatted(INFINITY, -102, L"in"), L"inf");
}

TEST(zel_FloatTest, FormatCutsTheTextToTheBuffer)
{
    EXPECT_EQ(formatted(1.375, -4, L"ft", 5), L"1' 4");
    EXPECT_EQ(formatted(2.0, 3, nullptr, 1), L"");
    wchar_t untouched[2] = {L'x', 0};
    EXPECT_EQ(zel_Float(1.0).format(2, untouched, 0, nullptr), untouched);
    EXPECT_EQ(untouched[0], L'x');
}

}  // namespace
