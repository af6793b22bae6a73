// Placed objects: the parts that stand on a line, found by their connection markers, paired per graphic,
// hung on the segment or vertex where they sit and kept by station; the nominal size of each end.

#include "overlay_records_support.h"

#include "vc_EnvironmentScope.h"
#include "zel_Arc.h"
#include "zel_ConnectionPoint.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace overlaytest {
namespace placed_objects_test {

using pipingtest::Port;
using records_support::str;

class PlacedObjects : public LineRecordTest {
protected:
    // The line's kept record after renewLine.
    sMLData* renewed(zel_XConnection* line)
    {
        EXPECT_EQ(controller().renewLine(line), 2);
        return controller().findData(line);
    }
    static int segmentOf(sMLData* record, sMLPlacedObjectData* placed)
    {
        for (int i = 0; i < record->segmentCount; ++i)
            if (placed->segment == &record->segments[std::size_t(i)])
                return i;
        return -1;
    }
    static int vertexOf(sMLData* record, sMLPlacedObjectData* placed)
    {
        for (int i = 0; i < record->vertexCount; ++i)
            if (placed->vertex == &record->vertices[std::size_t(i)])
                return i;
        return -1;
    }
};

TEST_F(PlacedObjects, ValveOnOneSegmentHangsOnIt)
{
    zel_XConnection* line = centreLine({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    zel_WorldObject* valveObject = nullptr;
    zel_XObjectGraphic* valve = inlinePart("ZEL-PVLV", {2, 0, 0}, {1, 0, 0}, 1, "80", &valveObject);
    sMLData* record = renewed(line);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(g_mlLineData.count(), 1u);
    ASSERT_EQ(record->placedObjects.count(), 1u);
    sMLPlacedObjectData* placed = record->placedObjects.at(0);
    EXPECT_EQ(placed->graphic, valve);
    EXPECT_EQ(placed->object, valveObject);
    EXPECT_EQ(placed->lineData, record);
    EXPECT_EQ(placed->kind, ML_UNMATCHED);
    EXPECT_EQ(segmentOf(record, placed), 0);
    EXPECT_EQ(placed->vertex, nullptr);
    EXPECT_EQ(record->segments[0].firstPlaced, placed);

    const sMLPlacedMarkerData& start = placed->startMarker;
    const sMLPlacedMarkerData& end = placed->endMarker;
    EXPECT_EQ(start.marker, valve->findConnectionMarker(zel_String("1")));
    EXPECT_EQ(end.marker, valve->findConnectionMarker(zel_String("2")));
    EXPECT_DOUBLE_EQ(start.station, 2);
    EXPECT_DOUBLE_EQ(end.station, 3);
    EXPECT_DOUBLE_EQ(start.fromSegmentStart, 2);
    EXPECT_DOUBLE_EQ(start.toSegmentEnd, 8);
    EXPECT_EQ(start.direction, 1);
    EXPECT_EQ(end.direction, 2);
    EXPECT_EQ(start.isStart, 1);
    EXPECT_EQ(end.isStart, 0);
    EXPECT_EQ(start.partner, &end);
    EXPECT_EQ(end.partner, &start);
    EXPECT_EQ(start.owner, placed);
    EXPECT_EQ(end.owner, placed);
    EXPECT_EQ(str(start.dn), "80");
    ASSERT_EQ(record->placedMarkers.count(), 2u);
    EXPECT_EQ(record->placedMarkers.at(0), &start);
    EXPECT_EQ(record->placedMarkers.at(1), &end);

    // Renewing replaces the kept record.
    EXPECT_EQ(controller().renewLine(line), 2);
    EXPECT_EQ(g_mlLineData.count(), 1u);
}

TEST_F(PlacedObjects, RenewLineWithoutDrawingKeepsTheOldRecord)
{
    zel_XConnection* line = centreLine({{0, 0, 0}, {10, 0, 0}});
    sMLData* record = renewed(line);
    ASSERT_NE(record, nullptr);
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    EXPECT_EQ(controller().renewLine(line), 1);
    EXPECT_EQ(controller().addLine(line), nullptr);
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    EXPECT_EQ(controller().findData(line), record);
    // A line that cannot be recorded leaves no record.
    zel_WorldObject* object = nullptr;
    zel_XConnection* uncatalogued = centreLine({{0, 5, 0}, {10, 5, 0}}, "ZEL-3DCL", "100", &object);
    setText(object, "CATALOG", "");
    EXPECT_EQ(controller().renewLine(uncatalogued), 0);
    EXPECT_EQ(g_mlLineData.count(), 1u);
    sMLData* added = controller().addLine(line);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(g_mlLineData.count(), 2u) << "addLine keeps the older record of the graphic";
}

// A part whose markers lie on the two segments beside a vertex spans it and hangs on the vertex; with one
// marker on the vertex itself it hangs on the segment where its other marker lies.
TEST_F(PlacedObjects, PartAcrossAVertexHangsOnTheVertex)
{
    zel_XConnection* line = centreLine({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    zel_XObjectGraphic* spanning = standingPart(
        "ZEL-PELB", {Port{"1", "VCS-CPX1", {9, 0, 0}, {-1, 0, 0}}, Port{"2", "VCS-CPX2", {10, 1, 0}, {0, 1, 0}}});
    zel_XObjectGraphic* fromVertex = standingPart(
        "ZEL-PVLV", {Port{"1", "VCS-CPX1", {10, 0, 0}, {0, -1, 0}}, Port{"2", "VCS-CPX2", {10, 3, 0}, {0, 1, 0}}});
    zel_XObjectGraphic* toVertex = standingPart(
        "ZEL-PVLV", {Port{"1", "VCS-CPX1", {7, 0, 0}, {-1, 0, 0}}, Port{"2", "VCS-CPX2", {10, 0, 0}, {1, 0, 0}}});
    sMLData* record = renewed(line);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->placedObjects.count(), 3u);
    std::map<zel_XObjectGraphic*, sMLPlacedObjectData*> byGraphic;
    for (uint32_t i = 0; i < record->placedObjects.count(); ++i)
        byGraphic[record->placedObjects.at(i)->graphic] = record->placedObjects.at(i);

    sMLPlacedObjectData* elbow = byGraphic[spanning];
    ASSERT_NE(elbow, nullptr);
    EXPECT_EQ(elbow->kind, ML_ARC);
    EXPECT_EQ(vertexOf(record, elbow), 1);
    EXPECT_EQ(elbow->segment, nullptr);
    EXPECT_EQ(elbow->startMarker.segmentIndex, 0);
    EXPECT_EQ(elbow->endMarker.segmentIndex, 1);
    EXPECT_DOUBLE_EQ(elbow->startMarker.station, 9);
    EXPECT_DOUBLE_EQ(elbow->endMarker.station, 11);

    sMLPlacedObjectData* after = byGraphic[fromVertex];
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(segmentOf(record, after), 1);
    EXPECT_EQ(after->vertex, nullptr);
    EXPECT_EQ(after->startMarker.segmentIndex, 0) << "the vertex is taken from the segment that ends there";

    sMLPlacedObjectData* before = byGraphic[toVertex];
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(segmentOf(record, before), 0);

    // The chains: segment 0 holds the part before the vertex only, segment 1 the part after it.
    EXPECT_EQ(record->segments[0].firstPlaced, before);
    EXPECT_EQ(before->next, nullptr);
    EXPECT_EQ(record->segments[1].firstPlaced, after);
    EXPECT_EQ(record->vertices[1].firstPlaced, elbow);
}

TEST_F(PlacedObjects, MarkerOnAnInnerVertexIsTakenOnce)
{
    zel_XConnection* line = centreLine({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}});
    zel_WorldObject* owner = nullptr;
    std::vector<zel_XConnectionMarker*> markers;
    standingPart("ZEL-PELB", {Port{"1", "VCS-CPX1", {10, 0, 0}, {1, 0, 0}}}, &owner, &markers);
    sMLData* record = controller().createData(line);
    ASSERT_NE(record, nullptr);
    MLLineMarkers found;
    ASSERT_TRUE(controller().collectLineMarkers(record, found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.markers[0], markers[0]);
    EXPECT_EQ(found.segmentIndexes[0], 0);
    EXPECT_DOUBLE_EQ(found.stations[0], 10);
    EXPECT_DOUBLE_EQ(found.toSegmentEnd[0], 0);
    EXPECT_EQ(found.directions[0], 2);

    // Alone and pointing along the line it lands in the end; on the vertex it hangs there.
    ASSERT_TRUE(controller().buildPlacedObjects(record));
    ASSERT_EQ(record->placedObjects.count(), 1u);
    sMLPlacedObjectData* placed = record->placedObjects.at(0);
    EXPECT_EQ(placed->startMarker.marker, nullptr);
    EXPECT_EQ(placed->endMarker.marker, markers[0]);
    EXPECT_EQ(placed->startMarker.owner, placed);
    EXPECT_EQ(placed->startMarker.isStart, 1);
    EXPECT_EQ(vertexOf(record, placed), 1);
    EXPECT_EQ(record->placedMarkers.count(), 1u);
    controller().deleteData(record);
}

TEST_F(PlacedObjects, WhichMarkersTheLineTakes)
{
    zel_XConnection* line = centreLine({{0, 0, 0}, {100, 0, 0}});
    auto along = [](double x) {
        return std::vector<Port>{Port{"1", "VCS-CPX1", {x, 0, 0}, {-1, 0, 0}},
                                 Port{"2", "VCS-CPX2", {x + 1, 0, 0}, {1, 0, 0}}};
    };
    zel_XObjectGraphic* oneEndedFlange = standingPart("ZEL-PFLG", {Port{"1", "VCS-CPX1", {2, 0, 0}, {-1, 0, 0}}});
    zel_XObjectGraphic* flange = standingPart("ZEL-PFLG", along(5));
    zel_XObjectGraphic* inlineObject = standingPart("VCS-IOBJ", along(10));
    zel_XObjectGraphic* inlineStop = standingPart("VCS-ISTP", along(15));
    zel_XObjectGraphic* location = standingPart(
        "ZEL-PVLV", {Port{"1", "VCS-CPLC", {20, 0, 0}, {-1, 0, 0}}, Port{"2", "VCS-CPLC", {21, 0, 0}, {1, 0, 0}}});
    // Markers of other names are taken only from T and X elements of the configuration.
    zel_XObjectGraphic* tee = standingPart("ZEL-PTEE", {Port{"1", "VCS-CPX1", {30, 0, 0}, {-1, 0, 0}},
                                                        Port{"2", "VCS-CPX2", {31, 0, 0}, {1, 0, 0}},
                                                        Port{"3", "VCS-CPX3", {30.5, 0, 0}, {0, 1, 0}}});
    zel_XObjectGraphic* pump = standingPart("ZEL-PUMP", {Port{"3", "VCS-CPX3", {40, 0, 0}, {-1, 0, 0}}});
    zel_XObjectGraphic* offLine = standingPart("ZEL-PVLV", along(50));
    offLine->findConnectionMarker(zel_String("2"))->setOrigin(zel_Point(51, 0.5, 0));
    sMLData* record = renewed(line);
    ASSERT_NE(record, nullptr);

    std::map<zel_XObjectGraphic*, int> ends;
    for (uint32_t i = 0; i < record->placedMarkers.count(); ++i)
        ++ends[record->placedMarkers.at(i)->owner->graphic];
    EXPECT_EQ(ends.count(oneEndedFlange), 0u);
    EXPECT_EQ(ends[flange], 2);
    EXPECT_EQ(ends.count(inlineObject), 0u);
    EXPECT_EQ(ends.count(inlineStop), 0u);
    EXPECT_EQ(ends.count(location), 0u);
    EXPECT_EQ(ends[tee], 3);
    EXPECT_EQ(ends.count(pump), 0u);
    EXPECT_EQ(ends[offLine], 1);
    EXPECT_EQ(ends.count(line), 0u) << "the line's own end markers";
    // The tee: its first two markers along the line pair, the third stands alone.
    int tees = 0;
    for (uint32_t i = 0; i < record->placedObjects.count(); ++i)
        if (record->placedObjects.at(i)->graphic == tee) {
            ++tees;
            EXPECT_EQ(record->placedObjects.at(i)->kind, ML_T_ELEMENT);
        }
    EXPECT_EQ(tees, 2);
}

TEST_F(PlacedObjects, LineOfArcsFindsNoMarkers)
{
    zel_XConnection* line = centreLine({{0, 0, 0}, {10, 0, 0}});
    // A part whose markers stand on the ends and in the middle of the arcs.
    zel_XObjectGraphic* part = standingPart(
        "ZEL-PVLV", {Port{"1", "VCS-CPX1", {0, 0, 0}, {-1, 0, 0}}, Port{"2", "VCS-CPX2", {10, 0, 0}, {1, 0, 0}}});
    (void)part;
    sMLData* record = controller().createData(line);
    ASSERT_NE(record, nullptr);
    MLLineMarkers found;
    EXPECT_TRUE(controller().collectLineMarkers(record, found));
    EXPECT_EQ(found.size(), 2u) << "taken from the straight line";
    zel_PolyLine arcs;
    arcs.append(connectiontest::make<zel_Arc>(zel_Point(0, 0, 0), zel_Point(5, 0, 0), zel_Point(2.5, 0, 0)));
    arcs.append(connectiontest::make<zel_Arc>(zel_Point(5, 0, 0), zel_Point(10, 0, 0), zel_Point(7.5, 0, 0)));
    line->setPolyline(arcs);
    EXPECT_TRUE(controller().collectLineMarkers(record, found));
    EXPECT_EQ(found.size(), 0u);
    // Without a drawing nothing is collected.
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    EXPECT_FALSE(controller().collectLineMarkers(record, found));
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    controller().deleteData(record);
}

struct DirectionCase {
    double degrees;  // the marker's direction against the segment's
    int code;
};

TEST_F(PlacedObjects, DirectionCodesAgainstTheSegment)
{
    const std::vector<DirectionCase> cases = {{0, 2},   {30, 2},  {44, 2},  {46, 3},   {60, 3}, {90, 3},
                                              {120, 3}, {136, 1}, {180, 1}, {-150, 1}, {-60, 3}};
    const zel_Point s(1, 1, 0);
    const zel_Point e(1, 6, 0);
    for (const DirectionCase& c : cases) {
        const double a = (90 + c.degrees) * M_PI / 180;
        zel_XObjectGraphic* g =
            standingPart("ZEL-PVLV", {Port{"1", "VCS-CPX1", {1, 2, 0}, {std::cos(a), std::sin(a), 0}}});
        EXPECT_EQ(controller().markerDirection(s, e, g->findConnectionMarker(zel_String("1"))), c.code)
            << c.degrees << " degrees";
    }
    // Without a direction: 3; without a graphic: 0.
    zel_XObjectGraphic* g = standingPart("ZEL-PVLV", {Port{"1", "VCS-CPX1", {1, 2, 0}, {0, 0, 0}}});
    EXPECT_EQ(controller().markerDirection(s, e, g->findConnectionMarker(zel_String("1"))), 3);
    auto* loose = connectiontest::make<zel_XConnectionMarker>();
    EXPECT_EQ(controller().markerDirection(s, e, loose), 0);
    EXPECT_EQ(controller().markerDirection(s, e, nullptr), 0);

    // Alone at 60 degrees to the line the marker lands in the end.
    zel_XConnection* line = centreLine({{0, 0, 0}, {10, 0, 0}});
    standingPart("ZEL-PVLV", {Port{"1", "VCS-CPX1", {4, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0}}});
    sMLData* record = renewed(line);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->placedObjects.count(), 1u);
    EXPECT_EQ(record->placedObjects.at(0)->endMarker.direction, 3);
    EXPECT_EQ(record->placedObjects.at(0)->startMarker.marker, nullptr);
    EXPECT_EQ(segmentOf(record, record->placedObjects.at(0)), -1);
    EXPECT_EQ(record->placedObjects.at(0)->vertex, nullptr);
}

TEST_F(PlacedObjects, PlanBoxIgnoresHeight)
{
    const zel_Point lower(0, 0, 0);
    const zel_Point upper(2, 1, 0);
    EXPECT_TRUE(owu_MLController::isInPlanBox(lower, upper, zel_Point(1, 0.5, 99)));
    EXPECT_TRUE(owu_MLController::isInPlanBox(lower, upper, zel_Point(2 + 5e-9, -5e-9, 0)));
    EXPECT_FALSE(owu_MLController::isInPlanBox(lower, upper, zel_Point(2 + 2e-8, 0, 0)));
    EXPECT_FALSE(owu_MLController::isInPlanBox(lower, upper, zel_Point(1, -2e-8, 0)));
}

TEST_F(PlacedObjects, EndsAtOneStationComeEndBeforeStart)
{
    zel_XConnection* line = centreLine({{0, 0, 0}, {10, 0, 0}});
    zel_XObjectGraphic* second = inlinePart("ZEL-PVLV", {3, 0, 0}, {1, 0, 0}, 1);
    zel_XObjectGraphic* first = inlinePart("ZEL-PVLV", {2, 0, 0}, {1, 0, 0}, 1);
    sMLData* record = renewed(line);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->placedMarkers.count(), 4u);
    std::vector<std::pair<zel_XObjectGraphic*, int>> order;
    for (uint32_t i = 0; i < 4; ++i)
        order.emplace_back(record->placedMarkers.at(i)->owner->graphic, record->placedMarkers.at(i)->isStart);
    const std::vector<std::pair<zel_XObjectGraphic*, int>> expected = {
        {first, 1}, {first, 0}, {second, 1}, {second, 0}};
    EXPECT_EQ(order, expected);

    // The sort by itself: stations closer than 1e-8 count as one.
    std::vector<sMLPlacedMarkerData> ends(5);
    const double stations[] = {5, 5 + 5e-9, 1, 5, 7};
    const unsigned char starts[] = {1, 0, 0, 0, 1};
    vc_Collection<sMLPlacedMarkerData> list;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        ends[i].station = stations[i];
        ends[i].isStart = starts[i];
        list.append(&ends[i]);
    }
    owu_MLController::sortPlacedMarkers(list);
    const std::vector<sMLPlacedMarkerData*> sorted = {&ends[2], &ends[3], &ends[1], &ends[0], &ends[4]};
    for (std::size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(list.at(uint32_t(i)), sorted[i]) << "position " << i;
}

TEST_F(PlacedObjects, ConnectionPointNumbers)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"VCS-CP05", "5"},     {"VCS-CP12", "12"},    {"vcs-cp07", "7"},    {"VCS-CP00", "0"},
        {"VCS-CP10", "10"},    {"VCS-CPX1", nullptr}, {"VCS-CP5", nullptr}, {"VCS-CP123", nullptr},
        {"ZEL-CP05", nullptr}, {"VCS-CP0A", nullptr}, {"", nullptr}};
    for (const auto& [code, number] : cases) {
        vc_String text(L"stale");
        EXPECT_EQ(owu_MLController::connectionPointNumber(zel_String(code), text), number != nullptr) << code;
        EXPECT_EQ(str(text), number ? number : "") << code;
    }
}

