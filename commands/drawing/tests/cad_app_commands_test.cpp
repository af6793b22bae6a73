// The coordinate-system, 3D and table commands of the CAD application: the
// questions and calls they make on the host, the 3D switch, the graphics
// the generation places, and what each does without a host.

#include "cad_message_world.h"

#include "CmdSystem.h"
#include "cm_Registration.h"
#include "giu_GuiContext.h"
#include "kit_Notifier.h"
#include "kit_Window.h"
#include "ui_Core.h"
#include "zel_Change3DGr.h"
#include "zel_ChangeUCSCmd.h"
#include "zel_CmdInterpreter.h"
#include "zel_Generate3DCmd.h"
#include "zel_InfoManager.h"
#include "zel_OpenTableCmd.h"
#include "zel_TableDialog.h"

#include <gtest/gtest.h>

namespace cad_app_commands_test_cpp {

using drawgtest::DrawGWorld;
using drawgtest::LoggingUcs;
using Lines = std::vector<std::string>;

class CadAppCommandsTest : public DrawGWorld {
protected:
    void TearDown() override
    {
        CmdSystem::setGenerate3D(true);
        DrawGWorld::TearDown();
    }
};

// ---- the user coordinate system ------------------------------------------------------------------------

TEST_F(CadAppCommandsTest, ThreePointsSetTheCoordinateSystemInTheOrderOriginAxisArea)
{
    withHost(true);
    LoggingUcs ucs(host);
    ow_UtilityContext::instance().setUcsInterface(&ucs);
    host.pointAnswers = {drawgtest::ScriptedHost::Xyz{1, 2, 3}, drawgtest::ScriptedHost::Xyz{4, 5, 6},
                         drawgtest::ScriptedHost::Xyz{7, 8, 9}};
    zel_ChangeUCSCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_GOLDEN("change_ucs.txt", host.transcript());
    EXPECT_TRUE(reports.events.empty());
}

TEST_F(CadAppCommandsTest, GivingUpAtAnyQuestionLeavesTheCoordinateSystemAlone)
{
    struct Case {
        int answered;  // questions answered before the user gives up
        std::size_t questions;
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}}) {
        SCOPED_TRACE(c.answered);
        host.clearCalls();
        withHost(true);
        LoggingUcs ucs(host);
        ow_UtilityContext::instance().setUcsInterface(&ucs);
        host.pointAnswers.clear();
        for (int i = 0; i < c.answered; ++i)
            host.pointAnswers.push_back(drawgtest::ScriptedHost::Xyz{double(i), double(i), double(i)});
        host.pointAnswers.push_back(std::nullopt);
        zel_ChangeUCSCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(host.only({"getPointWithPrompt"}).size(), c.questions);
        EXPECT_TRUE(host.only({"setUcs"}).empty());
        // The step after the question given up is not reached.
        EXPECT_EQ(command.stepCount(), int(c.questions) + 1);
        withHost(false);
    }
}

TEST_F(CadAppCommandsTest, WithoutHostOrCoordinateSystemsTheCommandSaysSoAndChangesNothing)
{
    // No host: nobody to ask; reported, not a crash.
    zel_ChangeUCSCmd noHost;
    EXPECT_EQ(noHost.run(), 1);
    // To the error file with its key, and to the user.
    ASSERT_EQ(reports.events.size(), 2u);
    EXPECT_TRUE(reports.has("[ERROR_NOCADAPPLICATION]")) << reports.events.front();

    // A host without coordinate systems: the three questions, then the report.
    reports.events.clear();
    withHost(true);
    host.pointAnswers = {drawgtest::ScriptedHost::Xyz{1, 0, 0}, drawgtest::ScriptedHost::Xyz{2, 0, 0},
                         drawgtest::ScriptedHost::Xyz{3, 0, 0}};
    zel_ChangeUCSCmd noUcs;
    EXPECT_EQ(noUcs.run(), 1);
    EXPECT_EQ(host.only({"getPointWithPrompt"}).size(), 3u);
    ASSERT_EQ(reports.events.size(), 2u);
    EXPECT_TRUE(reports.has("[ERROR_NOUCSINTERFACE]")) << reports.events.front();
}

// ---- the 3D switch -------------------------------------------------------------------------------------

