// zel_PropertyObject: its construction and its stored layout.

#include "zel_PropertyObject.h"

#include "zel_ModelSchemaSupport.h"

using namespace zel_schema;

zel_PropertyObject::zel_PropertyObject() : pTypeNr(0), pLoid1(0), pLoid2(0), pOptions(0), pAccessStruct(nullptr)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_PropertyObject>::Pointer()->vppConstruct(this);
}

zel_PropertyObject::zel_PropertyObject(_V_ACT* act)
    : zel_PersistentObject(act), pName(act), pUcName(act), pType(act), pProperties(act)
{}

zel_PropertyObject::~zel_PropertyObject() noexcept(false) {}

int zel_PropertyObject::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_PropertyObject> p(obj);
    zel_PropertyObject* s = p.get();
    if (!s)
        return 8804;
    // 2 of the base, 3 for each text, 1 for each other attribute.
    setCount(ctx, PClassObject<zel_PropertyObject>::Pointer(), 17);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pName, "pName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcName, "pUcName");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pTypeNr, "pTypeNr", 2, 1, "o_2b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pType, "pType");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLoid1, "pLoid1", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLoid2, "pLoid2", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pOptions, "pOptions", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pProperties, "pProperties", 8, -1, "ow_Property");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pAccessStruct, "pAccessStruct", 8, 1, "o_ptr");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s), {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_PropertyObject, 10)