// The nominal size of an end: the point's own DN, DNn or its owner's DN by the point's type; the line's
// size when that is empty or unset.
TEST_F(PlacedObjects, NominalSizeOfAConnectionPoint)
{
    zel_XConnection* line = centreLine({{0, 0, 0}, {10, 0, 0}}, "ZEL-3DCL", "150");
    sMLData* record = controller().createData(line);
    ASSERT_NE(record, nullptr);
    struct Case {
        const char* pointType;
        const char* property;
        const char* value;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"VCS-CP05", "DN5", "65", "65"}, {"VCS-CP12", "DN12", "40", "40"},   {"VCS-CP05", "DN05", "65", "150"},
        {"VCS-CPX1", "DN", "80", "80"},  {"VCS-CPX2", "DN", "", "150"},      {"VCS-CPX1", "DN", "999999999", "150"},
        {"VCS-CPSY", "DN", "25", "150"},  // the point's own DN is not asked
        {"VCS-CPAB", "DN", "25", "150"}, {"VCS-CPX1", "DN", "1/2'", "1/2'"},
    };
    for (const Case& c : cases) {
        zel_WorldObject* part = this->part("ZEL-PVLV", {{"1", c.pointType}});
        zel_ConnectionPoint* point = pointOf(part, "1");
        ASSERT_NE(point, nullptr);
        point->setType(c.pointType);
        setText(point, c.property, c.value);
        EXPECT_EQ(str(controller().connectionPointDN(record, point)), c.expected) << c.pointType << " " << c.property;
    }
    // A symmetric point takes its owner's size.
    zel_WorldObject* owner = this->part("ZEL-PVLV", {{"1", "VCS-CPSY"}});
    pointOf(owner, "1")->setType("VCS-CPSY");
    setText(owner, "DN", "32");
    EXPECT_EQ(str(controller().connectionPointDN(record, pointOf(owner, "1"))), "32");
    EXPECT_EQ(str(controller().connectionPointDN(nullptr, pointOf(owner, "1"))), "");
    EXPECT_EQ(str(controller().connectionPointDN(record, nullptr)), "");
    controller().deleteData(record);
}

