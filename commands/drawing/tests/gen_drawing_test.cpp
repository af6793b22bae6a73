// The drawing generation command: its drawing data file, the attachment of
// the open drawing (refused names, view-only mode, the membership test),
// the closing of the host for a database held by another client, the
// drawing check (foreign, stray and orphaned CAD-side objects, with and
// without a host that can say whether an entity exists) and a copied or
// renamed drawing file. The world is that of the other drawing commands.
#include "highlight_world.h"

#include "CmdSystem.h"
#include "FakeCadHost.h"
#include "QBRDatabaseMgr.h"
#include "cm_Registration.h"
#include "giu_GuiContext.h"
#include "mi_DrawingCheckDialog.h"
#include "ow_CrossRefIndex.h"
#include "ow_Database.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "ow_WasteBasket.h"
#include "ui_Core.h"
#include "ui_Presenter.h"
#include "vskr_XRefData.h"
#include "zel_CmdInterpreter.h"
#include "zel_ConnectionPoint.h"
#include "zel_GenDrawingCmd.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Line.h"
#include "zel_Point.h"
#include "zel_PolyLine.h"
#include "zel_Property.h"
#include "zel_XAssignArea.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace gen_drawing_test_cpp {

using hltest::narrow;
using hltest::readFile;

// The host with the operations of the drawing generation logged.
class DrawHost : public hltest::RecordingHost {
public:
    bool isNewDrawing() override { return newDrawing; }
    bool openedFromSuite() override { return fromSuite; }
    bool isViewerSession() override { return viewer; }
    void drawingAttached(zel_CadDrawing* d) override { call("drawingAttached", narrow(d->name().asWChar())); }
    bool confirmDrawingCheck(const zel_UcString& /*path*/, int /*flag*/) override
    {
        call("confirmDrawingCheck");
        return true;
    }
    void checkConnections() override { call("checkConnections"); }
    void relinkGraphics(bool all) override { call("relinkGraphics", all ? "1" : "0"); }
    void reportDrawingPath(const zel_UcString& path) override { call("reportDrawingPath", narrow(path.asWChar())); }
    int selectDrawingEntities() override
    {
        call("selectDrawingEntities");
        return 1;
    }
    void selectionHandles(vc_Collection<zel_UcString>& handles) override
    {
        for (const std::wstring& h : unknownHandles)
            handles.append(new zel_UcString(h.c_str()));
    }
    void purgeDrawing() override { call("purgeDrawing"); }
    void setRegenerate(int on) override { call("setRegenerate", std::to_string(on)); }
    int entityExists(const zel_UcString& handle) override { return existing.count(handle.asWChar()) != 0 ? 1 : 0; }
    bool saveDrawing() override
    {
        call("saveDrawing");
        return saves;
    }
    void sendCommandText(const zel_UcString& text) override { call("sendCommandText", narrow(text.asWChar())); }

    bool newDrawing = false;
    bool fromSuite = false;
    bool viewer = false;
    bool saves = true;
    std::vector<std::wstring> unknownHandles;
    std::set<std::wstring> existing;
};

// The drawing-check dialog of the outside implementation: records its use.
class RecordingCheckDialog : public mi_DrawingCheckDialog {
public:
    void setAutomatic(bool on) override { log.push_back(std::string("automatic ") + (on ? "1" : "0")); }
    void run(vc_Collection<zel_UcString>& handles, vc_Collection<zel_XCadObject>& problems) override
    {
        log.push_back("run " + std::to_string(handles.count()) + " " + std::to_string(problems.count()));
        if (onRun)
            onRun();
    }
    std::vector<std::string> log;
    std::function<void()> onRun;
};

// The main view: the copy-or-rename question, information boxes and the
// drawing-check dialog.
class DrawView : public zel_InfoManager {
public:
    DrawView() : zel_InfoManager(false) {}
    int askWithButtons(bool, const wchar_t*, const wchar_t* button1, const wchar_t* button2, const wchar_t*,
                       const wchar_t*, const zel_MessageArgs&) override
    {
        log.push_back("ask " + narrow(button1) + "|" + narrow(button2));
        return answer;
    }
    int infoBox(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override
    {
        zel_UcString text;
        formatMessage(format, args, text);
        log.push_back("info " + (caption != nullptr ? narrow(caption) : std::string("-")) + "|" +
                      narrow(text.asWChar()));
        return 1;
    }
    void* newDrawingCheckDialog() override { return withDialog ? &dialog : nullptr; }
    void deleteDrawingCheckDialog(void* d) override { log.push_back(d == &dialog ? "released" : "released ?"); }

    int answer = 2;
    bool withDialog = false;
    RecordingCheckDialog dialog;
    std::vector<std::string> log;
};

// The screen as far as the wait dialog goes: every top-level window owned by
// the main view that is shown, the texts its controls take, and whether it is
// destroyed again.
class WaitWatch : public ui::Presenter {
public:
    explicit WaitWatch(ui::Handle owner) : m_owner(owner) {}
    void windowChanged(ui::Handle window, ui::Change what) override
    {
        ui::Core& core = ui::Core::instance();
        if (what == ui::Change::Destroyed) {
            if (std::find(opened.begin(), opened.end(), window) != opened.end())
                closed.push_back(window);
            return;
        }
        const ui::WindowInfo* info = core.info(window);
        if (info == nullptr)
            return;
        if (info->topLevel && info->parent == m_owner && info->visible &&
            std::find(opened.begin(), opened.end(), window) == opened.end())
            opened.push_back(window);
        if (what == ui::Change::Text && std::find(opened.begin(), opened.end(), info->parent) != opened.end())
            texts.push_back(info->text);
    }
    void timersChanged() override {}
    void wake() override {}
    void runModalLoop(ui::Handle) override {}
    void modalEnded(ui::Handle) override {}
    int messageBox(ui::Handle, const std::wstring&, const std::wstring&, std::uint32_t) override { return 0; }

