// Points, vectors and unit vectors.

#include "geometry_test_support.h"
#include "values_test_support.h"

#include "zel_FloatVector.h"
#include "zel_GlobalValues.h"
#include "zel_UnitVector.h"
#include "zel_Vector.h"

#include <cmath>
#include <numbers>

using geomtest::near;
using geomtest::XYZ;

namespace {

using std::numbers::pi;

}  // namespace

TEST(GeoPoint, DefaultIsOriginAndEqualityUsesTheTolerance)
{
    const zel_Point p;
    EXPECT_TRUE(near(p, {0, 0, 0}, 0));
    EXPECT_TRUE(p == zel_Point(1e-11, 0, 0));
    EXPECT_FALSE(p == zel_Point(2e-10, 0, 0));
    EXPECT_FALSE(p == zel_Point(0, 0, -2e-10));
    EXPECT_TRUE(p.coincides(zel_Point(5e-11, 5e-11, 0)));
    EXPECT_FALSE(p.coincides(zel_Point(1e-10, 1e-10, 0)));  // each within, the length not
}

TEST(GeoPoint, CompareLooksAtXThenYThenZ)
{
    struct Case {
        XYZ a, b;
        double tolerance;
        int expected;
    };
    const Case cases[] = {
        {{1, 5, 0}, {1, 2, 0}, 1.1e-10, 1},                                         // y decides
        {{1, 2, 0}, {1, 5, 0}, 1.1e-10, -1},  {{0, 9, 9}, {1, 0, 0}, 1.1e-10, -1},  // x decides before y and z
        {{1, 1, 3}, {1, 1, 2}, 1.1e-10, 1},   {{1, 1, 1}, {1 + 5e-11, 1, 1}, 1.1e-10, 0},
        {{1, 1, 1}, {1.4, 1.2, 0.7}, 0.5, 0},  // all within a coarse tolerance
    };
    for (const Case& c : cases) {
        const zel_Point a(c.a.x, c.a.y, c.a.z), b(c.b.x, c.b.y, c.b.z);
        EXPECT_EQ(a.compare(b, c.tolerance), c.expected) << geomtest::show(a) << " vs " << geomtest::show(b);
    }
    EXPECT_TRUE(zel_Point(1, 5, 0) > zel_Point(1, 2, 0));
    EXPECT_TRUE(zel_Point(1, 5, 0) >= zel_Point(1, 5, 5e-11));
    EXPECT_TRUE(zel_Point(1, 5, 0) <= zel_Point(1, 5, 5e-11));
    EXPECT_FALSE(zel_Point(1, 5, 0) < zel_Point(1, 5, 5e-11));
}

TEST(GeoPoint, ArithmeticAndMeasures)
{
    const zel_Point a(1, 2, 3);
    const zel_Vector v(1, 1, 1);
    EXPECT_TRUE(near(a - zel_Point(1, 1, 1), {0, 1, 2}));
    EXPECT_TRUE(near(a + v, {2, 3, 4}));
    EXPECT_TRUE(near(a * 2.0, {2, 4, 6}));
    EXPECT_DOUBLE_EQ(a.dot(zel_Point(2, 0, 1)), 5.0);
    EXPECT_DOUBLE_EQ(zel_Point(0, 3, 4).length(), 5.0);
    EXPECT_DOUBLE_EQ(a.distance(zel_Point(1, 5, 7)), 5.0);
    EXPECT_TRUE(a.isNear(zel_Point(1, 5, 7), 5.1));
    EXPECT_FALSE(a.isNear(zel_Point(1, 5, 7), 5.0));  // strictly greater
    EXPECT_TRUE(zel_Point(0, 0, 7).isOnPlane(zel_Point(0, 0, 1), 7.0));
    EXPECT_FALSE(zel_Point(0, 0, 7.001).isOnPlane(zel_Point(0, 0, 1), 7.0));
    EXPECT_TRUE(near(zel_Point(0, 3, 4).direction(), {0, 0.6, 0.8}));

    zel_Point p(1, 2, 3);
    p += v;
    EXPECT_TRUE(near(p, {2, 3, 4}));
    p -= zel_Point(2, 2, 2);
    EXPECT_TRUE(near(p, {0, 1, 2}));
    p *= -3.0;
    EXPECT_TRUE(near(p, {0, -3, -6}));
}

