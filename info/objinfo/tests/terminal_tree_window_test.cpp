// Terminals inserted from a tree window's table: the window's table is
// rebuilt, so that the new terminals show at once.

#include "tree_test_world.h"

#include "giu_GuiContext.h"
#include "zel_MdiTreeDialog.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_VoskareView.h"
#include "zel_WorldObjectInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace terminal_tree_window_test_cpp {

class TerminalTreeWindowTest : public treetest::TreeWorld {
protected:
    void SetUp() override
    {
        TreeWorld::SetUp();
        giu_GuiContext& context = giu_GuiContext::instance();
        context.clearTreeDefinitions();
        context.preferredTreeDefinitions().clearAndDestroy();
        context.addTreeDefinition(new zel_UcTokenString(treetest::kStructureTree, L";"));
        zel_MdiTreeDialog::resetLastTreeSelection();
        main = std::make_unique<zel_VoskareView>(VFrame{0, 0, 1280, 800}, L"main");
        main->show();
    }
    void TearDown() override
    {
        main.reset();
        giu_GuiContext::instance().clearTreeDefinitions();
        zel_MdiTreeDialog::resetLastTreeSelection();
        TreeWorld::TearDown();
    }
    static std::vector<std::string> terminalsIn(const zel_MdiTreeDialog& window)
    {
        std::vector<std::string> ids;
        const vc_Collection<zel_PropertyObject>& objects = window.tableObjects();
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            if (objects.at(i)->type() == zel_String("ZEL-TERM") &&
                objects.at(i)->getPropertyValue(L"TERM_ID").length() > 0)
                ids.push_back(objects.at(i)->getPropertyValue(L"TERM_ID").asChar());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    std::unique_ptr<zel_VoskareView> main;
};

TEST_F(TerminalTreeWindowTest, TheTreeWindowsTableShowsTheInsertedTerminals)
{
    zel_WorldObject* cabinet = under(area1, "ZEL-CABI", L"Cabinet C1");
    zel_WorldObject* inCabinet = under(cabinet, "ZEL-AREA", L"Area C1");
    zel_WorldObject* row = under(inCabinet, "ZEL-TROW", L"Row X1");
    row->setPropertyText(vc_String(L"DEVICE"), vc_String(L"X1"), false);
    row->setPropertyText(vc_String(L"USEDCABI"), vc_String(L"C1"), false);
    zel_WorldObject* shown = under(row, "ZEL-TERM", L"Terminal 001");
    shown->setPropertyText(vc_String(L"TERM_ID"), vc_String(L"001"), false);
    zel_WorldObject* next = under(row, "ZEL-TERM", L"Terminal 002");
    next->setPropertyText(vc_String(L"TERM_ID"), vc_String(L"002"), false);

    infotest::MainViewScope asking;
    zel_MdiTreeDialog* window = main->openTreeWindow(project);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->tableView(), nullptr);
    // The table lists every object of the tree, not only those below the
    // tree's selection.
    if (window->onlySub())
        window->toggleOnlySub();
    ASSERT_EQ(terminalsIn(*window), (std::vector<std::string>{"001", "002"})) << "the table lists the row's terminals";

    core.script().answerText(1, L"2");
    zel_WorldObjectInfo info(window->tableView());
    info.setObject(shown);
    VMenuItem item;
    info.insertTerminals(item);
    EXPECT_TRUE(core.script().empty());
    EXPECT_EQ(std::string(shown->getPropertyValue(L"TERM_ID").asChar()), "003") << "the shown terminal moved up";

    EXPECT_EQ(terminalsIn(*window), (std::vector<std::string>{"001", "002", "003", "004"}))
        << "two new terminals, the old ones renumbered";
}

}  // namespace terminal_tree_window_test_cpp
