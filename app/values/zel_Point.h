#pragma once
// zel_Point: a persistent point with three coordinates.
//
// Points are embedded in stored objects (the ends and centres of curves, the
// origins of CAD-side objects) and used as plain values in geometric
// computations. Comparisons use the system's tolerance of 1.1e-10.
//
// The coordinate setters and getters are virtual, so that a unit vector can
// keep itself at length 1; the operations below read and write coordinates
// through them, except where a comment says the stored values are used. Every
// change asks prepareChange first and changes nothing when it is refused; a
// finished change calls noteChangeDone.

#include "zel_Angle.h"
#include "zel_PersistentObject.h"

class zel_Vector;
class zel_FloatVector;

class zel_Point : public zel_PersistentObject {
public:
    // (0, 0, 0).
    zel_Point();
    zel_Point(double x, double y, double z);
    zel_Point(const zel_Point& other);
    // Elements 0 to 2 of a vector of more than two elements; a shorter vector
    // gives (0, 0, 0).
    explicit zel_Point(const zel_FloatVector& v);
    // Activation: the stored coordinates stay as the database put them.
    explicit zel_Point(_V_ACT* act) noexcept : zel_PersistentObject(act) {}
    ~zel_Point() noexcept(false) override;

    // --- virtual operations after those of the persistent base ----------------------------------------
    virtual void setX(double x);
    virtual double x() const;
    virtual void setY(double y);
    virtual double y() const;
    virtual void setZ(double z);
    virtual double z() const;

    // Copies the stored coordinates of another point.
    zel_Point& operator=(const zel_Point& other);
    // The vector's coordinates through the setters.
    zel_Point& operator=(const zel_Vector& v);
    // Elements 0 to 2 through the setters; nothing for a vector of fewer than
    // three elements.
    zel_Point& operator=(const zel_FloatVector& v);

    zel_Point operator-(const zel_Point& other) const;
    zel_Point operator+(const zel_Vector& v) const;
    zel_Point operator*(double factor) const;
    zel_Point& operator+=(const zel_Vector& v);
    zel_Point& operator-=(const zel_Point& other);
    zel_Point& operator*=(double factor);

    // Euclidean distance of the stored coordinates.
    double distance(const zel_Point& other) const;
    // True when d is greater than the distance.
    bool isNear(const zel_Point& other, double d) const;
    double length() const;
    double dot(const zel_Point& other) const;
    // Whether this point lies on the plane n·p = d.
    bool isOnPlane(const zel_Point& n, double d) const;
    // Every stored coordinate within the tolerance.
    bool operator==(const zel_Point& other) const;
    // The difference is shorter than the tolerance.
    bool coincides(const zel_Point& other) const;
    // By x, then y, then z (stored coordinates): at the first coordinate that
    // differs by more than tolerance, 1 when this one's is the greater, else
    // -1; 0 when none does.
    int compare(const zel_Point& other, double tolerance) const;
    bool operator>=(const zel_Point& other) const;
    bool operator>(const zel_Point& other) const;
    bool operator<=(const zel_Point& other) const;
    bool operator<(const zel_Point& other) const;

    // True when this point lies on the segment from a to b (the distance a-b
    // is at least the sum of the distances to a and b, within the tolerance).
    // Otherwise false, with the nearer end in nearer and its distance in
    // distance (a only when b is strictly farther).
    bool liesBetween(const zel_Point& a, const zel_Point& b, zel_Point& nearer, double& distance) const;
    // The distance to the straight line through a and b, with the foot of the
    // perpendicular in foot (a when a and b coincide).
    double distanceToLine(const zel_Point& a, const zel_Point& b, zel_Point& foot) const;
    // Each coordinate divided by the length; not defined for the null vector.
    zel_Vector direction() const;
    // The angle between this and other as vectors, 0 to pi; 0 when either
    // has no length.
    zel_Angle angleTo(const zel_Point& other) const;

    // This point read as (radius, azimuth, elevation).
    zel_Point sphericalToCartesian() const;
    // This point read as (radius, angle, height).
    zel_Point cylindricalToCartesian() const;
    // (radius, angle, height); the angle lies in [0, pi] for y >= tolerance
    // and in [pi, 2 pi] otherwise, so the positive x axis gets 2 pi.
    zel_Point toCylindrical() const;
    // (radius, azimuth, elevation); the origin for a point at the origin.
    zel_Point toSpherical() const;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // Writes the three stored coordinates without asking anyone.
    void storeCoordinates(double x, double y, double z)
    {
        pXValue = x;
        pYValue = y;
        pZValue = z;
    }

    o_double pXValue;
    o_double pYValue;
    o_double pZValue;
};

template <>
PClass* PClassObject<zel_Point>::Pointer();