TEST_F(CadAppCommandsTest, TheSwitchStartsOnAndEachMessageTurnsItOverAndSaysSo)
{
    withHost(true);
    ASSERT_TRUE(CmdSystem::generate3D());
    zel_Change3DGr first;
    EXPECT_EQ(first.run(), 1);
    EXPECT_FALSE(CmdSystem::generate3D());
    zel_Change3DGr second(first);
    EXPECT_EQ(second.run(), 1);
    EXPECT_TRUE(CmdSystem::generate3D());
    EXPECT_GOLDEN("switch3d.txt", host.transcript());
}

TEST_F(CadAppCommandsTest, WithoutHostTheSwitchStaysAndTheCommandSaysWhy)
{
    zel_Change3DGr command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(CmdSystem::generate3D());
    EXPECT_TRUE(reports.has("[ERROR_NOCADAPPLICATION]"));
}

// ---- the 3D generation ---------------------------------------------------------------------------------

TEST_F(CadAppCommandsTest, GenerationGivesOnlyObjectsWithout3DGraphicOneAtTheOrigin)
{
    withHost(true);
    // Pump and valve have 3D entries; the valve already has its 3D graphic;
    // the motor has no 3D entry; the unit is no object with graphics of its own.
    giveEntry(pump, threeD, 0, L"pump3d.dwg");
    giveEntry(valve, threeD, 0, L"valve3d.dwg");
    zel_XObjectGraphic* existing = giveGraphic(valve, threeD, true);
    ASSERT_NE(existing, nullptr);
    existing->addHandle(zel_UcString(host.addEntity({0, 0, 0}).c_str()));
    pick({pump, motor, valve, pumpGraphic});
    host.clearCalls();
    // The first shared key is the 3D one already; the generation makes it 3D again.
    zel_Generate3DCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_GOLDEN("generate3d.txt", host.transcript());
    EXPECT_GOLDEN("generate3d_db.txt", dump());
    EXPECT_TRUE(reports.events.empty()) << reports.events.front();
}

TEST_F(CadAppCommandsTest, WithEmptySharedKeysTheDefaultKeyMade3DIsUsed)
{
    withHost(true);
    keys().clear();
    zel_GraphicKey defaultKey;
    defaultKey.set3D(true);
    giveEntry(pump, defaultKey, 0, L"pump3d.dwg");
    pick({pump});
    zel_Generate3DCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(host.only({"insertBlock"}).size(), 1u);
    EXPECT_NE(pump->findObjectGraphic(defaultKey), nullptr);
}

TEST_F(CadAppCommandsTest, GenerationEndsWithoutChangeWhenNothingCanBeSelectedOrNoHost)
{
    giveEntry(pump, threeD, 0, L"pump3d.dwg");
    pick({pump});
    const std::string before = dump();
    zel_Generate3DCmd noHost;
    EXPECT_EQ(noHost.run(), 1);
    EXPECT_TRUE(reports.has("[ERROR_NOCADAPPLICATION]"));

    withHost(true);
    host.selectDrawingAnswer = 0;
    zel_Generate3DCmd refused;
    EXPECT_EQ(refused.run(), 1);
    EXPECT_EQ(host.calls(), (Lines{"startHostCommand", "selectDrawingEntities", "endHostCommand"}));
    EXPECT_EQ(dump(), before);
}

TEST_F(CadAppCommandsTest, CopyingTheGenerationReportsAndGivesAnEmptyCommand)
{
    zel_Generate3DCmd original;
    zel_Generate3DCmd copy(original);
    EXPECT_EQ(copy.interpreter(), nullptr);
    ASSERT_EQ(reports.events.size(), 1u);
    EXPECT_TRUE(reports.has("zel_Generate3DCmd operator= not implemented")) << reports.events.front();
}

// ---- the table of selected objects ---------------------------------------------------------------------

// A main view that counts the outside table dialogs asked for.
class CountingView : public zel_InfoManager {
public:
    void* newTableDialog() override
    {
        ++asked;
        return nullptr;
    }
    int asked = 0;
};

TEST_F(CadAppCommandsTest, TableWithoutMainViewOrHostEndsBeforeAskingForASelection)
{
    withHost(true);
    zel_OpenTableCmd noView;
    EXPECT_EQ(noView.run(), 1);
    EXPECT_EQ(host.calls(), (Lines{"startHostCommand", "endHostCommand"}));

    withHost(false);
    CountingView view;
    giu_GuiContext::instance().setMainView(&view);
    zel_OpenTableCmd noHost;
    EXPECT_EQ(noHost.run(), 1);
    giu_GuiContext::instance().setMainView(nullptr);
    EXPECT_EQ(view.asked, 0);
}

