#pragma once
// zel_PropertyFormat: the display format of property values; its name is the
// inherited pName.

#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

class zel_PropertyFormat : public zel_PropertyObject {
public:
    // The number format "@.@@", no unit.
    zel_PropertyFormat();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_PropertyFormat(_V_ACT* act);
    zel_PropertyFormat(const zel_PropertyFormat&) = delete;
    zel_PropertyFormat& operator=(const zel_PropertyFormat&) = delete;
    ~zel_PropertyFormat() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_String pUnit;
    // The unit shown unless the unit system is imperial.
    zel_UcString pUcUnit;
    zel_String pFormat;
    zel_TokenString pSheets;
    zel_UcString pUcUnitImperial;
    zel_String pFormatImperial;
};

template <>
PClass* PClassObject<zel_PropertyFormat>::Pointer();
