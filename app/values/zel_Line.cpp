#include "zel_Line.h"

#include "PError.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_GlobalValues.h"
#include "zel_PolyLine.h"
#include "zel_Vector.h"
#include "zel_XCadEvent.h"

#include <cmath>

namespace {

// Lengths and positions in space are compared with this tolerance.
constexpr double kSpaceTolerance = 1e-4;

// Whether a position t along a segment is accepted by mode (see zel_ExtendMode).
bool accepts(zel_ExtendMode mode, double t)
{
    const double far = zel_GlobalValues::largeNumber();
    switch (mode) {
    case EXTEND_NONE:
        return t >= -zel_Tolerance && t <= 1.0 + zel_Tolerance;
    case EXTEND_END:
    case TRIM_EXTEND_END:
        return t >= -zel_Tolerance && t < far - zel_Tolerance;
    case EXTEND_BOTH:
        return t > -far + zel_Tolerance && t < far - zel_Tolerance;
    case EXTEND_START:
    case TRIM_EXTEND_START:
        return t > -far + zel_Tolerance && t <= 1.0 + zel_Tolerance;
    }
    return false;
}

// How far a segment of the given length must be extended (or, in the TRIM
// modes, trimmed) to reach the position t.
double gapTerm(zel_ExtendMode mode, double t, double length)
{
    if (mode == TRIM_EXTEND_END)
        return t < 1.0 - zel_Tolerance ? (1.0 - t) * length : (t - 1.0) * length;
    if (mode == TRIM_EXTEND_START)
        return t < -zel_Tolerance ? -t * length : t * length;
    if (t < -zel_Tolerance)
        return -t * length;
    if (t > 1.0 + zel_Tolerance)
        return (t - 1.0) * length;
    return 0.0;
}

// Whether a point at the distances dS from the start and dE from the end of
// a segment of length L lies where mode accepts it, in space.
bool acceptsInSpace(zel_ExtendMode mode, double L, double dS, double dE)
{
    switch (mode) {
    case EXTEND_NONE:
        return std::fabs(L - dS - dE) <= kSpaceTolerance;
    case EXTEND_START:
    case TRIM_EXTEND_START:
        return std::fabs(std::fabs(L - dE) - dS) <= kSpaceTolerance;
    case EXTEND_END:
    case TRIM_EXTEND_END:
        return std::fabs(std::fabs(L - dS) - dE) <= kSpaceTolerance;
    case EXTEND_BOTH:
        return true;
    }
    return false;
}

bool acceptsInSpace(zel_ExtendMode mode, const zel_GeoObject& segment, const zel_Point& point)
{
    const zel_Point& start = segment.getStartPoint();
    const zel_Point& end = segment.getEndPoint();
    return acceptsInSpace(mode, start.distance(end), start.distance(point), end.distance(point));
}

// The mode a polyline's segment gets in an intersection: the polyline's own
// extension applies to its first segment's start and its last segment's end.
zel_ExtendMode segmentMode(zel_ExtendMode polylineMode, int32_t index, int32_t count)
{
    if (index == 0) {
        if (polylineMode == EXTEND_START || polylineMode == EXTEND_BOTH)
            return EXTEND_START;
        if (polylineMode == TRIM_EXTEND_START)
            return TRIM_EXTEND_START;
    }
    if (index == count - 1) {
        if (polylineMode == EXTEND_END || polylineMode == EXTEND_BOTH)
            return EXTEND_END;
        if (polylineMode == TRIM_EXTEND_END)
            return TRIM_EXTEND_END;
    }
    return EXTEND_NONE;
}

// A line's start and end as a point and a direction.
struct Ray {
    double p[3];
    double d[3];
};

Ray rayOf(const zel_GeoObject& line)
{
    const zel_Point& s = line.getStartPoint();
    const zel_Point& e = line.getEndPoint();
    return Ray{{s.x(), s.y(), s.z()}, {e.x() - s.x(), e.y() - s.y(), e.z() - s.z()}};
}

double lengthOf(const double d[3])
{
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Walks the segments of a polyline for both intersections. A single segment
// is tested with the caller's operation and modes; otherwise each segment is
// tested in the x-y plane with its own mode, and the one with the smallest
// gap wins (of equal gaps the earlier one).
template <class Single>
bool walkPolyline(const zel_Line& line, const zel_GeoObject& other, zel_Point& point, zel_Float* gap,
                  zel_ExtendMode otherMode, zel_ExtendMode ownMode, Single single)
{
    const zel_PolyLine* polyline = dynamic_cast<const zel_PolyLine*>(&other);
    if (!polyline)
        return false;
    const int32_t n = polyline->segmentCount();
    if (n == 0)
        return false;
    if (n == 1) {
        const zel_GeoObject* segment = polyline->segment(0);
        return segment && single(*segment);
    }
    bool found = false;
    zel_Float bestGap;
    for (int32_t i = 0; i < n; ++i) {
        const zel_GeoObject* segment = polyline->segment(i);
        if (!segment)
            continue;
        zel_Point candidate;
        zel_Float candidateGap;
        if (!line.intersect2D(*segment, candidate, candidateGap, segmentMode(otherMode, i, n), ownMode))
            continue;
        if (!found || double(candidateGap) < double(bestGap) - zel_Tolerance) {
            found = true;
            bestGap = candidateGap;
            point = candidate;
        }
    }
    if (found && gap)
        *gap = bestGap;
    return found;
}

}  // namespace

// --- construction ------------------------------------------------------------------------------------

zel_Line::zel_Line() : zel_GeoObject(kLine)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_Line>::Pointer()->vppConstruct(this);
}

