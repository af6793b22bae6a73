// The tree view's commands on the tree world: delete, cut, copy and paste
// through the clipboard manager, refused rights and the read-only session,
// the wildcard search with its per-view list, selecting a path, the deep
// deletion of structure sub-objects, removing from a major object, and the
// rights of the structure import.

#include "tree_events_support.h"

#include "PClass.h"
#include "vc_Environment.h"
#include "zel_ClipBoardManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace zel_TreeView_commands_test_cpp {

using treeevents::EventWorld;
using treeevents::kLinked;

// A view whose major objects for "remove from major" the test sets.
class OwnerView : public zel_TreeView {
public:
    using zel_TreeView::zel_TreeView;
    vc_Collection<zel_PropertyObject>& owners() { return m_ownerObjects; }
};

class TreeCommands : public EventWorld {
protected:
    void TearDown() override
    {
        ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
        EventWorld::TearDown();
    }
    zel_TreeView* selecting(zel_PropertyObject* object, const wchar_t* definition = treetest::kStructureTree)
    {
        zel_TreeView* view = buildView(definition, 3);
        EXPECT_NE(view->treeControl()->selectObject(object), 0u) << treetest::narrow(object->name());
        return view;
    }
    static int typeCount(zel_PropertyObject* parent, const char* type)
    {
        vc_Collection<zel_PropertyObject> subs;
        parent->collectSubObjects(subs, kLinked, zel_TypeNumberList(), zel_TypeNumberList());
        int n = 0;
        for (std::uint32_t i = 0; i < subs.count(); ++i)
            n += subs.at(i)->type() == zel_String(type) ? 1 : 0;
        return n;
    }
    // A user with only the named rights.
    void asUser(std::initializer_list<const char*> granted)
    {
        auto* user = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject();
        user->setType("VCS-USER");
        for (const char* right : {"ADMINISTRATOR", "CREATEDATABASE"}) {
            bool on = false;
            for (const char* g : granted)
                on = on || std::string(g) == right;
            user->setPropertyText(vc_String(right), vc_String(on ? L"1" : L"0"), false);
        }
        ow_UserManager::instance()->evaluateRights(user, nullptr);
    }
};

TEST_F(TreeCommands, TheSearchPatternGetsAsterisksWhereItHasNoWildcard)
{
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"Pipe", L"*Pipe*"}, {L"Pipe*", L"*Pipe*"}, {L"*Pipe", L"*Pipe*"}, {L"?ipe", L"?ipe*"},
        {L"Pip?", L"*Pip?"},  {L"", L"**"},          {L"*", L"**"},         {L"a*b", L"*a*b*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zel_TreeView::searchPattern(vc_String(c.first.c_str())).wstr(), c.second) << c.first;
}

TEST_F(TreeCommands, SearchWalksTheMatchesAndNeverFindsTheSelectionAtOnce)
{
    zel_TreeView* view = selecting(project);
    std::vector<zel_PropertyObject*> found;
    for (int i = 0; i < 3; ++i) {
        view->search(vc_String(L"Pipe"), false);
        found.push_back(view->selectedObject());
    }
    EXPECT_EQ(std::set<zel_PropertyObject*>(found.begin(), found.end()),
              (std::set<zel_PropertyObject*>{pipe1, pipe2, pipe3}));
    EXPECT_FALSE(shown(L"INFO_NOTHINGFOUND"));

    // No further match after the last one: the note, and the next search
    // starts at the beginning again.
    view->search(vc_String(L"Pipe"), false);
    EXPECT_TRUE(shown(L"INFO_NOTHINGFOUND"));
    EXPECT_EQ(zel_TreeView::searchPositions()[view], 0);
    EXPECT_EQ(view->selectedObject(), found[2]);
    view->search(vc_String(L"Pipe"), false);
    EXPECT_EQ(view->selectedObject(), found[0]);
}

TEST_F(TreeCommands, ASearchThatFoundTheLastEntryStartsAtTheFirst)
{
    zel_TreeView* view = selecting(project);
    view->search(vc_String(L"*"), false);  // fills the list; every object matches
    vc_Collection<zel_PropertyObject>& list = *zel_TreeView::searchLists()[view];
    ASSERT_GT(list.count(), 2u);
    zel_PropertyObject* last = list.at(list.count() - 1);
    zel_TreeView::searchPositions()[view] = static_cast<int>(list.count()) - 1;
    view->treeControl()->selectObject(project);
    view->search(vc_String(treetest::narrow(last->name()).c_str()), false);
    EXPECT_EQ(view->selectedObject(), last);
    view->search(vc_String(L"*"), false);
    EXPECT_EQ(view->selectedObject(), project) << "from the first entry on: the root";
}

