// The tree view's owner commands on the tree world: what is linked below
// the selected object afterwards, and what a cancelled choice or a refused
// owner leaves.

#include "tree_commands_support.h"

#include <gtest/gtest.h>

namespace zel_TreeView_owners_test_cpp {

using treeevents::kLinked;
using OwnerCommands = treecmds::TreeCommandWorld;

TEST_F(OwnerCommands, AssignObjectsLinksTheChosenCandidatesBelowTheOwner)
{
    zel_WorldObject* loose1 = top("ZEL-INST", L"Loose 1");
    zel_WorldObject* loose2 = top("ZEL-INST", L"Loose 2");
    zel_WorldObject* loose3 = top("ZEL-INST", L"Loose 3");
    zel_TreeView* view = selecting(area1);
    answerTable(true, [&](zel_TableDialog& d) {
        d.tableView()->selectObject(loose1, false, true);
        d.tableView()->selectObject(loose3, true, true);
    });
    view->assignObjects();
    EXPECT_EQ(shownTitle, text(L"TITLE_ASSIGN_OBJS"));
    EXPECT_NE(std::find(listed.begin(), listed.end(), loose2), listed.end()) << "a project object is offered";
    EXPECT_TRUE(holds(area1, loose1, kLinked));
    EXPECT_TRUE(holds(area1, loose3, kLinked));
    EXPECT_FALSE(holds(area1, loose2, kLinked)) << "not chosen";
    EXPECT_FALSE(ow_KernelState::instance().isInteractiveSelection());
}

TEST_F(OwnerCommands, AssignObjectsCancelledOrReadOnlyLinksNothing)
{
    zel_TreeView* view = selecting(area1);
    wintest::ScopedEnv quintar("QUINTAR", std::string("ON"));
    const int before = subCount(area1, kLinked);
    bool flagDuringChoice = false;
    answerTable(false, [&](zel_TableDialog& d) {
        flagDuringChoice = ow_KernelState::instance().isInteractiveSelection();
        d.tableView()->selectObject(pipe1, true, true);
    });
    view->assignObjects();
    EXPECT_TRUE(flagDuringChoice) << "Quintar mode selects interactively while the user chooses";
    EXPECT_FALSE(ow_KernelState::instance().isInteractiveSelection()) << "cleared after a cancel";
    EXPECT_EQ(subCount(area1, kLinked), before);

    ow_KernelState::instance().setReadOnly(true);
    view->assignObjects();  // no dialog is scripted: a run would fail the test
    EXPECT_EQ(subCount(area1, kLinked), before);
}

TEST_F(OwnerCommands, TheTableSelectionGoesBelowAPlantObjectOrAProject)
{
    zel_WorldObject* loose1 = top("ZEL-INST", L"Loose 1");
    zel_WorldObject* loose2 = top("ZEL-INST", L"Loose 2");
    zel_WorldObject* notChosen = top("ZEL-INST", L"Loose 3");
    auto* table = new zel_TableView(VFrame{0, 0, 300, 200}, host.get(), 0, nullptr);
    vc_Collection<zel_PropertyObject> rows;
    rows.append(loose1);
    rows.append(notChosen);
    rows.append(loose2);
    table->setObjects(&rows, 0, false);
    table->setMultiSelect(1);
    table->setCurrentObject(loose1);
    table->selectObject(loose2, true, false);

    zel_TreeView* view = selecting(area1);
    view->setMenuContext(table);
    ASSERT_NE(area1->kindCode(), 1);
    view->addTableSelection();
    EXPECT_FALSE(holds(area1, loose1, kLinked)) << "neither of a plant object's kind nor a project";

    zel_Project* other = newProject();
    zel_TreeView* atProject = buildView(treetest::kStructureTree, 1, other);
    ASSERT_NE(atProject->treeControl()->selectObject(other), 0u);
    atProject->setMenuContext(table);
    atProject->addTableSelection();
    EXPECT_TRUE(holds(other, loose1, ow_LinkKind::STRUCTURE));
    EXPECT_TRUE(holds(other, loose2, ow_LinkKind::STRUCTURE));
    EXPECT_FALSE(holds(other, notChosen, kLinked));
}

}  // namespace zel_TreeView_owners_test_cpp
