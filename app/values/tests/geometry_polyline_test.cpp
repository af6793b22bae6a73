// Polylines of transient segments.

#include "geometry_test_support.h"

#include "vc_Collection.h"
#include "zel_Arc.h"
#include "zel_CoordTransform.h"
#include "zel_GlobalValues.h"
#include "zel_Vector.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using geomtest::addLines;
using geomtest::CountedLine;
using geomtest::near;
using geomtest::PointList;
using geomtest::samePoints;
using geomtest::XYZ;

namespace {

using std::numbers::pi;

// The chain of a polyline as its segments' start points and the last end point.
std::vector<XYZ> chain(const zel_PolyLine& p)
{
    std::vector<XYZ> out;
    for (int32_t i = 0; i < p.segmentCount(); ++i) {
        const zel_Point& s = p.segment(i)->getStartPoint();
        out.push_back({s.x(), s.y(), s.z()});
    }
    if (p.segmentCount() > 0) {
        const zel_Point& e = p.lastSegment()->getEndPoint();
        out.push_back({e.x(), e.y(), e.z()});
    }
    return out;
}

::testing::AssertionResult sameChain(const std::vector<XYZ>& got, const std::vector<XYZ>& expected)
{
    if (got.size() != expected.size())
        return ::testing::AssertionFailure() << got.size() << " points in the chain, expected " << expected.size();
    for (std::size_t i = 0; i < got.size(); ++i)
        if (!near(zel_Point(got[i].x, got[i].y, got[i].z), expected[i]))
            return ::testing::AssertionFailure()
                   << "point " << i << ": " << near(zel_Point(got[i].x, got[i].y, got[i].z), expected[i]).message();
    return ::testing::AssertionSuccess();
}

// The stored end points (read through the base) agree with the segments.
::testing::AssertionResult storedEndsFollow(const zel_PolyLine& p)
{
    const zel_Point& storedStart = p.zel_GeoObject::getStartPoint();
    const zel_Point& storedEnd = p.zel_GeoObject::getEndPoint();
    if (!(storedStart == p.getStartPoint()) || !(storedEnd == p.getEndPoint()))
        return ::testing::AssertionFailure()
               << "stored " << geomtest::show(storedStart) << " - " << geomtest::show(storedEnd) << ", segments "
               << geomtest::show(p.getStartPoint()) << " - " << geomtest::show(p.getEndPoint());
    return ::testing::AssertionSuccess();
}

class GeoPolyLine : public ::testing::Test {
protected:
    // The polylines' destructors may throw (database errors); here they never do.
    ~GeoPolyLine() noexcept override {}

    void SetUp() override
    {
        CountedLine::destroyed = 0;
        addLines(square, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}});
        addLines(straightThenUp, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    }

    zel_PolyLine square;
    zel_PolyLine straightThenUp;
};

}  // namespace

TEST_F(GeoPolyLine, SquareMeasures)
{
    EXPECT_EQ(square.getType(), zel_GeoObject::kPolyLine);
    EXPECT_EQ(square.segmentCount(), 4);
    EXPECT_TRUE(square.isClosed());
    EXPECT_DOUBLE_EQ(square.getLength(), 8);
    EXPECT_DOUBLE_EQ(square.getArea(), 4);
    EXPECT_DOUBLE_EQ(square.getBulge(), 0);
    zel_Point lower(5, 5, 5), upper(5, 5, 5);
    square.getExtents(lower, upper);
    EXPECT_TRUE(near(lower, {0, 0, 5}));
    EXPECT_TRUE(near(upper, {2, 2, 5}));

    square.reverse();
    EXPECT_DOUBLE_EQ(square.getArea(), 4);  // the magnitude, either way round
    EXPECT_FALSE(straightThenUp.isClosed());
    EXPECT_DOUBLE_EQ(straightThenUp.getArea(), 0);
}

