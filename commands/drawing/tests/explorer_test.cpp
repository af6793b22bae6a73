// The drawing assistant and the explorer command: the arguments read from
// the host and handed to the explorer, what the explorer's result codes do
// on the host, the settings round of code 99, and the settings dialog.

#include "cad_message_world.h"
#include "info_test_support.h"
#include "win_test_support.h"

#include "kit_Notifier.h"
#include "kit_Window.h"
#include "ui_Core.h"
#include "zel_DrawingAssCmd.h"
#include "zel_ExplorerCmd.h"
#include "zel_XExplorerInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace explorer_test_cpp {

using drawgtest::DrawGWorld;
using drawgtest::ScriptedExplorer;
using drawgtest::ScriptedHost;
using Lines = std::vector<std::string>;

ScriptedHost::Answer given(int status, const wchar_t* text = L"")
{
    ScriptedHost::Answer a;
    a.status = status;
    a.text = text;
    return a;
}
ScriptedHost::Answer givenPoint(int status, const ScriptedHost::Xyz& p)
{
    ScriptedHost::Answer a = given(status);
    a.point = p;
    return a;
}
ScriptedHost::Answer givenEntity(int status, int64_t first, int64_t second)
{
    ScriptedHost::Answer a = given(status);
    a.entity.words[0] = first;
    a.entity.words[1] = second;
    return a;
}
ScriptedHost::Answer givenPoints(int status, std::vector<ScriptedHost::Xyz> points)
{
    ScriptedHost::Answer a = given(status);
    a.points = std::move(points);
    return a;
}

class ExplorerTest : public DrawGWorld {
protected:
    void SetUp() override
    {
        DrawGWorld::SetUp();
        ow_UtilityContext::instance().setExplorerSettings(&explorer);
    }
    // One round of the five arguments, all given.
    void allGiven()
    {
        host.wideTexts.push_back(given(1, L"first"));
        host.pointArgs.push_back(givenPoint(1, {2, 4, 6}));
        host.entityArgs.push_back(givenEntity(1, 7, 8));
        host.pointLists.push_back(givenPoints(1, {{1, 1, 1}, {2, 2, 2}}));
        host.wideTexts.push_back(given(1, L"second"));
    }
    // The settings dialogs shown, each closed at once.
    void closeDialogs(int count)
    {
        for (int i = 0; i < count; ++i)
            core.script().then([this] {
                VWindow* top = VNotifier::instance().modalTop();
                dialogs.push_back(top != nullptr ? top->classOf().name() : "none");
                if (top != nullptr)
                    top->close();
            });
    }

    // Held on the heap: the settings' destructor may throw, a test's may not.
    std::unique_ptr<ScriptedExplorer> explorerHolder = std::make_unique<ScriptedExplorer>(host);
    ScriptedExplorer& explorer = *explorerHolder;
    ui::Core& core = ui::Core::instance();
    Lines dialogs;
};

TEST_F(ExplorerTest, AllArgumentsGoToTheExplorerBetweenTheCommandEndAndBegin)
{
    withHost(true);
    allGiven();
    explorer.codes = {1};
    zel_ExplorerCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_GOLDEN("explorer_point.txt", host.transcript());
}

TEST_F(ExplorerTest, ArgumentsNotGivenBecomeEmptyTextsNullPointAndZeroEntity)
{
    withHost(true);
    host.wideTexts = {given(-1), given(5)};
    host.pointArgs = {givenPoint(2, {9, 9, 9})};
    host.entityArgs = {givenEntity(-1, 3, 4)};
    host.pointLists = {given(-1)};
    explorer.codes = {-6};
    zel_ExplorerCmd command;
    EXPECT_EQ(command.run(), 1);
    // Every reading after one not given asks at the same index.
    EXPECT_EQ(host.only({"getWideStringArgument", "getPointArgument", "getEntityArgument", "getPointListArgument",
                         "explore", "setExplorerValue"}),
              (Lines{"getWideStringArgument 1", "getPointArgument 1", "getEntityArgument 1", "getPointListArgument 1",
                     "getWideStringArgument 1", "explore 0 0 [] null \"\" \"\" 0 true 0", "setExplorerValue 0.5"}));
}

TEST_F(ExplorerTest, EachResultCodeDoesItsOwnThingOnTheHost)
{
    struct Case {
        int code;
        std::string call;
    };
    for (const Case& c :
         {Case{-6, "setExplorerValue 0.5"}, Case{-3, "insertObjectByLoid LOID-42"}, Case{-2, "openHostBatch"},
          Case{1, "setExplorerPoint (1,2,3) true"}, Case{5, "openHostBatch"}, Case{0, "openHostBatch"}}) {
        SCOPED_TRACE(c.code);
        host.clearCalls();
        withHost(true);
        allGiven();
        explorer.codes = {c.code};
        zel_ExplorerCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(host.only({"setExplorerValue", "insertObjectByLoid", "openHostBatch", "setExplorerPoint"}),
                  Lines{c.call});
        withHost(false);
    }
}

TEST_F(ExplorerTest, Code99ShowsTheSettingsAndReadsAllArgumentsAgainFromTheFirst)
{
    withHost(true);
    allGiven();
    allGiven();
    explorer.codes = {99, -2};
    closeDialogs(1);
    zel_ExplorerCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(dialogs, (Lines{"zel_XExplorerInfo"}));
    EXPECT_GOLDEN("explorer_settings.txt", host.transcript());
}

