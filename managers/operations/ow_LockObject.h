#pragma once
// ow_LockObject: a lock object with no attributes of its own. The client
// records of the database layer are lock objects whose data are stored
// properties.

#include "zel_PropertyObject.h"

class ow_LockObject : public zel_PropertyObject {
public:
    // The object-type code "LockObject".
    ow_LockObject();
    // The same, with that name.
    explicit ow_LockObject(const zel_UcString& name);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_LockObject(_V_ACT* act);
    ow_LockObject(const ow_LockObject&) = delete;
    ow_LockObject& operator=(const ow_LockObject&) = delete;
    ~ow_LockObject() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

template <>
PClass* PClassObject<ow_LockObject>::Pointer();