TEST(GeoPoint, AssignmentFromFloatVectorNeedsThreeElements)
{
    zel_FloatVector three(3);
    *three.element(0) = 4;
    *three.element(1) = 5;
    *three.element(2) = 6;
    zel_FloatVector two(2);
    *two.element(0) = 7;

    EXPECT_TRUE(near(zel_Point(three), {4, 5, 6}));
    EXPECT_TRUE(near(zel_Point(two), {0, 0, 0}));
    EXPECT_TRUE(near(zel_Vector(three), {4, 5, 6}));
    EXPECT_TRUE(near(zel_Vector(two), {0, 0, 0}));
    zel_Point p(1, 1, 1);
    p = two;
    EXPECT_TRUE(near(p, {1, 1, 1}));
    p = three;
    EXPECT_TRUE(near(p, {4, 5, 6}));
}

TEST(GeoPoint, RefusedChangesLeaveTheCoordinates)
{
    geomtest::RefusingPoint p(1, 2, 3);
    p.refuse = true;
    p.setX(9);
    p = zel_Point(7, 7, 7);
    p = zel_Vector(8, 8, 8);
    p += zel_Vector(1, 1, 1);
    p -= zel_Point(1, 1, 1);
    p *= 4.0;
    EXPECT_TRUE(near(p, {1, 2, 3}, 0));
    p.refuse = false;
    p.setX(9);
    EXPECT_TRUE(near(p, {9, 2, 3}, 0));
}

TEST(GeoPoint, AngleBetweenVectors)
{
    struct Case {
        XYZ a, b;
        double expected;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, 0},      {{1, 0, 0}, {-1, 0, 0}, pi},
        {{1, 0, 0}, {0, 0, 0}, 0},  // a null vector has no angle
        {{0, 0, 0}, {0, 0, 0}, 0},      {{1, 0, 0}, {0, 5, 0}, pi / 2},
        {{1, 0, 0}, {1, 1, 0}, pi / 4}, {{2, 2, 0}, {-1, -1, 1e-9}, pi},  // clamped: acos never sees more than 1
    };
    for (const Case& c : cases) {
        const double angle = zel_Point(c.a.x, c.a.y, c.a.z).angleTo(zel_Point(c.b.x, c.b.y, c.b.z));
        EXPECT_NEAR(angle, c.expected, 1e-9);
        EXPECT_FALSE(std::isnan(angle));
        // The vector's angle is the same one, to the last bit.
        EXPECT_EQ(zel_Vector(c.a.x, c.a.y, c.a.z).angle(zel_Vector(c.b.x, c.b.y, c.b.z)), angle);
    }
    // Parallel and opposite directions meet at exactly 0 and pi, not at the
    // arc cosine of the limit (about 1.5e-5 off).
    EXPECT_EQ(zel_Vector(1, 2, 3).angle(zel_Vector(2, 4, 6)), 0.0);
    EXPECT_EQ(zel_Vector(1, 0, 0).angle(zel_Vector(-3, 0, 0)), std::acos(-1.0));
}

