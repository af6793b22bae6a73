#pragma once
// zel_Vector: a zel_Point read as a displacement or a direction. It stores
// nothing of its own.

#include "zel_Point.h"

class zel_Vector : public zel_Point {
public:
    // (0, 0, 0).
    zel_Vector();
    zel_Vector(double x, double y, double z);
    explicit zel_Vector(const zel_Point& p);
    zel_Vector(const zel_Vector& other);
    // Elements 0 to 2 of a vector of more than two elements; a shorter vector
    // gives (0, 0, 0).
    explicit zel_Vector(const zel_FloatVector& v);
    explicit zel_Vector(_V_ACT* act) noexcept : zel_Point(act) {}
    ~zel_Vector() noexcept(false) override;

    using zel_Point::operator=;
    // The components through the setters.
    zel_Vector& operator=(const zel_Vector& other);

    // this × other.
    zel_Vector cross(const zel_Vector& other) const;
    zel_Vector operator*(double factor) const;
    // The vector times the factor (the same as operator*).
    zel_Vector scaled(double factor) const { return *this * factor; }
    // The vector divided by its length; the null vector stays null.
    zel_Vector unit() const;
    // The angle to the other vector in radians, as angleTo gives it: the
    // arc cosine of the dot product over both lengths, a cosine beyond
    // +-0.99999999989 taken as +-1 (parallel vectors make the angle 0); 0
    // when either length is at most 1.1e-10.
    double angle(const zel_Vector& other) const;
    // The normalised vectors coincide, or one coincides with the other's
    // opposite.
    bool isParallel(const zel_Vector& other) const;
    // A new persistent copy in the session's default database; null on a
    // database error (reported).
    zel_Vector* persistentCopy() const;

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

template <>
PClass* PClassObject<zel_Vector>::Pointer();
