// The table model on stored objects: cell texts and colour classes, titles
// with units, rows removed from a sorted table, natural and date order, and
// sums over numbers, magnitudes in different units and texts.

#include "property_store_fixture.h"

#include "ow_PropertyDefinition.h"
#include "ow_UserManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyFormat.h"
#include "zel_TableModel.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TableModelTest : public storetest::UnitsTest {
protected:
    ~TableModelTest() noexcept override {}
    void SetUp() override
    {
        UnitsTest::SetUp();
        loadTexts("P_not_exist=(none)\nP_no_rights=(hidden)\nP_sum=Count\nCOL_NAME=Name\n"
                  "P_name_ZEL-PIPE_HELP=The pipe's name\nR_ZEL-PIPE=Flow\n"
                  "ERROR_SETZEROATLINE_INDEX_EXCEED=Index out of range\n");
    }

    ow_PropertyDefinition* define(const char* type, const char* name, int dataType, int access = 0,
                                  const wchar_t* unit = L"")
    {
        ow_PropertyDefinition* definition = newDefinition(project(), name, type);
        definition->setDataType(dataType);
        definition->setAccessType(access);
        definition->setUcUnit(zel_UcString(unit));
        return definition;
    }
    // A stored object of the type with its name and values ("NAME=text").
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
    std::vector<std::wstring> column(int c)
    {
        std::vector<std::wstring> texts;
        for (int r = 0; r < model.rowCount(); ++r)
            texts.push_back(model.cellText(r, c).asWChar());
        return texts;
    }

    vc_Collection<zel_PropertyObject> rows;
    zel_TableModel model;
};

TEST_F(TableModelTest, CellTextsAndColourClasses)
{
    define("ZEL-PIPE", "FREE", ow_PropertyDataType::TEXT);
    define("ZEL-PIPE", "FIXED", ow_PropertyDataType::TEXT, ow_PropertyAccessType::READONLY);
    define("ZEL-PIPE", "ONCE", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLEONETIME);
    define("ZEL-PIPE", "SECRET", ow_PropertyDataType::TEXT)->setHidden(true);
    row("ZEL-PIPE", L"P1", {{"FREE", L"a"}, {"FIXED", L"b"}, {"ONCE", L"c"}, {"SECRET", L"d"}});
    show("P_name;FREE;FIXED;ONCE;SECRET;NOTHERE");
    model.setMode(1);

    const struct {
        int column;
        const wchar_t* text;
        int colour;
    } cases[] = {
        {0, L"P1", zel_TableModel::Normal},
        {1, L"a", zel_TableModel::Normal},
        {2, L"b", zel_TableModel::ReadOnly},
        {3, L"c", zel_TableModel::ReadOnlyState2},
        {4, L"(hidden)", zel_TableModel::NotAvailable},
        {5, L"(none)", zel_TableModel::NotAvailable},
        {6, L"", zel_TableModel::Normal},  // no such column
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::wstring(model.cellText(0, c.column).asWChar()), c.text) << "column " << c.column;
        EXPECT_EQ(model.cellColour(), c.colour) << "column " << c.column;
    }
    // Without the edit-state switch read-only values are plain cells.
    model.setMode(0);
    model.cellText(0, 2);
    EXPECT_EQ(model.cellColour(), zel_TableModel::Normal);
    // Rows out of range have no object and an empty text.
    EXPECT_EQ(model.cellText(1, 0).length(), 0u);
    EXPECT_EQ(model.rowObject(-1), nullptr);
    EXPECT_EQ(model.objectIndex(1), -1);
}

