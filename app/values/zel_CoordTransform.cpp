#include "zel_CoordTransform.h"

#include "zel_Angle.h"
#include "zel_GlobalValues.h"
#include "zel_UnitVector.h"

#include <cmath>

namespace {

zel_Matrix identity3()
{
    return zel_Matrix(3, 3);
}

// M·p for a 3 × 3 matrix.
void apply(const zel_Matrix& m, double px, double py, double pz, double out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = double(m.get(r, 0)) * px + double(m.get(r, 1)) * py + double(m.get(r, 2)) * pz;
}

// The inverse of a 3 × 3 matrix by its cofactors. A singular matrix has no
// inverse; like the reciprocals of a zero scale, the plain division then
// gives infinite or undefined elements.
zel_Matrix inverse3(const zel_Matrix& m)
{
    auto e = [&m](int r, int c) { return double(m.get(r, c)); };
    const double c00 = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
    const double c01 = e(1, 2) * e(2, 0) - e(1, 0) * e(2, 2);
    const double c02 = e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0);
    const double det = e(0, 0) * c00 + e(0, 1) * c01 + e(0, 2) * c02;
    zel_Matrix inv(3, 3);
    inv.set(0, 0, c00 / det);
    inv.set(1, 0, c01 / det);
    inv.set(2, 0, c02 / det);
    inv.set(0, 1, (e(0, 2) * e(2, 1) - e(0, 1) * e(2, 2)) / det);
    inv.set(1, 1, (e(0, 0) * e(2, 2) - e(0, 2) * e(2, 0)) / det);
    inv.set(2, 1, (e(0, 1) * e(2, 0) - e(0, 0) * e(2, 1)) / det);
    inv.set(0, 2, (e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1)) / det);
    inv.set(1, 2, (e(0, 2) * e(1, 0) - e(0, 0) * e(1, 2)) / det);
    inv.set(2, 2, (e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0)) / det);
    return inv;
}

// The turn by the angle in the plane of axes a and b (a before b), from a to b: the other axis stays.
zel_Matrix planeRotation(const zel_Angle& angle, int a, int b)
{
    const double c = std::cos(double(angle)), s = std::sin(double(angle));
    zel_Matrix m(3, 3);
    m.set(a, a, c);
    m.set(a, b, -s);
    m.set(b, a, s);
    m.set(b, b, c);
    return m;
}

}  // namespace

zel_CoordTransform::zel_CoordTransform() : m_valid(0), m_factor(1.0), m_rotation(3, 3), m_scale(3, 3), m_combined(3, 3)
{
    reset();
}

zel_CoordTransform::zel_CoordTransform(const zel_Point& origin, const zel_Vector& xDirection,
                                       const zel_Vector& yDirection)
    : zel_CoordTransform()
{
    setAxes(origin, xDirection, yDirection);
}

zel_CoordTransform::zel_CoordTransform(const zel_Point& p1, const zel_Point& p2, const zel_Point& centre,
                                       const zel_Point& p4, const zel_Angle& angle)
    : zel_CoordTransform()
{
    zel_Float a = angle;
    if (double(a) < -zel_Tolerance)
        a = -double(a);
    const zel_Vector u(p1 - centre);
    const zel_Vector w(a == zel_AngleHalfTurn ? p4 - centre : p2 - centre);
    const zel_Vector n = u.cross(w);
    const zel_UnitVector yDirection(double(a) > double(zel_AngleHalfTurn) + zel_Tolerance ? u.cross(n) : n.cross(u));
    const zel_UnitVector xDirection(u);
    setAxes(centre, xDirection, yDirection);
}

zel_CoordTransform::zel_CoordTransform(const zel_CoordTransform& other)
    : m_valid(other.m_valid), m_factor(other.m_factor), m_translation(other.m_translation),
      m_rotation(other.m_rotation), m_scale(other.m_scale), m_combined(other.m_combined)
{}

zel_CoordTransform& zel_CoordTransform::operator=(const zel_CoordTransform& other)
{
    if (this == &other)
        return *this;
    m_rotation = other.m_rotation;
    m_translation = other.m_translation;
    m_factor = other.m_factor;
    m_valid = other.m_valid;
    m_scale = other.m_scale;
    m_combined = other.m_combined;
    return *this;
}

void zel_CoordTransform::reset()
{
    m_translation = zel_GlobalValues::nullVector();
    m_rotation = identity3();
    m_scale = identity3();
    m_combined = identity3();
    m_factor = 1.0;
    m_valid = 0;
}

void zel_CoordTransform::combine()
{
    m_combined = m_scale * m_rotation;
}

void zel_CoordTransform::setAxes(const zel_Point& origin, const zel_Vector& xDirection, const zel_Vector& yDirection)
{
    const zel_UnitVector zDirection(xDirection.cross(yDirection));
    reset();
    const zel_Vector* axes[3] = {&xDirection, &yDirection, &zDirection};
    for (int c = 0; c < 3; ++c) {
        m_rotation.set(0, c, axes[c]->x());
        m_rotation.set(1, c, axes[c]->y());
        m_rotation.set(2, c, axes[c]->z());
    }
    m_valid = 1;
    m_translation = origin;
    combine();
}

void zel_CoordTransform::setOrigin(const zel_Point& origin)
{
    m_translation = origin;
}

void zel_CoordTransform::translate(const zel_Vector& v)
{
    m_translation = zel_Vector(m_translation + v);
}

