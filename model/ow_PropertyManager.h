#pragma once
// ow_PropertyManager: the holder of a database's property definitions.

#include "PLink.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"

class ow_PropertyDefinition;

class ow_PropertyManager : public zel_PropertyObject {
public:
    // No definition; the definition database's manager is looked up on first use.
    ow_PropertyManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_PropertyManager(_V_ACT* act);
    ow_PropertyManager(const ow_PropertyManager&) = delete;
    ow_PropertyManager& operator=(const ow_PropertyManager&) = delete;
    ~ow_PropertyManager() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // Sorted by object-type code, then by property name, byte by byte in narrow form.
    LinkVstr<ow_PropertyDefinition> pPropDefs;
    // The definition database's property manager, asked when a definition is not found here.
    o_ptr pDefMgr;
};

template <>
PClass* PClassObject<ow_PropertyManager>::Pointer();
