// The close command's fixed-order teardown, the preview command's viewer
// line, and how the layers below reach the drawing commands through the
// command system.

#include "highlight_world.h"

#include "CmdSystem.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_DependencyTable.h"
#include "ow_LinkDependencyTable.h"
#include "owu_ConnectionManager.h"
#include "vc_Environment.h"
#include "zel_CloseVoskareCmd.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_PreviewCmd.h"
#include "zel_TreeDialog.h"

#include <gtest/gtest.h>

namespace close_preview_test_cpp {

using hltest::narrow;
using Lines = std::vector<std::string>;

// The main view: records when its information system is closed.
class RecordingMainView : public zel_InfoManager {
public:
    explicit RecordingMainView(std::function<void()> closing) : zel_InfoManager(false), m_closing(std::move(closing)) {}
    void closeInfoSystem() override { m_closing(); }

private:
    std::function<void()> m_closing;
};

// The project tree window: records its deletion.
class RecordingTreeWindow : public zel_TreeDialog {
public:
    explicit RecordingTreeWindow(std::function<void()> deleted) : m_deleted(std::move(deleted)) {}
    ~RecordingTreeWindow() noexcept override { m_deleted(); }

private:
    std::function<void()> m_deleted;
};

class CloseTest : public hltest::HighlightWorld {
protected:
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(nullptr);
        if (CmdSystem::treeWindow() == tree)
            CmdSystem::setTreeWindow(nullptr);
        delete tree;
        HighlightWorld::TearDown();
    }

    // What the teardown has done so far, at each recorded moment.
    std::string state() const
    {
        ow_GlobalContext& context = ow_GlobalContext::instance();
        std::string s;
        s += context.connectDependencies() != nullptr ? " tables" : "";
        s += context.errorManager() != nullptr ? " errors" : "";
        s += CmdSystem::treeWindow() != nullptr ? " tree" : "";
        s += ow_UtilityContext::instance().entryCollection()->count() != 0 ? " keys" : "";
        s += giu_GuiContext::instance().treeDefinitions().count() != 0 ? " definitions" : "";
        s += context.currentDrawing() != nullptr ? " drawing" : "";
        return s;
    }
    void arrange()
    {
        withHost(true);
        host.onSessionClosing = [this] { trace.push_back("host told:" + state()); };
        CmdSystem::setTreeWindow(tree =
                                     new RecordingTreeWindow([this] { trace.push_back("tree deleted:" + state()); }));
        ow_GlobalContext::instance().setConnectDependencies(new ow_DependencyTable);
        ow_GlobalContext::instance().setLinkDependencies(new ow_DependencyTable);
        ow_GlobalContext::instance().setAssignDependencies(new ow_DependencyTable);
        ow_GlobalContext::instance().setLinkDependencyTable(new ow_LinkDependencyTable);
        current(drawing);
        // A catalogue prototype cached by an earlier piping run; it lies in
        // the session's databases and must not be offered after the close.
        owu_ConnectionManager& pipes = owu_ConnectionManager::instance();
        pipes.cloneKeys.append(new vc_String(L"8:ZEL-PFLG@2:P1#5:0;1;X"));
        pipes.clonePrototypes.append(drawing);
        pipes.pipeSpec = drawing;
        // A run that an error broke off left its work state behind.
        pipes.pipeSpecName = vc_String(L"P1");
        pipes.generatedCount = 4;
        pipes.generatedParts.append(drawing);
    }
    static bool pipingCacheEmpty()
    {
        const owu_ConnectionManager& pipes = owu_ConnectionManager::instance();
        return pipes.cloneKeys.count() == 0 && pipes.clonePrototypes.count() == 0 && pipes.pipeSpec == nullptr &&
               pipes.pipeSpecName.isEmpty() && pipes.generatedCount == 0 && pipes.generatedParts.count() == 0;
    }

    RecordingTreeWindow* tree = nullptr;
    Lines trace;
};

TEST_F(CloseTest, TheTeardownRunsInItsFixedOrder)
{
    arrange();
    RecordingMainView view([this] { trace.push_back("main view closed:" + state()); });
    giu_GuiContext::instance().setMainView(&view);
    tree = nullptr;  // the command deletes it
    zel_CloseVoskareCmd close;
    EXPECT_TRUE(close.fullClose());
    EXPECT_EQ(close.run(), 1);
    EXPECT_EQ(trace, Lines({
                         "host told: tables errors tree keys definitions drawing",
                         "tree deleted: keys definitions drawing",
                         "main view closed: definitions drawing",
                     }));
    EXPECT_EQ(state(), "") << "the definitions go with a full close, the drawing last";
    EXPECT_TRUE(pipingCacheEmpty());
    EXPECT_EQ(ow_GlobalContext::instance().linkDependencies(), nullptr);
    // The link-information table holds the closed session's link rules; a
    // table kept would answer the next session's links by them.
    EXPECT_EQ(ow_GlobalContext::instance().linkDependencyTable(), nullptr);
    EXPECT_EQ(ow_GlobalContext::instance().assignDependencies(), nullptr);
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), nullptr);
    EXPECT_EQ(theDatabase().isSessionOpen(), vc_Environment::useDatabase() == 0);
}