void zel_CoordTransform::multiplyFactor(double factor)
{
    m_factor *= factor;
}

void zel_CoordTransform::setScale(double a, double b, double c)
{
    m_scale.set(0, 0, double(m_scale.get(0, 0)) * a);
    m_scale.set(1, 1, double(m_scale.get(1, 1)) * b);
    m_scale.set(2, 2, double(m_scale.get(2, 2)) * c);
    combine();
}

void zel_CoordTransform::scaleFactors(zel_Float& a, zel_Float& b, zel_Float& c) const
{
    a = m_combined.get(0, 0);
    b = m_combined.get(1, 1);
    c = m_combined.get(2, 2);
}

void zel_CoordTransform::flatten()
{
    m_translation.setZ(0.0);
    m_combined.set(2, 0, 0.0);
    m_combined.set(2, 1, 0.0);
    m_combined.set(2, 2, 1.0);
}

zel_Matrix zel_CoordTransform::rotationX(const zel_Angle& angle)
{
    return planeRotation(angle, 1, 2);
}

// The sign pattern is the system's own: it turns clockwise about y, seen with
// the y axis pointing at the viewer.
zel_Matrix zel_CoordTransform::rotationY(const zel_Angle& angle)
{
    return planeRotation(angle, 0, 2);
}

zel_Matrix zel_CoordTransform::rotationZ(const zel_Angle& angle)
{
    return planeRotation(angle, 0, 1);
}

// The rotation about a unit axis k by an angle t (Rodrigues):
// cos t·I + sin t·[k]x + (1 - cos t)·k·kᵀ. An axis without length has no
// direction to turn about; it turns about z, the normal of the drawing plane.
void zel_CoordTransform::rotateAbout(const zel_Angle& angle, const zel_Vector& axis)
{
    double kx = 0.0, ky = 0.0, kz = 1.0;
    const double len = axis.length();
    if (len > zel_Tolerance) {
        kx = axis.x() / len;
        ky = axis.y() / len;
        kz = axis.z() / len;
    }
    const double c = std::cos(double(angle)), s = std::sin(double(angle)), v = 1.0 - c;
    zel_Matrix turn(3, 3);
    turn.set(0, 0, c + kx * kx * v);
    turn.set(0, 1, kx * ky * v - kz * s);
    turn.set(0, 2, kx * kz * v + ky * s);
    turn.set(1, 0, ky * kx * v + kz * s);
    turn.set(1, 1, c + ky * ky * v);
    turn.set(1, 2, ky * kz * v - kx * s);
    turn.set(2, 0, kz * kx * v - ky * s);
    turn.set(2, 1, kz * ky * v + kx * s);
    turn.set(2, 2, c + kz * kz * v);
    m_rotation *= turn;
    m_valid = 1;
    combine();
}

zel_CoordTransform zel_CoordTransform::compose(const zel_CoordTransform& other) const
{
    zel_CoordTransform result(*this);
    result.composeWith(other);
    return result;
}

void zel_CoordTransform::composeWith(const zel_CoordTransform& other)
{
    m_rotation *= other.m_rotation;
    m_scale *= other.m_scale;
    combine();
    m_translation = zel_Vector(m_translation + other.m_translation);
    m_factor *= other.m_factor;
    m_valid |= other.m_valid;
}

// mapPoint gives q = f·C·p + f²·C·T, so p = (1/f)·C⁻¹·q - f·T. In the same
// form that is the factor 1/f, the matrix C⁻¹ and the translation -f³·C·T.
zel_CoordTransform zel_CoordTransform::inverse() const
{
    zel_CoordTransform n;
    n.m_rotation = inverse3(m_rotation);
    for (int i = 0; i < 3; ++i)
        n.m_scale.set(i, i, 1.0 / double(m_scale.get(i, i)));
    n.m_combined = inverse3(m_combined);
    const double f = m_factor;
    // mapVector of T is f·C·T.
    n.m_translation = mapVector(m_translation) * (-f * f);
    n.m_factor = 1.0 / f;
    n.m_valid = m_valid;
    return n;
}

void zel_CoordTransform::toArray(double values[12]) const
{
    const double t[3] = {m_translation.x(), m_translation.y(), m_translation.z()};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r)
            values[4 * c + r] = m_combined.get(r, c);
        values[4 * c + 3] = t[c];
    }
}

void zel_CoordTransform::fromArray(const double values[12])
{
    reset();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_rotation.set(r, c, values[4 * c + r]);
    m_translation = zel_Vector(values[3], values[7], values[11]);
    m_combined = m_rotation;
    m_valid = 1;
}

zel_Vector zel_CoordTransform::mapVector(const zel_Point& p) const
{
    double out[3];
    apply(m_combined, p.x(), p.y(), p.z(), out);
    const double f = m_factor;
    return zel_Vector(f * out[0], f * out[1], f * out[2]);
}

zel_Point zel_CoordTransform::mapPoint(const zel_Point& p) const
{
    const double f = m_factor;
    double out[3];
    apply(m_combined, p.x() + f * m_translation.x(), p.y() + f * m_translation.y(), p.z() + f * m_translation.z(), out);
    return zel_Point(f * out[0], f * out[1], f * out[2]);
}

zel_UnitVector zel_CoordTransform::mapDirection(const zel_Point& p) const
{
    double out[3];
    apply(m_rotation, p.x(), p.y(), p.z(), out);
    return zel_UnitVector(out[0], out[1], out[2]);
}
