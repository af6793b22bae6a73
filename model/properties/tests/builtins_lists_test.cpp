// The built-in property list and the unit variants of another property's
// value, on a plain property object of a stored project with unit elements
// and display formats.

#include "property_store_fixture.h"

#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "zel_ListProperty.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace storetest {
namespace builtins_lists_test {

class BuiltInListsTest : public UnitsTest {
protected:
    void SetUp() override
    {
        UnitsTest::SetUp();
        pipe = newObject(project(), "ZEL-PIPE");
    }
    ow_PropertyDefinition* define(const char* name, int dataType, const wchar_t* unit = L"")
    {
        ow_PropertyDefinition* definition = newDefinition(project(), name, "ZEL-PIPE");
        definition->setDataType(dataType);
        definition->setUcUnit(zel_UcString(unit));
        return definition;
    }
    zel_PropertyFormat* format(const wchar_t* name, const wchar_t* unit, const char* pattern)
    {
        auto* made = makeIn<zel_PropertyFormat>(project());
        made->setName(zel_UcString(name));
        made->setUcUnit(zel_UcString(unit));
        made->setMetricFormat(zel_String(pattern));
        EXPECT_TRUE(elementsOf(project())->addFormat(made));
        return made;
    }
    void set(const char* name, const wchar_t* text) { pipe->setPropertyText(vc_String(name), vc_String(text), false); }
    // The value's text as getProperty answers it, "<none>" without a value.
    std::wstring ask(const wchar_t* name)
    {
        zel_Property* value = pipe->getProperty(zel_UcString(name));
        if (!value)
            return L"<none>";
        const std::wstring text = value->value().asWChar();
        pipe->deleteProperty(value);
        return text;
    }

