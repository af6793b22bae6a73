// The sorting and sums of row templates: the sort field orders a list, the
// sum fields group it into sum lines with added values and counts, and a
// missing value groups with an empty one.

#include "list_test_world.h"

#include "rtfInterface.h"
#include "vc_TokenString.h"
#include "zel_Property.h"
#include "zel_TableLine.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace list_rows_test {

class ListRowsTest : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        define("KIND", "ZEL-PIPE", 0);
        define("TAG", "ZEL-PIPE", 0);
        define("LEN", "ZEL-PIPE", 2);
        define("NUM", "ZEL-PIPE", 2);
    }
    void TearDown() override
    {
        for (zel_PropertyObject* line : lines)
            delete line;
        lines.clear();
        ListTest::TearDown();
    }

    // A pipe with its values, each "NAME=value" ("NAME" alone: no value set).
    zel_WorldObject* pipe(const wchar_t* name, std::initializer_list<std::pair<const char*, const wchar_t*>> values)
    {
        zel_WorldObject* made = make("ZEL-PIPE", name);
        for (const auto& value : values)
            if (value.second)
                set(made, value.first, value.second);
        return made;
    }
    // A raw row template's fields.
    static vc_TokenString rowTemplate(const wchar_t* text) { return vc_TokenString(vc_String(text), vc_String(L"$")); }

    // The sum lines of the template over the objects (kept for the tear-down).
    std::vector<zel_PropertyObject*> sums(const wchar_t* text, const vc_Collection<zel_PropertyObject>& objects,
                                          const wchar_t* extra = L"")
    {
        vc_Collection<zel_PropertyObject> result;
        EXPECT_TRUE(lister().sumObjects(rowTemplate(text), objects, result, vc_String(extra)));
        std::vector<zel_PropertyObject*> made;
        for (std::uint32_t i = 0; i < result.count(); ++i) {
            made.push_back(result.at(i));
            lines.push_back(result.at(i));
        }
        return made;
    }
    // The value text of a sum line's property, "<none>" when it has none.
    static std::wstring valueOf(zel_PropertyObject* line, const char* name)
    {
        zel_Property* value = line->getProperty(zel_UcString(name));
        return value ? textOf(value) : L"<none>";
    }

    std::vector<zel_PropertyObject*> lines;
};

vc_Collection<zel_PropertyObject> rowListOf(std::initializer_list<zel_PropertyObject*> objects)
{
    vc_Collection<zel_PropertyObject> list;
    for (zel_PropertyObject* o : objects)
        list.append(o);
    return list;
}

}  // namespace list_rows_test

using namespace list_rows_test;

