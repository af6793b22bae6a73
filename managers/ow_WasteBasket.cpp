// ow_WasteBasket: its construction and its stored layout.

#include "ow_WasteBasket.h"

#include "zel_ModelSchemaSupport.h"

using namespace zel_schema;

ow_WasteBasket::ow_WasteBasket()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_WasteBasket>::Pointer()->vppConstruct(this);
    pType = "WasteBasket";
}

ow_WasteBasket::ow_WasteBasket(_V_ACT* act) : zel_PropertyObject(act), pObjectPools(act) {}

ow_WasteBasket::~ow_WasteBasket() noexcept(false) {}

int ow_WasteBasket::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_WasteBasket> p(obj);
    ow_WasteBasket* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_WasteBasket>::Pointer(), 18);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pObjectPools, "pObjectPools", 8, -1, "ow_DeletePool");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_WasteBasket, 49)
