#pragma once
// zel_Angle: a zel_Float that holds an angle in radians.
//
// Arithmetic on angles gives angles and does not normalise; normalized maps
// an angle into one turn, from 0 up to the full turn.

#include "zel_Float.h"

class zel_Angle : public zel_Float {
public:
    constexpr zel_Angle() noexcept = default;
    constexpr zel_Angle(double radians) noexcept : zel_Float(radians) {}
    constexpr zel_Angle(const zel_Float& radians) noexcept : zel_Float(radians) {}
    explicit zel_Angle(_V_ACT* act) noexcept : zel_Float(act) {}

    zel_Angle& operator=(const zel_Float& radians) noexcept
    {
        zel_Float::operator=(radians);
        return *this;
    }
    zel_Angle& operator=(double radians) noexcept
    {
        zel_Float::operator=(radians);
        return *this;
    }

    // The double forms also take angles and numbers (angle + angle is an
    // angle); the templates keep int literals unambiguous.
    zel_Angle operator-(const zel_Angle& b) const noexcept { return double(*this) - double(b); }
    zel_Angle operator-(double b) const noexcept { return double(*this) - b; }
    zel_Angle operator+(double b) const noexcept { return double(*this) + b; }
    zel_Angle operator*(double b) const noexcept { return double(*this) * b; }
    template <zel_Arithmetic T>
    zel_Angle operator-(T b) const noexcept
    {
        return double(*this) - double(b);
    }
    template <zel_Arithmetic T>
    zel_Angle operator+(T b) const noexcept
    {
        return double(*this) + double(b);
    }
    template <zel_Arithmetic T>
    zel_Angle operator*(T b) const noexcept
    {
        return double(*this) * double(b);
    }

    // Into one turn. The remainder by the full turn, plus a full turn for an
    // angle below -tolerance: -0.5 gives 2 pi - 0.5, 7 gives 7 - 2 pi; a
    // negative whole number of turns gives the full turn, a positive one 0.
    zel_Angle normalized() const noexcept;
    // This value read as degrees, in radians, normalised.
    zel_Angle fromDegrees() const noexcept;
    // The normalised angle in degrees.
    zel_Float toDegrees() const noexcept;
    // Whether this angle lies from start to end, counter-clockwise; without
    // tolerance. A range whose end is not above its start passes through
    // zero; equal bounds take every angle.
    bool isBetween(const zel_Angle& start, const zel_Angle& end) const noexcept;
};

// The angle constants.
inline constexpr zel_Angle zel_AngleZero{0.0};
inline constexpr zel_Angle zel_AngleQuarterTurn{1.5707963267948966};
inline constexpr zel_Angle zel_AngleHalfTurn{3.141592653589793};
inline constexpr zel_Angle zel_AngleThreeQuarterTurns{4.71238898038469};
inline constexpr zel_Angle zel_AngleFullTurn{6.283185307179586};
