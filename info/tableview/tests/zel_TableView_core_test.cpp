// The table view's labels, filters, sorting and sums on the shared world of
// thirty objects of three types.

#include "table_view_test_world.h"

#include "giu_Environment.h"
#include "ui_Core.h"

#include "vc_Action.h"
#include "vc_Environment.h"
#include "zel_LangInterface.h"
#include "zel_SelectListButton.h"

namespace {

using tableviewtest::narrow;
using tableviewtest::TableViewWorld;

class TableViewCore : public TableViewWorld {
protected:
    // A view showing the objects, its filter buttons built.
    zel_TableView* shown(zel_TableView* partner = nullptr)
    {
        zel_TableView* view = newView(1000, 10, partner);
        view->setObjects(&objects, 1, true);
        return view;
    }
    // The button of a column (after the type button).
    static zel_SelectListButton* columnButton(zel_TableView& view, int column)
    {
        return view.filterButtons().at(static_cast<std::size_t>(column + 1));
    }
    static std::vector<int> widthsOf(zel_TableView& view)
    {
        std::vector<int> widths;
        for (int c = 0; c < view.columnCount(); ++c)
            widths.push_back(view.columnWidth(c));
        return widths;
    }
    static std::vector<int> positions(zel_TableView& view)
    {
        return std::vector<int>(view.shownRows().begin(), view.shownRows().begin() + view.rowCount());
    }
    // The positions 0..29 whose medium (position % 3) is m.
    static std::vector<int> withMedium(int m)
    {
        std::vector<int> out;
        for (int p = 0; p < tableviewtest::kObjectCount; ++p)
            if (p % 3 == m)
                out.push_back(p);
        return out;
    }
    static zel_UcString translatedType(const char* code)
    {
        return zel_UcString(zel_LangInterface::langStr(vc_String(code)).wstr().c_str());
    }
};

// ===== choosing a label =====

// The row numbers' column is as wide as its largest number needs: the
// table of thirty rows keeps the column as it was made, a table of a
// million rows gets room for seven digits.
TEST_F(TableViewCore, TheRowNumbersColumnGrowsWithTheNumbers)
{
    zel_TableView* view = shown();
    EXPECT_EQ(view->table()->rowHeaderWidth(), zel_TableView::kRowNumbersWidth);
    EXPECT_EQ(view->rowHeaderWidthFor(30), zel_TableView::kRowNumbersWidth);
    const int sevenDigits = ui::Core::instance().textExtent(L"8888888", giu_tableFont().wstr(), 8).width;
    const int wide = view->rowHeaderWidthFor(1234567);
    EXPECT_GE(wide, sevenDigits + zel_TableView::kRowNumbersMargin) << "seven digits fit";
    EXPECT_GT(wide, view->rowHeaderWidthFor(99999)) << "one digit more, a wider column";
}

TEST_F(TableViewCore, ALabelIsChosenFromTheFirstRowsTypeThenDefault)
{
    const struct {
        int first;  // position of row 0
        const char* label;
        const char* columns;
    } cases[] = {
        {0, "ZEL-PIPE", "P_name:TV_MEDIUM:TV_SIZE"},  // the type's own label
        {10, "Default", "P_name"},                    // a pump: no label of its type
    };
    for (const auto& c : cases) {
        vc_Collection<zel_PropertyObject> rows;
        pick(rows, {c.first, 21});
        zel_TableView* view = newView();
        view->setObjects(&rows, 1, true);
        EXPECT_EQ(narrow(view->labelName()), c.label);
        EXPECT_EQ(columnsOf(*view), c.columns);
        EXPECT_EQ(view->label(), storedLabel(c.label));
        delete view;
    }
}

TEST_F(TableViewCore, WithoutAnyLabelADefaultLabelIsMadeInTheDatabaseAndApplied)
{
    ASSERT_TRUE(elements()->removeTableLabel(storedLabel("Default")));
    ASSERT_EQ(storedLabel("Default"), nullptr);
    vc_Collection<zel_PropertyObject> rows;
    pick(rows, {12, 13});
    zel_TableView* view = newView();
    view->setObjects(&rows, 1, true);
    zel_TableLabel* made = storedLabel("Default");
    ASSERT_NE(made, nullptr) << "made and listed in the rows' database";
    EXPECT_EQ(std::string(made->getTableProperties().asChar()), "P_name");
    EXPECT_TRUE(made->hasGrid()) << "the table window's grid is on";
    EXPECT_EQ(narrow(view->labelName()), "Default");
    EXPECT_EQ(columnsOf(*view), "P_name");
    EXPECT_EQ(view->label(), nullptr) << "applied, not recorded";
    EXPECT_EQ(view->rowCount(), 2);
}

TEST_F(TableViewCore, TheUsersStoredChoiceWinsUntilItIsReset)
{
    zel_TableView* view = shown();
    ASSERT_EQ(view->userLabelKey().wstr(), L"zel_TableView_userlabel_Pipes");
    vc_Environment::setRegUserVar(vc_String(), L"zel_TableView_userlabel_Pipes", L"USER_A");
    view->setLabelByName(zel_UcString(L"ZEL-PIPE"), false);
    EXPECT_EQ(narrow(view->labelName()), "USER_A");
    EXPECT_EQ(columnsOf(*view), "TV_MEDIUM:P_name");
    view->resetUserLabel();
    view->setLabelByName(zel_UcString(L"ZEL-PIPE"), false);
    EXPECT_EQ(narrow(view->labelName()), "ZEL-PIPE");
    // An unknown name falls back to "Default".
    view->setLabelByName(zel_UcString(L"NO-SUCH"), false);
    EXPECT_EQ(narrow(view->labelName()), "Default");
}

TEST_F(TableViewCore, ALabelOfAPairBecomesTheLabelOfBothViews)
{
    zel_TableView* owner = shown();
    zel_TableView* second = newView(1000, 10, owner);
    second->setLabelByName(zel_UcString(L"USER_A"), false);
    EXPECT_EQ(owner->label(), storedLabel("USER_A"));
    EXPECT_EQ(columnsOf(*owner), "TV_MEDIUM:P_name") << "one model";
    delete second;
}

// ===== a label's columns =====

TEST_F(TableViewCore, ALabelsWidthsAreAppliedAndMissingOnesAre160)
{
    zel_TableView* view = shown();
    storedLabel("ZEL-PIPE")->setGrid(false);
    storedLabel("ZEL-PIPE")->setShade(true);
    view->applyLabel(storedLabel("ZEL-PIPE"), false);
    EXPECT_EQ(widthsOf(*view), (std::vector<int>{120, 90, 160}));
    EXPECT_EQ(view->table()->grid(), 0) << "the label's grid switch";
    EXPECT_EQ(view->table()->shade(), 1) << "the label's shading";
    // The titles come from the rows' property labels.
    EXPECT_EQ(view->columnTitle(0).length() > 0, true);
}

TEST_F(TableViewCore, ALabelsColumnTitlesAreTheRowsLabelsElseTheLanguageTexts)
{
    const vc_String translated = zel_LangInterface::langStr(vc_String(L"COL_NAME"));
    ASSERT_NE(translated, vc_String(L"COL_NAME")) << "the world's language file has the key";
    zel_Property* medium = objects.at(0)->getProperty(zel_UcString(L"TV_MEDIUM"));
    ASSERT_NE(medium, nullptr);
    const std::string label = narrow(medium->label());
    objects.at(0)->deleteProperty(medium);
    addLabel("TITLES", "TV_MEDIUM:COL_NAME:col_name:NO_KEY_AT_ALL", "");
    zel_TableView* view = shown();
    view->applyLabel(storedLabel("TITLES"), false);
    ASSERT_EQ(view->columnCount(), 4);
    const std::vector<std::string> expected = {label, narrow(zel_UcString(translated.wstr().c_str())),
                                               narrow(zel_UcString(translated.wstr().c_str())), "NO_KEY_AT_ALL"};
    std::vector<std::string> titles;
    for (int c = 0; c < view->columnCount(); ++c)
        titles.push_back(narrow(view->columnTitle(c)));
    EXPECT_EQ(titles, expected) << "a row's label; the text of the name; of the key like it; the name";
}

TEST_F(TableViewCore, FixedColumnsStandInFrontOfEveryLabel)
{
    zel_TableView* view = shown();
    view->setFixedColumns(zel_TokenString("TV_SIZE", ":"), zel_TokenString("70", ":"));
    for (const char* name : {"ZEL-PIPE", "USER_A"}) {
        view->applyLabel(storedLabel(name), true);
        EXPECT_EQ(std::string(view->columnProperties().word(0).asChar()), "TV_SIZE") << name;
        EXPECT_EQ(view->columnWidth(0), 70) << name;
        EXPECT_EQ(view->columnCount(), storedLabel(name)->getTableProperties().wordNumber() + 1) << name;
        EXPECT_EQ(view->tableModel()->fixedColumnCount(), 1);
        EXPECT_EQ(view->filterButtons().size(), static_cast<std::size_t>(view->columnCount() + 1))
            << "a type button and one per column";
    }
    EXPECT_EQ(view->columnWidth(1), 100) << "USER_A's own first width";
}

TEST_F(TableViewCore, AShorterLabelMovesTheCurrentCellToColumn0OfItsRowInBothViews)
{
    zel_TableView* owner = shown();
    zel_TableView* second = newView(1000, 10, owner);
    owner->applyLabel(storedLabel("ZEL-PIPE"), false);
    owner->table()->setCurrentCell(5, 2);
    second->table()->setCurrentCell(1, 1);
    owner->applyLabel(storedLabel("USER_A"), false);  // two columns
    EXPECT_EQ(owner->table()->currentRow(), 5);
    EXPECT_EQ(owner->table()->currentColumn(), 0) << "column 2 equals the new count";
    EXPECT_EQ(second->table()->currentRow(), 5) << "the partner follows this table's row";
    EXPECT_EQ(second->table()->currentColumn(), 0);
    // A column still in range stays.
    owner->table()->setCurrentCell(3, 1);
    owner->applyLabel(storedLabel("ZEL-PIPE"), false);
    EXPECT_EQ(owner->table()->currentColumn(), 1);
    delete second;
}

// ===== filter buttons =====

TEST_F(TableViewCore, ButtonsFollowTheColumnsAndAreOnlyBuiltWithTheFilterBit)
{
    zel_TableView* view = shown();
    view->applyLabel(storedLabel("ZEL-PIPE"), true);
    ASSERT_EQ(view->filterButtons().size(), 4u);
    EXPECT_EQ(std::string(view->filterButtons()[0]->propertyName().asChar()), "P_translatedtype");
    EXPECT_EQ(std::string(columnButton(*view, 1)->propertyName().asChar()), "TV_MEDIUM");
    zel_SelectListButton* kept = columnButton(*view, 0);
    kept->chooseValue(zel_UcString(L"Pipe 01"));
    view->applyLabel(storedLabel("USER_A"), true);
    ASSERT_EQ(view->filterButtons().size(), 3u) << "the button beyond the columns is gone";
    EXPECT_EQ(columnButton(*view, 0), kept) << "reused";
    EXPECT_EQ(kept->isFiltering(), 0) << "rebuilding drops every filter";
    EXPECT_EQ(std::string(kept->propertyName().asChar()), "TV_MEDIUM");

    zel_TableView* plain = newView();
    plain->setFlags(2);
    plain->setObjects(&objects, 1, true);
    EXPECT_TRUE(plain->filterButtons().empty());
}

TEST_F(TableViewCore, AFilterShowsOnlyTheRowsItLetsPassAndMarksTheOthersExcluded)
{
    zel_TableView* view = shown();
    view->applyLabel(storedLabel("USER_A"), true);
    int changes = 0;
    view->setChangeHandler([&changes]() -> void* {
        ++changes;
        return nullptr;
    });
    columnButton(*view, 0)->chooseValue(zel_UcString(L"Oil"));
    view->applyFilters(true);
    EXPECT_EQ(positions(*view), withMedium(1));
    EXPECT_EQ(view->exclusionMark(0), 1);
    EXPECT_EQ(view->exclusionMark(1), 0);
    EXPECT_EQ(changes, 1);
    for (const std::string& name : shownNames(*view))
        EXPECT_NE(name, "Pipe 01") << "Pipe 01 carries Water";

    // All rows again.
    columnButton(*view, 0)->chooseValue(zel_UcString());
    view->applyFilters(false);
    EXPECT_EQ(view->rowCount(), 30);
    EXPECT_EQ(view->exclusionMark(0), 0);
}

TEST_F(TableViewCore, OnAPairARowEitherViewExcludesIsNotShown)
{
    zel_TableView* owner = shown();
    zel_TableView* second = newView(1000, 10, owner);
    owner->applyLabel(storedLabel("ZEL-PIPE"), true);  // P_name, TV_MEDIUM, TV_SIZE
    ASSERT_EQ(second->filterButtons().size(), owner->filterButtons().size());
    ASSERT_NE(second->filterButtons()[2], owner->filterButtons()[2]) << "each view its own buttons";
    // A choice in the second view, applied there, reaches the owner's buttons.
    columnButton(*second, 1)->chooseValue(zel_UcString(L"Oil"));  // positions 1, 4, 7, ...
    second->applyFilters(false);
    EXPECT_EQ(positions(*owner), withMedium(1));
    EXPECT_EQ(columnButton(*owner, 1)->isFiltering(), 1) << "copied onto the owner's button";
    // A choice in the owner's view narrows further.
    columnButton(*owner, 2)->chooseValue(zel_UcString(L"5"));  // Pipe 05, Pump 05, Valve 05: 4, 14, 24
    owner->applyFilters(false);
    EXPECT_EQ(positions(*owner), (std::vector<int>{4})) << "only Pipe 05 is oil with size 5";
    EXPECT_EQ(owner->exclusionMark(14), 1) << "Pump 05 carries Steam";
    EXPECT_EQ(owner->exclusionMark(1), 1) << "Pipe 02 has size 2";
    EXPECT_EQ(owner->exclusionMark(4), 0);
    EXPECT_EQ(second->rowCount(), 1);
    delete second;
}

TEST_F(TableViewCore, WithoutAFilterASortOfAllRowsStaysAndAShortOrderGoes)
{
    zel_TableView* view = shown();
    view->applyLabel(storedLabel("USER_A"), true);
    view->sortDescending(1);  // by name, descending
    EXPECT_EQ(view->rowObject(0), all[29]);
    view->applyFilters(false);
    EXPECT_EQ(view->rowObject(0), all[29]) << "all rows shown: the order stays";

    std::vector<int> some{5, 6, 7};
    view->tableModel()->setShownRows(&some);
    view->applyFilters(false);
    EXPECT_EQ(view->rowCount(), 30);
    EXPECT_EQ(positions(*view)[0], 0) << "fewer rows were shown: the natural order";
}

// ===== the type button =====

TEST_F(TableViewCore, ChoosingATypeNarrowsTheRowsAndAppliesItsLabel)
{
    zel_TableView* view = shown();
    view->setLabelByName(zel_UcString(L"USER_A"), false);
    zel_SelectListButton* typeButton = view->filterButtons()[0];
    typeButton->chooseValue(translatedType("ZEL-PIPE"));
    view->typeSelected(0);
    EXPECT_EQ(narrow(view->labelName()), "ZEL-PIPE");
    EXPECT_EQ(columnsOf(*view), "P_name:TV_MEDIUM:TV_SIZE");
    EXPECT_EQ(view->rowCount(), 10);
    EXPECT_EQ(view->filterButtons().size(), 4u) << "new column buttons behind the type button";
    EXPECT_EQ(view->filterButtons()[0], typeButton);
    EXPECT_EQ(view->table()->currentRow(), 0);

    // A type without a label of its own gets the view's label.
    typeButton->chooseValue(translatedType("ZEL-PUMP"));
    view->typeSelected(10);
    EXPECT_EQ(narrow(view->labelName()), "USER_A");
    EXPECT_EQ(view->rowObject(0), all[10]);
    EXPECT_EQ(view->rowCount(), 10);

    // -1: all rows under the view's label.
    view->typeSelected(-1);
    EXPECT_EQ(view->rowCount(), 30);
    EXPECT_EQ(columnsOf(*view), "TV_MEDIUM:P_name");
    EXPECT_EQ(view->filterButtons().size(), 3u);
}

TEST_F(TableViewCore, AllTypesOnAViewWithoutLabelOnlyShowsAllRows)
{
    vc_Collection<zel_PropertyObject> rows;
    pick(rows, {10, 11, 12});
    zel_TableView* bare = newView();
    bare->setColumnProperties(zel_TokenString("P_name:TV_SIZE", ":"));
    bare->setObjects(&rows, 1, true);
    ASSERT_EQ(bare->label(), nullptr);
    std::vector<int> one{1};
    bare->tableModel()->setShownRows(&one);
    bare->typeSelected(-1);
    EXPECT_EQ(bare->rowCount(), 3);
    EXPECT_EQ(columnsOf(*bare), "P_name:TV_SIZE") << "the columns stay";
}

// ===== sorting, reloading =====

TEST_F(TableViewCore, AChoiceInAFilterKeepsTheUsersSortAndTheToggleItsRules)
{
    zel_TableView* view = shown();
    view->applyLabel(storedLabel("USER_A"), true);
    view->sortDescending(1);
    EXPECT_EQ(view->rowObject(0), all[29]);
    // A choice in a filter keeps the key with its direction and the order.
    view->afterFilterChoice(view->rowsSetting());
    EXPECT_FALSE(view->tableModel()->isSortAscending(1));
    EXPECT_EQ(view->tableModel()->sortPosition(1), 0);
    EXPECT_EQ(view->rowCount(), 30);
    EXPECT_EQ(view->rowObject(0), all[29]) << "still sorted down";
    // Ascending on a descending key turns it in place; ascending again takes it out.
    view->sortAscending(1);
    EXPECT_TRUE(view->tableModel()->isSortAscending(1));
    EXPECT_EQ(view->tableModel()->sortPosition(1), 0);
    view->sortAscending(1);
    EXPECT_LT(view->tableModel()->sortPosition(1), 0);
}

TEST_F(TableViewCore, ReloadingKeepsTheFiltersAndClampsTheCurrentCell)
{
    zel_TableView* owner = shown();
    zel_TableView* second = newView(1000, 10, owner);
    owner->applyLabel(storedLabel("USER_A"), true);
    owner->table()->setCurrentCell(25, 1);
    second->table()->setCurrentCell(2, 0);
    owner->reloadRows(false, true);
    EXPECT_EQ(owner->rowCount(), 30);
    EXPECT_EQ(second->table()->currentRow(), 25) << "the partner takes this table's row";

    columnButton(*owner, 0)->chooseValue(zel_UcString(L"Steam"));
    owner->reloadRows(false, true);
    EXPECT_EQ(positions(*owner), withMedium(2)) << "the filter is still in force";
    EXPECT_LT(owner->table()->currentRow(), owner->rowCount()) << "clamped into the rows";
    delete second;
}

// ===== changed and removed objects =====

vc_ChangeAction* changedRecord(zel_PropertyObject* object)
{
    return new vc_ChangeAction(object, "TV_MEDIUM", L"Water", L"Oil", 0);
}

TEST_F(TableViewCore, RemovedObjectsLoseTheirRowsAndChangedOnesAreRedrawnOnce)
{
    vc_Collection<zel_PropertyObject> rows;
    pick(rows, {0, 1, 2, 1, 5, 6});  // Pipe 02 stands twice
    zel_TableView* view = newView();
    view->setObjects(&rows, 1, true);
    view->applyLabel(storedLabel("USER_A"), true);
    view->sortAscending(1);
    std::vector<int> order = positions(*view);

    vc_Collection<vc_DeleteAction> removed;
    removed.append(new vc_DeleteAction(all[1]));
    removed.append(new vc_DeleteAction(all[20]));  // not shown
    vc_Collection<vc_ChangeAction> changed;
    changed.append(changedRecord(all[6]));
    changed.append(changedRecord(all[6]));
    changed.append(changedRecord(all[5]));
    const std::size_t before = view->table()->redrawnRows().size();
    EXPECT_TRUE(view->updateAfterChanges(changed, removed));
    EXPECT_EQ(shownNames(*view), (std::vector<std::string>{"Pipe 01", "Pipe 03", "Pipe 06", "Pipe 07"}));
    EXPECT_EQ(rows.count(), 4u) << "the collection lost both entries of Pipe 02";
    EXPECT_EQ(view->filterButtons().size(), 3u) << "rebuilt";
    const std::vector<int> redrawn(view->table()->redrawnRows().begin() + static_cast<long>(before),
                                   view->table()->redrawnRows().end());
    EXPECT_EQ(redrawn, (std::vector<int>{3, 2})) << "Pipe 07 once, then Pipe 06";
    removed.clearAndDestroy();
    changed.clearAndDestroy();
}

TEST_F(TableViewCore, RemovingManyObjectsKeepsTheOrderOfTheRest)
{
    // Every object many times over: a walk per object over all rows would
    // be quadratic; the result must be that of removing them one by one.
    vc_Collection<zel_PropertyObject> rows;
    for (int round = 0; round < 40; ++round)
        for (int p = 0; p < tableviewtest::kObjectCount; ++p)
            rows.append(all[static_cast<std::size_t>((p * 7 + round) % tableviewtest::kObjectCount)]);
    zel_TableView* view = newView();
    view->setObjects(&rows, 1, true);
    vc_Collection<vc_DeleteAction> removed;
    for (int p = 0; p < tableviewtest::kObjectCount; p += 2)
        removed.append(new vc_DeleteAction(all[static_cast<std::size_t>(p)]));
    std::vector<zel_PropertyObject*> expected;
    for (std::uint32_t i = 0; i < rows.count(); ++i) {
        bool gone = false;
        for (std::uint32_t r = 0; r < removed.count(); ++r)
            gone = gone || removed.at(r)->keptAddress() == rows.at(i);
        if (!gone)
            expected.push_back(rows.at(i));
    }
    view->updateAfterChanges(vc_Collection<vc_ChangeAction>(), removed);
    ASSERT_EQ(view->rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < view->rowCount(); ++row)
        ASSERT_EQ(view->rowObject(row), expected[static_cast<std::size_t>(row)]) << row;
    removed.clearAndDestroy();
}

TEST_F(TableViewCore, AnObjectDeletedFromTheDatabaseLeavesTheTableAndTheCurrentRowStaysInside)
{
    // The notice comes after the deletion: the record's object is gone from
    // the session, so its rows are found by what the record kept.
    vc_Collection<zel_PropertyObject> rows;
    pick(rows, {0, 1, 2});
    zel_TableView* view = newView();
    view->setObjects(&rows, 1, true);
    view->setCurrentRow(2);
    vc_Collection<vc_DeleteAction> removed;
    removed.append(new vc_DeleteAction(all[2]));
    delete all[2];
    all[2] = nullptr;
    EXPECT_EQ(removed.at(0)->object(), nullptr) << "the record no longer hands out its object";
    view->updateAfterChanges(vc_Collection<vc_ChangeAction>(), removed);
    EXPECT_EQ(shownNames(*view), (std::vector<std::string>{"Pipe 01", "Pipe 02"}));
    EXPECT_EQ(rows.count(), 2u);
    EXPECT_LT(view->table()->currentRow(), view->rowCount());
    removed.clearAndDestroy();
}

}  // namespace