TEST_F(TreeCommands, EachViewKeepsItsOwnSearchPosition)
{
    zel_TreeView* first = selecting(project);
    zel_TreeView* second = selecting(project);
    first->search(vc_String(L"Instrument"), false);
    first->search(vc_String(L"Instrument"), false);
    second->search(vc_String(L"Instrument"), false);
    EXPECT_NE(first->selectedObject(), second->selectedObject());
    EXPECT_EQ(zel_TreeView::searchLists()[first]->count(), zel_TreeView::searchLists()[second]->count());
}

TEST_F(TreeCommands, SearchShowsAMatchThatIsNotShownYet)
{
    zel_TreeView* view = buildView(treetest::kStructureTree, 1);
    ASSERT_EQ(view->treeControl()->handleOfObject(terminal), 0u);
    view->search(vc_String(L"Terminal"), false);
    EXPECT_EQ(view->selectedObject(), terminal);
}

TEST_F(TreeCommands, CopyAndPasteThroughTheClipboard)
{
    zel_TreeView* view = selecting(valve);
    ASSERT_TRUE(view->copySelected(false));
    view->treeControl()->selectObject(area2);
    view->paste(false);
    EXPECT_EQ(typeCount(area2, "ZEL-VALV"), 1);

    mainView.answers = {L"2"};
    view->paste(true);
    EXPECT_EQ(typeCount(area2, "ZEL-VALV"), 3);
    mainView.answers = {};
    view->paste(true);  // cancelled
    EXPECT_EQ(typeCount(area2, "ZEL-VALV"), 3);
    EXPECT_EQ(typeCount(unit2, "ZEL-VALV"), 2) << "the originals stay";
}

// What the user is told when a paste adds nothing: an empty clipboard says
// so. With no object manager registered yet, the paste looks up the one of
// the definition database: its link rules let the copy go below a plant
// object (before, the paste was refused for want of rules). A project takes
// the copy as well.
TEST_F(TreeCommands, APasteThatAddsNothingSaysWhy)
{
    zel_TreeView* view = selecting(valve);
    ow_GlobalContext::instance().clipBoardManager()->clear(zel_UcString(vc_Environment::userName().asWChar()));
    view->treeControl()->selectObject(area2);
    view->paste(false);
    EXPECT_TRUE(shown(L"INFO_CLIPBOARD_EMPTY"));
    EXPECT_TRUE(mainView.errorBoxes.empty());

    view->treeControl()->selectObject(valve);
    ASSERT_TRUE(view->copySelected(false));
    messages.shown.clear();
    zel_ObjectManager* rules = ow_GlobalContext::instance().objectManager();
    ow_GlobalContext::instance().setObjectManager(nullptr);
    view->treeControl()->selectObject(area2);
    view->paste(false);
    EXPECT_NE(ow_GlobalContext::instance().objectManager(), nullptr) << "the rules were looked up";
    EXPECT_EQ(typeCount(area2, "ZEL-VALV"), 1);
    EXPECT_FALSE(shown(L"INFO_CLIPBOARD_EMPTY"));
    EXPECT_TRUE(mainView.errorBoxes.empty());

    view->treeControl()->selectObject(project);
    view->paste(false);
    ow_GlobalContext::instance().setObjectManager(rules);
    EXPECT_EQ(typeCount(project, "ZEL-VALV"), 1) << "a copy below the project";
}

TEST_F(TreeCommands, CutMovesTheObjectToTheClipboard)
{
    zel_TreeView* view = selecting(valve);
    view->cutSelected();
    EXPECT_FALSE(holds(unit2, valve, ow_LinkKind::STRUCTURE));
    view->treeControl()->selectObject(area2);
    view->paste(false);
    EXPECT_EQ(typeCount(area2, "ZEL-VALV"), 1);
}

TEST_F(TreeCommands, DeleteTakesTheSelectedObjectButNeverTheRoot)
{
    zel_TreeView* view = selecting(pipe3);
    view->deleteSelected();
    EXPECT_FALSE(holds(unit1, pipe3, ow_LinkKind::STRUCTURE));

    view->treeControl()->selectObject(project);
    view->deleteSelected();
    EXPECT_TRUE(shown(L"INFO_CANNOTCUTROOT"));
}

