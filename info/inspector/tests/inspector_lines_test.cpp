// The object inspector's sheets and property lines on the headless core: the
// sheets and lines of each view mode, a sheet chosen in the sheet line, the
// first rule of a refresh, and the writing back of edited values, each line
// stored once per edit.

#include "inspector_test_world.h"

#include "vc_Environment.h"
#include "zel_Property.h"
#include "zel_SheetButton.h"
#include "zel_SheetTabLine.h"
#include "zel_TableLine.h"
#include "zel_TableView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inspector_lines_test_cpp {

using Names = std::vector<std::string>;

class InspectorLinesTest : public inspectortest::InspectorTest {};

TEST_F(InspectorLinesTest, EachModeOffersItsSheetsAndLines)
{
    struct Case {
        const char* what;
        const wchar_t* modes[3];  // all-in-one, all-in-sheet, all-sheets
        const char* columns;
        Names sheets;
        Names lines;
        int favouritesMarked;  // the first tab highlighted
    };
    const Case cases[] = {
        {"all in one: the favourites alone, every column of the label in its order",
         {L"1", L"1", L"0"},
         "PUMP_POWER:PUMP_SPEED:PUMP_HEAD",
         {"TEXT_FAVORIT"},
         {"PUMP_POWER", "PUMP_SPEED", "PUMP_HEAD"},
         0},
        {"groups sharing a column; only the columns of the sheet, in label order",
         {L"0", L"0", L"0"},
         "PUMP_SPEED:PUMP_HEAD",
         {"PGR_HYDRAULIC"},
         {"PUMP_SPEED", "PUMP_HEAD"},
         0},
        {"all in sheet: every member of the group in its order, also those the label lacks",
         {L"0", L"1", L"0"},
         "PUMP_HEAD",
         {"PGR_HYDRAULIC"},
         {"PUMP_FLOW", "PUMP_HEAD", "PUMP_SPEED"},
         0},
        {"all sheets: the favourites first and every group of the object",
         {L"0", L"1", L"1"},
         "PUMP_POWER",
         {"_TEXT_FAVORIT", "PGR_ELECTRIC", "PGR_HYDRAULIC"},
         {"PUMP_POWER"},
         1},
    };
    label("INSPECTORZEL-PUMP", cases[0].columns);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setModes(c.modes[0], c.modes[1], c.modes[2]);
        pump->globalElements()
            ->tableLabel(zel_UcString(L"INSPECTORZEL-PUMP"))
            ->setTableProperties(zel_TokenString(c.columns, ":"));
        zel_InspectorInfo inspector;
        inspector.open(pump);
        ASSERT_NE(inspector.table(), nullptr);
        EXPECT_EQ(sheetNames(inspector), c.sheets);
        EXPECT_EQ(lineNames(inspector), c.lines);
        EXPECT_EQ(inspector.firstEditableLine(), 0);
        ASSERT_NE(inspector.sheetLine(), nullptr);
        EXPECT_EQ(inspector.sheetLine()->sheetCount(), c.sheets.size());
        ASSERT_GT(inspector.sheetLine()->sheetCount(), 0u);
        EXPECT_EQ(inspector.sheetLine()->sheetButton(0)->isHighlighted(), c.favouritesMarked);
    }
}

// The mark of the favourites tab follows the mode when the user switches it:
// all sheets marks it, all in one (which ends all sheets) takes it away.
TEST_F(InspectorLinesTest, TheFavouritesTabIsMarkedOnlyWhileAllSheetsAreShown)
{
    label("INSPECTORZEL-PUMP", "PUMP_POWER");
    setModes(L"0", L"1", L"1");
    zel_InspectorInfo inspector;
    inspector.open(pump);
    ASSERT_NE(inspector.sheetLine(), nullptr);
    ASSERT_GT(inspector.sheetLine()->sheetCount(), 0u);
    EXPECT_EQ(inspector.sheetLine()->sheetButton(0)->isHighlighted(), 1);
    inspector.onAllInOne();
    EXPECT_EQ(sheetNames(inspector), Names{"TEXT_FAVORIT"});
    ASSERT_GT(inspector.sheetLine()->sheetCount(), 0u);
    EXPECT_EQ(inspector.sheetLine()->sheetButton(0)->isHighlighted(), 0);
}

// The inspector's sheets are the object's own property groups: a counter
// without a sheet of its own has the counters' sheet, which the object
// dialog's grouping does not make.
TEST_F(InspectorLinesTest, ACounterWithoutASheetShowsOnTheCountersSheet)
{
    label("INSPECTORZEL-PUMP", "PUMP_POWER");
    pump->setPropertyText(vc_String(L"COUNTER_NO"), vc_String(L"7"), false);
    setModes(L"0", L"1", L"1");
    zel_InspectorInfo inspector;
    inspector.open(pump);
    EXPECT_EQ(sheetNames(inspector), (Names{"_TEXT_FAVORIT", "PGR_COUNTER", "PGR_ELECTRIC", "PGR_HYDRAULIC"}));
}

TEST_F(InspectorLinesTest, ALabelOfTheTypeAloneServesAndWithoutAnyTheFavouritesAreEmpty)
{
    zel_InspectorInfo none;
    none.open(pump);
    EXPECT_EQ(sheetNames(none), Names{"TEXT_FAVORIT"});
    EXPECT_TRUE(lineNames(none).empty());
    EXPECT_EQ(none.firstEditableLine(), -1);

    label("ZEL-PUMP", "PUMP_FLOW");
    zel_InspectorInfo typeLabel;
    typeLabel.open(pump);
    EXPECT_EQ(lineNames(typeLabel), Names{"PUMP_FLOW"});
}

