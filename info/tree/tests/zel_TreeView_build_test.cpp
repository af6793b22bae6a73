// Tree views on the tree world: definitions, what a build shows, the filters
// of the children (hidden types, deleted objects, composite parts, connected
// loops), sorting, synchronising after link changes, icons and the drop rule.

#include "tree_test_world.h"

#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_KernelState.h"
#include "ow_TypeManager.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_CadDrawing.h"
#include "zel_UpdateManagerInfo.h"

#include <filesystem>

namespace treetest {

class TreeViewTest : public TreeWorld {
protected:
    // The lines of the view's tree after expanding the nodes of the objects.
    std::vector<std::string> shownAfterExpanding(zel_TreeView* view, std::initializer_list<zel_PropertyObject*> objects)
    {
        zel_TreeControl& control = *view->treeControl();
        for (zel_PropertyObject* object : objects)
            control.nodes().userExpand(control.handleOfObject(object));
        return treeLines(control);
    }
};

TEST_F(TreeViewTest, DefinitionsGiveDirectionLinkKindsAndTypeLists)
{
    struct Case {
        const wchar_t* definition;
        const char* name;
        bool major;
        int kinds;
        int typesA;
        int typesB;
    } cases[] = {
        {L"DocumentTree;SUB;DOCUMENT;;;", "DocumentTree", false, 0x2, 0, 0},
        {L"COMPOSITETREE;MAJOR;PROJECT,STRUCTURE,COMPOSITE;;;;", "COMPOSITETREE", true, 0x1 | 0x8 | 0x4, 0, 0},
        {L"NET;SUB;CONNECTED,CON_OUT,CON_IN,GRAPHIC;;ZEL-PIPE,ZEL-PUMP;ZEL-VALV", "NET", false,
         0x20 | 0x40 | 0x80 | 0x10, 2, 1},
        {L"ODD;major;STRUCTUREX;;;", "ODD", false, 0x8, 0, 0},
    };
    for (const Case& c : cases) {
        zel_TreeView* view = makeView(c.definition);
        EXPECT_EQ(narrow(view->treeName()), c.name);
        EXPECT_EQ(view->majorTree(), c.major) << c.name;
        EXPECT_EQ(view->linkKinds(), c.kinds) << c.name;
        EXPECT_EQ(static_cast<int>(view->typeNumbersA().count()), c.typesA) << c.name;
        EXPECT_EQ(static_cast<int>(view->typeNumbersB().count()), c.typesB) << c.name;
    }
    zel_TreeView* view = makeView(cases[2].definition);
    EXPECT_EQ(view->typeNumbersA().at(1), project->typeManager()->typeNumber(zel_String("ZEL-PUMP")));
    // The same text again changes nothing.
    EXPECT_FALSE(view->setTreeDefinition(zel_UcTokenString(cases[2].definition, L";")));
    EXPECT_TRUE(view->setTreeDefinition(zel_UcTokenString(kStructureTree, L";")));
    EXPECT_EQ(view->typeNumbersA().count(), 0u);
}

TEST_F(TreeViewTest, ABuildShowsTheRootAndItsChildrenAndEachBuildMakesANewControl)
{
    zel_TreeView* empty = makeView(kStructureTree, nullptr);
    zel_TreeView* rootless = new zel_TreeView(VFrame{0, 0, 200, 200}, host.get(), nullptr, nullptr);
    EXPECT_EQ(rootless->buildTree(1), rootless);
    EXPECT_EQ(rootless->treeControl(), nullptr) << "no root, no tree";
    rootless->setTreeDefinition(zel_UcTokenString(kStructureTree, L";"));
    rootless->setRootObject(project);
    ASSERT_NE(rootless->treeControl(), nullptr);

    empty->buildTree(1);
    zel_TreeControl* first = empty->treeControl();
    EXPECT_EQ(treeLines(*first), (std::vector<std::string>{"Plant -*", "  Area 2 +", "  Area 1 +"}));
    first->nodes().userExpand(first->handleOfObject(area1));
    const ui::Handle firstWindow = first->handle();
    empty->buildTree(1);
    EXPECT_NE(empty->treeControl()->handle(), firstWindow);
    EXPECT_FALSE(core.isWindow(firstWindow)) << "the old control is gone";
    EXPECT_EQ(treeLines(*empty->treeControl()).size(), 3u);

    // Depth 2 reads the grandchildren too, except in Quintar mode.
    empty->buildTree(2);
    EXPECT_EQ(treeLines(*empty->treeControl()).size(), 3u + 2u + 3u);
    wintest::ScopedEnv quintar("QUINTAR", "ON");
    vc_Environment::reload();
    zel_TreeView* quintarView = buildView(kStructureTree, 2);
    EXPECT_TRUE(quintarView->quintarMode());
    EXPECT_EQ(treeLines(*quintarView->treeControl()).size(), 3u);
}

TEST_F(TreeViewTest, SortedViewsShowChildrenByTextOthersInReverseOfTheirOrder)
{
    zel_TreeView* plain = buildView(kStructureTree, 1, unit1);
    EXPECT_EQ(treeLines(*plain->treeControl()),
              (std::vector<std::string>{"Unit 1 -*", "  Pipe 3 +", "  Pipe 2 +", "  Pipe 1 +", "  Pump 1 +"}));
    zel_TreeView* sorted = makeView(kStructureTree, unit1);
    sorted->setSorted(1);
    sorted->buildTree(1);
    EXPECT_EQ(treeLines(*sorted->treeControl()),
              (std::vector<std::string>{"Unit 1 -*", "  Pipe 1 +", "  Pipe 2 +", "  Pipe 3 +", "  Pump 1 +"}));
}

TEST_F(TreeViewTest, ChildrenLeaveOutHiddenTypesDeletedObjectsAndPartsOfOtherOwners)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        const wchar_t* definition;
        const char* hideDeleted;
        V lines;
    } cases[] = {
        {"composite tree", kStructureTree, "", V{"Unit 2 -*", "  Valve 2", "  Valve 1"}},
        {"deleted hidden", kStructureTree, "1", V{"Unit 2 -*", "  Valve 2"}},
        // Without COMPOSITE neither the deleted mark nor the composite owner counts.
        {"structure only", kStructureOnlyTree, "1", V{"Unit 2 -*", "  Valve 2", "  Valve 1", "  Motor 1"}},
        {"modifications shown", L"MODI;SUB;STRUCTURE;;VCS-MODI;", "",
         V{"Unit 2 -*", "  Valve 2", "  Valve 1", "  Record 1", "  Modification 1", "  Motor 1"}},
    };
    for (const Case& c : cases) {
        wintest::ScopedEnv hide("HIDE_DELETED", c.hideDeleted);
        vc_Environment::reload();
        zel_TreeView* view = buildView(c.definition, 1, unit2);
        EXPECT_EQ(treeLines(*view->treeControl()), c.lines) << c.what;
    }
    // The part shows under its own composite owner.
    zel_TreeView* view = buildView(kStructureTree, 1, pump);
    EXPECT_EQ(treeLines(*view->treeControl()), (V{"Pump 1 -*", "  Coupling 1", "  Motor 1"}));
}

