// Whether an object counts, by its countable flag and the project's counter
// mode, property comparisons between objects or with literal values, and a
// typed value stored within its definition's limits, on real databases.

#include "property_store_fixture.h"

#include "ObjectEvalUtil.h"
#include "PropertyValueUtil.h"
#include "zel_Magnitude.h"
#include "zel_PropertyFormat.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <iterator>
#include <limits>
#include <string>

namespace storetest {
namespace {

class ObjectEvalTest : public PropertyStoreTest {
protected:
    void TearDown() override
    {
        ow_GlobalContext::instance().setCounterMode(vc_String());
        PropertyStoreTest::TearDown();
    }
    void set(zel_PropertyObject* object, const wchar_t* name, const wchar_t* text)
    {
        ASSERT_GE(object->setPropertyText(vc_String(name), vc_String(text), false), 1);
    }
};

TEST_F(ObjectEvalTest, CountingFollowsTheFlagAndTheCounterMode)
{
    zel_PropertyObject* project = newObject(this->project(), "Project");
    // Only the whole texts "MAN", "0" and "2" decide: longer ones that start
    // alike are other texts.
    const wchar_t* modes[] = {L"", L"MAN", L"AUTO", L"OTHER", L"MANUAL", L"MA"};
    constexpr int kModes = int(std::size(modes));
    struct Case {
        const wchar_t* flag;  // null: the object has none
        bool counts[kModes];  // per mode, in the order above
    };
    const Case cases[] = {
        {nullptr, {true, false, true, true, true, true}}, {L"0", {false, false, false, false, false, false}},
        {L"1", {true, true, true, true, true, true}},     {L"2", {true, false, true, true, true, true}},
        {L"7", {true, true, true, true, true, true}},     {L"00", {true, true, true, true, true, true}},
        {L"20", {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        zel_PropertyObject* object = newObject(this->project(), "ZEL-EVAL");
        if (c.flag)
            set(object, L"COUNTABLEFLAG", c.flag);
        for (int m = 0; m < kModes; ++m) {
            SCOPED_TRACE(std::wstring(c.flag ? c.flag : L"(none)") + L" in mode '" + modes[m] + L"'");
            ow_GlobalContext::instance().setCounterMode(vc_String(modes[m]));
            EXPECT_EQ(ObjectEvalUtil().isCountable(project, object), c.counts[m]);
        }
        EXPECT_FALSE(ObjectEvalUtil().isCountable(nullptr, object));
        EXPECT_FALSE(ObjectEvalUtil().isCountable(project, nullptr));
    }
}

TEST_F(ObjectEvalTest, PropertiesCompareByTheirTypeWithEachOtherOrWithALiteral)
{
    newDefinition(project(), "DN", "ZEL-EVAL")->setDataType(1);
    zel_PropertyObject* a = newObject(project(), "ZEL-EVAL");
    zel_PropertyObject* b = newObject(project(), "ZEL-EVAL");
    set(a, L"DN", L"80");
    set(b, L"DN", L"100");
    set(a, L"TAG", L"P-101");

    struct Case {
        const char* label;
        zel_PropertyObject* first;
        const wchar_t* name;
        zel_PropertyObject* second;
        const wchar_t* otherName;
        const wchar_t* op;
        bool expected;
    };
    const Case cases[] = {
        {"less between objects", a, L"DN", b, L"DN", L"<", true},
        {"greater between objects", a, L"DN", b, L"DN", L">", false},
        {"as numbers, not texts", b, L"DN", a, L"DN", L">", true},
        {"a literal of the first's type", b, L"DN", a, L"90", L">", true},
        {"a literal without a second object", b, L"DN", nullptr, L"100", L"=", true},
        {"unequal between equal values", b, L"DN", nullptr, L"100", L"<>", false},
        {"at most between equal values", b, L"DN", nullptr, L"100", L"<=", true},
        {"at least between equal values", b, L"DN", nullptr, L"100", L">=", true},
        {"LIKE with a wildcard", a, L"TAG", nullptr, L"P-*", L"LIKE", true},
        {"NOTLIKE with a wildcard", a, L"TAG", nullptr, L"P-*", L"NOTLIKE", false},
        {"an unknown operator", a, L"DN", b, L"DN", L"=>", false},
        {"a missing first property with any operator", a, L"NONE", b, L"DN", L"<", true},
        {"a missing first property with an unknown operator", a, L"NONE", b, L"DN", L"??", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ObjectEvalUtil().compareProperties(c.first, vc_String(c.name), c.second, vc_String(c.otherName),
                                                     vc_String(c.op)),
                  c.expected);
    }
    // The comparisons changed nothing stored.
    EXPECT_EQ(a->getPropertyValue(L"DN"), vc_String(L"80"));
    EXPECT_EQ(b->getPropertyValue(L"DN"), vc_String(L"100"));
}

// --- typed values within their limits -----------------------------------------------------------------

// An error manager that keeps what it is shown.
class ShownTexts : public zel_ErrorManager {
public:
    ShownTexts() { ow_GlobalContext::instance().setErrorManager(this); }
    ~ShownTexts() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void showFormatted(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        zel_UcString text;
        formatShort(format, args, text);
        va_end(args);
        shown += std::wstring(text.asWChar()) + L"|";
    }
    std::wstring shown;
};

class RangeCheckTest : public ObjectEvalTest {
protected:
    // A definition of the type with the limits (NaN: not set) and, with
    // formatted, a display format of its own.
    ow_PropertyDefinition* limited(const char* name, int dataType, double minimum, double maximum, bool formatted,
                                   const wchar_t* unit = L"")
    {
        ow_PropertyDefinition* definition = newDefinition(project(), name, "ZEL-PVU");
        definition->setDataType(dataType);
        definition->setUcUnit(zel_UcString(unit));
        if (minimum == minimum)
            definition->setMinimum(minimum);
        if (maximum == maximum)
            definition->setMaximum(maximum);
        if (formatted) {
            auto* format = makeIn<zel_PropertyFormat>(project());
            format->setName(zel_UcString((std::wstring(vc_String(name).asWChar()) + L"_ZEL-PVU").c_str()));
            EXPECT_TRUE(elementsOf(project())->addFormat(format));
        }
        return definition;
    }

    // Stores the typed text into the object's property; the text as it was
    // left, the answer, the stored value and what the user was shown.
    struct Stored {
        std::wstring text;
        bool result;
        std::wstring value;
        std::wstring shown;
    };
    Stored store(zel_PropertyObject* object, const wchar_t* name, const wchar_t* typed)
    {
        ShownTexts shown;
        zel_Property* value = object->getProperty(zel_UcString(name));
        EXPECT_NE(value, nullptr);
        zel_UcString text(typed);
        const bool result = PropertyValueUtil().storeChecked(object, value, text);
        object->deleteProperty(value);
        return {text.asWChar(), result, object->getPropertyValue(name).asWChar(), shown.shown};
    }
};

constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();

TEST_F(RangeCheckTest, NumbersWithAFormatStayWithinTheirLimits)
{
    limited("COUNT", 1, 5, 10, true);
    limited("PLAIN", 1, 5, 10, false);
    limited("OPEN", 2, kUnset, kUnset, true);
    zel_PropertyObject* object = newObject(project(), "ZEL-PVU");
    for (const wchar_t* name : {L"COUNT", L"PLAIN", L"OPEN"})
        set(object, name, L"7");

    struct Case {
        const char* label;
        const wchar_t* name;
        const wchar_t* typed;
        const wchar_t* text;  // as left by the call
        bool result;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"below the minimum", L"COUNT", L"3", L"5.00000000000000000000", true, L"INFO_VALUELOWERMIN|"},
        {"above the maximum", L"COUNT", L"12", L"10.00000000000000000000", true, L"INFO_VALUEHIGHERMAX|"},
        {"no number reads as 0", L"COUNT", L"many", L"5.00000000000000000000", true, L"INFO_VALUELOWERMIN|"},
        {"within the limits", L"COUNT", L"6", L"6", false, L""},
        {"no value is never limited", L"COUNT", L"---", L"---", false, L""},
        {"without a format nothing is limited", L"PLAIN", L"3", L"3", false, L""},
        {"limits not set", L"OPEN", L"-40", L"-40", false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Stored stored = store(object, c.name, c.typed);
        EXPECT_EQ(stored.text, c.text);
        EXPECT_EQ(stored.result, c.result);
        EXPECT_EQ(stored.shown, c.shown);
        // Stored as the number; no value as the empty-number marker.
        const double expected = std::wstring(c.text) == L"---" ? 999999999.0 : zel_UcString(c.text).asDouble();
        EXPECT_DOUBLE_EQ(zel_UcString(stored.value.c_str()).asDouble(), expected)
            << std::string(vc_String(stored.value.c_str()).asChar());
    }
}

TEST_F(RangeCheckTest, TheSameTextStoresNothing)
{
    limited("COUNT", 1, 5, 10, true);
    zel_PropertyObject* object = newObject(project(), "ZEL-PVU");
    set(object, L"COUNT", L"7");
    const Stored stored = store(object, L"COUNT", L"7");
    EXPECT_FALSE(stored.result);
    EXPECT_EQ(stored.shown, L"");
    EXPECT_EQ(stored.value, L"7");
}

TEST_F(RangeCheckTest, MagnitudesAreLimitedInTheirUnitAndAnswerTrueWithoutFormat)
{
    limited("LENGTH", 3, 1, 5, true, L"m");
    limited("FREE", 3, 1, 5, false, L"m");
    zel_PropertyObject* object = newObject(project(), "ZEL-PVU");
    set(object, L"LENGTH", L"2 m");
    set(object, L"FREE", L"2 m");

    Stored stored = store(object, L"LENGTH", L"0.5 m");
    EXPECT_TRUE(stored.result);
    EXPECT_EQ(stored.shown, L"INFO_VALUELOWERMIN|");
    EXPECT_DOUBLE_EQ(zel_Magnitude(zel_UcString(stored.value.c_str())).value(), 1.0);

    stored = store(object, L"LENGTH", L"3 m");
    EXPECT_FALSE(stored.result);
    EXPECT_DOUBLE_EQ(zel_Magnitude(zel_UcString(stored.value.c_str())).value(), 3.0);

    stored = store(object, L"FREE", L"0.5 m");
    EXPECT_TRUE(stored.result);  // stored unchecked: the caller writes the text again
    EXPECT_EQ(stored.shown, L"");
    EXPECT_DOUBLE_EQ(zel_Magnitude(zel_UcString(stored.value.c_str())).value(), 0.5);
}

TEST_F(RangeCheckTest, WithoutOwnerOrPropertyNothingIsStored)
{
    zel_UcString text(L"3");
    EXPECT_FALSE(PropertyValueUtil().storeChecked(nullptr, nullptr, text));
    zel_PropertyObject* object = newObject(project(), "ZEL-PVU");
    EXPECT_FALSE(PropertyValueUtil().storeChecked(object, nullptr, text));
}

}  // namespace
}  // namespace storetest
