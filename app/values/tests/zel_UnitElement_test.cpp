#include "zel_UnitElement.h"

#include "values_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An element whose narrow texts the test can reach, and which can be told to
// refuse changes.
class ProbeElement : public zel_UnitElement {
public:
    using zel_UnitElement::zel_UnitElement;

    bool prepareChange() override { return !refuse && zel_UnitElement::prepareChange(); }

    zel_String& baseUnit() { return pBaseUnit; }
    zel_String& calcUnit() { return pCalcUnit; }

    bool refuse = false;
};

// v in the calculation unit, in the base unit.
double inBaseUnit(const zel_UnitElement& e, double v)
{
    return v * double(e.mulFactor()) + double(e.addFactor());
}

std::wstring wide(const zel_UcString& s)
{
    return s.asWChar();
}

using UnitElementTest = valuestest::ValuesWorld;

TEST_F(UnitElementTest, ANewElementConvertsNothing)
{
    const zel_UnitElement e;
    EXPECT_EQ(double(e.mulFactor()), 1.0);
    EXPECT_EQ(double(e.addFactor()), 0.0);
    EXPECT_EQ(inBaseUnit(e, 5.0), 5.0);
    EXPECT_EQ(wide(e.ucBaseUnit()), L"");
    EXPECT_EQ(wide(e.ucCalcUnit()), L"");
}

TEST_F(UnitElementTest, FactorAndOffsetConvertIntoTheBaseUnit)
{
    const zel_UnitElement feet(zel_UcString(L"m"), zel_UcString(L"ft"), 0.3048, 0.0);
    EXPECT_DOUBLE_EQ(inBaseUnit(feet, 10.0), 3.048);
    const zel_UnitElement celsius(zel_UcString(L"K"), zel_UcString(L"°C"), 1.0, 273.15);
    EXPECT_DOUBLE_EQ(inBaseUnit(celsius, 20.0), 293.15);
    EXPECT_EQ(wide(celsius.ucCalcUnit()), L"°C");
}

TEST_F(UnitElementTest, AssignmentTakesTheWideTextsAndNumbersOnly)
{
    ProbeElement source(zel_UcString(L"m"), zel_UcString(L"mm"), 0.001, 0.0);
    source.baseUnit() = "source-base";
    ProbeElement target(zel_UcString(L"K"), zel_UcString(L"C"), 1.0, 273.15);
    target.baseUnit() = "m";
    target.calcUnit() = "C";

    target = source;
    EXPECT_EQ(wide(target.ucBaseUnit()), L"m");
    EXPECT_EQ(wide(target.ucCalcUnit()), L"mm");
    EXPECT_EQ(double(target.mulFactor()), 0.001);
    EXPECT_EQ(double(target.addFactor()), 0.0);
    EXPECT_STREQ(target.baseUnit().asChar(), "m");
    EXPECT_STREQ(target.calcUnit().asChar(), "C");

    const zel_UnitElement copy(source);
    EXPECT_EQ(wide(copy.ucCalcUnit()), L"mm");
    EXPECT_EQ(double(copy.mulFactor()), 0.001);
}

TEST_F(UnitElementTest, ARefusedChangeLeavesTheElementAndTheSettersAnswerTheField)
{
    ProbeElement e(zel_UcString(L"m"), zel_UcString(L"ft"), 0.3048, 0.0);
    e.refuse = true;
    EXPECT_EQ(wide(e.setUcCalcUnit(zel_UcString(L"in"))), L"ft");
    EXPECT_EQ(wide(e.setUcBaseUnit(zel_UcString(L"km"))), L"m");
    EXPECT_EQ(double(e.setMulFactor(zel_Float(0.0254))), 0.3048);
    EXPECT_EQ(double(e.setAddFactor(zel_Float(1.0))), 0.0);
    static_cast<zel_UnitElement&>(e) = zel_UnitElement(zel_UcString(L"kg"), zel_UcString(L"lb"), 0.45, 0.0);
    EXPECT_EQ(wide(e.ucCalcUnit()), L"ft");

    e.refuse = false;
    EXPECT_EQ(wide(e.setUcCalcUnit(zel_UcString(L"in"))), L"in");
    EXPECT_EQ(double(e.setMulFactor(zel_Float(0.0254))), 0.0254);
    EXPECT_EQ(double(e.setAddFactor(zel_Float(1.0))), 1.0);
}

TEST_F(UnitElementTest, ConvertToWideUnitsMovesTheNarrowTextsOfOldDatabases)
{
    ProbeElement old;
    old.baseUnit() = "m";
    old.calcUnit() = "mm";
    EXPECT_TRUE(old.convertToWideUnits());
    EXPECT_EQ(wide(old.ucBaseUnit()), L"m");
    EXPECT_EQ(wide(old.ucCalcUnit()), L"mm");
    EXPECT_STREQ(old.baseUnit().asChar(), "");
    EXPECT_STREQ(old.calcUnit().asChar(), "");

    // Wide texts that are set stay, and so do the narrow ones then.
    ProbeElement current(zel_UcString(L"m"), zel_UcString(L"ft"), 0.3048, 0.0);
    current.baseUnit() = "x";
    EXPECT_TRUE(current.convertToWideUnits());
    EXPECT_EQ(wide(current.ucBaseUnit()), L"m");
    EXPECT_STREQ(current.baseUnit().asChar(), "x");

    ProbeElement refusing;
    refusing.baseUnit() = "m";
    refusing.refuse = true;
    EXPECT_FALSE(refusing.convertToWideUnits());
    EXPECT_EQ(wide(refusing.ucBaseUnit()), L"");
    EXPECT_STREQ(refusing.baseUnit().asChar(), "m");
}

}  // namespace
