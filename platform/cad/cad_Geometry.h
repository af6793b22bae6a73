#pragma once
// The geometry of the simulated CAD host: points and vectors in drawing
// coordinates, boxes, and the few constructions the drawing's edits and
// queries need (nearest points on segments, intersections, rigid motions).
// Angles are in degrees, counter-clockwise about the z axis, as a CAD
// program shows them; lengths are in drawing units.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace cad {

struct Point {
    double x = 0;
    double y = 0;
    double z = 0;

    Point operator+(const Point& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Point operator*(double f) const { return {x * f, y * f, z * f}; }
    Point operator-() const { return {-x, -y, -z}; }
    bool operator==(const Point&) const = default;
};
// A direction or displacement: the same three numbers as a point.
using Vector = Point;

double dot(const Vector& a, const Vector& b);
Vector cross(const Vector& a, const Vector& b);
double length(const Vector& v);
double distance(const Point& a, const Point& b);
// The vector scaled to length 1; the zero vector stays zero.
Vector normalized(const Vector& v);
// Whether the points lie within tolerance of each other.
bool samePoint(const Point& a, const Point& b, double tolerance);

double degreesToRadians(double degrees);
double radiansToDegrees(double radians);

// An axis-aligned box; an empty one holds no point yet.
struct Box {
    Point min;
    Point max;
    bool empty = true;

    void include(const Point& p);
    void merge(const Box& other);
    // With the tolerance as margin on every side.
    bool contains(const Point& p, double tolerance = 0) const;
};
// The box of two corners given in any order.
Box boxOf(const Point& a, const Point& b);

// The point of segment a-b nearest to p, and its parameter (0 at a, 1 at b).
struct SegmentPoint {
    Point point;
    double parameter = 0;
};
SegmentPoint nearestOnSegment(const Point& p, const Point& a, const Point& b);

// Where segments (or, with asLines, the infinite lines through them) a1-a2
// and b1-b2 meet: the point on the first at the closest approach, when the
// two come within tolerance of each other there. Parallel lines meet nowhere.
std::optional<Point> intersect(const Point& a1, const Point& a2, const Point& b1, const Point& b2, double tolerance,
                               bool asLines = false);

// A similarity: p' = factor * rotation * p + translation (rotation as rows).
// Every edit that moves, turns or scales entities is one of these.
struct Transform {
    std::array<std::array<double, 3>, 3> rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    double factor = 1;
    Vector translation;

    Point apply(const Point& p) const;
    // A direction turns but keeps its length.
    Vector turn(const Vector& v) const;
    // The turn of the x axis in the xy plane, in degrees: what a block
    // reference's or a text's rotation gains.
    double planeRotation() const;
    // This transform applied after first.
    Transform after(const Transform& first) const;
};
Transform translation(const Vector& by);
// A turn about the z axis through base.
Transform rotationAbout(const Point& base, double degrees);
// A scaling by factor with base fixed.
Transform scalingAbout(const Point& base, double factor);
// The turn about the origin that takes direction from onto direction to
// (both non-zero); a half turn about a perpendicular axis for opposite ones.
Transform rotationBetween(const Vector& from, const Vector& to);
// Takes the source frame (origin, x direction, a second direction that fixes
// the frame's xy plane) onto the target frame. Empty when a frame's
// directions are zero or parallel.
std::optional<Transform> frameToFrame(const Point& sourceOrigin, const Vector& sourceX, const Vector& sourceY,
                                      const Point& targetOrigin, const Vector& targetX, const Vector& targetY);

// Numbers as dumps and logs show them: four decimals, no "-0.0000".
std::string fixedText(double value);
// "(x, y, z)" in that form.
std::string pointText(const Point& p);

}  // namespace cad
