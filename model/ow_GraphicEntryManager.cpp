// ow_GraphicEntryManager: its construction and its stored layout.

#include "ow_GraphicEntryManager.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_GraphicEntryManager::ow_GraphicEntryManager()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_GraphicEntryManager>::Pointer()->vppConstruct(this);
}

ow_GraphicEntryManager::ow_GraphicEntryManager(_V_ACT* act) : zel_PropertyObject(act), pGraEntries(act) {}

ow_GraphicEntryManager::~ow_GraphicEntryManager() noexcept(false) {}

int ow_GraphicEntryManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_GraphicEntryManager> p(obj);
    ow_GraphicEntryManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_GraphicEntryManager>::Pointer(), 18);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGraEntries, "pGraEntries", 8, -1, "ow_GraphicEntry");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_GraphicEntryManager, 44)
