// ow_GraphicEntry: its construction and its stored layout.

#include "ow_GraphicEntry.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_GraphicEntry::ow_GraphicEntry()
    : pGraphicType(0), pIsDefaultEntry(0), pDefaultScaleX(0), pDefaultScaleY(0), pDefaultScaleZ(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_GraphicEntry>::Pointer()->vppConstruct(this);
}

ow_GraphicEntry::ow_GraphicEntry(_V_ACT* act)
    : zel_PropertyObject(act), pGraphicKey(act), pGraphicFileName(act), pUcGraphicFileName(act), pObjectType(act),
      pUserLayer(act), pUcUserLayer(act), pGraphicElementName(act), pPropertyAssignment(act), pVariantDefinition(act),
      m_sAutoGraphicExchangePropName(act), m_sAutoGraphicExchangePropValue(act)
{}

ow_GraphicEntry::~ow_GraphicEntry() noexcept(false) {}

int ow_GraphicEntry::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_GraphicEntry> p(obj);
    ow_GraphicEntry* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_GraphicEntry>::Pointer(), 55);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pGraphicKey, "zel_GraphicKey", "pGraphicKey",
                              PClassObject<zel_GraphicKey>::Pointer(), &zel_GraphicKey::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pGraphicFileName, "pGraphicFileName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcGraphicFileName, "pUcGraphicFileName");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGraphicType, "pGraphicType", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pObjectType, "pObjectType");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pIsDefaultEntry, "pIsDefaultEntry", 1, 1, "char");
    if (rc == 0)
        rc = describeString(ctx, s, s->pUserLayer, "pUserLayer");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcUserLayer, "pUcUserLayer");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefaultScaleX, "pDefaultScaleX", 8, 1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefaultScaleY, "pDefaultScaleY", 8, 1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefaultScaleZ, "pDefaultScaleZ", 8, 1, "o_double");
    if (rc == 0)
        rc = describeString(ctx, s, s->pGraphicElementName, "pGraphicElementName");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPropertyAssignment, "pPropertyAssignment", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pVariantDefinition, "pVariantDefinition", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->m_sAutoGraphicExchangePropName, "m_sAutoGraphicExchangePropName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->m_sAutoGraphicExchangePropValue, "m_sAutoGraphicExchangePropValue");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_GraphicEntry, 45)
