// External connections on real databases against the simulated CAD host: the definition files of the default
// folder ("\system.aec" read first, "\custom.aec" over it), the lines they take and those they leave, files
// and sections too long for the profile buffer, where the files are found; then the "EXTERNAL_" markers a
// graphic's markers give the graphics they lie on where the definitions, the object manager and the drawing
// allow it, with and without the update of the receiving graphic's connections, the candidates the host's
// selection at a marker gives, and the second and third direction points of a new marker.

#include "project_test_support.h"

#include "FakeCadHost.h"

#include "ConnectionPointUtil.h"
#include "ConnectionServices.h"
#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_Line.h"
#include "zel_ObjectManager.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_Vector.h"
#include "zel_WorldObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace projecttest {
namespace {

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

using Types = std::vector<std::wstring>;

struct LineFields : zel_XConnection {
    using zel_XConnection::pPolyline;
};

const std::wstring kPipeOnPid = L"ZELEPIDZEL-PIPE";

std::string nameOf(zel_PropertyObject* object)
{
    return cadtest::narrow(object->name());
}

// The names of the graphic's markers, in order.
std::vector<std::string> markerNames(zel_XObjectGraphic* graphic)
{
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < markers.count(); ++i)
        names.push_back(nameOf(markers.at(i)));
    return names;
}

std::string text(const zel_Point& p)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%g,%g,%g)", p.x(), p.y(), p.z());
    return buffer;
}

// The update requests of graphics' connections; every other service does nothing.
class UpdateRecorder : public ConnectionServices {
public:
    int updateConnections(zel_CadDrawing*, vc_Collection<zel_XCadObject>&, int, int) override { return 1; }
    int updateGraphicConnections(zel_CadDrawing* drawing, zel_XObjectGraphic* graphic, int) override
    {
        updated.push_back(graphic);
        drawings.push_back(drawing);
        return 1;
    }
    int beginDeferral() override { return 1; }
    int endDeferral() override { return 1; }
    int flushDeferred() override { return 1; }
    int connectMarkers(zel_XConnectionMarker*, zel_XConnectionMarker*, bool) override { return 0; }
    int areMarkersConnected(zel_XConnectionMarker*, zel_XConnectionMarker*) override { return 0; }
    int disconnectMarker(zel_XConnectionMarker*) override { return 0; }
    int disconnectMarkers(zel_XConnectionMarker*, zel_XConnectionMarker*, bool) override { return 0; }
    int disconnectGraphic(zel_XObjectGraphic*) override { return 0; }
    int collectMarkerConnectedGraphics(zel_XObjectGraphic*, vc_Collection<zel_XObjectGraphic>&) override { return 0; }
    int closeLinesAtRemovedGraphic(zel_XObjectGraphic*, bool, bool) override { return 0; }
    int setEndAngles(zel_XCadObject*, int, double, double) override { return 0; }

    std::vector<zel_XObjectGraphic*> updated;
    std::vector<zel_CadDrawing*> drawings;
};

// The world: the default folder of the configuration in the test's folder, an object manager that lets the
// pairs of connectionTypes connect, a current drawing and the simulated host (attached by the tests).
class ExternalConnectionTest : public ProjectTest {
protected:
    ExternalConnectionTest() : defaultFolder(dir.file("defaults")) {}
    std::string extraIni() const override { return "DEFAULT_PATH=" + defaultFolder + "\n"; }

