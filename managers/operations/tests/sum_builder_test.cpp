// Sum lines on real databases: grouping by property values, the counts and
// id lists, lines that were in the list before, objects that lack grouping
// properties, and the further columns that are added up or joined.

#include "users_test_support.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_PropertyDefinition.h"
#include "zel_Property.h"
#include "zel_SumBuilder.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <string>
#include <vector>

namespace userstest {
namespace {

class SumBuilderTest : public UsersDbTest {
protected:
    void TearDown() override
    {
        for (std::uint32_t i = 0; i < lines.count(); ++i)
            delete lines.at(i);
        lines.clear();
        UsersDbTest::TearDown();
    }
    // A pump with the given values.
    zel_WorldObject* pump(std::vector<std::pair<const char*, const wchar_t*>> values)
    {
        zel_WorldObject* object = world("ZEL-PUMP", L"pump");
        for (const auto& [name, text] : values)
            set(object, name, text);
        return object;
    }
    void defineAs(zel_PropertyObject* object, const char* name, int dataType)
    {
        zel_Property probe(name, L"", object);
        ASSERT_NE(probe.definition(), nullptr);
        probe.definition()->setDataType(dataType);
    }
    std::string id(zel_PropertyObject* object) { return theDatabase().loidText(object).asChar(); }
    std::string cell(std::uint32_t line, const wchar_t* name)
    {
        zel_Property* value = lines.at(line)->getProperty(zel_UcString(name));
        return value ? vc_String(value->value().asWChar()).asChar() : "<none>";
    }
    static vc_Collection<zel_PropertyObject> listOf(std::initializer_list<zel_PropertyObject*> objects)
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_PropertyObject* o : objects)
            list.append(o);
        return list;
    }
    vc_Collection<zel_PropertyObject> lines;
};

TEST_F(SumBuilderTest, ObjectsOfEqualGroupValuesShareOneLine)
{
    zel_WorldObject* a1 = pump({{"SIZE", L"A"}, {"MAKER", L"X"}});
    zel_WorldObject* b = pump({{"SIZE", L"B"}, {"MAKER", L"X"}});
    zel_WorldObject* a2 = pump({{"SIZE", L"A"}, {"MAKER", L"X"}});
    zel_WorldObject* a3 = pump({{"SIZE", L"A"}, {"MAKER", L"Y"}});
    zel_SumBuilder builder(zel_UcTokenString(L"SIZE;MAKER", L";"));
    EXPECT_EQ(builder.buildSums(listOf({a1, b, a2, a3}), lines), 3);
    ASSERT_EQ(lines.count(), 3u);
    EXPECT_EQ(cell(0, L"SUM"), "2");
    EXPECT_EQ(cell(0, L"SUMLOIDS"), id(a1) + "," + id(a2));
    EXPECT_EQ(cell(0, L"SIZE"), "A");
    EXPECT_EQ(cell(0, L"MAKER"), "X");
    EXPECT_EQ(cell(1, L"SUM"), "1");
    EXPECT_EQ(cell(1, L"SUMLOIDS"), id(b));
    EXPECT_EQ(cell(2, L"SUMLOIDS"), id(a3));
    EXPECT_EQ(cell(2, L"MAKER"), "Y");
}

TEST_F(SumBuilderTest, MissingGroupValuesGroupTogetherAndApartFromPresentOnes)
{
    zel_WorldObject* bare1 = pump({});
    zel_WorldObject* sized = pump({{"SIZE", L"A"}});
    zel_WorldObject* bare2 = pump({});
    zel_SumBuilder builder(zel_UcTokenString(L"SIZE", L";"));
    EXPECT_EQ(builder.buildSums(listOf({bare1, sized, bare2}), lines), 2);
    EXPECT_EQ(cell(0, L"SUM"), "2");
    EXPECT_EQ(cell(0, L"SIZE"), "<none>");
    EXPECT_EQ(cell(1, L"SUM"), "1");
}

