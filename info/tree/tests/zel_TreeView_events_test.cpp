// The tree view's events on the tree world, as scripted sequences of mouse
// and key events per drag state: move and copy drags with their cursors and
// info line, drops that link, copy or are refused, insert mode with Tab,
// data-from and data-to clicks, the click threshold, double clicks, and
// the read-only session and missing rights.

#include "tree_events_support.h"

#include "PClass.h"
#include "SimulatedCadHost.h"
#include "gi_CheckOutMerge.h"
#include "ui_TreeDrag.h"
#include "zel_CadDrawing.h"
#include "zel_InfoLine.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zel_TreeView_events_test_cpp {

using treeevents::EventWorld;
using treeevents::kLeftButton;
using treeevents::kLinked;

std::wstring cursorOf(zel_TreeView* view)
{
    return ui::windowCursor(view->handle());
}

using DragEvents = EventWorld;

TEST_F(DragEvents, APlainPressStartsAMoveDragAndANearMoveShowsNothing)
{
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    press(view, pipe1);
    EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::MoveDrag);
    EXPECT_EQ(zel_TreeView::draggedObject, pipe1);

    // Two pixels from the press: no feedback yet.
    const auto at = pointOf(view, pipe1);
    view->mouseMove(at.first + 2, at.second);
    EXPECT_EQ(view->infoLine(), nullptr);
    EXPECT_TRUE(cursorOf(view).empty());

    moveTo(view, unit2);
    ASSERT_NE(view->infoLine(), nullptr);
    const bool component = unit2->kindCode() == 2 && pipe1->kindCode() == 2;
    EXPECT_EQ(cursorOf(view),
              zel_TreeView::dragCursorFor(zel_TreeView::MoveDrag, view->linkKindForDrop(unit2, pipe1) != 0, component));
    EXPECT_EQ(view->dragCursorName().wstr(), cursorOf(view));
}

// Alt on a tree that works with the drawing shows the picked object in the CAD host instead of starting a
// drag; without the drawing mode, or without a host, the press starts the move as usual.
TEST_F(DragEvents, AltInADrawingTreeShowsThePickedObjectInTheHost)
{
    SimulatedCadHost host;
    host.attach();
    struct Case {
        bool drawingMode;
        bool hostAttached;
        bool shown;
    };
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(std::string("drawing mode ") + (c.drawingMode ? "on" : "off") + ", host " +
                     (c.hostAttached ? "attached" : "none"));
        if (c.hostAttached && !host.isAttached())
            host.attach();
        else if (!c.hostAttached && host.isAttached())
            host.detach();
        host.clearCalls();
        zel_TreeView* view = buildView(treetest::kStructureTree, 3);
        view->setDrawingMode(c.drawingMode);
        holdKeys({ui::kKeyMenu});
        press(view, pipe1);
        holdKeys({ui::kKeyMenu}, false);
        const std::vector<std::string> expected =
            c.shown ? std::vector<std::string>{"highlightObject " + treetest::narrow(pipe1->name())}
                    : std::vector<std::string>{};
        EXPECT_EQ(host.calls(), expected);
        EXPECT_EQ(zel_TreeView::dragState(), c.shown ? zel_TreeView::Idle : zel_TreeView::MoveDrag);
        release(view, pipe1);
    }
    host.detach();
}

TEST_F(DragEvents, CtrlTogglesBetweenCopyAndMoveWhileTheButtonIsHeld)
{
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    holdKeys({ui::kKeyControl, ui::kKeyShift});
    press(view, pipe1);
    EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::CopyDrag);
    EXPECT_TRUE(view->askCount());
    holdKeys({ui::kKeyShift}, false);

    struct Step {
        bool ctrl;
        zel_TreeView::DragState state;
    };
    for (const Step& step : {Step{false, zel_TreeView::MoveDrag}, Step{true, zel_TreeView::CopyDrag},
                             Step{false, zel_TreeView::MoveDrag}}) {
        holdKeys({ui::kKeyControl}, step.ctrl);
        moveTo(view, unit2);
        EXPECT_EQ(zel_TreeView::dragState(), step.state) << step.ctrl;
        const bool accepted = view->linkKindForDrop(unit2, pipe1) != 0;
        const bool component = unit2->kindCode() == 2 && pipe1->kindCode() == 2;
        EXPECT_EQ(cursorOf(view), zel_TreeView::dragCursorFor(step.state, accepted, component)) << step.ctrl;
    }
}

