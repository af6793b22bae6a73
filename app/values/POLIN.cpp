// Source unit POLIN: the polyline.

#include "zel_PolyLine.h"

#include "vc_Collection.h"
#include "zel_ErrorManager.h"
#include "zel_GlobalValues.h"
#include "zel_Line.h"
#include "zel_Vector.h"

#include <cmath>
#include <vector>

namespace {

const char kPolylineUnit[] = "POLIN";
constexpr int kLineSegment = 1107;
constexpr int kLineClear = 487;

// The distance of an empty polyline, and the start of the search for the
// nearest segment: the reciprocal of the tolerance.
const double kFarDistance = 1.0 / zel_Tolerance;

// A direction counts as along a segment within this angle.
constexpr double kSenseAngle = 0.1;

}  // namespace

// --- construction ---------------------------------------------------------------------------------------

zel_PolyLine::zel_PolyLine() : zel_GeoObject(kPolyLine)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_PolyLine>::Pointer()->vppConstruct(this);
}

zel_PolyLine::zel_PolyLine(const zel_PolyLine& other) : zel_GeoObject()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_PolyLine>::Pointer()->vppConstruct(this);
    *this = other;
}

zel_PolyLine::~zel_PolyLine() noexcept(false)
{
    clearSegments();
}

zel_PolyLine& zel_PolyLine::operator=(const zel_PolyLine& other)
{
    if (this == &other || !prepareChange())
        return *this;
    clearSegments();
    // A stored polyline links stored copies; a transient one holds clones.
    const bool stored = holdsLinks();
    const int32_t n = other.segmentCount();
    for (int32_t i = 0; i < n; ++i) {
        const zel_GeoObject* source = other.segment(i);
        if (!source)
            continue;
        zel_PersistentObject* copy = stored ? source->copyPersistent() : source->clone();
        if (copy)
            linkAt(segmentCount(), static_cast<zel_GeoObject*>(copy));
    }
    if (segmentCount() > 0) {
        setStartPoint(zel_Point(firstSegment()->getStartPoint()));
        setEndPoint(zel_Point(lastSegment()->getEndPoint()));
    }
    zel_GeoObject::operator=(other);
    noteChangeDone();
    return *this;
}

// --- the list itself --------------------------------------------------------------------------------------

int32_t zel_PolyLine::segmentCount() const
{
    return int32_t(holdsLinks() ? vertex.size() : m_held.size());
}

zel_GeoObject* zel_PolyLine::reach(int32_t index) const
{
    if (index < 0 || index >= segmentCount())
        return nullptr;
    if (holdsLinks())
        return vertex[std::size_t(index)].as<zel_GeoObject>();
    return m_held[std::size_t(index)];
}

void zel_PolyLine::linkAt(int32_t position, zel_GeoObject* object)
{
    if (holdsLinks())
        vertex.insert(std::size_t(position), PLink(object));
    else
        m_held.insert(std::size_t(position), object);
}

void zel_PolyLine::unlinkAt(int32_t position)
{
    if (holdsLinks())
        vertex.remove_at(std::size_t(position));
    else
        m_held.remove_at(std::size_t(position));
}

void zel_PolyLine::unlinkAll()
{
    vertex.release();
    m_held.release();
}

void zel_PolyLine::refreshEndPoints()
{
    if (const zel_GeoObject* first = firstSegment())
        pStartP = first->getStartPoint();
    if (const zel_GeoObject* last = lastSegment())
        pEndP = last->getEndPoint();
}

zel_GeoObject* zel_PolyLine::segment(int32_t index) const
{
    try {
        return reach(index);
    } catch (...) {
        reportCaughtException(kPolylineUnit, kLineSegment);
    }
    return nullptr;
}

zel_GeoObject* zel_PolyLine::firstSegment() const
{
    return segment(0);
}

zel_GeoObject* zel_PolyLine::lastSegment() const
{
    return segment(segmentCount() - 1);
}