    zel_PropertyObject* pipe = nullptr;
};

// Lengths in m shown in mm; an empty, a zero and a plain text value.
class UnitVariantsTest : public BuiltInListsTest {
protected:
    void SetUp() override
    {
        BuiltInListsTest::SetUp();
        for (const char* name : {"LEN", "GAP", "ZERO"})
            define(name, ow_PropertyDataType::MAGNITUDE, L"m");
        for (const wchar_t* name : {L"LEN_ZEL-PIPE", L"GAP_ZEL-PIPE", L"ZERO_ZEL-PIPE"})
            format(name, L"mm", "@.@");
        define("NOTE", ow_PropertyDataType::TEXT);
        set("LEN", L"2.5");
        set("GAP", L"---");
        set("ZERO", L"0");
        set("NOTE", L"two words");
    }
};

TEST_F(UnitVariantsTest, NumberAndUnitOfTheFormattedValue)
{
    ASSERT_EQ(ask(L"LEN"), L"2.5");
    const struct {
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {L"P_nounit.LEN", L"2500.0"},
        {L"P_onlyunit.LEN", L"mm"},
        {L"P_nonull.LEN", L"2500.0 mm"},
        // An empty magnitude shows its unit for P_onlyunit, and nothing else.
        {L"P_onlyunit.GAP", L"mm"},
        {L"P_nounit.GAP", L"---"},
        {L"P_nonull.GAP", L" "},
        {L"P_nonull.ZERO", L" "},
        {L"P_nounit.ZERO", L"0.0"},
        // Texts split at their first blank like any formatted value.
        {L"P_nounit.NOTE", L"two"},
        {L"P_onlyunit.NOTE", L"words"},
        {L"P_nonull.NOTE", L" "},
        // Without the source property there is no answer.
        {L"P_nounit.MISSING", L"<none>"},
        {L"P_nounitasreal.MISSING", L"<none>"},
        {L"P_nonull.MISSING", L"<none>"},
        {L"P_onlyunit.MISSING", L"<none>"},
        {L"P_nounit", L"<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.name), c.expected) << std::wstring(c.name).c_str();
    EXPECT_FALSE(ow_KernelState::instance().isDashWithUnit());
}

TEST_F(UnitVariantsTest, OnlyUnitKeepsTheCallersDashSetting)
{
    ow_KernelState& state = ow_KernelState::instance();
    const bool before = state.setDashWithUnit(true);
    EXPECT_EQ(ask(L"P_onlyunit.LEN"), L"mm");
    EXPECT_TRUE(state.isDashWithUnit());
    state.setDashWithUnit(false);
    EXPECT_EQ(ask(L"P_onlyunit.MISSING"), L"<none>");
    EXPECT_FALSE(state.isDashWithUnit());
    state.setDashWithUnit(before);
}

TEST_F(UnitVariantsTest, TheAnswersAreMadeForTheirNames)
{
    const struct {
        const wchar_t* name;
        const char* madeFor;
    } cases[] = {
        {L"P_nounit.LEN", "P_nounit.LEN"},
        {L"P_nonull.LEN", "P_nonull.LEN"},
        {L"P_nounitasreal.LEN", "P_nounitasreal.LEN"},
        {L"P_onlyunit.LEN", "P_onlyunit"},
    };
    for (const auto& c : cases) {
        zel_Property* value = pipe->getProperty(zel_UcString(c.name));
        ASSERT_NE(value, nullptr) << c.madeFor;
        EXPECT_STREQ(value->name().asChar(), c.madeFor);
        pipe->deleteProperty(value);
    }
}

TEST_F(UnitVariantsTest, AsRealGivesTheNumberInTheDefinitionsUnit)
{
    // The magnitude is brought into the base unit (m) when read; the answer
    // is in the definition's unit again, without the view unit.
    define("SHORT", ow_PropertyDataType::MAGNITUDE, L"mm");
    set("SHORT", L"250$VIEWUNIT=cm$");
    ASSERT_EQ(ask(L"SHORT"), L"250");
    zel_Property* value = pipe->getProperty(zel_UcString(L"P_nounitasreal.SHORT"));
    ASSERT_NE(value, nullptr);
    EXPECT_NEAR(std::stod(value->value().asWChar()), 250, 1e-9) << value->value().asWChar();
    // Written with twenty decimals, and the answer's definition is a plain
    // number from now on.
    const std::wstring text = value->value().asWChar();
    EXPECT_EQ(text.size() - text.find(L'.') - 1, 20u) << text;
    EXPECT_EQ(value->dataType(), ow_PropertyDataType::REAL);
    pipe->deleteProperty(value);
    ow_PropertyDefinition* made = managerOf(project())->definition("P_nounitasreal.SHORT", zel_String("ZEL-PIPE"));
    if (made) {
        EXPECT_EQ(made->dataType(), ow_PropertyDataType::REAL);
    }
    // A text source leaves the answer's definition as it is.
    zel_Property* fromText = pipe->getProperty(zel_UcString(L"P_nounitasreal.NOTE"));
    ASSERT_NE(fromText, nullptr);
    EXPECT_NE(fromText->dataType(), ow_PropertyDataType::MAGNITUDE);
    pipe->deleteProperty(fromText);
}

// --- the property list ------------------------------------------------------------------------------------

// The lines of a property list as "KEY=value" texts, by the line's NAME.
std::vector<std::pair<std::wstring, std::vector<std::wstring>>> linesOf(zel_Property* list)
{
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> lines;
    vc_Collection<zel_PropertyObject>* objects = list->valueList();
    if (!objects)
        return lines;
    for (uint32_t i = 0; i < objects->count(); ++i) {
        auto* line = dynamic_cast<zel_TableLine*>(objects->at(i));
        if (!line)
            continue;
        vc_Collection<zel_Property> values;
        line->getProperties(values, 0);
        std::vector<std::wstring> keys;
        std::wstring name;
        for (uint32_t k = 0; k < values.count(); ++k) {
            const std::wstring key = vc_String(values.at(k)->name().asChar()).wstr();
            const std::wstring text = values.at(k)->value().asWChar();
            if (key == L"NAME")
                name = text;
            keys.push_back(key + L"=" + text);
        }
        lines.emplace_back(name, keys);
    }
    return lines;
}

TEST_F(BuiltInListsTest, PropertyListHasOneLinePerPropertyWithItsFormatAndDefinition)
{
    loadTexts("PGR_PIPE=Pipe data\nLEN=Length\n");
    ow_PropertyDefinition* length = define("LEN", ow_PropertyDataType::MAGNITUDE, L"m");
    length->setMinimum(0.5);
    zel_PropertyFormat* shown = format(L"LEN_ZEL-PIPE", L"mm", "@.@");
    shown->setSheets(zel_TokenString("PGR_PIPE:PGR_MORE", ":"));
    shown->setUcUnitImperial(zel_UcString(L"in"));
    shown->setImperialFormat(zel_String("@.@@"));
    define("NOTE", ow_PropertyDataType::TEXT);
    set("LEN", L"2.5");
    set("NOTE", L"hello");

    zel_Property* list = pipe->getProperty(zel_UcString(L"P_propertylist"));
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->name().asChar(), "P_propertylist");
    EXPECT_EQ(std::wstring(list->value().asWChar()), L"");
    vc_Collection<zel_Property> values;
    pipe->getProperties(values, 255);
    const uint32_t expectedLines = values.count();
    pipe->deletePropertyList(values);
    const auto lines = linesOf(list);
    ASSERT_EQ(lines.size(), expectedLines);

    const auto lineNamed = [&](const wchar_t* name) {
        for (const auto& line : lines)
            if (line.first == name)
                return line.second;
        return std::vector<std::wstring>();
    };
    const std::vector<std::wstring> expectedLength = {
        L"NAME=LEN",
        L"LABEL=" + std::wstring(zel_Property("LEN", L"", pipe).label().asWChar()),
        L"VALUE=2.5",
        L"FORMATEDVALUE=2500.0 mm",
        L"SHEETNAMES=PGR_PIPE:PGR_MORE",
        L"TRANSLATEDSHEETNAME=Pipe data",
        L"FORMULA=",
        L"FORMAT=@.@",
        L"SHOWUNIT=mm",
        L"FORMAT_METRIC=@.@",
        L"SHOWUNIT_METRIC=mm",
        L"FORMAT_IMPERIAL=@.@@",
        L"SHOWUNIT_IMPERIAL=in",
        L"BASEUNIT=m",
        L"DATATYPE=MAGNITUDE",
        L"ACCESSTYPE=EDITABLE",
        L"STEP=",
        L"MINVALUE=0.5",
        L"MAXVALUE=+oo",
    };
    EXPECT_EQ(lineNamed(L"LEN"), expectedLength);
    // Without a format the format keys are left out; the default limits
    // read as infinite.
    const std::vector<std::wstring> note = lineNamed(L"NOTE");
    ASSERT_EQ(note.size(), 13u);
    EXPECT_EQ(note[2], L"VALUE=hello");
    EXPECT_EQ(note[7], L"BASEUNIT=");
    EXPECT_EQ(note[8], L"DATATYPE=TEXT");
    EXPECT_EQ(note[11], L"MINVALUE=-oo");
    EXPECT_EQ(note[12], L"MAXVALUE=+oo");
    pipe->deleteProperty(list);
}

TEST_F(BuiltInListsTest, PropertyListOfAnObjectWithoutStoredValues)
{
    zel_Property* list = pipe->getProperty(zel_UcString(L"P_propertylist.anything"));
    ASSERT_NE(list, nullptr);
    // Only the identity built-ins that getProperties lists.
    for (const auto& line : linesOf(list))
        EXPECT_EQ(line.first.rfind(L"P_", 0), 0u) << line.first.c_str();
    pipe->deleteProperty(list);
}

}  // namespace builtins_lists_test
}  // namespace storetest
