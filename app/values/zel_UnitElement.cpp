#include "zel_UnitElement.h"

zel_UnitElement::zel_UnitElement() : pMulFactor(1.0), pAddFactor(0.0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_UnitElement>::Pointer()->vppConstruct(this);
}

zel_UnitElement::zel_UnitElement(const zel_UcString& baseUnit, const zel_UcString& calcUnit, double mulFactor,
                                 double addFactor)
    : pUcBaseUnit(baseUnit), pUcCalcUnit(calcUnit), pMulFactor(mulFactor), pAddFactor(addFactor)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_UnitElement>::Pointer()->vppConstruct(this);
}

zel_UnitElement::zel_UnitElement(const zel_UnitElement& other)
    : zel_PersistentObject(other), pMulFactor(0.0), pAddFactor(0.0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_UnitElement>::Pointer()->vppConstruct(this);
    *this = other;
}

zel_UnitElement::zel_UnitElement(_V_ACT* act) noexcept
    : zel_PersistentObject(act), pBaseUnit(act), pUcBaseUnit(act), pCalcUnit(act), pUcCalcUnit(act), pMulFactor(act),
      pAddFactor(act)
{}

zel_UnitElement::~zel_UnitElement() noexcept(false) {}

zel_UnitElement& zel_UnitElement::operator=(const zel_UnitElement& other)
{
    if (this == &other || !prepareChange())
        return *this;
    pUcBaseUnit = other.pUcBaseUnit;
    pUcCalcUnit = other.pUcCalcUnit;
    pMulFactor = other.pMulFactor;
    pAddFactor = other.pAddFactor;
    return *this;
}

const zel_UcString& zel_UnitElement::setUcBaseUnit(const zel_UcString& unit)
{
    if (prepareChange())
        pUcBaseUnit = unit;
    return pUcBaseUnit;
}

const zel_UcString& zel_UnitElement::setUcCalcUnit(const zel_UcString& unit)
{
    if (prepareChange())
        pUcCalcUnit = unit;
    return pUcCalcUnit;
}

const zel_Float& zel_UnitElement::setMulFactor(const zel_Float& factor)
{
    if (prepareChange())
        pMulFactor = factor;
    return pMulFactor;
}

const zel_Float& zel_UnitElement::setAddFactor(const zel_Float& offset)
{
    if (prepareChange())
        pAddFactor = offset;
    return pAddFactor;
}

bool zel_UnitElement::convertToWideUnits()
{
    try {
        if (!prepareChange())
            return false;
        if (pUcBaseUnit.length() == 0) {
            pUcBaseUnit = pBaseUnit.asChar();
            pBaseUnit.clear();
        }
        if (pUcCalcUnit.length() == 0) {
            pUcCalcUnit = pCalcUnit.asChar();
            pCalcUnit.clear();
        }
    } catch (...) {
        return false;
    }
    return true;
}