TEST_F(TreeViewTest, AConnectedLoopEndsWhereAnAncestorWouldComeAgain)
{
    zel_TreeView* view = buildView(kConnectedTree, 1, pipe1);
    zel_TreeControl& control = *view->treeControl();
    EXPECT_EQ(treeLines(control), (std::vector<std::string>{"Pipe 1 -*", "  Pipe 3 +", "  Pipe 2 +"}));
    const zel_TreeHandle second = control.nodes().children(control.handleOfObject(pipe1)).back();
    control.nodes().userExpand(second);
    ASSERT_EQ(control.nodes().children(second).size(), 1u) << "Pipe 1 is an ancestor";
    const zel_TreeHandle third = control.nodes().children(second).front();
    EXPECT_EQ(control.objectOfHandle(third), pipe3);
    control.nodes().userExpand(third);
    EXPECT_EQ(control.childrenState(third), 0) << "both neighbours are ancestors: the button goes";
}

TEST_F(TreeViewTest, BaseIconsTakeTheFirstIndexesOfEveryBuild)
{
    zel_TreeView* view = makeView();
    EXPECT_EQ(view->typeIconIndex("ZEL-AREA"), 0);
    view->buildTree(1);
    ASSERT_GE(view->typeIconNames().count(), 3u);
    EXPECT_EQ(*view->typeIconNames().at(0), vc_String(L"SMALL_LEAF"));
    EXPECT_EQ(*view->typeIconNames().at(1), vc_String(L"SMALL_RO"));
    EXPECT_EQ(*view->typeIconNames().at(2), vc_String(L"SMALL_OK"));
    for (long i = 0; i < 3; ++i)
        EXPECT_EQ(view->typeIconIndexes().at(static_cast<std::uint32_t>(i)), i);
    EXPECT_EQ(view->typeIconIndex("ZEL-AREA"), 0) << "no bitmap of the type: the leaf";
    const ui::TreeNodes& nodes = view->treeControl()->nodes();
    EXPECT_EQ(nodes.iconBitmaps().size(), view->typeBitmaps().count());
    EXPECT_EQ(nodes.node(nodes.firstTopLevel())->icon, 0);
}

