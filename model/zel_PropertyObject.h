#pragma once
// zel_PropertyObject: a named object with an object-type code and a sorted
// list of stored property values; the base of most stored classes.
//
// The name is kept twice, narrow (pName) and wide (pUcName), and set
// together. The type number (pTypeNr) is the number of the type code in the
// database's type manager: 0 until it is first asked for. pOptions holds the
// object model's kind, state and switches as bits. pAccessStruct is the
// object's per-database access record, looked up on first use and never
// stored.

#include "PLink.h"
#include "odb_types.h"
#include "zel_PersistentObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

class ow_Property;

class zel_PropertyObject : public zel_PersistentObject {
public:
    // No name, no type code, type number 0, LOID words 0, no option bit, no
    // access record yet.
    zel_PropertyObject();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_PropertyObject(_V_ACT* act);
    zel_PropertyObject(const zel_PropertyObject&) = delete;
    zel_PropertyObject& operator=(const zel_PropertyObject&) = delete;
    ~zel_PropertyObject() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_String pName;
    zel_UcString pUcName;
    o_2b pTypeNr;
    zel_String pType;
    o_4b pLoid1;
    o_4b pLoid2;
    o_4b pOptions;
    // Sorted by property name, byte by byte in narrow form.
    LinkVstr<ow_Property> pProperties;
    o_ptr pAccessStruct;
};

template <>
PClass* PClassObject<zel_PropertyObject>::Pointer();
