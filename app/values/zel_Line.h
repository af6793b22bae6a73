#pragma once
// zel_Line: the straight segment from its start point to its end point, and
// the intersection logic of the geometry family: in the drawing plane with
// extension modes and a measure of how far the segments must be extended or
// trimmed, in space, and with a polyline by walking its segments.

#include "zel_GeoObject.h"

class zel_Line : public zel_GeoObject {
public:
    // Both points at the origin.
    zel_Line();
    zel_Line(const zel_Point& start, const zel_Point& end);
    zel_Line(const zel_Line& other);
    explicit zel_Line(_V_ACT* act) noexcept : zel_GeoObject(act) {}
    ~zel_Line() noexcept(false) override;

    zel_Line& operator=(const zel_Line& other);

    zel_Line* clone() const override;
    // Null when the database refuses the new object.
    zel_Line* copyPersistent() const override;

    // With a line or a polyline; position along a line t, on this line s.
    // The point is the other line's start plus t times its direction; the
    // gap sums, for each line, the distance by which it must be extended
    // (or, in a TRIM mode, trimmed) to reach the point. For two lines the
    // point and gap are written whether or not the modes accept them; for
    // parallel lines nothing is written.
    bool intersect2D(const zel_GeoObject& other, zel_Point& point, zel_Float& gap, zel_ExtendMode otherMode,
                     zel_ExtendMode ownMode) const override;
    // Joins a following line that runs in the same direction (or either
    // without length): this end point becomes the other's end point.
    bool mergeWith(zel_GeoObject& other) override;
    zel_Float getBulge() const override;
    // A point counts as on the line when its distances to the ends add up to
    // the length within 1e-4 (and, with a CAD host, when the host maps that
    // deviation below 1e-4).
    int32_t locatePoint(const zel_Point& point) const override;
    void pointsBetween(const zel_Point& from, const zel_Point& to, vc_Collection<zel_Point>& points) const override;
    void getPoints(vc_Collection<zel_Point>& points) const override;
    zel_Float distanceTo(const zel_Point& point, zel_Point& nearest) const override;
    // A line without length gives its start (or end) point.
    zel_Point pointAtDistance(const zel_Float& distance, bool fromStart) const override;
    void getExtents(zel_Point& lower, zel_Point& upper) const override;
    // With a line or a polyline, in three coordinates with the tolerance 1e-4.
    bool intersect(const zel_GeoObject& other, zel_Point& point, zel_ExtendMode otherMode,
                   zel_ExtendMode ownMode) const override;
    // Start x times the rise plus half the run times the rise: the trapezoid
    // between the segment and the y axis, signed by the direction of travel.
    zel_Float getArea() const override;
    zel_Float getLength() const override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

private:
    bool intersectLine2D(const zel_GeoObject& other, zel_Point& point, zel_Float& gap, zel_ExtendMode otherMode,
                         zel_ExtendMode ownMode) const;
    bool intersectLine3D(const zel_GeoObject& other, zel_Point& point, zel_ExtendMode otherMode,
                         zel_ExtendMode ownMode) const;
};

template <>
PClass* PClassObject<zel_Line>::Pointer();
