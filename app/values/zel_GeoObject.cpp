#include "zel_GeoObject.h"

#include "zel_CoordTransform.h"
#include "zel_GlobalValues.h"

zel_GeoObject::zel_GeoObject() : pType(kNone) {}

zel_GeoObject::zel_GeoObject(int32_t kind) : pType(kind) {}

zel_GeoObject::zel_GeoObject(const zel_Point& start, const zel_Point& end, int32_t kind)
    : pType(kind), pStartP(start), pEndP(end)
{}

zel_GeoObject::zel_GeoObject(const zel_GeoObject& other) : zel_PersistentObject(), pType(kNone)
{
    *this = other;
}

zel_GeoObject::~zel_GeoObject() noexcept(false) {}

zel_GeoObject& zel_GeoObject::operator=(const zel_GeoObject& other)
{
    if (this == &other || !prepareChange())
        return *this;
    pEndP = other.pEndP;
    pStartP = other.pStartP;
    pType = other.pType;
    noteChangeDone();
    return *this;
}

bool zel_GeoObject::intersect2D(const zel_GeoObject&, zel_Point&, zel_Float&, zel_ExtendMode, zel_ExtendMode) const
{
    return false;
}

bool zel_GeoObject::mergeWith(zel_GeoObject&)
{
    return false;
}

void zel_GeoObject::cutAt(const zel_Point& point, bool atStart)
{
    if (!prepareChange())
        return;
    if (locatePoint(point) != 0) {
        if (atStart)
            pStartP = point;
        else
            pEndP = point;
    }
    noteChangeDone();
}

void zel_GeoObject::transform(const zel_CoordTransform& transformation)
{
    if (!prepareChange())
        return;
    pStartP = transformation.mapPoint(pStartP);
    pEndP = transformation.mapPoint(pEndP);
    noteChangeDone();
}

zel_Point zel_GeoObject::pointAtDistance(const zel_Float&, bool) const
{
    return zel_Point(zel_GlobalValues::origin());
}

void zel_GeoObject::getExtents(zel_Point&, zel_Point&) const {}

bool zel_GeoObject::intersect(const zel_GeoObject&, zel_Point&, zel_ExtendMode, zel_ExtendMode) const
{
    return false;
}

void zel_GeoObject::reverse()
{
    if (!prepareChange())
        return;
    const zel_Point start(pStartP);
    pStartP = pEndP;
    pEndP = start;
    noteChangeDone();
}

zel_Float zel_GeoObject::getArea() const
{
    return 0.0;
}

zel_Float zel_GeoObject::getLength() const
{
    return 0.0;
}

zel_Point& zel_GeoObject::setEndPoint(const zel_Point& point)
{
    pEndP = point;
    return pEndP;
}

const zel_Point& zel_GeoObject::getEndPoint() const
{
    return pEndP;
}

zel_Point& zel_GeoObject::setStartPoint(const zel_Point& point)
{
    pStartP = point;
    return pStartP;
}

const zel_Point& zel_GeoObject::getStartPoint() const
{
    return pStartP;
}
