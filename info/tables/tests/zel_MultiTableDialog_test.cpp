// The multi-table dialog on stored objects of the table-view world: a list
// per sheet, the start sheet, more lists than sheets, deletions while it is
// open and what an accepted run selects.

#include "table_view_test_world.h"

#include "kit_Menu.h"
#include "ui_Script.h"
#include "vc_Action.h"
#include "win_test_support.h"
#include "zel_LangInterface.h"
#include "zel_MultiTableDialog.h"
#include "zel_ObjectDeleter.h"
#include "zel_SheetButton.h"
#include "zel_Table.h"
#include "zel_TableView.h"
#include "zel_UpdateManagerInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zel_MultiTableDialog_test {

using Objects = zel_TableDialog::Objects;

class MultiTableDialogTest : public tableviewtest::TableViewWorld {
protected:
    void SetUp() override
    {
        TableViewWorld::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        const std::string texts = dir.file("multi.lng");
        wintest::writeBytes(texts, "TITLE_MULTITABLE=Several lists\nINFO_MORETHAN40LISTS=Only 40 lists\n"
                                   "TEXT_DELETE=Delete %s\n");
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(texts.c_str())));
        dialog = std::make_unique<zel_MultiTableDlg>();
    }
    void TearDown() override
    {
        dialog.reset();
        owned.clear();
        layouts.reset();
        TableViewWorld::TearDown();
    }
    // count lists; list i holds the objects at positions 10 + i and 20 + i.
    void makeLists(int count)
    {
        for (int i = 0; i < count; ++i) {
            owned.push_back(std::make_unique<Objects>());
            pick(*owned.back(), {10 + i % 10, 20 + i % 10});
            lists.append(owned.back().get());
        }
    }
    void prepare(int startSheet, int mode = 1)
    {
        dialog->prepare(L"Paths", vc_String(L"Path "), lists, zel_UcString(L""), mode, startSheet);
    }
    std::vector<std::string> rows() { return shownNames(*dialog->tableView()); }
    int pressedButton()
    {
        for (int k = 0; k < zel_InfoObject::kSheetCount; ++k)
            if (auto* button = kit_cast<zel_SheetButton>(dialog->sheetButton(k)))
                if (button->isSelected() != 0)
                    return k + 1;
        return 0;
    }

    std::unique_ptr<wintest::ScopedEnv> layouts;
    std::vector<std::unique_ptr<Objects>> owned;
    zel_MultiTableDlg::Lists lists;
    std::unique_ptr<zel_MultiTableDlg> dialog;
};

