// The work-copy submenu of a property object's popup and the object command
// buttons of its dialog: when the submenu is offered and what is enabled,
// what its entries do, how a drawing command ends the dialog chain, and how
// the dialogs give the drawing the screen while a drawing command runs.

#include "../../objinfo/tests/plant_object_popup_world.h"

#include "SimulatedCadHost.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "kit_Notifier.h"
#include "kit_Window.h"
#include "mi_KitMessageBoxes.h"
#include "ow_GlobalContext.h"
#include "ui_Core.h"
#include "zel_InfoManager.h"
#include "zel_ObjectWithGraphicInfo.h"
#include "zel_PropertyObjectInfo.h"
#include "zel_TableLine.h"
#include "zel_TreeDialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace graphic_object_work_copy_test_cpp {

using objtest::Lines;

// A dialog that counts how often it was closed.
class CountingDialog : public VDialog {
public:
    CountingDialog(VWindow* owner) : VDialog(VFrame{0, 0, 200, 100}, owner, VDialog::kDialogStyle) {}
    int close() override
    {
        ++closed;
        return VDialog::close();
    }
    int closed = 0;
};

// The command system as the drawing buttons reach it: each call recorded,
// each answered with the given run result.
class RecordingCommands : public VirtualCmdSystem {
public:
    struct Call {
        DrawingView view;
        zel_PropertyObject* object;
        bool currentDrawingOnly;
    };
    explicit RecordingCommands(int answer) : m_answer(answer) { ow_GlobalContext::instance().setCmdSystem(this); }
    ~RecordingCommands() override { ow_GlobalContext::instance().setCmdSystem(nullptr); }
    int showInDrawing(DrawingView view, zel_PropertyObject* object, bool currentDrawingOnly) override
    {
        calls.push_back({view, object, currentDrawingOnly});
        return m_answer;
    }
    std::vector<Call> calls;

private:
    int m_answer;
};

class GraphicWorkCopyTest : public plantobjectpopuptest::PlantObjectPopupTest {
protected:
    void TearDown() override
    {
        giu_GuiContext::instance().setAppMode(0);
        PlantObjectPopupTest::TearDown();
    }
    // The popup of the object as a tree (or the given owner) asks for it.
    Lines menuOf(zel_PropertyObject* shown, VWindow* from)
    {
        zel_PropertyObjectInfo info(from);
        info.bindObject(shown);
        VPopupMenu menu;
        EXPECT_EQ(info.showPopupMenu(0, 0, &menu, 0), &menu);
        return infotest::menuLines(menu);
    }
    static Lines allEntries(const Lines& off = {})
    {
        Lines lines = {"--", "MENU_WORK_COPY"};
        for (const char* key : {"MENU_CHECK_OUT", "MENU_CHECK_IN", "MENU_CHECK_SYNC", "MENU_CHECK_IN_DWG",
                                "MENU_CHECK_COPY", "MENU_DEL_LOCKS", "MENU_SET_LOCKS", "MENU_DEL_ACTIVECHECKOUT"}) {
            std::string line = std::string("  ") + key;
            for (const std::string& o : off)
                if (o == key)
                    line += " (off)";
            lines.push_back(line);
        }
        return lines;
    }
    // A plant object is neither a project nor a drawing: it is not checked
    // in, synchronised or checked in as a drawing.
    static Lines plantEntries(Lines off = {})
    {
        off.insert(off.end(), {"MENU_CHECK_IN", "MENU_CHECK_SYNC", "MENU_CHECK_IN_DWG"});
        return allEntries(off);
    }
};

