#pragma once
// ow_GraphicEntryManager: the keeper of the graphic entries of one database.

#include "PLink.h"
#include "zel_PropertyObject.h"

class ow_GraphicEntry;

class ow_GraphicEntryManager : public zel_PropertyObject {
public:
    ow_GraphicEntryManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_GraphicEntryManager(_V_ACT* act);
    ow_GraphicEntryManager(const ow_GraphicEntryManager&) = delete;
    ow_GraphicEntryManager& operator=(const ow_GraphicEntryManager&) = delete;
    ~ow_GraphicEntryManager() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<ow_GraphicEntry> pGraEntries;
};

template <>
PClass* PClassObject<ow_GraphicEntryManager>::Pointer();
