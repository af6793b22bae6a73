// The automatic connection of free connection markers on real databases against the simulated CAD host: two
// facing free markers joined by one new line connected at both ends (the host's calls as a golden transcript),
// which candidate a source chooses, and the runs that do not take place (no host, no current drawing, no type,
// a type without a connection-line entry).

#include "managers_test_support.h"

#include "FakeCadHost.h"
#include "cad_DrawingDump.h"

#include "PClass.h"
#include "PQuery.h"
#include "ow_AutoConnector.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectManager.h"
#include "zel_Point.h"
#include "zel_Project.h"
#include "zel_Vector.h"
#include "zel_WorldObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using managerstest::ManagersDbTest;

constexpr int kRightAndLeft = ow_AutoConnector::kRight | ow_AutoConnector::kLeft;
constexpr int kEither = -2;

class AutoConnectorTest : public ManagersDbTest {
protected:
    void SetUp() override
    {
        ManagersDbTest::SetUp();
        m_dom->set_default_db("plant.def");
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
        signal = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-SIGL"), 2);
        objects->addDefaultObject(signal);
        bare = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-BARE"), 2);
        objects->addDefaultObject(bare);
        ow_GlobalContext::instance().setObjectManager(objects);

        key = std::make_unique<zel_GraphicKey>(zel_UcString(L"DIN"), zel_UcString(L"2D"), zel_String("PID"));
        zel_GraphicEntry lineEntry(signal->graphicEntryManager(), *key, zel_UcString(L"signal.dwg"),
                                   zel_String("ZEL-SIGL"), 3, zel_UcString(L""), 1, 1, 1,
                                   vc_Collection<zel_TokenString>(), zel_String(""));
        signal->addGraphicEntry(&lineEntry);
        ow_UtilityContext::instance().entryCollection()->append(key.get());

        m_dom->set_default_db("plant.prj");
        drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
    }
    void TearDown() override
    {
        host.detach();
        ow_UtilityContext::instance().entryCollection()->clear();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        ManagersDbTest::TearDown();
    }

    // A symbol of a new pump in the drawing.
    zel_XObjectGraphic* symbol()
    {
        m_dom->set_default_db("plant.prj");
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-PUMP"), 2);
        auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
        object->addObjectGraphic(graphic);
        drawing->addXCadObject(graphic);
        return graphic;
    }
    // A marker of the symbol on its point of that name, in the drawing at (x, y) with the connection vector.
    zel_XConnectionMarker* marker(zel_XObjectGraphic* on, const char* point, double x, double y, double vx, double vy)
    {
        m_dom->set_default_db("plant.prj");
        auto* m = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker();
        on->addConnectionMarker(m, zel_String(point));
        m->setOrigin(zel_Point(x, y, 0));
        m->setConnVector(zel_Vector(vx, vy, 0));
        drawing->addXCadObject(m);
        return m;
    }
    // The lines of the drawing's pumps' markers' partners: the connection lines the run made.
    static std::vector<zel_XConnection*> linesAt(std::initializer_list<zel_XConnectionMarker*> markers)
    {
        std::vector<zel_XConnection*> lines;
        for (zel_XConnectionMarker* m : markers) {
            vc_Collection<zel_XConnectionMarker> partners;
            m->getIndependentMarkers(partners);
            for (std::uint32_t i = 0; i < partners.count(); ++i)
                if (auto* line = dynamic_cast<zel_XConnection*>(partners.at(i)->objectGraphic()))
                    lines.push_back(line);
        }
        return lines;
    }
    bool run(zel_XObjectGraphic* source, const char* type = "ZEL-SIGL", int flags = kRightAndLeft)
    {
        m_dom->set_default_db("plant.prj");
        return ow_UtilityContext::instance().autoConnector()->connectMarkersOf(drawing, source, zel_String(type),
                                                                               flags);
    }

    cadtest::FakeCadHost host;
    zel_ObjectManager* objects = nullptr;
    zel_WorldObject* signal = nullptr;
    zel_WorldObject* bare = nullptr;
    std::unique_ptr<zel_GraphicKey> key;
    zel_CadDrawing* drawing = nullptr;
};