TEST_F(DragEvents, AMoveWithoutTheButtonEndsTheDrag)
{
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    press(view, pipe1);
    moveTo(view, unit2);
    holdKeys({kLeftButton}, false);
    moveTo(view, area2);
    EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::Idle);
    EXPECT_TRUE(cursorOf(view).empty());
    ASSERT_NE(view->infoLine(), nullptr);
    EXPECT_TRUE(view->infoLine()->isHidden());
    view->mouseLeave();
    EXPECT_EQ(view->infoLine(), nullptr);
}

TEST_F(DragEvents, TheCursorTable)
{
    using S = zel_TreeView::DragState;
    struct Case {
        S state;
        bool accepted;
        bool component;
        const wchar_t* cursor;
    };
    const Case cases[] = {
        {S::CopyDrag, true, true, L"OKCOPYCURSORCOMPONENT"},
        {S::CopyDrag, true, false, L"OKCOPYCURSOR"},
        {S::Insert, true, true, L"INSERTOKCOMPONENT"},
        {S::Insert, true, false, L"INSERTOK"},
        {S::MoveDrag, true, true, L"MOVEOKCOMPONENT"},
        {S::MoveDrag, true, false, L"MOVEOK"},
        {S::Idle, true, false, L"OKCURSOR"},
        {S::CopyDrag, false, true, L"STOPCOPYCURSOR"},
        {S::Insert, false, false, L"INSERTSTOP"},
        {S::MoveDrag, false, true, L"MOVESTOP"},
        {S::DataTo, false, false, L"STOPCURSOR"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(zel_TreeView::dragCursorFor(c.state, c.accepted, c.component), c.cursor) << c.cursor;
}

TEST_F(DragEvents, AMoveDropLinksTheObjectUnderTheTarget)
{
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    ASSERT_FALSE(holds(area1, instrument1, kLinked));
    dragAndDrop(view, instrument1, area1);
    EXPECT_TRUE(holds(area1, instrument1, kLinked));
    EXPECT_TRUE(holds(area2, instrument1, ow_LinkKind::STRUCTURE)) << "a drop links; it does not take the object away";
    EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::Idle);
    EXPECT_TRUE(cursorOf(view).empty());
}

// A drawing dragged onto an area in the tree is filed there, and the
// objects placed in it go below the area with it; an object the drawing
// does not hold stays where it was.
TEST_F(DragEvents, ADrawingDroppedOnAnAreaTakesItsPlacedObjectsAlong)
{
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    objects->addLinkType(zel_TokenString("ZEL-AREA;CadDrawing;1:n;STRUCTURE;", ";"));
    zel_ObjectManager::discardSessionTables();
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    drawing->setName(zel_UcString(L"Plan 1"));
    project->addWorldObject(drawing);
    auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
    instrument2->addObjectGraphic(graphic);
    drawing->addXCadObject(graphic);
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    ASSERT_FALSE(holds(area1, instrument2, kLinked));

    dragAndDrop(view, drawing, area1);

    EXPECT_TRUE(holds(area1, drawing, ow_LinkKind::STRUCTURE));
    EXPECT_TRUE(holds(area1, instrument2, kLinked)) << "the drawing's object goes along";
    EXPECT_TRUE(holds(area2, instrument2, ow_LinkKind::STRUCTURE)) << "and keeps its other owner";
    EXPECT_FALSE(holds(area1, instrument1, kLinked)) << "an object the drawing does not hold stays";
    objects->clearLinkTypes();
    zel_ObjectManager::discardSessionTables();
}

TEST_F(DragEvents, DropsThatDoNothing)
{
    struct Case {
        const char* what;
        std::function<void(zel_TreeView*)> run;
    };
    const std::vector<Case> cases = {
        {"press and release in one place",
         [&](zel_TreeView* view) {
             press(view, pipe1);
             release(view, pipe1);
         }},
        {"dropped on itself",
         [&](zel_TreeView* view) {
             press(view, pipe1);
             moveTo(view, unit2);
             release(view, pipe1);
         }},
        {"release after a double click",
         [&](zel_TreeView* view) {
             press(view, pipe1);
             moveTo(view, unit2);
             const auto at = pointOf(view, pipe1);
             view->leftButtonDoubleClick(at.first, at.second);
             release(view, unit2);
         }},
        {"read-only session",
         [&](zel_TreeView* view) {
             ow_KernelState::instance().setReadOnly(true);
             dragAndDrop(view, pipe1, unit2);
         }},
        {"a tree of major objects",
         [&](zel_TreeView*) {
             zel_TreeView* major = buildView(treetest::kMajorTree, 3, pipe1);
             press(major, pipe1);
             EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::Idle);
         }},
    };
    for (const Case& c : cases) {
        zel_TreeView* view = buildView(treetest::kStructureTree, 3);
        const int before = subCount(unit2, kLinked);
        c.run(view);
        EXPECT_EQ(subCount(unit2, kLinked), before) << c.what;
        EXPECT_FALSE(holds(unit2, pipe1, kLinked)) << c.what;
        ow_KernelState::instance().setReadOnly(false);
        zel_TreeView::setDragState(zel_TreeView::Idle);
        holdKeys({kLeftButton}, false);
    }
}

