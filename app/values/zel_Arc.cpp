#include "zel_Arc.h"

#include "PError.h"
#include "vc_Collection.h"
#include "zel_CoordTransform.h"
#include "zel_ErrorManager.h"
#include "zel_Vector.h"

#include <cmath>

zel_Arc::zel_Arc() : zel_GeoObject(kArc), isClw(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_Arc>::Pointer()->vppConstruct(this);
}

zel_Arc::zel_Arc(const zel_Point& start, const zel_Point& end, const zel_Point& centre)
    : zel_Arc(start, end, centre, false)
{}

zel_Arc::zel_Arc(const zel_Point& start, const zel_Point& end, const zel_Point& centre, bool clockwise)
    : zel_GeoObject(start, end, kArc), isClw(clockwise ? 1 : 0), pMidP(centre)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_Arc>::Pointer()->vppConstruct(this);
}

zel_Arc::zel_Arc(const zel_Arc& other) : zel_GeoObject(), isClw(0)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_Arc>::Pointer()->vppConstruct(this);
    *this = other;
}

zel_Arc::~zel_Arc() noexcept(false) {}

zel_Arc& zel_Arc::operator=(const zel_Arc& other)
{
    if (this == &other || !prepareChange())
        return *this;
    pMidP = other.pMidP;
    isClw = other.isClw;
    zel_GeoObject::operator=(other);
    noteChangeDone();
    return *this;
}

zel_Arc* zel_Arc::clone() const
{
    return new zel_Arc(*this);
}

zel_Arc* zel_Arc::copyPersistent() const
{
    try {
        return new (PClassObject<zel_Arc>::Pointer()) zel_Arc(*this);
    } catch (const PError&) {
        return nullptr;
    }
}

double zel_Arc::radius() const
{
    return pMidP.distance(pStartP);
}

zel_Angle zel_Arc::includedAngle() const
{
    return (pStartP - pMidP).angleTo(pEndP - pMidP);
}

double zel_Arc::turnSense() const
{
    const double sx = pStartP.x() - pMidP.x(), sy = pStartP.y() - pMidP.y();
    const double ex = pEndP.x() - pMidP.x(), ey = pEndP.y() - pMidP.y();
    const double cross = sx * ey - sy * ex;
    // A half circle turns either way: the direction decides.
    if (std::fabs(cross) <= zel_Tolerance)
        return isClw ? -1.0 : 1.0;
    return cross > 0.0 ? 1.0 : -1.0;
}

// --- changes -----------------------------------------------------------------------------------------

void zel_Arc::cutAt(const zel_Point& point, bool atStart)
{
    if (!prepareChange())
        return;
    {
        zel_ReportScope errors(false);
        if (errors)
            errors->writeErrorFile(L"Nicht ausprogrammiert : cutAt in zel_Arc");
    }
    zel_GeoObject::cutAt(point, atStart);
    noteChangeDone();
}

void zel_Arc::transform(const zel_CoordTransform& transformation)
{
    if (!prepareChange())
        return;
    zel_GeoObject::transform(transformation);
    pMidP = transformation.mapPoint(pMidP);
    pOnArcP = transformation.mapPoint(pOnArcP);
    noteChangeDone();
}

void zel_Arc::reverse()
{
    if (!prepareChange())
        return;
    isClw = isClw ? 0 : 1;
    zel_GeoObject::reverse();
    noteChangeDone();
}

// --- measures -----------------------------------------------------------------------------------------------

zel_Float zel_Arc::getBulge() const
{
    const zel_Float quarter = zel_Float(includedAngle()) / 4.0;
    const zel_Float bulge = quarter.tan();
    return isClw ? bulge : zel_Float(-double(bulge));
}

int32_t zel_Arc::locatePoint(const zel_Point&) const
{
    return 0;
}

void zel_Arc::pointsBetween(const zel_Point&, const zel_Point&, vc_Collection<zel_Point>&) const {}

void zel_Arc::getPoints(vc_Collection<zel_Point>& points) const
{
    points.append(new zel_Point(pStartP));
    points.append(new zel_Point(pEndP));
}

