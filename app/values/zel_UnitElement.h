#pragma once
// zel_UnitElement: how a unit of calculation (mm, ft) relates to its base unit
// (m). A value v in the calculation unit is v * mulFactor + addFactor in the
// base unit.
//
// Every definition and project database holds its elements in its global
// elements, sorted and found by the wide calculation unit (case-sensitive,
// at most one element per unit). The narrow texts are kept only for
// databases of older versions; convertToWideUnits moves them over.
//
// Changes ask prepareChange first and change nothing when it says no; the
// setters answer the field either way.

#include "zel_Float.h"
#include "zel_PersistentObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

class zel_UnitElement : public zel_PersistentObject {
public:
    // Empty texts, factor 1, offset 0.
    zel_UnitElement();
    // The narrow texts stay empty.
    zel_UnitElement(const zel_UcString& baseUnit, const zel_UcString& calcUnit, double mulFactor, double addFactor);
    // Empty texts, factor 0 and offset 0, then the assignment; a refused
    // assignment leaves those.
    zel_UnitElement(const zel_UnitElement& other);
    explicit zel_UnitElement(_V_ACT* act) noexcept;
    ~zel_UnitElement() noexcept(false) override;

    // Copies the wide texts and the numbers, not the narrow texts.
    zel_UnitElement& operator=(const zel_UnitElement& other);

    const zel_UcString& ucBaseUnit() const noexcept { return pUcBaseUnit; }
    const zel_UcString& ucCalcUnit() const noexcept { return pUcCalcUnit; }
    const zel_UcString& setUcBaseUnit(const zel_UcString& unit);
    const zel_UcString& setUcCalcUnit(const zel_UcString& unit);

    const zel_Float& mulFactor() const noexcept { return pMulFactor; }
    const zel_Float& addFactor() const noexcept { return pAddFactor; }
    const zel_Float& setMulFactor(const zel_Float& factor);
    const zel_Float& setAddFactor(const zel_Float& offset);

    // The update of old databases: an empty wide unit takes the narrow one
    // (widened from the ANSI code page), which is emptied. False when the
    // element may not change or an error occurred.
    bool convertToWideUnits();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_String pBaseUnit;
    zel_UcString pUcBaseUnit;
    zel_String pCalcUnit;
    zel_UcString pUcCalcUnit;
    zel_Float pMulFactor;
    zel_Float pAddFactor;
};

template <>
PClass* PClassObject<zel_UnitElement>::Pointer();
