#pragma once
// ow_WasteBasket: the waste basket of a database: its delete pools.

#include "PLink.h"
#include "zel_PropertyObject.h"

class ow_DeletePool;

class ow_WasteBasket : public zel_PropertyObject {
public:
    // The object-type code "WasteBasket", no pool.
    ow_WasteBasket();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_WasteBasket(_V_ACT* act);
    ow_WasteBasket(const ow_WasteBasket&) = delete;
    ow_WasteBasket& operator=(const ow_WasteBasket&) = delete;
    ~ow_WasteBasket() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<ow_DeletePool> pObjectPools;
};

template <>
PClass* PClassObject<ow_WasteBasket>::Pointer();
