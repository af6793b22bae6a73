// Lines and arcs.

#include "geometry_test_support.h"
#include "values_test_support.h"

#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_Arc.h"
#include "zel_CoordTransform.h"
#include "zel_ErrorManager.h"
#include "zel_Vector.h"
#include "zel_XCadEvent.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using geomtest::near;
using geomtest::PointList;
using geomtest::samePoints;
using geomtest::XYZ;

namespace {

using std::numbers::pi;

zel_Line line2(double x1, double y1, double x2, double y2)
{
    return zel_Line(zel_Point(x1, y1, 0), zel_Point(x2, y2, 0));
}

zel_Line line3(XYZ a, XYZ b)
{
    return zel_Line(zel_Point(a.x, a.y, a.z), zel_Point(b.x, b.y, b.z));
}

const zel_ExtendMode allModes[] = {EXTEND_NONE, EXTEND_START,      EXTEND_END,
                                   EXTEND_BOTH, TRIM_EXTEND_START, TRIM_EXTEND_END};

}  // namespace

// --- intersection in the drawing plane ------------------------------------------------------------------------

TEST(GeoLine, CrossingLinesMeetForEveryPairOfModes)
{
    const zel_Line own = line2(0, 0, 2, 0);
    const zel_Line other = line2(1, -1, 1, 1);
    for (zel_ExtendMode otherMode : allModes)
        for (zel_ExtendMode ownMode : allModes) {
            zel_Point point;
            zel_Float gap = -1;
            EXPECT_TRUE(own.intersect2D(other, point, gap, otherMode, ownMode)) << otherMode << "/" << ownMode;
            EXPECT_TRUE(near(point, {1, 0, 0}));
            // t = s = 0.5 on lines of length 2: a TRIM mode measures 1 from its end.
            const double expected =
                (otherMode >= TRIM_EXTEND_START ? 1.0 : 0.0) + (ownMode >= TRIM_EXTEND_START ? 1.0 : 0.0);
            EXPECT_DOUBLE_EQ(gap, expected) << otherMode << "/" << ownMode;
        }
    zel_Point point;
    zel_Float gap;
    EXPECT_TRUE(line2(0, 0, 0, 2).intersect2D(line2(-1, 1, 1, 1), point, gap, EXTEND_NONE, EXTEND_NONE));
    EXPECT_TRUE(near(point, {0, 1, 0}));
}

TEST(GeoLine, ModesDecideWhetherAnExtensionIsAccepted)
{
    struct Case {
        zel_ExtendMode ownMode;
        bool found;
        double gap;
    };
    // This line (0,0)-(1,0) meets x = 3 at s = 3; the other line is met inside.
    const Case cases[] = {
        {EXTEND_NONE, false, 2},       {EXTEND_START, false, 2},      {EXTEND_END, true, 2},
        {EXTEND_BOTH, true, 2},        {TRIM_EXTEND_START, false, 3}, {TRIM_EXTEND_END, true, 2},
        {zel_ExtendMode(6), false, 2},
    };
    const zel_Line own = line2(0, 0, 1, 0);
    const zel_Line other = line2(3, -1, 3, 1);
    for (const Case& c : cases) {
        zel_Point point;
        zel_Float gap = -1;
        EXPECT_EQ(own.intersect2D(other, point, gap, EXTEND_NONE, c.ownMode), c.found) << c.ownMode;
        // Point and gap are written whether or not the modes accept them.
        EXPECT_TRUE(near(point, {3, 0, 0})) << c.ownMode;
        EXPECT_DOUBLE_EQ(gap, c.gap) << c.ownMode;
    }
    // Before the start.
    zel_Point point;
    zel_Float gap;
    EXPECT_TRUE(line2(0, 0, 1, 0).intersect2D(line2(-2, -1, -2, 1), point, gap, EXTEND_NONE, EXTEND_START));
    EXPECT_DOUBLE_EQ(gap, 2);
    EXPECT_FALSE(line2(0, 0, 1, 0).intersect2D(line2(-2, -1, -2, 1), point, gap, EXTEND_NONE, EXTEND_END));
}

