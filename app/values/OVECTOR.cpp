// Source unit OVECTOR: the persistent vector.

#include "zel_Vector.h"

#include "PError.h"
#include "zel_FloatVector.h"
#include "zel_UnitVector.h"
#include "zel_ValuesDetail.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

const char kVectorUnit[] = "OVECTOR";

}  // namespace

zel_Vector::zel_Vector()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_Vector>::Pointer()->vppConstruct(this);
    setX(0.0);
    setY(0.0);
    setZ(0.0);
}

zel_Vector::zel_Vector(double x, double y, double z)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_Vector>::Pointer()->vppConstruct(this);
    setX(x);
    setY(y);
    setZ(z);
}

zel_Vector::zel_Vector(const zel_Point& p)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_Vector>::Pointer()->vppConstruct(this);
    setX(p.x());
    setY(p.y());
    setZ(p.z());
}

zel_Vector::zel_Vector(const zel_Vector& other) : zel_Point()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_Vector>::Pointer()->vppConstruct(this);
    *this = other;
}

zel_Vector::zel_Vector(const zel_FloatVector& v)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_Vector>::Pointer()->vppConstruct(this);
    if (!prepareChange())
        return;
    if (v.size() > 2) {
        setX(*v.element(0));
        setY(*v.element(1));
        setZ(*v.element(2));
    }
    noteChangeDone();
}

zel_Vector::~zel_Vector() noexcept(false) {}

zel_Vector& zel_Vector::operator=(const zel_Vector& other)
{
    zel_Point::operator=(other);
    return *this;
}

zel_Vector zel_Vector::cross(const zel_Vector& other) const
{
    const double ax = x(), ay = y(), az = z();
    const double bx = other.x(), by = other.y(), bz = other.z();
    return zel_Vector(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx);
}

zel_Vector zel_Vector::operator*(double factor) const
{
    return zel_Vector(x() * factor, y() * factor, z() * factor);
}

zel_Vector zel_Vector::unit() const
{
    const double l = length();
    return l > 0 ? zel_Vector(x() / l, y() / l, z() / l) : zel_Vector();
}

double zel_Vector::angle(const zel_Vector& other) const
{
    return double(angleTo(other));
}

bool zel_Vector::isParallel(const zel_Vector& other) const
{
    const zel_UnitVector u(*this);
    const zel_UnitVector v(other);
    return u.coincides(v) || u.coincides(v * -1.0);
}

zel_Vector* zel_Vector::persistentCopy() const
{
    try {
        return new (PClassObject<zel_Vector>::Pointer()) zel_Vector(*this);
    } catch (const PError& e) {
        zel_detail::reportCaughtDatabaseLine(e, kVectorUnit, 159, std::size_t(-1));
    }
    return nullptr;
}