int32_t zel_PolyLine::indexOf(const zel_GeoObject* object) const
{
    if (!object)
        return -1;
    const int32_t n = segmentCount();
    if (holdsLinks()) {
        // Only a stored object can be linked here.
        if (!object->is_persistent())
            return -1;
        try {
            return int32_t(vertex.index_of(PLink(object)));
        } catch (...) {
            return -1;
        }
    }
    for (int32_t i = 0; i < n; ++i)
        if (m_held[std::size_t(i)] == object)
            return i;
    return -1;
}

zel_GeoObject* zel_PolyLine::segmentContaining(const zel_Point& point) const
{
    const int32_t n = segmentCount();
    for (int32_t i = 0; i < n; ++i) {
        zel_GeoObject* s = segment(i);
        if (s && s->locatePoint(point) != 0)
            return s;
    }
    return nullptr;
}

// --- changing the list ----------------------------------------------------------------------------------------

void zel_PolyLine::append(zel_GeoObject* object)
{
    if (!object || !prepareChange())
        return;
    zel_PolyLine* other = object->getType() == kPolyLine ? dynamic_cast<zel_PolyLine*>(object) : nullptr;
    if (other)
        join(*other);
    else
        linkAt(segmentCount(), object);
    refreshEndPoints();
    noteChangeDone();
}

void zel_PolyLine::prepend(zel_GeoObject* object)
{
    if (!object || !prepareChange())
        return;
    zel_PolyLine* other = object->getType() == kPolyLine ? dynamic_cast<zel_PolyLine*>(object) : nullptr;
    if (other)
        prependSegments(*other);
    else
        linkAt(0, object);
    refreshEndPoints();
    noteChangeDone();
}

void zel_PolyLine::prependSegments(zel_PolyLine& other)
{
    if (&other == this || !prepareChange())
        return;
    // The other's list is emptied, so it changes too: without its own change
    // mark a stored other would keep its links, and two polylines would own
    // the same segments.
    if (!other.prepareChange()) {
        noteChangeDone();
        return;
    }
    const int32_t n = other.segmentCount();
    int32_t position = 0;
    for (int32_t i = 0; i < n; ++i)
        if (zel_GeoObject* s = other.segment(i))
            linkAt(position++, s);
    other.unlinkAll();
    if (segmentCount() > 0)
        refreshEndPoints();
    other.noteChangeDone();
    noteChangeDone();
}

void zel_PolyLine::join(zel_PolyLine& other)
{
    if (&other == this || !prepareChange())
        return;
    if (!other.prepareChange()) {
        noteChangeDone();
        return;
    }
    const zel_Point start(getStartPoint());
    const zel_Point end(getEndPoint());
    const zel_Point otherStart(other.getStartPoint());
    const zel_Point otherEnd(other.getEndPoint());
    if (otherEnd == end) {
        other.reverse();
    } else if (otherEnd == start) {
        prependSegments(other);
        noteChangeDone();
        other.noteChangeDone();
        return;
    } else if (otherStart == start) {
        other.reverse();
        prependSegments(other);
        noteChangeDone();
        other.noteChangeDone();
        return;
    }
    const int32_t n = other.segmentCount();
    for (int32_t i = 0; i < n; ++i)
        if (zel_GeoObject* s = other.segment(i))
            append(s);
    other.unlinkAll();
    if (segmentCount() > 0)
        refreshEndPoints();
    noteChangeDone();
    other.noteChangeDone();
}

void zel_PolyLine::removeSegment(zel_GeoObject* object)
{
    if (!object || !prepareChange())
        return;
    const int32_t index = indexOf(object);
    if (index >= 0)
        unlinkAt(index);
    if (segmentCount() > 0) {
        refreshEndPoints();
    } else {
        pStartP = zel_GlobalValues::origin();
        pEndP = zel_GlobalValues::origin();
    }
    noteChangeDone();
}

void zel_PolyLine::dropSegment(zel_GeoObject* object)
{
    removeSegment(object);
    delete object;
}

