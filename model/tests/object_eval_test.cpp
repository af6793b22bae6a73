// Whether an object counts, by its countable flag and the project's counter
// mode, and property comparisons between objects or with literal values, on
// real databases.

#include "property_store_fixture.h"

#include "ObjectEvalUtil.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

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
    const wchar_t* modes[] = {L"", L"MAN", L"AUTO", L"OTHER"};
    struct Case {
        const wchar_t* flag;  // null: the object has none
        bool counts[4];       // per mode, in the order above
    };
    const Case cases[] = {
        {nullptr, {true, false, true, true}},
        {L"0", {false, false, false, false}},
        {L"1", {true, true, true, true}},
        {L"2", {true, false, true, true}},
        {L"7", {true, true, true, true}},
    };
    for (const Case& c : cases) {
        zel_PropertyObject* object = newObject(this->project(), "ZEL-EVAL");
        if (c.flag)
            set(object, L"COUNTABLEFLAG", c.flag);
        for (int m = 0; m < 4; ++m) {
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

}  // namespace
}  // namespace storetest
