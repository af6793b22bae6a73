#pragma once
// zel_ObjectManager: the object manager of a database: template objects per
// type and the rules by which objects may be linked, placed and connected.

#include "PLink.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"
#include "zel_ObjectManagerRules.h"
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

    // --- link rules (zel_ObjectManager_rules.cpp) ---
    // The link definitions are token strings with the separator ";": word 0 the owner types (","), word 1
    // the member type, word 2 the relation text, word 3 the link kind, word 4 the ancestor rule (":").
    // The rule of the first definition for subType whose owners name majorType; an empty text when none.
    // A major of type "VCS-SPCE" or "VCS-SPCG" always gives "1:n" with its own type as the only major type.
    zel_RelationRule relationRule(const zel_String& majorType, const zel_String& subType);
    // The link kind of the definition for the object's type whose owners name the major's type; 0 when none.
    int mayAssign(zel_PropertyObject* major, zel_PropertyObject* object);
    // 0 for an order ("VCS-ORDR") or a host ("VCS-NODE"); else the kind of mayAssign, else the first kind
    // that mayAssign gives for one of the object's parts under the major.
    int mayLink(zel_PropertyObject* major, zel_PropertyObject* object);
    // Answers the plant objects' questions with the session's object manager (ow_startUpManagers).
    static void installRules();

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