// "PREFIX_WITH_DN" is read once per program, so the cases run in a fresh process each (the death test's
// threadsafe style starts the program again for the one test), whatever ran before in this one.
TEST_F(PlacedObjects, PrefixWithDNInAFreshProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* setting : {"1", "0"}) {
        const vc_EnvironmentScope prefix(vc_String(L"PREFIX_WITH_DN"), vc_String(setting));
        zel_XConnection* line = centreLine({{0, 0, 0}, {10, 0, 0}}, "ZEL-3DCL", "150");
        sMLData* record = controller().createData(line);
        ASSERT_NE(record, nullptr);
        const bool on = std::string(setting) == "1";
        auto check = [&] {
            bool right = true;
            const std::vector<std::pair<const char*, const char*>> cases = {
                {"50", on ? "DN50" : "50"}, {"", on ? "DN150" : "150"}, {"A50", "A50"}, {"2'", "2'"}};
            for (const auto& [value, expected] : cases) {
                zel_WorldObject* part = this->part("ZEL-PVLV", {{"1", "VCS-CPX1"}});
                pointOf(part, "1")->setType("VCS-CPX1");
                setText(pointOf(part, "1"), "DN", value);
                right = right && str(controller().connectionPointDN(record, pointOf(part, "1"))) == expected;
            }
            return right;
        };
        EXPECT_EXIT(std::_Exit(check() ? 0 : 1), ::testing::ExitedWithCode(0), "") << "PREFIX_WITH_DN=" << setting;
        controller().deleteData(record);
    }
}

