#pragma once
// ow_PropertyManager: the holder of a database's property definitions.

#include "PLink.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"

class ow_Property;
class ow_PropertyDefinition;

class ow_PropertyManager : public zel_PropertyObject {
public:
    // No definition; the definition database's manager is looked up on first use.
    ow_PropertyManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_PropertyManager(_V_ACT* act);
    ow_PropertyManager(const ow_PropertyManager&) = delete;
    ow_PropertyManager& operator=(const ow_PropertyManager&) = delete;
    ~ow_PropertyManager() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

    // --- stand-ins until the property manager is built (ow_PropertyManager_standins.cpp) ---
    // The definition of (name, type) in the sorted list; null when none.
    ow_PropertyDefinition* definition(const char* name, const char* type);
    // The value object of (name, type, text); the definition is made with
    // only its name and type when there is none. Null for a transient
    // manager or when it cannot be changed.
    ow_Property* makeProperty(const char* name, const char* type, const wchar_t* text);
    // The standard value of (name, type) when the definition is a default
    // property (option 0x004) and has one; else null.
    ow_Property* standardProperty(const char* name, const char* type);
    // Whether the standard value of (name, type) has exactly the text.
    bool isStandardValue(const char* name, const char* type, const wchar_t* text);

protected:
    // Sorted by object-type code, then by property name, byte by byte in narrow form.
    LinkVstr<ow_PropertyDefinition> pPropDefs;
    // The definition database's property manager, asked when a definition is not found here.
    o_ptr pDefMgr;
};

template <>
PClass* PClassObject<ow_PropertyManager>::Pointer();