    void SetUp() override
    {
        ProjectTest::SetUp();
        std::filesystem::create_directories(dir.file("defaults"));
        newWorld();
        m_previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&errors);
        m_previousServices = ow_UtilityContext::instance().connectionServices();
        ow_UtilityContext::instance().setConnectionServices(&services);
    }
    void TearDown() override
    {
        host.detach();
        ow_UtilityContext::instance().setConnectionServices(m_previousServices);
        ow_GlobalContext::instance().setErrorManager(m_previousErrors);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        ProjectTest::TearDown();
    }

    // A new object manager that lets pumps, tanks and vessels connect to pipes, and a new current drawing.
    void newWorld()
    {
        objects = make<zel_ObjectManager>();
        for (const char* pair : {"ZEL-PUMP;ZEL-PIPE", "ZEL-TANK;ZEL-PIPE", "ZEL-VESS;ZEL-PIPE"})
            objects->addConnectionType(zel_TokenString(pair, ";"));
        ow_GlobalContext::instance().setObjectManager(objects);
        zel_ObjectManager::discardSessionTables();
        drawing = make<zel_CadDrawing>();
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
    }

    // A definition file of the default folder; null removes it.
    void defineFile(const char* name, const char* text)
    {
        const std::string path = dir.file("defaults/") + name;
        std::filesystem::remove(path);
        if (text)
            dbtest::writeBytes(path, text);
    }
    void define(const char* system, const char* custom)
    {
        defineFile("system.aec", system);
        defineFile("custom.aec", custom);
    }
    std::wstring definitionFile(const char* name) const { return dir.wfile(std::string("defaults/").append(name)); }

    // A graphic of a new object of the type, of the view type, in the drawing (another one when given), with
    // an entity of the host at the point (none without host).
    zel_XObjectGraphic* graphic(const char* type, const char* viewType, double x, double y,
                                zel_CadDrawing* in = nullptr)
    {
        zel_WorldObject* owner = world(type);
        zel_XObjectGraphic* g = make<zel_XObjectGraphic>(entry(type, viewType));
        owner->addObjectGraphic(g);
        if (host.isAttached())
            g->appendHandle(zel_UcString(cadtest::entityAt(host, x, y, 0).c_str()));
        (in ? in : drawing)->addXCadObject(g);
        return g;
    }
    static ow_GraphicEntry* entry(const char* type, const char* viewType)
    {
        return make<ow_GraphicEntry>(zel_GraphicKey(zel_UcString(L"DIN"), zel_UcString(L"2D"), zel_String(viewType)),
                                     zel_UcString(L"symbol.dwg"), zel_String(type), 0, zel_UcString(L""), 1.0, 1.0, 1.0,
                                     vc_Collection<zel_TokenString>(), zel_String(""));
    }
    // A marker of the graphic on its point of that name at (x, y), pointing along (vx, vy).
    zel_XConnectionMarker* marker(zel_XObjectGraphic* on, const char* name, double x, double y, double vx = 1,
                                  double vy = 0)
    {
        auto* m = make<zel_XConnectionMarker>();
        on->addConnectionMarker(m, zel_String(name));
        m->setOrigin(zel_Point(x, y, 0));
        m->setConnVector(zel_Vector(vx, vy, 0));
        drawing->addXCadObject(m);
        return m;
    }
    // A connection line of a new pipe from (x0, y) to (x1, y), drawn by the host, with its two end markers.
    zel_XConnection* line(double x0, double x1, double y)
    {
        zel_WorldObject* owner = world("ZEL-PIPE");
        auto* l = make<zel_XConnection>(entry("ZEL-PIPE", "ZELEPID"));
        owner->addObjectGraphic(l);
        (l->*(&LineFields::pPolyline)).append(make<zel_Line>(zel_Point(x0, y, 0), zel_Point(x1, y, 0)));
        zel_UcString handle;
        EXPECT_EQ(host.drawPolyline(l->polyline(), zel_UcString(L"0"), handle), 1);
        l->appendHandle(handle);
        for (int end : {1, -1}) {
            zel_UcString vertex;
            host.findLineEndEntity(handle, end, vertex);
            auto* m = make<zel_XConnectionMarker>();
            m->setLineEnd(end == 1 ? 1 : 2);
            m->setSubGraphic(true);
            m->appendHandle(vertex);
            l->addConnectionMarker(m, zel_String(end == 1 ? "1" : "2"));
        }
        drawing->addXCadObject(l);
        return l;
    }

    std::string defaultFolder;
    cadtest::FakeCadHost host;
    zel_ObjectManager* objects = nullptr;
    zel_CadDrawing* drawing = nullptr;
    zel_ErrorManager errors;
    UpdateRecorder services;
    ConnectionPointUtil utility;

private:
    zel_ErrorManager* m_previousErrors = nullptr;
    ConnectionServices* m_previousServices = nullptr;
};

// --- the definition files ---------------------------------------------------------------------------------------