TEST_F(TreeViewTest, ExpandingNodesShowsTheChildrenAndButtonsABuildToThatDepthShows)
{
    const struct {
        const char* what;
        const wchar_t* definition;
        int sorted;
    } cases[] = {
        {"structure and composite links", kStructureTree, 0},
        {"structure links only", kStructureOnlyTree, 0},
        {"sorted by the view strings", kStructureTree, 1},
    };
    for (const auto& c : cases) {
        // Built to the depth at once: every node of the three levels placed
        // as the build places them.
        zel_TreeView* built = makeView(c.definition);
        built->setSorted(c.sorted);
        built->buildTree(3);
        // Built to depth 1, then the same nodes expanded one by one.
        zel_TreeView* expanded = makeView(c.definition);
        expanded->setSorted(c.sorted);
        expanded->buildTree(1);
        zel_TreeControl& control = *expanded->treeControl();
        for (zel_PropertyObject* object :
             {static_cast<zel_PropertyObject*>(area1), static_cast<zel_PropertyObject*>(area2)})
            control.nodes().userExpand(control.handleOfObject(object));
        for (zel_PropertyObject* object :
             {static_cast<zel_PropertyObject*>(unit1), static_cast<zel_PropertyObject*>(unit2),
              static_cast<zel_PropertyObject*>(networkSwitch)})
            if (const zel_TreeHandle handle = control.handleOfObject(object))
                control.nodes().userExpand(handle);
        EXPECT_EQ(treeLines(control), treeLines(*built->treeControl())) << c.what;
    }
}

// A node's icon is that of the object's type text: a drawing whose file is
// missing shows "dwgnone", and once its file is kept in the database the
// refreshed node shows "CadDrawingINDB"; never the bare type code's icon.
TEST_F(TreeViewTest, ANodeShowsTheIconOfItsObjectsTypeText)
{
    VNotifier& notifier = VNotifier::instance();
    const std::wstring before = notifier.resourceFolder();
    wintest::TempDir bitmaps;
    notifier.setResourceFolder(bitmaps.wpath());
    for (const char* name : {"SMALL_CadDrawing.png", "SMALL_dwgnone.png", "SMALL_CadDrawingINDB.png"})
        std::filesystem::copy_file(infotest::layerLayouts() + "/bitmaps/SMALL_LEAF.png", bitmaps.file(name));
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    drawing->setName(zel_UcString((bitmaps.wpath() + L"/missing.dwg").c_str()));
    project->addWorldObject(drawing);

    zel_TreeView* view = buildView(kStructureTree, 1);
    zel_TreeControl& control = *view->treeControl();
    const auto iconOf = [&] { return control.nodes().node(control.handleOfObject(drawing))->icon; };
    ASSERT_GT(view->typeIconIndex("dwgnone"), 0);
    EXPECT_EQ(iconOf(), view->typeIconIndex("dwgnone"));

    drawing->setInDatabase(true);
    control.refreshIcon(drawing);
    ASSERT_GT(view->typeIconIndex("CadDrawingINDB"), 0);
    EXPECT_EQ(iconOf(), view->typeIconIndex("CadDrawingINDB"));
    EXPECT_NE(iconOf(), view->typeIconIndex("CadDrawing"));
    notifier.setResourceFolder(before);
}

