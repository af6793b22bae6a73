// Placed objects: the parts that stand on a line, found by their connection markers, paired per graphic,
// hung on the segment or vertex where they sit and kept by station; the nominal size of each end.

#include "overlay_b_support.h"

#include "vc_EnvironmentScope.h"
#include "zel_ConnectionPoint.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace overlaytest {
namespace placed_objects_test {

using b_support::str;
using pipingtest::Port;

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

}  // namespace placed_objects_test
}  // namespace overlaytest
