#pragma once
// zel_TableLine: a line of an object list, with its changed mark, and in memory only its own collection of
// property values.

#include "odb_types.h"
#include "zel_PropertyObject.h"

class zel_TableLine : public zel_PropertyObject {
public:
    zel_TableLine();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_TableLine(_V_ACT* act);
    zel_TableLine(const zel_TableLine&) = delete;
    zel_TableLine& operator=(const zel_TableLine&) = delete;
    ~zel_TableLine() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    o_ptr pPropertyCollect;
    char pChanged;
};

template <>
PClass* PClassObject<zel_TableLine>::Pointer();