TEST_F(ListRowsTest, SameFieldValueCountsMissingAsEmptyAndEqualNumbersAsEqual)
{
    zel_WorldObject* owner = pipe(L"O", {});
    auto value = [&](const char* name, const wchar_t* text) {
        return std::make_unique<zel_Property>(name, text, owner);
    };
    const auto empty = value("KIND", L"");
    const auto a = value("KIND", L"A");
    const auto a2 = value("TAG", L"A");
    const auto b = value("KIND", L"B");
    const auto one = value("NUM", L"1");
    const auto onePointZero = value("NUM", L"1.0");
    const auto two = value("NUM", L"2");
    const struct {
        zel_Property* x;
        zel_Property* y;
        bool same;
    } cases[] = {
        {nullptr, nullptr, true},      {nullptr, empty.get(), true},
        {empty.get(), nullptr, true},  {nullptr, a.get(), false},
        {a.get(), nullptr, false},     {a.get(), a2.get(), true},
        {a.get(), b.get(), false},     {one.get(), onePointZero.get(), true},
        {one.get(), two.get(), false}, {empty.get(), empty.get(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zel_ListToRtf::sameFieldValue(c.x, c.y), c.same)
            << textOf(c.x) << (c.x ? "" : "<null>") << " / " << textOf(c.y) << (c.y ? "" : "<null>");
}

TEST_F(ListRowsTest, WithoutSortFieldTheListStaysAsItIs)
{
    zel_WorldObject* p = pipe(L"B", {});
    vc_Collection<zel_PropertyObject> objects = rowListOf({p, P1});
    vc_Collection<zel_PropertyObject> result = rowListOf({P2});
    EXPECT_FALSE(lister().sortObjects(rowTemplate(L"x $P_name$ $SUM$ y"), objects, result));
    ASSERT_EQ(result.count(), 1u);
    EXPECT_EQ(result.at(0), P2);
    EXPECT_FALSE(lister().sumObjects(rowTemplate(L"x $P_name$ $SORT(P_name)$"), objects, result, vc_String()));
}

TEST_F(ListRowsTest, SortFieldOrdersByItsKeysMissingValuesFirst)
{
    zel_WorldObject* b = pipe(L"B", {{"TAG", L"2"}});
    zel_WorldObject* a = pipe(L"A", {{"TAG", L"1"}});
    zel_WorldObject* c = pipe(L"C", {{"TAG", L"1"}});
    zel_WorldObject* none = pipe(L"N", {});
    const vc_Collection<zel_PropertyObject> objects = rowListOf({b, none, a, c});
    const struct {
        const wchar_t* text;
        const wchar_t* order;
    } cases[] = {
        {L"$P_name$ $SORT(TAG,DSC)$", L"N,B,*"},
        {L"$SORTHIDE(TAG;ASC;P_name;-)$", L"N,C,A,B"},
        {L"$SORT(TAG,ASC,P_name,DSC)$", L"N,C,A,B"},
        {L"$SORT(TAG,-;P_name,ASC)$", L"N,B,A,C"},
    };
    for (const auto& c : cases) {
        vc_Collection<zel_PropertyObject> result;
        EXPECT_TRUE(lister().sortObjects(rowTemplate(c.text), objects, result)) << c.text;
        std::wstring order = namesOf(result);
        if (std::wstring(c.order).back() == L'*')
            order = order.substr(0, 4) + L"*";
        EXPECT_EQ(order, c.order) << c.text;
    }
    // The caller's list is not changed.
    EXPECT_EQ(namesOf(objects), L"B,N,A,C");
}

// A sort key is read under the name the project's attribute exchange gives
// it for each object's type: pipes by their tag, plants by their name.
TEST_F(ListRowsTest, SortKeysAreReadUnderTheirExchangeNameForEachType)
{
    writeFile(cfgFolder() + "/ranks.aex", "REPORT;*;ZEL-PIPE;RANK;TAG\r\nREPORT;*;ZEL-PLNT;RANK;P_name\r\n");
    set(project, "ATTEXCHANGE", L"ranks");
    zel_WorldObject* x = pipe(L"x", {{"TAG", L"5"}});
    zel_WorldObject* y = pipe(L"y", {{"TAG", L"1"}});
    zel_WorldObject* plant = make("ZEL-PLNT", L"3");
    const vc_Collection<zel_PropertyObject> objects = rowListOf({x, y, plant});
    for (const wchar_t* text : {L"$P_name$ $SORT(RANK,ASC)$", L"$SORTHIDE(RANK;ASC)$"}) {
        vc_Collection<zel_PropertyObject> result;
        ASSERT_TRUE(lister().sortObjects(rowTemplate(text), objects, result)) << text;
        EXPECT_EQ(namesOf(result), L"y,3,x") << text;
    }
    vc_Collection<zel_PropertyObject> descending;
    ASSERT_TRUE(lister().sortObjects(rowTemplate(L"$SORT(RANK,DSC)$"), objects, descending));
    EXPECT_EQ(namesOf(descending), L"x,3,y");
}

TEST_F(ListRowsTest, SumLinesInOrderOfFirstAppearanceWithAddedValuesAndCounts)
{
    const vc_Collection<zel_PropertyObject> objects = rowListOf({
        pipe(L"a1", {{"KIND", L"A"}, {"LEN", L"1"}}),
        pipe(L"b1", {{"KIND", L"B"}, {"LEN", L"4"}}),
        pipe(L"a2", {{"KIND", L"A"}, {"LEN", L"2"}}),
        pipe(L"b2", {{"KIND", L"B"}, {"LEN", L"5"}}),
        pipe(L"a3", {{"KIND", L"A"}, {"LEN", L"3"}}),
    });
    const std::vector<zel_PropertyObject*> made = sums(L"<$KIND$|$ADD(LEN)$|$SUM$>", objects);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(valueOf(made[0], "KIND"), L"A");
    EXPECT_DOUBLE_EQ(made[0]->getProperty(zel_UcString("LEN"))->doubleValue(), 6.0);
    EXPECT_EQ(valueOf(made[0], "SUM"), L"3");
    EXPECT_EQ(valueOf(made[1], "KIND"), L"B");
    EXPECT_DOUBLE_EQ(made[1]->getProperty(zel_UcString("LEN"))->doubleValue(), 9.0);
    EXPECT_EQ(valueOf(made[1], "SUM"), L"2");
    EXPECT_STREQ(made[0]->type().asChar(), "ZEL-PIPE");

    // SUMHIDE: no count, an empty "SUMHIDE" instead.
    const std::vector<zel_PropertyObject*> hidden = sums(L"$KIND$ $SUMHIDE$", objects);
    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_EQ(valueOf(hidden[0], "SUMHIDE"), L"");
    EXPECT_EQ(valueOf(hidden[0], "SUM"), L"<none>");
}

TEST_F(ListRowsTest, AddedTextsJoinedBySeparatorAndSortedWithSortSum)
{
    const vc_Collection<zel_PropertyObject> objects = rowListOf({
        pipe(L"x", {{"KIND", L"K"}, {"TAG", L"T2"}}),
        pipe(L"y", {{"KIND", L"K"}, {"TAG", L"T1"}}),
        pipe(L"z", {{"KIND", L"K"}, {"TAG", L"T2"}}),
    });
    const struct {
        const wchar_t* text;
        const char* name;
        const wchar_t* value;
    } cases[] = {
        {L"$KIND$ $ADD(TAG,/)$ $SUM$", "P_add_TAG", L"T2/T1/T2"},
        {L"$KIND$ $ADD(TAG,/,SORTSUM)$ $SUM$", "P_add_TAG", L"T1/T2"},
        {L"$KIND$ $NOUNIT(ADD(TAG,; ))$ $SUM$", "P_add_TAG", L"T2; T1; T2"},
        // SORTSUM without a separator names no property at all.
        {L"$KIND$ $ADD(TAG,SORTSUM)$ $SUM$", "P_add_TAG", L"<none>"},
    };
    for (const auto& c : cases) {
        const std::vector<zel_PropertyObject*> made = sums(c.text, objects);
        ASSERT_EQ(made.size(), 1u) << c.text;
        EXPECT_EQ(valueOf(made[0], c.name), c.value) << c.text;
        EXPECT_EQ(valueOf(made[0], "SUM"), L"3") << c.text;
    }
}

TEST_F(ListRowsTest, MissingAndEmptyValuesFallIntoOneGroup)
{
    const vc_Collection<zel_PropertyObject> objects = rowListOf({
        pipe(L"missing", {}),
        pipe(L"a", {{"KIND", L"A"}}),
        pipe(L"empty", {{"KIND", L""}}),
    });
    const std::vector<zel_PropertyObject*> made = sums(L"$KIND$ $ADD(P_name,+)$ $SUM$", objects);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(valueOf(made[0], "P_add_P_name"), L"missing+empty");
    EXPECT_EQ(valueOf(made[1], "P_add_P_name"), L"a");
}

TEST_F(ListRowsTest, EarlyStopOnlyWhenEveryGroupFieldIsALaterSortKey)
{
    // Not sorted by KIND: with the early stop a group ends at the first
    // object that differs.
    const vc_Collection<zel_PropertyObject> objects = rowListOf({
        pipe(L"a1", {{"KIND", L"A"}}),
        pipe(L"b1", {{"KIND", L"B"}}),
        pipe(L"a2", {{"KIND", L"A"}}),
    });
    const struct {
        const wchar_t* text;
        std::vector<std::wstring> groups;
    } cases[] = {
        {L"$SORTHIDE(P_desc,ASC;KIND,ASC)$ $KIND$ $ADD(P_name,+)$ $SUM$", {L"a1", L"b1", L"a2"}},
        {L"$SORTHIDE(KIND,ASC)$ $KIND$ $ADD(P_name,+)$ $SUM$", {L"a1+a2", L"b1"}},
        {L"$KIND$ $ADD(P_name,+)$ $SUM$", {L"a1+a2", L"b1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> groups;
        for (zel_PropertyObject* line : sums(c.text, objects))
            groups.push_back(valueOf(line, "P_add_P_name"));
        EXPECT_EQ(groups, c.groups) << c.text;
    }
}

TEST_F(ListRowsTest, ExtraExpressionsGroupAsFurtherFields)
{
    const vc_Collection<zel_PropertyObject> objects = rowListOf({
        pipe(L"a", {{"KIND", L"A"}, {"TAG", L"1"}}),
        pipe(L"b", {{"KIND", L"A"}, {"TAG", L"2"}}),
        pipe(L"c", {{"KIND", L"A"}, {"TAG", L"1"}}),
    });
    std::vector<std::wstring> groups;
    for (zel_PropertyObject* line : sums(L"$KIND$ $ADD(P_name,+)$ $SUM$", objects, L"TAG"))
        groups.push_back(valueOf(line, "P_add_P_name") + L":" + valueOf(line, "TAG"));
    EXPECT_EQ(groups, (std::vector<std::wstring>{L"a+c:1", L"b:2"}));
}

namespace list_rows_test {

// The groups as the one-group-at-a-time scan finds them: each group begins
// with the first object left and takes every later object whose values match
// the group's first values.
std::vector<std::wstring> scannedGroups(zel_ListToRtf& lister, const vc_Collection<zel_PropertyObject>& objects,
                                        const std::vector<const char*>& fields)
{
    std::vector<zel_PropertyObject*> left;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        left.push_back(objects.at(i));
    auto evaluate = [&](zel_PropertyObject* object, const char* name) {
        zel_UcString attached;
        return lister.evaluateField(object, zel_UcString(name), attached);
    };
    std::vector<std::wstring> groups;
    while (!left.empty()) {
        zel_PropertyObject* first = left.front();
        left.erase(left.begin());
        std::vector<std::unique_ptr<zel_Property>> keys;
        for (const char* name : fields) {
            zel_Property* value = evaluate(first, name);
            keys.push_back(std::make_unique<zel_Property>(name, value ? value->value().asWChar() : L"", first));
            if (value)
                first->deleteProperty(value);
        }
        std::wstring members = first->name().asWChar();
        for (auto it = left.begin(); it != left.end();) {
            bool same = true;
            for (std::size_t k = 0; k < fields.size(); ++k) {
                zel_Property* value = evaluate(*it, fields[k]);
                same = same && zel_ListToRtf::sameFieldValue(keys[k].get(), value);
                if (value)
                    (*it)->deleteProperty(value);
            }
            if (same) {
                members += L"+" + std::wstring((*it)->name().asWChar());
                it = left.erase(it);
            } else {
                ++it;
            }
        }
        groups.push_back(members);
    }
    return groups;
}

}  // namespace list_rows_test

TEST_F(ListRowsTest, ManyObjectsGroupAsTheScanGroupsThem)
{
    // Values that match across their texts: missing, empty and "---" kinds;
    // numbers equal in value but not in text ("1", "1.0"); an empty number
    // equal to zero but a missing one not; lengths in a unit (compared with
    // every group).
    const wchar_t* kinds[] = {L"A", L"B", nullptr, L"", L"C", L"---", L"A", L"D"};
    const wchar_t* numbers[] = {L"1", L"1.0", L"2", nullptr, L"", L"0", L"2.00", L"3"};
    const wchar_t* lengths[] = {L"100", L"100.0", nullptr, L"250"};
    vc_Collection<zel_PropertyObject> objects;
    for (int i = 0; i < 240; ++i) {
        const std::wstring name = L"o" + std::to_wstring(i);
        objects.append(pipe(
            name.c_str(),
            {{"KIND", kinds[(i * 7) % 8]}, {"NUM", numbers[(i * 5 + i / 8) % 8]}, {"LENGTH", lengths[(i / 3) % 4]}}));
    }
    const struct {
        const wchar_t* text;
        std::vector<const char*> fields;
    } cases[] = {
        {L"$KIND$ $ADD(P_name,+)$ $SUM$", {"KIND"}},
        {L"$KIND$ $NUM$ $ADD(P_name,+)$ $SUM$", {"KIND", "NUM"}},
        {L"$NUM$ $LENGTH$ $ADD(P_name,+)$ $SUM$", {"NUM", "LENGTH"}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> groups;
        int counted = 0;
        for (zel_PropertyObject* line : sums(c.text, objects)) {
            groups.push_back(valueOf(line, "P_add_P_name"));
            counted += std::stoi(valueOf(line, "SUM"));
        }
        EXPECT_EQ(groups, scannedGroups(lister(), objects, c.fields)) << c.text;
        EXPECT_EQ(counted, 240) << c.text;
        EXPECT_GT(groups.size(), 4u) << c.text;
    }
}

TEST_F(ListRowsTest, WithADriverEveryKeywordIsAField)
{
    rtfInterface::setDriver(L"test");
    const vc_Collection<zel_PropertyObject> objects = rowListOf({
        pipe(L"a", {{"KIND", L"A"}}),
        pipe(L"b", {{"KIND", L"B"}}),
    });
    std::vector<zel_PropertyObject*> made = sums(L"KIND$ADD(P_name,+)$SUM$", objects);
    vc_Collection<zel_PropertyObject> sorted;
    const bool sortedByField = lister().sortObjects(rowTemplate(L"KIND$SORT(KIND,DSC)$"), objects, sorted);
    rtfInterface::setDriver(nullptr);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(valueOf(made[0], "KIND"), L"A");
    EXPECT_EQ(valueOf(made[1], "SUM"), L"1");
    EXPECT_TRUE(sortedByField);
    EXPECT_EQ(namesOf(sorted), L"b,a");
}
