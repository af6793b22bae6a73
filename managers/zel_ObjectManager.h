#pragma once
// zel_ObjectManager: the object manager of a database: template objects per
// type and the rules by which objects may be linked, placed and connected.

#include "PLink.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

class zel_WorldObject;
template <class T>
class vc_Collection;

class zel_ObjectManager : public zel_PropertyObject {
public:
    // No template object, no rule, no type hidden, nothing selected.
    zel_ObjectManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_ObjectManager(_V_ACT* act);
    zel_ObjectManager(const zel_ObjectManager&) = delete;
    zel_ObjectManager& operator=(const zel_ObjectManager&) = delete;
    ~zel_ObjectManager() noexcept(false) override;

    // Bisection over default objects kept in ascending order of use count
    // (zel_WorldObject::defaultObjectCount, plus offsets[i] for element i when
    // offsets are given): 1 with the position of an element of that count, or
    // 0 with the position where the count keeps the order. An element that is
    // no world object counts 0.
    static int findUseCountPosition(const vc_Collection<zel_PropertyObject>& objects, int32_t count,
                                    int32_t& position, const int32_t* offsets);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

    // --- stand-ins until the object manager's creation is built (zel_ObjectManager_standins.cpp) ---
    // A new persistent object of the type in the default database, made from
    // the default object of that type (its stored values shared); null
    // without one. Users are the one kind of object made this way so far.
    zel_PropertyObject* createObject(const char* type);
    // Adds the pending increments to the default objects' use counts; no
    // increments are kept yet.
    void flushUseCounts() {}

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
