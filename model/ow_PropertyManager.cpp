// ow_PropertyManager: its construction and its stored layout.

#include "ow_PropertyManager.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_PropertyManager::ow_PropertyManager() : pDefMgr(nullptr)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_PropertyManager>::Pointer()->vppConstruct(this);
}

ow_PropertyManager::ow_PropertyManager(_V_ACT* act) : zel_PropertyObject(act), pPropDefs(act) {}

ow_PropertyManager::~ow_PropertyManager() noexcept(false) {}

int ow_PropertyManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_PropertyManager> p(obj);
    ow_PropertyManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_PropertyManager>::Pointer(), 19);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPropDefs, "pPropDefs", 8, -1, "ow_PropertyDefinition");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefMgr, "pDefMgr", 8, 1, "o_ptr");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_PropertyManager, 30)