void zel_PolyLine::clearSegments()
{
    if (!prepareChange())
        return;
    for (int32_t i = segmentCount() - 1; i >= 0; --i) {
        try {
            delete reach(i);
        } catch (...) {
            reportCaughtException(kPolylineUnit, kLineClear);
        }
    }
    unlinkAll();
    noteChangeDone();
}

void zel_PolyLine::mergeCollinear()
{
    if (!prepareChange())
        return;
    for (int32_t i = 0; i < segmentCount() - 1;) {
        zel_GeoObject* p = segment(i);
        zel_GeoObject* q = segment(i + 1);
        if (p && q && p->mergeWith(*q))
            dropSegment(q);
        else
            ++i;
    }
    noteChangeDone();
}

bool zel_PolyLine::clean(bool repair, int)
{
    bool found = false;
    for (int32_t i = segmentCount() - 1; i >= 0; --i) {
        bool dangling = false;
        try {
            dangling = reach(i) == nullptr;
        } catch (...) {
            dangling = true;
        }
        if (!dangling)
            continue;
        found = true;
        if (repair) {
            dirty();
            unlinkAt(i);
        }
    }
    return found;
}

// --- geometry operations ----------------------------------------------------------------------------------------

void zel_PolyLine::cutAt(const zel_Point& point, bool atStart)
{
    if (!prepareChange())
        return;
    zel_GeoObject* found = segmentContaining(point);
    if (found) {
        found->cutAt(point, atStart);
        if (atStart) {
            for (int32_t k = indexOf(found); k > 0; --k) {
                if (zel_GeoObject* first = segment(0)) {
                    dropSegment(first);
                } else {
                    unlinkAt(0);
                    refreshEndPoints();
                }
            }
        } else {
            for (int32_t next = indexOf(found) + 1; next > 0 && next < segmentCount();) {
                if (zel_GeoObject* following = segment(next)) {
                    dropSegment(following);
                } else {
                    unlinkAt(next);
                    refreshEndPoints();
                }
            }
        }
        if (found->getStartPoint() == found->getEndPoint())
            dropSegment(found);
    }
    noteChangeDone();
}

zel_Float zel_PolyLine::getBulge() const
{
    return zel_GlobalValues::zero();
}

void zel_PolyLine::transform(const zel_CoordTransform& transformation)
{
    if (!prepareChange())
        return;
    zel_GeoObject::transform(transformation);
    const int32_t n = segmentCount();
    for (int32_t i = 0; i < n; ++i)
        if (zel_GeoObject* s = segment(i))
            s->transform(transformation);
    noteChangeDone();
}

int32_t zel_PolyLine::locatePoint(const zel_Point& point) const
{
    return segmentContaining(point) ? 1 : 0;
}

void zel_PolyLine::pointsBetween(const zel_Point& from, const zel_Point& to, vc_Collection<zel_Point>& points) const
{
    const zel_Point start(locatePoint(from) != 0 ? from : pStartP);
    const zel_Point end(locatePoint(to) != 0 ? to : pEndP);
    const int32_t n = segmentCount();
    bool walking = false;
    for (int32_t i = 0; i < n; ++i) {
        const zel_GeoObject* s = segment(i);
        if (!s)
            continue;
        if (!walking && s->locatePoint(start) == 0)
            continue;
        walking = true;
        if (points.count() > 1)
            delete points.removeAt(points.count() - 1);
        s->pointsBetween(start, end, points);
        if (s->locatePoint(end) != 0)
            break;
    }
}

void zel_PolyLine::getPoints(vc_Collection<zel_Point>& points) const
{
    const int32_t n = segmentCount();
    for (int32_t i = 0; i < n; ++i) {
        const zel_GeoObject* s = segment(i);
        if (!s)
            continue;
        if (points.count() > 1)
            delete points.removeAt(points.count() - 1);
        s->getPoints(points);
    }
}

