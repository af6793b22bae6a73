#pragma once
// zel_TableLabel: the column layout of a table or tree view, with the column widths, the property names of
// the columns and three marks.

#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

class zel_TableLabel : public zel_PropertyObject {
public:
    zel_TableLabel();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_TableLabel(_V_ACT* act);
    zel_TableLabel(const zel_TableLabel&) = delete;
    zel_TableLabel& operator=(const zel_TableLabel&) = delete;
    ~zel_TableLabel() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_TokenString pColWidth;
    zel_TokenString pTableProperty;
    char pDefault;
    char pGrid;
    char pShade;
};

template <>
PClass* PClassObject<zel_TableLabel>::Pointer();