TEST_F(GraphicWorkCopyTest, TheSubmenuIsOfferedOnlyInWorkCopyModeToATreeWithoutHostOrProjectManager)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    VWindow table;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        zel_PropertyObject* shown;
        VWindow* from;
        bool offered;
    };
    const Case cases[] = {
        {"work copies on, from a tree", [&] { setVariable("QUINTAR", std::string("ON")); }, pump, &tree, true},
        {"work copies off", [&] { setVariable("QUINTAR", std::string("OFF")); }, pump, &tree, false},
        {"no setting", [&] { setVariable("QUINTAR", std::nullopt); }, pump, &tree, false},
        {"from a table", [&] { setVariable("QUINTAR", std::string("ON")); }, pump, &table, false},
        {"from the main view", [&] { setVariable("QUINTAR", std::string("ON")); }, pump, nullptr, false},
        {"no object", [&] { setVariable("QUINTAR", std::string("ON")); }, nullptr, &tree, false},
        {"a CAD host", [&] { withCadHost(true); }, pump, &tree, false},
        {"the project manager",
         [&] {
             withCadHost(false);
             giu_GuiContext::instance().setAppMode(1);
         },
         pump, &tree, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_EQ(menuOf(c.shown, c.from), c.offered ? plantEntries() : Lines{});
    }
}

TEST_F(GraphicWorkCopyTest, RightsAndReadOnlySessionsDisableTheEntries)
{
    setVariable("QUINTAR", std::string("ON"));
    zel_WorldObject* pump = object("ZEL-PUMP");

    // The entries follow the rights object: a project may be checked in
    // and synchronised, a plant object not; the deletion of the active
    // check-out has no rights test.
    EXPECT_EQ(menuOf(currentProject(), &tree), allEntries({"MENU_CHECK_IN_DWG"}));
    EXPECT_EQ(menuOf(pump, &tree), plantEntries());

    // A read-only session: the submenu and its last entry are off.
    readOnly(true);
    Lines expected = plantEntries({"MENU_DEL_ACTIVECHECKOUT"});
    expected[1] = "MENU_WORK_COPY (off)";
    EXPECT_EQ(menuOf(pump, &tree), expected);
}