TEST_F(SumBuilderTest, EarlierLinesAreJoinedButTheFirstObjectStartsANewOne)
{
    zel_WorldObject* a1 = pump({{"SIZE", L"A"}});
    zel_WorldObject* a2 = pump({{"SIZE", L"A"}});
    zel_WorldObject* a3 = pump({{"SIZE", L"A"}});
    zel_SumBuilder builder(zel_UcTokenString(L"SIZE", L";"));
    ASSERT_EQ(builder.buildSums(listOf({a1}), lines), 1);
    EXPECT_EQ(builder.buildSums(listOf({a2, a3}), lines), 2);
    EXPECT_EQ(cell(0, L"SUM"), "2");
    EXPECT_EQ(cell(0, L"SUMLOIDS"), id(a1) + "," + id(a3));
    EXPECT_EQ(cell(1, L"SUMLOIDS"), id(a2));
}

TEST_F(SumBuilderTest, WithoutGroupNamesOrObjectsNothingIsBuilt)
{
    zel_WorldObject* a = pump({{"SIZE", L"A"}});
    zel_SumBuilder none;
    EXPECT_EQ(none.buildSums(listOf({a}), lines), 0);
    EXPECT_EQ(none.buildSumsWithColumns(zel_TokenString("SUM", ";"), listOf({a}), lines), 0);
    EXPECT_EQ(lines.count(), 0u);

    zel_SumBuilder sized(zel_UcTokenString(L"SIZE", L";"));
    ASSERT_EQ(sized.buildSums(listOf({a}), lines), 1);
    EXPECT_EQ(sized.buildSums(listOf({}), lines), 1);
    EXPECT_EQ(none.buildSums(listOf({a}), lines), 0);
    EXPECT_EQ(lines.count(), 1u);
    EXPECT_EQ(none.newSumLine(nullptr), nullptr);
}

TEST_F(SumBuilderTest, FurtherColumnsAreAddedUpOrJoined)
{
    zel_WorldObject* first = pump({{"SIZE", L"A"}, {"WEIGHT", L"1.5"}, {"COUNT", L"2"}, {"NOTE", L"X"}});
    zel_WorldObject* second = pump({{"SIZE", L"A"}, {"WEIGHT", L"2.25"}, {"COUNT", L"5"}, {"NOTE", L"Y"}});
    defineAs(first, "WEIGHT", ow_PropertyDataType::REAL);
    defineAs(first, "COUNT", ow_PropertyDataType::INTEGER);
    defineAs(first, "NOTE", ow_PropertyDataType::TEXT);
    zel_SumBuilder builder(zel_UcTokenString(L"SIZE", L";"));
    const zel_TokenString columns("SUM;SUMLOIDS;WEIGHT;COUNT;NOTE;SIZE;ABSENT", ";");
    EXPECT_EQ(builder.buildSumsWithColumns(columns, listOf({first, second}), lines), 1);
    EXPECT_EQ(cell(0, L"SUM"), "2");
    EXPECT_EQ(cell(0, L"SUMLOIDS"), id(first) + "," + id(second));
    zel_Property* weight = lines.at(0)->getProperty(zel_UcString(L"WEIGHT"));
    ASSERT_NE(weight, nullptr);
    EXPECT_DOUBLE_EQ(weight->doubleValue(), 3.75);
    zel_Property* count = lines.at(0)->getProperty(zel_UcString(L"COUNT"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->intValue(), 7);
    EXPECT_EQ(cell(0, L"NOTE"), "X,Y");
    EXPECT_EQ(cell(0, L"SIZE"), "A");  // a grouping column keeps the first value
    EXPECT_EQ(cell(0, L"ABSENT"), "<none>");
}

TEST_F(SumBuilderTest, EachPropertyIsReadOncePerBuild)
{
    zel_WorldObject* a = pump({{"SIZE", L"A"}});
    zel_SumBuilder builder(zel_UcTokenString(L"SIZE", L";"));
    zel_Property* first = builder.cachedProperty(a, zel_String("SIZE"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(builder.cachedProperty(a, zel_String("SIZE")), first);
    EXPECT_EQ(builder.cachedProperty(a, zel_String("ABSENT")), nullptr);
    EXPECT_EQ(builder.cachedProperty(nullptr, zel_String("SIZE")), nullptr);
    builder.clearCache();
}

}  // namespace
}  // namespace userstest
