#pragma once
// zel_UnitVector: a vector that keeps itself at length 1.
//
// Every coordinate setter normalises afterwards, so setting the three
// coordinates one after another does not in general give the normalised
// triple; the constructor with three numbers and the assignment from a vector
// take all three and normalise once. The null vector stays null.

#include "zel_Vector.h"

class zel_UnitVector : public zel_Vector {
public:
    // (0, 0, 0), not normalised.
    zel_UnitVector();
    zel_UnitVector(double x, double y, double z);
    explicit zel_UnitVector(const zel_Vector& v);
    // The coordinates as they are, not normalised again.
    zel_UnitVector(const zel_UnitVector& other);
    explicit zel_UnitVector(_V_ACT* act) noexcept : zel_Vector(act) {}
    ~zel_UnitVector() noexcept(false) override;

    void setX(double x) override;
    double x() const override;
    void setY(double y) override;
    double y() const override;
    void setZ(double z) override;
    double z() const override;

    using zel_Vector::operator=;
    // The vector's three components, then one normalisation.
    zel_UnitVector& operator=(const zel_Vector& v);
    zel_UnitVector& operator=(const zel_UnitVector& other);

    // A new persistent copy, not normalised again; null on a database error
    // (reported).
    zel_UnitVector* persistentCopy() const;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

private:
    void normalize();
};

template <>
PClass* PClassObject<zel_UnitVector>::Pointer();