// Cut and delete once ran the delete command with the option that hides
// its rights warning: a user without the delete right lost the objects.
TEST_F(TreeCommands, WithoutTheDeleteRightNothingGoes)
{
    struct Case {
        const char* what;
        std::function<void(zel_TreeView*)> run;
    };
    const std::vector<Case> cases = {
        {"delete", [](zel_TreeView* view) { view->deleteSelected(); }},
        {"cut", [](zel_TreeView* view) { view->cutSelected(); }},
    };
    for (const Case& c : cases) {
        zel_TreeView* view = selecting(pipe2);
        zel_ClipBoardManager* clipBoards = ow_GlobalContext::instance().clipBoardManager();
        const zel_UcString user(vc_Environment::userName().asWChar());
        clipBoards->clear(user);
        refuseTypeRights();
        messages.shown.clear();
        c.run(view);
        ow_UserManager::instance()->restoreDefaultRights();
        EXPECT_TRUE(holds(unit1, pipe2, ow_LinkKind::STRUCTURE)) << c.what;
        EXPECT_TRUE(shown(L"SYSWARNING_NO_DELETE_RIGHT")) << c.what;
        EXPECT_TRUE(clipBoards->isEmpty(user)) << c.what;
    }
}

TEST_F(TreeCommands, ARefusingSessionOrTreeChangesNothing)
{
    struct Case {
        const char* what;
        const wchar_t* definition;
        bool readOnly;
        std::function<void(zel_TreeView*)> run;
    };
    const std::vector<Case> cases = {
        {"delete, read-only", treetest::kStructureTree, true, [](zel_TreeView* v) { v->deleteSelected(); }},
        {"cut, read-only", treetest::kStructureTree, true, [](zel_TreeView* v) { v->cutSelected(); }},
        {"paste, read-only", treetest::kStructureTree, true, [](zel_TreeView* v) { v->paste(false); }},
        {"data to, read-only", treetest::kStructureTree, true, [](zel_TreeView* v) { v->beginDataTo(); }},
        {"deep delete, read-only", treetest::kStructureTree, true,
         [this](zel_TreeView* v) { v->deleteStructureSubObjects(unit1); }},
        {"delete, major tree", treetest::kMajorTree, false, [](zel_TreeView* v) { v->deleteSelected(); }},
        {"cut, major tree", treetest::kMajorTree, false, [](zel_TreeView* v) { v->cutSelected(); }},
    };
    for (const Case& c : cases) {
        zel_TreeView* view = buildView(c.definition, 3, c.readOnly ? nullptr : pipe1);
        view->treeControl()->selectObject(c.readOnly ? pipe1 : unit1);
        ow_KernelState::instance().setReadOnly(c.readOnly);
        messages.shown.clear();
        c.run(view);
        ow_KernelState::instance().setReadOnly(false);
        EXPECT_TRUE(holds(unit1, pipe1, ow_LinkKind::STRUCTURE)) << c.what;
        EXPECT_EQ(subCount(unit1, ow_LinkKind::STRUCTURE), 4) << c.what;
        EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::Idle) << c.what;
        if (!c.readOnly) {
            EXPECT_TRUE(shown(L"TEXT_NOTUSEDFORMAJORTREE")) << c.what;
        }
    }
}

TEST_F(TreeCommands, SelectPathSelectsOnlyAPathThatTheTreeShows)
{
    struct Case {
        const char* what;
        std::vector<zel_PropertyObject*> path;
        zel_PropertyObject* selected;  // null: the selection stays
    };
    const std::vector<Case> cases = {
        {"down to a composite part", {project, area1, unit1, pump, motor}, motor},
        {"leaves the tree", {project, area2, unit1}, nullptr},
        {"a single object", {area1}, nullptr},
        {"empty", {}, nullptr},
    };
    for (const Case& c : cases) {
        zel_TreeView* view = buildView(treetest::kStructureTree, 1);
        zel_PropertyObject* before = view->selectedObject();
        vc_Collection<zel_PropertyObject> path;
        for (zel_PropertyObject* object : c.path)
            path.append(object);
        view->selectPath(path);
        EXPECT_EQ(view->selectedObject(), c.selected ? c.selected : before) << c.what;
    }
}

TEST_F(TreeCommands, DeepDeletionTakesEveryLevelBelowTheObject)
{
    zel_TreeView* view = buildView();
    view->deleteStructureSubObjects(area2);
    EXPECT_EQ(subCount(area2, ow_LinkKind::STRUCTURE), 0);
    EXPECT_TRUE(holds(project, area2, ow_LinkKind::STRUCTURE)) << "the object itself stays";
    EXPECT_TRUE(holds(area1, unit1, ow_LinkKind::STRUCTURE));
}

