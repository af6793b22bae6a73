// ow_DeletePool: its construction and its stored layout.

#include "ow_DeletePool.h"

#include "zel_ModelSchemaSupport.h"
#include "zel_SchemaListTypes.h"

using namespace zel_schema;

ow_DeletePool::ow_DeletePool()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_DeletePool>::Pointer()->vppConstruct(this);
    pType = "DeletePool";
}

ow_DeletePool::ow_DeletePool(_V_ACT* act)
    : zel_PropertyObject(act), pDeletedObjects(act), pMajorObjs(act), pSubObjs(act), pLinkTyp(act)
{}

ow_DeletePool::~ow_DeletePool() noexcept(false) {}

int ow_DeletePool::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_DeletePool> p(obj);
    ow_DeletePool* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_DeletePool>::Pointer(), 23);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDeletedObjects, "pDeletedObjects", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pMajorObjs, "pMajorObjs", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pSubObjs, "pSubObjs", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = describeList(ctx, s, s->pLinkTyp, "pLinkTyp");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_DeletePool, 51)
