// The table model's sort of rows with equal keys, against a heap sort that
// reads every compared cell afresh (the order a sort of the same rows always
// gave, ties included), and the cells of a whole row at once against the
// texts and colours of each cell asked on its own.

#include "property_store_fixture.h"

#include "ow_PropertyDefinition.h"
#include "ow_UserManager.h"
#include "zel_PropertyObject.h"
#include "zel_TableModel.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class TableModelRowsTest : public storetest::UnitsTest {
protected:
    ~TableModelRowsTest() noexcept override {}
    void SetUp() override
    {
        UnitsTest::SetUp();
        loadTexts("P_not_exist=(none)\nP_no_rights=(hidden)\nP_sum=Count\n");
    }

    ow_PropertyDefinition* define(const char* type, const char* name, int dataType, int access = 0)
    {
        ow_PropertyDefinition* definition = newDefinition(project(), name, type);
        definition->setDataType(dataType);
        definition->setAccessType(access);
        return definition;
    }
    // Twelve rows, three grades ("a" and "A" differ as texts and not in the
    // natural order), sizes with repeats, names all different.
    void makeGrades()
    {
        const wchar_t* grades[] = {L"b", L"a", L"c", L"A", L"b", L"a", L"c", L"b", L"a", L"b", L"c", L"a"};
        const wchar_t* sizes[] = {L"10", L"2", L"2", L"10", L"1", L"2", L"10", L"1", L"1", L"2", L"2", L"10"};
        for (int i = 0; i < 12; ++i) {
            const std::wstring name = L"R" + std::to_wstring(12 - i);
            row("ZEL-PIPE", name.c_str(), {{"GRADE", grades[i]}, {"SIZE", sizes[i]}});
        }
    }
    zel_PropertyObject* row(const char* type, const wchar_t* name,
                            std::initializer_list<std::pair<const char*, const wchar_t*>> values = {})
    {
        zel_PropertyObject* object = newObject(project(), type);
        object->setName(zel_UcString(name));
        for (const auto& [property, text] : values)
            object->setPropertyText(vc_String(property), vc_String(text), false);
        rows.append(object);
        return object;
    }
    void show(const char* columns)
    {
        model.setObjects(&rows, true);
        model.setColumnProperties(zel_TokenString(columns, ";"));
        model.setColumnTitles(zel_UcTokenString(zel_UcString(columns), L";"), 0);
    }

    // The row places in the order of a heap sort over the shown rows that
    // compares cell texts read afresh at every comparison, with the model's
    // rules: natural order, equal texts decided by the next sort key, rows
    // equal in every key in the order the heap leaves them.
    std::vector<int> heapOrder(const std::vector<std::pair<int, bool>>& keys)
    {
        const int n = model.rowCount();
        std::vector<std::vector<zel_UcString>> texts(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r)
            for (const auto& key : keys)
                texts[static_cast<std::size_t>(r)].push_back(model.cellText(r, key.first));
        std::vector<int> heap(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r)
            heap[static_cast<std::size_t>(r)] = r;
        int size = n;
        const auto text = [&](int at, std::size_t p) -> const zel_UcString& {
            return texts[static_cast<std::size_t>(heap[static_cast<std::size_t>(at)])][p];
        };
        const auto after = [&](std::size_t p, const zel_UcString& x, const zel_UcString& y) {
            return keys[p].second ? x > y : y > x;
        };
        const auto differ = [&](std::size_t from, int a, int b, bool& later) {
            for (std::size_t p = from; p < keys.size(); ++p)
                if (!(text(a, p) == text(b, p))) {
                    later = after(p, text(a, p), text(b, p));
                    return true;
                }
            return false;
        };
        const auto sift = [&](int at) {
            for (;;) {
                const int left = 2 * at + 1;
                const int right = left + 1;
                if (left >= size)
                    return;
                int child = left;
                if (right != size) {
                    bool later = false;
                    child = differ(0, left, right, later) ? (later ? right : left) : right;
                }
                bool swap = after(0, text(at, 0), text(child, 0));
                if (!swap && text(at, 0) == text(child, 0)) {
                    bool later = false;
                    swap = differ(1, at, child, later) && later;
                }
                if (!swap)
                    return;
                std::swap(heap[static_cast<std::size_t>(at)], heap[static_cast<std::size_t>(child)]);
                at = child;
            }
        };
        for (int i = size / 2 + 1; i >= 0; --i)
            sift(i);
        std::vector<int> order;
        for (int i = 0; i < n; ++i) {
            order.push_back(heap[0]);
            heap[0] = heap[static_cast<std::size_t>(n - i - 1)];
            size = n - i - 1;
            sift(0);
        }
        return order;
    }
    std::vector<zel_PropertyObject*> shownObjects()
    {
        std::vector<zel_PropertyObject*> out;
        for (int r = 0; r < model.rowCount(); ++r)
            out.push_back(model.rowObject(r));
        return out;
    }

    vc_Collection<zel_PropertyObject> rows;
    zel_TableModel model;
};

TEST_F(TableModelRowsTest, ASortOfRowsWithEqualKeysGivesTheOrderOfTheHeapThatReadsEveryComparedCell)
{
    define("ZEL-PIPE", "GRADE", ow_PropertyDataType::TEXT);
    define("ZEL-PIPE", "SIZE", ow_PropertyDataType::TEXT);
    makeGrades();
    show("P_name;GRADE;SIZE");

    const struct {
        const char* what;
        std::vector<std::pair<int, bool>> keys;
    } cases[] = {
        {"one key with ties", {{1, true}}},
        {"one key with ties, descending", {{1, false}}},
        {"ties of the first key decided by the second", {{1, true}, {2, false}}},
        {"numbers with ties, then names", {{2, true}, {0, true}}},
        {"three keys", {{2, false}, {1, true}, {0, false}}},
        {"names, all different", {{0, true}}},
    };
    for (const auto& c : cases) {
        model.setObjects(&rows, true);
        for (const auto& [column, up] : c.keys)
            model.toggleSortColumn(column, up);
        const std::vector<zel_PropertyObject*> before = shownObjects();
        const std::vector<int> expected = heapOrder(c.keys);
        model.sort();
        std::vector<zel_PropertyObject*> wanted;
        for (int place : expected)
            wanted.push_back(before[static_cast<std::size_t>(place)]);
        EXPECT_EQ(shownObjects(), wanted) << c.what;
        EXPECT_EQ(model.rowCount(), 12) << c.what;
    }
}