TEST_F(MultiTableDialogTest, TheStartSheetChoosesTheListShown)
{
    struct Case {
        int lists;
        int startSheet;
        int pressed;
        int currentList;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {3, 0, 1, 0, {"Pump 01", "Valve 01"}},
        {3, 2, 3, 2, {"Pump 03", "Valve 03"}},
        {3, -1, 1, 0, {"Pump 01", "Valve 01"}},
        {3, 40, 1, 0, {"Pump 01", "Valve 01"}},
        // Beyond the lists: that button is pressed, the first list stays.
        {3, 5, 6, 0, {"Pump 01", "Valve 01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startSheet);
        lists.clear();
        owned.clear();
        makeLists(c.lists);
        dialog = std::make_unique<zel_MultiTableDlg>();
        prepare(c.startSheet);
        EXPECT_EQ(dialog->text(), L"Paths");
        EXPECT_EQ(dialog->sheetButton(0)->text(), L"Path 1");
        EXPECT_EQ(dialog->sheetButton(2)->text(), L"Path 3");
        EXPECT_TRUE(dialog->sheetButton(3)->isHidden());
        EXPECT_EQ(pressedButton(), c.pressed);
        EXPECT_EQ(dialog->currentList(), c.currentList);
        EXPECT_EQ(rows(), c.rows);
    }
}

TEST_F(MultiTableDialogTest, MoreThanFortyListsAreAnnouncedOnceAndOnlyFortyGetASheet)
{
    infotest::MainViewScope mainView;
    makeLists(42);
    core.script().answer(1);
    prepare(0);
    ASSERT_EQ(core.messageBoxes().size(), 1u);
    EXPECT_EQ(core.messageBoxes()[0].caption, L"Several lists");
    EXPECT_EQ(dialog->listNames().count(), 42u);
    EXPECT_EQ(dialog->sheetButton(39)->text(), L"Path 40");
    EXPECT_EQ(dialog->paging().visible().count() + dialog->paging().hiddenAfter().count(), 40u);
}

TEST_F(MultiTableDialogTest, NoListsShowNoRowsAndNoTitles)
{
    prepare(0);
    EXPECT_EQ(dialog->tableView()->rowCount(), 0);
    for (int k = 0; k < zel_InfoObject::kSheetCount; ++k)
        EXPECT_TRUE(dialog->sheetButton(k)->isHidden()) << k;
}

TEST_F(MultiTableDialogTest, SwitchingWithSeveralRowsSelectedClearsTheSelection)
{
    makeLists(2);
    prepare(0);
    dialog->tableView()->selectObject(all[10], true, false);
    dialog->tableView()->selectObject(all[20], true, true);
    dialog->sheetPressed(2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Pump 02", "Valve 02"}));
    Objects selected;
    dialog->selectedObjects(selected);
    ASSERT_EQ(selected.count(), 1u);
    EXPECT_EQ(selected.at(0), all[11]);
    // The popup has the delete entry and no favourite entry.
    std::unique_ptr<VPopupMenu> menu = dialog->buildPopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->count(), 1u);
}

TEST_F(MultiTableDialogTest, ObjectsDeletedMeanwhileLeaveEveryList)
{
    makeLists(3);
    // Pump 02 in the shown first list too.
    lists.at(0)->append(all[11]);
    prepare(0);
    vc_DeleteAction pump(all[11]);
    vc_Collection<vc_DeleteAction> deletes;
    deletes.append(&pump);
    dialog->databaseChanged({}, {}, {}, deletes);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Pump 01", "Valve 01"}));
    EXPECT_EQ(lists.at(1)->count(), 1u);
    dialog->sheetPressed(2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Valve 02"}));
}

TEST_F(MultiTableDialogTest, TheUpdateManagersNoticeTakesTheRowOfAnObjectDeletedMeanwhile)
{
    // The dialog hears the update manager as the program runs it: the object
    // is deleted while the dialog is open, the notice comes at the flush.
    makeLists(2);
    prepare(0);
    ASSERT_EQ(rows(), (std::vector<std::string>{"Pump 01", "Valve 01"}));
    Objects doomed;
    doomed.append(all[10]);
    ASSERT_NE(zel_ObjectDeleter().deleteObjects(doomed, 0, true, false, false), 0);
    zel_UpdateManagerInfo::instance()->flush(false);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Valve 01"}));
    EXPECT_LT(dialog->tableView()->table()->currentRow(), 1);
}

TEST_F(MultiTableDialogTest, AnAcceptedRunSelectsTheRowsOfTheChosenList)
{
    makeLists(2);
    core.script().then([&] {
        dialog->sheetPressed(2);
        dialog->tableView()->setCurrentRow(1);
        core.click(dialog->okButton()->handle());
    });
    dialog->showLists(L"Paths", vc_String(L"Path "), lists, zel_UcString(L""), 1, 0);
    ASSERT_TRUE(dialog->wasAccepted());
    Objects selected;
    dialog->selectedObjects(selected);
    ASSERT_EQ(selected.count(), 1u);
    EXPECT_EQ(selected.at(0), all[21]);
}

}  // namespace zel_MultiTableDialog_test

// ===== the table window =====
#include "giu_GuiContext.h"
#include "zel_InfoManager.h"
#include "zel_Table.h"

#include <utility>

namespace zel_MultiTableDialog_test {

class EntryAddingView : public zel_InfoManager {
public:
    EntryAddingView() : zel_InfoManager(false) {}
    void fillPopupMenu(VWindow* window, VPopupMenu* menu, zel_PropertyObject*) override
    {
        windows.push_back(window);
        menu->addItem(L"Own entry", [](VMenuItem&) {});
    }
    std::vector<VWindow*> windows;
};

TEST_F(MultiTableDialogTest, TheMainViewsOwnEntriesComeBeforeTheDeleteEntry)
{
    makeLists(2);
    prepare(0);
    EntryAddingView view;
    giu_GuiContext::instance().setMainView(&view);
    std::unique_ptr<VPopupMenu> menu = dialog->buildPopupMenu();
    giu_GuiContext::instance().setMainView(nullptr);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->count(), 2u);
    EXPECT_EQ(menu->itemAt(0)->label(), L"Own entry");
    EXPECT_EQ(menu->itemAt(1)->label(), L"Delete ZEL-PUMP");
    EXPECT_EQ(view.windows, std::vector<VWindow*>{dialog.get()});
}

}  // namespace zel_MultiTableDialog_test
