// The tree control on the tree world: texts and marks made only for stale
// nodes in view, children read once on the first expansion, the place of
// end devices below a switch, selection by program and by the user, the
// text search, and the update manager's link and change notices.

#include "tree_test_world.h"

#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_UpdateManagerInfo.h"

namespace treetest {

class TreeControlTest : public TreeWorld {
protected:
    // A built structure tree with Area 1 and Unit 1 expanded.
    zel_TreeControl& openTree(int visibleRows = 40, bool sorted = false)
    {
        view = makeView(kStructureTree);
        view->setSorted(sorted ? 1 : 0);
        view->buildTree(1);
        zel_TreeControl& control = *view->treeControl();
        control.nodes().setVisibleCount(visibleRows);
        control.nodes().userExpand(control.handleOfObject(area1));
        control.nodes().userExpand(control.handleOfObject(unit1));
        return control;
    }
    std::wstring textOf(zel_TreeControl& control, zel_PropertyObject* object)
    {
        return control.nodes().text(control.handleOfObject(object));
    }

    zel_TreeView* view = nullptr;
};

TEST_F(TreeControlTest, TextsAreMadeAtPaintOnlyForStaleNodesInView)
{
    zel_TreeControl& control = openTree(2);
    control.nodes().setFirstVisible(control.handleOfObject(project));
    // Nothing has painted yet: no node has a text.
    EXPECT_EQ(textOf(control, project), L"");
    control.nodes().paint();
    // Rows in view: Plant, Area 2, Area 1 (the partly visible third one).
    EXPECT_EQ(textOf(control, project), L"Plant");
    EXPECT_EQ(textOf(control, area2), L"Area 2");
    EXPECT_EQ(textOf(control, area1), L"Area 1");
    EXPECT_EQ(textOf(control, unit2), L"") << "below the view";

    // A change marks every item of the object stale; only one in view is
    // made again at once.
    const zel_TreeHandle first = control.handleOfObject(unit1);
    zel_TreeHandle second = control.insertItem(control.handleOfObject(area1), unit1, 0);
    zel_TreeHandle third = control.insertItem(control.handleOfObject(project), unit1, 0);
    control.nodes().setVisibleCount(40);
    control.nodes().paint();
    unit1->setName(zel_UcString(L"Unit 1a"));
    control.markObjectStale(unit1);
    int stale = 0;
    for (zel_TreeItem* item : control.items())
        stale += item->object == unit1 && item->textStale ? 1 : 0;
    EXPECT_EQ(stale, 3);
    control.nodes().setVisibleCount(0);
    control.nodes().setFirstVisible(third);
    control.nodes().paint();
    EXPECT_EQ(control.nodes().text(third), L"Unit 1a");
    EXPECT_EQ(control.nodes().text(first), L"Unit 1");
    EXPECT_EQ(control.nodes().text(second), L"Unit 1");
    control.nodes().setFirstVisible(second);
    control.nodes().paint();
    EXPECT_EQ(control.nodes().text(second), L"Unit 1a");
    EXPECT_EQ(control.nodes().text(first), L"Unit 1") << "scrolled into view later";
}

TEST_F(TreeControlTest, ChildrenAreReadOnceOnTheFirstExpansion)
{
    view = buildView(kStructureTree);
    zel_TreeControl& control = *view->treeControl();
    EXPECT_EQ(control.childrenState(0), 0);
    const zel_TreeHandle area = control.handleOfObject(area1);
    EXPECT_EQ(control.childrenState(area), -1);
    EXPECT_EQ(control.nodes().children(area).size(), 0u);

    control.nodes().userExpand(area);
    EXPECT_EQ(control.childrenState(area), 1);
    EXPECT_EQ(control.nodes().children(area).size(), 2u);
    const std::size_t items = control.itemCount();
    control.nodes().userCollapse(area);
    control.nodes().userExpand(area);
    EXPECT_EQ(control.itemCount(), items) << "nothing read again";

    // A pipe has dependents (its connection points) but nothing below it
    // in a structure tree: its expand button goes at the first expansion.
    control.nodes().userExpand(control.handleOfObject(unit1));
    const zel_TreeHandle pipe = control.handleOfObject(pipe1);
    EXPECT_EQ(control.childrenState(pipe), -1);
    control.nodes().userExpand(pipe);
    EXPECT_EQ(control.childrenState(pipe), 0);
    EXPECT_FALSE(control.nodes().node(pipe)->hasButton);
}

TEST_F(TreeControlTest, EndDevicesAndTerminalsGoLastBelowASwitchEvenWhenSorted)
{
    view = buildView(kStructureTree);
    zel_TreeControl& control = *view->treeControl();
    const zel_TreeHandle area = control.handleOfObject(area2);
    control.nodes().userExpand(area);
    const zel_TreeHandle sw = control.handleOfObject(networkSwitch);
    control.nodes().userExpand(sw);
    control.nodes().paint();
    zel_WorldObject* extra = top("ZEL-ENDD", L"A device");
    zel_WorldObject* other = top("ZEL-INST", L"A instrument");
    control.setSortedInsert(1);
    const zel_TreeHandle last = control.insertItem(sw, extra, 0);
    const zel_TreeHandle sorted = control.insertItem(sw, other, 0);
    control.setSortedInsert(0);
    const std::vector<ui::TreeNode>& children = control.nodes().children(sw);
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children.back(), last);
    EXPECT_EQ(children.front(), sorted) << "sorted in by its text";
    EXPECT_EQ(control.nodes().text(last), L"") << "made only when painted";
    EXPECT_EQ(control.nodes().text(sorted), L"A instrument") << "a sorted node gets its text at once";
    EXPECT_FALSE(control.itemOfHandle(sorted)->textStale);
    EXPECT_TRUE(control.itemOfHandle(last)->textStale);
}

