// Cutting connection lines at the markers on them, on real databases against the simulated CAD host: which
// markers lie on a line with their kinds and distances, which pieces each group of markers asks for (the
// breaks and cuts are written down by a recording utility, the trims change the host's line), the pieces'
// bookkeeping in the graphics and the index, single flanges and connection-point locations, and the update's
// walk over its own lines and the drawing's other lines.

#include "line_test_world.h"

#include "ow_GlobalElements.h"
#include "zel_ConnectionPoint.h"
#include "zel_Property.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace linetest {
namespace {

bool inIndex(const ConnectionPointUtil& index, zel_XConnectionMarker* marker)
{
    int32_t position = -1;
    return index.indexOfMarker(marker, position, 0) == 1;
}

std::vector<zel_XCadObject*> objectsOf(const vc_Collection<zel_XCadObject>& graphics)
{
    std::vector<zel_XCadObject*> list;
    for (uint32_t i = 0; i < graphics.count(); ++i)
        list.push_back(graphics.at(i));
    return list;
}

std::string value(zel_PropertyObject* object, const wchar_t* name)
{
    zel_Property* property = object->getProperty(zel_UcString(name));
    if (!property)
        return "<none>";
    const std::string result = cadtest::narrow(property->value());
    object->deleteProperty(property);
    return result;
}

class LineCutsTest : public LineWorldTest {
protected:
    // The markers of the line as findMarkersOnLine gives them, "kind@distance" in order.
    std::vector<std::string> found(ConnectionPointUtil& index, zel_XConnection* line)
    {
        std::vector<zel_XConnectionMarker*> markers;
        std::vector<int> kinds;
        std::vector<double> distances;
        const int count = index.findMarkersOnLine(line, markers, kinds, distances);
        EXPECT_EQ(std::size_t(count), markers.size());
        EXPECT_EQ(kinds.size(), markers.size());
        EXPECT_EQ(distances.size(), markers.size());
        std::vector<std::string> result;
        for (std::size_t i = 0; i < markers.size(); ++i) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%d@%g", kinds[i], distances[i]);
            result.push_back(buffer);
        }
        return result;
    }
    // A marker of a new valve at the point, for lists given to the cut directly.
    zel_XConnectionMarker* valveMarker(double x, double y = 0)
    {
        std::vector<zel_XConnectionMarker*> markers;
        component("ZEL-VALV", {{zel_Point(x, y, 0), zel_Vector(0, 1, 0)}}, &markers);
        return markers.front();
    }
};

// --- the markers on a line ------------------------------------------------------------------------------------

