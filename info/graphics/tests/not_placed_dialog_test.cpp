// The not-placed objects dialog as its callers run it, headless with a
// scripted user: the result after cancel, after a double click on a slide
// and after the end and quit buttons, the minimum size, the keys, the
// sheets and the update notices.

#include "not_placed_world.h"

#include "ui_Core.h"
#include "vc_Action.h"
#include "zel_PropertyEditLine.h"
#include "zel_PropertyValueBox.h"
#include "zel_SldView.h"
#include "zel_Table.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace not_placed_dialog_test {

using nptest::names;

// Pump and valve are not placed; motor lacks an entry.
class NotPlacedDialogTest : public nptest::NotPlacedWorld {
protected:
    void SetUp() override
    {
        NotPlacedWorld::SetUp();
        giveEntry(pump, threeD, 0, L"pump.dwg");
        giveEntry(valve, threeD, 0, L"valve.dwg");
        for (zel_WorldObject* placed : {unit1, unit2})
            for (zel_GraphicKey* key : {&threeD, &twoD}) {
                giveEntry(placed, *key, 0, key == &threeD ? L"unit.dwg" : L"unit2d.dwg");
                giveGraphic(placed, *key, true);
            }
    }
    static void doubleClick(zel_SldView* view)
    {
        view->leftButtonDown(4, 4);
        view->leftButtonDoubleClick(4, 4);
        view->leftButtonUp(4, 4);
    }
    ui::Core& core = ui::Core::instance();
};

TEST_F(NotPlacedDialogTest, CancelGivesNothingAndADoubleClickedSlideIsPartOfTheResult)
{
    {
        zel_NonplacedDialog dialog;
        core.script().then([&] {
            EXPECT_TRUE(dialog.endChosen() == 0);
            core.click(dialog.cancelButton()->handle());
        });
        EXPECT_EQ(dialog.open(area), area);
        EXPECT_FALSE(dialog.wasAccepted());
        EXPECT_TRUE(core.script().empty());
    }
    zel_NonplacedDialog dialog;
    core.script().then([&] {
        dialog.onOnlySub();  // the whole root: pump and valve
        ASSERT_EQ(dialog.notPlacedObjects().count(), 2u);
        doubleClick(dialog.slideView(1));
    });
    dialog.open(area);
    EXPECT_TRUE(dialog.wasAccepted());
    vc_Collection<zel_PropertyObject> result;
    dialog.selectedObjects(result);
    ASSERT_EQ(result.count(), 1u);
    EXPECT_EQ(result.at(0), dialog.notPlacedObjects().at(1));
}

TEST_F(NotPlacedDialogTest, EndAndQuitStandInForOkAndCancelOnlyInTheirOwnRun)
{
    {
        zel_NonplacedDialog dialog;
        core.script().then([&] {
            VWindow* end = dialog.findControl(L"endbutton");
            VWindow* quit = dialog.findControl(L"quitbutton");
            ASSERT_NE(end, nullptr);
            EXPECT_TRUE(end->isHidden());
            EXPECT_TRUE(quit->isHidden());
            EXPECT_FALSE(dialog.okButton()->isHidden());
            dialog.selectSheet2();
            dialog.selectSheet0();
            EXPECT_TRUE(end->isHidden()) << "also after a change of sheets";
            core.click(dialog.okButton()->handle());
        });
        dialog.open(area);
        EXPECT_TRUE(dialog.wasAccepted());
    }
    struct Case {
        const wchar_t* button;
        int endChosen;
        bool accepted;
    };
    for (const Case& c : {Case{L"endbutton", 1, true}, Case{L"quitbutton", 0, false}}) {
        zel_NonplacedDialog dialog;
        core.script().then([&] {
            EXPECT_FALSE(dialog.findControl(L"endbutton")->isHidden());
            EXPECT_FALSE(dialog.findControl(L"quitbutton")->isHidden());
            EXPECT_TRUE(dialog.okButton()->isHidden());
            EXPECT_TRUE(dialog.cancelButton()->isHidden());
            dialog.selectSheet1();
            EXPECT_FALSE(dialog.findControl(L"endbutton")->isHidden());
            EXPECT_TRUE(dialog.okButton()->isHidden());
            core.click(dialog.findControl(c.button)->handle());
        });
        dialog.openWithEndQuit(area);
        EXPECT_EQ(dialog.endChosen(), c.endChosen);
        EXPECT_EQ(dialog.wasAccepted() != 0, c.accepted);
    }
}