TEST_F(AutoConnectorTest, TwoFacingFreeMarkersAreJoinedByOneNewLine)
{
    zel_XObjectGraphic* left = symbol();
    zel_XObjectGraphic* right = symbol();
    zel_XConnectionMarker* out = marker(left, "1", 100, 0, 1, 0);
    zel_XConnectionMarker* in = marker(right, "1", 500, 0, -1, 0);
    // A second marker of the source faces a marker that lies off its axis, and one behind the first partner
    // faces the source too: both stay free.
    zel_XConnectionMarker* upper = marker(left, "2", 100, 300, 1, 0);
    zel_XConnectionMarker* offAxis = marker(right, "2", 500, 300.5, -1, 0);
    zel_XConnectionMarker* farther = marker(symbol(), "1", 800, 0, -1, 0);
    host.attach();
    host.clearCalls();

    ASSERT_TRUE(run(left));
    cadtest::expectGolden("auto_connector_line.txt", host.transcript());

    const std::vector<zel_XConnection*> lines = linesAt({out, in});
    ASSERT_EQ(lines.size(), 2u);
    zel_XConnection* line = lines[0];
    EXPECT_EQ(lines[1], line);
    ASSERT_NE(line->getStartMarker(), nullptr);
    ASSERT_NE(line->getEndMarker(), nullptr);
    vc_Collection<zel_XConnectionMarker> partners;
    line->getStartMarker()->getIndependentMarkers(partners);
    ASSERT_EQ(partners.count(), 1u);
    EXPECT_EQ(partners.at(0), out);
    partners.clear();
    line->getEndMarker()->getIndependentMarkers(partners);
    ASSERT_EQ(partners.count(), 1u);
    EXPECT_EQ(partners.at(0), in);
    // The line is the graphic of a new signal line whose points are connected to the pumps' points.
    ASSERT_NE(line->graphicObject(), nullptr);
    EXPECT_NE(line->graphicObject(), signal);
    EXPECT_EQ(std::string(line->graphicObject()->type().asChar()), "ZEL-SIGL");
    EXPECT_TRUE(line->getStartMarker()->getConnectionPoint()->isConnectedTo(out->getConnectionPoint()));
    EXPECT_TRUE(line->getEndMarker()->getConnectionPoint()->isConnectedTo(in->getConnectionPoint()));
    for (zel_XConnectionMarker* m : {upper, offAxis, farther})
        EXPECT_TRUE(ow_AutoConnector::isFree(m));
    // In the drawing: the line from the one marker to the other, with the entities at its ends.
    const cad::Entity* entity =
        host.drawing().entity(std::wstring(zel_UcString(line->getHandles().asChar()).asWChar()));
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(cad::dumpEntity(*entity), "  E1 polyline layer \"0\"\n    vertex (100.0000, 0.0000, 0.0000)\n"
                                        "    vertex (500.0000, 0.0000, 0.0000)\n"
                                        "    attribute \"data:LOID\" = \"" +
                                            cadtest::dataOf(host, "E1", "LOID") +
                                            "\"\n    attribute \"data:OBJECT_TYPE\" = \"ZEL-SIGL\"\n");
    EXPECT_EQ(cadtest::markersOf(host, "E1"), "E2;E3");
    EXPECT_EQ(cadtest::pointOf(host, "E3"), "(500,0,0)");

    // A second run finds nothing free to join.
    host.clearCalls();
    ASSERT_TRUE(run(left));
    EXPECT_EQ(host.transcript(), "");
}

// Which candidate a source takes: the winner's position in the candidate table, -1 for none, kEither for one of
// them (candidates at one spot are in the drawing's order).
TEST_F(AutoConnectorTest, ASourceTakesTheNearestFreeMarkerFacingItOnItsAxis)
{
    struct Spot {
        double x, y, vx, vy;
    };
    struct Case {
        const char* title;
        Spot source;
        std::vector<Spot> candidates;
        int flags;
        int winner;
    } cases[] = {
        {"facing on the axis", {0, 0, 1, 0}, {{300, 0, -1, 0}}, kRightAndLeft, 0},
        {"the nearer of two", {0, 0, 1, 0}, {{900, 0, -1, 0}, {300, 0, -1, 0}}, kRightAndLeft, 1},
        {"of two at one spot only one", {0, 0, 1, 0}, {{300, 0, -1, 0}, {300, 0, -1, 0}}, kRightAndLeft, kEither},
        {"at the source's own place", {0, 0, 1, 0}, {{0, 0, -1, 0}}, kRightAndLeft, -1},
        {"off the axis by a little", {0, 0, 1, 0}, {{300, 0.001, -1, 0}}, kRightAndLeft, -1},
        {"behind the source", {0, 0, 1, 0}, {{-300, 0, -1, 0}}, kRightAndLeft, -1},
        {"pointing the same way", {0, 0, 1, 0}, {{300, 0, 1, 0}}, kRightAndLeft, -1},
        {"a diagonal source", {0, 0, 1, 1}, {{300, 300, -1, -1}}, 15, -1},
        {"the flags leave the source out", {0, 0, 1, 0}, {{300, 0, -1, 0}}, ow_AutoConnector::kLeft, -1},
        {"the source's class alone selects the facing candidates too",
         {0, 0, 1, 0},
         {{300, 0, -1, 0}},
         ow_AutoConnector::kRight,
         0},
        {"upwards", {0, 0, 0, 1}, {{0, 400, 0, -1}}, ow_AutoConnector::kUp | ow_AutoConnector::kDown, 0},
        {"downwards",
         {0, 0, 0, -1},
         {{0, 400, 0, -1}, {0, -400, 0, 1}},
         ow_AutoConnector::kUp | ow_AutoConnector::kDown,
         1},
    };
    host.attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        m_dom->set_default_db("plant.prj");
        drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
        zel_XObjectGraphic* from = symbol();
        zel_XConnectionMarker* source = marker(from, "1", c.source.x, c.source.y, c.source.vx, c.source.vy);
        std::vector<zel_XConnectionMarker*> candidates;
        for (const Spot& s : c.candidates)
            candidates.push_back(marker(symbol(), "1", s.x, s.y, s.vx, s.vy));
        ASSERT_TRUE(run(from, "ZEL-SIGL", c.flags));
        int joined = 0;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            joined += ow_AutoConnector::isFree(candidates[i]) ? 0 : 1;
            if (c.winner != kEither) {
                EXPECT_EQ(ow_AutoConnector::isFree(candidates[i]), int(i) != c.winner) << "candidate " << i;
            }
        }
        EXPECT_EQ(joined, c.winner == -1 ? 0 : 1);
        EXPECT_EQ(ow_AutoConnector::isFree(source), c.winner == -1);
    }
}

