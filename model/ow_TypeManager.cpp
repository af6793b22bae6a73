// ow_TypeManager: its construction and its stored layout.

#include "ow_TypeManager.h"

#include "zel_ModelSchemaSupport.h"
#include "zel_SchemaListTypes.h"

using namespace zel_schema;

ow_TypeManager::ow_TypeManager() : pLastValue(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_TypeManager>::Pointer()->vppConstruct(this);
}

ow_TypeManager::ow_TypeManager(_V_ACT* act) : zel_PropertyObject(act), pTypeNameList(act), pTypeNrList(act) {}

ow_TypeManager::~ow_TypeManager() noexcept(false) {}

int ow_TypeManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_TypeManager> p(obj);
    ow_TypeManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_TypeManager>::Pointer(), 22);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pTypeNameList, "pTypeNameList", 8, -1, "zel_String");
    if (rc == 0)
        rc = describeList(ctx, s, s->pTypeNrList, "pTypeNrList");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLastValue, "pLastValue", 2, 1, "o_2b");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_TypeManager, 53)
