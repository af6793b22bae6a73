// The highlight and zoom commands: what they consider, which drawing they
// choose, how they show the objects in the drawing open in the CAD host, and
// how they open another drawing: through the host, or with the start-up
// file and the configured editor, after which the program ends.

#include "highlight_world.h"

#include "VirtualCmdSystem.h"
#include "giu_DocumentUtil.h"
#include "kit_Notifier.h"
#include "kit_Window.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "zel_HighlightObjectsCmd.h"
#include "zel_LangInterface.h"
#include "zel_ZoomObjectCmd.h"

#include <gtest/gtest.h>

namespace highlight_test_cpp {

using hltest::HighlightWorld;
using Lines = std::vector<std::string>;

using hltest::narrow;

class HighlightTest : public HighlightWorld {
protected:
    static std::string noGraphic()
    {
        return narrow(zel_LangInterface::langStr(vc_String(L"WARNING_NO_GRAPHIC")).wstr());
    }
    ui::Core& core = ui::Core::instance();
};

// ---- nothing to show -----------------------------------------------------------------------------------

TEST_F(HighlightTest, NothingGivenOrNoGraphicIsReportedAndEndsTheRun)
{
    withHost(true);
    zel_HighlightObjectsCmd noHighlight;
    zel_ZoomObjectCmd noZoom;
    EXPECT_EQ(noHighlight.run(), 1);
    EXPECT_EQ(noZoom.run(), 1);
    // Each to the error file with its key, and to the user as its text.
    const std::string told = "message " + narrow(zel_LangInterface::langStr(vc_String(L"ERROR_NOOBJECTSELECT")).wstr());
    ASSERT_EQ(reports.events.size(), 4u);
    for (std::size_t i = 0; i < reports.events.size(); i += 2) {
        const std::string& e = reports.events[i];
        EXPECT_TRUE(e.rfind("error ", 0) == 0 && e.find("[ERROR_NOOBJECTSELECT]") != std::string::npos) << e;
        EXPECT_EQ(reports.events[i + 1], told);
    }

    // An object without graphics is shown nowhere.
    reports.events.clear();
    zel_WorldObject* lonely = object("ZEL-PUMP");
    zel_HighlightObjectsCmd highlight(lonely);
    zel_ZoomObjectCmd zoom(static_cast<zel_PropertyObject*>(lonely), false);
    EXPECT_EQ(highlight.run(), 1);
    EXPECT_EQ(zoom.run(), 1);
    EXPECT_EQ(reports.events, Lines(2, "message " + noGraphic()));
    EXPECT_TRUE(host.only({"openDrawingWithStartup", "zoomToHandles", "lockHostInterface"}).empty());
}

// ---- what the highlight considers ---------------------------------------------------------------------

TEST_F(HighlightTest, HighlightExpandsToSubObjectsAndListsTheCurrentDrawingFirstOnce)
{
    withHost(true);
    current(other);
    // Several drawings: the user is asked and gives up; the highlight ends
    // silently.
    std::string shown;
    core.script().then([&] {
        VWindow* top = VNotifier::instance().modalTop();
        shown = top != nullptr ? top->classOf().name() : "none";
        if (top != nullptr)
            top->close();
    });
    zel_HighlightObjectsCmd command(unit1);
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(shown, "zel_TableDialog");
    EXPECT_TRUE(reports.events.empty()) << reports.events.front();

    const auto& expanded = command.expandedObjects();
    ASSERT_EQ(expanded.count(), 3u);
    EXPECT_EQ(expanded.at(0), unit1);
    EXPECT_NE(expanded.find(pump), nullptr);
    EXPECT_NE(expanded.find(motor), nullptr);
    EXPECT_EQ(command.graphics().count(), 2u);
    // The pump's drawing comes first among the graphics, the current one
    // (the motor's) is put before it.
    ASSERT_EQ(command.drawings().count(), 2u);
    EXPECT_EQ(command.drawings().at(0), other);
    EXPECT_EQ(command.drawings().at(1), drawing);

    // A list whose objects share the drawings lists each drawing once.
    vc_Collection<zel_PropertyObject> list;
    list.append(pump);
    list.append(valve);
    core.script().then([&] { VNotifier::instance().modalTop()->close(); });
    zel_HighlightObjectsCmd several(list);
    EXPECT_EQ(several.run(), 1);
    EXPECT_EQ(several.graphics().count(), 3u);
    ASSERT_EQ(several.drawings().count(), 2u);
    EXPECT_EQ(several.drawings().at(0), other);
    EXPECT_TRUE(core.script().empty());
}

// The zoom offers the drawings of the object's graphics without a title;
// giving up is reported, unlike the highlight's.
TEST_F(HighlightTest, ZoomAsksAmongSeveralDrawingsAndReportsAChoiceOfNone)
{
    withHost(true);
    current(drawing);
    int shown = 0;
    core.script().then([&] {
        if (VWindow* top = VNotifier::instance().modalTop()) {
            shown += top->classOf().name() == std::string("zel_TableDialog");
            top->close();
        }
    });
    EXPECT_EQ(zel_ZoomObjectCmd(static_cast<zel_PropertyObject*>(valve), false).run(), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(reports.events, Lines({"message " + noGraphic()}));
    EXPECT_TRUE(host.only({"zoomToHandles", "openDrawingWithStartup"}).empty());
}

TEST_F(HighlightTest, HighlightInTheCurrentDrawingGoesToTheHost)
{
    withHost(true);
    current(drawing);
    zel_HighlightObjectsCmd command(pump);
    EXPECT_EQ(command.run(), 1);
    const Lines shown =
        host.only({"lockHostInterface", "saveView", "highlightAndWait", "restoreView", "unlockHostInterface"});
    ASSERT_EQ(shown.size(), 5u) << host.transcript();
    EXPECT_EQ(shown.front(), "lockHostInterface");
    EXPECT_NE(shown[2].find("P1"), std::string::npos) << shown[2];
    EXPECT_EQ(shown.back(), "unlockHostInterface");
    EXPECT_TRUE(host.only({"openDrawingWithStartup"}).empty());
}

// ---- zoom in place ------------------------------------------------------------------------------------

TEST_F(HighlightTest, ZoomInPlaceRestoresTheViewAsTheKeyAndTheZoomResultSay)
{
    withHost(true);
    current(drawing);
    struct Case {
        bool pan;
        int key;
        int zoomResult;
        const char* zoom;
        const char* restore;
    } cases[] = {
        {false, 86, 0, "zoomToHandles V1", "restoreView $VC_VIEW1 1"},
        {false, 86, 2, "zoomToHandles V1", "restoreView $VC_VIEW1 0"},
        {true, 32, 0, "panToHandles V1", "restoreView $VC_VIEW1 0"},
        {true, 86, 1, "panToHandles V1", "restoreView $VC_VIEW1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zoom) + " key " + std::to_string(c.key));
        host.clearCalls();
        host.keyAnswer = c.key;
        host.zoomAnswer = c.zoomResult;
        // The valve has a graphic in the current drawing and one in the other:
        // only the current one's handle goes to the host.
        zel_ZoomObjectCmd command(static_cast<zel_PropertyObject*>(valve), true, drawing, c.pan);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(command.zoomResult(), c.zoomResult);
        const Lines lines = host.only({"lockHostInterface", "saveView", "zoomToHandles", "panToHandles",
                                       "highlightAndWait", "restoreView", "unlockHostInterface"});
        ASSERT_EQ(lines.size(), 6u) << host.transcript();
        EXPECT_EQ(lines[0], "lockHostInterface");
        EXPECT_EQ(lines[1], "saveView $VC_VIEW1");
        EXPECT_EQ(lines[2], c.zoom);
        EXPECT_NE(lines[3].find("V1"), std::string::npos) << lines[3];
        EXPECT_EQ(lines[4], c.restore);
        EXPECT_EQ(lines[5], "unlockHostInterface");
    }
}

TEST_F(HighlightTest, ZoomToOneGraphicScalesOrPansAndSurvivesAFailingHost)
{
    withHost(true);
    current(drawing);
    zel_ZoomObjectCmd zoom(pumpGraphic, false);
    EXPECT_EQ(zoom.run(), 1);
    EXPECT_EQ(host.only({"zoomToObjectScaled"}), Lines({"zoomToObjectScaled P1 5"}));
    zel_ZoomObjectCmd pan(pumpGraphic, true);
    EXPECT_EQ(pan.run(), 1);
    EXPECT_EQ(host.only({"panToObject"}), Lines({"panToObject P1"}));

    // The host fails in the middle: the interaction is closed all the same,
    // and nothing reaches the caller.
    host.clearCalls();
    host.failZoom = true;
    zel_ZoomObjectCmd failing(pumpGraphic, false);
    EXPECT_EQ(failing.run(), 1);
    EXPECT_EQ(host.only({"lockHostInterface", "restoreView", "unlockHostInterface"}),
              Lines({"lockHostInterface", "unlockHostInterface"}));
}

// The dialogs reach the zoom through the command system. In the simulated host the view follows it: a
// zoom to a graphic, a pan to the same graphic that finds it in the middle already (the host's 2: the
// key "V" does not keep the view), and a pan to the entities of an object's graphics elsewhere; each
// inside one lock of the host's interface.
TEST_F(HighlightTest, TheDialogsZoomAndPanMoveTheSimulatedHostsView)
{
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    ASSERT_NE(commands, nullptr);
    using View = VirtualCmdSystem::DrawingView;
    withHost(true);
    current(drawing);
    const std::wstring near = host.addEntity({10, 20, 0});
    const std::wstring far = host.addEntity({110, 70, 0});
    zel_XObjectGraphic* tank = graphicIn(motor, drawing, near.c_str());
    graphicIn(motor, drawing, far.c_str());
    host.keyAnswer = 86;
    struct Case {
        View view;
        zel_PropertyObject* shown;
        const char* zoom;
        double x, y;
        const char* restore;
    };
    const std::string both = narrow(near) + ";" + narrow(far);
    const Case cases[] = {
        {View::Zoom, tank, "zoomToObjectScaled", 10, 20, "restoreView $VC_VIEW1 1"},
        {View::Pan, tank, "panToObject", 10, 20, "restoreView $VC_VIEW1 0"},
        {View::Pan, motor, "panToHandles", 60, 45, "restoreView $VC_VIEW1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        host.clearCalls();
        host.clearEvents();
        host.drawing().clearCallLog();
        EXPECT_EQ(commands->showInDrawing(c.view, c.shown, true), 1);
        const Lines lines = host.only({"lockHostInterface", c.zoom, "restoreView", "unlockHostInterface"});
        ASSERT_EQ(lines.size(), 4u) << host.transcript();
        EXPECT_EQ(lines[0], "lockHostInterface");
        EXPECT_EQ(lines[1].rfind(c.zoom, 0), 0u) << lines[1];
        EXPECT_EQ(lines[2], c.restore);
        EXPECT_EQ(lines[3], "unlockHostInterface");
        EXPECT_EQ(host.viewCentre, (cad::Point{c.x, c.y, 0}));
        EXPECT_EQ(host.interfaceLocks(), 0);
    }
    EXPECT_EQ(host.only({"panToHandles"}), Lines({"panToHandles " + both}));
    ASSERT_FALSE(host.drawing().callLog().empty());
    EXPECT_EQ(host.drawing().callLog().back().rfind(L"pan ", 0), 0u) << "the drawing's view moved";
}

TEST_F(HighlightTest, ZoomWithCurrentDrawingOnlyNeverAsks)
{
    withHost(true);
    // The valve's graphics lie in two drawings, neither of them the current one.
    zel_CadDrawing* third = makeIn<zel_CadDrawing>(project());
    current(third);
    zel_ZoomObjectCmd command(static_cast<zel_PropertyObject*>(valve), true);
    command.setCurrentDrawingOnly(true);
    EXPECT_EQ(command.run(), 1);  // a dialog would fail the test: no script
    EXPECT_EQ(reports.events, Lines({"message " + noGraphic()}));

    // With the current drawing among them it zooms there.
    current(other);
    reports.events.clear();
    zel_ZoomObjectCmd there(static_cast<zel_PropertyObject*>(valve), false);
    there.setCurrentDrawingOnly(true);
    EXPECT_EQ(there.run(), 1);
    EXPECT_EQ(host.only({"zoomToHandles"}), Lines({"zoomToHandles V2"}));
    EXPECT_TRUE(reports.events.empty());
}

// ---- opening another drawing through the host ------------------------------------------------------------

TEST_F(HighlightTest, AnotherDrawingOfTheHostsKindIsOpenedThroughTheHost)
{
    // The host is handed the drawing's path in the system's own form.
    const std::string name = narrow(drawing->name().asWChar());
    struct Case {
        bool openAnswer;
        Lines expected;
    } cases[] = {
        {true, {"openDrawingWithStartup " + name + "|(A_ZOOM_STARTUP_OBJECT T) |"}},
        {false, {"openDrawingWithStartup " + name + "|(A_ZOOM_STARTUP_OBJECT T) |", "sendRequest OPENDRAWING|" + name}},
    };
    withHost(true);
    current(other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openAnswer);
        host.clearCalls();
        host.openAnswer = c.openAnswer;
        zel_HighlightObjectsCmd highlight(pump);
        EXPECT_EQ(highlight.run(), 4);
        EXPECT_EQ(host.only({"openDrawingWithStartup", "sendRequest"}), c.expected);
        // A zoom of the drawing object itself opens the drawing the same way.
        host.clearCalls();
        zel_ZoomObjectCmd zoom(static_cast<zel_PropertyObject*>(drawing), false);
        EXPECT_EQ(zoom.run(), 4);
        EXPECT_EQ(host.only({"openDrawingWithStartup", "sendRequest"}), c.expected);
    }
    EXPECT_TRUE(exits.empty());
    EXPECT_TRUE(reports.events.empty());
}

// The diagram program (host kind 1) opens ".vsd" drawings in any letter
// case; a ".dwg" drawing goes to the outside drawing program instead.
TEST_F(HighlightTest, TheHostOpensOnlyDrawingsOfItsOwnKind)
{
    zel_CadDrawing* diagram = makeIn<zel_CadDrawing>(project());
    plantProject->addWorldObject(diagram);
    diagram->setName(zel_UcString(L"c.VsD"));
    onDisk(diagram);
    zel_XObjectGraphic* diagramGraphic = graphicIn(valve, diagram, L"D1");
    withHost(true, 1);
    current(other);
    EXPECT_EQ(zel_HighlightObjectsCmd(pump, true, drawing).run(), 1);
    EXPECT_TRUE(host.only({"openDrawingWithStartup"}).empty());
    ASSERT_EQ(reports.events.size(), 1u) << "no editor configured";
    EXPECT_EQ(zel_HighlightObjectsCmd(diagramGraphic, true, diagram).run(), 4);
    EXPECT_EQ(host.only({"openDrawingWithStartup"}).size(), 1u);
    EXPECT_EQ(reports.events.size(), 1u);
}

TEST_F(HighlightTest, TheStartUpFileNamesTheDrawingTheVerbAndTheObjects)
{
    withHost(true);
    current(other);
    const std::string database = drawing->databaseName().asChar();
    struct Case {
        std::function<int()> run;
        std::string golden;
    } cases[] = {
        // The highlight hands over every graphic of the expanded objects,
        // whatever their drawing.
        {[&] { return zel_HighlightObjectsCmd(unit1, true, drawing).run(); }, "highlight_unit.txt"},
        {[&] { return zel_ZoomObjectCmd(pumpGraphic, true, drawing, true).run(); }, "pan_graphic.txt"},
        {[&] { return zel_ZoomObjectCmd(static_cast<zel_PropertyObject*>(valve), true, drawing, false).run(); },
         "zoom_object.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        EXPECT_EQ(c.run(), 4);
        std::string golden = hltest::readFile(std::string(COMMANDS_FIXTURES) + "/drawing/tests/golden/" + c.golden);
        ASSERT_FALSE(golden.empty());
        for (const auto& [mark, text] :
             std::vector<std::pair<std::string, std::string>>{{"{DATABASE}", database},
                                                              {"{DRAWING}", loid(drawing)},
                                                              {"{PUMP_GRAPHIC}", loid(pumpGraphic)},
                                                              {"{MOTOR_GRAPHIC}", loid(motorGraphic)},
                                                              {"{VALVE}", loid(valve)}}) {
            for (std::size_t at = golden.find(mark); at != std::string::npos; at = golden.find(mark))
                golden.replace(at, mark.size(), text);
        }
        EXPECT_EQ(startUpBytes(), golden);
    }
}

// A start-up file that cannot be written: the zoom says so, the highlight
// does not; both go on and open the drawing.
TEST_F(HighlightTest, AnUnwrittenStartUpFileIsReportedByTheZoomOnly)
{
    std::filesystem::remove_all(std::filesystem::path(diskPathOf(ow_FileUtil::startUpFilePath())).parent_path());
    setVariable("TEMP_PATH", dir.file("no/such/folder"));
    withHost(true);
    current(other);
    EXPECT_EQ(zel_HighlightObjectsCmd(pump).run(), 4);
    EXPECT_TRUE(reports.events.empty()) << reports.events.front();
    EXPECT_EQ(zel_ZoomObjectCmd(pumpGraphic, false).run(), 4);
    ASSERT_EQ(reports.events.size(), 2u);
    EXPECT_NE(reports.events[0].find("[ERROR_NOSTARTFILE]"), std::string::npos) << reports.events[0];
    EXPECT_EQ(reports.events[1],
              "message " + narrow(zel_LangInterface::langStr(vc_String(L"ERROR_NOSTARTFILE")).wstr()));
    EXPECT_EQ(host.only({"openDrawingWithStartup"}).size(), 2u);
}

// ---- opening another drawing with the editor --------------------------------------------------------------

// In multi-user mode 2 the program goes on after the editor was started.
TEST_F(HighlightTest, WithoutHostTheEditorGetsThePathAndItsArguments)
{
    struct Case {
        bool highlight;
        bool visio;
        Lines args;
    } cases[] = {
        {true, false, {"[PATH]", "[/b]", "[startup.scr]"}},
        {false, false, {"[PATH]", "[/b]", "[startup.scr]"}},
        // The highlight leaves the arguments out for a diagram drawing.
        {true, true, {"[PATH]"}},
        {false, true, {"[PATH]", "[/b]", "[startup.scr]"}},
    };
    vc_Environment::setMultiUser(vc_MultiUserUpdate);
    zel_CadDrawing* diagram = makeIn<zel_CadDrawing>(project());
    plantProject->addWorldObject(diagram);
    diagram->setName(zel_UcString(L"c.VSD"));
    onDisk(diagram);
    zel_XObjectGraphic* diagramGraphic = graphicIn(valve, diagram, L"D1");
    setVariable("DWG_EDITOR_ARGUMENT", "/b startup.scr");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.highlight) + " " + std::to_string(c.visio));
        const std::string record = dir.file("editor" + std::to_string(n++) + ".txt");
        setVariable(c.visio ? "VISIO_EDITOR" : "DWG_EDITOR", fakeProgram(record));
        zel_CadDrawing* target = c.visio ? diagram : drawing;
        zel_XObjectGraphic* shown = c.visio ? diagramGraphic : pumpGraphic;
        const int result = c.highlight ? zel_HighlightObjectsCmd(shown, true, target).run()
                                       : zel_ZoomObjectCmd(shown, true, target, false).run();
        EXPECT_EQ(result, 1);
        Lines expected = c.args;
        expected.front() = "[" + diskPath(target) + "]";
        EXPECT_EQ(recorded(record), expected);
    }
    EXPECT_TRUE(exits.empty());
}

// The highlight without host saves the session before the editor starts
// (the editor reads the objects from the database) and says so; then, outside
// multi-user mode 2, the full close runs and the program ends with 0.
TEST_F(HighlightTest, OutsideMultiUserModeTwoTheCloseRunsAndTheProgramEnds)
{
    const std::string record = dir.file("editor.txt");
    setVariable("DWG_EDITOR", fakeProgram(record));
    current(other);
    EXPECT_EQ(zel_HighlightObjectsCmd(pump).run(), 1);
    EXPECT_EQ(recorded(record), Lines({"[" + pathA + "]"}));
    EXPECT_EQ(exits, std::vector<int>({0}));
    EXPECT_EQ(reports.events,
              Lines({"message " + narrow(zel_LangInterface::langStr(vc_String(L"HIGHLIGHT_SESSION_SAVED")).wstr())}));
    EXPECT_EQ(ow_GlobalContext::instance().currentDrawing(), nullptr) << "the close cleared the current drawing";
}

// Before the editor opens the drawing without a host, the files of the
// drawings it shows are put on disk too: a sub-drawing kept in the database
// is read out.
TEST_F(HighlightTest, WithoutHostTheDrawingsItShowsAreReadOutFirst)
{
    vc_Environment::setMultiUser(vc_MultiUserUpdate);
    zel_CadDrawing* sheet = makeIn<zel_CadDrawing>(project());
    plantProject->addWorldObject(sheet);
    sheet->setName(zel_UcString(L"s.dwg"));
    const std::string sheetPath = onDisk(sheet);
    ASSERT_EQ(drawing->addSubObject(sheet, ow_LinkKind::STRUCTURE), 1);
    ASSERT_TRUE(giu_DocumentUtil().readInDocument(sheet, false));
    ASSERT_TRUE(sheet->hasNoFile());
    std::filesystem::remove(sheetPath);
    const std::string record = dir.file("editor.txt");
    setVariable("DWG_EDITOR", fakeProgram(record));
    current(other);
    EXPECT_EQ(zel_HighlightObjectsCmd(pump).run(), 1);
    EXPECT_TRUE(std::filesystem::exists(sheetPath)) << "the sub-drawing was read out";
    EXPECT_EQ(recorded(record), Lines({"[" + pathA + "]"}));
}

TEST_F(HighlightTest, WithoutEditorTheViewerOrAMessageNamingTheIniFile)
{
    // The INI file in use, by its path: where DWG_EDITOR is to be set.
    const std::string ini = narrow(vc_Environment::voskareInitFile().wstr());
    ASSERT_FALSE(ini.empty());
    auto text = [](const wchar_t* key) { return narrow(zel_LangInterface::langStr(vc_String(key)).wstr()); };
    // Neither editor nor viewer: each command's own message.
    EXPECT_EQ(zel_HighlightObjectsCmd(pump, true, drawing).run(), 1);
    EXPECT_EQ(zel_ZoomObjectCmd(pumpGraphic, true, drawing, false).run(), 1);
    ASSERT_EQ(reports.events.size(), 2u);
    EXPECT_NE(reports.events[0].find(ini), std::string::npos) << reports.events[0];
    EXPECT_EQ(reports.events[0].rfind("message " + text(L"ERROR_NOENVDWGEDITOR").substr(0, 10), 0), 0u)
        << reports.events[0];
    EXPECT_EQ(reports.events[1].rfind("message " + text(L"MSG_PROCESS_CATALOG").substr(0, 10), 0), 0u)
        << reports.events[1];

    // A viewer without host: the preview shows the drawing instead.
    reports.events.clear();
    const std::string record = dir.file("viewer.txt");
    setVariable("DWG_VIEWER", fakeProgram(record));
    EXPECT_EQ(zel_ZoomObjectCmd(pumpGraphic, true, drawing, false).run(), 1);
    EXPECT_EQ(recorded(record), Lines({"[" + pathA + "]"}));
    EXPECT_TRUE(reports.events.empty()) << reports.events.front();
    EXPECT_TRUE(exits.empty());
}

TEST_F(HighlightTest, FailuresBeforeTheEditorAreReportedAndNothingEnds)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* key;
    } cases[] = {
        {"editor not started", [&] { setVariable("DWG_EDITOR", dir.file("no-such-editor")); }, "[ERROR_NOEDITOR]"},
        {"file missing", [&] { std::filesystem::remove(pathA); }, "[ERROR_FILENOTFOUND]"},
    };
    vc_Environment::setMultiUser(vc_MultiUserUpdate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.events.clear();
        c.arrange();
        EXPECT_EQ(zel_ZoomObjectCmd(pumpGraphic, true, drawing, false).run(), 1);
        ASSERT_EQ(reports.events.size(), 2u);
        EXPECT_NE(reports.events[0].find(c.key), std::string::npos) << reports.events[0];
        EXPECT_EQ(reports.events[1].rfind("message ", 0), 0u) << "the user is told: " << reports.events[1];
    }
    EXPECT_TRUE(exits.empty());
}