TEST_F(InspectorLinesTest, ChoosingASheetRebuildsOnlyTheLines)
{
    setModes(L"0", L"1", L"1");
    label("INSPECTORZEL-PUMP", "PUMP_POWER");
    zel_InspectorInfo inspector;
    inspector.open(pump);
    const std::vector<const zel_InspectorInfo::Group*> before(inspector.groups().begin(), inspector.groups().end());
    inspector.onSheetLineChoice(2);
    EXPECT_EQ(std::vector<const zel_InspectorInfo::Group*>(inspector.groups().begin(), inspector.groups().end()),
              before);
    EXPECT_EQ(inspector.currentGroup()->name().copyAsUTF8(), "PGR_HYDRAULIC");
    EXPECT_EQ(lineNames(inspector), (Names{"PUMP_FLOW", "PUMP_HEAD", "PUMP_SPEED"}));
    inspector.onSheetLineChoice(0);
    EXPECT_EQ(lineNames(inspector), Names{"PUMP_POWER"}) << "the favourites show the label's columns";

    // Switching the mode off and on again comes back to the sheet shown.
    inspector.onSheetLineChoice(1);
    inspector.refresh(pump, true, true, true);
    EXPECT_EQ(inspector.currentGroup()->name().copyAsUTF8(), "PGR_ELECTRIC");
    EXPECT_EQ(inspector.sheetLine()->currentSheet(), 1);
}

TEST_F(InspectorLinesTest, ARefreshOfTheShownObjectWithoutForceKeepsTheLines)
{
    label("INSPECTORZEL-PUMP", "PUMP_HEAD:PUMP_POWER");
    zel_InspectorInfo inspector;
    inspector.open(pump);
    ASSERT_EQ(inspector.lines().count(), 2u);
    zel_PropertyObject* first = inspector.lines().at(0);
    inspector.refresh(pump, true, true, false);
    EXPECT_EQ(inspector.lines().at(0), first);
    EXPECT_EQ(inspector.keyPress(116), 1) << "F5 is consumed";
    EXPECT_EQ(inspector.lines().at(0), first) << "and leaves an unchanged object's lines";
    EXPECT_EQ(inspector.keyPress(117), 0);
    inspector.refresh(pump, true, true, true);
    EXPECT_NE(inspector.lines().count(), 0u);
}

TEST_F(InspectorLinesTest, AnEditedValueIsStoredOnceWithTheNextCommit)
{
    label("INSPECTORZEL-PUMP", "PUMP_HEAD:PUMP_POWER");
    zel_InspectorInfo inspector;
    inspector.open(pump);
    ASSERT_EQ(inspector.lines().count(), 2u);
    zel_PropertyObject* line = inspector.lines().at(0);
    zel_Property edited("P_value", zel_UcString(L"15"), nullptr);
    line->setProperty(&edited, false);
    ASSERT_TRUE(static_cast<zel_TableLine*>(line)->isChanged());
    inspector.writeBackTable();
    EXPECT_EQ(pump->getPropertyValue(L"PUMP_HEAD").copyAsUTF8(), "15");
    EXPECT_FALSE(static_cast<zel_TableLine*>(line)->isChanged()) << "the mark is cleared once stored";

    // A later commit of another line must not store the first line's old
    // copy over a value changed since.
    pump->setPropertyText(vc_String(L"PUMP_HEAD"), vc_String(L"18"), false);
    zel_Property power("P_value", zel_UcString(L"4"), nullptr);
    inspector.lines().at(1)->setProperty(&power, false);
    inspector.writeBackTable();
    EXPECT_EQ(pump->getPropertyValue(L"PUMP_HEAD").copyAsUTF8(), "18");
    EXPECT_EQ(pump->getPropertyValue(L"PUMP_POWER").copyAsUTF8(), "4");
}

TEST_F(InspectorLinesTest, TheTablesSortStateOrdersASheetButNotTheFavourites)
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"DLG_EDITTBLSORT"), vc_String(L"0;2"));
    label("INSPECTORZEL-PUMP", "PUMP_HEAD");
    auto shownValues = [](zel_InspectorInfo& inspector) {
        Names values;
        for (int position : inspector.table()->shownRows()) {
            zel_Property* value =
                inspector.lines().at(static_cast<std::uint32_t>(position))->getProperty(zel_UcString("P_value"));
            values.push_back(vc_String(value->value().asWChar()).copyAsUTF8());
        }
        return values;
    };
    setModes(L"0", L"1", L"0");
    zel_InspectorInfo sheet;
    sheet.open(pump);
    sheet.refresh(pump, true, true, true);
    EXPECT_EQ(shownValues(sheet), (Names{"1450", "40", "12"})) << "the value column descending";

    setModes(L"0", L"1", L"1");
    label("INSPECTORZEL-PUMP", "PUMP_SPEED:PUMP_HEAD");
    zel_InspectorInfo favourites;
    favourites.open(pump);
    favourites.refresh(pump, true, true, true);
    EXPECT_EQ(favourites.currentGroup()->name().copyAsUTF8(), "_TEXT_FAVORIT");
    EXPECT_EQ(shownValues(favourites), (Names{"1450", "12"})) << "the label's order";
}

}  // namespace inspector_lines_test_cpp
