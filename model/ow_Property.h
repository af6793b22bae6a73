#pragma once
// ow_Property: one stored property value. Its name is the name of its
// definition; a value marked as deleted holds "D" in the base's pPersOptions.

#include "PLink.h"
#include "zel_PersistentObject.h"
#include "vc_String.h"
#include "zel_String.h"
#include "zel_UcString.h"

class ow_PropertyDefinition;

class ow_Property : public zel_PersistentObject {
public:
    // An empty value without a definition.
    ow_Property();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_Property(_V_ACT* act);
    ow_Property(const ow_Property&) = delete;
    ow_Property& operator=(const ow_Property&) = delete;
    ~ow_Property() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

    // --- stand-ins until the stored values are built (ow_Property_standins.cpp) ---
    // The property name: the definition's name; the shared empty text
    // without definition.
    const zel_String& name() const;
    // The stored text: the wide text, else the narrow one.
    vc_String valueText() const;
    ow_PropertyDefinition* definition() const;

protected:
    zel_String pValue;
    zel_UcString pUcValue;
    Link<ow_PropertyDefinition> pPropDef;
};

template <>
PClass* PClassObject<ow_Property>::Pointer();
