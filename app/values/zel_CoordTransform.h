#pragma once
// zel_CoordTransform: the coordinate transformation with which the geometry
// values move, rotate and scale their points.
//
// A point p is mapped to f·(C·(p + f·T)): the translation T scaled by the
// uniform factor f is added first, then the combined matrix C (the scale S
// times the rotation R) is applied and the result scaled by f. A transient
// value, never stored.

#include "zel_Float.h"
#include "zel_Matrix.h"
#include "zel_Vector.h"

#include <cstdint>

class zel_Angle;
class zel_UnitVector;

class zel_CoordTransform {
public:
    // The identity: T = 0, R = S = C = 1, f = 1, not valid.
    zel_CoordTransform();
    // The identity, then setAxes.
    zel_CoordTransform(const zel_Point& origin, const zel_Vector& xDirection, const zel_Vector& yDirection);
    // The system of an arc: the origin at the centre, the x axis towards p1,
    // the y axis in the plane of p1 and p2 (of p1 and p4 for a half turn),
    // turned over for an angle beyond a half turn.
    zel_CoordTransform(const zel_Point& p1, const zel_Point& p2, const zel_Point& centre, const zel_Point& p4,
                       const zel_Angle& angle);
    zel_CoordTransform(const zel_CoordTransform& other);
    zel_CoordTransform& operator=(const zel_CoordTransform& other);

    // Resets, then takes the origin as T and the axes as the columns of R:
    // x, y (as given, not normalised) and the unit vector of x × y.
    void setAxes(const zel_Point& origin, const zel_Vector& xDirection, const zel_Vector& yDirection);
    void setOrigin(const zel_Point& origin);
    void translate(const zel_Vector& v);
    void multiplyFactor(double factor);
    zel_Float factor() const { return m_factor; }
    zel_Vector translationVector() const { return m_translation; }
    bool isValid() const { return m_valid != 0; }

    // Multiplies the diagonal of S by a, b and c; C = S·R.
    void setScale(double a, double b, double c);
    // The diagonal of C.
    void scaleFactors(zel_Float& a, zel_Float& b, zel_Float& c) const;
    // Drops the z part: T's z becomes 0 and row 2 of C becomes (0, 0, 1).
    void flatten();

    static zel_Matrix rotationX(const zel_Angle& angle);
    static zel_Matrix rotationY(const zel_Angle& angle);
    static zel_Matrix rotationZ(const zel_Angle& angle);
    // Turns R by angle about the axis (right-handed: counter-clockwise when
    // the axis points at the viewer); C = S·R.
    void rotateAbout(const zel_Angle& angle, const zel_Vector& axis);

    // R·R', S·S', C = (S·S')·(R·R'), T + T', f·f', valid of either.
    zel_CoordTransform compose(const zel_CoordTransform& other) const;
    void composeWith(const zel_CoordTransform& other);
    // The transformation that maps every image of mapPoint back to its point.
    zel_CoordTransform inverse() const;

    // For c = 0, 1, 2: elements 4c to 4c+2 hold column c of C, element 4c+3
    // component c of T.
    void toArray(double values[12]) const;
    // Resets, then R = C = the matrix of the array (layout of toArray), T its
    // translation; valid.
    void fromArray(const double values[12]);

    // f·(C·p).
    zel_Vector mapVector(const zel_Point& p) const;
    // f·(C·(p + f·T)).
    zel_Point mapPoint(const zel_Point& p) const;
    // R·p, normalised.
    zel_UnitVector mapDirection(const zel_Point& p) const;

    const zel_Matrix& rotation() const { return m_rotation; }
    const zel_Matrix& scale() const { return m_scale; }
    const zel_Matrix& combined() const { return m_combined; }

private:
    void reset();
    // C = S·R.
    void combine();

    uint8_t m_valid;
    zel_Float m_factor;
    zel_Vector m_translation;
    zel_Matrix m_rotation;
    zel_Matrix m_scale;
    zel_Matrix m_combined;
};