// A long line with parts standing on most of its segments and across some of its vertices: every part is
// found, hung once, and the ends come in order of station.
TEST_F(PlacedObjects, LongLineWithManyPartsIsCompleteAndOrdered)
{
    constexpr int kSegments = 300;
    std::vector<zel_Point> points;
    for (int i = 0; i <= kSegments; ++i)
        points.emplace_back(10.0 * ((i + 1) / 2), 10.0 * (i / 2), 0);  // a staircase of 10 long steps
    zel_XConnection* line = centreLine(points);
    int parts = 0;
    int acrossVertices = 0;
    for (int i = 0; i < kSegments; ++i) {
        const zel_Point& s = points[std::size_t(i)];
        const zel_Vector d = zel_Vector(points[std::size_t(i) + 1] - s).unit();
        if (i % 3 != 2) {
            inlinePart("ZEL-PVLV", s + d.scaled(2), d, 1);
            inlinePart("ZEL-PVLV", s + d.scaled(5), d, 2);
            parts += 2;
        } else if (i + 1 < kSegments) {
            const zel_Vector next = zel_Vector(points[std::size_t(i) + 2] - points[std::size_t(i) + 1]).unit();
            standingPart("ZEL-PELB", {Port{"1", "VCS-CPX1", points[std::size_t(i) + 1] - d.scaled(0.5), d.scaled(-1)},
                                      Port{"2", "VCS-CPX2", points[std::size_t(i) + 1] + next.scaled(0.5), next}});
            ++parts;
            ++acrossVertices;
        }
    }
    // Parts beside the line are not taken.
    for (int i = 0; i < 50; ++i)
        inlinePart("ZEL-PVLV", {double(i), -3, 0}, {1, 0, 0}, 0.5);
    sMLData* record = renewed(line);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(int(record->placedObjects.count()), parts);
    ASSERT_EQ(int(record->placedMarkers.count()), 2 * parts);
    int onVertices = 0;
    int onSegments = 0;
    for (uint32_t i = 0; i < record->placedObjects.count(); ++i) {
        sMLPlacedObjectData* p = record->placedObjects.at(i);
        ASSERT_NE(p->startMarker.marker, nullptr);
        ASSERT_NE(p->endMarker.marker, nullptr);
        EXPECT_EQ(p->startMarker.partner, &p->endMarker);
        EXPECT_LT(p->startMarker.station, p->endMarker.station);
        onVertices += p->vertex ? 1 : 0;
        onSegments += p->segment ? 1 : 0;
    }
    EXPECT_EQ(onVertices, acrossVertices);
    EXPECT_EQ(onSegments, parts - acrossVertices);
    for (uint32_t i = 1; i < record->placedMarkers.count(); ++i)
        ASSERT_LE(record->placedMarkers.at(i - 1)->station, record->placedMarkers.at(i)->station) << "end " << i;
    // Every chain together holds each part once.
    int chained = 0;
    for (const sMLSegmentData& s : record->segments)
        for (sMLPlacedObjectData* p = s.firstPlaced; p; p = p->next)
            ++chained;
    for (const sMLVertexData& v : record->vertices)
        for (sMLPlacedObjectData* p = v.firstPlaced; p; p = p->next)
            ++chained;
    EXPECT_EQ(chained, parts);
}

