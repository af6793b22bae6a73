#pragma once
// ow_NamedContainer: a named container of objects.

#include "PLink.h"
#include "zel_PropertyObject.h"

class ow_NamedContainer : public zel_PropertyObject {
public:
    // An empty container.
    ow_NamedContainer();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_NamedContainer(_V_ACT* act);
    ow_NamedContainer(const ow_NamedContainer&) = delete;
    ow_NamedContainer& operator=(const ow_NamedContainer&) = delete;
    ~ow_NamedContainer() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_PropertyObject> pObjects;
};

template <>
PClass* PClassObject<ow_NamedContainer>::Pointer();
