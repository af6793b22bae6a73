// The tree view's bulk commands and its owner commands on the tree world:
// what is linked, listed, cleared or split afterwards, and what a
// cancelled choice leaves.

#include "tree_commands_support.h"

#include <gtest/gtest.h>

namespace zel_TreeView_bulk_test_cpp {

using treecmds::AnsweringView;
using treeevents::kLinked;
using BulkCommands = treecmds::TreeCommandWorld;

// ===== owners ==============================================================================

TEST_F(BulkCommands, AssignObjectsLinksTheChosenCandidatesBelowTheOwner)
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

TEST_F(BulkCommands, AssignObjectsCancelledOrReadOnlyLinksNothing)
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

TEST_F(BulkCommands, TheTableSelectionGoesBelowAPlantObjectOrAProject)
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

// ===== bulk properties =====================================================================

TEST_F(BulkCommands, TheErpOrderListComesFromTheSettingWithNamelessWordsDropped)
{
    using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;
    {
        wintest::ScopedEnv setting("ERP_CLEAR_ORDERINFO", std::string("SAP_STATE:open;:lost;SAP_POS:"));
        EXPECT_EQ(zel_TreeView::erpOrderProperties(), (Pairs{{L"SAP_STATE", L"open"}, {L"SAP_POS", L""}}));
    }
    wintest::ScopedEnv none("ERP_CLEAR_ORDERINFO", std::nullopt);
    const Pairs builtIn = zel_TreeView::erpOrderProperties();
    ASSERT_EQ(builtIn.size(), 17u);
    EXPECT_EQ(builtIn.front(), (std::pair<std::wstring, std::wstring>{L"SAP_RESDATE", L""}));
    EXPECT_EQ(builtIn.back(), (std::pair<std::wstring, std::wstring>{L"SAP_UPDATE", L"1"}));

    const std::vector<std::pair<std::uint32_t, int>> intervals = {{30, 2}, {10, 1}, {0, 1}, {14, 1}, {29, 2}, {42, 3}};
    for (const auto& [count, every] : intervals)
        EXPECT_EQ(zel_TreeView::progressInterval(count), every) << count;
}

TEST_F(BulkCommands, ClearingTheOrderInformationWritesOnlyExistingPropertiesOfTheTree)
{
    wintest::ScopedEnv setting("ERP_CLEAR_ORDERINFO", std::string("SAP_STATE:done;:x"));
    set(unit1, "SAP_STATE", L"ordered");
    set(pump, "SAP_STATE", L"ordered");
    set(motor, "SAP_STATE", L"ordered");  // a part of the pump
    set(valve, "SAP_STATE", L"ordered");  // not below unit 1
    zel_TreeView* view = selecting(unit1);
    view->removeSapProperties();
    EXPECT_EQ(value(unit1, L"SAP_STATE"), L"done");
    EXPECT_EQ(value(pump, L"SAP_STATE"), L"done");
    EXPECT_EQ(value(motor, L"SAP_STATE"), L"done");
    EXPECT_EQ(value(valve, L"SAP_STATE"), L"ordered");
    EXPECT_EQ(value(pipe1, L"SAP_STATE"), L"") << "an object without the property gets none";
}

TEST_F(BulkCommands, TheVisibilityListShowsRestrictedObjectsOrSaysThereAreNone)
{
    zel_TreeView* view = selecting(unit1);
    view->showVisibility();
    ASSERT_EQ(messages.shown.size(), 1u) << "no restricted object: only the message";
    EXPECT_EQ(messages.shown[0], text(L"INFO_NOVISFOUND"));

    set(pipe2, "P_acl", L"31");
    set(motor, "P_acl", L"31");
    answerTable(true);
    view->showVisibility();
    EXPECT_EQ(shownTitle, text(L"TITLE_OBJECTS_WITH_VISIBILITY"));
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_NE(std::find(listed.begin(), listed.end(), pipe2), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), motor), listed.end());
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(BulkCommands, SplittingMakesSinglePiecesOnlyOfObjectsCountedInPieces)
{
    const struct {
        const char* type;
        const wchar_t* unit;
        const wchar_t* quantity;
        int pieces;  // the objects named like the split one afterwards
        const wchar_t* after;
    } cases[] = {
        {"ZEL-SPL1", L"stk", L"3.7", 3, L"1"},
        {"ZEL-SPL2", L"STK", L"2", 2, L"1"},
        {"ZEL-SPL3", L"1", L"4", 4, L"1"},
        {"ZEL-SPL4", L"m", L"12.5", 1, L"12.5"},  // a length keeps its value
        {"ZEL-SPL5", L"STK", L"1", 1, L"1"},
        {"ZEL-SPL6", L"STK", L"5000", 1, L"5000"},  // no flood of copies
    };
    AnsweringView answering;  // no: the selected object only
    giu_GuiContext::instance().setMainView(&answering);
    for (const auto& c : cases) {
        define("QUANTITY", c.type, c.unit);
        zel_WorldObject* pipe = under(unit2, c.type, L"Split me");
        set(pipe, "QUANTITY", c.quantity);
        zel_TreeView* view = selecting(pipe);
        view->splitObjects();
        vc_Collection<zel_PropertyObject> all;
        project->collectSubObjectsDeep(all, kLinked | ow_LinkKind::PROJECT, zel_TypeNumberList(),
                                       zel_TypeNumberList(), 0);
        int named = 0;
        for (std::uint32_t i = 0; i < all.count(); ++i) {
            if (all.at(i)->name() == zel_UcString(L"Split me")) {
                ++named;
                if (all.at(i) != pipe)
                    EXPECT_EQ(value(all.at(i), L"QUANTITY"), L"1") << treetest::narrow(c.quantity);
            }
        }
        EXPECT_EQ(named, c.pieces) << treetest::narrow(c.quantity);
        EXPECT_EQ(value(pipe, L"QUANTITY"), c.after) << treetest::narrow(c.quantity);
        ASSERT_FALSE(answering.asked.empty());
        EXPECT_EQ(answering.asked.back(), text(L"Q1006_YESNO_SPLITSUBOBJECTS"));
        for (std::uint32_t i = 0; i < all.count(); ++i)
            if (all.at(i)->name() == zel_UcString(L"Split me"))
                all.at(i)->setName(zel_UcString(L"done"));
    }
}

}  // namespace zel_TreeView_bulk_test_cpp