zel_Float zel_PolyLine::distanceTo(const zel_Point& point, zel_Point& nearest) const
{
    double best = kFarDistance;
    const int32_t n = segmentCount();
    for (int32_t i = 0; i < n; ++i) {
        const zel_GeoObject* s = segment(i);
        if (!s)
            continue;
        zel_Point candidate;
        const double d = s->distanceTo(point, candidate);
        if (d < best - zel_Tolerance) {
            best = d;
            nearest = candidate;
        }
    }
    return best;
}

void zel_PolyLine::getExtents(zel_Point& lower, zel_Point& upper) const
{
    const int32_t n = segmentCount();
    bool first = true;
    for (int32_t i = 0; i < n; ++i) {
        const zel_GeoObject* s = segment(i);
        if (!s)
            continue;
        if (first) {
            s->getExtents(lower, upper);
            first = false;
            continue;
        }
        zel_Point l, u;
        s->getExtents(l, u);
        lower.setX(std::fmin(lower.x(), l.x()));
        lower.setY(std::fmin(lower.y(), l.y()));
        upper.setX(std::fmax(upper.x(), u.x()));
        upper.setY(std::fmax(upper.y(), u.y()));
    }
}

bool zel_PolyLine::intersect(const zel_GeoObject& other, zel_Point& point, zel_ExtendMode otherMode,
                             zel_ExtendMode ownMode) const
{
    const int32_t n = segmentCount();
    if (n == 0)
        return false;
    if (n == 1) {
        const zel_GeoObject* s = segment(0);
        return s && s->intersect(other, point, otherMode, ownMode);
    }
    if (ownMode == TRIM_EXTEND_START) {
        const zel_GeoObject* s = firstSegment();
        return s && s->intersect(other, point, otherMode, TRIM_EXTEND_START);
    }
    if (ownMode == TRIM_EXTEND_END) {
        const zel_GeoObject* s = lastSegment();
        return s && s->intersect(other, point, otherMode, TRIM_EXTEND_END);
    }
    bool found = false;
    double bestGap = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const zel_GeoObject* s = segment(i);
        if (!s)
            continue;
        zel_ExtendMode mode = EXTEND_NONE;
        if (i == 0 && (ownMode == EXTEND_START || ownMode == EXTEND_BOTH))
            mode = EXTEND_START;
        else if (i == n - 1 && (ownMode == EXTEND_END || ownMode == EXTEND_BOTH))
            mode = EXTEND_END;
        zel_Point candidate;
        zel_Float gap;
        if (!s->intersect2D(other, candidate, gap, otherMode, mode))
            continue;
        if (!found || double(gap) < bestGap - zel_Tolerance) {
            found = true;
            bestGap = gap;
            point = candidate;
        }
    }
    return found;
}

void zel_PolyLine::reverse()
{
    if (!prepareChange())
        return;
    const int32_t n = segmentCount();
    for (int32_t i = 0; i < n; ++i)
        if (zel_GeoObject* s = segment(i))
            s->reverse();
    if (holdsLinks()) {
        LinkVstr<zel_GeoObject> reversed;
        for (int32_t i = n - 1; i >= 0; --i)
            reversed.add(vertex[std::size_t(i)]);
        vertex = reversed;
    } else {
        Vstr<zel_GeoObject*> reversed;
        for (int32_t i = n - 1; i >= 0; --i)
            reversed.add(m_held[std::size_t(i)]);
        m_held = reversed;
    }
    zel_GeoObject::reverse();
    noteChangeDone();
}

zel_Float zel_PolyLine::getArea() const
{
    if (!isClosed())
        return 0.0;
    double sum = 0.0;
    const int32_t n = segmentCount();
    for (int32_t i = 0; i < n; ++i)
        if (const zel_GeoObject* s = segment(i))
            sum += double(s->getArea());
    return std::fabs(sum);
}

zel_Float zel_PolyLine::getLength() const
{
    double sum = 0.0;
    const int32_t n = segmentCount();
    for (int32_t i = 0; i < n; ++i)
        if (const zel_GeoObject* s = segment(i))
            sum += double(s->getLength());
    return sum;
}

