#pragma once
// ow_TypeManager: the registry that gives each object-type code of a database
// its number.

#include "PLink.h"
#include "VEList.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"

class zel_String;

class ow_TypeManager : public zel_PropertyObject {
public:
    // No type code; the last number given is 0.
    ow_TypeManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_TypeManager(_V_ACT* act);
    ow_TypeManager(const ow_TypeManager&) = delete;
    ow_TypeManager& operator=(const ow_TypeManager&) = delete;
    ~ow_TypeManager() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // The type codes, sorted byte by byte.
    LinkVstr<zel_String> pTypeNameList;
    // The number of the code at the same position.
    VEList<o_2b> pTypeNrList;
    o_2b pLastValue;
};

template <>
PClass* PClassObject<ow_TypeManager>::Pointer();
