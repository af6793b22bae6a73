#pragma once
// Helpers of the geometry tests: point comparisons with a readable failure
// message, and geometry objects whose change protocol can be told to refuse.

#include "vc_Collection.h"
#include "zel_Line.h"
#include "zel_Point.h"
#include "zel_PolyLine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace geomtest {

struct XYZ {
    double x, y, z;
};

inline std::string show(const zel_Point& p)
{
    return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ", " + std::to_string(p.z()) + ")";
}

inline ::testing::AssertionResult near(const zel_Point& p, XYZ e, double eps = 1e-9)
{
    if (std::abs(p.x() - e.x) <= eps && std::abs(p.y() - e.y) <= eps && std::abs(p.z() - e.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << show(p) << " is not (" << e.x << ", " << e.y << ", " << e.z << ")";
}

// Deletes the points a geometry operation appended.
struct PointList : vc_Collection<zel_Point> {
    ~PointList() override { clearAndDestroy(); }
    std::vector<XYZ> xyz() const
    {
        std::vector<XYZ> out;
        for (uint32_t i = 0; i < count(); ++i)
            out.push_back({at(i)->x(), at(i)->y(), at(i)->z()});
        return out;
    }
};

inline ::testing::AssertionResult samePoints(const PointList& list, const std::vector<XYZ>& expected)
{
    const std::vector<XYZ> got = list.xyz();
    if (got.size() != expected.size())
        return ::testing::AssertionFailure() << got.size() << " points, expected " << expected.size();
    for (std::size_t i = 0; i < got.size(); ++i)
        if (!near(*list.at(uint32_t(i)), expected[i]))
            return ::testing::AssertionFailure()
                   << "point " << i << ": " << near(*list.at(uint32_t(i)), expected[i]).message();
    return ::testing::AssertionSuccess();
}

// A point whose every change can be refused, as a locked object's would be.
class RefusingPoint : public zel_Point {
public:
    using zel_Point::zel_Point;
    using zel_Point::operator=;
    bool prepareChange() override { return !refuse && zel_Point::prepareChange(); }
    bool refuse = false;
};

class RefusingLine : public zel_Line {
public:
    using zel_Line::zel_Line;
    using zel_Line::operator=;
    bool prepareChange() override { return !refuse && zel_Line::prepareChange(); }
    bool refuse = false;
};

// A line that counts how many of its kind were destroyed.
class CountedLine : public zel_Line {
public:
    using zel_Line::zel_Line;
    ~CountedLine() noexcept(false) override { ++destroyed; }
    static inline int destroyed = 0;
};

// A transient polyline of lines through the given corners (x, y).
inline void addLines(zel_PolyLine& polyline, std::initializer_list<XYZ> corners)
{
    const XYZ* previous = nullptr;
    for (const XYZ& c : corners) {
        if (previous)
            polyline.append(
                new CountedLine(zel_Point(previous->x, previous->y, previous->z), zel_Point(c.x, c.y, c.z)));
        previous = &c;
    }
}

}  // namespace geomtest
