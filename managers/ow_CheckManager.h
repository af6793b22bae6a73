#pragma once
// ow_CheckManager: the dispatcher over the check-project managers.

#include "PLink.h"
#include "zel_PropertyObject.h"

class ow_CheckPrjManager;

class ow_CheckManager : public zel_PropertyObject {
public:
    // No manager.
    ow_CheckManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_CheckManager(_V_ACT* act);
    ow_CheckManager(const ow_CheckManager&) = delete;
    ow_CheckManager& operator=(const ow_CheckManager&) = delete;
    ~ow_CheckManager() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<ow_CheckPrjManager> pProjectMgr;
};

template <>
PClass* PClassObject<ow_CheckManager>::Pointer();
