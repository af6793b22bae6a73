// Table lines: values in the order given, the first of a name counting, "P_value" standing for the value
// that "P_helpname" names, setting a value through the line's value and back, the changed mark, values
// handed out that stay the line's, and clones with their own values. Object tables: columns by header,
// matching lines, copies and the conversion of older narrow names.

#include "schema_fixture.h"

#include "vc_Collection.h"
#include "zel_ObjectTable.h"
#include "zel_Property.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"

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
        {"P_value sets the helped value", helped, "P_value", L"80", 2, {{L"P_value", "80"}, {L"DIAMETER", "80"}}, true},
        {"another value sets the helped value too",
         helped,
         "NAME",
         L"X",
         2,
         {{L"NAME", "X"}, {L"DIAMETER", "X"}},
         true},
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

class ObjectTableTest : public SchemaDbTest {
protected:
    zel_ObjectTable* table(const std::vector<const char*>& lines)
    {
        auto* made = new (PClassObject<zel_ObjectTable>::Pointer()) zel_ObjectTable(zel_String("FLANGES"));
        made->setHeaderLine(zel_TokenString("DN;PN;DN;TYPE", ";"));
        for (const char* line : lines)
            made->addLine(new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(line, ";"));
        return made;
    }
    static std::vector<std::string> texts(const vc_Collection<zel_TokenString>& lines)
    {
        std::vector<std::string> result;
        for (std::uint32_t i = 0; i < lines.count(); ++i)
            result.emplace_back(lines.at(i)->asChar());
        return result;
    }
};

TEST_F(ObjectTableTest, ColumnsAndMatchingLines)
{
    zel_ObjectTable* flanges = table({"50;16;x;A", "50;40;x;B", "80;16;x;C"});
    EXPECT_EQ(flanges->name(), zel_UcString(L"FLANGES"));
    EXPECT_EQ(flanges->columnIndex(zel_String("DN")), 0);  // the first of two
    EXPECT_EQ(flanges->columnIndex(zel_String("PN")), 1);
    EXPECT_EQ(flanges->columnIndex(zel_String("pn")), -1);
    EXPECT_EQ(flanges->lineCount(), 3u);

    struct Case {
        const char* columns;
        const char* values;
        std::vector<std::string> found;
    } cases[] = {
        {"", "", {"50;16;x;A", "50;40;x;B", "80;16;x;C"}},
        {"DN", "50", {"50;16;x;A", "50;40;x;B"}},
        {"DN;PN", "50;16", {"50;16;x;A"}},
        {"PN;DN", "16", {}},  // a missing value is empty
        {"TYPE", "C", {"80;16;x;C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.columns) + " = " + c.values);
        vc_Collection<zel_TokenString> found;
        flanges->findLines(zel_TokenString(c.columns, ";"), zel_TokenString(c.values, ";"), found);
        EXPECT_EQ(texts(found), c.found);
    }
    // Lines found are appended behind what the collection held.
    zel_ObjectTable* empty = table({});
    vc_Collection<zel_TokenString> held;
    flanges->getLines(held);
    empty->findLines(zel_TokenString("DN", ";"), zel_TokenString("50", ";"), held);
    EXPECT_EQ(held.count(), 3u);
}

TEST_F(ObjectTableTest, CopiesAndNarrowNames)
{
    const auto narrow = SCHEMA_MEMBER(zel_ObjectTable, pName);
    zel_ObjectTable* source = table({"50;16;x;A", "80;16;x;C"});
    source->*narrow = zel_String("OLD");
    auto* copy = new (PClassObject<zel_ObjectTable>::Pointer()) zel_ObjectTable(*source);
    EXPECT_EQ(copy->name(), zel_UcString(L"FLANGES"));
    EXPECT_EQ((copy->*narrow).length(), 0);
    vc_Collection<zel_TokenString> lines;
    copy->getLines(lines);
    ASSERT_EQ(texts(lines), (std::vector<std::string>{"50;16;x;A", "80;16;x;C"}));
    vc_Collection<zel_TokenString> original;
    source->getLines(original);
    EXPECT_NE(lines.at(0), original.at(0));  // the copy owns copies of the lines

    auto* older = new (PClassObject<zel_ObjectTable>::Pointer()) zel_ObjectTable;
    older->*narrow = zel_String("FLANGE");
    EXPECT_TRUE(older->convertNameToUnicode());
    EXPECT_EQ(older->name(), zel_UcString(L"FLANGE"));
    EXPECT_EQ((older->*narrow).length(), 0);
    source->*narrow = zel_String("OLD");
    EXPECT_TRUE(source->convertNameToUnicode());
    EXPECT_EQ(source->name(), zel_UcString(L"FLANGES"));
    EXPECT_EQ(source->*narrow, zel_String("OLD"));

    source->setName(zel_UcString(L"PIPES"));
    EXPECT_EQ(source->name(), zel_UcString(L"PIPES"));
}

}  // namespace
