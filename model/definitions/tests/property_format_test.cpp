// Property formats: the units and patterns of both unit systems, the
// translation of listed values, and the display texts of property values,
// metric and imperial.

#include "property_store_fixture.h"

#include "ow_KernelState.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <memory>

namespace storetest {
namespace {

class PropertyFormatTest : public UnitsTest {
protected:
    void SetUp() override
    {
        UnitsTest::SetUp();
        pipe = newObject(project(), "ZEL-PIPE");
    }
    void TearDown() override
    {
        imperial(false);
        UnitsTest::TearDown();
    }
    void imperial(bool on)
    {
        rewriteIni(on ? "UNIT_SYSTEM=IMPERIAL\n" : "");
        ow_GlobalContext::instance().updateImperial();
    }
    ow_PropertyDefinition* define(const char* name, int dataType, const wchar_t* unit = L"")
    {
        ow_PropertyDefinition* definition = newDefinition(project(), name, "ZEL-PIPE");
        definition->setDataType(dataType);
        definition->setUcUnit(zel_UcString(unit));
        return definition;
    }
    zel_PropertyFormat* format(const char* property, const wchar_t* unit, const char* pattern)
    {
        auto* made = makeIn<zel_PropertyFormat>(project());
        made->setName(zel_UcString((std::wstring(vc_String(property).asWChar()) + L"_ZEL-PIPE").c_str()));
        made->setUcUnit(zel_UcString(unit));
        made->setMetricFormat(zel_String(pattern));
        EXPECT_TRUE(elementsOf(project())->addFormat(made));
        return made;
    }
    std::unique_ptr<zel_Property> value(const char* name, const wchar_t* text)
    {
        auto made = std::make_unique<zel_Property>(name, L"", pipe);
        made->setValue(text);
        return made;
    }
    static std::wstring text(const zel_UcString& s) { return s.asWChar(); }

