// The table view's first step on stored objects: rows, columns, the current
// object and the selection; a pair of views over one model with its
// mirrored calls; column widths; the user-label key.

#include "info_test_support.h"

#include "vc_Environment.h"
#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

namespace {

using infotest::InfoProjectTest;

class TableViewTest : public InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        dialog = std::make_unique<VDialog>(VFrame{0, 0, 800, 600}, nullptr, L"Pipes");
        for (const wchar_t* name : {L"P1", L"P2", L"P3"}) {
            zel_WorldObject* pipe = world("ZEL-PIPE");
            pipe->setName(zel_UcString(name));
            pipes.push_back(pipe);
        }
    }
    void TearDown() override
    {
        dialog.reset();
        InfoProjectTest::TearDown();
    }

    // A view in the dialog, its cell area width wide and room for rows rows.
    zel_TableView* newView(int width = 1040, int rows = 10, zel_TableView* partner = nullptr)
    {
        return new zel_TableView(VFrame{0, 0, width, 20 + 20 * rows}, dialog.get(), 0, partner);
    }
    void fill(vc_Collection<zel_PropertyObject>& objects, std::initializer_list<int> which)
    {
        for (int i : which)
            objects.append(pipes[static_cast<std::size_t>(i)]);
    }
    std::vector<zel_PropertyObject*> listOf(const vc_Collection<zel_PropertyObject>& objects)
    {
        std::vector<zel_PropertyObject*> list;
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            list.push_back(objects.at(i));
        return list;
    }

    std::unique_ptr<VDialog> dialog;
    std::vector<zel_WorldObject*> pipes;
};

TEST_F(TableViewTest, ObjectsBecomeRowsAndTheirNamesTheFirstColumn)
{
    zel_TableView* view = newView();
    ASSERT_NE(view->table(), nullptr);
    ASSERT_NE(view->tableModel(), nullptr);
    EXPECT_TRUE(view->ownsModel());
    EXPECT_EQ(view->tableModel()->mode(), 1) << "the set-up marks read-only cells";
    vc_Collection<zel_PropertyObject> objects;
    fill(objects, {0, 1, 2});
    view->setObjects(&objects, 1, true);
    EXPECT_EQ(view->rowCount(), 3);
    EXPECT_EQ(view->columnCount(), 1);
    EXPECT_EQ(std::wstring(view->labelName().asWChar()), L"Default");
    EXPECT_EQ(std::string(view->columnProperties().asChar()), "P_name");
    EXPECT_EQ(std::wstring(view->tableModel()->cellText(1, 0).asWChar()), L"P2");
    EXPECT_EQ(view->rowObject(2), pipes[2]);
    EXPECT_EQ(view->rowObject(3), nullptr) << "out of range";
    EXPECT_EQ(view->rowObject(-1), nullptr);

    // Columns and titles of our own.
    view->setColumnProperties(zel_TokenString("P_name;NOTHERE", ";"));
    view->setColumnTitles(zel_UcTokenString(L"COL_NAME;OTHER", L";"));
    EXPECT_EQ(view->columnCount(), 2);
    EXPECT_EQ(std::wstring(view->columnTitle(0).asWChar()), L"Name") << "translated";
    EXPECT_EQ(std::wstring(view->columnTitle(1).asWChar()), L"OTHER");
    EXPECT_EQ(std::wstring(view->tableModel()->cellText(0, 1).asWChar()), L"P_not_exist")
        << "an object without the property";
    view->setColumnWidth(1, 0);
    EXPECT_EQ(view->columnWidth(1), 160);

    vc_Collection<zel_PropertyObject> shown;
    view->shownObjects(shown);
    EXPECT_EQ(listOf(shown), (std::vector<zel_PropertyObject*>{pipes[0], pipes[1], pipes[2]}));
}

