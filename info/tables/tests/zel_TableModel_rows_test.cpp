// The table model's sort of rows with equal keys, against a heap sort that
// reads every compared cell afresh (the order a sort of the same rows always
// gave, ties included), and the cells of a whole row at once against the
// texts and colours of each cell asked on its own.

#include "zel_TableModel_rows_fixture.h"

namespace {

using tablerows::TableModelRowsTest;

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
                EXPECT_EQ(texts[static_cast<std::size_t>(column)], one)
                    << c.what << " row " << r << " column " << column;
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
