// Source unit OUNITVEC: the persistent unit vector.

#include "zel_UnitVector.h"

#include "PError.h"
#include "zel_ValuesDetail.h"

#include <cmath>
#include <cstddef>

namespace {

const char kUnitVectorUnit[] = "OUNITVEC";

}  // namespace

zel_UnitVector::zel_UnitVector()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_UnitVector>::Pointer()->vppConstruct(this);
}

// The vector constructor sets the three numbers as a plain vector (its setters
// do not normalise); one normalisation follows.
zel_UnitVector::zel_UnitVector(double x, double y, double z) : zel_Vector(x, y, z)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_UnitVector>::Pointer()->vppConstruct(this);
    normalize();
}

zel_UnitVector::zel_UnitVector(const zel_Vector& v)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_UnitVector>::Pointer()->vppConstruct(this);
    *this = v;
}

zel_UnitVector::zel_UnitVector(const zel_UnitVector& other) : zel_Vector()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_UnitVector>::Pointer()->vppConstruct(this);
    if (!prepareChange())
        return;
    storeCoordinates(other.pXValue, other.pYValue, other.pZValue);
    noteChangeDone();
}

zel_UnitVector::~zel_UnitVector() noexcept(false) {}

void zel_UnitVector::setX(double x)
{
    zel_Point::setX(x);
    normalize();
}

double zel_UnitVector::x() const
{
    return pXValue;
}

void zel_UnitVector::setY(double y)
{
    zel_Point::setY(y);
    normalize();
}

double zel_UnitVector::y() const
{
    return pYValue;
}

void zel_UnitVector::setZ(double z)
{
    zel_Point::setZ(z);
    normalize();
}

double zel_UnitVector::z() const
{
    return pZValue;
}

zel_UnitVector& zel_UnitVector::operator=(const zel_Vector& v)
{
    if (!prepareChange())
        return *this;
    // The components as they are, through the point's setters, which do not
    // normalise in between.
    const double vx = v.x(), vy = v.y(), vz = v.z();
    zel_Point::setX(vx);
    zel_Point::setY(vy);
    zel_Point::setZ(vz);
    normalize();
    noteChangeDone();
    return *this;
}

zel_UnitVector& zel_UnitVector::operator=(const zel_UnitVector& other)
{
    return *this = static_cast<const zel_Vector&>(other);
}

zel_UnitVector* zel_UnitVector::persistentCopy() const
{
    try {
        return new (PClassObject<zel_UnitVector>::Pointer()) zel_UnitVector(*this);
    } catch (const PError& e) {
        zel_detail::reportCaughtDatabaseLine(e, kUnitVectorUnit, 118, std::size_t(-1));
    }
    return nullptr;
}

// Writes the stored coordinates directly and does not report the change
// done: it is always part of a change that does.
void zel_UnitVector::normalize()
{
    if (!prepareChange())
        return;
    const double len = std::sqrt(pXValue * pXValue + pYValue * pYValue + pZValue * pZValue);
    if (std::fabs(len) <= zel_Tolerance)
        return;
    storeCoordinates(pXValue / len, pYValue / len, pZValue / len);
}
