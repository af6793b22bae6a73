// Building trees of the tree world: what a build shows, lazy expansion, the
// filters of the children, sorting.

#include "tree_test_world.h"

#include <iostream>

namespace treetest {

class TreeBuildTest : public TreeWorld {};

TEST_F(TreeBuildTest, Smoke)
{
    zel_TreeView* view = buildView();
    ASSERT_NE(view->treeControl(), nullptr);
    for (const auto& line : treeLines(*view->treeControl()))
        std::cout << line << "\n";
}

}  // namespace treetest