// A row's object found valid once is not asked again by every later pass,
// but a row whose object was deleted since shows none, and a place of the
// list that holds another object since shows that one.
TEST_F(TableModelTest, ARowShowsItsObjectUntilTheObjectGoes)
{
    zel_PropertyObject* first = row("ZEL-PIPE", L"P1");
    zel_PropertyObject* second = row("ZEL-PIPE", L"P2");
    zel_PropertyObject* third = row("ZEL-PIPE", L"P3");
    show("P_name");
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(model.rowObject(0), first);
        EXPECT_EQ(model.rowObject(1), second);
        EXPECT_EQ(model.rowObject(2), third);
    }
    second->deleteobj();
    EXPECT_EQ(model.rowObject(0), first);
    EXPECT_EQ(model.rowObject(1), nullptr) << "deleted";
    EXPECT_EQ(model.rowObject(2), third);
    zel_PropertyObject* other = newObject(project(), "ZEL-PIPE");
    rows.replaceAt(2, other);
    EXPECT_EQ(model.rowObject(2), other);
    EXPECT_EQ(model.rowObject(0), first);
}

// A property of a group that the user's group accounts do not let him read.
TEST_F(TableModelTest, AValueTheUserMayNotReadShowsNoRights)
{
    define("ZEL-PIPE", "PAY", ow_PropertyDataType::TEXT);
    auto* format = makeIn<zel_PropertyFormat>(project());
    format->setName(zel_UcString(L"PAY"));
    format->setSheets(zel_TokenString("FINANCE:1", ";"));
    ASSERT_TRUE(elementsOf(project())->addFormat(format));
    row("ZEL-PIPE", L"P1", {{"PAY", L"1000"}});
    show("P_name;PAY");
    db->setProjectDbName(project());

    zel_WorldObject* accounts = makeIn<zel_WorldObject>(project(), zel_String("VCS-ACON"), 2);
    zel_WorldObject* finance = makeIn<zel_WorldObject>(project(), zel_String("VCS-GACC"), 2);
    finance->setPropertyText(vc_String(L"GACCOUNT"), vc_String(L"0"), false);
    finance->setPropertyText(vc_String(L"PROPERTYGROUP"), vc_String(L"FINANCE"), false);
    accounts->addSubObject(finance, ow_LinkKind::STRUCTURE);
    ow_UserManager& users = *ow_UserManager::instance();
    users.loadGroupAccounts(accounts);
    ASSERT_EQ(users.groupAccounts().size(), 1u);
    EXPECT_EQ(std::wstring(model.cellText(0, 1).asWChar()), L"(hidden)");
    EXPECT_EQ(model.cellColour(), zel_TableModel::NotAvailable);
    users.resetAccounts();
    EXPECT_EQ(std::wstring(model.cellText(0, 1).asWChar()), L"1000");
    db->setProjectDbName(vc_String());
}