TEST_F(PlacedObjects, KindsByElementTypeOrTypeElementWord)
{
    config->typeElements[ML_OUTLET] = vc_TokenString(vc_String(L"ZEL-POL2,ZEL-POL3"), vc_String(L","));
    zel_XConnection* line = centreLine({{0, 0, 0}, {40, 0, 0}});
    const std::vector<std::pair<const char*, int>> cases = {
        {"ZEL-PIPE", ML_CONNECTION}, {"ZEL-PTEE", ML_T_ELEMENT}, {"ZEL-POL3", ML_OUTLET}, {"ZEL-PVLV", ML_UNMATCHED}};
    std::map<zel_XObjectGraphic*, int> expected;
    double x = 1;
    for (const auto& [type, kind] : cases) {
        expected[inlinePart(type, {x, 0, 0}, {1, 0, 0}, 1)] = kind;
        x += 5;
    }
    sMLData* record = renewed(line);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->placedObjects.count(), cases.size());
    for (uint32_t i = 0; i < record->placedObjects.count(); ++i)
        EXPECT_EQ(record->placedObjects.at(i)->kind, expected[record->placedObjects.at(i)->graphic]);

    // A record that is no longer valid leaves the object unclassified.
    sMLPlacedObjectData* placed = record->placedObjects.at(0);
    sMLConfigData* kept = record->config;
    record->config = nullptr;
    EXPECT_FALSE(controller().classifyPlacedObject(placed));
    EXPECT_EQ(placed->kind, ML_UNCLASSIFIED);
    EXPECT_FALSE(controller().attachToSegment(placed));
    EXPECT_FALSE(controller().attachToVertex(placed));
    record->config = kept;
    EXPECT_FALSE(controller().classifyPlacedObject(nullptr));
}

