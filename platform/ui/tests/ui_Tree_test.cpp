// The node store of tree windows: where new nodes go, removal with the
// selection, expansion that asks first, the rows in view and hit tests, and
// the notices a presenter follows.

#include "ui_Tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui_Tree_test {

using ui::TreeInsert;
using ui::TreeNode;
using ui::TreeNodes;

// Records what the store tells the program; expanding a node may insert
// children (as a tree control reads them).
struct Recorder : TreeNodes::Listener {
    TreeNodes* store = nullptr;
    std::vector<std::wstring> childrenToAdd;
    std::vector<std::string> log;
    void nodeExpanding(TreeNode node) override
    {
        log.push_back("expanding " + std::to_string(node));
        for (const std::wstring& text : childrenToAdd)
            store->insert(node, TreeInsert::Last, node_(text));
        childrenToAdd.clear();
    }
    void selectionChanged(TreeNode from, TreeNode to, bool byUser) override
    {
        log.push_back("selected " + std::to_string(from) + ">" + std::to_string(to) + (byUser ? " user" : ""));
    }
    void painting() override { log.push_back("paint"); }
    static TreeNodes::Node node_(const std::wstring& text)
    {
        TreeNodes::Node node;
        node.text = text;
        return node;
    }
};

// Checks that every notice comes in its pair and that the counts a model
// would keep agree with the store after each pair.
struct PairedObserver : TreeNodes::Observer {
    TreeNodes* store = nullptr;
    int open = 0;
    int inserts = 0;
    int removals = 0;
    std::size_t sizeBefore = 0;
    void nodeInserting(TreeNode parent, int row) override
    {
        EXPECT_EQ(open++, 0);
        EXPECT_LE(row, static_cast<int>(store->children(parent).size()));
        sizeBefore = store->children(parent).size();
    }
    void nodeInserted(TreeNode parent, TreeNode) override
    {
        EXPECT_EQ(--open, 0);
        EXPECT_EQ(store->children(parent).size(), sizeBefore + 1);
        ++inserts;
    }
    void nodeRemoving(TreeNode parent, int row, TreeNode node) override
    {
        EXPECT_EQ(open++, 0);
        EXPECT_EQ(store->children(parent).at(static_cast<std::size_t>(row)), node);
        sizeBefore = store->children(parent).size();
    }
    void nodeRemoved(TreeNode parent) override
    {
        EXPECT_EQ(--open, 0);
        EXPECT_EQ(store->children(parent).size(), sizeBefore - 1);
        ++removals;
    }
    void nodeChanged(TreeNode) override {}
    void nodeExpanded(TreeNode, bool) override {}
    void selectionMoved(TreeNode) override {}
    void imagesChanged() override {}
    void storeGone() override {}
};

class TreeNodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder.store = &store;
        store.setListener(&recorder);
        observer.store = &store;
        store.addObserver(&observer);
    }
    TreeNode add(TreeNode parent, const wchar_t* text, TreeInsert where = TreeInsert::Last)
    {
        return store.insert(parent, where, Recorder::node_(text));
    }
    std::vector<std::wstring> texts(TreeNode parent) const
    {
        std::vector<std::wstring> out;
        for (TreeNode child : store.children(parent))
            out.push_back(store.text(child));
        return out;
    }

    TreeNodes store{0};
    Recorder recorder;
    PairedObserver observer;
};

TEST_F(TreeNodesTest, NewNodesGoFirstLastOrSortedByTextWithoutCase)
{
    using V = std::vector<std::wstring>;
    struct Case {
        TreeInsert where;
        const wchar_t* text;
        V after;
    } cases[] = {
        {TreeInsert::Last, L"b", V{L"b"}},
        {TreeInsert::First, L"d", V{L"d", L"b"}},
        {TreeInsert::Last, L"a", V{L"d", L"b", L"a"}},
        // Sorted places it before the first sibling that sorts after it.
        {TreeInsert::Sorted, L"C", V{L"C", L"d", L"b", L"a"}},
    };
    for (const Case& c : cases) {
        add(0, c.text, c.where);
        EXPECT_EQ(texts(0), c.after) << std::string(c.text, c.text + 1);
    }
    TreeNode parent = store.firstTopLevel();
    for (const wchar_t* text : {L"pump", L"Motor", L"axle", L"Zone", L"motor"})
        add(parent, text, TreeInsert::Sorted);
    EXPECT_EQ(texts(parent), (V{L"axle", L"Motor", L"motor", L"pump", L"Zone"}));
    EXPECT_EQ(store.insert(987654, TreeInsert::Last, Recorder::node_(L"x")), 0u) << "no such parent";
    EXPECT_EQ(observer.inserts, 9);
}

TEST_F(TreeNodesTest, RemovingASubtreeTakesTheSelectionInsideItAlong)
{
    const TreeNode a = add(0, L"a");
    const TreeNode b = add(a, L"b");
    const TreeNode c = add(b, L"c");
    const TreeNode d = add(0, L"d");
    ASSERT_TRUE(store.select(c));
    recorder.log.clear();

    EXPECT_TRUE(store.remove(b));
    EXPECT_FALSE(store.exists(b));
    EXPECT_FALSE(store.exists(c));
    EXPECT_EQ(store.selected(), 0u);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"selected " + std::to_string(c) + ">0"}));
    EXPECT_EQ(store.size(), 2u);
    EXPECT_FALSE(store.remove(b)) << "gone already";

    ASSERT_TRUE(store.select(d));
    recorder.log.clear();
    store.remove(a);
    EXPECT_EQ(store.selected(), d) << "a selection outside stays";
    EXPECT_TRUE(recorder.log.empty());
    store.removeAll();
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.selected(), 0u);
    EXPECT_EQ(observer.removals, 3);
}