    zel_PropertyObject* pipe = nullptr;
};

TEST_F(PropertyFormatTest, FieldsOfTheCurrentUnitSystem)
{
    zel_PropertyFormat fresh;
    EXPECT_STREQ(fresh.metricFormat().asChar(), "@.@@");
    fresh.setMetricFormat(zel_String(""));
    const zel_PropertyFormat copy(fresh);
    EXPECT_STREQ(copy.metricFormat().asChar(), "");

    zel_PropertyFormat shown;
    shown.setUcUnit(zel_UcString(L"mm"));
    shown.setUcUnitImperial(zel_UcString(L"in"));
    shown.setMetricFormat(zel_String("@.@"));
    shown.setImperialFormat(zel_String("A8"));
    EXPECT_EQ(text(shown.unit()), L"mm");
    EXPECT_STREQ(shown.format().asChar(), "@.@");
    imperial(true);
    EXPECT_EQ(text(shown.unit()), L"in");
    EXPECT_STREQ(shown.format().asChar(), "A8");
    shown.setFormat(zel_String("@.@@@"));
    shown.setUnit(zel_UcString(L"ft"));
    EXPECT_STREQ(shown.imperialFormat().asChar(), "@.@@@");
    EXPECT_EQ(text(shown.ucUnitImperial()), L"ft");
    EXPECT_STREQ(shown.metricFormat().asChar(), "@.@");
    // The digit places are the metric pattern's in either system.
    EXPECT_EQ(shown.decimalPlaces(), 1);
    const struct {
        const char* pattern;
        int places;
    } places[] = {{"@.@@", 2}, {"#", 0}, {"A8", -4}, {"E.EE", -102}, {"1.2.3", 2}};
    for (const auto& tc : places) {
        shown.setMetricFormat(zel_String(tc.pattern));
        EXPECT_EQ(shown.decimalPlaces(), tc.places) << tc.pattern;
    }
}

TEST_F(PropertyFormatTest, ListedValuesAreTranslatedByFourKeys)
{
    const zel_PropertyFormat format;
    EXPECT_EQ(text(format.translateValue("ZEL-PIPE", "S", L"10", L"english")), L"10");
    const struct {
        const char* line;
        const wchar_t* result;
    } keys[] = {{"ENGLISH_ZEL-PIPE_S_10=first", L"first"},
                {"ENGLISH_S_10=second", L"second"},
                {"ZEL-PIPE_S_10=third", L"third"},
                {"S_10=fourth", L"fourth"},
                {"english_ZEL-PIPE_S_10=lower", L"10"}};
    for (const auto& tc : keys) {
        loadTexts(std::string(tc.line) + "\n");
        EXPECT_EQ(text(format.translateValue("ZEL-PIPE", "S", L"10", L"english")), tc.result) << tc.line;
    }
    loadTexts("ENGLISH_S_10=second\nS_10=fourth\n");
    EXPECT_EQ(text(format.translateValue("ZEL-PIPE", "S", L"10", L"English")), L"second");
}

TEST_F(PropertyFormatTest, MetricDisplayTexts)
{
    define("R", ow_PropertyDataType::REAL);
    define("L", ow_PropertyDataType::MAGNITUDE, L"mm");
    define("N", ow_PropertyDataType::MAGNITUDE, L"mm");
    define("Q", ow_PropertyDataType::MAGNITUDE, L"mm");
    define("T", ow_PropertyDataType::TEXT);
    format("R", L"", "@.@@");
    format("L", L"cm", "@.@");
    format("N", L"cm", "");
    format("Q", L"zz", "");
    format("T", L"", "@.@");
    const struct {
        const char* name;
        const wchar_t* value;
        const wchar_t* formatted;
        const wchar_t* display;
    } cases[] = {
        {"R", L"1.5", L"1.50", L"1.50"},
        {"L", L"25", L"2.5 cm", L"2.5"},
        {"L", L"25$VIEWUNIT=in$VIEWFORMAT=@.@@$", L"0.98 in", L"0.98"},
        {"L", L"---", L"---", L"---"},
        {"L", L"9999999990", L"---", L"---"},
        {"N", L"25", L"2.50000000000000000000 cm", L"2.50000000000000000000"},
        // A unit that does not convert: the magnitude's own number and unit.
        {"Q", L"25", L"0.02500000000000000139 m", L"0.02500000000000000139"},
        {"T", L"1.5", L"1.5", L"1.5"},
    };
    for (const auto& tc : cases) {
        auto v = value(tc.name, tc.value);
        EXPECT_EQ(text(v->formattedValue()), tc.formatted) << tc.name << " " << std::wstring(tc.value).c_str();
        EXPECT_EQ(text(v->displayText()), tc.display) << tc.name << " " << std::wstring(tc.value).c_str();
    }
    ow_KernelState& state = ow_KernelState::instance();
    const bool previous = state.setDashWithUnit(true);
    EXPECT_EQ(text(value("L", L"---")->formattedValue()), L"--- cm");
    state.setDashWithUnit(previous);
}

TEST_F(PropertyFormatTest, ImperialDisplayTexts)
{
    define("L", ow_PropertyDataType::MAGNITUDE, L"mm");
    define("D", ow_PropertyDataType::MAGNITUDE, L"mm");
    define("R", ow_PropertyDataType::REAL);
    zel_PropertyFormat* length = format("L", L"cm", "@.@");
    length->setUcUnitImperial(zel_UcString(L"ft"));
    length->setImperialFormat(zel_String("A8"));
    zel_PropertyFormat* diameter = format("D", L"mm", "@");
    diameter->setUcUnitImperial(zel_UcString(L"in"));
    diameter->setImperialFormat(zel_String("@.@@"));
    zel_PropertyFormat* real = format("R", L"", "@.@");
    real->setImperialFormat(zel_String("@.@@@"));
    auto l = value("L", L"419.1");  // 1' 4 1/2"
    auto d = value("D", L"25.4");
    auto r = value("R", L"2");
    EXPECT_EQ(text(l->formattedValue()), L"41.9 cm");
    EXPECT_EQ(text(d->formattedValue()), L"25 mm");
    EXPECT_EQ(text(r->formattedValue()), L"2.0");
    imperial(true);
    EXPECT_EQ(text(l->formattedValue()), L"1' 4 1/2\" ft");
    EXPECT_EQ(text(l->displayText()), L"1' 4 1/2\"");
    EXPECT_EQ(text(d->formattedValue()), L"1.00 in");
    EXPECT_EQ(text(r->formattedValue()), L"2.000");
}

TEST_F(PropertyFormatTest, ValueListsShowTranslatedEntries)
{
    define("S", ow_PropertyDataType::REAL)->setStep(zel_TokenString("1.5%one and a half;2", ";"));
    define("P", ow_PropertyDataType::REAL)->setStep(zel_TokenString("1.5;2", ";"));
    define("O", ow_PropertyDataType::REAL)->setStep(zel_TokenString("1.5%only", ";"));
    for (const char* name : {"S", "P", "O"})
        format(name, L"", "@.@@");
    loadTexts("ENGLISH_ZEL-PIPE_S_1.5=one and a half\n");
    EXPECT_EQ(text(value("S", L"1.5")->formattedValue()), L"one and a half");
    EXPECT_EQ(text(value("S", L"2")->formattedValue()), L"2.00");
    // An entry without "%" does not end the search: the pattern applies.
    EXPECT_EQ(text(value("P", L"1.5")->formattedValue()), L"1.50");
    // A list of one entry is never consulted.
    EXPECT_EQ(text(value("O", L"1.5")->formattedValue()), L"1.50");
}

TEST_F(PropertyFormatTest, OlderFormatsAreCompleted)
{
    auto* millimetres = makeIn<zel_PropertyFormat>(project());
    millimetres->setUcUnit(zel_UcString(L"mm"));
    EXPECT_TRUE(millimetres->completeImperial());
    EXPECT_STREQ(millimetres->imperialFormat().asChar(), "A8");
    EXPECT_EQ(text(millimetres->ucUnitImperial()), L"mm");  // no unit mapping here
    auto* odd = makeIn<zel_PropertyFormat>(project());
    odd->setUcUnit(zel_UcString(L"zz"));
    odd->setMetricFormat(zel_String("@.@@@"));
    EXPECT_TRUE(odd->completeImperial());
    EXPECT_STREQ(odd->imperialFormat().asChar(), "@.@@@");
    auto* none = makeIn<zel_PropertyFormat>(project());
    EXPECT_TRUE(none->completeImperial());
    EXPECT_EQ(text(none->ucUnitImperial()), L"");
}

}  // namespace
}  // namespace storetest