TEST_F(ExternalConnectionTest, TheCustomFileDecidesOverTheSystemFileLineByLine)
{
    struct Case {
        const char* what;
        const char* system;
        const char* custom;
        std::wstring key;
        Types types;
    } cases[] = {
        {"allowed by the system file", "[ZELEPID]\nZEL-PUMP_ZEL-PIPE=1\n", "", kPipeOnPid, {L"ZEL-PUMP"}},
        {"withdrawn by the custom file",
         "[ZELEPID]\nZEL-PUMP_ZEL-PIPE=1\n",
         "[ZELEPID]\nZEL-PUMP_ZEL-PIPE=0\n",
         kPipeOnPid,
         {}},
        {"allowed again by the custom file",
         "[ZELEPID]\nZEL-PUMP_ZEL-PIPE=0\n",
         "[ZELEPID]\nZEL-PUMP_ZEL-PIPE=1\n",
         kPipeOnPid,
         {L"ZEL-PUMP"}},
        {"each type once, in the order allowed",
         "[ZELEPID]\nZEL-VESS_ZEL-PIPE=1\nZEL-PUMP_ZEL-PIPE=1\nZEL-VESS_ZEL-PIPE=1\n",
         "[ZELEPID]\nZEL-TANK_ZEL-PIPE=1\n",
         kPipeOnPid,
         {L"ZEL-VESS", L"ZEL-PUMP", L"ZEL-TANK"}},
        {"a withdrawal takes one type out and keeps the order of the others",
         "[ZELEPID]\nZEL-VESS_ZEL-PIPE=1\nZEL-PUMP_ZEL-PIPE=1\nZEL-TANK_ZEL-PIPE=1\n",
         "[ZELEPID]\nZEL-PUMP_ZEL-PIPE=0\n",
         kPipeOnPid,
         {L"ZEL-VESS", L"ZEL-TANK"}},
        {"any value but 1 withdraws",
         "[ZELEPID]\nZEL-PUMP_ZEL-PIPE=1\nZEL-VESS_ZEL-PIPE=1\nZEL-TANK_ZEL-PIPE=1\n",
         "[ZELEPID]\nZEL-PUMP_ZEL-PIPE=yes\nZEL-VESS_ZEL-PIPE=\nZEL-TANK_ZEL-PIPE=01\n",
         kPipeOnPid,
         {}},
        {"a withdrawal of what was never allowed", "", "[ZELEPID]\nZEL-PUMP_ZEL-PIPE=0\n", kPipeOnPid, {}},
        {"lines that are no definition",
         "[ZELEPID]\n# ZEL-PUMP_ZEL-PIPE=1\n#ZEL-TANK_ZEL-PIPE=1\nZEL-VESS_ZEL-PIPE_ZEL-X=1\nZEL-DRUM_ZEL-PIPE=1=2\n"
         "ZEL-COLU-ZEL-PIPE=1\nZEL-HEAT_ZEL-PIPE\n; ZEL-FILT_ZEL-PIPE=1\n",
         "",
         kPipeOnPid,
         {}},
        {"blanks around the sign count for nothing",
         "[ZELEPID]\n  ZEL-PUMP_ZEL-PIPE = 1 \n",
         "",
         kPipeOnPid,
         {L"ZEL-PUMP"}},
        {"without a system file", nullptr, "[ZELEPID]\nZEL-PUMP_ZEL-PIPE=1\n", kPipeOnPid, {L"ZEL-PUMP"}},
        {"another view type is another key", "[ZODIDOZO]\nZEL-PUMP_ZEL-PIPE=1\n", "", kPipeOnPid, {}},
        {"the key of another view type", "[ZODIDOZO]\nZEL-PUMP_ZEL-PIPE=1\n", "", L"ZODIDOZOZEL-PIPE", {L"ZEL-PUMP"}},
        {"the touching type ends the key", "[ZELEPID]\nZEL-PIPE_ZEL-INST=1\n", "", L"ZELEPIDZEL-INST", {L"ZEL-PIPE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        define(c.system, c.custom);
        ConnectionPointUtil fresh;
        fresh.readExternalDefinitions(definitionFile("system.aec"));
        fresh.readExternalDefinitions(definitionFile("custom.aec"));
        EXPECT_EQ(fresh.externalConnectionTypes(c.key), c.types);
    }
}

TEST_F(ExternalConnectionTest, AFileOrSectionTooLongForTheProfileBufferIsLeftOut)
{
    // Section names of 13 characters with their nulls: 1300 of them need more than the buffer's 16384.
    std::string manyNames = "[ZELEPID]\nZEL-PUMP_ZEL-PIPE=1\n";
    for (int i = 0; i < 1300; ++i)
        manyNames += "[SECTION_" + std::to_string(1000 + i) + "]\n";
    // Lines of 12 characters with their nulls: 1400 of them do not fit.
    std::string longSection = "[ZELEPID]\nZEL-PUMP_ZEL-PIPE=1\n[ZODIDOZO]\nZEL-PUMP_ZEL-PIPE=1\n";
    for (int i = 0; i < 1400; ++i)
        longSection += "KEY_" + std::to_string(10000 + i) + "=1\n";
    struct Case {
        const char* what;
        const std::string& file;
        Types onPid;
        Types onIsometric;
    } cases[] = {
        {"too many section names: the whole file", manyNames, {}, {}},
        {"too many lines in one section: that section", longSection, {L"ZEL-PUMP"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dbtest::writeBytes(dir.file("defaults/system.aec"), c.file);
        ConnectionPointUtil fresh;
        fresh.readExternalDefinitions(definitionFile("system.aec"));
        EXPECT_EQ(fresh.externalConnectionTypes(kPipeOnPid), c.onPid);
        EXPECT_EQ(fresh.externalConnectionTypes(L"ZODIDOZOZEL-PIPE"), c.onIsometric);
    }
}

TEST_F(ExternalConnectionTest, TheFilesOfTheDefaultFolderAreReadOnceWithTheFirstHost)
{
    defaultFolder = std::string(PLANT_TEST_FIXTURES) + "/external";
    rewriteIni("");
    zel_XObjectGraphic* pipe = graphic("ZEL-PIPE", "ZELEPID", 0, 0);
    // Without a host nothing is read, and nothing is done.
    EXPECT_EQ(utility.addExternalConnections(pipe, 0), 0);
    EXPECT_FALSE(utility.externalDefinitionsLoaded());
    EXPECT_EQ(utility.externalConnectionTypes(kPipeOnPid), Types());

    host.attach();
    EXPECT_EQ(utility.addExternalConnections(pipe, 0), 1) << "definitions for pipes on P&IDs, no marker";
    EXPECT_TRUE(utility.externalDefinitionsLoaded());
    struct Case {
        std::wstring key;
        Types types;
    } cases[] = {
        {kPipeOnPid, {L"ZEL-PUMP", L"ZEL-VESS"}},  // tanks withdrawn by the custom file
        {L"ZELEPIDZEL-INST", {L"ZEL-PIPE"}},      {L"ZELEPIDZEL-SIGL", {L"ZEL-PUMP"}},
        {L"ZODIDOZOZEL-FAN", {L"ZEL-DUCT"}},      {L"ZELEPIDZEL-PUMP", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utility.externalConnectionTypes(c.key), c.types) << cadtest::narrow(c.key);
}

TEST_F(ExternalConnectionTest, LaterChangesOfTheFilesWaitForTheNextStart)
{
    define("[ZELEPID]\nZEL-PUMP_ZEL-PIPE=1\n", "");
    host.attach();
    zel_XObjectGraphic* pipe = graphic("ZEL-PIPE", "ZELEPID", 0, 0);
    EXPECT_EQ(utility.addExternalConnections(pipe, 0), 1);
    define("[ZELEPID]\nZEL-PUMP_ZEL-PIPE=1\n", "[ZELEPID]\nZEL-PUMP_ZEL-PIPE=0\nZEL-TANK_ZEL-PIPE=1\n");
    EXPECT_EQ(utility.addExternalConnections(pipe, 0), 1);
    EXPECT_EQ(utility.externalConnectionTypes(kPipeOnPid), Types{L"ZEL-PUMP"});
}

TEST_F(ExternalConnectionTest, TheFilesAreFoundInAnyLetterCaseButNotThroughALinkOutOfTheFolder)
{
    dbtest::writeBytes(dir.file("elsewhere.aec"), "[ZELEPID]\nZEL-TANK_ZEL-PIPE=1\n");
    std::filesystem::create_symlink(dir.file("elsewhere.aec"), dir.file("defaults/system.aec"));
    dbtest::writeBytes(dir.file("defaults/CUSTOM.AEC"), "[ZELEPID]\nZEL-PUMP_ZEL-PIPE=1\n");
    host.attach();
    EXPECT_EQ(utility.addExternalConnections(graphic("ZEL-PIPE", "ZELEPID", 0, 0), 0), 1);
    EXPECT_EQ(utility.externalConnectionTypes(kPipeOnPid), Types{L"ZEL-PUMP"});
}

// --- markers where markers touch ----------------------------------------------------------------------------------

// A pump symbol at (10, 0) with three markers of its own, none at its insertion point, and a pipe graphic
// whose marker "1" lies there.
class TouchingMarkerTest : public ExternalConnectionTest {
protected:
    void SetUp() override
    {
        ExternalConnectionTest::SetUp();
        define("[ZELEPID]\nZEL-PUMP_ZEL-PIPE=1\nZEL-TANK_ZEL-PIPE=1\n", "");
        build();
    }
    // The two graphics in a new world, with the host attached and refusing nothing.
    void build(const char* receiverType = "ZEL-PUMP", const char* touchingType = "ZEL-PIPE",
               const char* touchingView = "ZELEPID")
    {
        newWorld();
        host.failing.clear();
        if (!host.isAttached())
            host.attach();
        pump = graphic(receiverType, "ZELEPID", 10, 0);
        marker(pump, "1", 5, 0, -1, 0);
        marker(pump, "2", 15, 0, 1, 0);
        marker(pump, "3", 10, 5, 0, 1);
        pipe = graphic(touchingType, touchingView, 40, 40);
        touching = marker(pipe, "1", 10, 0, 1, 0);
        host.clearCalls();
    }

    zel_XObjectGraphic* pump = nullptr;
    zel_XObjectGraphic* pipe = nullptr;
    zel_XConnectionMarker* touching = nullptr;
};

TEST_F(TouchingMarkerTest, TheTouchedGraphicGetsAnExternalMarkerFacingTheTouchingOne)
{
    EXPECT_EQ(utility.addExternalConnections(pipe, 0), 2);
    ASSERT_EQ(markerNames(pump), (std::vector<std::string>{"1", "2", "3", "EXTERNAL_3"}));
    zel_XConnectionMarker* added = pump->findConnectionMarker(zel_String("EXTERNAL_3"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->compareOrigin(touching), 0);
    EXPECT_EQ(text(added->connVector()), "(-1,0,0)") << "back along the touching marker's direction";
    ASSERT_NE(added->getConnectionPoint(), nullptr);
    EXPECT_EQ(nameOf(added->getConnectionPoint()), "EXTERNAL_3");
    EXPECT_EQ(added->getConnectionPoint()->getGraphicObject(), pump->graphicObject());
    EXPECT_TRUE(services.updated.empty()) << "without the update flag";
    EXPECT_EQ(markerNames(pipe), std::vector<std::string>{"1"});

    // Now the pump has a marker there: nothing more, though definitions exist.
    EXPECT_EQ(utility.addExternalConnections(pipe, 0), 1);
    EXPECT_EQ(markerNames(pump).size(), 4u);
}

TEST_F(TouchingMarkerTest, WithTheUpdateFlagTheReceivingGraphicsConnectionsAreUpdated)
{
    EXPECT_EQ(utility.addExternalConnections(pipe, 1), 2);
    ASSERT_EQ(services.updated, std::vector<zel_XObjectGraphic*>{pump});
    EXPECT_EQ(services.drawings, std::vector<zel_CadDrawing*>{drawing});

    // The update of a whole collection never asks for it.
    services.updated.clear();
    zel_XObjectGraphic* tank = graphic("ZEL-TANK", "ZELEPID", 60, 0);
    zel_XObjectGraphic* other = graphic("ZEL-PIPE", "ZELEPID", 40, 40);
    marker(other, "1", 60, 0);
    vc_Collection<zel_XCadObject> graphics;
    graphics.append(other);
    utility.applyExternalConnections(graphics);
    EXPECT_EQ(markerNames(tank), std::vector<std::string>{"EXTERNAL_0"});
    EXPECT_TRUE(services.updated.empty());
}

TEST_F(TouchingMarkerTest, WhereNoMarkerIsAdded)
{
    struct Case {
        const char* what;
        const char* receiverType;
        const char* touchingType;
        const char* touchingView;
        std::function<void()> change;
        int result;
    };
    const auto nothing = [] {};
    const std::vector<Case> cases = {
        {"a marker named as an external one", "ZEL-PUMP", "ZEL-PIPE", "ZELEPID",
         [this] { touching->setName(zel_UcString(L"EXTERNAL_2")); }, 1},
        {"the object manager does not connect the types", "ZEL-PUMP", "ZEL-PIPE", "ZELEPID",
         [this] {
             objects->clearConnectionTypes();
             zel_ObjectManager::discardSessionTables();
         },
         1},
        {"the receiving graphic lies in another drawing", "ZEL-PUMP", "ZEL-PIPE", "ZELEPID",
         [this] { make<zel_CadDrawing>()->addXCadObject(pump); }, 1},
        {"no drawing is current", "ZEL-PUMP", "ZEL-PIPE", "ZELEPID",
         [] { ow_GlobalContext::instance().setCurrentDrawing(nullptr); }, 1},
        {"the receiving object's type is not allowed", "ZEL-VESS", "ZEL-PIPE", "ZELEPID", nothing, 1},
        {"the host selects nothing there", "ZEL-PUMP", "ZEL-PIPE", "ZELEPID",
         [this] { host.failing.insert("selectAtPoint"); }, 1},
        {"no definitions for the view type", "ZEL-PUMP", "ZEL-PIPE", "ZODIDOZO", nothing, 0},
        {"no definitions for the touching object's type", "ZEL-PUMP", "ZEL-SIGL", "ZELEPID", nothing, 0},
        {"no object manager", "ZEL-PUMP", "ZEL-PIPE", "ZELEPID",
         [] { ow_GlobalContext::instance().setObjectManager(nullptr); }, 0},
        {"no CAD host", "ZEL-PUMP", "ZEL-PIPE", "ZELEPID", [this] { host.detach(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.receiverType, c.touchingType, c.touchingView);
        c.change();
        EXPECT_EQ(utility.addExternalConnections(pipe, 0), c.result);
        EXPECT_EQ(markerNames(pump).size(), 3u);
    }
}

TEST_F(TouchingMarkerTest, AFailureWithOneMarkerIsReportedAndTheNextMarkerFollows)
{
    marker(pipe, "2", 10, 0, -1, 0);
    host.throwing.insert("selectAtPoint");
    EXPECT_EQ(utility.addExternalConnections(pipe, 0), 1);
    const std::string reports = errorFile();
    std::size_t count = 0;
    for (std::size_t at = reports.find("UCONNMGR (line "); at != std::string::npos;
         at = reports.find("UCONNMGR (line ", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << reports;
    EXPECT_EQ(markerNames(pump).size(), 3u);
}

TEST_F(TouchingMarkerTest, AGraphicWithoutGraphicEntryIsReportedToTheErrorFile)
{
    zel_WorldObject* owner = world("ZEL-PIPE");
    auto* bare = make<zel_XObjectGraphic>();
    owner->addObjectGraphic(bare);
    ASSERT_EQ(bare->graphicEntry(), nullptr);
    EXPECT_EQ(utility.addExternalConnections(bare, 0), 0);
    EXPECT_NE(errorFile().find("GRA_WITHOUT_GRAPHIC_ENTRY_FOR_EXTERNAL_CONNECTION"), std::string::npos);
    EXPECT_EQ(utility.addExternalConnections(nullptr, 0), 0);
}

TEST_F(TouchingMarkerTest, AConnectionLineTakesTheMarkerOnItsCourse)
{
    define(nullptr, "[ZELEPID]\nZEL-PIPE_ZEL-PUMP=1\n");
    ConnectionPointUtil fresh;
    zel_XConnection* run = line(0, 20, 20);
    zel_XObjectGraphic* symbol = graphic("ZEL-PUMP", "ZELEPID", 50, 50);
    zel_XConnectionMarker* onRun = marker(symbol, "1", 12, 20, 0, -1);
    for (int update : {1, 0}) {
        SCOPED_TRACE(update);
        services.updated.clear();
        EXPECT_EQ(fresh.addExternalConnections(symbol, update), update ? 2 : 1);
        ASSERT_EQ(markerNames(run), (std::vector<std::string>{"1", "2", "EXTERNAL_2"}));
        EXPECT_EQ(run->findConnectionMarker(zel_String("EXTERNAL_2"))->compareOrigin(onRun), 0);
        EXPECT_EQ(services.updated,
                  update ? std::vector<zel_XObjectGraphic*>{run} : std::vector<zel_XObjectGraphic*>{});
    }
}

// --- the candidates at a marker -------------------------------------------------------------------------------

TEST_F(TouchingMarkerTest, TheCandidatesAreTheSelectedGraphicsWithoutAMarkerThere)
{
    // A second symbol at the point with a marker of its own there, and a tank there without one.
    zel_XObjectGraphic* withMarker = graphic("ZEL-VESS", "ZELEPID", 10, 0);
    marker(withMarker, "1", 10, 0);
    zel_XObjectGraphic* tank = graphic("ZEL-TANK", "ZELEPID", 10, 0);
    // The pipe's own graphic is selected there too.
    pipe->appendHandle(zel_UcString(cadtest::entityAt(host, 10, 0, 0).c_str()));
    // An object the user picked that is no graphic.
    host.pickedObjects.append(touching);
    host.clearCalls();

    vc_Collection<zel_XCadObject> candidates;
    ASSERT_EQ(utility.findExternalCandidates(touching, candidates), 1);
    std::vector<zel_XCadObject*> found;
    for (uint32_t i = 0; i < candidates.count(); ++i)
        found.push_back(candidates.at(i));
    EXPECT_EQ(found, (std::vector<zel_XCadObject*>{pump, tank}));
    EXPECT_EQ(host.calls().at(0), "selectAtPoint (10,0,0) 0");

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> refusals = {
        {"nothing to select there", [&] { touching->setOrigin(zel_Point(99, 99, 0)); }},
        {"no object manager", [&] { ow_GlobalContext::instance().setObjectManager(nullptr); }},
        {"no entity interface", [&] { ow_UtilityContext::instance().setCadEntityInterface(nullptr); }},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.what);
        c.change();
        candidates.clear();
        EXPECT_EQ(utility.findExternalCandidates(touching, candidates), 0);
        EXPECT_EQ(candidates.count(), 0u);
    }
    EXPECT_EQ(utility.findExternalCandidates(nullptr, candidates), 0);
}

TEST_F(TouchingMarkerTest, TheUpdateOfACollectionTakesItsValidGraphicsOnly)
{
    auto* gone = make<zel_XObjectGraphic>();
    vc_Collection<zel_XCadObject> graphics;
    graphics.append(touching);  // a CAD-side object that is no graphic
    graphics.append(gone);
    graphics.append(pipe);
    delete gone;
    utility.applyExternalConnections(graphics);
    EXPECT_EQ(markerNames(pump), (std::vector<std::string>{"1", "2", "3", "EXTERNAL_3"}));
}

// --- the direction points -------------------------------------------------------------------------------------

TEST(ExternalDirections, ThePerpendicularTurnsAboutTheZAxis)
{
    struct Case {
        zel_Vector in;
        const char* out;
    } cases[] = {
        {zel_Vector(1, 0, 0), "(0,-1,0)"},
        {zel_Vector(0, 1, 0), "(1,-0,0)"},
        {zel_Vector(0, -1, 0), "(-1,-0,0)"},
        {zel_Vector(3, 4, 5), "(4,-3,5)"},
        {zel_Vector(0.6, -0.8, 0), "(-0.8,-0.6,0)"},
        // Along the z axis the first component is 1.
        {zel_Vector(0, 0, 1), "(1,-0,1)"},
        {zel_Vector(0.00005, -0.00009, -1), "(1,-5e-05,-1)"},
        {zel_Vector(0.0001, 0, 1), "(0,-0.0001,1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(ConnectionPointUtil::perpendicularVector(c.in)), c.out) << text(c.in);
}

}  // namespace
}  // namespace projecttest