TEST_F(DragEvents, WithoutTheLinkRightTheMoveWarnsAndTheDropIsRefused)
{
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    refuseTypeRights();
    press(view, pipe1);
    moveTo(view, unit2);
    EXPECT_TRUE(shown(L"SYSWARNING_NO_CREATE_RIGHT"));
    EXPECT_EQ(cursorOf(view), L"MOVESTOP");
    release(view, unit2);
    EXPECT_FALSE(holds(unit2, pipe1, kLinked));
}

// Without an object manager the drop once linked by structure without any
// rights test: the rights hold there too.
TEST_F(DragEvents, WithoutAnObjectManagerTheDropStillTestsTheLinkRight)
{
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    ow_GlobalContext::instance().setObjectManager(nullptr);
    refuseTypeRights();
    holdKeys({ui::kKeyControl});
    const int before = subCount(unit2, kLinked);
    dragAndDrop(view, pipe1, unit2);
    ow_GlobalContext::instance().setObjectManager(objects);
    EXPECT_EQ(subCount(unit2, kLinked), before);
    EXPECT_TRUE(shown(L"SYSWARNING_NO_CREATE_RIGHT"));
}

TEST_F(DragEvents, ACopyDropPastesCopiesAsManyAsAnswered)
{
    struct Case {
        std::vector<std::wstring> answers;  // none: the question is cancelled
        bool ask;
        int copies;
    };
    const Case cases[] = {
        {{}, false, 1}, {{L"3"}, true, 3}, {{L"0"}, true, 1}, {{L"many"}, true, 1}, {{}, true, 0},
    };
    for (const Case& c : cases) {
        zel_TreeView* view = buildView(treetest::kStructureTree, 3);
        mainView.answers.assign(c.answers.begin(), c.answers.end());
        const int before = subCount(unit2, kLinked);
        holdKeys({ui::kKeyControl});
        if (c.ask)
            holdKeys({ui::kKeyShift});
        dragAndDrop(view, valve, area2);
        holdKeys({ui::kKeyControl, ui::kKeyShift}, false);
        EXPECT_EQ(subCount(area2, kLinked), 3 + c.copies) << c.copies << " copies asked " << c.ask;
        EXPECT_EQ(subCount(unit2, kLinked), before) << "the original stays";
        // Take the copies away again for the next case.
        for (int kind : {int(ow_LinkKind::STRUCTURE), int(ow_LinkKind::COMPOSITE)}) {
            vc_Collection<zel_PropertyObject> subs;
            area2->collectSubObjects(subs, kind, zel_TypeNumberList(), zel_TypeNumberList());
            for (std::uint32_t i = 0; i < subs.count(); ++i)
                if (subs.at(i)->type() == zel_String("ZEL-VALV"))
                    area2->removeSubObject(subs.at(i), kind);
        }
    }
}

// The objects linked directly below the object, and those of them that
// were not among the ones before.
std::vector<zel_PropertyObject*> directlyBelow(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> subs;
    object->collectSubObjects(subs, kLinked, zel_TypeNumberList(), zel_TypeNumberList());
    std::vector<zel_PropertyObject*> list;
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        list.push_back(subs.at(i));
    return list;
}
std::vector<zel_PropertyObject*> addedBelow(zel_PropertyObject* object, const std::vector<zel_PropertyObject*>& before)
{
    std::vector<zel_PropertyObject*> added;
    for (zel_PropertyObject* sub : directlyBelow(object))
        if (std::find(before.begin(), before.end(), sub) == before.end())
            added.push_back(sub);
    return added;
}

