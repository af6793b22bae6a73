// The transient property value: its stored text (the codec of value, view
// unit, formula and view format; the empty marker; propagation), its typed
// access, checks and display texts, its comparisons, filters and arithmetic.

#include "property_store_fixture.h"

#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_TokenString.h"
#include "zel_XCadEvent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace storetest {
namespace {

using testing::HasSubstr;

// A CAD host that keeps the messages it is asked to show.
class MessageHost : public zel_XCadEvent {
public:
    MessageHost() { ow_UtilityContext::instance().setCadApplication(this); }
    ~MessageHost() override { ow_UtilityContext::instance().setCadApplication(nullptr); }
    double mapLength(double length) override { return length; }
    void message(const zel_UcString& text) override { messages.push_back(text.asWChar()); }
    std::vector<std::wstring> messages;
};

class PropertyValueTest : public UnitsTest {
protected:
    void SetUp() override
    {
        UnitsTest::SetUp();
        pipe = newObject(project(), "ZEL-PIPE");
    }
    ow_PropertyDefinition* define(const char* name, int dataType, int access = 0, const wchar_t* unit = L"")
    {
        ow_PropertyDefinition* definition = newDefinition(project(), name, "ZEL-PIPE");
        definition->setDataType(dataType);
        definition->setAccessType(access);
        definition->setUcUnit(zel_UcString(unit));
        return definition;
    }
    // A value of the pipe's property, set to the text.
    std::unique_ptr<zel_Property> value(const char* name, const wchar_t* text)
    {
        auto made = std::make_unique<zel_Property>(name, L"", pipe);
        made->setValue(text);
        return made;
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
    static std::wstring stored(const zel_Property& v) { return v.storedUcValue().asWChar(); }

    zel_PropertyObject* pipe = nullptr;
};

// --- the stored text --------------------------------------------------------------------------------------

TEST(PropertyValueText, StoredTextsAreSplitIntoTheirParts)
{
    const struct {
        const wchar_t* text;
        const wchar_t* value;
        const wchar_t* unit;
        const wchar_t* formula;
        const char* format;
    } cases[] = {
        {L"25", L"25", L"", L"", ""},
        {L"25$VIEWUNIT=mm$", L"25", L"mm", L"", ""},
        {L"25$VIEWUNIT=mm$VIEWFORMAT=@.@@$", L"25", L"mm", L"", "@.@@"},
        {L"25$VIEWFORMAT=@.@@$VIEWUNIT=mm$", L"25", L"mm", L"", "@.@@"},
        {L"7$FORMULA=a=b$", L"7", L"", L"a=b", ""},
        {L"$FORMULA=x$", L"", L"", L"x", ""},
        {L"1$VIEWUNIT=m$VIEWUNIT=mm$", L"1", L"mm", L"", ""},
        {L"7$COLOR=red$", L"7$COLOR=red$", L"", L"", ""},
        {L"a$b$FORMULA=x$", L"a$b$FORMULA=x$", L"", L"", ""},
        {L"a$FORMULA=x$junk$", L"a$FORMULA=x$junk$", L"", L"", ""},
        {L"abc$", L"abc$", L"", L"", ""},
        {L"a$FORMULA=x", L"a$FORMULA=x", L"", L"", ""},
        {L"", L"", L"", L"", ""},
    };
    for (const auto& tc : cases) {
        zel_UcString value, unit, formula;
        zel_String format;
        zel_Property::splitValueText(tc.text, value, unit, formula, format);
        EXPECT_EQ(std::wstring(value.asWChar()), tc.value) << std::wstring(tc.text).c_str();
        EXPECT_EQ(std::wstring(unit.asWChar()), tc.unit);
        EXPECT_EQ(std::wstring(formula.asWChar()), tc.formula);
        EXPECT_STREQ(format.asChar(), tc.format);
    }
}

TEST(PropertyValueText, TheEmptyMarkerIsNineNines)
{
    const struct {
        const wchar_t* text;
        bool empty;
    } cases[] = {{L"999999999", true},  {L"999999999.00000000000000000000", true},
                 {L"99999.9999", true}, {L"999999999$VIEWUNIT=mm$", true},
                 {L"99999999", false},  {L"9999999999", false},
                 {L"", false},          {L"---", false},
                 {L"0999999999", false}};
    for (const auto& tc : cases)
        EXPECT_EQ(zel_Property::isEmptyMarker(tc.text), tc.empty) << std::wstring(tc.text).c_str();
}

// Every text written through setValue is stored in the writer's form: the
// parts in the order view unit, formula, view format, a closing "$" only
// after a part, "---" as the empty marker.
TEST_F(PropertyValueTest, TextsAreStoredInTheWritersForm)
{
    define("T", ow_PropertyDataType::TEXT);
    const struct {
        const wchar_t* text;
        const wchar_t* stored;
        const wchar_t* value;
    } cases[] = {
        {L"25", L"25", L"25"},
        {L"25$VIEWUNIT=mm$", L"25$VIEWUNIT=mm$", L"25"},
        {L"25$VIEWFORMAT=@.@@$VIEWUNIT=mm$", L"25$VIEWUNIT=mm$VIEWFORMAT=@.@@$", L"25"},
        {L"25$VIEWFORMAT=@$FORMULA=1+1$VIEWUNIT=in$", L"25$VIEWUNIT=in$FORMULA=1+1$VIEWFORMAT=@$", L"25"},
        {L"7$FORMULA=a=b$", L"7$FORMULA=a=b$", L"7"},
        {L"7$COLOR=red$", L"7$COLOR=red$", L"7$COLOR=red$"},
        {L"abc$", L"abc$", L"abc$"},
        {L"x$VIEWUNIT=$", L"x", L"x"},
        {L"---", L"999999999", L"999999999"},
        {L"", L"", L""},
    };
    for (const auto& tc : cases) {
        auto v = value("T", tc.text);
        EXPECT_EQ(stored(*v), tc.stored) << std::wstring(tc.text).c_str();
        EXPECT_EQ(std::wstring(v->value().asWChar()), tc.value);
        // Read back through a new value of the same stored object.
        zel_Property again(pipe, v->storedProperty());
        EXPECT_EQ(std::wstring(again.value().asWChar()), tc.value);
    }
    auto empty = value("T", L"---");
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(std::wstring(empty->formattedValue().asWChar()), L"---");
    EXPECT_EQ(std::wstring(empty->displayText().asWChar()), L"---");
}

TEST_F(PropertyValueTest, NumbersKeepTheirLastSeparatorAsThePoint)
{
    define("R", ow_PropertyDataType::REAL);
    define("M", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
    define("T", ow_PropertyDataType::TEXT);
    const struct {
        const char* name;
        const wchar_t* text;
        const wchar_t* stored;
    } cases[] = {{"R", L"1.234,5", L"1234.5"}, {"R", L"2,5", L"2.5"}, {"R", L"1.000.000", L"1000.000"},
                 {"M", L"2,5", L"2.5"},        {"T", L"2,5", L"2,5"}, {"R", L"---", L"999999999"}};
    for (const auto& tc : cases)
        EXPECT_EQ(stored(*value(tc.name, tc.text)), tc.stored) << tc.name << " " << std::wstring(tc.text).c_str();
}

TEST_F(PropertyValueTest, WhatTheFormatOrDefinitionSuppliesIsNotStored)
{
    define("DN", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
    zel_PropertyFormat* shown = format(L"DN_ZEL-PIPE", L"cm", "@.@");
    EXPECT_EQ(stored(*value("DN", L"25$VIEWUNIT=mm$")), L"25$VIEWUNIT=mm$");
    EXPECT_EQ(stored(*value("DN", L"25$VIEWUNIT=cm$VIEWFORMAT=@.@$")), L"25");
    shown->setUcUnit(zel_UcString(L"mm"));
    EXPECT_EQ(stored(*value("DN", L"25$VIEWUNIT=mm$")), L"25");

    ow_PropertyDefinition* calculated = define("AREA", ow_PropertyDataType::TEXT);
    calculated->setUcFormula(zel_UcString(L"a+b"));
    EXPECT_EQ(stored(*value("AREA", L"3$FORMULA=a+b$")), L"3");
    EXPECT_EQ(stored(*value("AREA", L"3$FORMULA=c$")), L"3$FORMULA=c$");
    // A value without a definition stores nothing.
    zel_Property loose;
    loose.setValue(L"3$FORMULA=c$");
    EXPECT_EQ(loose.storedProperty(), nullptr);
}

TEST_F(PropertyValueTest, APlainValueLosesItsFormulaOutsideACalculation)
{
    define("T", ow_PropertyDataType::TEXT);
    auto v = value("T", L"5$VIEWUNIT=mm$FORMULA=x$VIEWFORMAT=@$");
    v->setValue(L"6");
    EXPECT_EQ(stored(*v), L"6$VIEWUNIT=mm$VIEWFORMAT=@$");
    v->setValue(L"5$VIEWUNIT=mm$FORMULA=x$VIEWFORMAT=@$");
    ow_KernelState& state = ow_KernelState::instance();
    state.setCalculating(true);
    v->setValue(L"7");
    state.setCalculating(false);
    EXPECT_EQ(stored(*v), L"7$VIEWUNIT=mm$FORMULA=x$VIEWFORMAT=@$");
    // A text with parts brings them: a view format it lacks goes, a view
    // unit or formula it lacks stays.
    v->setValue(L"8$FORMULA=q$");
    EXPECT_EQ(stored(*v), L"8$VIEWUNIT=mm$FORMULA=q$");
    v->setViewUnit(zel_UcString(L"in"));
    EXPECT_EQ(stored(*v), L"8$VIEWUNIT=in$FORMULA=q$");
    int part = -1;
    EXPECT_EQ(std::wstring(v->formula(&part).asWChar()), L"q");
    EXPECT_EQ(part, 1);
    EXPECT_TRUE(v->hasFormulaPart());
}

TEST_F(PropertyValueTest, CopiedCountersStartEmpty)
{
    define("COUNTER_NO", ow_PropertyDataType::INTEGER, ow_PropertyAccessType::COUNTABLE);
    define("N", ow_PropertyDataType::INTEGER);
    auto counter = value("COUNTER_NO", L"5");
    zel_Property copy(*counter);
    EXPECT_EQ(stored(copy), L"");
    EXPECT_EQ(copy.definition(), counter->definition());
    EXPECT_TRUE(counter->isCounter());
    auto plain = value("N", L"5");
    EXPECT_EQ(stored(zel_Property(*plain)), L"5");
    EXPECT_FALSE(plain->isCounter());
}

TEST_F(PropertyValueTest, PropagationStopsAtASecondVisit)
{
    define("A", ow_PropertyDataType::TEXT, ow_PropertyAccessType::PROPAGATE)
        ->setUcFormula(zel_UcString(L"OWN,ZEL-PIPE.B"));
    define("B", ow_PropertyDataType::TEXT, ow_PropertyAccessType::PROPAGATE)
        ->setUcFormula(zel_UcString(L"OWN,ZEL-PIPE.A"));
    pipe->setPropertyText(vc_String(L"A"), vc_String(L"0"), false);
    pipe->setPropertyText(vc_String(L"B"), vc_String(L"0"), false);
    zel_Property* a = pipe->getProperty(zel_UcString(L"A"));
    a->setValue(L"x");
    // B wrote A back on its way: A is stored already, unchanged now.
    EXPECT_EQ(pipe->setProperty(a, false), 3);
    pipe->deleteProperty(a);
    EXPECT_EQ(std::wstring(pipe->getPropertyValue(L"A").asWChar()), L"x");
    EXPECT_EQ(std::wstring(pipe->getPropertyValue(L"B").asWChar()), L"x");
}

// --- typed access, checks, display -------------------------------------------------------------------------

TEST_F(PropertyValueTest, UserTextsOfNumbers)
{
    define("I", ow_PropertyDataType::INTEGER);
    define("R", ow_PropertyDataType::REAL);
    define("T", ow_PropertyDataType::TEXT);
    const struct {
        const char* name;
        const wchar_t* text;
        const wchar_t* stored;
    } cases[] = {{"I", L"007", L"7"},   {"I", L"1.234,5", L"1234.5"}, {"I", L"", L"0"},
                 {"I", L"0x1A", L"0"},  {"I", L"12", L"12"},          {"R", L"1.234,5", L"1234.5"},
                 {"R", L"007", L"007"}, {"T", L"007", L"007"},        {"T", L"1,5", L"1,5"}};
    for (const auto& tc : cases) {
        auto v = value(tc.name, L"init");
        v->setValueText(tc.text);
        EXPECT_EQ(stored(*v), tc.stored) << tc.name << " " << std::wstring(tc.text).c_str();
    }
    auto integer = value("I", L"42");
    EXPECT_EQ(integer->intValue(), 42);
    EXPECT_TRUE(integer->boolValue());
    integer->setIntValue(-3);
    EXPECT_EQ(stored(*integer), L"-3");
    integer->setBoolValue(1);
    EXPECT_EQ(stored(*integer), L"1");
    auto real = value("R", L"0.0");
    EXPECT_FALSE(real->boolValue());
    real->setDoubleValue(2.5);
    EXPECT_EQ(stored(*real), L"2.50000000000000000000");
}

TEST_F(PropertyValueTest, MagnitudesAreStoredInTheDefinitionsUnit)
{
    define("L", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
    auto length = value("L", L"25,4");
    double number = 0.0;
    EXPECT_TRUE(length->valueInUnit(zel_UcString(L"in"), number));
    EXPECT_NEAR(number, 1.0, 1e-12);
    EXPECT_TRUE(length->valueInUnit(zel_UcString(L"mm"), number));
    EXPECT_DOUBLE_EQ(number, 25.4);
    number = -1.0;
    EXPECT_FALSE(length->valueInUnit(zel_UcString(L"kg"), number));
    EXPECT_EQ(number, -1.0);
    length->setMagnitudeValue(2.0, zel_UcString(L"in"));
    EXPECT_NEAR(length->doubleValue(), 50.8, 1e-9);
    length->setMagnitudeValue(zel_Magnitude(zel_UcString(L"1 m")));
    EXPECT_NEAR(length->doubleValue(), 1000.0, 1e-9);
    EXPECT_NEAR(double(length->magnitude().value()), 1.0, 1e-12);

    // A new property made from a magnitude takes its unit as the definition's.
    zel_Property weight("W", zel_Magnitude(2.0, zel_UcString(L"kg")), pipe);
    EXPECT_EQ(weight.dataType(), ow_PropertyDataType::MAGNITUDE);
    EXPECT_EQ(std::wstring(weight.definitionUnit().asWChar()), L"kg");
    EXPECT_NEAR(weight.doubleValue(), 2.0, 1e-12);
    zel_Property count("N", 3, pipe);
    EXPECT_EQ(count.dataType(), ow_PropertyDataType::INTEGER);
    zel_Property share("S", 0.5, pipe);
    EXPECT_EQ(share.dataType(), ow_PropertyDataType::REAL);
}

TEST_F(PropertyValueTest, ValueListsAdmitTheirSteps)
{
    MessageHost host;
    define("R", ow_PropertyDataType::REAL)->setStep(zel_TokenString("0.5;1.0;1.5", ";"));
    define("F", ow_PropertyDataType::TEXT, ow_PropertyAccessType::LISTFROMFILE)->setStep(zel_TokenString("a;b", ";"));
    define("C", ow_PropertyDataType::TEXT, ow_PropertyAccessType::CALCULATE)->setStep(zel_TokenString("a;b", ";"));
    define("S", ow_PropertyDataType::INTEGER)->setStep(zel_TokenString("10%ten;20%twenty;0%none", ";"));
    loadTexts("ENGLISH_ZEL-PIPE_S_10=ten\nERROR_PROPVALUE_OUTOF_STEPS=%s of %s: %s not in %s\n");
    const struct {
        const char* name;
        const wchar_t* text;
        bool admitted;
        const wchar_t* after;
    } cases[] = {{"R", L"1.0", true, L"1.0"}, {"R", L"1", false, L"1"},      {"R", L"2", false, L"2"},
                 {"F", L"zz", true, L"zz"},   {"C", L"zz", true, L"zz"},     {"R", L"$x", true, L"$x"},
                 {"S", L"10", true, L"10"},   {"S", L"10.0", true, L"10.0"}, {"S", L"ten", true, L"10"},
                 {"S", L"0", true, L"0"},     {"S", L"0.00", true, L"0.00"}, {"S", L"00", false, L"00"},
                 {"S", L"30", false, L"30"},  {"R", L"", false, L""},        {"R", L"999999999", false, L"999999999"}};
    for (const auto& tc : cases) {
        auto v = value(tc.name, L"");
        zel_UcString text(tc.text);
        EXPECT_EQ(v->checkValue(text), tc.admitted) << tc.name << " " << std::wstring(tc.text).c_str();
        EXPECT_EQ(std::wstring(text.asWChar()), tc.after);
    }
    // A message for each refused value but the empty ones.
    EXPECT_THAT(host.messages,
                testing::ElementsAre(L"R of ZEL-PIPE: 1 not in 0.5;1.0;1.5", L"R of ZEL-PIPE: 2 not in 0.5;1.0;1.5",
                                     L"S of ZEL-PIPE: 00 not in 10%ten;20%twenty;0%none",
                                     L"S of ZEL-PIPE: 30 not in 10%ten;20%twenty;0%none"));

    // A refused value is not stored; "---" on a list without the marker is
    // refused without a message.
    auto listed = value("R", L"1.0");
    listed->setValue(L"2");
    EXPECT_EQ(stored(*listed), L"1.0");
    const std::size_t shown = host.messages.size();
    listed->setValue(L"---");
    EXPECT_EQ(stored(*listed), L"1.0");
    EXPECT_EQ(host.messages.size(), shown + 0);
}

// The message's language text is data: only its "%s" take the four texts;
// no other conversion is read from it, and the message is cut at 499.
TEST_F(PropertyValueTest, TheStepMessageReadsNoFormatFromItsText)
{
    MessageHost host;
    define("R", ow_PropertyDataType::REAL)->setStep(zel_TokenString("1;2", ";"));
    loadTexts("ERROR_PROPVALUE_OUTOF_STEPS=%n%d%x %s|%ls|%s|%s|%s %% end\n");
    auto v = value("R", L"");
    zel_UcString text(L"7");
    EXPECT_FALSE(v->checkValue(text));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], L"%n%d%x R|ZEL-PIPE|7|1;2| % end");

    loadTexts("ERROR_PROPVALUE_OUTOF_STEPS=" + std::string(600, 'x') + "%s\n");
    EXPECT_FALSE(v->checkValue(text));
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1], std::wstring(499, L'x'));
}

TEST_F(PropertyValueTest, LimitsByDataType)
{
    ow_PropertyDefinition* integer = define("I", ow_PropertyDataType::INTEGER);
    integer->setMinimum(0);
    integer->setMaximum(10);
    ow_PropertyDefinition* length = define("L", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
    length->setMinimum(0);
    length->setMaximum(100);
    define("B", ow_PropertyDataType::BOOL);
    define("T", ow_PropertyDataType::TEXT);
    const struct {
        const char* name;
        const wchar_t* text;
        int result;
    } cases[] = {{"I", L"-1", 1},    {"I", L"11", 2}, {"I", L"5", 0}, {"L", L"0.2 m", 2}, {"L", L"5 cm", 0},
                 {"L", L"-1 mm", 1}, {"B", L"2", 1},  {"B", L"1", 0}, {"T", L"zzz", 0}};
    for (const auto& tc : cases)
        EXPECT_EQ(value(tc.name, L"")->checkLimits(zel_UcString(tc.text)), tc.result)
            << tc.name << " " << std::wstring(tc.text).c_str();

    define("S", ow_PropertyDataType::REAL)->setStep(zel_TokenString("0.5;1.50%one and a half;2", ";"));
    vc_Collection<zel_String> steps;
    int index = -1;
    value("S", L"")->stepList(steps, index, zel_UcString(L"1.5"));
    EXPECT_EQ(steps.count(), 3u);
    EXPECT_STREQ(steps.at(1)->asChar(), "1.50%one and a half");
    EXPECT_EQ(index, 1);
    steps.clearAndDestroy();
}

TEST_F(PropertyValueTest, AValueSetOnceCannotBeEditedAgain)
{
    define("ONCE", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLEONETIME);
    define("CALC", ow_PropertyDataType::TEXT, ow_PropertyAccessType::CALCULATE);
    define("FREE", ow_PropertyDataType::TEXT);
    EXPECT_FALSE(value("ONCE", L"")->isReadOnly());
    EXPECT_FALSE(value("ONCE", L"---")->isReadOnly());
    EXPECT_TRUE(value("ONCE", L"set")->isReadOnly());
    EXPECT_EQ(value("ONCE", L"set")->editState(), 2);
    EXPECT_TRUE(value("CALC", L"x")->isReadOnly());
    auto free = value("FREE", L"x");
    EXPECT_FALSE(free->isReadOnly());
    free->setReadOnly(true);
    EXPECT_TRUE(free->isReadOnly());
    pipe->setWriteProtected(true);
    EXPECT_TRUE(value("FREE", L"x")->isReadOnly());
}

TEST_F(PropertyValueTest, EmptyMagnitudesShowTheirUnitOnRequest)
{
    define("L", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
    auto empty = value("L", L"---");
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(std::wstring(empty->formattedValue().asWChar()), L"---");
    ow_KernelState& state = ow_KernelState::instance();
    const bool previous = state.setDashWithUnit(true);
    EXPECT_EQ(std::wstring(empty->formattedValue().asWChar()), L"--- mm");
    auto inches = value("L", L"---$VIEWUNIT=in$");
    EXPECT_EQ(std::wstring(inches->formattedValue().asWChar()), L"--- in");
    state.setDashWithUnit(previous);
    auto set = value("L", L"25");
    EXPECT_EQ(std::wstring(set->formattedValue().asWChar()), L"25 mm");
    EXPECT_EQ(std::wstring(set->displayText().asWChar()), L"25");
    EXPECT_FALSE(set->isEmpty());
}

TEST_F(PropertyValueTest, LabelsComeFromLanguageTexts)
{
    define("HIDE_SIZE", ow_PropertyDataType::TEXT);
    auto hidden = value("HIDE_SIZE", L"x");
    EXPECT_EQ(std::wstring(hidden->label().asWChar()), L"SIZE");
    zel_Property ownerless(nullptr, hidden->storedProperty());
    EXPECT_EQ(std::wstring(ownerless.label().asWChar()), L"HIDE_SIZE");
    loadTexts("SIZE=Size\nSIZE_ZEL-PIPE=Pipe size\n");
    EXPECT_EQ(std::wstring(hidden->label().asWChar()), L"Pipe size");
    EXPECT_EQ(std::wstring(ownerless.label().asWChar()), L"Size");
    hidden->definition()->setTranslatedName(zel_UcString(L"Own label"));
    EXPECT_EQ(std::wstring(hidden->label().asWChar()), L"Own label");
}

// --- comparison, filters, arithmetic ----------------------------------------------------------------

TEST_F(PropertyValueTest, FiltersByDataType)
{
    define("T", ow_PropertyDataType::TEXT);
    define("R", ow_PropertyDataType::REAL);
    define("I", ow_PropertyDataType::INTEGER);
    define("D", ow_PropertyDataType::DATE);
    define("L", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
    const struct {
        const char* name;
        const wchar_t* value;
        const wchar_t* filter;
        int code;
        bool result;
    } cases[] = {
        {"T", L"---", L"---", 0, true},
        {"T", L"x", L"---", 0, false},
        {"T", L"---", L"---", 5, false},
        {"T", L"x", L"999999999", 5, true},
        {"T", L"---", L"---", 1, false},
        {"R", L"---", L"---", 3, true},
        {"T", L"Pump 12", L"pump*", 0, true},
        {"T", L"Pump 12", L"pump*", 5, false},
        {"T", L"Pump 12", L"PUMP 12", 0, true},
        {"T", L"Pump 2", L"pump 12", 1, true},
        {"R", L"2.000001", L"2", 0, true},
        {"R", L"2.000001", L"2", 5, false},
        {"R", L"2.1", L"2", 2, true},
        {"R", L"2", L"2", 3, true},
        {"R", L"2", L"2", 4, true},
        {"R", L"1", L"2", 7, false},
        {"I", L"12", L"1#", 0, true},
        {"I", L"12", L"1#", 5, false},
        {"D", L"2024-03-05", L"5.3.2024", 0, true},
        {"D", L"2024-03-04", L"2024-03-05", 1, true},
        {"D", L"2024-03-06", L"2024-03-05", 2, true},
        {"D", L"2024-03-05", L"2024-03-05", 4, true},
        // Magnitudes compare in the base unit, whatever unit the filter names.
        {"L", L"25", L"2.5 cm", 0, true},
        {"L", L"25", L"25", 0, true},
        {"L", L"25", L"24", 2, true},
        {"L", L"25", L"3 cm", 1, true},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(value(tc.name, tc.value)->matches(zel_UcString(tc.filter), tc.code), tc.result)
            << tc.name << " " << std::wstring(tc.value).c_str() << " " << std::wstring(tc.filter).c_str() << " "
            << tc.code;

    define("F", ow_PropertyDataType::TEXT);
    const struct {
        const char* name;
        const wchar_t* value;
        const wchar_t* filter;
        bool result;
    } filters[] = {{"R", L"10", L">=10", true}, {"R", L"9", L">=10", false},   {"R", L"3", L"10", true},
                   {"R", L"3", L"<5", true},    {"R", L"5", L"<5", false},     {"R", L"5", L"<", true},
                   {"R", L"5", L"=5", true},    {"R", L"5", L"==5", true},     {"R", L"---", L">=10", false},
                   {"T", L"abc", L"ab*", true}, {"T", L"xabc", L"ab*", false}, {"T", L"abc", L"abc", true},
                   {"T", L"abc", L"", true},    {"T", L"abc", L"*zz", true},   {"I", L"3", L"zz", true}};
    for (const auto& tc : filters)
        EXPECT_EQ(value(tc.name, tc.value)->matchesFilter(*value("F", tc.filter)), tc.result)
            << tc.name << " " << std::wstring(tc.value).c_str() << " " << std::wstring(tc.filter).c_str();
}

TEST_F(PropertyValueTest, OrderAndEqualityByDataType)
{
    define("T", ow_PropertyDataType::TEXT);
    define("I", ow_PropertyDataType::INTEGER);
    define("R", ow_PropertyDataType::REAL);
    define("D", ow_PropertyDataType::DATE);
    define("L", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
    define("K", ow_PropertyDataType::MAGNITUDE, 0, L"cm");
    EXPECT_TRUE(value("I", L"5")->isLess(*value("T", L"a")));
    EXPECT_FALSE(value("T", L"a")->isLess(*value("I", L"5")));
    EXPECT_TRUE(value("T", L"item2")->isLess(*value("T", L"Item10")));
    EXPECT_TRUE(value("I", L"2")->isLess(*value("R", L"2.5")));
    EXPECT_TRUE(value("D", L"2023-12-31")->isLess(*value("D", L"2024-01-01")));
    EXPECT_TRUE(value("L", L"20")->isLess(*value("K", L"3")));
    EXPECT_TRUE(value("L", L"30")->isEqual(*value("K", L"3")));
    EXPECT_TRUE(value("I", L"2")->isEqual(*value("R", L"2.0")));
    EXPECT_FALSE(value("I", L"2")->isEqual(*value("T", L"2")));
    EXPECT_TRUE(value("I", L"3")->isGreater(*value("R", L"2.5")));
    EXPECT_TRUE(value("R", L"2")->isLessThanText(zel_UcString(L"3")));
    EXPECT_FALSE(value("R", L"2")->isLessThanText(zel_UcString(L"x")));
    EXPECT_TRUE(value("R", L"2")->isEqualToText(zel_UcString(L"2.0")));
    EXPECT_TRUE(value("T", L"abc")->isEqualToText(zel_UcString(L"abc")));
    EXPECT_TRUE(value("T", L"b")->isGreaterThanText(zel_UcString(L"a")));
}

TEST_F(PropertyValueTest, ArithmeticByDataType)
{
    loadTexts("ERROR_DIFFERENTTYPES=different types\n");
    define("T", ow_PropertyDataType::TEXT);
    define("I", ow_PropertyDataType::INTEGER);
    define("R", ow_PropertyDataType::REAL);
    define("J", ow_PropertyDataType::INTEGER);
    EXPECT_EQ(stored(*value("T", L"ab") += *value("T", L"cd")), L"abcd");
    EXPECT_EQ(stored(*value("I", L"2") += *value("J", L"40")), L"42");
    EXPECT_EQ(stored(*value("R", L"2") += *value("R", L"0.5")), L"2.50000000000000000000");
    EXPECT_EQ(stored(*value("I", L"2") += *value("R", L"0.5")), L"different types");
    EXPECT_EQ(stored(*value("I", L"---") += *value("J", L"4")), L"4");
    EXPECT_EQ(stored(*value("I", L"7") -= *value("J", L"---")), L"7");
    EXPECT_EQ(stored(*value("I", L"---") -= *value("J", L"3")), L"999999999");
    EXPECT_EQ(stored(*value("I", L"7") *= *value("J", L"---")), L"999999999");
    EXPECT_EQ(stored(*value("I", L"7") *= *value("J", L"6")), L"42");
    EXPECT_EQ(stored(*value("R", L"7") /= *value("R", L"2")), L"3.50000000000000000000");
    EXPECT_EQ(stored(*value("R", L"7") /= 0.0), L"0.00000000000000000000");
    EXPECT_EQ(stored(*value("R", L"7") *= 2.0), L"14.00000000000000000000");
    EXPECT_EQ(stored(*value("T", L"7") *= 2.0), L"different types");
    // A zero divisor gives 0, as the division by a number does, not "inf".
    EXPECT_EQ(stored(*value("R", L"7") /= *value("R", L"0")), L"0.00000000000000000000");

    auto a = value("I", L"2");
    auto b = value("J", L"3");
    EXPECT_EQ(stored(*a + *b), L"5");
    auto t = value("T", L"x");
    EXPECT_EQ(stored(*t + *value("T", L"y")), L"xy");
    EXPECT_EQ(stored(*a + *t), L"different types");
    auto root = value("R", L"16");
    root->squareRoot();
    EXPECT_EQ(stored(*root), L"4.00000000000000000000");

    // A text cannot be added to a number: the value stays and the report is written.
    auto n = value("I", L"5");
    *n += zel_UcString(L"x");
    EXPECT_EQ(stored(*n), L"5");
    EXPECT_THAT(errorFile(), HasSubstr("OPROP (line 3050) . [ERROR_WRONGOPERATOR]  ERROR_WRONGOPERATOR"));
    *t += zel_UcString(L"z");
    EXPECT_EQ(stored(*t), L"xz");
}

}  // namespace
}  // namespace storetest
