#pragma once
// zel_GeoObject: the abstract persistent curve of the object model, a piece of
// geometry from a start point to an end point: a straight segment (zel_Line),
// a circular arc (zel_Arc) or a chain of segments (zel_PolyLine).
//
// Every geometry operation is virtual, so callers hold a zel_GeoObject and let
// the kind decide. Operations with a second operand choose their algorithm by
// that operand's kind (getType), not by its class. Coordinates are those of
// the drawing; its plane is x-y, and the operations called 2-D use x and y
// only.
//
// A change asks prepareChange first and changes nothing when it is refused;
// a finished change calls noteChangeDone. Reading operations call neither.

#include "zel_ExtendMode.h"
#include "zel_Float.h"
#include "zel_PersistentObject.h"
#include "zel_Point.h"

#include <cstdint>

class zel_CoordTransform;
template <class T>
class vc_Collection;

class zel_GeoObject : public zel_PersistentObject {
public:
    // The kinds in pType. 0 marks an object made without a kind (and a copy
    // before its assignment has run).
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kLine = 1;
    static constexpr int32_t kArc = 2;
    static constexpr int32_t kPolyLine = 4;

    // Kind 0, both points at the origin.
    zel_GeoObject();
    explicit zel_GeoObject(int32_t kind);
    zel_GeoObject(const zel_Point& start, const zel_Point& end, int32_t kind);
    zel_GeoObject(const zel_GeoObject& other);
    explicit zel_GeoObject(_V_ACT* act) noexcept : zel_PersistentObject(act), pStartP(act), pEndP(act) {}
    ~zel_GeoObject() noexcept(false) override;

    // Copies the other's end point, start point and kind.
    zel_GeoObject& operator=(const zel_GeoObject& other);

    int32_t getType() const { return pType; }

    // --- geometry operations, after the virtual operations of the persistent base ----------------------

    // The intersection in the x-y plane with other, with how far the
    // segments must be extended or trimmed to reach it in gap. The base has
    // none.
    virtual bool intersect2D(const zel_GeoObject& other, zel_Point& point, zel_Float& gap, zel_ExtendMode otherMode,
                             zel_ExtendMode ownMode) const;
    // Joins the following segment other into this one. The base joins nothing.
    virtual bool mergeWith(zel_GeoObject& other);
    // Keeps the part after point (atStart) or before it, when point lies on
    // the object.
    virtual void cutAt(const zel_Point& point, bool atStart);
    // The bulge factor of a polyline vertex: 0 for a straight segment, the
    // tangent of a quarter of the included angle for an arc.
    virtual zel_Float getBulge() const = 0;
    // Maps the start and end point.
    virtual void transform(const zel_CoordTransform& transformation);
    // 0 not on the object, 1 the end point, 2 the start point, 3 between.
    virtual int32_t locatePoint(const zel_Point& point) const = 0;
    // Appends new transient points (the caller owns them) from from to to.
    virtual void pointsBetween(const zel_Point& from, const zel_Point& to, vc_Collection<zel_Point>& points) const = 0;
    // Appends new transient points (the caller owns them): the vertices.
    virtual void getPoints(vc_Collection<zel_Point>& points) const = 0;
    // The distance of point, with the nearest point of the object.
    virtual zel_Float distanceTo(const zel_Point& point, zel_Point& nearest) const = 0;
    // The point at a distance along the object; the base gives the origin.
    virtual zel_Point pointAtDistance(const zel_Float& distance, bool fromStart) const;
    // Sets x and y of the lower and upper corner of the extents; z stays.
    // The base sets nothing.
    virtual void getExtents(zel_Point& lower, zel_Point& upper) const;
    // The intersection in space. The base has none.
    virtual bool intersect(const zel_GeoObject& other, zel_Point& point, zel_ExtendMode otherMode,
                           zel_ExtendMode ownMode) const;
    // Exchanges the start and end point.
    virtual void reverse();
    // The segment's term of the enclosed-area sum of a closed chain (the
    // signed integral of x dy); the base gives 0.
    virtual zel_Float getArea() const;
    virtual zel_Float getLength() const;
    // Copies point into the stored end point (through the point's own
    // change protocol) and returns the stored end point.
    virtual zel_Point& setEndPoint(const zel_Point& point);
    virtual const zel_Point& getEndPoint() const;
    virtual zel_Point& setStartPoint(const zel_Point& point);
    virtual const zel_Point& getStartPoint() const;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    o_4b pType;
    zel_Point pStartP;
    zel_Point pEndP;
};

template <>
PClass* PClassObject<zel_GeoObject>::Pointer();
