// zel_PropertyFormat: its construction and its stored layout.

#include "zel_PropertyFormat.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

zel_PropertyFormat::zel_PropertyFormat()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_PropertyFormat>::Pointer()->vppConstruct(this);
    pFormat = "@.@@";
}

zel_PropertyFormat::zel_PropertyFormat(_V_ACT* act)
    : zel_PropertyObject(act), pUnit(act), pUcUnit(act), pFormat(act), pSheets(act), pUcUnitImperial(act),
      pFormatImperial(act)
{}

zel_PropertyFormat::~zel_PropertyFormat() noexcept(false) {}

int zel_PropertyFormat::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_PropertyFormat> p(obj);
    zel_PropertyFormat* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_PropertyFormat>::Pointer(), 40);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pUnit, "pUnit");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcUnit, "pUcUnit");
    if (rc == 0)
        rc = describeString(ctx, s, s->pFormat, "pFormat");
    if (rc == 0)
        rc = describeTokenString(ctx, s, s->pSheets, "pSheets");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcUnitImperial, "pUcUnitImperial");
    if (rc == 0)
        rc = describeString(ctx, s, s->pFormatImperial, "pFormatImperial");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_PropertyFormat, 32)