zel_Float zel_Arc::distanceTo(const zel_Point& point, zel_Point& nearest) const
{
    const zel_Point toStart = pStartP - pMidP;
    const zel_Point toEnd = pEndP - pMidP;
    const zel_Point toPoint = point - pMidP;
    const double r = radius();
    const double pointLength = toPoint.length();
    if (pointLength <= zel_Tolerance) {
        // Every point of the arc is equally near to the centre.
        nearest = pStartP;
        return point.distance(nearest);
    }
    const zel_Angle arcAngle = includedAngle();
    const zel_Angle pointAngle = isClw ? toPoint.angleTo(toEnd) : toPoint.angleTo(toStart);
    if (double(arcAngle) > double(pointAngle) + zel_Tolerance)
        nearest = pMidP + zel_Vector(toPoint) * (r / pointLength);
    else if (pStartP.distance(point) < pEndP.distance(point))
        nearest = pStartP;
    else
        nearest = pEndP;
    return point.distance(nearest);
}

// Turns the radius to the start (or the end) towards the other end, within
// the plane of the two radii; a half circle turns in the x-y plane in the
// arc's direction.
zel_Point zel_Arc::pointAtDistance(const zel_Float& distance, bool fromStart) const
{
    const zel_Point& from = fromStart ? pStartP : pEndP;
    const zel_Point& towards = fromStart ? pEndP : pStartP;
    const double r = radius();
    const zel_Vector u(from - pMidP);
    const double ul = u.length();
    if (r <= zel_Tolerance || ul <= zel_Tolerance)
        return zel_Point(from);
    const zel_Vector uHat = u * (1.0 / ul);
    const zel_Vector v(towards - pMidP);
    zel_Vector w(v - uHat * v.dot(uHat));
    double wl = w.length();
    if (wl <= zel_Tolerance) {
        // The ends lie opposite each other: turn in the drawing plane, in
        // the arc's direction from the start (against it from the end).
        const double sense = (isClw ? -1.0 : 1.0) * (fromStart ? 1.0 : -1.0);
        w = zel_Vector(-uHat.y() * sense, uHat.x() * sense, 0.0);
        wl = w.length();
        if (wl <= zel_Tolerance)
            return zel_Point(from);
    }
    const zel_Vector wHat = w * (1.0 / wl);
    const double phi = zel_Float(distance) / r;
    return pMidP + uHat * (r * std::cos(phi)) + wHat * (r * std::sin(phi));
}

void zel_Arc::getExtents(zel_Point& lower, zel_Point& upper) const
{
    lower.setX(std::fmin(pStartP.x(), pEndP.x()));
    lower.setY(std::fmin(pStartP.y(), pEndP.y()));
    upper.setX(std::fmax(pStartP.x(), pEndP.x()));
    upper.setY(std::fmax(pStartP.y(), pEndP.y()));
}

bool zel_Arc::intersect(const zel_GeoObject&, zel_Point&, zel_ExtendMode, zel_ExtendMode) const
{
    return false;
}

// Along the circle x = cx + r·cos a, y = cy + r·sin a from the start angle a0
// to a1 = a0 ± included angle: the integral of x dy is
// cx·r·(sin a1 - sin a0) + r²·((a1 - a0) / 2 + (sin 2a1 - sin 2a0) / 4),
// signed like the straight segments' terms by the direction of travel.
zel_Float zel_Arc::getArea() const
{
    const double r = radius();
    if (r <= zel_Tolerance)
        return 0.0;
    const double cx = pMidP.x();
    const double a0 = std::atan2(pStartP.y() - pMidP.y(), pStartP.x() - cx);
    const double a1 = a0 + turnSense() * double(includedAngle());
    return cx * r * (std::sin(a1) - std::sin(a0)) +
           r * r * ((a1 - a0) / 2.0 + (std::sin(2.0 * a1) - std::sin(2.0 * a0)) / 4.0);
}

zel_Float zel_Arc::getLength() const
{
    return radius() * double(includedAngle());
}