TEST(GeoPoint, CylindricalAndSphericalCoordinates)
{
    struct Case {
        XYZ p;
        XYZ cylindrical;
        XYZ spherical;
    };
    const double r2 = std::sqrt(2.0);
    const Case cases[] = {
        {{1, 0, 5}, {1, 2 * pi, 5}, {std::sqrt(26.0), 0, std::asin(5 / std::sqrt(26.0))}},
        {{0, 1, 5}, {1, pi / 2, 5}, {std::sqrt(26.0), pi / 2, std::asin(5 / std::sqrt(26.0))}},
        {{0, 0, 5}, {0, 0, 5}, {5, -pi / 2, pi / 2}},  // azimuth of x = 0, y < tolerance
        {{0, -2, 0}, {2, 3 * pi / 2, 0}, {2, -pi / 2, 0}},
        {{-1, 0, 0}, {1, pi, 0}, {1, pi, 0}},
        {{1, 1, 0}, {r2, pi / 4, 0}, {r2, pi / 4, 0}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const zel_Point p(c.p.x, c.p.y, c.p.z);
        EXPECT_TRUE(near(p.toCylindrical(), c.cylindrical)) << geomtest::show(p);
        EXPECT_TRUE(near(p.toSpherical(), c.spherical)) << geomtest::show(p);
        // And back again.
        EXPECT_TRUE(near(p.toCylindrical().cylindricalToCartesian(), c.p)) << geomtest::show(p);
        EXPECT_TRUE(near(p.toSpherical().sphericalToCartesian(), c.p)) << geomtest::show(p);
    }
}

TEST(GeoPoint, LiesBetweenGivesTheNearerEndOtherwise)
{
    const zel_Point a(0, 0, 0), b(4, 0, 0);
    zel_Point nearer(9, 9, 9);
    double distance = -1;
    EXPECT_TRUE(zel_Point(2, 0, 0).liesBetween(a, b, nearer, distance));
    EXPECT_TRUE(near(nearer, {9, 9, 9}));  // untouched
    EXPECT_TRUE(zel_Point(4, 0, 0).liesBetween(a, b, nearer, distance));

    EXPECT_FALSE(zel_Point(1, 1, 0).liesBetween(a, b, nearer, distance));
    EXPECT_TRUE(near(nearer, {0, 0, 0}));
    EXPECT_DOUBLE_EQ(distance, std::sqrt(2.0));
    EXPECT_FALSE(zel_Point(6, 0, 0).liesBetween(a, b, nearer, distance));
    EXPECT_TRUE(near(nearer, {4, 0, 0}));
    EXPECT_DOUBLE_EQ(distance, 2);
    // Equally far from both ends: b.
    EXPECT_FALSE(zel_Point(2, 1, 0).liesBetween(a, b, nearer, distance));
    EXPECT_TRUE(near(nearer, {4, 0, 0}));
}

TEST(GeoPoint, PointsOnASegmentLieBetweenDespiteRounding)
{
    // The two distances of a point on the segment often add up to a little
    // more than the length in floating point.
    const zel_Point a(0.1, 0.2, 0), b(3.7, -1.3, 0);
    zel_Point nearer;
    double distance = 0;
    int failures = 0;
    for (int i = 1; i < 200; ++i) {
        const double t = i / 200.0;
        const zel_Point p(a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()), 0);
        if (!p.liesBetween(a, b, nearer, distance))
            ++failures;
    }
    EXPECT_EQ(failures, 0);
}

TEST(GeoPoint, DistanceToLine)
{
    zel_Point foot;
    EXPECT_DOUBLE_EQ(zel_Point(1, 5, 0).distanceToLine(zel_Point(0, 0, 0), zel_Point(3, 0, 0), foot), 5);
    EXPECT_TRUE(near(foot, {1, 0, 0}));
    // The infinite line, not the segment.
    EXPECT_DOUBLE_EQ(zel_Point(7, -2, 0).distanceToLine(zel_Point(0, 0, 0), zel_Point(3, 0, 0), foot), 2);
    EXPECT_TRUE(near(foot, {7, 0, 0}));
    // Coinciding ends: the foot is a.
    EXPECT_DOUBLE_EQ(zel_Point(3, 4, 0).distanceToLine(zel_Point(0, 0, 0), zel_Point(0, 0, 0), foot), 5);
    EXPECT_TRUE(near(foot, {0, 0, 0}));
}