zel_Line::zel_Line(const zel_Point& start, const zel_Point& end) : zel_GeoObject(start, end, kLine)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_Line>::Pointer()->vppConstruct(this);
}

zel_Line::zel_Line(const zel_Line& other) : zel_GeoObject()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_Line>::Pointer()->vppConstruct(this);
    *this = other;
}

zel_Line::~zel_Line() noexcept(false) {}

zel_Line& zel_Line::operator=(const zel_Line& other)
{
    if (this == &other || !prepareChange())
        return *this;
    zel_GeoObject::operator=(other);
    noteChangeDone();
    return *this;
}

zel_Line* zel_Line::clone() const
{
    return new zel_Line(*this);
}

zel_Line* zel_Line::copyPersistent() const
{
    try {
        return new (PClassObject<zel_Line>::Pointer()) zel_Line(*this);
    } catch (const PError&) {
        return nullptr;
    }
}

// --- intersections -------------------------------------------------------------------------------------

bool zel_Line::intersect2D(const zel_GeoObject& other, zel_Point& point, zel_Float& gap, zel_ExtendMode otherMode,
                           zel_ExtendMode ownMode) const
{
    switch (other.getType()) {
    case kLine:
        return intersectLine2D(other, point, gap, otherMode, ownMode);
    case kPolyLine:
        return walkPolyline(*this, other, point, &gap, otherMode, ownMode, [&](const zel_GeoObject& segment) {
            return intersect2D(segment, point, gap, otherMode, ownMode);
        });
    default:
        return false;
    }
}

bool zel_Line::intersectLine2D(const zel_GeoObject& other, zel_Point& point, zel_Float& gap, zel_ExtendMode otherMode,
                               zel_ExtendMode ownMode) const
{
    const Ray own = rayOf(*this);
    const Ray oth = rayOf(other);
    const double wx = oth.p[0] - own.p[0];
    const double wy = oth.p[1] - own.p[1];
    const zel_Float D = own.d[0] * oth.d[1] - own.d[1] * oth.d[0];
    // Parallel, or one of the lines has no length.
    if (D == 0.0)
        return false;
    const double t = double(zel_Float(wx * own.d[1] - wy * own.d[0]) / D);
    const double s = double(zel_Float(wx * oth.d[1] - wy * oth.d[0]) / D);

    point.setX(oth.p[0] + t * oth.d[0]);
    point.setY(oth.p[1] + t * oth.d[1]);
    point.setZ(oth.p[2] + t * oth.d[2]);
    gap = gapTerm(otherMode, t, lengthOf(oth.d)) + gapTerm(ownMode, s, lengthOf(own.d));

    return accepts(otherMode, t) && accepts(ownMode, s);
}

bool zel_Line::intersect(const zel_GeoObject& other, zel_Point& point, zel_ExtendMode otherMode,
                         zel_ExtendMode ownMode) const
{
    switch (other.getType()) {
    case kLine:
        return intersectLine3D(other, point, otherMode, ownMode);
    case kPolyLine:
        return walkPolyline(*this, other, point, nullptr, otherMode, ownMode, [&](const zel_GeoObject& segment) {
            return intersect(segment, point, otherMode, ownMode);
        });
    default:
        return false;
    }
}

bool zel_Line::intersectLine3D(const zel_GeoObject& other, zel_Point& point, zel_ExtendMode otherMode,
                               zel_ExtendMode ownMode) const
{
    const Ray own = rayOf(*this);
    const Ray oth = rayOf(other);
    // The first pair of coordinates in which the directions are not parallel.
    int i = 0;
    int j = 1;
    double D = 0.0;
    for (;; ++i) {
        if (i == 3)
            return false;
        j = (i + 1) % 3;
        D = own.d[i] * oth.d[j] - own.d[j] * oth.d[i];
        if (std::fabs(D) > kSpaceTolerance)
            break;
    }
    const double wi = oth.p[i] - own.p[i];
    const double wj = oth.p[j] - own.p[j];
    const double s = (oth.d[j] * wi - oth.d[i] * wj) / D;
    const double t = (own.d[j] * wi - own.d[i] * wj) / D;
    // The third coordinate must meet too, else the lines pass each other.
    const int k = (j + 1) % 3;
    if (std::fabs(own.p[k] + s * own.d[k] - oth.p[k] - t * oth.d[k]) > kSpaceTolerance)
        return false;

    point.setX(own.p[0] + s * own.d[0]);
    point.setY(own.p[1] + s * own.d[1]);
    point.setZ(own.p[2] + s * own.d[2]);
    if (otherMode == EXTEND_BOTH && ownMode == EXTEND_BOTH)
        return true;
    return acceptsInSpace(ownMode, *this, point) && acceptsInSpace(otherMode, other, point);
}

