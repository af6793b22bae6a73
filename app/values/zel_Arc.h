#pragma once
// zel_Arc: a circular arc from its start point to its end point around a
// centre, in a direction.
//
// The radius is the distance from the centre to the start point; nothing
// checks that the end point lies on the same circle. The included angle is
// the vector angle between the radii to the start and to the end point, so it
// lies between 0 and pi whatever the direction says: every arc is handled as
// the shorter arc between its end points, at most a half circle. The
// direction decides where the two arcs of a half circle are equally short,
// and the sign of the bulge.
//
// An arc never intersects anything, locates no point, and cannot be cut or
// merged.

#include "zel_GeoObject.h"

class zel_Arc : public zel_GeoObject {
public:
    // All points at the origin, counter-clockwise.
    zel_Arc();
    zel_Arc(const zel_Point& start, const zel_Point& end, const zel_Point& centre);
    zel_Arc(const zel_Point& start, const zel_Point& end, const zel_Point& centre, bool clockwise);
    // The point on the arc is not copied; the copy's is the origin.
    zel_Arc(const zel_Arc& other);
    explicit zel_Arc(_V_ACT* act) noexcept : zel_GeoObject(act), pMidP(act), pOnArcP(act) {}
    ~zel_Arc() noexcept(false) override;

    // Copies the centre, the direction, the end and start point and the kind;
    // not the point on the arc.
    zel_Arc& operator=(const zel_Arc& other);

    zel_Arc* clone() const override;
    // Null when the database refuses the new object.
    zel_Arc* copyPersistent() const override;

    bool isClockwise() const { return isClw != 0; }
    const zel_Point& getMidPoint() const { return pMidP; }
    // The radius: the distance from the centre to the start point.
    double radius() const;
    // 0 to pi.
    zel_Angle includedAngle() const;

    // Cutting an arc is not supported: writes a note to the error file and
    // leaves the arc as it is.
    void cutAt(const zel_Point& point, bool atStart) override;
    // tan(included angle / 4): positive for a clockwise arc, negative for a
    // counter-clockwise one; magnitude 1 for a half circle.
    zel_Float getBulge() const override;
    // Maps the ends, the centre and the point on the arc.
    void transform(const zel_CoordTransform& transformation) override;
    int32_t locatePoint(const zel_Point& point) const override;
    void pointsBetween(const zel_Point& from, const zel_Point& to, vc_Collection<zel_Point>& points) const override;
    void getPoints(vc_Collection<zel_Point>& points) const override;
    // The radial point when the point's angle lies within the arc's, else the
    // nearer end point. A point at the centre is nearest to the start point.
    zel_Float distanceTo(const zel_Point& point, zel_Point& nearest) const override;
    // The point at an arc length from the start (or the end), turning by
    // distance / radius towards the other end.
    zel_Point pointAtDistance(const zel_Float& distance, bool fromStart) const override;
    // The extents of the two end points; the bulge is not considered.
    void getExtents(zel_Point& lower, zel_Point& upper) const override;
    bool intersect(const zel_GeoObject& other, zel_Point& point, zel_ExtendMode otherMode,
                   zel_ExtendMode ownMode) const override;
    // Exchanges the ends and turns the direction over.
    void reverse() override;
    // The arc's share of the signed integral of x dy around a closed chain.
    zel_Float getArea() const override;
    zel_Float getLength() const override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

private:
    // +1 when the arc turns counter-clockwise (in the x-y plane) from its
    // start to its end, -1 when clockwise.
    double turnSense() const;

    char isClw;
    zel_Point pMidP;
    zel_Point pOnArcP;
};

template <>
PClass* PClassObject<zel_Arc>::Pointer();