// A one-ended arc part inside a segment belongs to the vertex it turns at: after the start end the next
// vertex, before the end end the segment's own start vertex. It hangs on that vertex's chain only, so the
// parts that follow on the segment do not end up in the vertex's chain.
TEST_F(PlacedObjects, OneEndedArcPartInsideASegmentHangsOnItsVertex)
{
    zel_XConnection* line = centreLine({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    zel_XObjectGraphic* afterStart = standingPart("ZEL-PELB", {Port{"1", "VCS-CPX1", {4, 0, 0}, {-1, 0, 0}}});
    zel_XObjectGraphic* beforeEnd = standingPart("ZEL-PELB", {Port{"1", "VCS-CPX1", {10, 6, 0}, {0, 1, 0}}});
    zel_XObjectGraphic* valve = standingPart("ZEL-PVLV", {Port{"1", "VCS-CPX1", {6, 0, 0}, {-1, 0, 0}}});
    sMLData* record = renewed(line);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->placedObjects.count(), 3u);
    std::map<zel_XObjectGraphic*, sMLPlacedObjectData*> byGraphic;
    for (uint32_t i = 0; i < record->placedObjects.count(); ++i)
        byGraphic[record->placedObjects.at(i)->graphic] = record->placedObjects.at(i);

    sMLPlacedObjectData* first = byGraphic[afterStart];
    ASSERT_NE(first->startMarker.marker, nullptr);
    EXPECT_EQ(vertexOf(record, first), 1);
    EXPECT_EQ(first->segment, nullptr);
    // It was hung on its segment first and taken out of that chain again when it went to the vertex.

    sMLPlacedObjectData* second = byGraphic[beforeEnd];
    ASSERT_NE(second->endMarker.marker, nullptr);
    EXPECT_EQ(vertexOf(record, second), 1);
    EXPECT_EQ(second->segment, nullptr);
    EXPECT_EQ(record->vertices[1].firstPlaced, first);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->previous, first);

    EXPECT_EQ(second->next, nullptr);
    // Not an arc part: it stays on the segment only, alone on the segment's chain.
    sMLPlacedObjectData* other = byGraphic[valve];
    EXPECT_EQ(segmentOf(record, other), 0);
    EXPECT_EQ(other->vertex, nullptr);
    EXPECT_EQ(record->segments[0].firstPlaced, other);
    EXPECT_EQ(other->previous, nullptr);
    EXPECT_EQ(other->next, nullptr);
    EXPECT_FALSE(controller().attachToVertex(first)) << "an arc part inside a segment is hung but not counted";
}