TEST_F(TreeControlTest, OnlyTheUsersChoiceReachesTheSelectionHandler)
{
    zel_TreeControl& control = openTree();
    int calls = 0;
    view->setSelectionHandler(host.get(), [&calls](VObject*) { ++calls; });
    control.selectHandle(control.handleOfObject(pump));
    EXPECT_EQ(control.selectedObject(), pump);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(control.selectObject(valve), 0u) << "not shown";
    control.nodes().userSelect(control.handleOfObject(pipe2));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(control.selectedObject(), pipe2);
}

TEST_F(TreeControlTest, StateMarksAndBoldFollowTheObject)
{
    struct Case {
        bool checkedOut, readOnly, copyFlag;
        int state;
        bool bold;
    } cases[] = {
        {false, false, false, 1, false},
        {true, false, false, 2, false},
        {false, true, false, 3, false},
        {true, true, true, 4, true},
    };
    for (const Case& c : cases) {
        zel_WorldObject* object = under(unit2, "ZEL-VALV", L"Valve");
        object->setCheckOutMark(c.checkedOut);
        object->setWriteProtected(c.readOnly);
        if (c.copyFlag)
            object->setPropertyText(vc_String(L"COPYFLAG"), vc_String(L"1"), false);
        zel_TreeView* shown = buildView(kStructureTree, 1, unit2);
        const ui::TreeNodes::Node* node =
            shown->treeControl()->nodes().node(shown->treeControl()->handleOfObject(object));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->stateImage, c.state);
        EXPECT_EQ(node->bold, c.bold);
        object->setWriteProtected(false);
    }
}

TEST_F(TreeControlTest, HitTestsAnswerANodeOnlyOnItsIconLabelOrStateMark)
{
    zel_TreeControl& control = openTree();
    control.nodes().paint();
    // Row 0 is the project, 18 pixels high; its label starts after its
    // expand button, the state mark and the icon.
    std::uint32_t flags = 0;
    EXPECT_EQ(control.hitTest(60, 5, flags), control.handleOfObject(project));
    EXPECT_EQ(flags, ui::treehit::OnLabel);
    EXPECT_EQ(control.hitTest(2, 5, flags), 0u);
    EXPECT_EQ(flags, ui::treehit::OnButton) << "the flags are given all the same";
    EXPECT_EQ(control.objectAt(60, 23, flags), area2);
    EXPECT_EQ(control.objectAt(300, 23, flags), nullptr);
    EXPECT_EQ(flags, ui::treehit::OnRight);
}

TEST_F(TreeControlTest, TheTextSearchWalksTheTreeAfterTheStartNode)
{
    zel_TreeControl& control = openTree(40, true);
    control.nodes().paint();
    const zel_TreeHandle first = control.handleOfObject(pipe1);
    struct Case {
        zel_TreeHandle start;
        const wchar_t* pattern;
        bool caseSensitive;
        zel_PropertyObject* found;
    } cases[] = {
        {0, L"Pipe*", true, pipe1},  {first, L"Pipe*", true, pipe2},
        {0, L"*3", true, pipe3},     {0, L"pipe*", true, nullptr},
        {0, L"pipe*", false, pipe1}, {0, L"Plant", true, nullptr},  // the start node itself is not looked at
        {0, L"Unit ?", true, unit1}, {first, L"Unit ?", true, unit2},
    };
    for (const Case& c : cases) {
        const zel_TreeHandle handle = control.findNextByText(c.start, zel_UcString(c.pattern), c.caseSensitive);
        EXPECT_EQ(handle == 0 ? nullptr : control.objectOfHandle(handle), c.found)
            << narrow(zel_UcString(c.pattern)) << " " << c.caseSensitive;
    }
}

