// Table lines: values in the order given, the first of a name counting, "P_value" standing for the value
// that "P_helpname" names, setting a value through the line's value and back, the changed mark, values
// handed out that stay the line's, and clones with their own values.

#include "schema_fixture.h"

#include "vc_Collection.h"
#include "zel_Property.h"
#include "zel_TableLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace schematest;

namespace {

using Pairs = std::vector<std::pair<const char*, const wchar_t*>>;

class TableLineTest : public SchemaDbTest {
protected:
    static std::unique_ptr<zel_TableLine> line(const Pairs& values)
    {
        auto made = std::make_unique<zel_TableLine>();
        for (const auto& [name, text] : values)
            EXPECT_EQ(made->setPropertyText(vc_String(name), vc_String(text), false), 1);
        return made;
    }
    static std::string text(zel_TableLine& l, const wchar_t* name)
    {
        zel_Property* value = l.getProperty(zel_UcString(name));
        return value ? vc_String(value->value().asWChar()).asChar() : "<none>";
    }
    static int set(zel_TableLine& l, const char* name, const wchar_t* text)
    {
        zel_Property value(name, text, &l);
        return l.setProperty(&value, false);
    }
};

TEST_F(TableLineTest, SettingAValueGoesThroughTheLineValue)
{
    const Pairs helped{{"P_value", L"50"}, {"P_helpname", L"DIAMETER"}, {"DIAMETER", L"50"}, {"NAME", L"n"}};
    const Pairs plain{{"P_value", L"50"}, {"NAME", L"n"}};
    struct Case {
        const char* what;
        Pairs values;
        const char* name;
        const wchar_t* text;
        int result;
        std::vector<std::pair<const wchar_t*, const char*>> after;
        bool changed;
    } cases[] = {
        {"P_value sets the helped value", helped, "P_value", L"80", 2,
         {{L"P_value", "80"}, {L"DIAMETER", "80"}}, true},
        {"another value sets the helped value too", helped, "NAME", L"X", 2,
         {{L"NAME", "X"}, {L"DIAMETER", "X"}}, true},
        {"without help the line value follows", plain, "NAME", L"X", 2, {{L"P_value", "X"}, {L"NAME", "X"}}, true},
        {"an unknown name changes nothing", helped, "OTHER", L"X", 3, {{L"DIAMETER", "50"}}, false},
        {"no P_value to set", Pairs{{"P_helpname", L"D"}, {"D", L"1"}}, "P_value", L"9", 3, {{L"D", "1"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto l = line(c.values);
        EXPECT_EQ(set(*l, c.name, c.text), c.result);
        for (const auto& [name, expected] : c.after)
            EXPECT_EQ(text(*l, name), expected) << vc_String(name).asChar();
        EXPECT_EQ(l->isChanged(), c.changed);
    }
}

TEST_F(TableLineTest, LookUpsAndTheValuesHandedOut)
{
    // P_value stands for the helped value, even when that is missing.
    auto helpedMissing = line({{"P_value", L"1"}, {"P_helpname", L"DIAMETER"}});
    EXPECT_EQ(text(*helpedMissing, L"P_value"), "<none>");

    // The first value of a name counts; names are never replaced.
    auto twice = line({{"A", L"first"}, {"A", L"second"}});
    EXPECT_EQ(text(*twice, L"A"), "first");
    EXPECT_EQ(text(*twice, L"a"), "<none>");

    vc_Collection<zel_Property> listed;
    twice->getProperties(listed, 0);
    ASSERT_EQ(listed.count(), 2u);
    EXPECT_EQ(listed.at(1)->name(), zel_String("A"));
    twice->deletePropertyList(listed);
    zel_Property* first = twice->getProperty(zel_UcString(L"A"));
    twice->deleteProperty(first);
    vc_Collection<zel_Property> again;
    twice->getProperties(again, 0xffff);
    EXPECT_EQ(again.count(), 2u);  // still the line's
    EXPECT_EQ(twice->getStoredProperty(zel_String("A")), twice->getProperty(zel_UcString(L"A")));

    // A value handed over belongs to the line from then on.
    EXPECT_EQ(twice->setPropertyFrom(new zel_Property("B", L"b", twice.get())), 1);
    EXPECT_EQ(text(*twice, L"B"), "b");
}

TEST_F(TableLineTest, AClonesValuesAreItsOwn)
{
    auto l = line({{"P_value", L"5"}, {"NAME", L"n"}});
    l->getProperty(zel_UcString(L"NAME"))->setReadOnly(true);
    l->setChanged(true);
    std::unique_ptr<zel_TableLine> copy(l->clone());
    EXPECT_TRUE(copy->isChanged());
    EXPECT_EQ(text(*copy, L"NAME"), "n");
    zel_Property* copied = copy->getProperty(zel_UcString(L"NAME"));
    EXPECT_NE(copied, l->getProperty(zel_UcString(L"NAME")));
    EXPECT_EQ(copied->owner(), copy.get());
    EXPECT_TRUE(copied->isReadOnly());
    EXPECT_EQ(set(*copy, "NAME", L"m"), 2);
    EXPECT_EQ(text(*l, L"NAME"), "n");
}

}  // namespace