    std::vector<ui::Handle> opened;
    std::vector<ui::Handle> closed;
    std::vector<std::wstring> texts;

private:
    ui::Handle m_owner;
};

class GenDrawingTest : public hltest::HighlightWorld {
protected:
    void SetUp() override
    {
        HighlightWorld::SetUp();
        giu_GuiContext::instance().setMainView(&view);
        folder = std::filesystem::absolute(std::filesystem::path(pathA)).parent_path();
    }
    void TearDown() override
    {
        if (drawHost.isAttached())
            drawHost.detach();
        ow_GlobalContext::instance().kernelState().setReadOnly(false);
        ow_GlobalContext::instance().kernelState().setLockFree(false);
        ow_GlobalContext::instance().kernelState().setViewerMode(false);
        giu_GuiContext::instance().setMainView(nullptr);
        HighlightWorld::TearDown();
    }
    ow_Database* db() { return getDatabaseMgr()->getDatabase(); }
    std::string dbLoid(zel_PropertyObject* o) { return db()->loidText(o).asChar(); }
    void attachHost(const std::string& openPath)
    {
        drawHost.drawingFilePath = std::wstring(openPath.begin(), openPath.end());
        drawHost.attach();
    }
    // Writes a data file with the two values beside the drawing file.
    static void dataFile(const std::string& drawingPath, const std::string& loid, const std::string& database)
    {
        std::ofstream(drawingPath + ".ddf", std::ios::binary)
            << "[VSKR]\r\nLOID=" << loid << "\r\nDB=" << database << "\r\n";
    }
    // The current drawing's CAD-side objects, one line each in handle order,
    // and its check mark: what the database holds after a check.
    std::string dump(zel_CadDrawing* d)
    {
        std::vector<std::string> lines;
        vc_Collection<zel_XCadObject> objects;
        d->getXCadObjects(objects);
        for (std::uint32_t i = 0; i < objects.count(); ++i) {
            zel_XCadObject* o = objects.at(i);
            zel_PropertyObject* owner = o->getGraphicObject();
            lines.push_back(std::string(o->getHandles().asChar()) +
                            " owner=" + (owner != nullptr ? narrow(owner->name().asWChar()) : std::string("-")));
        }
        std::sort(lines.begin(), lines.end());
        const std::string name = narrow(d->name().asWChar());
        std::string out = "drawing " + name.substr(name.find_last_of("/\\") + 1) + "\n";
        for (const std::string& line : lines)
            out += "  " + line + "\n";
        const vc_String mark = d->getPropertyValue(L"DRAWINGCHECK_REQUIRED");
        out += "DRAWINGCHECK_REQUIRED=" + std::string(mark.asChar()) + "\n";
        return out;
    }
    static std::string golden(const std::string& name)
    {
        return readFile(std::string(COMMANDS_FIXTURES) + "/drawing/tests/golden/" + name);
    }
    // A CAD-side object of the drawing that shows no plant object.
    zel_XObjectGraphic* orphanIn(zel_CadDrawing* d, const wchar_t* handle)
    {
        auto* orphan = makeIn<zel_XObjectGraphic>(project());
        d->addXCadObject(orphan);
        orphan->addHandle(zel_UcString(handle));
        return orphan;
    }
    // The deletions of orphans reported in the error file so far.
    static int deletionReports()
    {
        const std::string errors = readFile(narrow(vc_Environment::prjPath().wstr()) + "/voskare.err");
        int n = 0;
        for (std::size_t at = errors.find("invalid graphic deleted!  ( CGENDRAW / 346 )"); at != std::string::npos;
             at = errors.find("invalid graphic deleted!  ( CGENDRAW / 346 )", at + 1))
            ++n;
        return n;
    }
    std::vector<std::string> hostCalls(const std::vector<std::string>& names) const { return drawHost.only(names); }