TEST_F(TableViewTest, TheCurrentObjectAndTheSelection)
{
    zel_TableView* view = newView();
    vc_Collection<zel_PropertyObject> objects;
    fill(objects, {0, 1, 2, 0});  // the first pipe stands in two rows
    view->setObjects(&objects, 0, false);
    EXPECT_EQ(view->currentObject(), nullptr);
    view->setCurrentObject(pipes[1]);
    EXPECT_EQ(view->currentObject(), pipes[1]);
    view->setCurrentObject(pipes[0]);
    EXPECT_EQ(view->table()->currentRow(), 3) << "the last row of the object ends current";
    // An object the rows do not show (the tree's project, say) leaves the current row.
    view->setCurrentObject(world("ZEL-PIPE"));
    EXPECT_EQ(view->table()->currentRow(), 3);
    EXPECT_EQ(view->currentObject(), pipes[0]);

    vc_Collection<zel_PropertyObject> selected;
    view->selectedObjects(selected);
    EXPECT_EQ(listOf(selected), (std::vector<zel_PropertyObject*>{pipes[0]})) << "no selection: the current object";

    view->setMultiSelect(1);
    view->setCurrentRow(1);
    view->selectObject(pipes[2], true, true);
    ASSERT_NE(view->tableModel()->selectedRows(), nullptr);
    selected.clear();
    view->selectedObjects(selected);
    EXPECT_EQ(listOf(selected), (std::vector<zel_PropertyObject*>{pipes[1], pipes[2]}));
    EXPECT_EQ(view->table()->currentRow(), 2);
    EXPECT_TRUE(view->isSelected(pipes[1]));
    EXPECT_FALSE(view->isSelected(pipes[0]));

    // Selecting an object of two rows: found once, at its first position.
    view->selectObject(pipes[0], true, false);
    view->setCurrentObject(view->currentObject());  // the current one again keeps the selection
    ASSERT_NE(view->tableModel()->selectedRows(), nullptr);
    selected.clear();
    view->selectedObjects(selected);
    EXPECT_EQ(listOf(selected), (std::vector<zel_PropertyObject*>{pipes[1], pipes[2], pipes[0]}));
    selected.clear();
    view->selectedObjectsInRowOrder(selected);
    EXPECT_EQ(listOf(selected), (std::vector<zel_PropertyObject*>{pipes[0], pipes[1], pipes[2]}));

    // An object two selected rows show is not selected.
    int* twice = new int[3]{0, 3, -1};
    view->tableModel()->setSelection(twice);
    EXPECT_FALSE(view->isSelected(pipes[0]));

    // Without the multi-selection switch a selection makes one object current.
    view->setMultiSelect(0);
    view->selectObject(pipes[2], true, true);
    EXPECT_EQ(view->tableModel()->selectedRows(), nullptr);
    EXPECT_EQ(view->currentObject(), pipes[2]);
}

// A sorted or filtered table shows its objects in another order than the
// model holds them: an added object's row is where the object is shown.
TEST_F(TableViewTest, AnObjectAddedToTheSelectionIsTheRowThatShowsIt)
{
    zel_TableView* view = newView();
    vc_Collection<zel_PropertyObject> objects;
    fill(objects, {0, 1, 2});
    view->setObjects(&objects, 0, false);
    view->setMultiSelect(1);
    const std::vector<int> reversed{2, 1, 0};
    view->tableModel()->setShownRows(&reversed);
    view->setCurrentRow(0);
    ASSERT_EQ(view->currentObject(), pipes[2]);

    view->selectObject(pipes[0], true, true);
    vc_Collection<zel_PropertyObject> selected;
    view->selectedObjects(selected);
    EXPECT_EQ(listOf(selected), (std::vector<zel_PropertyObject*>{pipes[2], pipes[0]}));
    EXPECT_EQ(view->table()->currentRow(), 2) << "the added object's row ends current";

    // An object the table does not show adds no row.
    const std::vector<int> firstTwo{1, 0};
    view->tableModel()->setShownRows(&firstTwo);
    view->clearSelection(false);
    view->setCurrentRow(0);
    view->selectObject(pipes[2], true, true);
    selected.clear();
    view->selectedObjects(selected);
    EXPECT_EQ(listOf(selected), (std::vector<zel_PropertyObject*>{pipes[1]}));
}

TEST_F(TableViewTest, ASumsTableHasNoCurrentObject)
{
    zel_TableView* view = newView();
    vc_Collection<zel_PropertyObject> objects;
    fill(objects, {0, 1});
    view->setObjects(&objects, 0, false);
    view->setColumnProperties(zel_TokenString("P_sum;P_name", ";"));
    view->setCurrentCell(0, 1, false);
    EXPECT_EQ(view->table()->currentRow(), 0);
    EXPECT_EQ(view->currentObject(), nullptr);
}

