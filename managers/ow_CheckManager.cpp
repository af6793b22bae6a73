// ow_CheckManager: its construction and its stored layout.

#include "ow_CheckManager.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_CheckManager::ow_CheckManager()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_CheckManager>::Pointer()->vppConstruct(this);
}

ow_CheckManager::ow_CheckManager(_V_ACT* act) : zel_PropertyObject(act), pProjectMgr(act) {}

ow_CheckManager::~ow_CheckManager() noexcept(false) {}

int ow_CheckManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_CheckManager> p(obj);
    ow_CheckManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_CheckManager>::Pointer(), 18);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pProjectMgr, "pProjectMgr", 8, -1, "ow_CheckPrjManager");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_CheckManager, 69)
