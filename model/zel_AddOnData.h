#pragma once
// zel_AddOnData: an add-on data record of a project: a name and a note.

#include "zel_PropertyObject.h"
#include "zel_String.h"

class zel_AddOnData : public zel_PropertyObject {
public:
    zel_AddOnData();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_AddOnData(_V_ACT* act);
    zel_AddOnData(const zel_AddOnData&) = delete;
    zel_AddOnData& operator=(const zel_AddOnData&) = delete;
    ~zel_AddOnData() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_String pDataName;
    zel_String pDataNote;
};

template <>
PClass* PClassObject<zel_AddOnData>::Pointer();
