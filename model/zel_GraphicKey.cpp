// zel_GraphicKey: its construction and its stored layout.

#include "zel_GraphicKey.h"

#include "zel_SchemaSupport.h"

#include <cstring>

using namespace zel_schema;

zel_GraphicKey::zel_GraphicKey() : pNorm(0), pReal(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_GraphicKey>::Pointer()->vppConstruct(this);
}

zel_GraphicKey::zel_GraphicKey(_V_ACT* act) : zel_PersistentObject(act), pViewType(act) {}

zel_GraphicKey::~zel_GraphicKey() noexcept(false) {}

int zel_GraphicKey::compare(const zel_GraphicKey& other) const
{
    if (pReal != other.pReal)
        return pReal > other.pReal ? 1 : -1;
    if (pNorm != other.pNorm)
        return pNorm > other.pNorm ? 1 : -1;
    return std::strcmp(pViewType.asChar(), other.pViewType.asChar());
}

void zel_GraphicKey::assign(const zel_GraphicKey& other)
{
    if (&other == this)
        return;
    pNorm = other.pNorm;
    pReal = other.pReal;
    pViewType = other.pViewType;
}

int zel_GraphicKey::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_GraphicKey> p(obj);
    zel_GraphicKey* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_GraphicKey>::Pointer(), 7);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNorm, "pNorm", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pReal, "pReal", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pViewType, "pViewType");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s), {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_GraphicKey, 24)
