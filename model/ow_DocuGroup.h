#pragma once
// ow_DocuGroup: a document group. It stores nothing of its own.

#include "zel_WorldObject.h"

class ow_DocuGroup : public zel_WorldObject {
public:
    ow_DocuGroup();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_DocuGroup(_V_ACT* act);
    ow_DocuGroup(const ow_DocuGroup&) = delete;
    ow_DocuGroup& operator=(const ow_DocuGroup&) = delete;
    ~ow_DocuGroup() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

template <>
PClass* PClassObject<ow_DocuGroup>::Pointer();
