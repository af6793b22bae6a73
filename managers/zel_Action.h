#pragma once
// zel_Action: a stored action.

#include "PLink.h"
#include "odb_types.h"
#include "zel_PersistentObject.h"
#include "zel_String.h"

class zel_PropertyObject;

class zel_Action : public zel_PersistentObject {
public:
    // Action type 0, no text, no object.
    zel_Action();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_Action(_V_ACT* act);
    zel_Action(const zel_Action&) = delete;
    zel_Action& operator=(const zel_Action&) = delete;
    ~zel_Action() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    o_4b pActType;
    // For action type 1 a list of words separated by ";".
    zel_String pAction;
    // LOID text of the first object.
    zel_String pLoid;
    Link<zel_PropertyObject> pObj1;
    Link<zel_PropertyObject> pObj2;
};

template <>
PClass* PClassObject<zel_Action>::Pointer();