TEST_F(PlacedObjects, FoundMarkersSortTogetherByStation)
{
    MLLineMarkers found;
    const double stations[] = {3, 1, 2, 1, 0.5};
    std::vector<zel_XConnectionMarker*> markers;
    for (int k = 0; k < 5; ++k) {
        markers.push_back(connectiontest::make<zel_XConnectionMarker>());
        found.stations.push_back(stations[k]);
        found.directions.push_back(k);
        found.markers.push_back(markers.back());
        found.segmentIndexes.push_back(10 + k);
        found.fromSegmentStart.push_back(20 + k);
        found.toSegmentEnd.push_back(30 + k);
    }
    owu_MLController::sortLineMarkers(found);
    // Equal stations keep the order they were found in.
    const std::vector<int> order = {4, 1, 3, 2, 0};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int k = order[i];
        EXPECT_DOUBLE_EQ(found.stations[i], stations[k]);
        EXPECT_EQ(found.directions[i], k);
        EXPECT_EQ(found.markers[i], markers[std::size_t(k)]);
        EXPECT_EQ(found.segmentIndexes[i], 10 + k);
        EXPECT_DOUBLE_EQ(found.fromSegmentStart[i], 20 + k);
        EXPECT_DOUBLE_EQ(found.toSegmentEnd[i], 30 + k);
    }
}

}  // namespace placed_objects_test
}  // namespace overlaytest
