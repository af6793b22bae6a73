// Building trees of the tree world: what a build shows, lazy expansion, the
// filters of the children, sorting.

#include "tree_test_world.h"

#include <iostream>
#include "zel_ObjectSorter.h"
#include "zel_TokenString.h"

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
namespace treetest {
TEST_F(TreeBuildTest, SmokeSorted)
{
    zel_TreeView* view = makeView();
    view->setSorted(1);
    view->buildTree(2);
    for (const auto& line : treeLines(*view->treeControl()))
        std::cout << line << "\n";
    vc_Collection<zel_PropertyObject> l; l.append(area1); l.append(area2);
    zel_ObjectSorter sorter(zel_TokenString("P_viewstring", ";"));
    sorter.sortByText(l);
    for (auto& n : names(l)) std::cout << "sorted " << n << "\n";
    std::cout << narrow(area1->treeText()) << "|" << narrow(area2->treeText()) << "\n";
}
}