TEST(GeoLine, TrimModeMeasuresFromTheEndAlsoInside)
{
    // s = 0.25 on a line of length 4.
    zel_Point point;
    zel_Float gap;
    EXPECT_TRUE(line2(0, 0, 4, 0).intersect2D(line2(1, -1, 1, 1), point, gap, EXTEND_NONE, TRIM_EXTEND_START));
    EXPECT_DOUBLE_EQ(gap, 1);
    EXPECT_TRUE(line2(0, 0, 4, 0).intersect2D(line2(1, -1, 1, 1), point, gap, EXTEND_NONE, TRIM_EXTEND_END));
    EXPECT_DOUBLE_EQ(gap, 3);
}

TEST(GeoLine, ParallelLinesNeverIntersect)
{
    const zel_Line own = line2(0, 0, 2, 0);
    const std::vector<zel_Line> others = {line2(0, 1, 2, 1), line2(1, 0, 3, 0), line2(5, 0, 4, 0),
                                          line2(1, 1, 1, 1)};  // the last has no length
    for (const zel_Line& other : others) {
        zel_Point point(7, 7, 7);
        zel_Float gap = -1;
        EXPECT_FALSE(own.intersect2D(other, point, gap, EXTEND_BOTH, EXTEND_BOTH));
        EXPECT_FALSE(own.intersect(other, point, EXTEND_BOTH, EXTEND_BOTH));
        EXPECT_TRUE(near(point, {7, 7, 7}, 0));
        EXPECT_DOUBLE_EQ(gap, -1);
    }
}

TEST(GeoLine, PlaneIntersectionTakesZFromTheOtherLine)
{
    zel_Point point;
    zel_Float gap;
    EXPECT_TRUE(
        line3({0, 0, 0}, {2, 0, 0}).intersect2D(line3({1, -1, 0}, {1, 1, 4}), point, gap, EXTEND_NONE, EXTEND_NONE));
    EXPECT_TRUE(near(point, {1, 0, 2}));
}

TEST(GeoLine, IntersectionWithOtherKinds)
{
    const zel_Line own = line2(0, 0, 2, 0);
    const zel_Arc arc(zel_Point(1, -1, 0), zel_Point(1, 1, 0), zel_Point(0, 0, 0));
    zel_Point point;
    zel_Float gap;
    EXPECT_FALSE(own.intersect2D(arc, point, gap, EXTEND_BOTH, EXTEND_BOTH));
    EXPECT_FALSE(own.intersect(arc, point, EXTEND_BOTH, EXTEND_BOTH));
    EXPECT_FALSE(arc.intersect2D(own, point, gap, EXTEND_BOTH, EXTEND_BOTH));
    EXPECT_FALSE(arc.intersect(own, point, EXTEND_BOTH, EXTEND_BOTH));
    zel_PolyLine empty;
    EXPECT_FALSE(own.intersect2D(empty, point, gap, EXTEND_BOTH, EXTEND_BOTH));
    EXPECT_FALSE(own.intersect(empty, point, EXTEND_BOTH, EXTEND_BOTH));
}

// --- intersection in space ---------------------------------------------------------------------------------------

TEST(GeoLine, SpaceIntersectionNeedsTheLinesToMeet)
{
    struct Case {
        std::string name;
        zel_Line other;
        zel_ExtendMode otherMode, ownMode;
        bool found;
        XYZ point;
    };
    const zel_Line own = line3({0, 0, 0}, {1, 0, 0});
    const std::vector<Case> cases = {
        {"passing at distance 1", line3({0.5, -1, 1}, {0.5, 1, 1}), EXTEND_NONE, EXTEND_NONE, false, {}},
        {"within 1e-4", line3({0.5, -1, 0.00005}, {0.5, 1, 0.00005}), EXTEND_NONE, EXTEND_NONE, true, {0.5, 0, 0}},
        {"beyond this end", line3({2, -1, 0}, {2, 1, 0}), EXTEND_NONE, EXTEND_NONE, false, {}},
        {"beyond the other's end", line3({0.5, 1, 0}, {0.5, 2, 0}), EXTEND_NONE, EXTEND_NONE, false, {}},
        {"at an end point", line3({1, -1, 0}, {1, 1, 0}), EXTEND_NONE, EXTEND_NONE, true, {1, 0, 0}},
        {"extended both", line3({7, 1, 0}, {7, 2, 0}), EXTEND_BOTH, EXTEND_BOTH, true, {7, 0, 0}},
        {"extended at own end", line3({2, -1, 0}, {2, 1, 0}), EXTEND_NONE, EXTEND_END, true, {2, 0, 0}},
        {"own end mode before the start", line3({-2, -1, 0}, {-2, 1, 0}), EXTEND_NONE, EXTEND_END, false, {}},
        {"extended at own start", line3({-2, -1, 0}, {-2, 1, 0}), EXTEND_NONE, TRIM_EXTEND_START, true, {-2, 0, 0}},
        {"in the y-z plane", line3({0.25, 0, -1}, {0.25, 0, 1}), EXTEND_NONE, EXTEND_NONE, true, {0.25, 0, 0}},
        {"unknown mode", line3({0.5, -1, 0}, {0.5, 1, 0}), zel_ExtendMode(9), EXTEND_NONE, false, {}},
    };
    for (const Case& c : cases) {
        zel_Point point;
        EXPECT_EQ(own.intersect(c.other, point, c.otherMode, c.ownMode), c.found) << c.name;
        if (c.found) {
            EXPECT_TRUE(near(point, c.point)) << c.name;
        }
    }
}

