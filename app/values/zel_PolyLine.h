#pragma once
// zel_PolyLine: a chain of geometry segments (lines and arcs) with the
// interface of zel_GeoObject. The drawn route of a connection line and the
// outline of an assignment area are polylines; most operations walk the
// segments in order and delegate to them.
//
// The polyline owns its segments: clearing, cutting, merging and destroying
// it delete the segment objects it drops, and a polyline handed to append,
// prepend, prependSegments or join gives its segments to the receiver and is
// left empty. Consecutive segments are meant to meet; nothing enforces it.
//
// A stored polyline (persistent, or embedded in a persistent object) links
// its segments in vertex; they are persistent objects of their own. A
// transient polyline holds its segments, transient objects, by address.
//
// The stored start and end points copy the first segment's start and the
// last segment's end; the operations that add, remove or take over segments
// refresh them. isClosed compares them; getStartPoint and getEndPoint read
// the segments.

#include "PLink.h"
#include "zel_GeoObject.h"

#include <cstdint>

class zel_Line;
class zel_Vector;

class zel_PolyLine : public zel_GeoObject {
public:
    // No segments, both points at the origin.
    zel_PolyLine();
    // Copies of the other's segments (persistent ones for a stored polyline).
    zel_PolyLine(const zel_PolyLine& other);
    explicit zel_PolyLine(_V_ACT* act) noexcept : zel_GeoObject(act), vertex(act), m_held(act) {}
    // Deletes the segments.
    ~zel_PolyLine() noexcept(false) override;

    // Replaces the segments by copies of the other's.
    zel_PolyLine& operator=(const zel_PolyLine& other);

    // Drops links to segments that cannot be reached; with repair the links
    // are removed (the polyline is marked changed). True when any was found.
    bool clean(bool repair, int mode) override;

    // --- the segment list ----------------------------------------------------------------------------
    int32_t segmentCount() const;
    // Null outside the list, and for a link that cannot be followed
    // (reported).
    zel_GeoObject* segment(int32_t index) const;
    zel_GeoObject* firstSegment() const;
    zel_GeoObject* lastSegment() const;
    // -1 when the segment is not in the list.
    int32_t indexOf(const zel_GeoObject* segment) const;
    // The first segment that locates the point, else null.
    zel_GeoObject* segmentContaining(const zel_Point& point) const;

    // Links a line or arc at the end, or takes over a polyline's segments
    // with join. Null changes nothing.
    void append(zel_GeoObject* object);
    // Links a line or arc at the front, or takes over a polyline's segments
    // in front. Null changes nothing.
    void prepend(zel_GeoObject* object);
    // Takes over the other's segments, in their order, in front of this
    // polyline's.
    void prependSegments(zel_PolyLine& other);
    // Takes over the other's segments where an end meets, reversing them
    // when needed; appends them as they are when no end meets.
    void join(zel_PolyLine& other);
    // Unlinks the segment without deleting it. Null changes nothing.
    void removeSegment(zel_GeoObject* segment);
    // Deletes every segment, the last first, and empties the list.
    void clearSegments();
    // Joins each segment into its predecessor where the predecessor's
    // mergeWith accepts it, deleting the absorbed segment.
    void mergeCollinear();

    // --- geometry operations -----------------------------------------------------------------------------
    // Cuts the first segment that locates the point and deletes the segments
    // before it (atStart) or after it.
    void cutAt(const zel_Point& point, bool atStart) override;
    zel_Float getBulge() const override;
    void transform(const zel_CoordTransform& transformation) override;
    // 1 when any segment locates the point, else 0.
    int32_t locatePoint(const zel_Point& point) const override;
    // The from point, the vertices passed and the to point; a point the
    // polyline does not locate stands for its start (or end).
    void pointsBetween(const zel_Point& from, const zel_Point& to, vc_Collection<zel_Point>& points) const override;
    // The vertices, each junction once.
    void getPoints(vc_Collection<zel_Point>& points) const override;
    // The nearest segment's distance (of equal ones the earlier segment); for
    // an empty polyline the reciprocal of the tolerance, nearest untouched.
    zel_Float distanceTo(const zel_Point& point, zel_Point& nearest) const override;
    void getExtents(zel_Point& lower, zel_Point& upper) const override;
    bool intersect(const zel_GeoObject& other, zel_Point& point, zel_ExtendMode otherMode,
                   zel_ExtendMode ownMode) const override;
    // Reverses every segment and their order.
    void reverse() override;
    // The enclosed area of a closed polyline (0 when it is open); arcs count
    // with their own terms.
    zel_Float getArea() const override;
    zel_Float getLength() const override;
    // Also moves the last segment's end point.
    zel_Point& setEndPoint(const zel_Point& point) override;
    // The last segment's end point; the origin without segments.
    const zel_Point& getEndPoint() const override;
    // Also moves the first segment's start point.
    zel_Point& setStartPoint(const zel_Point& point) override;
    // The first segment's start point; the origin without segments.
    const zel_Point& getStartPoint() const override;

    // --- further queries -----------------------------------------------------------------------------------
    // The stored start and end point are equal.
    bool isClosed() const;
    // Same count and, index by index, equal ends and bulges.
    bool operator==(const zel_PolyLine& other) const;
    bool operator!=(const zel_PolyLine& other) const { return !(*this == other); }
    // Whether the point lies inside (or on) the outline in the x-y plane;
    // arcs count as their chords.
    bool containsPoint(const zel_Point& point) const;
    // How a direction at a point of the polyline relates to it: 0 the point
    // is not on it, 1 against the segment's direction, 2 along it, 3 across
    // it or at an inner junction.
    int32_t connectionSense(const zel_Point& point, const zel_Vector& direction) const;
    // The point at a length along the polyline from its start (or end); the
    // origin beyond its length.
    zel_Point pointAtLength(const zel_Float& length, bool fromStart) const;
    // The length along the polyline from its start to the point; false (and
    // 0) when no segment holds the point.
    bool lengthTo(const zel_Point& point, zel_Float& length) const;
    // Every segment is a line within tolerance of the first one's direction.
    bool isStraight(const zel_Float& tolerance) const;
    // Appends, in polyline order, the run of lines around the point that are
    // parallel or antiparallel to direction within tolerance.
    void collectStraightRun(const zel_Vector& direction, const zel_Point& point, const zel_Float& tolerance,
                            vc_Collection<zel_Line>& lines) const;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

private:
    bool holdsLinks() const { return is_persistent() != 0; }
    // The segment at index; a link that cannot be followed throws.
    zel_GeoObject* reach(int32_t index) const;
    void linkAt(int32_t position, zel_GeoObject* object);
    void unlinkAt(int32_t position);
    void unlinkAll();
    // Removes the segment from the list and deletes it.
    void dropSegment(zel_GeoObject* segment);
    // Copies the first segment's start and the last segment's end into the
    // stored points (the origin for both when there is none).
    void refreshEndPoints();

    LinkVstr<zel_GeoObject> vertex;
    // The segments of a transient polyline, by address. Not stored.
    Vstr<zel_GeoObject*> m_held;
};

template <>
PClass* PClassObject<zel_PolyLine>::Pointer();