TEST_F(AutoConnectorTest, RunsThatCannotTakePlaceDrawNothing)
{
    zel_XObjectGraphic* left = symbol();
    zel_XConnectionMarker* out = marker(left, "1", 100, 0, 1, 0);
    zel_XConnectionMarker* in = marker(symbol(), "1", 500, 0, -1, 0);
    ow_AutoConnector* connector = ow_UtilityContext::instance().autoConnector();
    const std::size_t entries = [&] {
        vc_Collection<zel_GraphicEntry> handles;
        bare->getGraphicEntries(&handles);
        const std::size_t n = handles.count();
        zel_GraphicEntry::deleteAll(handles);
        return n;
    }();

    // Without a CAD host.
    EXPECT_FALSE(run(left));

    host.attach();
    host.clearCalls();
    // No drawing, no object.
    EXPECT_FALSE(connector->connectMarkersOf(nullptr, left, zel_String("ZEL-SIGL"), kRightAndLeft));
    EXPECT_FALSE(connector->connectMarkersOf(drawing, nullptr, zel_String("ZEL-SIGL"), kRightAndLeft));
    vc_Collection<zel_XCadObject> none;
    EXPECT_FALSE(connector->connectObjects(nullptr, none, zel_String("ZEL-SIGL"), kRightAndLeft));
    // No current drawing.
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    EXPECT_FALSE(run(left));
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    // No type, a type without default object, a type without a connection-line entry for the shared keys.
    EXPECT_FALSE(run(left, ""));
    EXPECT_FALSE(run(left, "ZEL-NONE"));
    EXPECT_FALSE(run(left, "ZEL-BARE"));
    // Without the object manager.
    ow_GlobalContext::instance().setObjectManager(nullptr);
    EXPECT_FALSE(run(left));
    ow_GlobalContext::instance().setObjectManager(objects);
    // A host that makes no line entity: the run takes place, nothing is joined, and the plant object made for
    // the line does not stay without it.
    const auto plantObjects = [] {
        return PClassObject<zel_WorldObject>::Pointer()->select("plant.prj", true, PPredicate()).size();
    };
    const std::size_t before = plantObjects();
    host.failing.insert("createPolyline");
    EXPECT_TRUE(run(left));
    host.failing.clear();
    EXPECT_EQ(plantObjects(), before);

    EXPECT_EQ(host.transcript(), "createPolyline (100,0,0) (500,0,0) 0 0\n");
    EXPECT_TRUE(ow_AutoConnector::isFree(out));
    EXPECT_TRUE(ow_AutoConnector::isFree(in));
    vc_Collection<zel_GraphicEntry> handles;
    bare->getGraphicEntries(&handles);
    EXPECT_EQ(handles.count(), entries);
    zel_GraphicEntry::deleteAll(handles);

    // The same fixture with everything in place is joined, by the graphic of one new plant object.
    EXPECT_TRUE(run(left));
    EXPECT_EQ(plantObjects(), before + 1);
    EXPECT_FALSE(ow_AutoConnector::isFree(out));
    EXPECT_FALSE(ow_AutoConnector::isFree(in));
}

}  // namespace
