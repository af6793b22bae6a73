#include "cad_Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using cad::Point;
using cad::Vector;

TEST(Geometry, SegmentIntersections)
{
    struct Case {
        const char* name;
        Point a1, a2, b1, b2;
        bool asLines;
        std::optional<Point> expected;
    };
    const Case cases[] = {
        {"crossing", {0, 0, 0}, {10, 0, 0}, {5, -5, 0}, {5, 5, 0}, false, Point{5, 0, 0}},
        {"touching at an end", {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 5, 0}, false, Point{10, 0, 0}},
        {"apart as segments", {0, 0, 0}, {10, 0, 0}, {15, -5, 0}, {15, 5, 0}, false, std::nullopt},
        {"meeting as lines", {0, 0, 0}, {10, 0, 0}, {15, -5, 0}, {15, 5, 0}, true, Point{15, 0, 0}},
        {"parallel", {0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {10, 1, 0}, true, std::nullopt},
        {"skew in space", {0, 0, 0}, {10, 0, 0}, {5, -5, 1}, {5, 5, 1}, false, std::nullopt},
        {"crossing in space", {0, 0, 0}, {10, 10, 10}, {0, 10, 10}, {10, 0, 0}, false, Point{5, 5, 5}},
        {"a point is no segment", {0, 0, 0}, {0, 0, 0}, {0, -1, 0}, {0, 1, 0}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto p = cad::intersect(c.a1, c.a2, c.b1, c.b2, 1e-6, c.asLines);
        ASSERT_EQ(p.has_value(), c.expected.has_value()) << c.name;
        if (p) {
            EXPECT_TRUE(cad::samePoint(*p, *c.expected, 1e-9)) << c.name << " " << cad::pointText(*p);
        }
    }
}

TEST(Geometry, NearestPointOnASegmentStaysOnIt)
{
    EXPECT_EQ(cad::nearestOnSegment({5, 3, 0}, {0, 0, 0}, {10, 0, 0}).point, (Point{5, 0, 0}));
    EXPECT_EQ(cad::nearestOnSegment({-5, 3, 0}, {0, 0, 0}, {10, 0, 0}).parameter, 0);
    EXPECT_EQ(cad::nearestOnSegment({15, 3, 0}, {0, 0, 0}, {10, 0, 0}).point, (Point{10, 0, 0}));
    EXPECT_EQ(cad::nearestOnSegment({1, 1, 1}, {2, 2, 2}, {2, 2, 2}).point, (Point{2, 2, 2}));
}

TEST(Geometry, RotationBetweenDirections)
{
    const std::pair<Vector, Vector> cases[] = {
        {{1, 0, 0}, {0, 1, 0}},    {{1, 0, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, 0, -1}},
        {{1, 2, 3}, {-3, 1, 0.5}}, {{2, 0, 0}, {5, 0, 0}},  {{1, 1, 0}, {-1, -1, 0}},
    };
    for (const auto& [from, to] : cases) {
        const cad::Transform t = cad::rotationBetween(from, to);
        const Vector turned = t.turn(from);
        EXPECT_TRUE(cad::samePoint(cad::normalized(turned), cad::normalized(to), 1e-9))
            << cad::pointText(from) << " -> " << cad::pointText(turned);
        EXPECT_NEAR(cad::length(turned), cad::length(from), 1e-9) << "a turn keeps lengths";
    }
    // Opposite directions in the plane turn about z, so nothing leaves the plane.
    const cad::Transform half = cad::rotationBetween({1, 1, 0}, {-1, -1, 0});
    EXPECT_NEAR(half.turn({0, 0, 1}).z, 1, 1e-12);
    EXPECT_NEAR(half.planeRotation(), 180, 1e-9);
}

TEST(Geometry, FrameToFrame)
{
    const auto t = cad::frameToFrame({1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, {0, 0, 1}, {1, 0, 0});
    ASSERT_TRUE(t);
    EXPECT_TRUE(cad::samePoint(t->apply({1, 1, 0}), {5, 5, 5}, 1e-12));
    EXPECT_TRUE(cad::samePoint(t->turn({1, 0, 0}), {0, 0, 1}, 1e-12));
    EXPECT_TRUE(cad::samePoint(t->turn({0, 1, 0}), {1, 0, 0}, 1e-12));
    EXPECT_TRUE(cad::samePoint(t->apply({2, 1, 0}), {5, 5, 6}, 1e-12));
    EXPECT_FALSE(cad::frameToFrame({}, {1, 0, 0}, {3, 0, 0}, {}, {1, 0, 0}, {0, 1, 0})) << "parallel";
    EXPECT_FALSE(cad::frameToFrame({}, {1, 0, 0}, {0, 1, 0}, {}, {0, 0, 0}, {0, 1, 0})) << "zero";
}

TEST(Geometry, TransformsCompose)
{
    const cad::Transform turn = cad::rotationAbout({1, 0, 0}, 90);
    const cad::Transform grow = cad::scalingAbout({0, 0, 0}, 2);
    const cad::Transform both = grow.after(turn);
    const Point p{3, 0, 0};
    EXPECT_TRUE(cad::samePoint(both.apply(p), grow.apply(turn.apply(p)), 1e-12));
    EXPECT_TRUE(cad::samePoint(turn.apply(p), {1, 2, 0}, 1e-12));
    EXPECT_NEAR(both.planeRotation(), 90, 1e-12);
    EXPECT_EQ(both.factor, 2);
}

TEST(Geometry, FixedTextHasFourDecimalsAndNoNegativeZero)
{
    EXPECT_EQ(cad::fixedText(1.23456), "1.2346");
    EXPECT_EQ(cad::fixedText(-0.00001), "0.0000");
    EXPECT_EQ(cad::fixedText(-0.0), "0.0000");
    EXPECT_EQ(cad::fixedText(-2.5), "-2.5000");
    EXPECT_EQ(cad::fixedText(1e12), "1000000000000.0000");
    EXPECT_EQ(cad::fixedText(NAN), "nan");
    EXPECT_EQ(cad::pointText({1, -2, 0.5}), "(1.0000, -2.0000, 0.5000)");
}

TEST(Geometry, BoxesGrowAndContain)
{
    cad::Box box;
    EXPECT_FALSE(box.contains({0, 0, 0}));
    box.include({1, 2, 3});
    box.include({-1, 5, 0});
    EXPECT_TRUE(box.contains({0, 3, 1}));
    EXPECT_FALSE(box.contains({0, 6, 1}));
    EXPECT_TRUE(box.contains({0, 5.05, 1}, 0.1));
    EXPECT_EQ(box.min, (Point{-1, 2, 0}));
    EXPECT_EQ(box.max, (Point{1, 5, 3}));
}

}  // namespace