TEST_F(NotPlacedDialogTest, TheLoadedSizeIsTheMinimumAndTabSwitchesBetweenTreeAndTable)
{
    zel_NonplacedDialog unloaded;
    EXPECT_EQ(unloaded.minimumSize(), (std::pair<int, int>{100, 100}));
    auto dialog = prepared(area);
    const VFrame loaded = dialog->frame();
    EXPECT_EQ(dialog->minimumSize(), (std::pair<int, int>{loaded.width, loaded.height}));
    EXPECT_GE(loaded.width, 1040);
    auto* definitions = kit_cast<zel_PropertyValueBox>(dialog->findControl(vc_String(L"selecttreetype")));
    ASSERT_NE(definitions, nullptr);
    EXPECT_EQ(definitions->listHeight(), 300) << "the open list of definitions";

    dialog->selectSheet1();  // the table is shown beside the tree
    dialog->show();
    dialog->objectTable()->setFocus();
    dialog->keyPress(9);
    EXPECT_TRUE(dialog->treeView()->hasFocus());
    dialog->keyPress(0x4000 | 9);
    EXPECT_TRUE(dialog->objectTable()->hasFocus());
    dialog->keyPress(0x2000 | 'S');
    EXPECT_TRUE(dialog->objectTable()->hasFocus()) << "Ctrl+S does nothing";
}

// A rebuild of the list while a cell is edited: the edit line opens again on
// the same object's cell, and stays closed when the object left the list.
TEST_F(NotPlacedDialogTest, AListRebuiltWhileACellIsEditedOpensTheEditLineAgain)
{
    auto dialog = prepared(area);
    dialog->selectSheet1();
    dialog->onOnlySub();  // the whole root: pump and valve
    zel_TableView* table = dialog->objectTable();
    ASSERT_EQ(dialog->notPlacedObjects().count(), 2u);
    table->setCurrentObject(valve);
    ASSERT_EQ(table->beginCellEdit(), 1);
    const int column = table->editColumn();
    dialog->refreshList();
    ASSERT_TRUE(table->isEditing()) << "the edit line opens again";
    EXPECT_EQ(table->editLine()->object(), valve);
    EXPECT_EQ(table->editColumn(), column);

    giveGraphic(valve, threeD, true);  // the valve is placed now
    dialog->refreshList();
    EXPECT_FALSE(table->isEditing()) << "its object is no longer listed";
}

TEST_F(NotPlacedDialogTest, DeletedListedObjectsRebuildTheListAndADeletedRootEndsTheRun)
{
    auto dialog = prepared(area);
    dialog->onOnlySub();
    ASSERT_EQ(names(dialog->notPlacedObjects()), (std::vector<std::string>{"Pump", "Valve"}));

    // The valve goes (its entry too): the list is built anew without it.
    valve->removeAllGraphicEntries();
    vc_Collection<vc_LinkAction> links;
    vc_Collection<vc_ChangeAction> changes;
    vc_Collection<vc_Action> actions;
    vc_Collection<vc_DeleteAction> deletes;
    auto gone = std::make_unique<vc_DeleteAction>(valve);
    deletes.append(gone.get());
    EXPECT_TRUE(dialog->onUpdate(links, changes, actions, deletes));
    EXPECT_EQ(names(dialog->notPlacedObjects()), (std::vector<std::string>{"Pump"}));
    EXPECT_FALSE(dialog->wasAccepted());

    deletes.clear();
    auto rootGone = std::make_unique<vc_DeleteAction>(area);
    deletes.append(rootGone.get());
    dialog->onUpdate(links, changes, actions, deletes);
    EXPECT_TRUE(dialog->wasAccepted()) << "the run ends through OK";
    EXPECT_EQ(dialog->rootObject(), nullptr);
    deletes.clear();
}

}  // namespace not_placed_dialog_test