TEST_F(GraphicWorkCopyTest, WithoutAMenuTheDialogMakesAndKeepsOne)
{
    setVariable("QUINTAR", std::string("ON"));
    zel_PropertyObjectInfo info(&tree);
    info.bindObject(object("ZEL-PUMP"));
    VMenu* made = info.showPopupMenu(0, 0, nullptr, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(infotest::menuLines(*made), plantEntries());
}

TEST_F(GraphicWorkCopyTest, TheEntriesRunTheirOperationOnTheCurrentObjectAndAnswerOne)
{
    setVariable("QUINTAR", std::string("ON"));
    zel_WorldObject* pump = object("ZEL-PUMP");
    zel_WorldObject* seal = object("ZEL-SEAL", pump);
    zel_PropertyObjectInfo info(&tree);
    info.bindObject(pump);
    VPopupMenu menu;
    info.showPopupMenu(0, 0, &menu, 0);
    VPopupMenu* work = menu.itemAt(menu.count() - 1)->submenu();
    ASSERT_NE(work, nullptr);

    // The lock entries run with the busy cursor and leave it off again.
    work->itemAt(6)->choose();  // MENU_SET_LOCKS
    EXPECT_TRUE(pump->hasCheckOutMark());
    EXPECT_TRUE(seal->hasCheckOutMark()) << "the objects below too";
    EXPECT_FALSE(VNotifier::instance().isBusy());
    EXPECT_EQ(info.onDeleteLocks(), 1);
    EXPECT_FALSE(pump->hasCheckOutMark());
    EXPECT_FALSE(VNotifier::instance().isBusy());

    pump->setActiveCheckOut(true);
    work->itemAt(7)->choose();  // MENU_DEL_ACTIVECHECKOUT
    EXPECT_FALSE(pump->isActiveCheckOut());

    // An entry chosen in a read-only session runs nothing, whatever the
    // menu showed when it was made.
    pump->setActiveCheckOut(true);
    readOnly(true);
    work->itemAt(7)->choose();
    EXPECT_TRUE(pump->isActiveCheckOut());
    readOnly(false);

    // Without an object every handler does nothing and answers 1.
    zel_PropertyObjectInfo empty;
    for (int (zel_PropertyObjectInfo::*handler)() :
         {&zel_PropertyObjectInfo::onCheckOut, &zel_PropertyObjectInfo::onCheckIn, &zel_PropertyObjectInfo::onCheckSync,
          &zel_PropertyObjectInfo::onCheckInDrawing, &zel_PropertyObjectInfo::onCheckCopy,
          &zel_PropertyObjectInfo::onDeleteLocks, &zel_PropertyObjectInfo::onSetLocks,
          &zel_PropertyObjectInfo::onDeleteActiveCheckOut})
        EXPECT_EQ((empty.*handler)(), 1);
}

TEST_F(GraphicWorkCopyTest, ResultFourClosesTheDialogChainDownToTheMainView)
{
    setVariable("VRF_PATH", infotest::layerLayouts());
    infotest::MainViewScope main;
    CountingDialog outer(&main.view());
    ASSERT_EQ(outer.parentWindow(), &main.view());
    CountingDialog middle(&outer);
    zel_ObjectWithGraphicInfo info(&middle);
    info.loadDialog(L"igendlgc.vrf", L"ZElHTObject");
    ASSERT_NE(info.loadedDialog(), nullptr);
    ASSERT_EQ(info.parentWindow(), &middle);

    info.finishObjectCommand(0);
    EXPECT_EQ(outer.closed + middle.closed, 0) << "any other result leaves the dialogs open";
    EXPECT_EQ(info.wasCancelled(), 0);

    info.finishObjectCommand(4);
    EXPECT_EQ(outer.closed, 1) << "the last window below the main view";
    EXPECT_EQ(middle.closed, 0);
}

TEST_F(GraphicWorkCopyTest, DrawingButtonsWithoutADrawingCommandLeaveTheDialogOpen)
{
    setVariable("VRF_PATH", infotest::layerLayouts());
    zel_WorldObject* pump = object("ZEL-PUMP");
    CountingDialog outer(nullptr);
    zel_PropertyObjectInfo info(&outer);
    info.loadDialog(L"igendlgc.vrf", L"ZElObject");
    ASSERT_NE(info.loadedDialog(), nullptr);
    info.setUpControls(pump);
    // No command system is installed in this layer's tests: nothing runs.
    info.onViewInDrawing();
    info.onPanObject();
    info.onPreview();
    info.onHighlightObjects();
    // The object's graphics open in the object slide manager, closed here.
    std::string slides;
    ui::Core::instance()
        .script()
        .then([&] {
            VWindow* shown = VNotifier::instance().modalTop();
            slides = shown != nullptr ? shown->classOf().name() : "none";
        })
        .close();
    info.onAllGraphics();
    EXPECT_EQ(slides, "zel_GraphicManagementInfo");
    EXPECT_EQ(outer.closed, 0);
    EXPECT_EQ(info.wasCancelled(), 0);

    // The tree button opens the tree dialog for the root object, except in
    // the project manager.
    ui::Core& core = ui::Core::instance();
    std::string top;
    core.script().then([&] {
        VWindow* shown = VNotifier::instance().modalTop();
        top = shown != nullptr ? shown->classOf().name() : "none";
        shown->close();
    });
    auto* treeButton = kit_cast<VButton>(info.findControl(L"treebutton"));
    ASSERT_NE(treeButton, nullptr);
    treeButton->clicked();
    EXPECT_EQ(top, "zel_TreeDialog");
    EXPECT_TRUE(core.script().empty());

    giu_GuiContext::instance().setAppMode(1);
    info.onTreeButton();  // nothing runs: the script has no step for it
}

// The graphics button of the dialog opens the object slide manager for a
// plant object; the dialog's tree may lead to an object without graphic
// entries (a table line here), for which the user is told why nothing opens.
TEST_F(GraphicWorkCopyTest, TheGraphicsButtonOpensTheSlidesOrSaysWhyNot)
{
    setVariable("VRF_PATH", infotest::layerLayouts());
    infotest::MainViewScope main;
    main.view().setMessageBoxes(new mi_KitMessageBoxes(&main.view()));
    ui::Core& core = ui::Core::instance();
    zel_TableLine line;
    zel_PropertyObject* pump = object("ZEL-PUMP");
    for (zel_PropertyObject* shownObject : {pump, static_cast<zel_PropertyObject*>(&line)}) {
        SCOPED_TRACE(shownObject == pump ? "a plant object" : "a table line");
        zel_PropertyObjectInfo info(&main.view());
        info.loadDialog(L"igendlgc.vrf", L"ZElObject");
        ASSERT_NE(info.loadedDialog(), nullptr);
        info.setUpControls(shownObject);
        auto* button = kit_cast<VButton>(info.findControl(L"allgraphics"));
        ASSERT_NE(button, nullptr) << "the layout has the button";
        EXPECT_TRUE(button->isEnabled());
        const std::size_t boxes = core.messageBoxes().size();
        std::string shown = "nothing";
        if (shownObject == pump)
            core.script().then([&] {
                VWindow* top = VNotifier::instance().modalTop();
                shown = top != nullptr ? top->classOf().name() : "none";
                if (top != nullptr)
                    top->close();
            });
        else
            core.script().answer(1);
        button->clicked();
        if (shownObject == pump) {
            EXPECT_EQ(shown, "zel_GraphicManagementInfo");
            EXPECT_EQ(core.messageBoxes().size(), boxes);
        } else {
            ASSERT_EQ(core.messageBoxes().size(), boxes + 1);
            EXPECT_EQ(core.messageBoxes().back().text, L"INFO_OBJECT_HAS_NO_GRAPHICS");
        }
        core.script().clear();
    }
}

}  // namespace graphic_object_work_copy_test_cpp