TEST_F(TableModelTest, TitlesSizesAndExclusionMarks)
{
    define("ZEL-PIPE", "L", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
    auto* format = makeIn<zel_PropertyFormat>(project());
    format->setName(zel_UcString(L"L"));
    format->setUcUnit(zel_UcString(L"mm"));
    ASSERT_TRUE(elementsOf(project())->addFormat(format));
    row("ZEL-PIPE", L"P1", {{"L", L"25"}});
    model.setObjects(&rows, true);
    model.setColumnProperties(zel_TokenString("P_name;L;W", ";"));
    model.setColumnTitles(zel_UcTokenString(L"COL_NAME;Length", L";"), 1);
    EXPECT_EQ(std::wstring(model.columnTitle(0).asWChar()), L"Name");
    EXPECT_EQ(std::wstring(model.columnTitle(1).asWChar()), L"Length [mm]");
    EXPECT_EQ(model.columnTitle(2).length(), 0u) << "fewer titles than columns";
    EXPECT_EQ(model.fixedColumnCount(), 1);

    EXPECT_EQ(model.setColumnWidth(1, 0), 1);
    EXPECT_EQ(model.columnWidth(1), 160);
    EXPECT_EQ(model.setColumnWidth(1, -5), 1);
    EXPECT_EQ(model.columnWidth(1), 160);
    EXPECT_EQ(model.setColumnWidth(1, 70), 1);
    EXPECT_EQ(model.setColumnWidth(3, 70), 0);
    model.setColumnCount(4);
    EXPECT_EQ(model.columnWidth(1), 70) << "kept over a new column count";
    EXPECT_EQ(model.columnWidth(3), 160);

    EXPECT_EQ(model.hasTypeFilter(), 1);
    model.setTypeFilterBuilt();
    model.disableTypeFilter();
    EXPECT_EQ(model.hasTypeFilter(), 1) << "built already: it stays";
    zel_TableModel unbuilt;
    unbuilt.disableTypeFilter();
    EXPECT_EQ(unbuilt.hasTypeFilter(), 0);

    model.resetExclusionMarks(2);
    model.markExcluded(1);
    EXPECT_EQ(model.isExcluded(1), 1);
    EXPECT_EQ(model.isExcluded(0), 0);
    model.markExcluded(2);  // reported, nothing changes
    EXPECT_EQ(model.isExcluded(2), 0);
    EXPECT_NE(errorFile().find("Index out of range  ( ITABMODL / 3170 )"), std::string::npos) << errorFile();
}

TEST_F(TableModelTest, SortListToggles)
{
    struct Step {
        int column;
        bool up;
        bool result;
        std::vector<int> positions;  // of columns 0, 1, 2
    };
    const Step steps[] = {
        {1, true, false, {-1, 0, -1}},  {2, false, false, {-1, 0, 1}},
        {1, false, true, {-1, 0, 1}},    // other direction: kept in place
        {1, false, false, {-1, -1, 0}},  // same direction: removed
        {1, true, false, {-1, 1, 0}},    // added again, at the end
    };
    for (const Step& s : steps) {
        EXPECT_EQ(model.toggleSortColumn(s.column, s.up), s.result) << s.column;
        EXPECT_EQ((std::vector<int>{model.sortPosition(0), model.sortPosition(1), model.sortPosition(2)}), s.positions);
    }
    EXPECT_FALSE(model.isSortAscending(2));
    EXPECT_TRUE(model.isSortAscending(0)) << "not in the list";
    model.clearSort();
    EXPECT_EQ(model.sortPosition(2), -1);
}

TEST_F(TableModelTest, NaturalAndDateOrder)
{
    define("ZEL-PIPE", "D", ow_PropertyDataType::DATE);
    define("ZEL-PIPE", "G", ow_PropertyDataType::TEXT);
    row("ZEL-PIPE", L"P10", {{"D", L"2.1.2024"}, {"G", L"x"}});
    row("ZEL-PIPE", L"p9", {{"D", L"15.12.2023"}, {"G", L"y"}});
    row("ZEL-PIPE", L"P1", {{"D", L"1.3.2024"}, {"G", L"x"}});
    row("ZEL-PIPE", L"P2", {{"D", L"1.3.2024"}, {"G", L"y"}});
    show("P_name;D;G");

    const struct {
        const char* what;
        std::vector<std::pair<int, bool>> keys;
        std::vector<std::wstring> names;
    } cases[] = {
        {"names ascending, digit-aware and without case", {{0, true}}, {L"P1", L"P2", L"p9", L"P10"}},
        {"names descending", {{0, false}}, {L"P10", L"p9", L"P2", L"P1"}},
        {"dates ascending by day, not by text", {{1, true}}, {L"p9", L"P10", L"P1", L"P2"}},
        {"dates descending, then names", {{1, false}, {0, true}}, {L"P1", L"P2", L"P10", L"p9"}},
        // The first sort column decides the date mode for every position:
        // behind a text column dates compare as texts.
        {"group, then the dates as texts descending", {{2, true}, {1, false}}, {L"P10", L"P1", L"p9", L"P2"}},
    };
    for (const auto& c : cases) {
        model.setObjects(&rows, true);
        for (const auto& [column, up] : c.keys)
            model.toggleSortColumn(column, up);
        model.sort();
        EXPECT_EQ(column(0), c.names) << c.what;
    }
}

TEST_F(TableModelTest, RemovingARowOfASortedTableKeepsEveryOtherRow)
{
    for (const wchar_t* name : {L"E", L"B", L"D", L"A", L"C"})
        row("ZEL-PIPE", name);
    show("P_name");
    model.toggleSortColumn(0, true);
    model.sort();
    ASSERT_EQ(column(0), (std::vector<std::wstring>{L"A", L"B", L"C", L"D", L"E"}));
    for (int r : {1, 3, 0}) {
        std::vector<std::wstring> before = column(0);
        const std::wstring removed = before[static_cast<std::size_t>(r)];
        zel_PropertyObject* object = model.rowObject(r);
        model.removeRow(r);
        before.erase(before.begin() + r);
        EXPECT_EQ(column(0), before) << "removing " << std::string(removed.begin(), removed.end());
        for (std::uint32_t i = 0; i < rows.count(); ++i)
            EXPECT_NE(rows.at(i), object) << "gone from the caller's collection";
    }
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(rows.count(), 2u);
    model.removeRow(2);
    EXPECT_EQ(model.rowCount(), 2) << "out of range: nothing";
}

TEST_F(TableModelTest, SumsOverNumbersMagnitudesAndTexts)
{
    define("ZEL-PIPE", "G", ow_PropertyDataType::TEXT);
    define("ZEL-DUCT", "G", ow_PropertyDataType::TEXT);
    define("ZEL-VALV", "G", ow_PropertyDataType::TEXT);
    define("ZEL-PIPE", "L", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
    define("ZEL-DUCT", "L", ow_PropertyDataType::MAGNITUDE, 0, L"m");
    define("ZEL-VALV", "L", ow_PropertyDataType::MAGNITUDE, 0, L"kg");
    row("ZEL-PIPE", L"1", {{"G", L"a"}, {"L", L"25"}});
    row("ZEL-DUCT", L"2", {{"G", L"a"}, {"L", L"1"}});
    row("ZEL-VALV", L"3", {{"G", L"a"}, {"L", L"4"}});
    row("ZEL-PIPE", L"4", {{"G", L"b"}, {"L", L"5"}});
    row("ZEL-PIPE", L"5", {{"G", L"a"}, {"L", L"75"}});
    show("G;L");
    model.setColumnWidth(0, 90);

    model.sumByColumn(1);
    ASSERT_TRUE(model.isSumMode());
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(std::string(model.columnProperties().asChar()), "P_sum;G;L");
    EXPECT_EQ(std::wstring(model.columnTitle(0).asWChar()), L"Count");
    EXPECT_EQ(model.columnWidth(0), 50);
    EXPECT_EQ(model.columnWidth(1), 90);
    ASSERT_EQ(model.rowCount(), 3);
    // The duct's metre is added to the pipes in millimetres; kilograms cannot be.
    EXPECT_EQ(column(0), (std::vector<std::wstring>{L"3", L"1", L"1"}));
    EXPECT_EQ(column(1), (std::vector<std::wstring>{L"a", L"a", L"b"}));
    EXPECT_DOUBLE_EQ(model.groupSum(0), 1100.0);
    EXPECT_DOUBLE_EQ(model.groupSum(1), 4.0);
    EXPECT_DOUBLE_EQ(model.groupSum(2), 5.0);
    EXPECT_NE(std::wstring(model.cellText(0, 2).asWChar()).find(L"1100"), std::wstring::npos)
        << std::wstring(model.cellText(0, 2).asWChar()).c_str();
    vc_Collection<zel_PropertyObject> members;
    model.groupMembers(0, members);
    ASSERT_EQ(members.count(), 2u);
    EXPECT_EQ(members.at(0), rows.at(1));
    EXPECT_EQ(members.at(1), rows.at(4));
    EXPECT_EQ(model.isGroupCellReadOnly(0, 0), 0) << "the count column";

    model.sumByColumn(2);  // already summing: nothing
    EXPECT_EQ(model.columnCount(), 3);

    // Sorting groups carries their counts along.
    model.toggleSortColumn(1, false);
    model.sort();
    EXPECT_EQ(column(1), (std::vector<std::wstring>{L"b", L"a", L"a"}));
    EXPECT_EQ(model.groupCount(0), 1);

    model.leaveSumMode();
    EXPECT_FALSE(model.isSumMode());
    EXPECT_EQ(std::string(model.columnProperties().asChar()), "G;L");
    EXPECT_EQ(std::wstring(model.columnTitle(1).asWChar()), L"L");
    EXPECT_EQ(model.columnWidth(0), 90);
    model.setObjects(&rows, true);
    model.resumeSums();
    EXPECT_TRUE(model.isSumMode()) << "the summed column is found again by its title";
    model.leaveSumMode();

    // A text column merges only rows equal in every column.
    model.setObjects(&rows, true);
    model.sumByColumn(0);
    EXPECT_EQ(model.rowCount(), 5) << "every L differs";
    model.leaveSumMode();
}

// Rows equal in the other columns whose magnitudes do not convert into the
// first group's unit make a group of their own, and a later row joins the
// first group of its key whose unit it converts into: the kilograms of
// rows 2 and 4 go together, the metre of row 3 to the millimetres of row 1.
TEST_F(TableModelTest, AMagnitudeJoinsTheFirstGroupOfItsKeyItConvertsInto)
{
    define("ZEL-PIPE", "G", ow_PropertyDataType::TEXT);
    define("ZEL-DUCT", "G", ow_PropertyDataType::TEXT);
    define("ZEL-VALV", "G", ow_PropertyDataType::TEXT);
    define("ZEL-PIPE", "L", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
    define("ZEL-DUCT", "L", ow_PropertyDataType::MAGNITUDE, 0, L"m");
    define("ZEL-VALV", "L", ow_PropertyDataType::MAGNITUDE, 0, L"kg");
    row("ZEL-PIPE", L"1", {{"G", L"a"}, {"L", L"25"}});
    row("ZEL-VALV", L"2", {{"G", L"a"}, {"L", L"4"}});
    row("ZEL-DUCT", L"3", {{"G", L"a"}, {"L", L"1"}});
    row("ZEL-VALV", L"4", {{"G", L"a"}, {"L", L"6"}});
    row("ZEL-VALV", L"5", {{"G", L"b"}, {"L", L"1"}});
    show("G;L");

    model.sumByColumn(1);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(column(0), (std::vector<std::wstring>{L"2", L"2", L"1"}));
    EXPECT_EQ(column(1), (std::vector<std::wstring>{L"a", L"a", L"b"}));
    EXPECT_DOUBLE_EQ(model.groupSum(0), 1025.0);
    EXPECT_DOUBLE_EQ(model.groupSum(1), 10.0);
    EXPECT_DOUBLE_EQ(model.groupSum(2), 1.0);
    vc_Collection<zel_PropertyObject> members;
    model.groupMembers(1, members);
    ASSERT_EQ(members.count(), 1u);
    EXPECT_EQ(members.at(0), rows.at(3));
    model.leaveSumMode();
}

TEST_F(TableModelTest, SumsOverRealsAndReversal)
{
    define("ZEL-PIPE", "R", ow_PropertyDataType::REAL);
    define("ZEL-PIPE", "G", ow_PropertyDataType::TEXT);
    row("ZEL-PIPE", L"1", {{"G", L"a"}, {"R", L"1.5"}});
    row("ZEL-PIPE", L"2", {{"G", L"a"}, {"R", L"2.25"}});
    row("ZEL-PIPE", L"3", {{"G", L"a"}, {"R", L"3"}});
    show("G;R");
    model.sumByColumn(1);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.groupCount(0), 3);
    EXPECT_DOUBLE_EQ(model.groupSum(0), 6.75);
    model.leaveSumMode();

    show("P_name");
    model.reverseRows(false);
    EXPECT_EQ(column(0), (std::vector<std::wstring>{L"3", L"2", L"1"}));
    EXPECT_EQ(rows.at(0)->name(), zel_UcString(L"1")) << "the collection itself stays";
    model.reverseRows(true);
    EXPECT_EQ(rows.at(0)->name(), zel_UcString(L"3"));
}

TEST_F(TableModelTest, HelpLinesOfCells)
{
    define("ZEL-PIPE", "R", ow_PropertyDataType::REAL);
    row("ZEL-PIPE", L"1", {{"R", L"1.5"}});
    row("ZEL-PIPE", L"2", {{"R", L"2.25"}});
    row("ZEL-PIPE", L"3", {{"R", L"4"}});
    show("P_name;R");
    EXPECT_EQ(std::wstring(model.cellHelpText(0, 0).asWChar()), L"The pipe's name");
    EXPECT_EQ(model.cellHelpText(0, 1).length(), 0u) << "no help text for R";
    EXPECT_EQ(model.cellHelpText(5, 0).length(), 0u) << "no object";

    // With the selection sum the line sums the selected rows' values.
    model.setSelectionSum(1);
    model.setSelectionColumn(1);
    EXPECT_EQ(std::wstring(model.cellHelpText(0, 1).asWChar()), L"R") << "nothing selected: the name only";
    model.setSelection(new int[3]{0, 2, -1});
    const std::wstring line = model.cellHelpText(0, 1).asWChar();
    EXPECT_EQ(line.rfind(L"Flow Count: 5.5", 0), 0u) << std::string(line.begin(), line.end());

    // Over a row of another type the line names the first selected
    // object's value still.
    define("ZEL-PUMP", "R", ow_PropertyDataType::REAL);
    row("ZEL-PUMP", L"4", {{"R", L"1"}});
    show("P_name;R");
    model.setSelection(new int[3]{0, 3, -1});
    const std::wstring overPump = model.cellHelpText(3, 1).asWChar();
    EXPECT_EQ(overPump.rfind(L"Flow Count: 2.5", 0), 0u) << std::string(overPump.begin(), overPump.end());
}

// A column whose definition lists the values to choose from is summed only
// when the user cannot choose in it: an editable choice shows the first
// selected object's choice, not a sum of choice codes.
TEST_F(TableModelTest, TheSelectionSumLeavesAnEditableChoiceUnsummed)
{
    const zel_TokenString steps("1%one;2%two", ";");
    define("ZEL-PIPE", "EDITABLE", ow_PropertyDataType::INTEGER)->setStep(steps);
    define("ZEL-PIPE", "FIXED", ow_PropertyDataType::INTEGER, ow_PropertyAccessType::READONLY)->setStep(steps);
    define("ZEL-PIPE", "PLAIN", ow_PropertyDataType::INTEGER);
    for (const wchar_t* name : {L"1", L"2"})
        row("ZEL-PIPE", name, {{"EDITABLE", name}, {"FIXED", name}, {"PLAIN", name}});
    show("P_name;EDITABLE;FIXED;PLAIN");
    model.setSelectionSum(1);
    model.setSelection(new int[3]{0, 1, -1});

    const struct {
        int column;
        const wchar_t* starts;
    } cases[] = {
        {1, L"EDITABLE Count: "},  // the column's name, no type text: nothing summed
        {2, L"FIXED_ZEL-PIPE Count: 3"},
        {3, L"PLAIN_ZEL-PIPE Count: 3"},
    };
    for (const auto& c : cases) {
        model.setSelectionColumn(c.column);
        const std::wstring line = model.cellHelpText(0, c.column).asWChar();
        EXPECT_EQ(line.rfind(c.starts, 0), 0u) << c.column << ": " << std::string(line.begin(), line.end());
        if (c.column == 1)
            EXPECT_EQ(line.find(L'3'), std::wstring::npos) << std::string(line.begin(), line.end());
    }
}

}  // namespace
