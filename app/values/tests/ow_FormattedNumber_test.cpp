#include "ow_FormattedNumber.h"

#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "values_test_support.h"
#include "win_registry.h"
#include "zel_LayerServices.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const wchar_t kInternational[] = L"Control Panel\\International";

// A user whose separators the test chooses (English by default), the
// definition database's unit elements ft, in, mm (base m) and lb (base kg),
// and plain numbers off.
// The definition database's unit elements, as the object model answers them.
struct DefinitionUnits : zel_ObjectDescriptions {
    std::vector<zel_UnitElement*> units;
    const zel_UnitElement* definitionUnitElement(const zel_UcString& unit) const override
    {
        for (zel_UnitElement* e : units)
            if (e->ucCalcUnit() == unit)
                return e;
        return nullptr;
    }
};

class FormattedNumberTest : public valuestest::ValuesWorld {
protected:
    void SetUp() override
    {
        ValuesWorld::SetUp();
        useSeparators(L".", L",");
        for (zel_UnitElement* e : {&ft, &in, &mm, &lb})
            elements.units.push_back(e);
        zel_ObjectDescriptions::install(&elements);
        kernel().setPlainNumbers(false);
    }
    // The elements' destructors may throw in principle (a persistent
    // object's may); these transient ones do not.
    ~FormattedNumberTest() noexcept override {}

    void TearDown() override
    {
        kernel().setPlainNumbers(false);
        zel_ObjectDescriptions::install(nullptr);
        ValuesWorld::TearDown();
    }

    static ow_KernelState& kernel() { return ow_GlobalContext::instance().kernelState(); }
    static void useSeparators(const wchar_t* decimal, const wchar_t* thousand)
    {
        ASSERT_TRUE(win::RegSetString(kInternational, L"sDecimal", decimal));
        ASSERT_TRUE(win::RegSetString(kInternational, L"sThousand", thousand));
    }
    static std::string format(const char* pattern, double value)
    {
        ow_FormattedNumber number(pattern);
        return number.format(zel_Float(value)).asChar();
    }
    std::string formatIn(const char* pattern, const wchar_t* unit, double value)
    {
        ow_FormattedNumber number(pattern);
        number.setUnit(zel_UcString(unit));
        return number.format(zel_Float(value)).asChar();
    }

    valuestest::ScopedEnv locale{"LC_ALL", std::string("C")};
    zel_UnitElement ft{zel_UcString(L"m"), zel_UcString(L"ft"), 0.3048, 0};
    zel_UnitElement in{zel_UcString(L"m"), zel_UcString(L"in"), 0.0254, 0};
    zel_UnitElement mm{zel_UcString(L"m"), zel_UcString(L"mm"), 0.001, 0};
    zel_UnitElement lb{zel_UcString(L"kg"), zel_UcString(L"lb"), 0.45359237, 0};
    DefinitionUnits elements;
};

struct Case {
    const char* pattern;
    double value;
    const char* expected;
};