// --- location, merging, distances ----------------------------------------------------------------------------------

namespace {

struct FixedHost : zel_XCadEvent {
    explicit FixedHost(double answer) : answer(answer) {}
    double mapLength(double length) override
    {
        asked = length;
        return answer;
    }
    double answer;
    double asked = -1;
};

}  // namespace

TEST(GeoLine, LocatePoint)
{
    struct Case {
        std::string name;
        XYZ point;
        int expected;
    };
    const zel_Line line = line2(0, 0, 10, 0);
    const Case cases[] = {
        {"end", {10, 0, 0}, 1},
        {"start", {0, 0, 0}, 2},
        {"near the end", {10 + 5e-11, 0, 0}, 1},
        {"middle", {5, 0, 0}, 3},
        {"0.01 off the middle", {5, 0.01, 0}, 3},  // deviation 2e-5
        {"0.03 off the middle", {5, 0.03, 0}, 0},  // deviation 1.8e-4
        {"beyond the end", {11, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line.locatePoint(zel_Point(c.point.x, c.point.y, c.point.z)), c.expected) << c.name;
    // Without length the end point comes first.
    EXPECT_EQ(line2(1, 1, 1, 1).locatePoint(zel_Point(1, 1, 0)), 1);
}

TEST(GeoLine, LocatePointAsksAnAttachedHost)
{
    const zel_Line line = line2(0, 0, 10, 0);
    FixedHost refusing(1.0), accepting(0.0);
    ow_UtilityContext::instance().setCadApplication(&refusing);
    EXPECT_EQ(line.locatePoint(zel_Point(5, 0.01, 0)), 0);
    EXPECT_NEAR(refusing.asked, 2e-5, 1e-7);
    EXPECT_EQ(line.locatePoint(zel_Point(10, 0, 0)), 1);  // end points need no host
    ow_UtilityContext::instance().setCadApplication(&accepting);
    EXPECT_EQ(line.locatePoint(zel_Point(5, 0.01, 0)), 3);
    EXPECT_EQ(line.locatePoint(zel_Point(5, 0.03, 0)), 0);  // the host is asked only after the own test
    EXPECT_NEAR(accepting.asked, 2e-5, 1e-7);
    ow_UtilityContext::instance().setCadApplication(nullptr);
}

TEST(GeoLine, MergeWithTheFollowingSegment)
{
    struct Case {
        std::string name;
        zel_Line first, second;
        bool merged;
        XYZ end;
    };
    const std::vector<Case> cases = {
        {"same direction", line2(0, 0, 1, 0), line2(1, 0, 3, 0), true, {3, 0, 0}},
        {"slightly turned", line2(0, 0, 1, 0), line2(1, 0, 3, 0.001), false, {1, 0, 0}},
        {"opposite direction", line2(0, 0, 1, 0), line2(1, 0, 0.5, 0), false, {1, 0, 0}},
        {"first without length", line2(1, 0, 1, 0), line2(1, 0, 1, 5), true, {1, 5, 0}},
        {"second without length", line2(0, 0, 1, 0), line2(1, 0, 1, 0), true, {1, 0, 0}},
    };
    for (Case c : cases) {
        EXPECT_EQ(c.first.mergeWith(c.second), c.merged) << c.name;
        EXPECT_TRUE(near(c.first.getEndPoint(), c.end)) << c.name;
        EXPECT_TRUE(near(c.first.getStartPoint(), {c.name == "first without length" ? 1.0 : 0.0, 0, 0})) << c.name;
    }
    zel_Line line = line2(0, 0, 1, 0);
    zel_Arc arc(zel_Point(1, 0, 0), zel_Point(2, 1, 0), zel_Point(1, 1, 0));
    EXPECT_FALSE(line.mergeWith(arc));
    EXPECT_FALSE(arc.mergeWith(line));
    EXPECT_TRUE(near(line.getEndPoint(), {1, 0, 0}));
}

TEST(GeoLine, RefusedChangesLeaveTheLine)
{
    geomtest::RefusingLine line(zel_Point(0, 0, 0), zel_Point(1, 0, 0));
    zel_Line next = line2(1, 0, 3, 0);
    line.refuse = true;
    EXPECT_FALSE(line.mergeWith(next));
    line.reverse();
    line.cutAt(zel_Point(0.5, 0, 0), true);
    static_cast<zel_Line&>(line) = line2(5, 5, 6, 6);
    EXPECT_TRUE(near(line.getStartPoint(), {0, 0, 0}));
    EXPECT_TRUE(near(line.getEndPoint(), {1, 0, 0}));

    // The other line refuses: nothing merged either.
    geomtest::RefusingLine locked(zel_Point(1, 0, 0), zel_Point(3, 0, 0));
    locked.refuse = true;
    zel_Line first = line2(0, 0, 1, 0);
    EXPECT_FALSE(first.mergeWith(locked));
    EXPECT_TRUE(near(first.getEndPoint(), {1, 0, 0}));
}

TEST(GeoLine, DistanceToASegment)
{
    struct Case {
        XYZ point;
        double distance;
        XYZ nearest;
    };
    const zel_Line line = line2(0, 0, 3, 0);
    const Case cases[] = {
        {{1, 5, 0}, 5, {1, 0, 0}},
        {{5, 1, 0}, std::sqrt(5.0), {3, 0, 0}},
        {{-1, -1, 0}, std::sqrt(2.0), {0, 0, 0}},
        {{3, 0, 0}, 0, {3, 0, 0}},
        {{2, 0, 2}, 2, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        zel_Point nearest;
        EXPECT_NEAR(line.distanceTo(zel_Point(c.point.x, c.point.y, c.point.z), nearest), c.distance, 1e-9);
        EXPECT_TRUE(near(nearest, c.nearest));
    }
    // A line without length: its start.
    zel_Point nearest;
    EXPECT_DOUBLE_EQ(line2(1, 1, 1, 1).distanceTo(zel_Point(4, 5, 0), nearest), 5);
    EXPECT_TRUE(near(nearest, {1, 1, 0}));
}

TEST(GeoLine, FeetInsideTheSegmentAreNeverTakenForEnds)
{
    // The foot's distances to the ends add up to a little more than the
    // length now and then; the nearest point must stay the foot.
    const zel_Line line = line2(0.1, 0.2, 3.7, -1.3);
    const zel_Vector along(3.6, -1.5, 0);
    const zel_Vector normal(1.5, 3.6, 0);
    int wrong = 0;
    for (int i = 1; i < 200; ++i) {
        const zel_Point off = zel_Point(0.1, 0.2, 0) + along * (i / 200.0) + normal * 0.01;
        zel_Point nearest;
        const double d = line.distanceTo(off, nearest);
        if (std::fabs(d - normal.length() * 0.01) > 1e-9)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(GeoLine, MeasuresAndPoints)
{
    EXPECT_DOUBLE_EQ(line2(0, 0, 2, 2).getArea(), 2);
    EXPECT_DOUBLE_EQ(line2(2, 2, 0, 0).getArea(), -2);
    EXPECT_DOUBLE_EQ(line2(1, 0, 1, 3).getArea(), 3);
    EXPECT_DOUBLE_EQ(line2(0, 0, 3, 4).getLength(), 5);
    EXPECT_DOUBLE_EQ(line2(0, 0, 3, 4).getBulge(), 0);

    EXPECT_TRUE(near(line2(0, 0, 0, 4).pointAtDistance(1, true), {0, 1, 0}));
    EXPECT_TRUE(near(line2(0, 0, 0, 4).pointAtDistance(1, false), {0, 3, 0}));
    EXPECT_TRUE(near(line2(0, 0, 0, 4).pointAtDistance(6, true), {0, 6, 0}));
    EXPECT_TRUE(near(line2(2, 3, 2, 3).pointAtDistance(1, true), {2, 3, 0}));  // no length: the start

    zel_Point lower(9, 9, 9), upper(9, 9, 9);
    line2(3, -1, -2, 4).getExtents(lower, upper);
    EXPECT_TRUE(near(lower, {-2, -1, 9}));  // z left as it was
    EXPECT_TRUE(near(upper, {3, 4, 9}));

    PointList points;
    line2(0, 0, 4, 0).getPoints(points);
    EXPECT_TRUE(samePoints(points, {{0, 0, 0}, {4, 0, 0}}));

    PointList between;
    line2(0, 0, 4, 0).pointsBetween(zel_Point(1, 0, 0), zel_Point(3, 0, 0), between);
    EXPECT_TRUE(samePoints(between, {{1, 0, 0}, {3, 0, 0}}));
    PointList outside;
    line2(0, 0, 4, 0).pointsBetween(zel_Point(1, 1, 0), zel_Point(9, 0, 0), outside);
    EXPECT_TRUE(samePoints(outside, {{0, 0, 0}, {4, 0, 0}}));
}

TEST(GeoLine, CutReverseAndTransform)
{
    zel_Line line = line2(0, 0, 4, 0);
    line.cutAt(zel_Point(1, 0, 0), true);
    EXPECT_TRUE(near(line.getStartPoint(), {1, 0, 0}));
    line.cutAt(zel_Point(3, 0, 0), false);
    EXPECT_TRUE(near(line.getEndPoint(), {3, 0, 0}));
    line.cutAt(zel_Point(2, 5, 0), false);  // not on the line
    EXPECT_TRUE(near(line.getEndPoint(), {3, 0, 0}));

    line.reverse();
    EXPECT_TRUE(near(line.getStartPoint(), {3, 0, 0}));
    EXPECT_TRUE(near(line.getEndPoint(), {1, 0, 0}));

    zel_CoordTransform t;
    t.rotateAbout(pi / 2, zel_Vector(0, 0, 1));
    line.transform(t);
    EXPECT_TRUE(near(line.getStartPoint(), {0, 3, 0}));
    EXPECT_TRUE(near(line.getEndPoint(), {0, 1, 0}));
}

TEST(GeoLine, CopiesAndKinds)
{
    const zel_Line line = line2(1, 2, 3, 4);
    EXPECT_EQ(line.getType(), zel_GeoObject::kLine);
    EXPECT_EQ(zel_Line().getType(), zel_GeoObject::kLine);
    const zel_Line copy(line);
    EXPECT_EQ(copy.getType(), zel_GeoObject::kLine);
    EXPECT_TRUE(near(copy.getEndPoint(), {3, 4, 0}));
    zel_Line* clone = line.clone();
    EXPECT_TRUE(near(clone->getStartPoint(), {1, 2, 0}));
    EXPECT_FALSE(clone->is_persistent());
    delete clone;

    zel_Line assigned;
    assigned = line;
    // Assigned to itself, through a second name for the object.
    const zel_Line& itself = assigned;
    assigned = itself;
    EXPECT_TRUE(near(assigned.getStartPoint(), {1, 2, 0}));
}

// --- arcs --------------------------------------------------------------------------------------------------------

namespace {

// The quarter circle from (1, 0) to (0, 1) around the origin.
zel_Arc quarter(bool clockwise)
{
    return zel_Arc(zel_Point(1, 0, 0), zel_Point(0, 1, 0), zel_Point(0, 0, 0), clockwise);
}

}  // namespace

TEST(GeoArc, QuarterCircleMeasures)
{
    const zel_Arc ccw = quarter(false);
    EXPECT_EQ(ccw.getType(), zel_GeoObject::kArc);
    EXPECT_NEAR(ccw.includedAngle(), pi / 2, 1e-12);
    EXPECT_NEAR(ccw.getBulge(), -std::tan(pi / 8), 1e-12);
    EXPECT_NEAR(quarter(true).getBulge(), std::tan(pi / 8), 1e-12);
    EXPECT_NEAR(ccw.getLength(), pi / 2, 1e-12);
    zel_Point lower, upper;
    ccw.getExtents(lower, upper);
    EXPECT_TRUE(near(lower, {0, 0, 0}));
    EXPECT_TRUE(near(upper, {1, 1, 0}));
    PointList points;
    ccw.getPoints(points);
    EXPECT_TRUE(samePoints(points, {{1, 0, 0}, {0, 1, 0}}));
}

TEST(GeoArc, AtMostAHalfCircle)
{
    const zel_Arc half(zel_Point(2, 0, 0), zel_Point(-2, 0, 0), zel_Point(0, 0, 0), false);
    EXPECT_NEAR(std::fabs(double(half.getBulge())), 1, 1e-12);
    EXPECT_NEAR(half.getLength(), 2 * pi, 1e-12);
    // Three quarters of a turn clockwise from (1, 0) end at (0, 1): the same
    // included angle as the quarter.
    EXPECT_NEAR(quarter(true).includedAngle(), pi / 2, 1e-12);
    // A start on the centre: nothing to measure.
    const zel_Arc degenerate(zel_Point(0, 0, 0), zel_Point(1, 0, 0), zel_Point(0, 0, 0));
    EXPECT_EQ(double(degenerate.includedAngle()), 0);
    EXPECT_EQ(double(degenerate.getBulge()), 0);
    EXPECT_EQ(double(degenerate.getLength()), 0);
}

TEST(GeoArc, ReverseSwapsEndsAndDirection)
{
    zel_Arc arc = quarter(false);
    const double bulge = arc.getBulge();
    arc.reverse();
    EXPECT_TRUE(arc.isClockwise());
    EXPECT_TRUE(near(arc.getStartPoint(), {0, 1, 0}));
    EXPECT_TRUE(near(arc.getEndPoint(), {1, 0, 0}));
    EXPECT_NEAR(arc.getBulge(), -bulge, 1e-12);
}

TEST(GeoArc, DistanceTo)
{
    struct Case {
        std::string name;
        bool clockwise;
        XYZ point;
        XYZ nearest;
        double distance;
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {"outside, radial", false, {2, 2, 0}, {h, h, 0}, 2 * std::sqrt(2.0) - 1},
        {"inside, radial", false, {0.5, 0.5, 0}, {h, h, 0}, 1 - std::sqrt(0.5)},
        {"clockwise, radial", true, {2, 2, 0}, {h, h, 0}, 2 * std::sqrt(2.0) - 1},
        {"far side, nearer the end", false, {-1, 0.2, 0}, {0, 1, 0}, std::sqrt(1.64)},
        {"far side, equally far", false, {-1, -1, 0}, {0, 1, 0}, std::sqrt(5.0)},
        // The angle test does not see the side of the start radius.
        {"below the start radius", false, {1, -1, 0}, {h, -h, 0}, std::sqrt(2.0) - 1},
        {"at the centre", false, {0, 0, 0}, {1, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        zel_Point nearest;
        EXPECT_NEAR(quarter(c.clockwise).distanceTo(zel_Point(c.point.x, c.point.y, c.point.z), nearest), c.distance,
                    1e-9)
            << c.name;
        EXPECT_TRUE(near(nearest, c.nearest)) << c.name;
    }
}

TEST(GeoArc, PointAtDistanceRunsAlongTheArc)
{
    const zel_Arc ccw = quarter(false);
    const double h = std::sqrt(0.5);
    EXPECT_TRUE(near(ccw.pointAtDistance(pi / 4, true), {h, h, 0}));
    EXPECT_TRUE(near(ccw.pointAtDistance(0, true), {1, 0, 0}));
    EXPECT_TRUE(near(ccw.pointAtDistance(pi / 2, true), {0, 1, 0}));
    EXPECT_TRUE(near(ccw.pointAtDistance(pi / 6, false), {std::sin(pi / 6), std::cos(pi / 6), 0}));
    // Radius 2: an arc length of pi is a quarter turn.
    const zel_Arc big(zel_Point(0, -2, 0), zel_Point(2, 0, 0), zel_Point(0, 0, 0), false);
    EXPECT_TRUE(near(big.pointAtDistance(pi, true), {2, 0, 0}));
    // A half circle turns the way the direction says.
    const zel_Arc upper(zel_Point(1, 0, 0), zel_Point(-1, 0, 0), zel_Point(0, 0, 0), false);
    const zel_Arc lower(zel_Point(1, 0, 0), zel_Point(-1, 0, 0), zel_Point(0, 0, 0), true);
    EXPECT_TRUE(near(upper.pointAtDistance(pi / 2, true), {0, 1, 0}));
    EXPECT_TRUE(near(lower.pointAtDistance(pi / 2, true), {0, -1, 0}));
    EXPECT_TRUE(near(upper.pointAtDistance(pi / 2, false), {0, 1, 0}));
}

TEST(GeoArc, AreaTermsCloseWithLines)
{
    // The quarter disc: the arc and two radii.
    const zel_Arc arc = quarter(false);
    const double quarterDisc = arc.getArea() + line2(0, 1, 0, 0).getArea() + line2(0, 0, 1, 0).getArea();
    EXPECT_NEAR(quarterDisc, pi / 4, 1e-12);
    // The same region travelled the other way round.
    zel_Arc back = quarter(false);
    back.reverse();
    const double reversed = line2(1, 0, 0, 0).getArea() + line2(0, 0, 0, 1).getArea() + back.getArea();
    EXPECT_NEAR(reversed, -pi / 4, 1e-12);
    // A half disc off the origin, closed by its diameter.
    const zel_Arc half(zel_Point(5, 2, 0), zel_Point(1, 2, 0), zel_Point(3, 2, 0), false);
    EXPECT_NEAR(half.getArea() + line2(1, 2, 5, 2).getArea(), 2 * pi, 1e-12);
}

TEST(GeoArc, TransformMovesCentreAndPoints)
{
    zel_Arc arc = quarter(false);
    zel_CoordTransform t;
    t.setOrigin(zel_Point(10, 0, 0));
    arc.transform(t);
    EXPECT_TRUE(near(arc.getMidPoint(), {10, 0, 0}));
    EXPECT_TRUE(near(arc.getStartPoint(), {11, 0, 0}));
    EXPECT_TRUE(near(arc.getEndPoint(), {10, 1, 0}));
    EXPECT_NEAR(arc.getLength(), pi / 2, 1e-12);
}

TEST(GeoArc, LocatesNothingAndCannotBeCut)
{
    zel_Arc arc = quarter(false);
    EXPECT_EQ(arc.locatePoint(zel_Point(1, 0, 0)), 0);
    PointList points;
    arc.pointsBetween(zel_Point(1, 0, 0), zel_Point(0, 1, 0), points);
    EXPECT_EQ(points.count(), 0u);
    arc.cutAt(zel_Point(1, 0, 0), true);
    EXPECT_TRUE(near(arc.getStartPoint(), {1, 0, 0}));
    EXPECT_TRUE(near(arc.getEndPoint(), {0, 1, 0}));
}

TEST(GeoArc, CopiesKeepCentreAndDirection)
{
    zel_Arc arc = quarter(true);
    zel_CoordTransform t;
    t.setOrigin(zel_Point(1, 1, 1));
    arc.transform(t);
    const zel_Arc copy(arc);
    EXPECT_TRUE(copy.isClockwise());
    EXPECT_TRUE(near(copy.getMidPoint(), {1, 1, 1}));
    EXPECT_TRUE(near(copy.getStartPoint(), {2, 1, 1}));
    EXPECT_EQ(copy.getType(), zel_GeoObject::kArc);
    zel_Arc* clone = arc.clone();
    EXPECT_TRUE(near(clone->getEndPoint(), {1, 2, 1}));
    delete clone;
}

// The note of an arc's cut goes to the registered error manager only.
class GeoArcReport : public valuestest::ValuesWorld {};

TEST_F(GeoArcReport, CutWritesANoteWhenAnErrorManagerIsRegistered)
{
    zel_Arc arc = quarter(false);
    arc.cutAt(zel_Point(1, 0, 0), true);
    EXPECT_EQ(errorLines("Nicht ausprogrammiert : cutAt in zel_Arc"), 0);

    zel_ErrorManager manager;
    ow_GlobalContext::instance().setErrorManager(&manager);
    arc.cutAt(zel_Point(1, 0, 0), true);
    ow_GlobalContext::instance().setErrorManager(nullptr);
    EXPECT_EQ(errorLines("Nicht ausprogrammiert : cutAt in zel_Arc"), 1);
    EXPECT_EQ(ow_GlobalContext::instance().errorManager(), nullptr);
}