    DrawHost drawHost;
    DrawView view;
    std::filesystem::path folder;
};

// --- the drawing data file ------------------------------------------------------------------------------

TEST_F(GenDrawingTest, DataFileBesideTheDrawingKeepsOtherSectionsAndIsWrittenOnlyInThePlaceItBelongs)
{
    zel_GenDrawingCmd command(false, false);
    const std::string loidText = dbLoid(drawing);
    const std::string target = pathA + ".ddf";
    EXPECT_EQ(zel_GenDrawingCmd::dataFilePath(L"/p/plan.dwg"), L"/p/plan.dwg.ddf");

    db()->setProjectDbName(vc_String(L"work.prj"));
    const zel_UcString path(wide(pathA).c_str());
    ASSERT_TRUE(command.writeDrawingDataFile(&path, drawing));
    std::string expected = golden("gen_drawing_data_file.txt");
    ASSERT_FALSE(expected.empty());
    for (std::size_t at = expected.find("<LOID>"); at != std::string::npos; at = expected.find("<LOID>"))
        expected.replace(at, 6, loidText);
    const std::string dbName = narrow(db()->projectDbName().wstr());
    for (std::size_t at = expected.find("<DB>"); at != std::string::npos; at = expected.find("<DB>"))
        expected.replace(at, 4, dbName);
    EXPECT_EQ(readFile(target), expected);

    // An existing file keeps its other section and keys.
    std::ofstream(target, std::ios::binary) << "[OTHER]\r\nX=1\r\n[VSKR]\r\nNOTE=kept\r\nLOID=old\r\n";
    ASSERT_TRUE(command.writeDrawingDataFile(&path, drawing));
    EXPECT_EQ(readFile(target),
              "[OTHER]\r\nX=1\r\n[VSKR]\r\nNOTE=kept\r\nLOID=" + loidText + "\r\nDB=" + dbName + "\r\n");

    // Never through a link, never over a folder, never outside the project folder.
    const std::filesystem::path victim = folder / "victim.txt";
    std::ofstream(victim) << "untouched";
    const std::string linked = (folder / "linked.dwg").string();
    std::filesystem::create_symlink(victim, linked + ".ddf");
    const std::string asFolder = (folder / "folder.dwg").string();
    std::filesystem::create_directories(asFolder + ".ddf");
    const std::string outside = (std::filesystem::temp_directory_path() / "gen_drawing_outside.dwg").string();
    for (const std::string& p : {linked, asFolder, outside, (folder / ".." / ".." / ".." / "escape.dwg").string()}) {
        SCOPED_TRACE(p);
        const zel_UcString refused(wide(p).c_str());
        EXPECT_FALSE(command.writeDrawingDataFile(&refused, drawing));
    }
    EXPECT_EQ(readFile(victim.string()), "untouched");
    EXPECT_FALSE(std::filesystem::exists(outside + ".ddf"));
    EXPECT_FALSE(command.writeDrawingDataFile(nullptr, drawing));
    EXPECT_FALSE(command.writeDrawingDataFile(&path, nullptr));
}

// --- attaching the open drawing --------------------------------------------------------------------------

TEST_F(GenDrawingTest, WithoutHostTheCommandFinishesAtOnceAndChangesNothing)
{
    current(drawing);
    zel_GenDrawingCmd command(nullptr, true);
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(ow_GlobalContext::instance().currentDrawing(), drawing);
    EXPECT_TRUE(view.log.empty());
}

TEST_F(GenDrawingTest, RecordedNamesThatAreNoUsableDatabaseDetachWithoutConnecting)
{
    struct Case {
        const char* recorded;
        bool projectCleared;
    };
    const Case cases[] = {
        {"../../etc/passwd", true}, {"/tmp/x.prj", true}, {"a b.prj", true},
        {"missing.prj", true},      {"x;DROP.prj", true}, {"REVISION", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        dataFile(pathA, dbLoid(drawing), c.recorded);
        attachHost(pathA);
        current(drawing);
        ow_GlobalContext::instance().setCurrentProject(plantProject, false);
        zel_GenDrawingCmd command(false, false);
        EXPECT_FALSE(command.attachDrawing());
        EXPECT_EQ(ow_GlobalContext::instance().currentProject(), nullptr);
        // Refused before any use: the drawing is not attached, the host not closed.
        EXPECT_TRUE(hostCalls({"drawingAttached", "sendCommandText", "saveDrawing"}).empty());
        if (std::string(c.recorded) == "REVISION")
            EXPECT_EQ(ow_GlobalContext::instance().currentDrawing(), drawing);  // unchanged
        else
            EXPECT_EQ(ow_GlobalContext::instance().currentDrawing(), nullptr);
        drawHost.detach();
        drawHost.clearCalls();
    }
    EXPECT_FALSE(zel_GenDrawingCmd::isPlainDatabaseName(L"work.prj@../../x"));
    EXPECT_FALSE(zel_GenDrawingCmd::isPlainDatabaseName(L"a@b@c"));
    EXPECT_TRUE(zel_GenDrawingCmd::isPlainDatabaseName(L"work.prj"));
    EXPECT_TRUE(zel_GenDrawingCmd::isPlainDatabaseName(L"work.prj@node-1"));
}

TEST_F(GenDrawingTest, ANewDrawingIsNotAttached)
{
    dataFile(pathA, dbLoid(drawing), "work.prj");
    attachHost(pathA);
    drawHost.newDrawing = true;
    current(drawing);
    zel_GenDrawingCmd command(false, false);
    EXPECT_FALSE(command.attachDrawing());
    EXPECT_EQ(ow_GlobalContext::instance().currentDrawing(), nullptr);
    EXPECT_TRUE(db()->projectDbName().isEmpty());
}

// The drawing of the data file is found in its database and made current
// with its project. View-only comes from the setting "CAD_AS_VIEWER" or from
// a host that only views, and a view-only drawing is attached but not
// checked; in full mode the whole run goes through the host's checks.
TEST_F(GenDrawingTest, TheRecordedDrawingIsAttachedInFullOrViewOnlyModeAndOnlyAFullOneIsChecked)
{
    struct Case {
        const char* name;
        bool viewerSetting;
        bool viewerHost;
        bool viewOnly;
    };
    const Case cases[] = {{"full", false, false, false}, {"setting", true, false, true}, {"host", false, true, true}};
    // The file on disk is not the one the drawing object last recorded, so
    // the path is reported a second time by the look for a copied file.
    const std::vector<std::string> checked{"confirmDrawingCheck",        "checkConnections",
                                           "relinkGraphics 1",           "reportDrawingPath " + pathA,
                                           "reportDrawingPath " + pathA, "setRegenerate 1"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ow_KernelState& state = ow_GlobalContext::instance().kernelState();
        state.setReadOnly(false);
        state.setLockFree(false);
        state.setViewerMode(false);
        setVariable("CAD_AS_VIEWER", c.viewerSetting ? std::optional<std::string>("1") : std::nullopt);
        dataFile(pathA, dbLoid(drawing), "work.prj");
        attachHost(pathA);
        drawHost.existing = {L"P1", L"V1"};
        drawHost.viewer = c.viewerHost;
        current(nullptr);
        zel_GenDrawingCmd command(false, false);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(state.isViewerMode(), c.viewOnly);
        EXPECT_EQ(state.isLockFree(), c.viewOnly);
        EXPECT_EQ(state.isReadOnly(), c.viewOnly);
        EXPECT_EQ(ow_GlobalContext::instance().currentDrawing(), drawing);
        EXPECT_EQ(ow_GlobalContext::instance().currentProject(), drawing->project());
        EXPECT_EQ(narrow(db()->projectDbName().wstr()).rfind("work.prj", 0), 0u);
        EXPECT_EQ(hostCalls({"drawingAttached"}),
                  (std::vector<std::string>{"drawingAttached " + narrow(drawing->name().asWChar())}));
        const std::vector<std::string> ran = hostCalls(
            {"confirmDrawingCheck", "checkConnections", "relinkGraphics", "reportDrawingPath", "setRegenerate"});
        EXPECT_EQ(ran, c.viewOnly ? std::vector<std::string>{"confirmDrawingCheck"} : checked);
        // The database was shared: the host is not closed.
        EXPECT_TRUE(hostCalls({"sendCommandText", "saveDrawing"}).empty());
        drawHost.detach();
        drawHost.clearCalls();
    }
}

// A drawing kept in the database is attached, view-only, when its file lies
// on disk: its stored path, built with "\\", is looked for as the system
// names it. Without the file the drawing stays unattached and the user is
// told that it is still in the database.
TEST_F(GenDrawingTest, ADrawingKeptInTheDatabaseIsAttachedViewOnlyOnlyWhenItsFileIsThere)
{
    zel_UcString stored;
    drawing->getFilePath(stored);
    ASSERT_NE(narrow(stored.asWChar()).find('\\'), std::string::npos) << "the fixture's path is a project's";
    drawing->setInDatabase(true);
    ASSERT_TRUE(drawing->hasNoFile());
    const std::string inDatabase = narrow(zel_LangInterface::langStr(vc_String(L"INFO_DRAWING_IN_DB")).wstr());
    for (const bool onDisk : {true, false}) {
        SCOPED_TRACE(onDisk ? "the file is there" : "no file");
        ow_KernelState& state = ow_GlobalContext::instance().kernelState();
        state.setReadOnly(false);
        state.setLockFree(false);
        state.setViewerMode(false);
        reports.events.clear();
        if (!onDisk)
            std::filesystem::remove(pathA);
        dataFile(pathA, dbLoid(drawing), "work.prj");
        attachHost(pathA);
        current(nullptr);
        zel_GenDrawingCmd command(false, false);
        EXPECT_EQ(command.attachDrawing(), onDisk);
        EXPECT_EQ(ow_GlobalContext::instance().currentDrawing(), onDisk ? drawing : nullptr);
        EXPECT_EQ(state.isViewerMode(), onDisk);
        EXPECT_EQ(reports.has("message", inDatabase.substr(0, inDatabase.find("%s"))), !onDisk);
        drawHost.detach();
        drawHost.clearCalls();
    }
}

TEST_F(GenDrawingTest, TheHostIsClosedForAHeldDatabaseOnlyOnceTheDrawingIsSaved)
{
    attachHost(pathA);
    drawHost.saves = true;
    EXPECT_TRUE(zel_GenDrawingCmd::closeHostForHeldDatabase(&drawHost));
    EXPECT_EQ(hostCalls({"saveDrawing", "sendCommandText"}),
              (std::vector<std::string>{"saveDrawing", "sendCommandText (command \"_.quit\" \"_N\") "}));
    drawHost.clearCalls();
    drawHost.saves = false;
    EXPECT_FALSE(zel_GenDrawingCmd::closeHostForHeldDatabase(&drawHost));
    EXPECT_EQ(hostCalls({"saveDrawing", "sendCommandText"}), (std::vector<std::string>{"saveDrawing"}));
}

// --- the drawing check ----------------------------------------------------------------------------------

// The orphan (no plant object) is deleted only when the host says its entity
// is gone; a graphic of a plant object is kept and listed; a graphic of
// another drawing in the host's selection is foreign; a graphic without a
// drawing is taken in.
TEST_F(GenDrawingTest, DrawingCheckDeletesOrphansOnlyWhenTheHostCanTellAndFindsForeignAndStrayObjects)
{
    struct Case {
        const char* golden;
        bool entityInterface;
    };
    const Case cases[] = {{"gen_drawing_check_with_entities.txt", true},
                          {"gen_drawing_check_without_entities.txt", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        drawing->setPropertyText(vc_String(L"DRAWINGCHECK_REQUIRED"), vc_String(L"0"), false);
        orphanIn(drawing, L"X9");
        zel_XObjectGraphic* stray = giveGraphic(pump, twoD, false);
        stray->addHandle(zel_UcString(L"S1"));
        attachHost(pathA);
        // The pump's and the valve's entities exist; the orphan's does not.
        drawHost.existing.insert(L"P1");
        if (!c.entityInterface)
            ow_UtilityContext::instance().setCadEntityInterface(nullptr);
        drawHost.pickedObjects.append(motorGraphic);
        drawHost.pickedObjects.append(stray);
        current(drawing);
        reports.events.clear();
        const int before = deletionReports();
        zel_GenDrawingCmd command(false, false);
        command.checkDrawing();
        EXPECT_EQ(command.foreignObjects().count(), 1u);
        EXPECT_EQ(command.foreignObjects().at(0), motorGraphic);
        EXPECT_EQ(stray->getDrawing(), drawing);
        EXPECT_EQ(dump(drawing), golden(c.golden));
        EXPECT_EQ(deletionReports(), before + (c.entityInterface ? 1 : 0));
        // Problems remain: no purge.
        EXPECT_TRUE(hostCalls({"purgeDrawing"}).empty());
        drawHost.detach();
        drawHost.pickedObjects.clear();
        drawHost.clearCalls();
        // the next case starts from the same graphics
        vc_Collection<zel_XCadObject> objects;
        drawing->getXCadObjects(objects);
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            if (objects.at(i) != pumpGraphic && objects.at(i) != valveGraphicA)
                drawing->removeXCadObject(objects.at(i));
    }
}

// A sub-graphic's entity is part of another object's entity: the host does
// not know it by its own handle, yet the drawing holds it, so the check keeps
// it and lists no problem for it, while a plain orphan whose entity is gone
// is deleted.
TEST_F(GenDrawingTest, DrawingCheckKeepsASubGraphicWhoseEntityTheHostDoesNotName)
{
    drawing->setPropertyText(vc_String(L"DRAWINGCHECK_REQUIRED"), vc_String(L"0"), false);
    zel_XObjectGraphic* part = orphanIn(drawing, L"X7");
    part->setSubGraphic(true);
    zel_XObjectGraphic* gone = orphanIn(drawing, L"X9");
    attachHost(pathA);
    drawHost.existing.insert(L"P1");
    current(drawing);
    const int before = deletionReports();
    zel_GenDrawingCmd command(false, false);
    vc_Collection<zel_XCadObject> problems;
    command.checkDBObjects(problems);
    EXPECT_EQ(deletionReports(), before + 1) << "only the plain orphan is deleted";
    EXPECT_FALSE(theDatabase().isValidObject(gone, true));
    ASSERT_TRUE(theDatabase().isValidObject(part, true));
    EXPECT_EQ(part->getDrawing(), drawing);
    EXPECT_EQ(problems.indexOf(part), -1) << "the sub-graphic is in the drawing";
    drawHost.detach();
    drawing->removeXCadObject(part);
}

// A marker's graphic that lies in no drawing is taken in; the graphic of a
// sub-graphic marker whose entity is gone takes the handle of the entity
// that contains the marker's, when the host names this graphic for it.
TEST_F(GenDrawingTest, ConnectionMarkersGetTheirGraphicBackIntoTheDrawingAndTheContainersHandle)
{
    class ContainerHost : public DrawHost {
    public:
        int containerHandle(const zel_UcString& handle, zel_UcString& container) override
        {
            call("containerHandle", narrow(handle.asWChar()));
            container = zel_UcString(L"B7");
            return 1;
        }
        zel_XCadObject* objectOfHandle(const zel_UcString& /*handle*/) override { return owner; }
        zel_XCadObject* owner = nullptr;
    } containerHost;

    zel_XObjectGraphic* loose = giveGraphic(motor, twoD, false);
    loose->addHandle(zel_UcString(L"L1"));
    auto* marker = makeIn<zel_XConnectionMarker>(project());
    loose->addConnectionMarker(marker, zel_String("1"));
    marker->addHandle(zel_UcString(L"M9"));
    marker->setSubGraphic(true);
    drawing->addXCadObject(marker);
    containerHost.owner = loose;
    containerHost.drawingFilePath = wide(pathA);
    containerHost.attach();
    current(drawing);

    zel_GenDrawingCmd command(false, false);
    EXPECT_EQ(command.relinkConnectionMarkers(), 2);
    EXPECT_EQ(loose->getDrawing(), drawing);
    EXPECT_EQ(std::string(loose->getHandles().asChar()), "B7");
    EXPECT_EQ(containerHost.only({"containerHandle"}), (std::vector<std::string>{"containerHandle M9"}));
    // Without an entity interface nothing can be asked.
    ow_UtilityContext::instance().setCadEntityInterface(nullptr);
    EXPECT_EQ(command.relinkConnectionMarkers(), 0);
    containerHost.detach();
}

// A connection without length is deleted while the drawing is open; the
// diagram host (kind 1) says so through "IS_DRAWING_OPEN", any other host is
// taken as open.
TEST_F(GenDrawingTest, GeometryUpdateDeletesConnectionsWithoutLengthOnlyInAnOpenDrawing)
{
    class VariableHost : public DrawHost {
    public:
        bool getVariable(int, const zel_UcString& name, zel_UcString& value) override
        {
            if (std::wstring(name.asWChar()) != L"IS_DRAWING_OPEN")
                return false;
            value = zel_UcString(open.c_str());
            return true;
        }
        std::wstring open = L"YES";
    };
    struct Case {
        int kind;
        const wchar_t* open;
        bool deleted;
    };
    const Case cases[] = {{1, L"YES", true}, {1, L"NO", false}, {0, L"NO", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        VariableHost variableHost;
        variableHost.open = c.open;
        variableHost.setKind(c.kind);
        variableHost.attach();
        current(drawing);
        auto* line = makeIn<zel_XConnection>(project());
        drawing->addXCadObject(line);
        line->addHandle(zel_UcString(L"C1"));
        zel_GenDrawingCmd command(false, false);
        command.updateGeometry();
        vc_Collection<zel_XCadObject> objects;
        drawing->getXCadObjects(objects);
        EXPECT_EQ(objects.indexOf(line) < 0, c.deleted);
        EXPECT_EQ(!db()->isValidObject(line, true), c.deleted);
        // Deleted as the object deleter deletes a graphic: into the waste
        // basket, from which it could be taken out again.
        ow_WasteBasket* basket = db()->wasteBasket(db()->databaseNameOf(line));
        ASSERT_NE(basket, nullptr);
        EXPECT_EQ(basket->takeObjectOut(line), c.deleted);
        if (!c.deleted)
            drawing->removeXCadObject(line);
        variableHost.detach();
    }
}

// The geometry update reads the courses of the lines and the outlines of the areas from their entities and
// finds the drawings shown as references anew; the references then read their placement again. Without a
// host the stored geometry stays, no reference is kept, and the user is told why.
TEST_F(GenDrawingTest, GeometryUpdateReadsLinesAreasAndReferencesFromTheHostOrKeepsTheStoredData)
{
    // The simulated host holds no drawings of its own to reference; this one describes a reference without
    // assignment areas.
    class ReferenceHost : public DrawHost {
    public:
        int getAssignAreas(const zel_UcString& handle, vc_Collection<zel_PolyLine>& boundaries,
                           vc_Collection<zel_XAssignArea>& areas) override
        {
            DrawHost::getAssignAreas(handle, boundaries, areas);
            return 1;
        }
    };
    ReferenceHost refHost;
    current(drawing);
    giveEntry(other, twoD);
    zel_XObjectGraphic* reference = graphicIn(other, drawing, refHost.addEntity({0, 0, 0}).c_str());
    ASSERT_NE(reference, nullptr);
    zel_UcString referenceHandle;
    reference->getHandle(referenceHandle);
    refHost.putData(referenceHandle.asWChar(), L"XREF", L"1");

    // A pipe's line as the system drew it, with the markers at its two ends.
    zel_PolyLine course;
    course.append(new zel_Line(zel_Point(0, 0, 0), zel_Point(1000, 0, 0)));
    auto* line = makeIn<zel_XConnection>(project());
    drawing->addXCadObject(line);
    ASSERT_TRUE(line->setPolyline(course));
    pump->addObjectGraphic(line);
    refHost.attach();
    zel_UcString drawn;
    ASSERT_EQ(refHost.drawPolyline(line->polyline(), zel_UcString(L"0"), drawn), 1);
    const std::string lineHandle = narrow(drawn.asWChar());
    line->getHandles().assign(lineHandle.c_str());
    for (int end : {1, -1}) {
        zel_UcString vertex;
        refHost.findLineEndEntity(drawn, end, vertex);
        ASSERT_NE(end == 1 ? line->ensureStartMarker(vertex) : line->ensureEndMarker(vertex), nullptr);
    }
    refHost.detach();
    // The user stretched the line in the drawing.
    ASSERT_TRUE(
        refHost.drawing().setVertices(std::wstring(lineHandle.begin(), lineHandle.end()), {{0, 0, 0}, {2500, 0, 0}}));

    zel_PolyLine outline;
    const zel_Point corners[] = {{0, 0, 0}, {2000, 0, 0}, {2000, 2000, 0}, {0, 2000, 0}};
    for (int i = 0; i < 4; ++i)
        outline.append(new zel_Line(corners[i], corners[(i + 1) % 4]));
    auto* area = makeIn<zel_XAssignArea>(project());
    drawing->addXCadObject(area);
    area->getHandles().assign(cadtest::polylineEntity(refHost, outline).c_str());
    auto squareMetres = [&] {
        zel_Property* value = area->getProperty(zel_UcString(L"P_assignarea"));
        const double number = value != nullptr ? double(value->magnitude().value()) : -1;
        if (value != nullptr)
            area->deleteProperty(value);
        return number;
    };
    vskr_XRefList* records = ow_UtilityContext::instance().crossRefRecords();
    ASSERT_NE(records, nullptr);
    const std::string noHost =
        "message " + narrow(zel_LangInterface::langStr(vc_String(L"INFO_UPDATEGRAPHICS_NOHOST")).wstr());

    // Without a host: the stored course stays, the list of references is emptied, the user is told.
    {
        zel_GenDrawingCmd command(false, false);
        command.updateGeometry();
        EXPECT_DOUBLE_EQ(line->getLength(), 1000.0);
        EXPECT_EQ(records->count(), 0u);
        EXPECT_NE(std::find(reports.events.begin(), reports.events.end(), noHost), reports.events.end());
    }

    reports.events.clear();
    refHost.attach();
    refHost.clearCalls();
    zel_GenDrawingCmd command(false, false);
    command.updateGeometry();
    EXPECT_DOUBLE_EQ(line->getLength(), 2500.0);
    // The changed line and area are recorded as modified: the manipulator's processing brings their
    // entities up to date in the drawing.
    const auto refreshed = [&](const std::string& handle) {
        for (const std::string& call : refHost.calls())
            if (call.rfind("refreshEntity", 0) == 0 && call.find(handle) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(refreshed(lineHandle));
    EXPECT_TRUE(refreshed(std::string(area->getHandles().asChar())));
    EXPECT_NEAR(squareMetres(), 4.0, 1e-9);
    ASSERT_EQ(records->count(), 1u);
    EXPECT_TRUE(records->containsDrawing(other));
    EXPECT_EQ(std::find(reports.events.begin(), reports.events.end(), noHost), reports.events.end());

    // The reference moved in the drawing: its record reads the placement again.
    ASSERT_TRUE(records->at(0)->isUntransformed());
    ASSERT_TRUE(refHost.drawing().move(referenceHandle.asWChar(), {10, 20, 0}));
    command.updateCrossReferences();
    ASSERT_EQ(records->count(), 1u);
    EXPECT_FALSE(records->at(0)->isUntransformed());
    records->deleteAll();
    refHost.detach();
}

// After the geometry update the cross-reference markers the current drawing shows find their partners: an
// outgoing and an incoming marker of one name, both in the drawing, are joined.
TEST_F(GenDrawingTest, TheCrossReferenceStepJoinsTheMarkersOfTheCurrentDrawing)
{
    auto marker = [&](const char* point, double x) {
        auto* made = makeIn<zel_WorldObject>(project(), zel_String("ZEL-CREF"), 2);
        plantProject->addWorldObject(made);
        made->setPropertyText(vc_String(L"MARKERNAME"), vc_String(L"TO-TANK"), false);
        made->createConnectionPoint(zel_String(point), zel_String(""));
        auto* graphic = makeIn<zel_XObjectGraphic>(project());
        made->addObjectGraphic(graphic);
        drawing->addXCadObject(graphic);
        graphic->setOrigin(zel_Point(x, 0, 0));
        return made->findConnectionPoint(zel_String(point));
    };
    zel_ConnectionPoint* out = marker("OUT", 0);
    zel_ConnectionPoint* in = marker("IN", 500);
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    zel_PropertyObject* previous = ow_GlobalContext::instance().currentProject();
    ow_GlobalContext::instance().setCurrentProject(plantProject, false);
    current(nullptr);
    zel_GenDrawingCmd command(false, false);
    command.updateCrossReferences();
    EXPECT_FALSE(out->isConnectedTo(in)) << "without a current drawing nothing is joined";
    current(drawing);
    command.updateCrossReferences();
    EXPECT_TRUE(out->isConnectedTo(in));
    // The index of the program forgets this world's markers.
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    ow_CrossRefIndex::instance()->load();
    ow_GlobalContext::instance().setCurrentProject(previous, false);
}

TEST_F(GenDrawingTest, ACleanDrawingIsReportedWhenAskedForAndPurged)
{
    for (bool interactive : {true, false}) {
        SCOPED_TRACE(interactive);
        attachHost(pathA);
        drawHost.existing.insert(L"P1");
        drawHost.existing.insert(L"V1");
        current(drawing);
        view.log.clear();
        zel_GenDrawingCmd command(false, interactive);
        command.checkDrawing();
        EXPECT_EQ(hostCalls({"purgeDrawing"}).size(), 1u);
        EXPECT_EQ(view.log.size(), interactive ? 1u : 0u);
        if (interactive) {
            EXPECT_EQ(view.log[0].rfind("info ", 0), 0u);
        }
        drawHost.detach();
        drawHost.clearCalls();
    }
}

TEST_F(GenDrawingTest, ProblemsGoToTheDialogOrOnlyMarkTheDrawing)
{
    drawing->setPropertyText(vc_String(L"DRAWINGCHECK_REQUIRED"), vc_String(L"0"), false);
    attachHost(pathA);
    drawHost.unknownHandles = {L"U1"};
    drawHost.existing.insert(L"P1");
    drawHost.existing.insert(L"V1");
    current(drawing);

    view.withDialog = true;
    zel_GenDrawingCmd automatic(false, false);
    automatic.checkDrawing();
    EXPECT_EQ(view.dialog.log, (std::vector<std::string>{"automatic 1", "run 1 0"}));
    EXPECT_EQ(view.log, (std::vector<std::string>{"released"}));
    EXPECT_EQ(dump(drawing), golden("gen_drawing_check_marked.txt"));

    // The user deals with it in the dialog: the check finds nothing after it.
    drawing->setPropertyText(vc_String(L"DRAWINGCHECK_REQUIRED"), vc_String(L"1"), false);
    view.dialog.log.clear();
    view.dialog.onRun = [this] { drawHost.unknownHandles.clear(); };
    zel_GenDrawingCmd asked(false, true);
    asked.checkDrawing();
    EXPECT_EQ(view.dialog.log, (std::vector<std::string>{"run 1 0"}));
    EXPECT_EQ(narrow(drawing->getPropertyValue(L"DRAWINGCHECK_REQUIRED").wstr()), "0");
    EXPECT_EQ(hostCalls({"purgeDrawing"}).size(), 1u);

    // Mark-only: no dialog, the mark set, no purge.
    drawHost.unknownHandles = {L"U1"};
    drawHost.clearCalls();
    view.dialog.log.clear();
    zel_GenDrawingCmd marking(true, false);
    marking.checkDrawing();
    EXPECT_TRUE(view.dialog.log.empty());
    EXPECT_EQ(narrow(drawing->getPropertyValue(L"DRAWINGCHECK_REQUIRED").wstr()), "1");
    EXPECT_TRUE(hostCalls({"purgeDrawing"}).empty());
}

// --- a copied or renamed drawing file -------------------------------------------------------------------

TEST_F(GenDrawingTest, ARenamedFileRenamesTheDrawingAndWritesItsDataFile)
{
    attachHost(pathA);
    current(drawing);
    zel_GenDrawingCmd command(false, false);
    // Only letter case differs: the same file.
    std::string upperPath = pathA;
    upperPath.replace(upperPath.size() - 5, 5, "A.DWG");
    const zel_UcString same(wide(upperPath).c_str());
    EXPECT_TRUE(command.isSameDrawingFile(&same));
    EXPECT_FALSE(command.handleCopiedDrawing(&same));
    EXPECT_TRUE(view.log.empty());

    const std::string renamed = (folder / "renamed.dwg").string();
    std::ofstream(renamed) << "drawing";
    const zel_UcString path(wide(renamed).c_str());
    view.answer = 2;
    EXPECT_TRUE(command.handleCopiedDrawing(&path));
    EXPECT_EQ(view.log.size(), 1u);
    EXPECT_NE(narrow(drawing->name().asWChar()).find("renamed.dwg"), std::string::npos);
    EXPECT_NE(readFile(renamed + ".ddf").find("LOID=" + dbLoid(drawing)), std::string::npos);
}

// The error manager through which the object manipulator asks which objects
// a copy takes along: approves or refuses the copy.
class CopyChoosingErrors : public hltest::RecordingErrors {
public:
    bool chooseCopyObjects(vc_Collection<zel_PropertyObject>&, vc_Collection<zel_PropertyObject>&, vc_String&, bool,
                           vc_SSPCollection<zel_PersistentObject>&) override
    {
        return approve;
    }
    bool approve = true;
};

TEST_F(GenDrawingTest, ACopiedFileInTheProjectFolderGetsACopyOfTheDrawingOrKeepsTheSourceWhenTheCopyIsRefused)
{
    CopyChoosingErrors choosing;
    ow_GlobalContext::instance().setErrorManager(&choosing);
    attachHost(pathA);
    ow_GlobalContext::instance().setCurrentProject(plantProject, false);
    view.answer = 1;
    for (bool approve : {true, false}) {
        SCOPED_TRACE(approve);
        choosing.approve = approve;
        current(drawing);
        drawHost.clearCalls();
        const std::string copied = (folder / (approve ? "copied.dwg" : "refused.dwg")).string();
        std::ofstream(copied) << "drawing";
        const zel_UcString path(wide(copied).c_str());
        zel_GenDrawingCmd command(false, false);
        EXPECT_TRUE(command.handleCopiedDrawing(&path));
        zel_CadDrawing* now = ow_GlobalContext::instance().currentDrawing();
        ASSERT_NE(now, nullptr);
        EXPECT_NE(narrow(drawing->name().asWChar()).find("a.dwg"), std::string::npos);
        if (approve) {
            EXPECT_NE(now, drawing);
            EXPECT_NE(narrow(now->name().asWChar()).find("copied.dwg"), std::string::npos);
            EXPECT_NE(dbLoid(now), dbLoid(drawing));
            EXPECT_NE(readFile(copied + ".ddf").find("LOID=" + dbLoid(now) + "\n"), std::string::npos);
            EXPECT_EQ(hostCalls({"drawingAttached"}),
                      (std::vector<std::string>{"drawingAttached " + narrow(now->name().asWChar())}));
        } else {
            // The refused copy is gone: the source is current again, no data file.
            EXPECT_EQ(now, drawing);
            EXPECT_FALSE(std::filesystem::exists(copied + ".ddf"));
            EXPECT_EQ(hostCalls({"drawingAttached"}).back(), "drawingAttached " + narrow(drawing->name().asWChar()));
        }
    }
    ow_GlobalContext::instance().setErrorManager(&reports);
}

// The copy of a copied drawing's objects runs under the layer's wait dialog
// (its layout as the program finds it): it opens over the main view, shows
// the copy step and the ready text, and is gone when the copy is done; the
// geometry update of the check shows none.
TEST_F(GenDrawingTest, TheDrawingCopyRunsUnderTheWaitDialog)
{
    CopyChoosingErrors choosing;
    ow_GlobalContext::instance().setErrorManager(&choosing);
    // The fixture's view was made before the world reset the core; the program's main view is a live window.
    DrawView shown;
    ASSERT_TRUE(shown.exists());
    shown.answer = 1;
    giu_GuiContext::instance().setMainView(&shown);
    attachHost(pathA);
    ow_GlobalContext::instance().setCurrentProject(plantProject, false);
    current(drawing);
    const std::string copied = (folder / "waited.dwg").string();
    std::ofstream(copied) << "drawing";
    const zel_UcString path(wide(copied).c_str());
    WaitWatch watch(shown.handle());
    ui::Core::instance().setPresenter(&watch);
    zel_GenDrawingCmd command(false, false);
    const bool handled = command.handleCopiedDrawing(&path);
    const std::size_t afterCopy = watch.opened.size();
    // The check of the copy runs its geometry update without one.
    command.updateGeometry();
    ui::Core::instance().setPresenter(nullptr);
    giu_GuiContext::instance().setMainView(&view);
    ow_GlobalContext::instance().setErrorManager(&reports);
    EXPECT_TRUE(handled);
    EXPECT_NE(ow_GlobalContext::instance().currentDrawing(), drawing) << "the copy is current";
    ASSERT_EQ(afterCopy, 1u) << "one wait dialog over the main view";
    EXPECT_EQ(watch.opened.size(), 1u) << "none for the geometry update";
    EXPECT_EQ(watch.closed, watch.opened) << "closed when the copy is done";
    const std::wstring steps[] = {zel_LangInterface::langStr(vc_String(L"TEXT_COPYOBJECTS")).wstr(),
                                  zel_LangInterface::langStr(vc_String(L"TEXT_READY")).wstr()};
    std::vector<std::wstring> seen;
    for (const std::wstring& text : watch.texts)
        if (std::find(std::begin(steps), std::end(steps), text) != std::end(steps) &&
            (seen.empty() || seen.back() != text))
            seen.push_back(text);
    EXPECT_EQ(seen, std::vector<std::wstring>(std::begin(steps), std::end(steps)));
    drawHost.detach();
}

TEST_F(GenDrawingTest, ACopiedFileOutsideTheProjectFolderIsNotCopied)
{
    attachHost(pathA);
    current(drawing);
    zel_GenDrawingCmd command(false, false);
    const std::string outside = (std::filesystem::temp_directory_path() / "gen_drawing_copy.dwg").string();
    const zel_UcString path(wide(outside).c_str());
    view.answer = 1;
    EXPECT_TRUE(command.handleCopiedDrawing(&path));
    EXPECT_EQ(ow_GlobalContext::instance().currentDrawing(), drawing);
    EXPECT_FALSE(std::filesystem::exists(outside + ".ddf"));
}

// --- registration and the sheet check -------------------------------------------------------------------

TEST_F(GenDrawingTest, TheInterpreterBuildsTheInteractiveCommandAndTheSheetCheckNeedsItsSetting)
{
    cm_registerPackage(cm_drawingPackage());
    zel_CmdInterpreter::Factory factory = zel_CmdInterpreter::messageFactory("CheckDrawingCmd");
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<zel_Command> made(factory(nullptr));
    auto* command = dynamic_cast<zel_GenDrawingCmd*>(made.get());
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->interactive());
    EXPECT_FALSE(command->markOnly());
    EXPECT_TRUE(command->purge());
    setVariable("PURGE_POR_ON_DWGLOAD", std::string("OFF"));
    zel_GenDrawingCmd copy(*command);
    EXPECT_FALSE(copy.interactive());
    EXPECT_FALSE(copy.purge());

    setVariable("SHEETNAME_TO_CHECK", std::nullopt);
    current(drawing);
    copy.sheetCheck();
    EXPECT_TRUE(view.log.empty());
}

}  // namespace gen_drawing_test_cpp