namespace graphic_object_work_copy_test_cpp {

// The buttons reach the drawing commands through the command system: zoom,
// pan and preview of the shown object; a run result of 4 (the CAD host opens
// another drawing) ends the dialog chain, any other leaves it open.
TEST_F(GraphicWorkCopyTest, DrawingButtonsRunTheDrawingCommandsThroughTheCommandSystem)
{
    setVariable("VRF_PATH", infotest::layerLayouts());
    zel_WorldObject* pump = object("ZEL-PUMP");
    using View = VirtualCmdSystem::DrawingView;
    for (const int answer : {1, 4}) {
        SCOPED_TRACE(answer);
        infotest::MainViewScope main;
        CountingDialog outer(&main.view());
        zel_PropertyObjectInfo info(&outer);
        info.loadDialog(L"igendlgc.vrf", L"ZElObject");
        ASSERT_NE(info.loadedDialog(), nullptr);
        info.setUpControls(pump);
        RecordingCommands commands(answer);
        info.onPreview();
        info.onViewInDrawing();
        info.onPanObject();
        ASSERT_EQ(commands.calls.size(), 3u);
        const View views[] = {View::Preview, View::Zoom, View::Pan};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(commands.calls[i].view, views[i]) << i;
            EXPECT_EQ(commands.calls[i].object, pump) << i;
            EXPECT_FALSE(commands.calls[i].currentDrawingOnly) << i;
        }
        EXPECT_EQ(outer.closed, answer == 4 ? 2 : 0) << "zoom and pan each end the chain on 4";
    }
}

