#include "cad_Geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace cad {

double dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector cross(const Vector& a, const Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double length(const Vector& v)
{
    return std::sqrt(dot(v, v));
}

double distance(const Point& a, const Point& b)
{
    return length(a - b);
}

Vector normalized(const Vector& v)
{
    const double l = length(v);
    return l == 0 ? v : v * (1 / l);
}

bool samePoint(const Point& a, const Point& b, double tolerance)
{
    return distance(a, b) <= tolerance;
}

double degreesToRadians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}
double radiansToDegrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

void Box::include(const Point& p)
{
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void Box::merge(const Box& other)
{
    if (other.empty)
        return;
    include(other.min);
    include(other.max);
}

bool Box::contains(const Point& p, double tolerance) const
{
    if (empty)
        return false;
    return p.x >= min.x - tolerance && p.x <= max.x + tolerance && p.y >= min.y - tolerance &&
           p.y <= max.y + tolerance && p.z >= min.z - tolerance && p.z <= max.z + tolerance;
}

Box boxOf(const Point& a, const Point& b)
{
    Box box;
    box.include(a);
    box.include(b);
    return box;
}

SegmentPoint nearestOnSegment(const Point& p, const Point& a, const Point& b)
{
    const Vector d = b - a;
    const double dd = dot(d, d);
    if (dd == 0)
        return {a, 0};
    const double t = std::clamp(dot(p - a, d) / dd, 0.0, 1.0);
    return {a + d * t, t};
}

std::optional<Point> intersect(const Point& a1, const Point& a2, const Point& b1, const Point& b2, double tolerance,
                               bool asLines)
{
    // Closest approach of the two lines a1 + s*u and b1 + t*v.
    const Vector u = a2 - a1;
    const Vector v = b2 - b1;
    const Vector w = a1 - b1;
    const double uu = dot(u, u), uv = dot(u, v), vv = dot(v, v), uw = dot(u, w), vw = dot(v, w);
    const double denominator = uu * vv - uv * uv;
    if (uu == 0 || vv == 0 || denominator <= 1e-12 * uu * vv)
        return std::nullopt;
    const double s = (uv * vw - vv * uw) / denominator;
    const double t = (uu * vw - uv * uw) / denominator;
    if (!asLines) {
        // A little beyond an end still counts when it is within tolerance.
        const double sSlack = tolerance / std::sqrt(uu);
        const double tSlack = tolerance / std::sqrt(vv);
        if (s < -sSlack || s > 1 + sSlack || t < -tSlack || t > 1 + tSlack)
            return std::nullopt;
    }
    const Point onA = a1 + u * s;
    const Point onB = b1 + v * t;
    if (distance(onA, onB) > tolerance)
        return std::nullopt;
    return onA;
}

Point Transform::apply(const Point& p) const
{
    return turn(p) * factor + translation;
}

Vector Transform::turn(const Vector& v) const
{
    const auto& r = rotation;
    return {r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z, r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
            r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z};
}

double Transform::planeRotation() const
{
    return radiansToDegrees(std::atan2(rotation[1][0], rotation[0][0]));
}

Transform Transform::after(const Transform& first) const
{
    Transform combined;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += rotation[i][k] * first.rotation[k][j];
            combined.rotation[i][j] = sum;
        }
    combined.factor = factor * first.factor;
    combined.translation = apply(first.translation);
    return combined;
}

Transform translation(const Vector& by)
{
    Transform t;
    t.translation = by;
    return t;
}

Transform rotationAbout(const Point& base, double degrees)
{
    const double a = degreesToRadians(degrees);
    const double c = std::cos(a), s = std::sin(a);
    Transform t;
    t.rotation = {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
    t.translation = base - t.turn(base);
    return t;
}

Transform scalingAbout(const Point& base, double factor)
{
    Transform t;
    t.factor = factor;
    t.translation = base - base * factor;
    return t;
}

namespace {

// The turn of angle (radians) about the unit axis (Rodrigues' formula).
Transform turnAbout(const Vector& axis, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    Transform t;
    t.rotation = {{{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                   {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                   {z * x * k - y * s, z * y * k + x * s, c + z * z * k}}};
    return t;
}

}  // namespace

Transform rotationBetween(const Vector& from, const Vector& to)
{
    const Vector a = normalized(from);
    const Vector b = normalized(to);
    const Vector axis = cross(a, b);
    const double sine = length(axis);
    const double cosine = dot(a, b);
    if (sine > 1e-12)
        return turnAbout(axis * (1 / sine), std::atan2(sine, cosine));
    if (cosine > 0)
        return Transform{};
    // Opposite: a half turn about the z axis when both lie in the xy plane,
    // else about any axis perpendicular to them.
    Vector perpendicular = cross(a, Vector{0, 0, 1});
    if (length(perpendicular) < 1e-12)
        perpendicular = cross(a, Vector{1, 0, 0});
    if (std::abs(a.z) < 1e-12)
        perpendicular = {0, 0, 1};
    return turnAbout(normalized(perpendicular), std::numbers::pi);
}

std::optional<Transform> frameToFrame(const Point& sourceOrigin, const Vector& sourceX, const Vector& sourceY,
                                      const Point& targetOrigin, const Vector& targetX, const Vector& targetY)
{
    // The orthonormal frames (rows of the source, columns of the target).
    auto frame = [](const Vector& x, const Vector& y) -> std::optional<std::array<Vector, 3>> {
        const Vector ex = normalized(x);
        const Vector ez = normalized(cross(x, y));
        if (length(ex) == 0 || length(ez) == 0)
            return std::nullopt;
        return std::array<Vector, 3>{ex, cross(ez, ex), ez};
    };
    const auto source = frame(sourceX, sourceY);
    const auto target = frame(targetX, targetY);
    if (!source || !target)
        return std::nullopt;
    Transform t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) {
                const Vector& tk = (*target)[k];
                const Vector& sk = (*source)[k];
                const double targetComponent = i == 0 ? tk.x : i == 1 ? tk.y : tk.z;
                const double sourceComponent = j == 0 ? sk.x : j == 1 ? sk.y : sk.z;
                sum += targetComponent * sourceComponent;
            }
            t.rotation[i][j] = sum;
        }
    t.translation = targetOrigin - t.turn(sourceOrigin);
    return t;
}

std::string fixedText(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
    // to_chars: the decimal point does not follow the locale.
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4).ptr;
    std::string text(buffer, end);
    if (text == "-0.0000")
        text = "0.0000";
    return text;
}

std::string pointText(const Point& p)
{
    return "(" + fixedText(p.x) + ", " + fixedText(p.y) + ", " + fixedText(p.z) + ")";
}

}  // namespace cad
