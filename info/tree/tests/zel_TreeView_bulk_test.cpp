// The tree view's bulk property commands on the tree world: what is
// listed, cleared or split afterwards.

#include "tree_commands_support.h"

#include <gtest/gtest.h>

namespace zel_TreeView_bulk_test_cpp {

using treecmds::AnsweringView;
using treeevents::kLinked;
using BulkCommands = treecmds::TreeCommandWorld;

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
        {"ZEL-SPL1", L"stk", L"3.7", 3, L"1"}, {"ZEL-SPL2", L"STK", L"2", 2, L"1"},
        {"ZEL-SPL3", L"1", L"4", 4, L"1"},     {"ZEL-SPL4", L"m", L"12.5", 1, L"12.5"},    // a length keeps its value
        {"ZEL-SPL5", L"STK", L"1", 1, L"1"},   {"ZEL-SPL6", L"STK", L"5000", 1, L"5000"},  // no flood of copies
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
        project->collectSubObjectsDeep(all, kLinked | ow_LinkKind::PROJECT, zel_TypeNumberList(), zel_TypeNumberList(),
                                       0);
        int named = 0;
        for (std::uint32_t i = 0; i < all.count(); ++i) {
            if (all.at(i)->name() == zel_UcString(L"Split me")) {
                ++named;
                if (all.at(i) != pipe) {
                    EXPECT_EQ(value(all.at(i), L"QUANTITY"), L"1") << treetest::narrow(c.quantity);
                }
            }
        }
        EXPECT_EQ(named, c.pieces) << treetest::narrow(c.quantity);
        EXPECT_EQ(value(pipe, L"QUANTITY"), c.after) << treetest::narrow(c.quantity);
        ASSERT_FALSE(answering.asked.empty());
        EXPECT_EQ(answering.asked.back(), text(L"Q1006_YESNO_SPLITSUBOBJECTS"));
        // The user hears what came of it: the one object split, or nothing.
        ASSERT_FALSE(answering.boxes.empty());
        EXPECT_EQ(answering.boxes.back(), L"|" + text(c.pieces > 1 ? L"INFO_SPLIT_ONE" : L"INFO_SPLIT_NONE"))
            << treetest::narrow(c.quantity);
        for (std::uint32_t i = 0; i < all.count(); ++i)
            if (all.at(i)->name() == zel_UcString(L"Split me"))
                all.at(i)->setName(zel_UcString(L"done"));
    }
}

}  // namespace zel_TreeView_bulk_test_cpp