TEST_F(TableViewTest, APairSharesOneModelAndMirrorsItsSetters)
{
    zel_TableView* owner = newView();
    zel_TableView* second = newView(1040, 10, owner);
    EXPECT_EQ(second->tableModel(), owner->tableModel());
    EXPECT_TRUE(owner->ownsModel());
    EXPECT_FALSE(second->ownsModel());
    EXPECT_EQ(owner->partner(), second);
    EXPECT_TRUE(second->tableModel()->hasSecondView());
    EXPECT_TRUE(owner->table()->alwaysHorizontalBar());
    EXPECT_TRUE(second->table()->alwaysHorizontalBar());

    vc_Collection<zel_PropertyObject> objects;
    fill(objects, {0, 1, 2, 0});
    owner->setObjects(&objects, 0, false);
    EXPECT_EQ(second->rowCount(), 4) << "both views show the same rows";

    // A mirrored setter called on either view changes both, once.
    second->setConfigEnabled(false);
    EXPECT_FALSE(owner->configEnabled());
    EXPECT_FALSE(second->configEnabled());
    owner->setDeleteLocked(true);
    EXPECT_TRUE(second->deleteLocked());
    EXPECT_TRUE(owner->isMirrorEnabled());
    EXPECT_TRUE(second->isMirrorEnabled());
    owner->setCurrentRow(2);
    EXPECT_EQ(second->table()->currentRow(), 2);
    owner->setFlags(1);
    EXPECT_EQ(second->flags(), 3) << "flags are not mirrored";

    // updateObject redraws every row of the object, on both views.
    owner->updateObject(pipes[0], 0);
    EXPECT_EQ(owner->table()->redrawnRows(), (std::vector<int>{0, 3}));
    EXPECT_EQ(second->table()->redrawnRows(), (std::vector<int>{0, 3}));
    owner->updateObject(nullptr, 0);
    EXPECT_EQ(owner->table()->redrawnRows().size(), 2u);

    // With a view's mirroring off, the call stays on the view.
    second->setMirroredUpdate(true);
    EXPECT_TRUE(second->table()->isMirroring());
    second->setConfigEnabled(true);
    EXPECT_TRUE(second->configEnabled());
    EXPECT_FALSE(owner->configEnabled());
    second->setMirroredUpdate(false);
    second->setMultiSelect(1);
    EXPECT_EQ(owner->tableModel()->multiSelect(), 1) << "one model for both";

    // The view that took the model goes first; the owner keeps the model.
    delete second;
    EXPECT_EQ(owner->partner(), nullptr);
    EXPECT_EQ(owner->rowCount(), 4);
    owner->setConfigEnabled(true);
    EXPECT_TRUE(owner->configEnabled());
}

TEST_F(TableViewTest, WhenTheOwnerGoesFirstThePartnerKeepsTheModel)
{
    zel_TableView* owner = newView();
    zel_TableView* second = newView(1040, 10, owner);
    vc_Collection<zel_PropertyObject> objects;
    fill(objects, {0, 1});
    owner->setObjects(&objects, 0, false);
    delete owner;
    EXPECT_EQ(second->partner(), nullptr);
    EXPECT_EQ(second->rowCount(), 2);
    EXPECT_EQ(second->rowObject(1), pipes[1]);
}

TEST_F(TableViewTest, ColumnWidthsSpreadOverTheTable)
{
    struct Case {
        const char* what;
        int width;  // of the cell area
        const char* columns;
        std::vector<int> widths;
        const char* quintar;
    };
    const Case cases[] = {
        {"a sums column and two more", 1000, "P_sum;A;B", {50, 475, 474}, nullptr},
        {"two columns on 300: the minimum is half", 300, "A;B", {150, 149}, nullptr},
        {"five columns on 300: every column the minimum", 300, "A;B;C;D;E", {160, 160, 160, 160, 160}, nullptr},
        {"with QUINTAR the minimum is 30", 300, "A;B;C;D;E", {60, 60, 60, 60, 59}, "ON"},
        {"one column takes the width less one", 500, "A", {499}, nullptr},
    };
    for (const Case& c : cases) {
        wintest::ScopedEnv quintar("QUINTAR", c.quintar ? std::optional<std::string>(c.quintar) : std::nullopt);
        zel_TableView* view = newView(c.width + 40);
        view->setColumnProperties(zel_TokenString(c.columns, ";"));
        view->fitColumnWidths(true);
        std::vector<int> widths;
        for (int i = 0; i < view->columnCount(); ++i)
            widths.push_back(view->columnWidth(i));
        EXPECT_EQ(widths, c.widths) << c.what;
        delete view;
    }
    zel_TableView* sumsOnly = newView();
    sumsOnly->setColumnProperties(zel_TokenString("P_sum", ";"));
    sumsOnly->fitColumnWidths(true);
    EXPECT_EQ(sumsOnly->columnWidth(0), 50) << "nothing to spread, and no division by zero";
}