// The user zooms to the object from an object dialog opened over another
// dialog while a CAD host is attached: both dialogs leave the screen and the
// kit's modal stack while the drawing command runs (the main view takes the
// input), come back after it with the outer run going on, and the object
// dialog runs anew; its OK ends it as accepted and the outer dialog still
// waits for the user.
TEST_F(GraphicWorkCopyTest, ADrawingCommandTakesTheDialogsOffTheScreenAndBringsThemBack)
{
    setVariable("VRF_PATH", infotest::layerLayouts());
    zel_WorldObject* pump = object("ZEL-PUMP");
    ui::Core& core = ui::Core::instance();
    infotest::MainViewScope main;
    SimulatedCadHost host;
    host.attach();
    CountingDialog outer(&main.view());
    zel_PropertyObjectInfo info(&outer);
    info.loadDialog(L"igendlgc.vrf", L"ZElObject");
    ASSERT_NE(info.loadedDialog(), nullptr);
    info.setUpControls(pump);

    struct DuringTheCommand {
        bool outerShown = true, infoShown = true;
        ui::Handle top = 1;
        bool mainViewTakesInput = false;
    } during;
    struct LookingCommands : RecordingCommands {
        LookingCommands(std::function<void()> look) : RecordingCommands(1), m_look(std::move(look)) {}
        int showInDrawing(DrawingView view, zel_PropertyObject* object, bool currentDrawingOnly) override
        {
            m_look();
            return RecordingCommands::showInDrawing(view, object, currentDrawingOnly);
        }
        std::function<void()> m_look;
    } commands([&] {
        during.outerShown = !outer.isHidden();
        during.infoShown = !info.isHidden();
        during.top = core.topModal();
        during.mainViewTakesInput = VNotifier::instance().modalTop() == nullptr;
    });

    int steps = 0;
    bool outerBackAndOn = false;
    int outerResult = 0;
    core.script()
        .then([&] {
            ++steps;
            info.showModal();
            // The object dialog's run was ended by its own new run's OK.
            EXPECT_EQ(info.wasAccepted(), 1);
            outerBackAndOn = !outer.isHidden() && core.topModal() == outer.handle();
        })
        .then([&] {
            ++steps;
            VWindow* zoom = info.findControl(L"viewobjectindrawing");
            ASSERT_NE(zoom, nullptr);
            EXPECT_TRUE(core.click(zoom->handle()));
        })
        .then([&] {
            ++steps;
            EXPECT_TRUE(!outer.isHidden()) << "the outer dialog is back";
            EXPECT_TRUE(!info.isHidden());
            EXPECT_EQ(core.topModal(), info.handle()) << "the object dialog runs anew on top";
            EXPECT_FALSE(core.isModalEnded(outer.handle())) << "the outer run goes on";
            EXPECT_TRUE(core.click(info.okButton()->handle()));
        })
        .then([&] {
            EXPECT_EQ(core.topModal(), outer.handle());
            outer.endModal(7);
        });
    outerResult = outer.modal();
    EXPECT_TRUE(core.script().empty());
    EXPECT_EQ(outerResult, 7) << "the outer dialog's caller saw its own end, not the suspend";
    EXPECT_EQ(steps, 3);
    ASSERT_EQ(commands.calls.size(), 1u);
    EXPECT_EQ(commands.calls[0].view, VirtualCmdSystem::DrawingView::Zoom);
    EXPECT_FALSE(during.outerShown);
    EXPECT_FALSE(during.infoShown);
    EXPECT_EQ(during.top, 0u) << "no modal run keeps the input from the drawing's windows";
    EXPECT_TRUE(during.mainViewTakesInput);
    EXPECT_TRUE(outerBackAndOn);
    EXPECT_EQ(outer.closed, 0);
    EXPECT_TRUE(core.modalStack().empty());

    // An embedded dialog leaves its suspend to the host: it is told before
    // the dialog goes and before it comes back, and its answer for the
    // return is the result.
    host.clearCalls();
    host.resumeAnswer = 5;
    info.setEmbedded(true, 0);
    const std::string window = std::to_string(info.handle());
    core.script().then([] { ADD_FAILURE() << "an embedded dialog does not run again"; });
    info.disableOtherWindows();
    EXPECT_EQ(info.enableOtherWindows(), 5);
    EXPECT_EQ(host.calls(), (std::vector<std::string>{"beginDialogSuspend", "setDialogSuspended " + window + " on",
                                                      "endDialogSuspend", "setDialogSuspended " + window + " off"}));
    EXPECT_FALSE(core.script().empty());
    core.script().clear();
    info.setEmbedded(false, 0);
    host.detach();
}