TEST_F(TreeNodesTest, ExpandingAsksFirstAndANodeWithoutChildrenStaysCollapsed)
{
    const TreeNode a = add(0, L"a");
    EXPECT_TRUE(store.userExpand(a));
    EXPECT_FALSE(store.isExpanded(a));
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"expanding " + std::to_string(a)}));

    recorder.childrenToAdd = {L"x", L"y"};
    EXPECT_TRUE(store.userExpand(a));
    EXPECT_TRUE(store.isExpanded(a));
    EXPECT_EQ(texts(a), (std::vector<std::wstring>{L"x", L"y"}));
    recorder.log.clear();
    EXPECT_TRUE(store.expand(a));
    EXPECT_TRUE(recorder.log.empty()) << "an expanded node is not asked again";

    // Collapsing above the selection moves the selection to the node.
    ASSERT_TRUE(store.userSelect(store.firstChild(a)));
    recorder.log.clear();
    store.collapse(a);
    EXPECT_EQ(store.selected(), a);
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"selected " + std::to_string(store.firstChild(a)) + ">" + std::to_string(a)}));
}

TEST_F(TreeNodesTest, RowsInViewFollowExpansionAndScrollingAndHitTestsNameTheSpot)
{
    const TreeNode a = add(0, L"a");
    const TreeNode b = add(a, L"bb");
    const TreeNode c = add(a, L"c");
    const TreeNode d = add(0, L"d");
    store.setVisibleCount(2);
    EXPECT_EQ(store.firstVisible(), a);
    EXPECT_EQ(store.nextVisible(a), d) << "children of a collapsed node are not in view";
    recorder.childrenToAdd = {};
    store.expand(a);
    EXPECT_EQ(store.nextVisible(a), b);
    EXPECT_EQ(store.nextVisible(c), d);
    EXPECT_EQ(store.previousVisible(d), c);

    ASSERT_TRUE(store.ensureVisible(d));
    EXPECT_EQ(store.firstVisible(), c) << "scrolled so that d is the last row in view";
    EXPECT_EQ(store.rowInView(d), 1);
    ASSERT_TRUE(store.ensureVisible(a));
    EXPECT_EQ(store.firstVisible(), a);

    // Rows of 18 pixels, 19 pixels of indent a level, an icon of 16.
    store.setImages({L"SMALL_LEAF"}, L"");
    struct Hit {
        int x, y;
        TreeNode node;
        std::uint32_t flags;
    } hits[] = {
        {2, 5, a, ui::treehit::OnIndent},          {25, 5, a, ui::treehit::OnIcon},  {40, 5, a, ui::treehit::OnLabel},
        {200, 5, a, ui::treehit::OnRight},         {50, 20, b, ui::treehit::OnIcon}, {70, 20, b, ui::treehit::OnLabel},
        {40, 18 * 4 + 3, 0, ui::treehit::Nowhere}, {40, -3, 0, ui::treehit::Above},
    };
    for (const Hit& h : hits) {
        std::uint32_t flags = 0;
        EXPECT_EQ(store.hitTest(h.x, h.y, flags), h.node) << h.x << "," << h.y;
        EXPECT_EQ(flags, h.flags) << h.x << "," << h.y;
    }
    store.paint();
    EXPECT_EQ(recorder.log.back(), "paint");
}

TEST_F(TreeNodesTest, APointOnANodeIsFoundOnItsLabelByTheHitTest)
{
    const TreeNode a = add(0, L"a");
    const TreeNode b = add(a, L"bb");
    const TreeNode c = add(b, L"c");
    const TreeNode d = add(0, L"d");
    recorder.childrenToAdd = {};
    store.expand(a);
    store.expand(b);
    store.setImages({L"SMALL_LEAF"}, L"STATES");
    // A state image moves the label of its node alone.
    store.setState(c, 2, false);
    store.setFirstVisible(b);
    for (const TreeNode node : {b, c, d}) {
        int x = -1;
        int y = -1;
        ASSERT_TRUE(store.pointOn(node, x, y)) << store.text(node);
        std::uint32_t flags = 0;
        EXPECT_EQ(store.hitTest(x, y, flags), node) << store.text(node);
        EXPECT_EQ(flags, ui::treehit::OnLabel) << store.text(node);
    }
    int x = -1;
    int y = -1;
    EXPECT_FALSE(store.pointOn(a, x, y)) << "above the first row in view";
    ASSERT_TRUE(store.pointOn(0, x, y)) << "beside the rows";
    std::uint32_t flags = 0;
    EXPECT_EQ(store.hitTest(x, y, flags), 0u);
    EXPECT_EQ(flags, ui::treehit::Nowhere);
    store.collapse(b);
    EXPECT_FALSE(store.pointOn(c, x, y)) << "below a collapsed node";
    EXPECT_FALSE(store.pointOn(987654, x, y)) << "no such node";
}

}  // namespace ui_Tree_test
