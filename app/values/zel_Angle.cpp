#include "zel_Angle.h"

zel_Angle zel_Angle::normalized() const noexcept
{
    const zel_Float turns = *this % zel_Float(zel_AngleFullTurn);
    if (double(*this) < -zel_Tolerance)
        return turns + zel_AngleFullTurn;
    return turns;
}

zel_Angle zel_Angle::fromDegrees() const noexcept
{
    const zel_Float radians = zel_Float(double(*this) * double(zel_AngleHalfTurn)) / 180.0;
    return zel_Angle(radians).normalized();
}

zel_Float zel_Angle::toDegrees() const noexcept
{
    return double(normalized()) * 180.0 / double(zel_AngleHalfTurn);
}

bool zel_Angle::isBetween(const zel_Angle& start, const zel_Angle& end) const noexcept
{
    const double a = *this;
    const double s = start;
    const double e = end;
    if (e > s)
        return s <= a && a <= e;
    return a >= s || a <= e;
}
