#pragma once
// ow_DeletePool: one pool of deleted objects with the links their deletion
// removed; the entries at one position of the three link lists belong to one
// link.

#include "PLink.h"
#include "VEList.h"
#include "zel_PropertyObject.h"

class ow_DeletePool : public zel_PropertyObject {
public:
    // The object-type code "DeletePool", nothing deleted.
    ow_DeletePool();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_DeletePool(_V_ACT* act);
    ow_DeletePool(const ow_DeletePool&) = delete;
    ow_DeletePool& operator=(const ow_DeletePool&) = delete;
    ~ow_DeletePool() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_PropertyObject> pDeletedObjects;
    LinkVstr<zel_PropertyObject> pMajorObjs;
    LinkVstr<zel_PropertyObject> pSubObjs;
    VEList<o_2b> pLinkTyp;
};

template <>
PClass* PClassObject<ow_DeletePool>::Pointer();