// A copy drop opens the copy dialog on the dragged object: cancelling it
// gives up the copy; what the user chooses there besides the object is
// copied with it. No structure question is asked.
TEST_F(DragEvents, ACopyDropOpensTheCopyDialogAndCopiesWhatTheUserChoseThere)
{
    struct Case {
        const char* what;
        int answer;
        bool withPump;
        int copies;     // new objects directly below the target
        int belowCopy;  // structure objects below the copy
    };
    const Case cases[] = {
        {"the dialog cancelled", VirtualCmdSystem::COPY_CANCELLED, false, 0, 0},
        {"the unit alone", VirtualCmdSystem::COPY_DONE, false, 1, 0},
        {"the unit and its pump chosen", VirtualCmdSystem::COPY_DONE, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_TreeView* view = buildView(treetest::kStructureTree, 3);
        const std::vector<zel_PropertyObject*> before = directlyBelow(area2);
        commands.copyDialogs.clear();
        commands.copyDialogAnswer = c.answer;
        commands.copyDialogChoice.clear();
        if (c.withPump)
            commands.copyDialogChoice.push_back(pump);
        ui::Core::instance().script().clear();
        const std::size_t questions = ui::Core::instance().questions().size();
        holdKeys({ui::kKeyControl});
        dragAndDrop(view, unit1, area2);
        holdKeys({ui::kKeyControl}, false);
        ASSERT_EQ(commands.copyDialogs.size(), 1u) << "the copy dialog was opened once";
        EXPECT_EQ(commands.copyDialogs[0], (std::vector<zel_PropertyObject*>{unit1}));
        EXPECT_EQ(ui::Core::instance().questions().size(), questions) << "no structure question";
        const std::vector<zel_PropertyObject*> added = addedBelow(area2, before);
        ASSERT_EQ(int(added.size()), c.copies);
        if (c.copies == 0)
            continue;
        EXPECT_TRUE(added[0]->type() == zel_String("ZEL-UNIT"));
        EXPECT_EQ(int(directlyBelow(added[0]).size()), c.belowCopy);
    }
    commands.copyDialogAnswer = VirtualCmdSystem::COPY_DONE;
    commands.copyDialogChoice.clear();
}

// A construction set's copy drop asks whether its structure goes along,
// without the copy dialog: cancel gives up the copy, no copies the set
// alone, yes its whole structure with it.
TEST_F(DragEvents, AConstructionSetsCopyDropAsksForItsStructure)
{
    unit1->setType("ZEL-CSET");
    // The pipes and the pump below the set, by type.
    const auto typesBelow = [](zel_PropertyObject* object) {
        std::vector<std::string> types;
        for (zel_PropertyObject* sub : directlyBelow(object))
            if (sub->type() == zel_String("ZEL-PIPE") || sub->type() == zel_String("ZEL-PUMP"))
                types.emplace_back(sub->type().asChar());
        std::sort(types.begin(), types.end());
        return types;
    };
    const std::vector<std::string> structure = typesBelow(unit1);
    ASSERT_EQ(structure, (std::vector<std::string>{"ZEL-PIPE", "ZEL-PIPE", "ZEL-PIPE", "ZEL-PUMP"}));
    struct Case {
        const char* what;
        int button;
        int copies;
        std::vector<std::string> belowCopy;
    };
    const Case cases[] = {
        {"cancel", 3, 0, {}},
        {"no: the set alone", 2, 1, {}},
        {"yes: the set and its structure", 1, 1, structure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_TreeView* view = buildView(treetest::kStructureTree, 3);
        const std::vector<zel_PropertyObject*> before = directlyBelow(area2);
        commands.copyDialogs.clear();
        ui::Core::instance().script().clear();
        ui::Core::instance().script().answer(c.button);
        holdKeys({ui::kKeyControl});
        dragAndDrop(view, unit1, area2);
        holdKeys({ui::kKeyControl}, false);
        EXPECT_TRUE(ui::Core::instance().script().empty()) << "the structure question was asked";
        EXPECT_TRUE(commands.copyDialogs.empty()) << "no copy dialog for a construction set";
        const std::vector<zel_PropertyObject*> added = addedBelow(area2, before);
        ASSERT_EQ(int(added.size()), c.copies);
        if (c.copies > 0)
            EXPECT_EQ(typesBelow(added[0]), c.belowCopy);
    }
}

// A copy drop hands the copies it pasted, never the dragged original, to
// the merge by the database copy's rules, with the view as the owner of the
// choice; a drop that pasted nothing merges nothing.
TEST_F(DragEvents, ACopyDropMergesThePastedCopiesByTheDatabaseCopysRules)
{
    struct Call {
        std::vector<zel_PropertyObject*> objects;
        std::wstring file;
        VWindow* parent;
        bool allSwitches;
    };
    std::vector<Call> calls;
    const gi_CheckOutMerge::Merge previous = gi_CheckOutMerge::setMerge(
        [&](const vc_Collection<zel_PropertyObject>& objects, const vc_String& file, VWindow* parent, bool deleter,
            bool graphics, bool connections, bool deleteMerged) {
            Call call{{}, file.wstr(), parent, deleter && graphics && connections && deleteMerged};
            for (std::uint32_t i = 0; i < objects.count(); ++i)
                call.objects.push_back(objects.at(i));
            calls.push_back(call);
            return true;
        });
    struct Case {
        const char* what;
        zel_PropertyObject* dragged;
        std::vector<int> answers;  // the questions' buttons
        std::size_t merges;
    };
    const Case cases[] = {
        {"a valve copied", valve, {}, 1},
        {"a unit whose copy dialog is cancelled", unit1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        zel_TreeView* view = buildView(treetest::kStructureTree, 3);
        ui::Core::instance().script().clear();
        for (int answer : c.answers)
            ui::Core::instance().script().answer(answer);
        commands.copyDialogAnswer = c.merges == 0 ? VirtualCmdSystem::COPY_CANCELLED : VirtualCmdSystem::COPY_DONE;
        holdKeys({ui::kKeyControl});
        dragAndDrop(view, c.dragged, area2);
        holdKeys({ui::kKeyControl}, false);
        ASSERT_EQ(calls.size(), c.merges);
        if (c.merges == 0)
            continue;
        ASSERT_EQ(calls[0].objects.size(), 1u);
        zel_PropertyObject* copy = calls[0].objects[0];
        EXPECT_NE(copy, c.dragged) << "the copy, not the original";
        EXPECT_TRUE(holds(area2, copy, kLinked)) << "the copy pasted under the target";
        EXPECT_TRUE(copy->type() == c.dragged->type());
        EXPECT_EQ(calls[0].file, L"\\DBCOPY.MRG");
        EXPECT_EQ(calls[0].parent, static_cast<VWindow*>(view));
        EXPECT_TRUE(calls[0].allSwitches);
    }
    commands.copyDialogAnswer = VirtualCmdSystem::COPY_DONE;
    gi_CheckOutMerge::setMerge(previous);
}

TEST_F(DragEvents, InsertModeCyclesWithTabAndStaysOnAfterADrop)
{
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    mainView.picked = {valve, instrument1, device};
    EXPECT_TRUE(view->onCharacter(0x2D));  // Insert
    EXPECT_EQ(mainView.pickRequests, std::vector<std::wstring>{L"|one"}) << "the main view's object manager chose";
    EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::Insert);
    EXPECT_EQ(zel_TreeView::draggedObject, valve);
    EXPECT_FALSE(view->askCount());

    const std::vector<zel_PropertyObject*> tabs = {instrument1, device, valve};
    for (zel_PropertyObject* expected : tabs) {
        EXPECT_TRUE(view->onCharacter(0x09));
        EXPECT_EQ(zel_TreeView::draggedObject, expected) << treetest::narrow(expected->name());
    }
    view->onCharacter(0x4009);  // Shift+Tab on the first: the key goes to the dialog
    EXPECT_EQ(view->insertIndex(), 0);
    EXPECT_EQ(zel_TreeView::draggedObject, valve);

    // A click in insert mode inserts and insert mode stays.
    const int before = subCount(area1, kLinked);
    press(view, area1);
    release(view, area1);
    EXPECT_EQ(subCount(area1, kLinked), before + 1);
    EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::Insert);

    EXPECT_TRUE(view->onCharacter(0x1B));  // Esc
    EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::Idle);
    EXPECT_EQ(view->insertList().count(), 0u);
}