// A drawing command that had the host open another drawing (result 4) closes
// the outermost dialog below the main view while the dialogs are off the
// screen: every run of the chain ends, the one in between with Cancel, and
// nothing waits for a return.
TEST_F(GraphicWorkCopyTest, ClosingTheChainWhileTheDialogsAreOffTheScreenEndsEveryRun)
{
    setVariable("VRF_PATH", infotest::layerLayouts());
    zel_WorldObject* pump = object("ZEL-PUMP");
    ui::Core& core = ui::Core::instance();
    infotest::MainViewScope main;
    SimulatedCadHost host;
    host.attach();
    CountingDialog outer(&main.view());
    CountingDialog middle(&outer);
    zel_PropertyObjectInfo info(&middle);
    info.loadDialog(L"igendlgc.vrf", L"ZElObject");
    ASSERT_NE(info.loadedDialog(), nullptr);
    info.setUpControls(pump);
    RecordingCommands commands(4);

    int middleResult = 0;
    int infoResult = 0;
    core.script().then([&] { middleResult = middle.modal(); }).then([&] { infoResult = info.showModal(); }).then([&] {
        VWindow* zoom = info.findControl(L"viewobjectindrawing");
        ASSERT_NE(zoom, nullptr);
        EXPECT_TRUE(core.click(zoom->handle()));
    });
    const int outerResult = outer.modal();
    EXPECT_TRUE(core.script().empty()) << "no run waited for the user again";
    ASSERT_EQ(commands.calls.size(), 1u);
    EXPECT_EQ(outer.closed, 1) << "the outermost dialog below the main view";
    EXPECT_EQ(middle.closed, 0);
    EXPECT_EQ(outerResult, 0);
    EXPECT_EQ(middleResult, ui::kIdCancel);
    EXPECT_EQ(infoResult, 0);
    EXPECT_EQ(info.wasAccepted(), 0);
    EXPECT_TRUE(outer.isHidden() && middle.isHidden() && info.isHidden());
    EXPECT_TRUE(core.modalStack().empty());
    host.detach();
}

// A dialog of another user interface (a window the kit does not manage) in
// the chain is handed to the main view as it goes (kind 0) and as it comes
// back (kind 5); the kit's own dialogs are not.
TEST_F(GraphicWorkCopyTest, AForeignDialogInTheChainIsHandedToTheMainViewBothWays)
{
    setVariable("VRF_PATH", infotest::layerLayouts());
    zel_WorldObject* pump = object("ZEL-PUMP");
    ui::Core& core = ui::Core::instance();
    struct RecordingView : zel_InfoManager {
        int registerMfcWindow(std::uintptr_t window, int showCode) override
        {
            handed.emplace_back(window, showCode);
            return 1;
        }
        std::vector<std::pair<std::uintptr_t, int>> handed;
    } view;
    giu_GuiContext::instance().setMainView(&view);
    SimulatedCadHost host;
    host.attach();
    CountingDialog outer(nullptr);
    struct Plain : ui::WindowHandler {
        std::intptr_t handleMessage(ui::Handle, const ui::Message& message) override
        {
            return message.kind == ui::MsgKind::InitDialog ? 1 : 0;
        }
    } plain;
    ui::DialogTemplate form;
    form.title = L"Foreign";
    form.size = {100, 60};
    form.style = ui::style::Popup | ui::style::Caption;
    const ui::Handle foreign = core.createDialog(form, outer.handle(), &plain);
    ASSERT_FALSE(core.info(foreign)->kit);
    zel_PropertyObjectInfo info(&outer);
    info.loadDialog(L"igendlgc.vrf", L"ZElObject");
    ASSERT_NE(info.loadedDialog(), nullptr);
    info.setUpControls(pump);
    RecordingCommands commands(1);

    std::vector<std::pair<std::uintptr_t, int>> handedDuring;
    core.script()
        .then([&] { core.runModal(foreign, true); })
        .then([&] { info.showModal(); })
        .then([&] {
            VWindow* zoom = info.findControl(L"viewobjectindrawing");
            ASSERT_NE(zoom, nullptr);
            EXPECT_TRUE(core.click(zoom->handle()));
        })
        .then([&] {
            EXPECT_EQ(core.topModal(), info.handle());
            EXPECT_TRUE(core.isVisible(foreign)) << "back on the screen";
            handedDuring = view.handed;
            EXPECT_TRUE(core.click(info.okButton()->handle()));
        })
        .then([&] { core.endDialog(foreign, ui::kIdOk); })
        .then([&] { outer.endModal(0); });
    outer.modal();
    EXPECT_TRUE(core.script().empty());
    ASSERT_EQ(commands.calls.size(), 1u);
    const std::vector<std::pair<std::uintptr_t, int>> expected{{foreign, 0}, {foreign, 5}};
    EXPECT_EQ(handedDuring, expected);
    EXPECT_EQ(view.handed, expected);
    core.destroyWindow(foreign);
    host.detach();
    giu_GuiContext::instance().setMainView(nullptr);
}

}  // namespace graphic_object_work_copy_test_cpp
