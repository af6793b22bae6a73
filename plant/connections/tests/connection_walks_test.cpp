// The walks through graphics connected marker to marker, on real databases with the simulated CAD host
// attached: one level of neighbours, the depth-first walk to the flow-dependent components (rings end,
// lines stop it, components without flow dependence are passed through), the markers of graphics, and a
// graphic's extent from its course or its markers.

#include "line_test_world.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace linetest {
namespace {
namespace connection_walks_test {

void join(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
{
    a->addIndependentMarker(b);
    b->addIndependentMarker(a);
}

template <class T>
std::vector<T*> listOf(const vc_Collection<T>& collection)
{
    std::vector<T*> list;
    for (uint32_t i = 0; i < collection.count(); ++i)
        list.push_back(collection.at(i));
    return list;
}

class ConnectionWalksTest : public LineWorldTest {
protected:
    // A component with two markers, its object's "FLOWDEPEND" set (none for -1).
    zel_XObjectGraphic* part(int flowDepend, std::vector<zel_XConnectionMarker*>& markers, double x = 0)
    {
        markers.clear();
        zel_XObjectGraphic* graphic = component(
            "ZEL-VALV", {{zel_Point(x, 0, 0), zel_Vector(-1, 0, 0)}, {zel_Point(x + 1, 0, 0), zel_Vector(1, 0, 0)}},
            &markers);
        if (flowDepend >= 0)
            graphic->graphicObject()->setPropertyText(vc_String("FLOWDEPEND"),
                                                      vc_String(std::to_string(flowDepend).c_str()), false);
        return graphic;
    }
    ConnectionPointUtil walks;
};

TEST_F(ConnectionWalksTest, ARingOfFlowDependentComponentsEndsAndGivesEachOnce)
{
    std::vector<zel_XConnectionMarker*> a, b, c;
    zel_XObjectGraphic* ga = part(1, a);
    zel_XObjectGraphic* gb = part(1, b, 2);
    zel_XObjectGraphic* gc = part(1, c, 4);
    ASSERT_EQ(ga->flowDependency(), 1);
    join(a[1], b[0]);
    join(b[1], c[0]);
    join(c[1], a[0]);
    vc_Collection<zel_XObjectGraphic> found;
    EXPECT_EQ(walks.collectFlowDependentGraphics(ga, found, nullptr), 1);
    const std::vector<zel_XObjectGraphic*> list = listOf(found);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(std::set<zel_XObjectGraphic*>(list.begin(), list.end()), (std::set<zel_XObjectGraphic*>{ga, gb, gc}));
}

TEST_F(ConnectionWalksTest, ALineStopsTheWalkAndComponentsWithoutFlowDependenceArePassedThrough)
{
    std::vector<zel_XConnectionMarker*> start, plain, far, beyond;
    zel_XObjectGraphic* first = part(1, start);
    part(0, plain, 2);
    zel_XObjectGraphic* third = part(2, far, 4);
    zel_XObjectGraphic* unreached = part(1, beyond, 20);
    zel_XConnection* line = drawnLine({zel_Point(5, 0, 0), zel_Point(20, 0, 0)});
    join(start[1], plain[0]);
    join(plain[1], far[0]);
    join(far[1], line->getStartMarker());
    join(line->getEndMarker(), beyond[0]);

    vc_Collection<zel_XObjectGraphic> found;
    EXPECT_EQ(walks.collectFlowDependentGraphics(first, found, nullptr), 1);
    EXPECT_EQ(listOf(found), std::vector<zel_XObjectGraphic*>{third});
    EXPECT_NE(unreached, nullptr);
}

TEST_F(ConnectionWalksTest, TheVisitedMarkersAreTheCallersWhenGiven)
{
    std::vector<zel_XConnectionMarker*> a, b, c;
    zel_XObjectGraphic* ga = part(1, a);
    zel_XObjectGraphic* gb = part(1, b, 2);
    part(1, c, 4);
    join(a[1], b[0]);
    join(b[1], c[0]);

    vc_Collection<zel_XConnectionMarker> visited;
    visited.append(c[0]);  // walked before: the walk does not go through it again
    vc_Collection<zel_XObjectGraphic> found;
    EXPECT_EQ(walks.collectFlowDependentGraphics(ga, found, &visited), 1);
    EXPECT_EQ(listOf(found), std::vector<zel_XObjectGraphic*>{gb});
    const std::vector<zel_XConnectionMarker*> seen = listOf(visited);
    EXPECT_EQ(std::set<zel_XConnectionMarker*>(seen.begin(), seen.end()),
              (std::set<zel_XConnectionMarker*>{a[0], a[1], b[0], b[1], c[0]}));
    EXPECT_EQ(seen.size(), 5u) << "each marker once";
}

TEST_F(ConnectionWalksTest, TheWalksNeedTheHostAndAValidGraphic)
{
    std::vector<zel_XConnectionMarker*> a, b;
    zel_XObjectGraphic* ga = part(1, a);
    part(1, b, 2);
    join(a[1], b[0]);
    vc_Collection<zel_XObjectGraphic> found;
    EXPECT_EQ(walks.collectFlowDependentGraphics(nullptr, found, nullptr), 0);
    EXPECT_EQ(walks.collectMarkerConnectedGraphics(nullptr, found), 0);
    host.detach();
    EXPECT_EQ(walks.collectFlowDependentGraphics(ga, found, nullptr), 0);
    EXPECT_EQ(walks.collectMarkerConnectedGraphics(ga, found), 0);
    EXPECT_EQ(found.count(), 0u);
}

TEST_F(ConnectionWalksTest, TheNeighboursThroughMarkersAreOneLevelEachOnce)
{
    std::vector<zel_XConnectionMarker*> a, b, c, d;
    zel_XObjectGraphic* ga = part(1, a);
    zel_XObjectGraphic* gb = part(-1, b, 2);
    zel_XObjectGraphic* gc = part(-1, c, 4);
    part(-1, d, 6);
    join(a[0], b[0]);
    join(a[0], b[1]);  // two markers of the same neighbour on one marker
    join(a[1], c[0]);
    join(c[1], d[0]);  // a neighbour's neighbour is not followed

    vc_Collection<zel_XObjectGraphic> found;
    found.append(gc);  // already there: not appended again
    EXPECT_EQ(walks.collectMarkerConnectedGraphics(ga, found), 1);
    EXPECT_EQ(listOf(found), (std::vector<zel_XObjectGraphic*>{gc, gb}));
}

TEST_F(ConnectionWalksTest, TheMarkersOfGraphicsAreAppendedInOrder)
{
    std::vector<zel_XConnectionMarker*> a;
    zel_XObjectGraphic* ga = part(-1, a);
    zel_XConnection* line = drawnLine({zel_Point(0, 5, 0), zel_Point(5, 5, 0)});
    vc_Collection<zel_XCadObject> graphics;
    for (zel_XCadObject* o : std::initializer_list<zel_XCadObject*>{ga, a[0], nullptr, line, ga})
        graphics.append(o);
    vc_Collection<zel_XConnectionMarker> markers;
    EXPECT_EQ(walks.collectMarkersOfGraphics(graphics, markers), 1);
    EXPECT_EQ(listOf(markers), (std::vector<zel_XConnectionMarker*>{a[0], a[1], line->getStartMarker(),
                                                                    line->getEndMarker(), a[0], a[1]}));
}

TEST_F(ConnectionWalksTest, TheExtentOfAGraphicComesFromItsCourseOrItsMarkers)
{
    struct Box {
        double lowX, lowY, lowZ, highX, highY, highZ;
    };
    auto extent = [&](zel_XCadObject* graphic, int expected, Box box) {
        Box got{-1, -1, -1, -1, -1, -1};
        EXPECT_EQ(walks.graphicExtent(graphic, got.lowX, got.lowY, got.lowZ, got.highX, got.highY, got.highZ),
                  expected);
        if (expected) {
            EXPECT_EQ(got.lowX, box.lowX);
            EXPECT_EQ(got.lowY, box.lowY);
            EXPECT_EQ(got.lowZ, box.lowZ);
            EXPECT_EQ(got.highX, box.highX);
            EXPECT_EQ(got.highY, box.highY);
            EXPECT_EQ(got.highZ, box.highZ);
        }
    };
    {
        SCOPED_TRACE("a line of two segments");
        extent(drawnLine({zel_Point(0, 0, 0), zel_Point(4, 0, 0), zel_Point(4, 3, 0)}), 1, {0, 0, 0, 4, 3, 0});
    }
    {
        SCOPED_TRACE("a 3D line: its end markers");
        zel_XConnection* line = drawnLine({zel_Point(0, 0, 0), zel_Point(10, 5, 0), zel_Point(4, 3, 1)});
        make3d(line);
        extent(line, 1, {0, 0, 0, 4, 3, 1});
    }
    {
        SCOPED_TRACE("a symbol's markers");
        zel_XObjectGraphic* symbol = component(
            "ZEL-VALV", {{zel_Point(1, 2, 5), zel_Vector(1, 0, 0)}, {zel_Point(-3, 4, 0), zel_Vector(1, 0, 0)}});
        extent(symbol, 1, {-3, 2, 0, 1, 4, 5});
    }
    {
        SCOPED_TRACE("a symbol without markers");
        extent(component("ZEL-VALV", {}), 0, {});
    }
    extent(nullptr, 0, {});

    double lowX = 0, lowY = 0, lowZ = 0, highX = 1, highY = 1, highZ = 1;
    ConnectionPointUtil::extendBox(-2, 0.5, 3, lowX, lowY, lowZ, highX, highY, highZ);
    EXPECT_EQ((std::vector<double>{lowX, lowY, lowZ, highX, highY, highZ}), (std::vector<double>{-2, 0, 0, 1, 1, 3}));
}

}  // namespace connection_walks_test
}  // namespace
}  // namespace linetest