TEST_F(LineCutsTest, MarkersOnALineAreFoundWithHowTheyPointAndHowFarAlong)
{
    zel_XConnection* line = drawnLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
    const double off = 0.05;
    struct Case {
        const char* title;
        const char* type;
        zel_Point at;
        zel_Vector towards;
        std::vector<std::string> expected;
    } cases[] = {
        {"against the line", "ZEL-VALV", zel_Point(4, 0, 0), zel_Vector(-1, 0, 0), {"1@4"}},
        {"along the line", "ZEL-VALV", zel_Point(6, 0, 0), zel_Vector(1, 0, 0), {"2@6"}},
        {"across the line", "ZEL-VALV", zel_Point(5, 0, 0), zel_Vector(0, 1, 0), {"3@5"}},
        {"0.05 off the line's direction",
         "ZEL-VALV",
         zel_Point(7, 0, 0),
         zel_Vector(std::cos(off), std::sin(off), 0),
         {"2@7"}},
        {"0.05 off against it", "ZEL-VALV", zel_Point(7, 0, 0), zel_Vector(-std::cos(off), std::sin(off), 0), {"1@7"}},
        {"0.2 off the line's direction",
         "ZEL-VALV",
         zel_Point(7, 0, 0),
         zel_Vector(std::cos(0.2), std::sin(0.2), 0),
         {"3@7"}},
        {"at the line's start", "ZEL-VALV", zel_Point(0, 0, 0), zel_Vector(1, 0, 0), {}},
        {"at the line's end", "ZEL-VALV", zel_Point(10, 0, 0), zel_Vector(1, 0, 0), {}},
        {"beside the line", "ZEL-VALV", zel_Point(5, 0.5, 0), zel_Vector(1, 0, 0), {}},
        {"beyond the line's end", "ZEL-VALV", zel_Point(10.005, 0, 0), zel_Vector(1, 0, 0), {}},
        {"an object the rules do not connect", "ZEL-PUMP", zel_Point(5, 0, 0), zel_Vector(1, 0, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<zel_XConnectionMarker*> markers;
        component(c.type, {{c.at, c.towards}}, &markers);
        ConnectionPointUtil index;
        ASSERT_EQ(index.indexDrawingMarkers(drawing, false), 1);
        EXPECT_EQ(found(index, line), c.expected);
        markers.front()->setOrigin(zel_Point(50, 50, 0));  // out of the way of the next case
    }
}

TEST_F(LineCutsTest, AMarkerOnAnInnerVertexIsFoundAcrossButNotAtTheEnds)
{
    zel_XConnection* line = drawnLine({zel_Point(0, 0, 0), zel_Point(3, 0, 0), zel_Point(3, 5, 0)});
    std::vector<zel_XConnectionMarker*> markers;
    component("ZEL-VALV", {{zel_Point(3, 0, 0), zel_Vector(1, 0, 0)}}, &markers);
    ConnectionPointUtil index;
    ASSERT_EQ(index.indexDrawingMarkers(drawing, false), 1);
    EXPECT_EQ(found(index, line), std::vector<std::string>{"3@3"});

    for (const zel_Point& end : {zel_Point(0, 0, 0), zel_Point(3, 5, 0)}) {
        markers.front()->setOrigin(end);
        index.indexDrawingMarkers(drawing, false);
        EXPECT_TRUE(found(index, line).empty()) << text(end);
    }
}

TEST_F(LineCutsTest, NothingIsFoundWithoutLineObjectOrMarkersAndTheListsAreEmptiedFirst)
{
    zel_XConnection* line = drawnLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
    std::vector<zel_XConnectionMarker*> markers{nullptr};
    std::vector<int> kinds{7};
    std::vector<double> distances{1, 2};
    ConnectionPointUtil index;
    EXPECT_EQ(index.findMarkersOnLine(line, markers, kinds, distances), 0) << "an index without array";
    EXPECT_TRUE(markers.empty() && kinds.empty() && distances.empty());
    EXPECT_EQ(index.findMarkersOnLine(nullptr, markers, kinds, distances), 0);
    auto* unowned = make<zel_XConnection>();
    index.indexDrawingMarkers(drawing, false);
    EXPECT_EQ(index.findMarkersOnLine(unowned, markers, kinds, distances), 0);
}

TEST_F(LineCutsTest, TheDirectionKindOfAMarker)
{
    const zel_Point s(0, 0, 0);
    const zel_Point e(0, 10, 0);
    std::vector<zel_XConnectionMarker*> markers;
    component("ZEL-VALV",
              {{s, zel_Vector(0, 1, 0)}, {s, zel_Vector(0, -2, 0)}, {s, zel_Vector(1, 1, 0)}, {s, zel_Vector(0, 0, 0)}},
              &markers);
    auto* loose = make<zel_XConnectionMarker>();
    EXPECT_EQ(ConnectionPointUtil::markerDirectionKind(s, e, markers[0]), 2);
    EXPECT_EQ(ConnectionPointUtil::markerDirectionKind(s, e, markers[1]), 1);
    EXPECT_EQ(ConnectionPointUtil::markerDirectionKind(s, e, markers[2]), 3);
    EXPECT_EQ(ConnectionPointUtil::markerDirectionKind(s, e, markers[3]), 3) << "no direction";
    EXPECT_EQ(ConnectionPointUtil::markerDirectionKind(s, e, loose), 0) << "no graphic";
    EXPECT_EQ(ConnectionPointUtil::markerDirectionKind(s, e, nullptr), 0);
}

// --- the pieces a cut asks for --------------------------------------------------------------------------------

TEST_F(LineCutsTest, AComponentPlacedOnALineCutsTheStretchBetweenItsPortsOut)
{
    zel_XConnection* line = drawnLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
    std::vector<zel_XConnectionMarker*> ports;
    zel_XObjectGraphic* valve = component(
        "ZEL-VALV", {{zel_Point(4, 0, 0), zel_Vector(-1, 0, 0)}, {zel_Point(6, 0, 0), zel_Vector(1, 0, 0)}}, &ports);
    zel_XConnection* first = piece({zel_Point(0, 0, 0), zel_Point(4, 0, 0)});
    zel_XConnection* second = piece({zel_Point(6, 0, 0), zel_Point(10, 0, 0)});
    RecordingCuts cuts;
    cuts.names[line] = "L";
    cuts.pieces.push_back({first, second});

    vc_Collection<zel_XCadObject> graphics;
    graphics.append(valve);
    graphics.append(line);
    ASSERT_EQ(cuts.indexDrawingMarkers(drawing, true), 1);
    EXPECT_EQ(found(cuts, line), (std::vector<std::string>{"1@4", "2@6"}));
    std::vector<zel_XConnectionMarker*> markers;
    std::vector<int> kinds;
    std::vector<double> distances;
    cuts.findMarkersOnLine(line, markers, kinds, distances);
    zel_XConnectionMarker* oldStart = line->getStartMarker();
    zel_XConnectionMarker* oldEnd = line->getEndMarker();
    EXPECT_EQ(cuts.cutLineAtMarkers(line, markers, kinds, distances, graphics), 1);

    EXPECT_EQ(cuts.asked, std::vector<std::string>{"L cut (4,0,0) (6,0,0)"});
    EXPECT_EQ(objectsOf(graphics), (std::vector<zel_XCadObject*>{valve, first, second}));
    EXPECT_TRUE(cuts.isMarkerIndexSorted());
    for (zel_XConnection* p : {first, second}) {
        EXPECT_TRUE(inIndex(cuts, p->getStartMarker()));
        EXPECT_TRUE(inIndex(cuts, p->getEndMarker()));
    }
    EXPECT_FALSE(inIndex(cuts, oldStart));
    EXPECT_FALSE(inIndex(cuts, oldEnd));
    EXPECT_TRUE(inIndex(cuts, ports[0]));
    EXPECT_TRUE(inIndex(cuts, ports[1]));
    // Where the piece meets the valve's port, both are found together.
    int32_t position = -1;
    ASSERT_EQ(cuts.findMarkerAt(zel_Point(4, 0, 0), position, 0), 1);
    EXPECT_EQ((std::set<zel_XConnectionMarker*>{cuts.markerAt(position), cuts.markerAt(position + 1)}),
              (std::set<zel_XConnectionMarker*>{ports[0], first->getEndMarker()}));
}

TEST_F(LineCutsTest, ACutWithoutBothPiecesLeavesTheLineAndTheIndexAsTheyWere)
{
    zel_XConnection* line = drawnLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
    component("ZEL-VALV", {{zel_Point(4, 0, 0), zel_Vector(-1, 0, 0)}, {zel_Point(6, 0, 0), zel_Vector(1, 0, 0)}});
    RecordingCuts cuts;
    cuts.names[line] = "L";
    vc_Collection<zel_XCadObject> graphics;
    graphics.append(line);
    cuts.indexDrawingMarkers(drawing, false);
    const int32_t count = cuts.markerCount();
    std::vector<zel_XConnectionMarker*> markers;
    std::vector<int> kinds;
    std::vector<double> distances;
    cuts.findMarkersOnLine(line, markers, kinds, distances);
    EXPECT_EQ(cuts.cutLineAtMarkers(line, markers, kinds, distances, graphics), 1);
    EXPECT_EQ(cuts.asked, std::vector<std::string>{"L cut (4,0,0) (6,0,0)"});
    EXPECT_EQ(objectsOf(graphics), std::vector<zel_XCadObject*>{line});
    EXPECT_EQ(cuts.markerCount(), count);
    EXPECT_TRUE(inIndex(cuts, line->getStartMarker()));
}

// Each group of markers along the line, by the kinds at its place: 1 points against the line (an inlet),
// 2 along it (an outlet), 3 neither.
TEST_F(LineCutsTest, EachGroupOfMarkersAsksForItsPiece)
{
    struct Entry {
        double x;
        int kind;
    };
    struct Case {
        const char* title;
        std::vector<Entry> entries;
        int piecesHandedOut;
        std::vector<std::string> expected;
    } cases[] = {
        {"a branch across the line", {{5, 3}}, 1, {"L break at (5,0,0)"}},
        {"inlet and outlet at one place", {{5, 1}, {5, 2}}, 1, {"L break at (5,0,0)"}},
        {"an inlet at the line's start", {{0, 1}}, 0, {"L removed"}},
        {"an outlet at the line's end", {{10, 2}}, 0, {"L removed"}},
        {"an inlet and the outlet at the line's end", {{4, 1}, {10, 2}}, 1, {"L cut (4,0,0) (10,0,0)"}},
        {"inlet and outlet at one place, the next outlet at the end", {{3, 1}, {3, 2}, {10, 2}}, 0, {"L removed"}},
        {"two components: the second cut works on the second piece",
         {{2, 1}, {3, 2}, {6, 1}, {8, 2}},
         2,
         {"L cut (2,0,0) (3,0,0)", "B cut (6,0,0) (8,0,0)"}},
        {"the last outlet before the next inlet is the partner",
         {{2, 1}, {3, 2}, {4, 2}, {6, 1}, {7, 2}},
         2,
         {"L cut (2,0,0) (4,0,0)", "B cut (6,0,0) (7,0,0)"}},
        {"listed in any order", {{8, 2}, {2, 1}}, 1, {"L cut (2,0,0) (8,0,0)"}},
        {"two branches: the second break works on the second piece",
         {{3, 3}, {9, 3}},
         2,
         {"L break at (3,0,0)", "B break at (9,0,0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_XConnection* line = drawnLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
        RecordingCuts cuts;
        cuts.names[line] = "L";
        for (int i = 0; i < c.piecesHandedOut; ++i) {
            zel_XConnection* a = piece({zel_Point(0, 0, 0), zel_Point(1, 0, 0)});
            zel_XConnection* b = piece({zel_Point(1, 0, 0), zel_Point(10, 0, 0)});
            cuts.names[a] = i == 0 ? "A" : "C";
            cuts.names[b] = i == 0 ? "B" : "D";
            cuts.pieces.push_back({a, b});
        }
        std::vector<zel_XConnectionMarker*> markers;
        std::vector<int> kinds;
        std::vector<double> distances;
        for (const Entry& e : c.entries) {
            markers.push_back(valveMarker(e.x));
            kinds.push_back(e.kind);
            distances.push_back(e.x);
        }
        vc_Collection<zel_XCadObject> graphics;
        graphics.append(line);
        EXPECT_EQ(cuts.cutLineAtMarkers(line, markers, kinds, distances, graphics), 1);
        EXPECT_EQ(cuts.asked, c.expected);
    }
}

TEST_F(LineCutsTest, AFailureAtOneGroupIsReportedAndTheLaterGroupsStillCut)
{
    zel_XConnection* line = drawnLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
    RecordingCuts cuts;
    cuts.names[line] = "L";
    cuts.pieces.push_back(
        {piece({zel_Point(0, 0, 0), zel_Point(7, 0, 0)}), piece({zel_Point(7, 0, 0), zel_Point(10, 0, 0)})});
    std::vector<zel_XConnectionMarker*> markers{valveMarker(3), valveMarker(7)};
    std::vector<int> kinds{2, 3};
    std::vector<double> distances{3, 7};
    vc_Collection<zel_XCadObject> graphics;
    Reports reports;
    ReportsScope registered(reports);
    host.throwing.insert("moveLineSection");
    EXPECT_EQ(cuts.cutLineAtMarkers(line, markers, kinds, distances, graphics), 1);
    EXPECT_TRUE(reports.any("UCONNMGR (line ")) << "the trim that failed";
    EXPECT_EQ(cuts.asked, std::vector<std::string>{"L break at (7,0,0)"});
}

TEST_F(LineCutsTest, A3dLineIsNotBrokenAtABranch)
{
    zel_XConnection* line = drawnLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
    make3d(line);
    ASSERT_TRUE(line->isParametric());
    RecordingCuts cuts;
    std::vector<zel_XConnectionMarker*> markers{valveMarker(5)};
    std::vector<int> kinds{3};
    std::vector<double> distances{5};
    vc_Collection<zel_XCadObject> graphics;
    EXPECT_EQ(cuts.cutLineAtMarkers(line, markers, kinds, distances, graphics), 1);
    EXPECT_TRUE(cuts.asked.empty());
}

// A lone outlet keeps the stretch after it, a lone inlet the stretch before it: the line is trimmed in the
// host's drawing, and its moved end marker stands at its new place in the index.
TEST_F(LineCutsTest, ALoneInletOrOutletTrimsTheLine)
{
    struct Case {
        const char* title;
        std::vector<std::pair<double, zel_Vector>> ports;
        std::string course;
        zel_Point moved;
    } cases[] = {
        {"an outlet", {{6, zel_Vector(1, 0, 0)}}, "(6,0,0)-(10,0,0)", zel_Point(6, 0, 0)},
        {"an inlet", {{6, zel_Vector(-1, 0, 0)}}, "(0,0,0)-(6,0,0)", zel_Point(6, 0, 0)},
        {"inlet and outlet at one place and an outlet after them",
         {{3, zel_Vector(-1, 0, 0)}, {3, zel_Vector(1, 0, 0)}, {7, zel_Vector(1, 0, 0)}},
         "(7,0,0)-(10,0,0)",
         zel_Point(7, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_XConnection* line = drawnLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
        std::vector<zel_XConnectionMarker*> ports;
        for (const auto& port : c.ports)
            component("ZEL-VALV", {{zel_Point(port.first, 0, 0), port.second}}, &ports);
        RecordingCuts cuts;
        cuts.names[line] = "L";
        vc_Collection<zel_XCadObject> graphics;
        graphics.append(line);
        ASSERT_EQ(cuts.indexDrawingMarkers(drawing, false), 1);
        std::vector<zel_XConnectionMarker*> markers;
        std::vector<int> kinds;
        std::vector<double> distances;
        ASSERT_EQ(cuts.findMarkersOnLine(line, markers, kinds, distances), int(c.ports.size()));
        EXPECT_EQ(cuts.cutLineAtMarkers(line, markers, kinds, distances, graphics), 1);
        EXPECT_TRUE(cuts.asked.empty());
        EXPECT_EQ(courseOf(line), c.course);
        zel_UcString handle;
        line->getHandle(handle);
        const cad::Entity* entity = host.drawing().entity(handle.asWChar());
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(text(zel_Point(entity->vertices.front().x, entity->vertices.front().y, 0)) + "-" +
                      text(zel_Point(entity->vertices.back().x, entity->vertices.back().y, 0)),
                  c.course);
        zel_XConnectionMarker* end =
            c.course.rfind(text(c.moved), 0) == 0 ? line->getStartMarker() : line->getEndMarker();
        EXPECT_EQ(end->compareOriginToPoint(c.moved), 0);
        int32_t position = -1;
        ASSERT_EQ(cuts.indexOfMarker(end, position, 0), 1);
        EXPECT_EQ(cuts.markerAt(position)->compareOriginToPoint(c.moved), 0) << "the marker at its new place";
        ow_GlobalContext::instance().setCurrentDrawing(drawing = make<zel_CadDrawing>());
    }
}

TEST_F(LineCutsTest, ASingleFlangeTakesNoPartAndUnequalListsAreRefused)
{
    zel_XConnection* line = drawnLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
    std::vector<zel_XConnectionMarker*> flange;
    component("ZEL-PFLG", {{zel_Point(5, 0, 0), zel_Vector(0, 1, 0)}}, &flange);
    RecordingCuts cuts;
    vc_Collection<zel_XCadObject> graphics;
    std::vector<zel_XConnectionMarker*> markers{flange.front()};
    std::vector<int> kinds{3};
    std::vector<double> distances{5};
    EXPECT_EQ(cuts.cutLineAtMarkers(line, markers, kinds, distances, graphics), 1);
    EXPECT_TRUE(cuts.asked.empty());
    EXPECT_TRUE(markers.empty() && kinds.empty() && distances.empty());

    std::vector<zel_XConnectionMarker*> two{valveMarker(3), valveMarker(7)};
    std::vector<int> oneKind{3};
    std::vector<double> twoDistances{3, 7};
    EXPECT_EQ(cuts.cutLineAtMarkers(line, two, oneKind, twoDistances, graphics), 0);
    EXPECT_EQ(cuts.cutLineAtMarkers(nullptr, markers, kinds, distances, graphics), 0);
    EXPECT_TRUE(cuts.asked.empty());
    EXPECT_EQ(courseOf(line), "(0,0,0)-(10,0,0)");
}

TEST_F(LineCutsTest, ALocationOnTheLineGivesTheLineAMarkerOfItsOwnAndCutsNothing)
{
    // The connection-point kind that new location points are made from.
    auto* kind = make<zel_ConnectionPoint>();
    kind->setType("VCS-CPLC");
    ow_GlobalElements* elements = world("ZEL-LOCN")->globalElements();
    ASSERT_NE(elements, nullptr);
    ASSERT_TRUE(elements->addConnectionPoint(kind));
    for (bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected to the line already" : "not yet connected");
        zel_XConnection* line = drawnLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
        std::vector<zel_XConnectionMarker*> location;
        component("ZEL-LOCN", {{zel_Point(5, 0, 0), zel_Vector(0, 1, 0)}}, &location, "VCS-CPLC");
        zel_ConnectionPoint* point = location.front()->getConnectionPoint();
        ASSERT_NE(point, nullptr);
        ASSERT_STREQ(point->type().asChar(), "VCS-CPLC");
        point->setPropertyText(vc_String("LCJOINTYPE"), vc_String("FLANGED"), false);
        point->setPropertyText(vc_String("LCJOINTYPE_INT"), vc_String("7"), false);
        if (connected)
            point->connect(line->getStartMarker()->getConnectionPoint());
        vc_Collection<zel_XConnectionMarker> before;
        line->getConnectionMarkers(before);

        RecordingCuts cuts;
        vc_Collection<zel_XCadObject> graphics;
        std::vector<zel_XConnectionMarker*> markers{location.front()};
        std::vector<int> kinds{3};
        std::vector<double> distances{5};
        EXPECT_EQ(cuts.cutLineAtMarkers(line, markers, kinds, distances, graphics), 1);
        EXPECT_TRUE(cuts.asked.empty());
        EXPECT_TRUE(markers.empty());

        vc_Collection<zel_XConnectionMarker> after;
        line->getConnectionMarkers(after);
        if (connected) {
            EXPECT_EQ(after.count(), before.count());
            continue;
        }
        ASSERT_EQ(after.count(), before.count() + 1);
        zel_XConnectionMarker* made = after.at(after.count() - 1);
        EXPECT_EQ(made->compareOriginToPoint(zel_Point(5, 0, 0)), 0);
        zel_ConnectionPoint* own = made->getConnectionPoint();
        ASSERT_NE(own, nullptr);
        EXPECT_STREQ(own->type().asChar(), "VCS-CPLC");
        EXPECT_EQ(value(own, L"LCJOINTYPE"), "FLANGED");
        EXPECT_EQ(value(own, L"LCJOINTYPE_INT"), "7");
        EXPECT_EQ(courseOf(line), "(0,0,0)-(10,0,0)");
    }
}

TEST_F(LineCutsTest, SortingByDistanceAndDroppingSingleFlanges)
{
    zel_XConnectionMarker* a = valveMarker(1);
    zel_XConnectionMarker* b = valveMarker(2);
    zel_XConnectionMarker* c = valveMarker(3);
    zel_XConnectionMarker* d = valveMarker(4);
    std::vector<zel_XConnectionMarker*> markers{a, b, c, d};
    std::vector<int> kinds{1, 2, 3, 1};
    std::vector<double> distances{5, 3, 9, 1};
    EXPECT_EQ(ConnectionPointUtil::sortByDistance(markers, kinds, distances), 1);
    EXPECT_EQ(markers, (std::vector<zel_XConnectionMarker*>{d, b, a, c}));
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 1, 3}));
    EXPECT_EQ(distances, (std::vector<double>{1, 3, 5, 9}));

    std::vector<zel_XConnectionMarker*> single;
    std::vector<zel_XConnectionMarker*> pair;
    component("ZEL-PFLG", {{zel_Point(0, 0, 0), zel_Vector(1, 0, 0)}}, &single);
    component("ZEL-PFLG", {{zel_Point(1, 0, 0), zel_Vector(1, 0, 0)}, {zel_Point(2, 0, 0), zel_Vector(-1, 0, 0)}},
              &pair);
    std::vector<zel_XConnectionMarker*> list{a, single[0], pair[0], nullptr, pair[1]};
    ConnectionPointUtil::dropSingleFlangeMarkers(list);
    EXPECT_EQ(list, (std::vector<zel_XConnectionMarker*>{a, pair[0], nullptr, pair[1]}));
}

// --- the update's lines ---------------------------------------------------------------------------------------

TEST_F(LineCutsTest, TheUpdateCutsItsLinesAndNeedsADrawingAndGraphics)
{
    zel_XConnection* line = drawnLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
    zel_XObjectGraphic* valve =
        component("ZEL-VALV", {{zel_Point(4, 0, 0), zel_Vector(-1, 0, 0)}, {zel_Point(6, 0, 0), zel_Vector(1, 0, 0)}});
    RecordingCuts cuts;
    cuts.names[line] = "L";
    vc_Collection<zel_XCadObject> graphics;
    EXPECT_EQ(cuts.connectLinesAtMarkers(drawing, graphics), 0);
    graphics.append(valve);
    graphics.append(line);
    EXPECT_EQ(cuts.connectLinesAtMarkers(nullptr, graphics), 0);
    EXPECT_TRUE(cuts.asked.empty());
    EXPECT_EQ(cuts.connectLinesAtMarkers(drawing, graphics), 1);
    EXPECT_EQ(cuts.asked, std::vector<std::string>{"L cut (4,0,0) (6,0,0)"});
}

// The drawing's other lines outnumber the update's: the markers that changed cut them too, and only those.
TEST_F(LineCutsTest, ChangedMarkersCutTheDrawingsOtherLines)
{
    for (bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "the valve's markers changed" : "nothing changed");
        ow_GlobalContext::instance().setCurrentDrawing(drawing = make<zel_CadDrawing>());
        zel_XConnection* other = drawnLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
        std::vector<zel_XConnectionMarker*> ports;
        zel_XObjectGraphic* valve =
            component("ZEL-VALV",
                      {{zel_Point(4, 0, 0), zel_Vector(-1, 0, 0)}, {zel_Point(6, 0, 0), zel_Vector(1, 0, 0)}}, &ports);
        vc_Collection<zel_XCadObject> all;
        drawing->getXCadObjects(all);
        for (uint32_t i = 0; i < all.count(); ++i)
            if (auto* m = dynamic_cast<zel_XConnectionMarker*>(all.at(i)))
                m->setConnectionChanged(false);
        if (changed)
            ports[0]->setConnectionChanged(true);
        RecordingCuts cuts;
        cuts.names[other] = "other";
        vc_Collection<zel_XCadObject> graphics;
        graphics.append(valve);
        EXPECT_EQ(cuts.connectLinesAtMarkers(drawing, graphics), 1);
        EXPECT_TRUE(cuts.asked.empty());
        // Only the changed inlet is indexed: it trims the line back to itself, the outlet takes no part.
        EXPECT_EQ(courseOf(other), changed ? "(0,0,0)-(4,0,0)" : "(0,0,0)-(10,0,0)");
    }
}

// Many lines in one update: each piece's markers are in the index when the next line is searched, also when
// someone asks the index for a position in the middle of the cutting.
TEST_F(LineCutsTest, TheIndexFollowsEveryCutOfAnUpdate)
{
    for (bool askInBetween : {false, true}) {
        SCOPED_TRACE(askInBetween ? "a position asked before each break" : "no question in between");
        ow_GlobalContext::instance().setCurrentDrawing(drawing = make<zel_CadDrawing>());
        RecordingCuts cuts;
        vc_Collection<zel_XCadObject> graphics;
        std::vector<zel_XConnection*> lines;
        std::vector<zel_XConnection*> handed;
        for (int i = 0; i < 6; ++i) {
            const double y = i * 10.0;
            zel_XConnection* line = drawnLine({zel_Point(0, y, 0), zel_Point(10, y, 0)});
            component("ZEL-VALV", {{zel_Point(5, y, 0), zel_Vector(0, 1, 0)}});
            cuts.names[line] = "L" + std::to_string(i);
            zel_XConnection* a = piece({zel_Point(0, y, 0), zel_Point(5, y, 0)});
            zel_XConnection* b = piece({zel_Point(5, y, 0), zel_Point(10, y, 0)});
            cuts.pieces.push_back({a, b});
            handed.push_back(a);
            handed.push_back(b);
            lines.push_back(line);
            graphics.append(line);
        }
        int32_t seen = 0;
        if (askInBetween)
            cuts.beforeBreak = [&] { seen = cuts.markerCount(); };
        std::vector<zel_XConnectionMarker*> oldEnds;
        for (zel_XConnection* line : lines) {
            oldEnds.push_back(line->getStartMarker());
            oldEnds.push_back(line->getEndMarker());
        }
        EXPECT_EQ(cuts.connectLinesAtMarkers(drawing, graphics), 1);
        ASSERT_EQ(cuts.asked.size(), 6u);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(cuts.asked[std::size_t(i)],
                      "L" + std::to_string(i) + " break at " + text(zel_Point(5, i * 10.0, 0)));
        if (askInBetween) {
            EXPECT_EQ(seen, 6 + 12 + 4 * 5 - 2 * 5) << "the last question saw the earlier cuts";
        }
        EXPECT_TRUE(cuts.isMarkerIndexSorted());
        for (zel_XConnection* p : handed) {
            EXPECT_TRUE(inIndex(cuts, p->getStartMarker()));
            EXPECT_TRUE(inIndex(cuts, p->getEndMarker()));
        }
        for (zel_XConnectionMarker* m : oldEnds)
            EXPECT_FALSE(inIndex(cuts, m));
        EXPECT_EQ(cuts.markerCount(), 6 + 4 * 6);
        EXPECT_EQ(graphics.count(), 12u);
    }
}

// A piece's marker between two coordinates that stood apart joins them into one: the index orders itself
// anew in the middle of the cutting, and the next line still finds its markers.
TEST_F(LineCutsTest, APieceMarkerThatJoinsTwoCoordinatesKeepsTheNextSearchRight)
{
    zel_XConnection* first = drawnLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
    zel_XConnection* second = drawnLine({zel_Point(20, -5, 0), zel_Point(20, 5, 0)});
    component("ZEL-VALV", {{zel_Point(5, 0, 0), zel_Vector(0, 1, 0)}});
    component("ZEL-VALV", {{zel_Point(20, -2, 0), zel_Vector(1, 0, 0)}});
    component("ZEL-VALV", {{zel_Point(20.0003, 2, 0), zel_Vector(1, 0, 0)}});
    RecordingCuts cuts;
    cuts.names[first] = "A";
    cuts.names[second] = "B";
    // The first piece ends between x 20 and 20.0003 (far above the second line).
    zel_XConnection* a1 = piece({zel_Point(0, 0, 0), zel_Point(20.00015, 100, 0)});
    zel_XConnection* a2 = piece({zel_Point(5, 0, 0), zel_Point(10, 0, 0)});
    zel_XConnection* b1 = piece({zel_Point(20, -5, 0), zel_Point(20, -2, 0)});
    zel_XConnection* b2 = piece({zel_Point(20, -2, 0), zel_Point(20, 5, 0)});
    zel_XConnection* b3 = piece({zel_Point(20, -2, 0), zel_Point(20.0003, 2, 0)});
    zel_XConnection* b4 = piece({zel_Point(20.0003, 2, 0), zel_Point(20, 5, 0)});
    cuts.names[b2] = "B2";
    cuts.pieces = {{a1, a2}, {b1, b2}, {b3, b4}};
    vc_Collection<zel_XCadObject> graphics;
    graphics.append(first);
    graphics.append(second);
    EXPECT_EQ(cuts.connectLinesAtMarkers(drawing, graphics), 1);
    EXPECT_EQ(cuts.asked,
              (std::vector<std::string>{"A break at (5,0,0)", "B break at (20,-2,0)", "B2 break at (20.0003,2,0)"}));
    for (zel_XConnection* p : {a1, a2, b1, b3, b4}) {
        EXPECT_TRUE(inIndex(cuts, p->getStartMarker()));
        EXPECT_TRUE(inIndex(cuts, p->getEndMarker()));
    }
    int32_t position = -1;
    EXPECT_EQ(cuts.findMarkerAt(zel_Point(20.00015, 100, 0), position, 0), 1);
    EXPECT_EQ(cuts.markerAt(position), a1->getEndMarker());
}

}  // namespace
}  // namespace linetest
