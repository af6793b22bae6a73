#pragma once
// What the sources of the drawing (cad_Drawing*.cpp) share: the texts of the
// call log and the checks of an entity's geometry.

#include "cad_Drawing.h"

#include <string>
#include <utility>
#include <vector>

namespace cad {

namespace drawing_detail {

std::wstring pointW(const Point& p);
std::wstring numberW(double value);
bool finite(const Point& p);

// The reason of an edit refused because what it computes overflows: a
// drawing holds finite numbers only, so that every edit and query after it
// still computes, and so that it can be written and read again.
const wchar_t* const kBeyondRange = L"the result lies beyond the range of drawing coordinates";

std::vector<std::pair<Point, Point>> segmentsOf(const Entity& e);
double linearLength(const Entity& e);
PointOnLine nearestOnLinear(const Entity& e, const Point& p);
std::wstring whyNoPlaceOnOpenLine(const Entity& e, const Point& point, double tolerance, const wchar_t* whyClosed,
                                  PointOnLine& on);
bool angleOnArc(double angle, double start, double end);
double arcSpan(const Entity& e);
Point pointOnArc(const Entity& e, double degrees);
double distanceToArc(const Entity& e, const Point& p);
std::vector<Point> withoutRepeats(const std::vector<Point>& points, double tolerance);
bool before(const PointOnLine& a, const PointOnLine& b);
std::wstring handleList(const std::vector<std::wstring>& handles);

}  // namespace drawing_detail

using namespace drawing_detail;

}  // namespace cad
