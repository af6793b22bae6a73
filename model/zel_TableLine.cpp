// zel_TableLine: its construction and its stored layout.

#include "zel_TableLine.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

zel_TableLine::zel_TableLine() : pPropertyCollect(nullptr), pChanged(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_TableLine>::Pointer()->vppConstruct(this);
}

zel_TableLine::zel_TableLine(_V_ACT* act) : zel_PropertyObject(act) {}

// The destructor frees the line's own collection: zel_TableLine_standins.cpp.

int zel_TableLine::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_TableLine> p(obj);
    zel_TableLine* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_TableLine>::Pointer(), 19);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPropertyCollect, "pPropertyCollect", 8, 1, "o_ptr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pChanged, "pChanged", 1, 1, "char");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_TableLine, 41)