#include "zel_TableLine.h"

namespace {

TEST_F(TableViewCore, TransientRowsGetADefaultLabelOfTheirOwnThatIsNotKept)
{
    // Objects outside any database: their global elements are transient and
    // would not delete a label listed there. The stored database has no
    // "Default" to hand them either.
    ASSERT_TRUE(elements()->removeTableLabel(storedLabel("Default")));
    vc_Collection<zel_PropertyObject> lines;
    for (const wchar_t* name : {L"first", L"second"})
        lines.append(new zel_TableLine(zel_UcString(name)));
    ow_GlobalElements* transient = lines.at(0)->globalElements();
    if (transient == nullptr || transient->checkPersistent())
        GTEST_SKIP() << "these rows reach a stored database's elements";
    {
        zel_TableView* view = newView();
        view->setObjects(&lines, 1, true);
        EXPECT_EQ(columnsOf(*view), "P_name");
        EXPECT_EQ(narrow(view->labelName()), "Default");
        EXPECT_EQ(view->rowCount(), 2);
        delete view;
    }
    EXPECT_EQ(transient->tableLabel(zel_UcString(L"Default")), nullptr) << "nothing listed";
    lines.clearAndDestroy();
}

}  // namespace

namespace {

TEST_F(TableViewCore, ReloadingBuildsTheSumsAgainOnlyWhenAsked)
{
    zel_TableView* view = shown();
    view->applyLabel(storedLabel("USER_A"), true);  // TV_MEDIUM, P_name
    view->setColumnProperties(zel_TokenString("TV_MEDIUM:TV_SIZE", ":"));
    view->setColumnTitles(zel_UcTokenString(L"TV_MEDIUM:TV_SIZE", L":"));
    view->tableModel()->sumByColumn(1);
    ASSERT_TRUE(view->tableModel()->isSumMode());
    const int groups = view->rowCount();
    view->table()->setCurrentCell(0, 1);
    EXPECT_EQ(view->currentObject(), nullptr) << "a sums table has no current object";

    view->reloadRows(true, false);
    EXPECT_TRUE(view->tableModel()->isSumMode()) << "summed again";
    EXPECT_EQ(std::string(view->columnProperties().word(0).asChar()), "P_sum");
    EXPECT_EQ(view->rowCount(), groups);

    view->reloadRows(false, false);
    EXPECT_FALSE(view->tableModel()->isSumMode());
    EXPECT_EQ(view->rowCount(), 30);
    EXPECT_EQ(columnsOf(*view), "TV_MEDIUM:TV_SIZE");
}

}  // namespace
