// The built-in properties that need the formula engine, over a small stored
// plant: nominal sizes in metres, the aggregates over sub, major and
// connected objects and the formulas written into the name.
//
//   L1 ZEL-PLIN
//     R1, R2, R3 ZEL-PIPE (structure)

#include "formula_test_support.h"

#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Collection.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>

using namespace formulatest;

namespace formulatest {
namespace builtins_lists_test {

class BuiltInsWithEngineTest : public FormulaTest {
protected:
    void SetUp() override
    {
        FormulaTest::SetUp();
        line = make("ZEL-PLIN", L"L1");
        r1 = make("ZEL-PIPE", L"R1");
        r2 = make("ZEL-PIPE", L"R2");
        r3 = make("ZEL-PIPE", L"R3");
        for (zel_WorldObject* pipe : {r1, r2, r3})
            ASSERT_NE(line->addSubObject(pipe, ow_LinkKind::STRUCTURE), 0);
        set(r1, "DN", L"100", TEXT);
        set(r2, "DN", L"1 1/2\"", TEXT);
        set(r3, "DN", L"---", TEXT);
        // Nine nines with a point in between mark an empty value too.
        set(r1, "DN2", L"99999.9999", TEXT);
        set(r1, "POS", L"B");
        set(r2, "POS", L"B");
        set(r3, "POS", L"A");
        set(r1, "LENGTH", L"1.5", REAL);
        set(r2, "LENGTH", L"2.5", REAL);
        set(r3, "LENGTH", L"4", REAL);
        set(line, "TAG", L"L 7");
        commit();
    }
    // The name the answer was made for.
    std::string madeFor(zel_PropertyObject* object, const wchar_t* name)
    {
        zel_Property* value = object->getProperty(zel_UcString(name));
        if (!value)
            return "<none>";
        const std::string text = value->name().asChar();
        object->deleteProperty(value);
        return text;
    }

public:
    zel_WorldObject *line = nullptr, *r1 = nullptr, *r2 = nullptr, *r3 = nullptr;
};

TEST_F(BuiltInsWithEngineTest, NominalSizesInMetres)
{
    const struct {
        zel_WorldObject* BuiltInsWithEngineTest::*object;
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {&BuiltInsWithEngineTest::r1, L"P_dn2value.DN", L"0.1"},
        // An inch size with a fraction: 1.5 x 25.4 mm.
        {&BuiltInsWithEngineTest::r2, L"P_dn2value.DN", L"0.0381"},
        {&BuiltInsWithEngineTest::r3, L"P_dn2value.DN", L"0"},
        {&BuiltInsWithEngineTest::r1, L"P_dn2value.DN2", L"0"},
        {&BuiltInsWithEngineTest::r1, L"P_dn2value.MISSING", L"<none>"},
    };
    for (const auto& c : cases) {
        const std::wstring got = property(this->*c.object, c.name);
        if (std::wstring(c.expected) == L"<none>")
            EXPECT_EQ(got, c.expected) << c.name;
        else
            EXPECT_NEAR(number(got), number(c.expected), 1e-12) << c.name << " gave " << got;
    }
    EXPECT_EQ(madeFor(r1, L"P_dn2value.DN"), "P_dn2value.DN");
}

TEST_F(BuiltInsWithEngineTest, AggregatesOverLinkedObjects)
{
    // The asking object's definition of the property decides between sum
    // and text list.
    define(line, "LENGTH", REAL);
    const struct {
        zel_WorldObject* BuiltInsWithEngineTest::*object;
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        // Texts sorted, each once.
        {&BuiltInsWithEngineTest::line, L"P_subobj.ZEL-PIPE.POS", L"A;B"},
        {&BuiltInsWithEngineTest::line, L"P_subobj.ZEL-PIPE.LENGTH", L"8"},
        {&BuiltInsWithEngineTest::line, L"P_subobj.ZEL-PIPE.MISSING", L""},
        {&BuiltInsWithEngineTest::line, L"P_singlesubobj.ZEL-PIPE:POS:=:A,POS:=:B.POS", L"A;B"},
        {&BuiltInsWithEngineTest::line, L"P_singlesubobj.ZEL-PIPE:POS:=:B.LENGTH", L"4"},
        {&BuiltInsWithEngineTest::line, L"P_singlesubobj.ZEL-PIPE:POS:=:C.LENGTH", L""},
        {&BuiltInsWithEngineTest::line, L"P_singlesubobj.ZEL-PIPE.LENGTH", L""},
        // The property after the type list may itself be a built-in with arguments.
        {&BuiltInsWithEngineTest::r1, L"P_majobj.ZEL-PLIN.P_nounit.TAG", L"L"},
        {&BuiltInsWithEngineTest::line, L"P_subcnt.ZEL-PIPE.POS", L"2"},
    };
    for (const auto& c : cases) {
        const std::wstring got = property(this->*c.object, c.name);
        if (c.expected[0] >= L'0' && c.expected[0] <= L'9')
            EXPECT_NEAR(number(got), number(c.expected), 1e-9) << c.name << " gave " << got;
        else
            EXPECT_EQ(got, c.expected) << c.name;
    }
    EXPECT_EQ(madeFor(line, L"P_subobj.ZEL-PIPE.POS"), "P_subobj");
    EXPECT_EQ(madeFor(line, L"P_singlesubobj.ZEL-PIPE.POS"), "P_singlesubobj");
    EXPECT_EQ(madeFor(line, L"P_connected.ZEL-PIPE.POS"), "P_connected.ZEL-PIPE.POS");
    EXPECT_EQ(madeFor(r1, L"P_majobj.ZEL-PLIN.TAG"), "P_majobj");
}

TEST_F(BuiltInsWithEngineTest, GroupsOfSubObjectsGoWithTheAnswer)
{
    zel_Property* groups = line->getProperty(zel_UcString(L"P_subgrp.ZEL-PIPE.POS"));
    ASSERT_NE(groups, nullptr);
    EXPECT_STREQ(groups->name().asChar(), "P_subgrp");
    EXPECT_NEAR(number(groups->value().asWChar()), 2, 1e-9);
    ASSERT_NE(groups->valueList(), nullptr);
    EXPECT_EQ(groups->valueList()->count(), 2u);
    line->deleteProperty(groups);
    zel_Property* none = line->getProperty(zel_UcString(L"P_subgrp.ZEL-TERM.POS"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(std::wstring(none->value().asWChar()), L"");
    EXPECT_TRUE(none->valueList() == nullptr || none->valueList()->count() == 0);
    line->deleteProperty(none);
}

TEST_F(BuiltInsWithEngineTest, MagnitudeFormulasMakeTheirDefinitionAMagnitude)
{
    const wchar_t* name = L"P_formula_magnitude.mm.0_0.LENGTH*2";
    const std::wstring got = property(r1, name);
    EXPECT_NEAR(number(got), 3, 1e-9) << got;
    ow_PropertyDefinition* definition =
        r1->propertyManager()->definition("P_formula_magnitude.mm.0_0.LENGTH*2", r1->type());
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->dataType(), MAGNITUDE);
    EXPECT_EQ(std::wstring(definition->ucUnit().asWChar()), L"mm");
    EXPECT_EQ(madeFor(r1, L"P_formula.POS"), "P_formula.POS");
    EXPECT_EQ(property(r1, L"P_formula.POS"), L"B");
}

}  // namespace builtins_lists_test
}  // namespace formulatest
