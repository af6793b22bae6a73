// The tree view's copy through the clipboard shared by all clients and the
// table label of the list beside the tree, on the stored tree world.

#include "tree_events_support.h"

#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_StoredInstances.h"
#include "zel_ClipBoardManager.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"

#include <gtest/gtest.h>

namespace zel_TreeView_items_test_cpp {

class SharedClipboardTest : public treeevents::EventWorld {
protected:
    zel_TreeView* viewSelecting(zel_PropertyObject* object)
    {
        zel_TreeView* view = buildView(treetest::kStructureTree, 4);
        EXPECT_NE(view->treeControl()->selectObject(object), 0u);
        return view;
    }
};

TEST_F(SharedClipboardTest, ASystemCopyConnectsTheClipboardDatabaseOnlyForTheCopy)
{
    const vc_String shared = db->clipboardDbName();
    ASSERT_FALSE(shared.isEmpty());
    ASSERT_TRUE(db->disconnectDatabase(shared));
    zel_ClipBoardManager* own = ow_GlobalContext::instance().clipBoardManager();
    zel_TreeView* view = viewSelecting(pump);

    EXPECT_TRUE(view->systemCopy());
    EXPECT_FALSE(db->isConnected(shared)) << "disconnected again after the copy";
    EXPECT_EQ(ow_GlobalContext::instance().clipBoardManager(), own) << "the session's clipboard is current again";

    ASSERT_TRUE(db->connectDatabase(shared));
    auto* stored = ow_firstStoredInstance<zel_ClipBoardManager>(shared.asAsciiChar());
    ASSERT_NE(stored, nullptr) << "the shared clipboard was made in the clipboard database";
    EXPECT_TRUE(view->systemCopy());
    EXPECT_TRUE(db->isConnected(shared)) << "connected before: stays connected";
    EXPECT_EQ(ow_firstStoredInstance<zel_ClipBoardManager>(shared.asAsciiChar()), stored)
        << "the stored one is used again, no second one made";
    EXPECT_EQ(ow_GlobalContext::instance().clipBoardManager(), own);
}

TEST_F(SharedClipboardTest, ASystemCopyWithoutSelectionCopiesNothing)
{
    ASSERT_TRUE(db->disconnectDatabase(db->clipboardDbName()));
    zel_TreeView* view = makeView();
    EXPECT_FALSE(view->systemCopy());
    EXPECT_FALSE(db->isConnected(db->clipboardDbName()));
}

TEST_F(SharedClipboardTest, TheTableLabelGoesToTheListBesideTheTree)
{
    zel_TreeView* view = buildView();
    EXPECT_EQ(view->applyTableLabel(vc_String(L"PUMPLIST")), 1) << "without a list too";
    auto* list = new zel_TableView(VFrame{0, 0, 300, 200}, host.get(), 0, nullptr);
    view->setMenuContext(list);
    EXPECT_EQ(view->applyTableLabel(vc_String(L"PUMPLIST")), 1);
    EXPECT_EQ(treetest::narrow(list->labelName()), "PUMPLIST");
}

}  // namespace zel_TreeView_items_test_cpp