// The insert commands ask the main view's object manager (several objects
// for a structure insert) and start insert mode only with a pick.
TEST_F(DragEvents, InsertCommandsAskTheMainViewsObjectManager)
{
    struct Row {
        const char* name;
        bool structure;
        bool pick;
        const wchar_t* request;
        bool askCount;
    };
    const Row rows[] = {
        {"under the project", false, true, L"|one", false},
        {"under a structure", true, true, L"|several", true},
        {"nothing picked", false, false, L"|one", false},
    };
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mainView.pickRequests.clear();
        mainView.picked.clear();
        if (row.pick)
            mainView.picked = {valve};
        if (row.structure)
            view->insertUnderStructure(ow_LinkKind::STRUCTURE);
        else
            view->insertUnderProject(0);
        EXPECT_EQ(mainView.pickRequests, std::vector<std::wstring>{row.request});
        EXPECT_EQ(view->askCount(), row.askCount);
        EXPECT_EQ(zel_TreeView::dragState(), row.pick ? zel_TreeView::Insert : zel_TreeView::Idle);
        EXPECT_EQ(view->insertList().count(), row.pick ? 1u : 0u);
        view->onCharacter(0x1B);  // Esc
    }
}

TEST_F(DragEvents, DataToStaysOnForFurtherClicksAndDataFromEndsAfterOne)
{
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    valve->setPropertyText(vc_String(L"DESCRIPTION"), vc_String(L"from the valve"), false);
    for (zel_PropertyObject* target : {pipe1, pipe2, pipe3})
        target->setPropertyText(vc_String(L"DESCRIPTION"), vc_String(L"old"), false);

    view->treeControl()->selectObject(valve);
    view->beginDataTo();
    EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::DataTo);
    EXPECT_EQ(giu_GuiContext::instance().transferSource(), valve);
    EXPECT_EQ(cursorOf(view), L"DATATOOK");
    for (zel_PropertyObject* target : {pipe1, pipe2}) {
        moveTo(view, target);
        EXPECT_EQ(cursorOf(view), L"DATATOOK");
        press(view, target);
        release(view, target);
        EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::DataTo);
    }
    // Objects of another type: the main view asks; no carries nothing.
    EXPECT_EQ(mainView.questions.size(), 2u);
    EXPECT_EQ(pipe1->getPropertyValue(L"DESCRIPTION").wstr(), L"old");

    mainView.yes = true;
    press(view, pipe1);
    release(view, pipe1);
    EXPECT_EQ(pipe1->getPropertyValue(L"DESCRIPTION").wstr(), L"from the valve");

    view->onCharacter(0x1B);
    view->treeControl()->selectObject(pipe3);
    view->beginDataFrom();
    press(view, valve);
    release(view, valve);
    EXPECT_EQ(pipe3->getPropertyValue(L"DESCRIPTION").wstr(), L"from the valve");
    EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::Idle);
}

