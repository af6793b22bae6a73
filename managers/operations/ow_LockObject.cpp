// ow_LockObject: its construction and its stored layout.

#include "ow_LockObject.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_LockObject::ow_LockObject()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_LockObject>::Pointer()->vppConstruct(this);
    pType = "LockObject";
}

ow_LockObject::ow_LockObject(const zel_UcString& name) : zel_PropertyObject(name)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_LockObject>::Pointer()->vppConstruct(this);
    pType = "LockObject";
}

ow_LockObject::ow_LockObject(_V_ACT* act) : zel_PropertyObject(act) {}

ow_LockObject::~ow_LockObject() noexcept(false) {}

int ow_LockObject::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_LockObject> p(obj);
    ow_LockObject* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_LockObject>::Pointer(), 17);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_LockObject, 28)