TEST_F(TableViewTest, FixedColumnsAndTheUserLabel)
{
    zel_TableView* view = newView();
    view->setFixedColumns(zel_TokenString("A:B", ":"), zel_TokenString("100", ":"));
    EXPECT_EQ(view->fixedColumns().wordNumber(), 0) << "two names and one width: both emptied";
    EXPECT_EQ(view->fixedWidths().wordNumber(), 0);
    view->setFixedColumns(zel_TokenString("A", ":"), zel_TokenString("100:200", ":"));
    EXPECT_EQ(view->fixedColumns().wordNumber(), 1) << "one name keeps both";
    EXPECT_EQ(view->fixedWidths().wordNumber(), 2);
    EXPECT_EQ(std::string(view->fixedWidths().separator().asChar()), ":");

    EXPECT_EQ(view->userLabelKey(), vc_String(L"zel_TableView_userlabel_Pipes"));
    vc_Environment::setRegUserVar(vc_String(), L"zel_TableView_userlabel_Pipes", L"USER_A");
    view->resetUserLabel();
    EXPECT_TRUE(vc_Environment::getRegUserVar(vc_String(), L"zel_TableView_userlabel_Pipes").isEmpty());
    EXPECT_EQ(view->userLabelName(), vc_String(L"zel_TableView_userlabel"));

    VDialog untitled(VFrame{0, 0, 100, 100}, nullptr, L"");
    zel_TableView* inner = new zel_TableView(VFrame{0, 0, 90, 90}, &untitled, 0, nullptr);
    EXPECT_EQ(inner->userLabelKey(), vc_String(L"zel_TableView_userlabel"));
}

TEST_F(TableViewTest, DeletedObjectsAndVisibleRows)
{
    wintest::ScopedEnv hide("HIDE_DELETED", "1");
    pipes[1]->setDeleted(true);
    zel_TableView* view = newView(1040, 4);
    vc_Collection<zel_PropertyObject> objects;
    fill(objects, {0, 1, 2});
    view->setObjects(&objects, 0, false);
    EXPECT_EQ(view->rowCount(), 2);
    EXPECT_EQ(objects.count(), 2u) << "dropped from the caller's collection";
    int* rows = nullptr;
    EXPECT_EQ(view->visibleRows(rows), 4);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(std::vector<int>(rows, rows + 4), (std::vector<int>{0, 1, -1, -1}));
    delete[] rows;

    // Redraws nest.
    view->setRedraw(false);
    view->setRedraw(false);
    const int before = view->table()->redraws();
    view->setRedraw(true);
    EXPECT_EQ(view->table()->redraws(), before);
    view->setRedraw(true);
    EXPECT_EQ(view->table()->redraws(), before + 1);
}

TEST_F(TableViewTest, AViewFromALayoutIsSetUpByItsDialog)
{
    wintest::ScopedEnv layouts("VRF_PATH", infotest::testLayouts());
    infotest::RecordingInfoObject info;
    info.loadDialog(L"test.vrf", L"Table");
    auto* view = kit_cast<zel_TableView>(info.findControl(L"objects"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->table(), nullptr) << "made by the class table: no table window yet";
    view->setUp();
    ASSERT_NE(view->table(), nullptr);
    vc_Collection<zel_PropertyObject> objects;
    fill(objects, {2, 0});
    view->setObjects(&objects, 0, false);
    EXPECT_EQ(view->rowObject(0), pipes[2]);
    EXPECT_EQ(view->userLabelKey(), vc_String(L"zel_TableView_userlabel_Test dialog"));
}

}  // namespace