zel_Point& zel_PolyLine::setEndPoint(const zel_Point& point)
{
    pEndP = point;
    if (zel_GeoObject* last = lastSegment())
        last->setEndPoint(point);
    return pEndP;
}

const zel_Point& zel_PolyLine::getEndPoint() const
{
    if (const zel_GeoObject* last = lastSegment())
        return last->getEndPoint();
    return zel_GlobalValues::origin();
}

zel_Point& zel_PolyLine::setStartPoint(const zel_Point& point)
{
    pStartP = point;
    if (zel_GeoObject* first = firstSegment())
        first->setStartPoint(point);
    return pStartP;
}

const zel_Point& zel_PolyLine::getStartPoint() const
{
    if (const zel_GeoObject* first = firstSegment())
        return first->getStartPoint();
    return zel_GlobalValues::origin();
}

// --- further queries ---------------------------------------------------------------------------------------

bool zel_PolyLine::isClosed() const
{
    return pStartP == pEndP;
}

bool zel_PolyLine::operator==(const zel_PolyLine& other) const
{
    if (this == &other)
        return true;
    const int32_t n = segmentCount();
    if (n != other.segmentCount())
        return false;
    for (int32_t i = 0; i < n; ++i) {
        const zel_GeoObject* a = segment(i);
        const zel_GeoObject* b = other.segment(i);
        if (!a || !b)
            return false;
        if (!(a->getStartPoint() == b->getStartPoint()) || !(a->getEndPoint() == b->getEndPoint()) ||
            a->getBulge() != b->getBulge())
            return false;
    }
    return true;
}

// Counts the segments met by a ray from the point downwards (towards -y);
// the point is inside when the count is odd. A ray through a vertex meets
// two segments, which the count of segments leaving the vertex to the right
// evens out.
bool zel_PolyLine::containsPoint(const zel_Point& point) const
{
    const double e = zel_Tolerance;
    const double px = point.x(), py = point.y();
    int32_t crossings = 0;
    int32_t rightward = 0;
    const int32_t n = segmentCount();
    for (int32_t i = 0; i < n; ++i) {
        const zel_GeoObject* s = segment(i);
        if (!s)
            continue;
        if (s->locatePoint(point) != 0)
            return true;
        const zel_Point& a = s->getStartPoint();
        const zel_Point& b = s->getEndPoint();
        const double sx = a.x(), sy = a.y(), ex = b.x(), ey = b.y();
        if ((sy > py + e && ey > py + e) || (sx > px + e && ex > px + e) || (sx < px - e && ex < px - e) ||
            std::fabs(sx - ex) < e)
            continue;
        if (std::fabs(sx - px) < e) {
            // The segment meets the ray only at its start: count it when
            // that lies below the point.
            if (sy < py + e) {
                ++crossings;
                if (ex > sx)
                    ++rightward;
            }
        } else if (std::fabs(ex - px) < e) {
            if (ey < py + e) {
                ++crossings;
                if (sx > ex)
                    ++rightward;
            }
        } else if (sy < py - e && ey < py - e) {
            ++crossings;
        } else {
            const double height = sy + (ey - sy) * (px - sx) / (ex - sx);
            if (py + e > height)
                ++crossings;
        }
    }
    crossings += rightward % 2;
    return crossings % 2 == 1;
}

int32_t zel_PolyLine::connectionSense(const zel_Point& point, const zel_Vector& direction) const
{
    const int32_t n = segmentCount();
    int32_t index = -1;
    const zel_GeoObject* s = nullptr;
    for (int32_t i = 0; i < n && !s; ++i) {
        const zel_GeoObject* candidate = segment(i);
        if (candidate && candidate->locatePoint(point) != 0) {
            s = candidate;
            index = i;
        }
    }
    if (!s)
        return 0;
    if ((index != 0 && point == s->getStartPoint()) || (index != n - 1 && point == s->getEndPoint()))
        return 3;
    const zel_Vector d(s->getEndPoint() - s->getStartPoint());
    const double limit = kSenseAngle - zel_Tolerance;
    if (double(direction.angleTo(d)) < limit)
        return 2;
    if (double(direction.angleTo(d * -1.0)) < limit)
        return 1;
    return 3;
}