TEST_F(GeoPolyLine, ContainsPoint)
{
    struct Case {
        XYZ point;
        bool inside;
    };
    const Case cases[] = {
        {{1, 1, 0}, true},   // only the bottom edge lies below and counts
        {{2, 1, 0}, true},   // on a segment
        {{0, 0, 0}, true},   // a vertex
        {{3, 1, 0}, false},  // no edge counts
        {{1, 3, 0}, false},  // bottom and top count
        {{1, -1, 0}, false}, {{-1, 1, 0}, false}, {{1.999, 0.001, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(square.containsPoint(zel_Point(c.point.x, c.point.y, c.point.z)), c.inside)
            << c.point.x << ", " << c.point.y;

    // An outline with a vertex straight below the point.
    zel_PolyLine roof;
    addLines(roof, {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}});
    EXPECT_TRUE(roof.containsPoint(zel_Point(2, 2, 0)));
    // The vertex lies above this point: the ray down does not reach it.
    EXPECT_FALSE(roof.containsPoint(zel_Point(2, 0.5, 0)));
    // A vertex below that the outline only touches counts twice.
    zel_PolyLine notch;
    addLines(notch, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 1, 0}, {0, 4, 0}, {0, 0, 0}});
    EXPECT_FALSE(notch.containsPoint(zel_Point(2, 3, 0)));
    EXPECT_TRUE(notch.containsPoint(zel_Point(2, 0.5, 0)));
}

TEST_F(GeoPolyLine, PointsAlongTheChain)
{
    PointList points;
    square.getPoints(points);
    EXPECT_TRUE(samePoints(points, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}));

    struct Case {
        double length;
        bool fromStart;
        XYZ point;
    };
    const Case cases[] = {
        {3, true, {2, 1, 0}}, {3, false, {1, 2, 0}},     {0, true, {0, 0, 0}}, {8, true, {0, 0, 0}},
        {9, true, {0, 0, 0}}, {0.5, false, {0, 0.5, 0}}, {2, true, {2, 0, 0}}, {7.5, true, {0, 0.5, 0}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(square.pointAtLength(c.length, c.fromStart), c.point)) << c.length << " " << c.fromStart;
    // Beyond the end: the origin, also for a chain that does not pass it.
    zel_PolyLine away;
    addLines(away, {{5, 5, 0}, {6, 5, 0}});
    EXPECT_TRUE(near(away.pointAtLength(2, true), {0, 0, 0}, 0));

    zel_Float length = -1;
    EXPECT_TRUE(square.lengthTo(zel_Point(2, 1, 0), length));
    EXPECT_DOUBLE_EQ(length, 3);
    EXPECT_FALSE(square.lengthTo(zel_Point(5, 5, 0), length));
    EXPECT_DOUBLE_EQ(length, 0);
}

TEST_F(GeoPolyLine, PointsBetweenTwoPointsOfTheChain)
{
    PointList points;
    straightThenUp.pointsBetween(zel_Point(0.5, 0, 0), zel_Point(2, 0.5, 0), points);
    EXPECT_TRUE(samePoints(points, {{0.5, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.5, 0}}));
    // A point off the chain stands for its start (or end).
    PointList fromStart;
    straightThenUp.pointsBetween(zel_Point(9, 9, 0), zel_Point(1.5, 0, 0), fromStart);
    EXPECT_TRUE(samePoints(fromStart, {{0, 0, 0}, {1, 0, 0}, {1.5, 0, 0}}));
    PointList toEnd;
    straightThenUp.pointsBetween(zel_Point(1.5, 0, 0), zel_Point(9, 9, 0), toEnd);
    EXPECT_TRUE(samePoints(toEnd, {{1.5, 0, 0}, {2, 0, 0}, {2, 1, 0}}));
}