// --- merging, location, points --------------------------------------------------------------------------------

bool zel_Line::mergeWith(zel_GeoObject& other)
{
    if (!prepareChange())
        return false;
    if (!other.prepareChange()) {
        noteChangeDone();
        return false;
    }
    bool merged = false;
    if (other.getType() == getType()) {
        const zel_Point& start = getStartPoint();
        const zel_Point& end = getEndPoint();
        const zel_Point& otherStart = other.getStartPoint();
        const zel_Point& otherEnd = other.getEndPoint();
        const bool hasLength = !(start == end);
        const bool otherHasLength = !(otherStart == otherEnd);
        if (hasLength && otherHasLength) {
            const zel_Angle angle = (end - start).angleTo(otherEnd - otherStart);
            merged = angle == 0.0;
        } else {
            merged = true;
        }
        if (merged)
            setEndPoint(zel_Point(otherEnd));
    }
    noteChangeDone();
    other.noteChangeDone();
    return merged;
}

zel_Float zel_Line::getBulge() const
{
    return zel_GlobalValues::zero();
}

int32_t zel_Line::locatePoint(const zel_Point& point) const
{
    const zel_Point& start = getStartPoint();
    const zel_Point& end = getEndPoint();
    if (point == end)
        return 1;
    if (point == start)
        return 2;
    const double deviation = std::fabs(start.distance(end) - point.distance(start) - point.distance(end));
    if (!(deviation < kSpaceTolerance))
        return 0;
    if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication())
        if (!(host->mapLength(deviation) < kSpaceTolerance))
            return 0;
    return 3;
}

void zel_Line::pointsBetween(const zel_Point& from, const zel_Point& to, vc_Collection<zel_Point>& points) const
{
    const zel_Point& start = getStartPoint();
    const zel_Point& end = getEndPoint();
    zel_Point nearer;
    double toNearer = 0.0;
    points.append(new zel_Point(from.liesBetween(start, end, nearer, toNearer) ? from : start));
    points.append(new zel_Point(to.liesBetween(start, end, nearer, toNearer) ? to : end));
}

void zel_Line::getPoints(vc_Collection<zel_Point>& points) const
{
    points.append(new zel_Point(getStartPoint()));
    points.append(new zel_Point(getEndPoint()));
}

zel_Float zel_Line::distanceTo(const zel_Point& point, zel_Point& nearest) const
{
    const zel_Point& start = getStartPoint();
    const zel_Point& end = getEndPoint();
    // The foot of the perpendicular when it lies on the segment, else the
    // segment's end nearer to it.
    zel_Point foot;
    point.distanceToLine(start, end, foot);
    zel_Point nearerEnd;
    double toNearerEnd = 0.0;
    nearest = foot.liesBetween(start, end, nearerEnd, toNearerEnd) ? foot : nearerEnd;
    return point.distance(nearest);
}

zel_Point zel_Line::pointAtDistance(const zel_Float& distance, bool fromStart) const
{
    const zel_Point& start = getStartPoint();
    const zel_Point& end = getEndPoint();
    const zel_Point& from = fromStart ? start : end;
    const zel_Point& towards = fromStart ? end : start;
    const zel_Vector d(towards - from);
    const double len = d.length();
    if (len <= zel_Tolerance)
        return zel_Point(from);
    return from + d * (double(distance) / len);
}

void zel_Line::getExtents(zel_Point& lower, zel_Point& upper) const
{
    const zel_Point& start = getStartPoint();
    const zel_Point& end = getEndPoint();
    lower.setX(std::fmin(start.x(), end.x()));
    lower.setY(std::fmin(start.y(), end.y()));
    upper.setX(std::fmax(start.x(), end.x()));
    upper.setY(std::fmax(start.y(), end.y()));
}

zel_Float zel_Line::getArea() const
{
    const zel_Point& start = getStartPoint();
    const zel_Point& end = getEndPoint();
    const double rise = end.y() - start.y();
    return start.x() * rise + 0.5 * (end.x() - start.x()) * rise;
}

zel_Float zel_Line::getLength() const
{
    return getStartPoint().distance(getEndPoint());
}