TEST_F(TreeViewTest, ATypeWithoutIconIsLookedForAgainOnlyAfterTheIconsAreCleared)
{
    VNotifier& notifier = VNotifier::instance();
    const std::wstring before = notifier.resourceFolder();
    wintest::TempDir bitmaps;
    notifier.setResourceFolder(bitmaps.wpath());
    zel_TreeView* view = buildView(kStructureTree, 1);
    zel_TreeControl& control = *view->treeControl();
    EXPECT_EQ(view->typeIconIndex("ZEL-AREA"), 0) << "no bitmap of the type";
    const std::vector<std::string> shown = treeLines(control);

    // A bitmap that turns up while the tree is shown changes nothing until
    // the tree is built again: the view remembered that there was none.
    std::filesystem::copy_file(infotest::layerLayouts() + "/bitmaps/SMALL_LEAF.png",
                               bitmaps.file("SMALL_ZEL-AREA.png"));
    control.nodes().userExpand(control.handleOfObject(area1));
    view->loadTypeIcon("ZEL-AREA");
    EXPECT_EQ(view->typeIconIndex("ZEL-AREA"), 0);
    EXPECT_EQ(control.nodes().node(control.handleOfObject(area2))->icon, 0);

    view->buildTree(1);
    zel_TreeControl& rebuilt = *view->treeControl();
    EXPECT_GT(view->typeIconIndex("ZEL-AREA"), 0) << "found after the icons were cleared";
    EXPECT_EQ(rebuilt.nodes().node(rebuilt.handleOfObject(area1))->icon, view->typeIconIndex("ZEL-AREA"));
    EXPECT_EQ(treeLines(rebuilt), shown) << "the same nodes and marks";
    notifier.setResourceFolder(before);
}

TEST_F(TreeViewTest, SynchronisingRemovesVanishedChildrenAndInsertsNewOnes)
{
    zel_TreeView* view = buildView(kStructureTree, 1, area1);
    zel_TreeControl& control = *view->treeControl();
    control.nodes().userExpand(control.handleOfObject(unit1));
    control.nodes().userExpand(control.handleOfObject(pump));
    const std::size_t before = control.itemCount();

    EXPECT_EQ(area1->removeSubObject(unit1, ow_LinkKind::STRUCTURE), 1);
    zel_WorldObject* fresh = under(area1, "ZEL-UNIT", L"Unit 0");
    vc_Collection<zel_PropertyObject> work;
    view->syncChildren(work, control.firstItemOf(area1));
    EXPECT_EQ(control.handleOfObject(unit1), 0u);
    EXPECT_EQ(control.handleOfObject(pump), 0u);
    EXPECT_EQ(control.handleOfObject(motor), 0u) << "the whole subtree";
    EXPECT_EQ(names(work), std::vector<std::string>{"Unit 0"});
    EXPECT_EQ(treeLines(control), (std::vector<std::string>{"Area 1 -*", "  Unit 0", "  Unit 2 +"}));
    EXPECT_EQ(control.itemCount(), before - 7 + 1);
    EXPECT_NE(control.handleOfObject(fresh), 0u);

    // Sorted views sort a new child in by its text.
    zel_TreeView* sorted = makeView(kStructureTree, area2);
    sorted->setSorted(1);
    sorted->buildTree(1);
    sorted->treeControl()->nodes().paint();
    under(area2, "ZEL-INST", L"Instrument 15");
    vc_Collection<zel_PropertyObject> more;
    sorted->syncChildren(more, sorted->treeControl()->firstItemOf(area2));
    EXPECT_EQ(
        treeLines(*sorted->treeControl()),
        (std::vector<std::string>{"Area 2 -*", "  Instrument 1", "  Instrument 15", "  Instrument 2", "  Switch 1 +"}));
}

TEST_F(TreeViewTest, ChildrenNeverReadAreLeftAloneBySynchronising)
{
    zel_TreeView* view = buildView(kStructureTree, 1, area1);
    zel_TreeControl& control = *view->treeControl();
    const std::size_t before = control.itemCount();
    under(unit1, "ZEL-VALV", L"Valve 9");
    vc_Collection<zel_PropertyObject> work;
    view->syncChildren(work, control.firstItemOf(unit1));
    EXPECT_EQ(control.itemCount(), before);
    EXPECT_EQ(control.childrenState(control.handleOfObject(unit1)), -1);
    view->syncChildren(work, nullptr);  // no item: nothing
}