TEST_F(FormattedNumberTest, PatternsForAnEnglishUser)
{
    const Case cases[] = {
        {"@.@", 3.14159, "3.1"},
        {"@.@", 12, "12.0"},
        {"@.@", -0.04, "-0.0"},
        {"@.@", 123.45, "123.5"},
        {"#,##@.@@", 1234567.891, "1,234,567.89"},
        {"#,##@.@@", 0.5, "0.50"},
        {"#,##@.@@", -1234.5, "-1,234.50"},
        {"#,###", 1234567, "1,234,567"},
        {"#,###", 12, "12"},
        {"#,###", 1234, "1,234"},
        {"##,###", 12345678, "12345,678"},
        {"@,@@@", 12345, "12,345"},
        {"@@@@", 7, "0007"},
        {"####", 7, "7"},
        {"####", 0, "0"},
        {"#.##", 1.5, "1.5"},
        {"#.##", 1, "1"},
        {"@.@@", 1, "1.00"},
        {"@.##", 2.006, "2.01"},
        {"#,##@,", 1234567, "1,235"},
        {"@.@@,,", 5000000, "5.00"},
        {"N-@@@", -5, "-N-005"},
        {"@.@@ m", -3.14159, "-3.14 m"},
        {"No @@", 7, "No 07"},
        {"@%", 42, "42%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format(c.pattern, c.value), c.expected) << c.pattern << " with " << c.value;
}

// Cases in which the literal reading of the pattern gives nonsense: the
// padding of the printed number kept trailing zeros for '#' places, '@'
// places padded inside a number longer than the pattern, and a point with
// no digit behind it stayed in front of trailing text.
TEST_F(FormattedNumberTest, PatternsThatAreShorterOrLongerThanTheNumber)
{
    const Case cases[] = {
        {"######.##", 1.5, "1.5"}, {"@@@@", 12345, "12345"},   {"@@,@@@", 1234567, "1234,567"},
        {"#.## m", 1, "1 m"},      {"#.## m", 1.25, "1.25 m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format(c.pattern, c.value), c.expected) << c.pattern << " with " << c.value;
}

TEST_F(FormattedNumberTest, FailuresReplaceTheResult)
{
    const Case cases[] = {
        {".##", 1, "Invalid format"},
        {"@.", 1, "Invalid format"},
        {"@.@.@", 1, "Invalid format"},
        {"x", 1, "Invalid format"},
        {"", 1, "Invalid format"},
        {"@.@", 1e300, "Conversion error"},
        {"@.@", INFINITY, "Invalid conversion"},
        {"@.@", -INFINITY, "Invalid conversion"},
        {"@.@", NAN, "Invalid conversion"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format(c.pattern, c.value), c.expected) << c.pattern << " with " << c.value;
}

TEST_F(FormattedNumberTest, UsesTheSeparatorsOfTheUser)
{
    useSeparators(L",", L".");
    EXPECT_EQ(format("#,##@.@@", 1234567.891), "1.234.567,89");
    EXPECT_EQ(format("@.@@ m", -3.14159), "-3,14 m");
    EXPECT_EQ(format("#,###", 1234567), "1.234.567");

    useSeparators(L".", L"'");
    EXPECT_EQ(format("#,##@.@@", 1234567.891), "1'234'567.89");

    // Separators other than the Latin ones reach the text in the ANSI code page.
    useSeparators(L",", L"\u00A0");
    EXPECT_EQ(format("#,##@.@@", 1234.5), "1\u00A0234,50");
}

TEST_F(FormattedNumberTest, PlainNumbersAreNotLocalised)
{
    useSeparators(L",", L".");
    kernel().setPlainNumbers(true);
    EXPECT_EQ(format("#,##@.@@", 1234567.891), "1,234,567.89");
}

TEST_F(FormattedNumberTest, ImperialPatternsForLengthUnits)
{
    EXPECT_EQ(formatIn("A16", L"ft", 2.5), "2' 6\"");
    EXPECT_EQ(formatIn("A8", L"ft", 1.375), "1' 4 1/2\"");
    EXPECT_EQ(formatIn("E.EE", L"ft", 1.5), "1' 6.00\"");
    EXPECT_EQ(formatIn("F4", L"in", 0.75), "0 3/4");
    EXPECT_EQ(formatIn("A2", L"in", 0.45), "0 1/2\"");
    // The unit's base is m, but the number knows no feet or inches in mm.
    EXPECT_EQ(formatIn("A16", L"mm", 2.5), "2.50");
    // Without a unit, or with one that is no length or not known, the name
    // is read as a pattern, which it is not.
    EXPECT_EQ(formatIn("A16", L"", 2.5), "Invalid format");
    EXPECT_EQ(formatIn("A16", L"lb", 2.5), "Invalid format");
    EXPECT_EQ(formatIn("A16", L"yd", 2.5), "Invalid format");
    // A unit does not change an ordinary pattern.
    EXPECT_EQ(formatIn("@.@@", L"ft", 2.5), "2.50");
}

TEST_F(FormattedNumberTest, ImperialTextsAreNotLocalised)
{
    useSeparators(L",", L".");
    EXPECT_EQ(formatIn("A16", L"mm", 2.5), "2.50");
    EXPECT_EQ(formatIn("E.E", L"ft", 1.5), "1' 6.0\"");
}

TEST_F(FormattedNumberTest, WithoutUnitElementsThereAreNoImperialForms)
{
    elements.units.clear();
    EXPECT_EQ(formatIn("A16", L"ft", 2.5), "Invalid format");
}

TEST_F(FormattedNumberTest, SetPatternAnswersTheDecimalsOrTheImperialCode)
{
    struct PatternCase {
        const char* pattern;
        int expected;
        const char* text;
    };
    const PatternCase cases[] = {
        {"#,##@.@@", 2, ""},
        {"@", 0, ""},
        {"@.@@@ kg", 3, ""},
        {"E.EE", -102, ""},
        {"E", -100, ""},
        {"A1", -1, ""},
        {"A256", -9, ""},
        {"F8", -1004, ""},
        {"F256", -1009, ""},
        {"x", 2, "Invalid format"},
        {"@.", 2, "Invalid format"},
    };
    for (const PatternCase& c : cases) {
        ow_FormattedNumber number;
        const zel_String& result = number.format(zel_Float(1.0));
        ASSERT_STREQ(result.asChar(), "1.0");
        EXPECT_EQ(number.setPattern(zel_String(c.pattern)), c.expected) << c.pattern;
        // The result of the last formatting is gone either way.
        EXPECT_STREQ(result.asChar(), c.text) << c.pattern;
    }
}

TEST_F(FormattedNumberTest, ConstructorsAndFormattingWithAnotherPattern)
{
    ow_FormattedNumber byDefault;
    EXPECT_STREQ(byDefault.format(zel_Float(2.26)).asChar(), "2.3");
    ow_FormattedNumber byValue(zel_Float(1234.6));
    EXPECT_STREQ(byValue.format(zel_String("#,##@")).asChar(), "1,235");
    EXPECT_STREQ(byValue.format(zel_String("@.@@")).asChar(), "1234.60");
}

TEST_F(FormattedNumberTest, DelocalizeTurnsTheUsersDecimalSeparatorIntoAPoint)
{
    zel_String number("1234,5");
    ow_FormattedNumber::delocalize(number);
    EXPECT_STREQ(number.asChar(), "1234,5");

    useSeparators(L",", L".");
    ow_FormattedNumber::delocalize(number);
    EXPECT_STREQ(number.asChar(), "1234.5");
    // Thousands separators stay.
    zel_String grouped("1.234,5");
    ow_FormattedNumber::delocalize(grouped);
    EXPECT_STREQ(grouped.asChar(), "1.234.5");
}

// A number text of the program put into the user's form, as the number
// fields show it: the point and the commas take the user's separators, a
// point without digits behind it goes, and nothing changes while the
// kernel state asks for plain numbers.
TEST_F(FormattedNumberTest, LocalizePutsAProgramsNumberIntoTheUsersForm)
{
    struct Case {
        const wchar_t* decimal;
        const wchar_t* thousand;
        bool plain;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {L".", L",", false, "1,234.5", "1,234.5"},           {L",", L".", false, "1234.5", "1234,5"},
        {L",", L".", false, "1,234.5", "1.234,5"},           {L",", L".", false, "12.", "12"},
        {L",", L"\u00A0", false, "1,234.5", "1\u00A0234,5"}, {L",", L".", true, "1,234.5", "1,234.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        useSeparators(c.decimal, c.thousand);
        kernel().setPlainNumbers(c.plain);
        zel_String number(c.text);
        ow_FormattedNumber::localize(number);
        EXPECT_STREQ(number.asChar(), c.shown);
    }
}

}  // namespace