TEST_F(DragEvents, ADoubleClickRunsTheHandlerAndSwallowsTheRelease)
{
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    int calls = 0;
    view->setDoubleClickHandler(host.get(), [&](VObject*) { return ++calls > 0; });
    const auto at = pointOf(view, pipe1);
    EXPECT_TRUE(view->onDoubleClick(at.first, at.second));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(view->drop(at.first + 40, at.second + 40));
    EXPECT_TRUE(view->drop(at.first, at.second));
}

using KeyEvents = EventWorld;

TEST_F(KeyEvents, KeysReachTheirCommands)
{
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    view->treeControl()->selectObject(pipe2);
    EXPECT_TRUE(view->onCharacter(0x200D));  // Ctrl+Enter
    ASSERT_EQ(mainView.edited.size(), 1u);
    EXPECT_EQ(mainView.edited[0], pipe2);

    giu_GuiContext::instance().setAppMode(1);
    EXPECT_FALSE(view->onCharacter(0x200D));  // goes on, and no key below takes it
    EXPECT_FALSE(view->onCharacter(0x2D));
    giu_GuiContext::instance().setAppMode(0);

    EXPECT_FALSE(view->onCharacter('Q'));
    EXPECT_TRUE(view->onCharacter(0x2E));  // Delete on the root's child pipe2
    EXPECT_FALSE(holds(unit1, pipe2, ow_LinkKind::STRUCTURE));
}
}  // namespace zel_TreeView_events_test_cpp