TEST_F(CadAppCommandsTest, TableShowsTheSelectedWorldObjectsOnceInTheOwnTableDialog)
{
    withHost(true);
    CountingView view;
    giu_GuiContext::instance().setMainView(&view);
    pick({pump, pumpGraphic, valve, motor});
    std::string shown;
    ui::Core::instance().script().then([&] {
        VWindow* top = VNotifier::instance().modalTop();
        shown = top != nullptr ? top->classOf().name() : "none";
        if (top != nullptr)
            top->close();
    });
    zel_OpenTableCmd command;
    EXPECT_EQ(command.run(), 1);
    giu_GuiContext::instance().setMainView(nullptr);
    EXPECT_EQ(view.asked, 1);
    EXPECT_EQ(shown, "zel_TableDialog");
    EXPECT_GOLDEN("open_table.txt", host.transcript());

    // A refused selection shows no table.
    host.clearCalls();
    host.selectAnswer = 0;
    shown.clear();
    zel_OpenTableCmd refused;
    giu_GuiContext::instance().setMainView(&view);
    EXPECT_EQ(refused.run(), 1);
    giu_GuiContext::instance().setMainView(nullptr);
    EXPECT_EQ(view.asked, 1);
    EXPECT_TRUE(shown.empty());
}

// A main view with a table dialog of its own (as an outside implementation
// lends one), handed back after use.
class LendingView : public zel_InfoManager {
public:
    void* newTableDialog() override
    {
        lent = std::make_unique<zel_TableDialog>();
        return lent.get();
    }
    void deleteTableDialog(void* dialog) override
    {
        handedBack = dialog == lent.get();
        lent.reset();
    }
    std::unique_ptr<zel_TableDialog> lent;
    bool handedBack = false;
};

TEST_F(CadAppCommandsTest, TableUsesTheMainViewsOwnTableDialogAndHandsItBack)
{
    withHost(true);
    LendingView view;
    giu_GuiContext::instance().setMainView(&view);
    pick({pump, valve});
    std::string shown;
    ui::Core::instance().script().then([&] {
        VWindow* top = VNotifier::instance().modalTop();
        shown = top != nullptr ? top->classOf().name() : "none";
        if (top != nullptr)
            top->close();
    });
    zel_OpenTableCmd command;
    EXPECT_EQ(command.run(), 1);
    giu_GuiContext::instance().setMainView(nullptr);
    EXPECT_EQ(shown, "zel_TableDialog");
    EXPECT_TRUE(view.handedBack);
    EXPECT_EQ(view.lent, nullptr);
}

// ---- the messages ----------------------------------------------------------------------------------------

TEST_F(CadAppCommandsTest, TheMessagesBuildTheirCommands)
{
    cm_registerPackage(cm_drawingPackage());
    for (const char* name : {"ChangeUCSCmd", "Switch3DGr", "Generate3DCmd", "OpenTable", "UpdtGrCmd", "ObjectInfoCmd",
                             "ObjectDataCmd", "DrawingAssCmd", "ExplorerCmd"}) {
        SCOPED_TRACE(name);
        zel_CmdInterpreter::Factory factory = zel_CmdInterpreter::messageFactory(name);
        ASSERT_NE(factory, nullptr);
        zel_CmdInterpreter interpreter;
        std::unique_ptr<zel_Command> command(factory(&interpreter));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->interpreter(), &interpreter);
    }
    // Through the interpreter: "UpdtGrCmd" needs no project and runs at once.
    withHost(true);
    host.selectDrawingAnswer = 0;
    zel_CmdInterpreter interpreter;
    interpreter.interpret(zel_UcString(L"UpdtGrCmd"));
    EXPECT_EQ(host.only({"selectDrawingEntities"}).size(), 1u);
    EXPECT_EQ(interpreter.currentCommand(), nullptr);

    std::unique_ptr<zel_Command> ucs(zel_CmdInterpreter::messageFactory("ChangeUCSCmd")(nullptr));
    EXPECT_NE(dynamic_cast<zel_ChangeUCSCmd*>(ucs.get()), nullptr);
    std::unique_ptr<zel_Command> table(zel_CmdInterpreter::messageFactory("OpenTable")(nullptr));
    EXPECT_NE(dynamic_cast<zel_OpenTableCmd*>(table.get()), nullptr);
}

}  // namespace cad_app_commands_test_cpp