TEST_F(TreeViewTest, RefreshingTheTreeFollowsTheModelAndSelectsTheRoot)
{
    zel_TreeView* view = buildView(kStructureTree, 1, unit2);
    zel_TreeControl& control = *view->treeControl();
    control.selectHandle(control.handleOfObject(valve));
    EXPECT_EQ(unit2->removeSubObject(valve, ow_LinkKind::STRUCTURE), 1);
    zel_WorldObject* fresh = under(unit2, "ZEL-VALV", L"Valve 4");
    view->refreshTree();
    EXPECT_EQ(control.handleOfObject(valve), 0u);
    EXPECT_NE(control.handleOfObject(fresh), 0u);
    EXPECT_EQ(control.selectedObject(), unit2);
}

TEST_F(TreeViewTest, TypeNumbersFollowTheRootIntoAnotherDatabase)
{
    ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(db->systemDbName());
    auto* other = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-AREA"), 2);
    db->setDefaultDatabase(previous);
    ASSERT_NE(other->typeManager(), nullptr);
    ASSERT_NE(other->typeManager(), project->typeManager());
    // Number other types there first so that the numbers of the two databases differ.
    for (const char* code : {"AAA-1", "AAA-2", "AAA-3", "AAA-4", "AAA-5"})
        other->typeManager()->typeNumber(zel_String(code));

    zel_TreeView* view = makeView(L"T;SUB;STRUCTURE;;ZEL-UNIT;", project);
    ASSERT_EQ(view->typeNumbersA().count(), 1u);
    EXPECT_EQ(view->typeNumbersA().at(0), project->typeManager()->typeNumber(zel_String("ZEL-UNIT")));
    view->setRootObject(other);
    ASSERT_EQ(view->typeNumbersA().count(), 1u);
    EXPECT_EQ(view->typeNumbersA().at(0), other->typeManager()->typeNumber(zel_String("ZEL-UNIT")));
    EXPECT_EQ(view->hiddenTypeNumber1(), other->typeManager()->typeNumber(zel_String("VCS-MODI")));
}

TEST_F(TreeViewTest, TheDropRule)
{
    // Without an object manager nothing may be put anywhere.
    EXPECT_EQ(makeView()->linkKindForDrop(unit1, valve), 0u);

    ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(db->systemDbName());
    auto entry = [](const char* type) {
        return new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork(zel_String(type));
    };
    ow_DbNetwork* node = entry("VCS-NODE");
    ow_DbNetwork* group = entry("VCS-DBGP");
    ow_DbNetwork* database = entry("VCS-DB");
    ow_DbNetwork* other = entry("VCS-DB");
    db->setDefaultDatabase(previous);
    zel_TreeView* view = makeView();
    ow_UserManager::instance()->evaluateRights(nullptr, nullptr);  // an administrator's rights
    struct Case {
        zel_TreeView::DragState state;
        zel_PropertyObject* parent;
        zel_PropertyObject* child;
        unsigned kind;
    } cases[] = {
        {zel_TreeView::CopyDrag, group, database, 8}, {zel_TreeView::CopyDrag, node, database, 8},
        {zel_TreeView::CopyDrag, other, database, 0}, {zel_TreeView::CopyDrag, node, group, 0},
        {zel_TreeView::MoveDrag, group, database, 0},  // the object manager's rule: none here
    };
    for (const Case& c : cases) {
        zel_TreeView::setDragState(c.state);
        EXPECT_EQ(view->linkKindForDrop(c.parent, c.child), c.kind)
            << narrow(zel_UcString(vc_String(c.parent->type().asChar()).wstr().c_str())) << " "
            << static_cast<int>(c.state);
    }
    // Without the right to change the entry the copy drag is refused.
    ow_KernelState::instance().setReadOnly(true);
    zel_TreeView::setDragState(zel_TreeView::CopyDrag);
    EXPECT_EQ(view->linkKindForDrop(group, database), 0u);
}

}  // namespace treetest
