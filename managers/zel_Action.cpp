// zel_Action: its construction and its stored layout.

#include "zel_Action.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

zel_Action::zel_Action() : pActType(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_Action>::Pointer()->vppConstruct(this);
}

zel_Action::zel_Action(_V_ACT* act) : zel_PersistentObject(act), pAction(act), pLoid(act), pObj1(act), pObj2(act) {}

zel_Action::~zel_Action() noexcept(false) {}

int zel_Action::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_Action> p(obj);
    zel_Action* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_Action>::Pointer(), 11);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pActType, "pActType", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pAction, "pAction");
    if (rc == 0)
        rc = describeString(ctx, s, s->pLoid, "pLoid");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pObj1, "pObj1", 8, 1, "zel_PropertyObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pObj2, "pObj2", 8, 1, "zel_PropertyObject");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s), {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_Action, 36)
