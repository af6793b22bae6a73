// ow_Property: its construction and its stored layout.

#include "ow_Property.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_Property::ow_Property()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_Property>::Pointer()->vppConstruct(this);
}

ow_Property::ow_Property(_V_ACT* act) : zel_PersistentObject(act), pValue(act), pUcValue(act), pPropDef(act) {}

ow_Property::~ow_Property() noexcept(false) {}

int ow_Property::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_Property> p(obj);
    ow_Property* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_Property>::Pointer(), 9);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pValue, "pValue");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcValue, "pUcValue");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPropDef, "pPropDef", 8, 1, "ow_PropertyDefinition");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s), {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_Property, 9)