// The editor logs in as the user of this session: the user's LOID is handed
// over, and without a logged-in user an earlier user's value is emptied.
TEST_F(HighlightTest, TheLoginHandedToTheEditorIsThisSessionsOnly)
{
    vc_Environment::setMultiUser(vc_MultiUserUpdate);
    setVariable("DWG_EDITOR", fakeProgram(dir.file("editor.txt")));
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"SARVIK_UID"), vc_String(L"1.2.3"));
    EXPECT_EQ(zel_ZoomObjectCmd(pumpGraphic, true, drawing, false).run(), 1);
    const std::string loidNow = ow_UserManager::instance()->currentUserLoid().asChar();
    EXPECT_EQ(narrow(vc_Environment::getRegUserVar(vc_String(), vc_String(L"SARVIK_UID")).wstr()), loidNow);
    EXPECT_NE(loidNow, "1.2.3");

    zel_PropertyObject* user = newObject(project(), "VCS-USER");
    ow_UserManager::instance()->evaluateRights(user, nullptr);
    const std::string loidOfUser = ow_UserManager::instance()->currentUserLoid().asChar();
    EXPECT_EQ(zel_ZoomObjectCmd(pumpGraphic, true, drawing, false).run(), 1);
    EXPECT_EQ(narrow(vc_Environment::getRegUserVar(vc_String(), vc_String(L"SARVIK_UID")).wstr()), loidOfUser);
}

}  // namespace highlight_test_cpp