TEST_F(CloseTest, APartialCloseWithoutMainViewOrHostKeepsTheDefinitions)
{
    arrange();
    withHost(false);
    tree = nullptr;
    zel_CloseVoskareCmd close(false);
    EXPECT_EQ(close.run(), 1);
    EXPECT_EQ(trace, Lines({"tree deleted: keys definitions drawing"}));
    EXPECT_EQ(state(), " definitions");
    EXPECT_TRUE(host.only({"sessionClosing"}).empty());
    EXPECT_TRUE(pipingCacheEmpty());
}

TEST_F(CloseTest, WithoutAnOpenSessionOnlyTheFirstPartRuns)
{
    arrange();
    theDatabase().closeSession(false);
    ASSERT_FALSE(theDatabase().isSessionOpen());
    EXPECT_EQ(zel_CloseVoskareCmd().run(), 1);
    EXPECT_TRUE(trace.empty()) << trace.front();
    EXPECT_EQ(state(), " tables errors tree keys definitions drawing");
    EXPECT_TRUE(pipingCacheEmpty()) << "the cache goes whether or not a session is open";
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
}

// ---- the preview ---------------------------------------------------------------------------------------

class PreviewTest : public hltest::HighlightWorld {};

TEST_F(PreviewTest, TheViewerGetsTheDrawingFileAsItsOneArgument)
{
    const std::string record = dir.file("viewer.txt");
    setVariable("DWG_VIEWER", fakeProgram(record));
    // A graphic, a drawing and an object with graphics in one drawing.
    for (zel_PropertyObject* shown : std::vector<zel_PropertyObject*>{pumpGraphic, other, pump}) {
        std::filesystem::remove(record);
        EXPECT_EQ(zel_PreviewCmd(shown).run(), 1);
        const std::string path = shown == other ? pathB : pathA;
        EXPECT_EQ(recorded(record), Lines({"[" + path + "]"}));
    }
    EXPECT_TRUE(reports.events.empty()) << reports.events.front();
}

TEST_F(PreviewTest, NoViewerOrNoFileIsReportedAndNothingStarts)
{
    auto text = [](const wchar_t* key) { return narrow(zel_LangInterface::langStr(vc_String(key)).wstr()); };
    EXPECT_EQ(zel_PreviewCmd(pump).run(), 1);
    ASSERT_EQ(reports.events.size(), 1u);
    EXPECT_EQ(reports.events[0].rfind("message " + text(L"ERROR_NOENVDWGVIEWER").substr(0, 10), 0), 0u)
        << reports.events[0];
    // The INI file in use, by its path: where DWG_VIEWER is to be set.
    const std::string ini = narrow(vc_Environment::voskareInitFile().wstr());
    ASSERT_FALSE(ini.empty());
    EXPECT_NE(reports.events[0].find(ini), std::string::npos) << reports.events[0];

    const std::string record = dir.file("viewer.txt");
    setVariable("DWG_VIEWER", fakeProgram(record));
    std::filesystem::remove(pathA);
    reports.events.clear();
    EXPECT_EQ(zel_PreviewCmd(pump).run(), 1);
    // The error file learns where, the user what.
    ASSERT_EQ(reports.events.size(), 2u);
    EXPECT_EQ(reports.events[0].rfind("error ", 0), 0u) << reports.events[0];
    EXPECT_EQ(reports.events[1].rfind("message ", 0), 0u) << reports.events[1];
    EXPECT_FALSE(std::filesystem::exists(record));

    // Nothing to show: no drawing at all.
    reports.events.clear();
    EXPECT_EQ(zel_PreviewCmd().run(), 1);
    EXPECT_EQ(reports.events, Lines({"message " + text(L"WARNING_NO_GRAPHIC")}));
}

// ---- through the command system ----------------------------------------------------------------------

TEST_F(PreviewTest, TheCommandSystemRunsTheDrawingCommandsByNameAndByView)
{
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    ASSERT_NE(commands, nullptr);
    using View = VirtualCmdSystem::DrawingView;
    withHost(true);
    current(other);
    // The host opens the pump's drawing: the dialogs learn it from the 4.
    EXPECT_EQ(commands->showInDrawing(View::Highlight, pump, false), 4);
    EXPECT_EQ(commands->showInDrawing(View::Zoom, pumpGraphic, false), 4);
    current(drawing);
    EXPECT_EQ(commands->showInDrawing(View::Pan, pumpGraphic, false), 1);
    EXPECT_EQ(host.only({"openDrawingWithStartup", "panToObject"}).size(), 3u) << host.transcript();

    const std::string record = dir.file("viewer.txt");
    setVariable("DWG_VIEWER", fakeProgram(record));
    EXPECT_TRUE(commands->runCommand("zel_PreviewCmd", pumpGraphic, nullptr));
    EXPECT_EQ(recorded(record), Lines({"[" + pathA + "]"}));
    EXPECT_FALSE(commands->runCommand("zel_NoSuchCmd", pump, nullptr));
    for (const char* name : {"zel_HighlightObjectsCmd", "zel_ZoomObjectCmd", "zel_CloseVoskareCmd"})
        EXPECT_NE(CmdSystem::commandClass(name), nullptr) << name;
}

}  // namespace close_preview_test_cpp