TEST_F(TreeControlTest, LinkNoticesOfShownObjectsBringTheirChildrenInStep)
{
    zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance();
    updates->flush(false);
    zel_TreeControl& control = openTree();
    updates->flush(false);
    const std::size_t before = control.itemCount();

    zel_WorldObject* added = under(unit1, "ZEL-VALV", L"Valve 3");
    updates->flush(false);
    const zel_TreeHandle unit = control.handleOfObject(unit1);
    ASSERT_NE(control.handleOfObject(added), 0u);
    EXPECT_EQ(control.parentHandle(control.handleOfObject(added)), unit);
    EXPECT_EQ(control.nodes().children(unit).front(), control.handleOfObject(added)) << "at the top, unsorted";
    EXPECT_EQ(control.itemCount(), before + 1);

    // A link below an object that is not shown changes nothing.
    under(valve, "ZEL-VALV", L"Valve part");
    updates->flush(false);
    EXPECT_EQ(control.itemCount(), before + 1);

    // A link taken away removes the child with everything below it.
    control.nodes().userExpand(control.handleOfObject(pump));
    EXPECT_NE(control.handleOfObject(motor), 0u);
    EXPECT_EQ(unit1->removeSubObject(pump, ow_LinkKind::STRUCTURE), 1);
    updates->flush(false);
    // Taken out of its unit, the pump is a top-level object of the project.
    EXPECT_EQ(control.parentHandle(control.handleOfObject(pump)), control.handleOfObject(project));
    EXPECT_EQ(control.childrenState(control.handleOfObject(pump)), -1);
    EXPECT_EQ(control.handleOfObject(motor), 0u);
    EXPECT_EQ(control.handleOfObject(coupling), 0u);

    // A changed value marks the object's items stale.
    control.nodes().paint();
    ASSERT_FALSE(control.firstItemOf(pipe3)->textStale);
    control.nodes().setVisibleCount(0);
    pipe3->setName(zel_UcString(L"Pipe 3b"));
    updates->flush(false);
    EXPECT_TRUE(control.firstItemOf(pipe3)->textStale);
}

TEST_F(TreeControlTest, ExpandingOnUpdateCanBeSwitchedOffForUpdateRuns)
{
    zel_TreeControl& control = openTree();
    const zel_TreeHandle unit = control.handleOfObject(unit2);
    wintest::ScopedEnv off("TREE_EXPAND_ON_UPDATE", "OFF");
    vc_Environment::reload();
    ow_KernelState::instance().setFlushRunning(true);
    control.expandOnUpdate(unit);
    ow_KernelState::instance().setFlushRunning(false);
    EXPECT_FALSE(control.nodes().isExpanded(unit));
    control.expandOnUpdate(unit);
    EXPECT_TRUE(control.nodes().isExpanded(unit));
}

TEST_F(TreeControlTest, AfterRemoveAllTheHandleMapIsBuiltAgainFromWhatIsThere)
{
    zel_TreeControl& control = openTree();
    EXPECT_TRUE(control.hasHandleMap());
    control.removeAll();
    EXPECT_FALSE(control.hasHandleMap());
    EXPECT_EQ(control.itemCount(), 0u);
    EXPECT_EQ(control.objectOfHandle(1), nullptr);
    EXPECT_TRUE(control.hasHandleMap());
    const zel_TreeHandle handle = control.insertItem(0, pump, 0);
    EXPECT_EQ(control.objectOfHandle(handle), pump);
    EXPECT_TRUE(control.removeObject(pump));
    EXPECT_EQ(control.objectOfHandle(handle), nullptr);
}

TEST_F(TreeControlTest, ResettingViewStringsEmptiesTheCachedTextsOfShownObjects)
{
    zel_TreeControl& control = openTree();
    pump->setPropertyText(vc_String(L"P_viewstring"), vc_String(L"cached"), false);
    valve->setPropertyText(vc_String(L"P_viewstring"), vc_String(L"cached"), false);
    control.resetViewStrings();
    EXPECT_EQ(std::wstring(pump->getPropertyValue(L"P_viewstring").asWChar()), L"$empty$");
    EXPECT_EQ(std::wstring(valve->getPropertyValue(L"P_viewstring").asWChar()), L"cached") << "not shown";
    // A node of an object with the deleted mark still hands its object out.
    control.nodes().userExpand(control.handleOfObject(unit2));
    EXPECT_EQ(control.objectOfHandle(control.handleOfObject(deletedValve)), deletedValve);
    EXPECT_EQ(ow_KernelState::instance().countRefresh(false), 0) << "the refresh counter is back down";
}

// A control whose root went away leaves the update manager at once, so a
// notice never reaches it again, also after it is gone.
TEST_F(TreeControlTest, ADetachedControlHearsNoMoreNotices)
{
    zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance();
    updates->flush(false);
    zel_TreeControl& control = openTree();
    updates->flush(false);
    const std::size_t before = control.itemCount();
    control.detachFromUpdates();
    EXPECT_TRUE(control.isDetached());
    under(unit1, "ZEL-VALV", L"Valve 4");
    updates->flush(false);
    EXPECT_EQ(control.itemCount(), before) << "the new child is not shown: the control no longer listens";
}

}  // namespace treetest