TEST_F(TableModelRowsTest, SortingSmallTablesAndGroupsKeepsRowsAndCountsTogether)
{
    define("ZEL-PIPE", "GRADE", ow_PropertyDataType::TEXT);
    define("ZEL-PIPE", "SIZE", ow_PropertyDataType::TEXT);
    show("P_name;GRADE");
    model.toggleSortColumn(0, true);
    model.sort();
    EXPECT_EQ(model.rowCount(), 0) << "no rows: nothing to sort";

    row("ZEL-PIPE", L"Only", {{"GRADE", L"a"}});
    show("P_name;GRADE");
    model.toggleSortColumn(1, false);
    model.sort();
    EXPECT_EQ(shownObjects(), (std::vector<zel_PropertyObject*>{rows.at(0)})) << "one row";

    row("ZEL-PIPE", L"Second", {{"GRADE", L"a"}});
    show("P_name;GRADE");
    model.toggleSortColumn(1, true);
    const std::vector<int> two = heapOrder({{1, true}});
    model.sort();
    EXPECT_EQ(shownObjects(), (std::vector<zel_PropertyObject*>{rows.at(static_cast<std::uint32_t>(two[0])),
                                                                 rows.at(static_cast<std::uint32_t>(two[1]))}))
        << "two equal rows";

    // Groups: the counts and members travel with their rows.
    rows.clear();
    makeGrades();
    show("GRADE;SIZE");
    model.sumByColumn(1);
    ASSERT_TRUE(model.isSumMode());
    const int groups = model.rowCount();
    std::vector<int> counts;
    std::vector<std::wstring> heads;
    for (int g = 0; g < groups; ++g) {
        counts.push_back(model.groupCount(g));
        heads.push_back(model.cellText(g, 1).asWChar());
    }
    model.toggleSortColumn(0, false);
    model.toggleSortColumn(1, true);
    const std::vector<int> expected = heapOrder({{0, false}, {1, true}});
    model.sort();
    ASSERT_EQ(model.rowCount(), groups);
    for (int g = 0; g < groups; ++g) {
        const std::size_t from = static_cast<std::size_t>(expected[static_cast<std::size_t>(g)]);
        EXPECT_EQ(model.groupCount(g), counts[from]) << "group " << g;
        EXPECT_EQ(std::wstring(model.cellText(g, 1).asWChar()), heads[from]) << "group " << g;
    }
}

TEST_F(TableModelRowsTest, TheCellsOfARowAreTheCellsAskedOneByOne)
{
    define("ZEL-PIPE", "FREE", ow_PropertyDataType::TEXT);
    define("ZEL-PIPE", "FIXED", ow_PropertyDataType::TEXT, ow_PropertyAccessType::READONLY);
    define("ZEL-PIPE", "SECRET", ow_PropertyDataType::TEXT)->setHidden(true);
    define("ZEL-PIPE", "N", ow_PropertyDataType::INTEGER);
    row("ZEL-PIPE", L"P1", {{"FREE", L"a [X] b"}, {"FIXED", L"b"}, {"SECRET", L"s"}, {"N", L"2"}});
    row("ZEL-PIPE", L"P2", {{"FREE", L"c"}, {"FIXED", L"d"}, {"N", L"3"}});
    row("ZEL-PIPE", L"P3", {{"FREE", L"c"}, {"FIXED", L"d"}, {"N", L"4"}});

    const struct {
        const char* what;
        int mode;
        int crossMarks;
        bool sums;
    } cases[] = {
        {"plain", 0, 0, false},
        {"read-only marking and cross marks", 1, 1, false},
        {"groups with their count column", 1, 1, true},
    };
    for (const auto& c : cases) {
        show("P_name;FREE;FIXED;SECRET;N;NOTHERE");
        model.setMode(c.mode);
        model.setCrossMarkHighlight(c.crossMarks);
        if (c.sums)
            model.sumByColumn(4);
        // One row past the last as well: no object, empty texts.
        for (int r = 0; r <= model.rowCount(); ++r) {
            std::vector<std::wstring> texts;
            std::vector<std::int32_t> colours;
            model.rowCells(r, texts, colours);
            ASSERT_EQ(texts.size(), static_cast<std::size_t>(model.columnCount())) << c.what;
            ASSERT_EQ(colours.size(), texts.size()) << c.what;
            for (int column = 0; column < model.columnCount(); ++column) {
                const std::wstring one = model.cellText(r, column).asWChar();
                const int colourClass = model.cellColour();
                EXPECT_EQ(texts[static_cast<std::size_t>(column)], one) << c.what << " row " << r << " column " << column;
                const std::int32_t colour = c.crossMarks != 0 && one.find(L"[X]") != std::wstring::npos
                                                ? 0xFF0000
                                                : zel_TableModel::colourOfClass(colourClass);
                EXPECT_EQ(colours[static_cast<std::size_t>(column)], colour)
                    << c.what << " row " << r << " column " << column;
            }
        }
        model.leaveSumMode();
    }
}

}  // namespace