zel_Point zel_PolyLine::pointAtLength(const zel_Float& length, bool fromStart) const
{
    if (double(length) <= zel_Tolerance)
        return zel_Point(fromStart ? getStartPoint() : getEndPoint());
    const int32_t n = segmentCount();
    double remaining = length;
    for (int32_t k = 0; k < n; ++k) {
        const zel_GeoObject* s = segment(fromStart ? k : n - 1 - k);
        if (!s)
            continue;
        const double kept = remaining;
        remaining -= double(s->getLength());
        if (remaining <= zel_Tolerance)
            return s->pointAtDistance(kept, fromStart);
    }
    return zel_Point(zel_GlobalValues::origin());
}

bool zel_PolyLine::lengthTo(const zel_Point& point, zel_Float& length) const
{
    double sum = 0.0;
    const int32_t n = segmentCount();
    for (int32_t i = 0; i < n; ++i) {
        const zel_GeoObject* s = segment(i);
        if (!s)
            continue;
        sum += double(s->getLength());
        if (s->locatePoint(point) != 0) {
            length = sum - point.distance(s->getEndPoint());
            return true;
        }
    }
    length = 0.0;
    return false;
}

bool zel_PolyLine::isStraight(const zel_Float& tolerance) const
{
    const int32_t n = segmentCount();
    if (n == 0)
        return true;
    const zel_GeoObject* first = segment(0);
    if (!first)
        return false;
    const zel_Vector d0(first->getEndPoint() - first->getStartPoint());
    for (int32_t i = 0; i < n; ++i) {
        const zel_GeoObject* s = segment(i);
        if (!s || s->getType() != kLine)
            return false;
        const zel_Vector d(s->getEndPoint() - s->getStartPoint());
        if (double(d.angleTo(d0)) > double(tolerance))
            return false;
    }
    return true;
}

void zel_PolyLine::collectStraightRun(const zel_Vector& direction, const zel_Point& point, const zel_Float& tolerance,
                                      vc_Collection<zel_Line>& lines) const
{
    const int32_t n = segmentCount();
    int32_t index = -1;
    const zel_GeoObject* found = nullptr;
    for (int32_t i = 0; i < n && !found; ++i) {
        const zel_GeoObject* candidate = segment(i);
        if (candidate && candidate->locatePoint(point) != 0) {
            found = candidate;
            index = i;
        }
    }
    if (!found)
        return;
    const bool atEnd = point == found->getEndPoint();
    const int32_t backwardStart = atEnd ? index : index - 1;
    const int32_t forwardStart = atEnd ? index + 1 : index;

    const double tol = tolerance;
    const double halfTurn = zel_AngleHalfTurn;
    // The line at i when it runs parallel or antiparallel to the direction.
    auto straightLine = [&](int32_t i) -> zel_Line* {
        zel_GeoObject* s = segment(i);
        if (!s || s->getType() != kLine)
            return nullptr;
        zel_Line* line = dynamic_cast<zel_Line*>(s);
        if (!line)
            return nullptr;
        const double a = direction.angleTo(line->getEndPoint() - line->getStartPoint());
        const bool parallel = a >= 0.0 && a <= tol;
        const bool antiparallel = a >= halfTurn - tol && a <= halfTurn;
        return parallel || antiparallel ? line : nullptr;
    };
    for (int32_t i = backwardStart; i >= 0; --i) {
        zel_Line* line = straightLine(i);
        if (!line)
            break;
        lines.append(line);
    }
    lines.reverse();
    for (int32_t i = forwardStart; i < n; ++i) {
        zel_Line* line = straightLine(i);
        if (!line)
            break;
        lines.append(line);
    }
}