TEST(GeoVector, CrossProductAndParallels)
{
    EXPECT_TRUE(near(zel_Vector(1, 0, 0).cross(zel_Vector(0, 1, 0)), {0, 0, 1}));
    EXPECT_TRUE(near(zel_Vector(1, 2, 3).cross(zel_Vector(4, 5, 6)), {-3, 6, -3}));
    EXPECT_TRUE(near(zel_Vector(1, 2, 3) * 2.0, {2, 4, 6}));

    struct Case {
        XYZ a, b;
        bool parallel;
    };
    const Case cases[] = {
        {{1, 2, 3}, {-2, -4, -6}, true},
        {{1, 2, 3}, {2, 4, 6}, true},
        {{1, 0, 0}, {0, 1, 0}, false},
        {{1, 2, 3}, {1, 2, 3.001}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zel_Vector(c.a.x, c.a.y, c.a.z).isParallel(zel_Vector(c.b.x, c.b.y, c.b.z)), c.parallel);
}

TEST(GeoUnitVector, NormalisesOnceFromThreeNumbersAndAfterEachSetter)
{
    zel_UnitVector fromNumbers(3, 4, 0);
    EXPECT_TRUE(near(fromNumbers, {0.6, 0.8, 0}));
    const zel_UnitVector fromVector(zel_Vector(3, 4, 0));
    EXPECT_TRUE(near(fromVector, {0.6, 0.8, 0}));
    fromNumbers.setX(0);
    EXPECT_TRUE(near(fromNumbers, {0, 1, 0}));

    // One setter after another normalises each time: not the normalised triple.
    zel_UnitVector u;
    u.setX(3);
    u.setY(4);
    EXPECT_TRUE(near(u, {1 / std::sqrt(17.0), 4 / std::sqrt(17.0), 0}));

    // The assignment from a vector normalises once.
    u = zel_Vector(0, 0, -2);
    EXPECT_TRUE(near(u, {0, 0, -1}));
    u = zel_UnitVector(1, 1, 0);
    EXPECT_TRUE(near(u, {std::sqrt(0.5), std::sqrt(0.5), 0}));
}

TEST(GeoUnitVector, NullStaysNullAndCopiesAreNotNormalisedAgain)
{
    const zel_UnitVector null(0, 0, 0);
    EXPECT_TRUE(near(null, {0, 0, 0}, 0));
    EXPECT_TRUE(near(zel_UnitVector(zel_Vector()), {0, 0, 0}, 0));

    // The point's assignment copies coordinates as they are.
    zel_UnitVector raw;
    raw = zel_Point(3, 4, 0);
    EXPECT_TRUE(near(raw, {3, 4, 0}, 0));
    const zel_UnitVector copy(raw);
    EXPECT_TRUE(near(copy, {3, 4, 0}, 0));
}

TEST(GeoGlobalValues, InstancesHoldTheirInitialValues)
{
    EXPECT_TRUE(near(zel_GlobalValues::origin(), {0, 0, 0}, 0));
    EXPECT_TRUE(near(zel_GlobalValues::nullVector(), {0, 0, 0}, 0));
    EXPECT_TRUE(near(zel_GlobalValues::farPoint(), {1000000, 1000000, 0}, 0));
    EXPECT_TRUE(near(zel_GlobalValues::lowerLeftPlaceholder(), {-1e10, -1e10, 0}, 0));
    EXPECT_EQ(double(zel_GlobalValues::largeNumber()), 1e37);
    EXPECT_EQ(double(zel_GlobalValues::hugeNumber()), 1e38);
    EXPECT_EQ(double(zel_GlobalValues::minusOne()), -1.0);
    EXPECT_EQ(double(zel_GlobalValues::zero()), 0.0);
    EXPECT_EQ(double(zel_GlobalValues::one()), 1.0);
    EXPECT_STREQ(zel_GlobalValues::applicationName().asChar(), "notdefined");
    EXPECT_STREQ(zel_GlobalValues::scaleText().asChar(), "1:100");
    EXPECT_STREQ(zel_GlobalValues::unitText().asChar(), "m");
    EXPECT_STREQ(zel_GlobalValues::emptyString().asChar(), "");
    EXPECT_EQ(zel_GlobalValues::emptyUcString().length(), 0);
    EXPECT_EQ(zel_GlobalValues::hostCommand().length(), 0);
    EXPECT_EQ(zel_GlobalValues::changeOrderNumber().length(), 0);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(zel_GlobalValues::centreLineText(i).length(), 0);

    const zel_TokenString& groups = zel_GlobalValues::multiLanguageGroups();
    EXPECT_STREQ(groups.asChar(), "PGR_MULTILANGPROPS");
    EXPECT_STREQ(groups.separator().asChar(), ",");
    const zel_TokenString& documents = zel_GlobalValues::documentTypes();
    EXPECT_EQ(documents.wordNumber(), 11);
    EXPECT_STREQ(documents.word(0).asChar(), "Project");
    EXPECT_STREQ(documents.word(10).asChar(), "VCS-IDWD");
    EXPECT_EQ(zel_GlobalValues::emptyWordList().wordNumber(), 0);
    EXPECT_STREQ(zel_GlobalValues::emptyWordList().separator().asChar(), ";");

    // 71 of the ZEL family and 5 of the VCS family.
    const zel_TokenString plants(zel_GlobalValues::plantTypes(), ";");
    EXPECT_EQ(plants.wordNumber(), 76);
    int zel = 0;
    for (int i = 0; i < plants.wordNumber(); ++i)
        zel += std::string(plants.word(i).asChar()).starts_with("ZEL-") ? 1 : 0;
    EXPECT_EQ(zel, 71);
    EXPECT_STREQ(plants.word(75).asChar(), "VCS-COMH");
}
