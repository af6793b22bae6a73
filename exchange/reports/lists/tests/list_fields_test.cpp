// Field expressions of the list generator over the list test world.

#include "list_test_world.h"

#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

namespace list_fields_test {

class ListFields : public listtest::ListTest {};

TEST_F(ListFields, PlainFieldsYieldTheObjectsValuesAndTheAttachedText)
{
    struct Case {
        const wchar_t* expression;
        const wchar_t* value;
        const wchar_t* text;
    } cases[] = {
        {L"DESCRIPTION", L"Feed line", L""},
        {L"DESCRIPTION<Description: >", L"Feed line", L"Description: "},
        {L"COUNT", L"3", L""},
        {L"NOSUCHPROPERTY", L"<null>", L""},
    };
    for (const Case& c : cases) {
        std::wstring text;
        EXPECT_EQ(field(P1, c.expression, &text), c.value) << c.expression;
        EXPECT_EQ(text, c.text) << c.expression;
    }
}

TEST_F(ListFields, TheListPropertyOfThePlantAnswersItsPipes)
{
    zel_UcString text;
    zel_Property* value = lister().evaluateField(PL, zel_UcString(listtest::kChildren), text);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->valueList(), nullptr);
    EXPECT_EQ(namesOf(*value->valueList()), L"PIPE-1,PIPE-2");
    release(PL, value);
}

}  // namespace list_fields_test

namespace list_fields_test {

TEST_F(ListFields, TheWorldsValuesHaveTheirDataTypes)
{
    struct Case {
        const char* name;
        int dataType;
        const wchar_t* formatted;
    } cases[] = {
        {"DESCRIPTION", 0, L"Feed line"},
        {"COUNT", 1, L"3"},
        {"WEIGHT", 2, L"12.5"},
        {"LENGTH", 3, L"1500 mm"},
    };
    for (const Case& c : cases) {
        zel_Property* value = P1->getProperty(zel_UcString(c.name));
        ASSERT_NE(value, nullptr) << c.name;
        ASSERT_NE(value->definition(), nullptr) << c.name;
        EXPECT_EQ(value->dataType(), c.dataType) << c.name;
        EXPECT_EQ(std::wstring(value->formattedValue().asWChar()), c.formatted) << c.name;
        release(P1, value);
    }
}

}  // namespace list_fields_test
