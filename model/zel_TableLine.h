#pragma once
// zel_TableLine: a line of an object list, with its changed mark, and in memory only its own collection of
// property values.

#include "odb_types.h"
#include "vc_String.h"
#include "zel_PropertyObject.h"

#include <vector>

class zel_TableLine : public zel_PropertyObject {
public:
    zel_TableLine();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_TableLine(_V_ACT* act);
    zel_TableLine(const zel_TableLine&) = delete;
    zel_TableLine& operator=(const zel_TableLine&) = delete;
    ~zel_TableLine() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

    // --- stand-ins until the table line's values are built (zel_TableLine_standins.cpp) ---
    // A value of the line's own collection, in memory only.
    struct LineProperty {
        vc_String name;
        vc_String value;
        bool readOnly = false;
    };
    // Appends a value of that name and text to the line's own collection;
    // 1 (a line in memory may always be changed).
    int setPropertyText(const vc_String& name, const vc_String& text, bool readOnly) override;
    // The line's own collection, in the order added.
    const std::vector<LineProperty>& lineProperties() const;

protected:
    o_ptr pPropertyCollect;
    char pChanged;
};

template <>
PClass* PClassObject<zel_TableLine>::Pointer();