TEST_F(ExplorerTest, AReadingThatStopsEndsQuietlyBeforeTheExplorer)
{
    // The reading that answers 0 is the first, second, ... fifth.
    for (int stop = 0; stop < 5; ++stop) {
        SCOPED_TRACE(stop);
        host.clearCalls();
        withHost(true);
        allGiven();
        std::deque<ScriptedHost::Answer>* queues[] = {&host.wideTexts, &host.pointArgs, &host.entityArgs,
                                                      &host.pointLists, &host.wideTexts};
        // The fifth reading is the second text: the second answer of its queue.
        (*queues[stop])[stop == 4 ? 1 : 0].status = 0;
        zel_ExplorerCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_TRUE(host.only({"explore", "endHostCommand"}) == Lines{"endHostCommand"});
        EXPECT_EQ(host.only({"getWideStringArgument", "getPointArgument", "getEntityArgument", "getPointListArgument"})
                      .size(),
                  std::size_t(stop + 1));
        host.wideTexts.clear();
        host.pointArgs.clear();
        host.entityArgs.clear();
        host.pointLists.clear();
        withHost(false);
    }
    EXPECT_TRUE(reports.events.empty());
}

TEST_F(ExplorerTest, AFailingExplorerIsReportedAndTakenAsAnUnknownCode)
{
    struct Case {
        int code;
        const char* kind;  // how the report arrives
    };
    for (const Case c : {Case{1000, "stack "}, Case{1001, "shown "}}) {
        SCOPED_TRACE(c.code);
        host.clearCalls();
        reports.events.clear();
        withHost(true);
        allGiven();
        explorer.codes = {c.code};
        zel_ExplorerCmd command;
        EXPECT_EQ(command.run(), 1);
        // The host hears of the command's begin again after the failure.
        EXPECT_EQ(host.only({"explore", "startHostCommand", "openHostBatch"}).size(), 4u);
        EXPECT_EQ(host.only({"openHostBatch"}).size(), 1u);
        ASSERT_EQ(reports.events.size(), 1u);
        const std::string& report = reports.events.front();
        EXPECT_EQ(report.rfind(c.kind, 0), 0u) << report;
        EXPECT_NE(report.find("CEXPL"), std::string::npos) << report;
        EXPECT_NE(report.find("253"), std::string::npos) << report;
        withHost(false);
    }
}

TEST_F(ExplorerTest, WithoutHostOrExplorerTheCommandEndsAtOnce)
{
    zel_ExplorerCmd noHost;
    EXPECT_EQ(noHost.run(), 1);
    withHost(true);
    ow_UtilityContext::instance().setExplorerSettings(nullptr);
    allGiven();
    zel_ExplorerCmd noExplorer;
    EXPECT_EQ(noExplorer.run(), 1);
    EXPECT_EQ(host.calls(), (Lines{"startHostCommand", "endHostCommand"}));
}

TEST_F(ExplorerTest, TheAssistantShowsTheSettingsOfTheRegisteredExplorerOnly)
{
    closeDialogs(1);
    zel_DrawingAssCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(dialogs, (Lines{"zel_XExplorerInfo"}));

    // Without an explorer nothing is shown (the scripted close finds no dialog).
    dialogs.clear();
    ow_UtilityContext::instance().setExplorerSettings(nullptr);
    zel_DrawingAssCmd none;
    EXPECT_EQ(none.run(), 1);
    EXPECT_TRUE(dialogs.empty());

    zel_DrawingAssCmd copy(command);
    EXPECT_TRUE(reports.has("zel_DrawingAssCmd operator= not implemented"));
}

}  // namespace explorer_test_cpp

namespace explorer_test_cpp {

// The assistant's dialog through the user's clicks: a snap box and a cursor toggle clicked, then OK or
// cancel; OK writes the registered explorer's settings, cancel leaves them as they were.
TEST_F(ExplorerTest, TheAssistantsDialogStoresTheClickedSettingsOnOkOnly)
{
    const struct {
        bool ok;
        bool midpoint;
        int32_t cursor;
    } cases[] = {{true, true, 2}, {false, false, 0}};
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ok ? "OK" : "cancel");
        explorer.setMidpointSnap(false);
        explorer.setCrosshairMode(0);
        bool ran = false;
        core.script().then([&] {
            auto* dialog = dynamic_cast<zel_XExplorerInfo*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            ran = true;
            for (const wchar_t* name : {L"expmidpoint", L"expbigcursor"}) {
                VWindow* control = dialog->findControl(vc_String(name));
                ASSERT_NE(control, nullptr) << vc_String(name).asChar();
                EXPECT_TRUE(core.click(control->handle())) << vc_String(name).asChar();
            }
            VWindow* button = c.ok ? dialog->okButton() : dialog->cancelButton();
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(core.click(button->handle()));
        });
        zel_DrawingAssCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(core.script().empty()) << "the dialog ran and closed";
        EXPECT_EQ(explorer.isMidpointSnap(), c.midpoint);
        EXPECT_EQ(explorer.getCrosshairMode(), c.cursor);
    }
}

}  // namespace explorer_test_cpp