TEST_F(TreeCommands, RemoveFromMajorLetsGoOfTheObjectAndItsParts)
{
    zel_UcTokenString definition(treetest::kStructureTree, L";");
    auto* view = new OwnerView(VFrame{0, 0, 400, 600}, host.get(), project, &definition);
    views.push_back(view);
    view->buildTree(3);
    view->treeControl()->selectObject(pump);
    // Motor 1, a part of Pump 1, filed under Pump 1's owner too.
    hold(unit1, motor, ow_LinkKind::STRUCTURE);
    view->owners().append(unit2);
    view->owners().append(unit1);
    ASSERT_TRUE(holds(pump, motor, ow_LinkKind::COMPOSITE));
    ASSERT_EQ(view->selectedObject(), pump);
    view->removeFromMajor(1);
    EXPECT_FALSE(holds(unit1, pump, ow_LinkKind::STRUCTURE));
    EXPECT_FALSE(holds(unit1, motor, ow_LinkKind::STRUCTURE)) << "its composite parts go too";
    EXPECT_TRUE(holds(unit2, motor, ow_LinkKind::STRUCTURE)) << "other owners keep them";
    EXPECT_TRUE(holds(unit1, pipe1, ow_LinkKind::STRUCTURE));
    EXPECT_TRUE(holds(pump, motor, ow_LinkKind::COMPOSITE));
    view->removeFromMajor(7);  // no such entry
    EXPECT_TRUE(holds(unit1, pipe1, ow_LinkKind::STRUCTURE));
}

TEST_F(TreeCommands, ResyncKeepsTheSelectionWhileItsObjectIsShown)
{
    zel_TreeView* view = selecting(pipe2);
    hold(unit1, instrument2, ow_LinkKind::STRUCTURE);
    view->objectNotification(unit1, 2);
    EXPECT_EQ(view->selectedObject(), pipe2);
    EXPECT_NE(view->treeControl()->handleOfObject(instrument2), 0u) << "the new link is shown";

    zel_TreeControl& control = *view->treeControl();
    const zel_TreeHandle underUnit = control.handleOfObject(pipe2);
    ASSERT_EQ(unit1->removeSubObject(pipe2, ow_LinkKind::STRUCTURE), 1);
    view->objectNotification(unit1, 3);
    EXPECT_EQ(control.itemOfHandle(underUnit), nullptr) << "the node under Unit 1 went";
    EXPECT_NE(control.selectedHandle(), underUnit);
    EXPECT_NE(control.parentHandle(control.handleOfObject(pipe2)), control.handleOfObject(unit1));
}

TEST_F(TreeCommands, RefillForTypeShowsWhatWasMadeBehindItsBackAndKeepsTheSelection)
{
    zel_TreeView* view = selecting(pipe2);
    zel_WorldObject* made = under(unit1, "ZEL-INST", L"Instrument 3");  // no notice of it
    ASSERT_EQ(view->treeControl()->handleOfObject(made), 0u);
    view->refillForType(made->type(), 0);
    EXPECT_NE(view->treeControl()->handleOfObject(made), 0u) << "the new object is shown";
    EXPECT_EQ(view->selectedObject(), pipe2);

    zel_TreeView* major = buildView(treetest::kMajorTree, 3, pipe1);
    zel_PropertyObject* before = major->selectedObject();
    messages.shown.clear();
    major->refillForType(made->type(), 0);
    EXPECT_TRUE(shown(L"TEXT_NOTUSEDFORMAJORTREE"));
    EXPECT_EQ(major->selectedObject(), before);
}

// The import replaces the whole database network; it once needed no right.
TEST_F(TreeCommands, OnlyAnAdministratorMayImportTheStructure)
{
    zel_TreeView* view = buildView();
    asUser({"CREATEDATABASE"});
    mainView.yes = true;
    view->importDatabaseStructure();
    EXPECT_TRUE(shown(L"TEXT_DBSTRUCT_NORIGHT"));
    EXPECT_TRUE(mainView.questions.empty());

    asUser({"ADMINISTRATOR"});
    mainView.yes = false;
    view->importDatabaseStructure();
    ASSERT_EQ(mainView.questions.size(), 1u);
    EXPECT_EQ(mainView.questions[0], L"YESNO_DB_STRUCTIMPORT");
}

TEST_F(TreeCommands, TheStructureFileLiesInTheRootPathByDefault)
{
    EXPECT_EQ(zel_TreeView::structureFileDefault().wstr(),
              vc_Environment::rootPath().wstr() + L"/voskare_dbstruct.txt");
}

}  // namespace zel_TreeView_commands_test_cpp
