#pragma once
// zel_ObjectManager: the object manager of a database: template objects per
// type and the rules by which objects may be linked, placed and connected.

#include "PLink.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

class zel_WorldObject;

class zel_ObjectManager : public zel_PropertyObject {
public:
    // No template object, no rule, no type hidden, nothing selected.
    zel_ObjectManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_ObjectManager(_V_ACT* act);
    zel_ObjectManager(const zel_ObjectManager&) = delete;
    zel_ObjectManager& operator=(const zel_ObjectManager&) = delete;
    ~zel_ObjectManager() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // Held in memory only.
    o_ptr pSelectedObject;
    LinkVstr<zel_WorldObject> pDefaultObjects;
    // One object per object-type code, from which new objects of the type are made.
    LinkVstr<zel_WorldObject> pDefinitionObjects;
    LinkVstr<zel_TokenString> pLinkTypes;
    LinkVstr<zel_TokenString> pGraphicLinkTypes;
    LinkVstr<zel_TokenString> pPlaceCommands;
    LinkVstr<zel_TokenString> pConnectionTypes;
    // Object-type codes separated by ";".
    zel_TokenString pHiddenTypes;
};

template <>
PClass* PClassObject<zel_ObjectManager>::Pointer();