TEST_F(GeoPolyLine, ReverseTwiceRestores)
{
    zel_PolyLine chainLine;
    addLines(chainLine, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    chainLine.reverse();
    EXPECT_TRUE(sameChain(chain(chainLine), {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}}));
    EXPECT_TRUE(near(chainLine.segment(0)->getEndPoint(), {1, 0, 0}));
    EXPECT_TRUE(storedEndsFollow(chainLine));
    chainLine.reverse();
    EXPECT_TRUE(sameChain(chain(chainLine), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
}

TEST_F(GeoPolyLine, JoinReversesAndReordersWhereEndsMeet)
{
    struct Case {
        std::string name;
        std::vector<XYZ> other;
        std::vector<XYZ> joined;
    };
    const std::vector<Case> cases = {
        {"ends meet", {{2, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
        {"other ends at the start", {{-1, 0, 0}, {0, 0, 0}}, {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
        {"starts meet", {{0, 0, 0}, {-1, 0, 0}}, {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
        {"other starts at the end", {{1, 0, 0}, {1, 3, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}},
        {"nothing meets: appended as it is", {{5, 5, 0}, {6, 6, 0}}, {{0, 0, 0}, {1, 0, 0}, {5, 5, 0}, {6, 6, 0}}},
    };
    for (const Case& c : cases) {
        zel_PolyLine base, other;
        addLines(base, {{0, 0, 0}, {1, 0, 0}});
        for (std::size_t i = 1; i < c.other.size(); ++i)
            other.append(new zel_Line(zel_Point(c.other[i - 1].x, c.other[i - 1].y, 0),
                                      zel_Point(c.other[i].x, c.other[i].y, 0)));
        base.join(other);
        const std::vector<XYZ> got = chain(base);
        if (c.name.starts_with("nothing")) {
            // Two separate pieces: compare the segments' own points.
            ASSERT_EQ(base.segmentCount(), 2) << c.name;
            EXPECT_TRUE(near(base.segment(1)->getStartPoint(), {5, 5, 0})) << c.name;
            EXPECT_TRUE(near(base.segment(1)->getEndPoint(), {6, 6, 0})) << c.name;
        } else {
            EXPECT_TRUE(sameChain(got, c.joined)) << c.name;
        }
        EXPECT_EQ(other.segmentCount(), 0) << c.name;
        EXPECT_TRUE(storedEndsFollow(base)) << c.name;
    }
}

TEST_F(GeoPolyLine, AppendAndPrependTakeOverPolylines)
{
    zel_PolyLine p;
    p.append(nullptr);
    p.prepend(nullptr);
    EXPECT_EQ(p.segmentCount(), 0);
    p.append(new zel_Line(zel_Point(1, 0, 0), zel_Point(2, 0, 0)));
    p.prepend(new zel_Line(zel_Point(0, 0, 0), zel_Point(1, 0, 0)));
    auto* tail = new zel_PolyLine;
    addLines(*tail, {{2, 0, 0}, {3, 0, 0}, {3, 1, 0}});
    p.append(tail);
    EXPECT_EQ(tail->segmentCount(), 0);
    delete tail;
    auto* head = new zel_PolyLine;
    addLines(*head, {{-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}});
    p.prepend(head);
    delete head;
    EXPECT_TRUE(sameChain(chain(p), {{-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}}));
    EXPECT_TRUE(near(p.getStartPoint(), {-2, 0, 0}));
    EXPECT_TRUE(near(p.getEndPoint(), {3, 1, 0}));
    EXPECT_FALSE(p.isClosed());
}

TEST_F(GeoPolyLine, RemoveSegmentUnlinksWithoutDeleting)
{
    zel_GeoObject* first = straightThenUp.firstSegment();
    straightThenUp.removeSegment(first);
    EXPECT_EQ(straightThenUp.segmentCount(), 2);
    EXPECT_EQ(straightThenUp.indexOf(first), -1);
    EXPECT_EQ(CountedLine::destroyed, 0);
    delete first;
    straightThenUp.removeSegment(nullptr);
    EXPECT_EQ(straightThenUp.segmentCount(), 2);
    zel_GeoObject* second = straightThenUp.firstSegment();
    straightThenUp.removeSegment(second);
    delete second;
    zel_GeoObject* last = straightThenUp.lastSegment();
    straightThenUp.removeSegment(last);
    delete last;
    EXPECT_EQ(straightThenUp.segmentCount(), 0);
    // An emptied list leaves both stored points at the origin: closed.
    EXPECT_TRUE(straightThenUp.isClosed());
    EXPECT_TRUE(near(straightThenUp.getStartPoint(), {0, 0, 0}, 0));
}

TEST_F(GeoPolyLine, MergeCollinearDeletesAbsorbedSegments)
{
    straightThenUp.mergeCollinear();
    EXPECT_TRUE(sameChain(chain(straightThenUp), {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}));
    EXPECT_EQ(CountedLine::destroyed, 1);
}

TEST_F(GeoPolyLine, CutAt)
{
    struct Case {
        std::string name;
        XYZ point;
        bool atStart;
        std::vector<XYZ> remaining;
        int deleted;
    };
    const std::vector<Case> cases = {
        {"inside, keep before", {1.5, 0, 0}, false, {{0, 0, 0}, {1, 0, 0}, {1.5, 0, 0}}, 1},
        {"inside, keep after", {1.5, 0, 0}, true, {{1.5, 0, 0}, {2, 0, 0}, {2, 1, 0}}, 1},
        {"junction, keep before", {1, 0, 0}, false, {{0, 0, 0}, {1, 0, 0}}, 2},
        {"junction, keep after", {1, 0, 0}, true, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}}, 1},
        {"not on the chain", {5, 5, 0}, true, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}}, 0},
    };
    for (const Case& c : cases) {
        zel_PolyLine p;
        CountedLine::destroyed = 0;
        addLines(p, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}});
        p.cutAt(zel_Point(c.point.x, c.point.y, c.point.z), c.atStart);
        EXPECT_TRUE(sameChain(chain(p), c.remaining)) << c.name;
        EXPECT_EQ(CountedLine::destroyed, c.deleted) << c.name;
        EXPECT_TRUE(storedEndsFollow(p)) << c.name;
    }
}

TEST_F(GeoPolyLine, ConnectionSense)
{
    zel_PolyLine p;
    addLines(p, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    struct Case {
        XYZ point, direction;
        int expected;
    };
    const Case cases[] = {
        {{0.5, 0, 0}, {1, 0, 0}, 2},    {{0.5, 0, 0}, {-1, 0, 0}, 1},  {{0.5, 0, 0}, {0, 1, 0}, 3},
        {{0.5, 0, 0}, {1, 0.05, 0}, 2}, {{0.5, 0, 0}, {1, 0.2, 0}, 3}, {{1, 0, 0}, {1, 0, 0}, 3},
        {{5, 5, 0}, {1, 0, 0}, 0},      {{0, 0, 0}, {-1, 0, 0}, 1},    {{1, 1, 0}, {0, 1, 0}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(p.connectionSense(zel_Point(c.point.x, c.point.y, c.point.z),
                                    zel_Vector(c.direction.x, c.direction.y, c.direction.z)),
                  c.expected)
            << c.point.x << "," << c.point.y << " dir " << c.direction.x << "," << c.direction.y;
}

TEST_F(GeoPolyLine, IntersectionPrefersTheSmallestGap)
{
    zel_PolyLine p;
    addLines(p, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {4, 2, 0}});
    zel_Point point;
    // Crosses the third segment inside, the second only when extended.
    const zel_Line across(zel_Point(3, 3, 0), zel_Point(2.4, 1.8, 0));
    EXPECT_TRUE(p.intersect(across, point, EXTEND_BOTH, EXTEND_NONE));
    EXPECT_TRUE(near(point, {2.5, 2, 0}));
    zel_Float gap = -1;
    EXPECT_TRUE(across.intersect2D(p, point, gap, EXTEND_NONE, EXTEND_BOTH));
    EXPECT_TRUE(near(point, {2.5, 2, 0}));
    EXPECT_DOUBLE_EQ(gap, 0);
    // Through the junction of the second and third: equal gaps, the second wins.
    const zel_Line junction(zel_Point(1, 3, 0), zel_Point(4, 0, 0));
    EXPECT_TRUE(p.intersect(junction, point, EXTEND_NONE, EXTEND_NONE));
    EXPECT_TRUE(near(point, {2, 2, 0}));
    // The polyline's own extension applies to its first and last segment only.
    const zel_Line beyond(zel_Point(6, 1, 0), zel_Point(6, 3, 0));
    EXPECT_FALSE(p.intersect(beyond, point, EXTEND_NONE, EXTEND_NONE));
    EXPECT_TRUE(p.intersect(beyond, point, EXTEND_NONE, EXTEND_END));
    EXPECT_TRUE(near(point, {6, 2, 0}));
    EXPECT_FALSE(p.intersect(beyond, point, EXTEND_NONE, EXTEND_START));
    const zel_Line before(zel_Point(-3, -1, 0), zel_Point(-3, 1, 0));
    EXPECT_TRUE(p.intersect(before, point, EXTEND_NONE, EXTEND_BOTH));
    EXPECT_TRUE(near(point, {-3, 0, 0}));
    EXPECT_FALSE(before.intersect2D(p, point, gap, EXTEND_END, EXTEND_NONE));
    EXPECT_TRUE(before.intersect2D(p, point, gap, EXTEND_START, EXTEND_NONE));
    EXPECT_DOUBLE_EQ(gap, 3);
    // TRIM modes use the end segment in space.
    EXPECT_TRUE(p.intersect(beyond, point, EXTEND_NONE, TRIM_EXTEND_END));
    EXPECT_TRUE(near(point, {6, 2, 0}));
    EXPECT_FALSE(p.intersect(beyond, point, EXTEND_NONE, TRIM_EXTEND_START));
}

TEST_F(GeoPolyLine, DistanceTakesTheEarlierOfEqualSegments)
{
    zel_Point nearest;
    EXPECT_DOUBLE_EQ(square.distanceTo(zel_Point(1, 1, 0), nearest), 1);
    EXPECT_TRUE(near(nearest, {1, 0, 0}));
    EXPECT_DOUBLE_EQ(square.distanceTo(zel_Point(3, 1, 0), nearest), 1);
    EXPECT_TRUE(near(nearest, {2, 1, 0}));
}

TEST_F(GeoPolyLine, EmptyPolyline)
{
    const zel_PolyLine empty;
    EXPECT_TRUE(near(empty.getStartPoint(), {0, 0, 0}, 0));
    EXPECT_TRUE(near(empty.getEndPoint(), {0, 0, 0}, 0));
    EXPECT_EQ(double(empty.getLength()), 0);
    EXPECT_EQ(double(empty.getArea()), 0);
    EXPECT_EQ(empty.firstSegment(), nullptr);
    EXPECT_EQ(empty.segment(3), nullptr);
    zel_Point point(7, 7, 7);
    EXPECT_FALSE(empty.intersect(zel_Line(zel_Point(0, 0, 0), zel_Point(1, 1, 0)), point, EXTEND_BOTH, EXTEND_BOTH));
    EXPECT_DOUBLE_EQ(empty.distanceTo(zel_Point(1, 1, 0), point), 9090909090.909092);
    EXPECT_TRUE(near(point, {7, 7, 7}, 0));
    zel_Point lower(4, 4, 4), upper(4, 4, 4);
    empty.getExtents(lower, upper);
    EXPECT_TRUE(near(lower, {4, 4, 4}, 0));
    EXPECT_TRUE(empty.isStraight(0));
    EXPECT_EQ(empty.locatePoint(zel_Point()), 0);
    EXPECT_FALSE(empty.containsPoint(zel_Point()));
}

TEST_F(GeoPolyLine, StraightRuns)
{
    zel_PolyLine straight;
    addLines(straight, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    EXPECT_TRUE(straight.isStraight(1e-9));
    EXPECT_FALSE(straightThenUp.isStraight(1e-9));
    EXPECT_TRUE(straightThenUp.isStraight(pi / 2 + 1e-9));
    zel_PolyLine back;
    addLines(back, {{0, 0, 0}, {1, 0, 0}, {0.5, 0, 0}});
    EXPECT_FALSE(back.isStraight(0.1));
    zel_PolyLine withArc;
    addLines(withArc, {{0, 0, 0}, {1, 0, 0}});
    withArc.append(new zel_Arc(zel_Point(1, 0, 0), zel_Point(3, 0, 0), zel_Point(2, 0, 0)));
    EXPECT_FALSE(withArc.isStraight(pi));

    // The run around a point, in polyline order; antiparallel lines belong to it.
    zel_PolyLine zigzag;
    addLines(zigzag, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {3, 1, 0}});
    struct Case {
        XYZ point;
        std::vector<int> indexes;
    };
    const Case cases[] = {
        {{1.5, 0, 0}, {0, 1}}, {{1, 0, 0}, {0, 1}},  // at a junction: the segment ending there and the next
        {{0, 0, 0}, {0, 1}},   {{2.5, 1, 0}, {3}},  {{2, 0.5, 0}, {0, 1}},  // across at the point: the run before it
        {{9, 9, 0}, {}},
    };
    for (const Case& c : cases) {
        vc_Collection<zel_Line> run;
        zigzag.collectStraightRun(zel_Vector(-1, 0, 0), zel_Point(c.point.x, c.point.y, c.point.z), 1e-6, run);
        std::vector<int> got;
        for (uint32_t i = 0; i < run.count(); ++i)
            got.push_back(zigzag.indexOf(run.at(i)));
        EXPECT_EQ(got, c.indexes) << c.point.x << "," << c.point.y;
    }
}

TEST_F(GeoPolyLine, CopiesComparisonAndTransform)
{
    const zel_PolyLine copy(square);
    EXPECT_TRUE(copy == square);
    EXPECT_FALSE(copy != square);
    EXPECT_NE(copy.segment(0), square.segment(0));  // segments of its own
    EXPECT_TRUE(copy.isClosed());
    EXPECT_TRUE(zel_PolyLine() == zel_PolyLine());
    EXPECT_FALSE(copy == straightThenUp);

    // Same ends, different bulge.
    zel_PolyLine lineThere, arcThere;
    addLines(lineThere, {{1, 0, 0}, {-1, 0, 0}});
    arcThere.append(new zel_Arc(zel_Point(1, 0, 0), zel_Point(-1, 0, 0), zel_Point(0, 0, 0)));
    EXPECT_FALSE(lineThere == arcThere);

    zel_PolyLine assigned;
    addLines(assigned, {{9, 9, 0}, {8, 8, 0}});
    CountedLine::destroyed = 0;
    assigned = square;
    EXPECT_EQ(CountedLine::destroyed, 1);  // the old segment
    EXPECT_TRUE(assigned == square);
    // Assigned to itself, through a second name for the object.
    const auto& itself = assigned;
    assigned = itself;
    EXPECT_EQ(assigned.segmentCount(), 4);

    zel_CoordTransform t;
    t.setOrigin(zel_Point(10, 0, 0));
    assigned.transform(t);
    EXPECT_TRUE(near(assigned.getStartPoint(), {10, 0, 0}));
    EXPECT_TRUE(near(assigned.segment(2)->getEndPoint(), {10, 2, 0}));
    EXPECT_TRUE(assigned.isClosed());
    EXPECT_FALSE(assigned == square);
}

TEST_F(GeoPolyLine, EndPointSettersMoveTheEndSegments)
{
    straightThenUp.setStartPoint(zel_Point(-1, 0, 0));
    straightThenUp.setEndPoint(zel_Point(2, 5, 0));
    EXPECT_TRUE(sameChain(chain(straightThenUp), {{-1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 5, 0}}));
    EXPECT_DOUBLE_EQ(straightThenUp.getLength(), 8);
}

TEST_F(GeoPolyLine, SegmentsDieWithThePolyline)
{
    {
        zel_PolyLine p;
        addLines(p, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
        CountedLine::destroyed = 0;
    }
    EXPECT_EQ(CountedLine::destroyed, 2);
    square.clearSegments();
    EXPECT_EQ(CountedLine::destroyed, 6);
    EXPECT_EQ(square.segmentCount(), 0);
    EXPECT_FALSE(square.clean(true, 0));
}

TEST_F(GeoPolyLine, ChainsWithArcs)
{
    // A half disc: the upper half circle and its diameter.
    zel_PolyLine halfDisc;
    halfDisc.append(new zel_Arc(zel_Point(1, 0, 0), zel_Point(-1, 0, 0), zel_Point(0, 0, 0), false));
    halfDisc.append(new zel_Line(zel_Point(-1, 0, 0), zel_Point(1, 0, 0)));
    EXPECT_TRUE(halfDisc.isClosed());
    EXPECT_NEAR(halfDisc.getLength(), pi + 2, 1e-12);
    EXPECT_NEAR(halfDisc.getArea(), pi / 2, 1e-12);
    EXPECT_TRUE(near(halfDisc.pointAtLength(pi / 2, true), {0, 1, 0}));
    EXPECT_TRUE(near(halfDisc.pointAtLength(1, false), {0, 0, 0}));
    PointList points;
    halfDisc.getPoints(points);
    EXPECT_TRUE(samePoints(points, {{1, 0, 0}, {-1, 0, 0}, {1, 0, 0}}));
    // Arcs locate no point: only the diameter holds one.
    EXPECT_EQ(halfDisc.locatePoint(zel_Point(0, 1, 0)), 0);
    EXPECT_EQ(halfDisc.locatePoint(zel_Point(0, 0, 0)), 1);
    // As chords, the arc and the diameter coincide: nothing lies inside.
    EXPECT_TRUE(halfDisc.containsPoint(zel_Point(0, 0, 0)));
    EXPECT_FALSE(halfDisc.containsPoint(zel_Point(0, 0.5, 0)));
}
