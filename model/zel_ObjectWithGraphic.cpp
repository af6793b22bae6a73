// Source unit OBJWGRA: zel_ObjectWithGraphic, its construction and its stored layout.

#include "zel_ObjectWithGraphic.h"

#include "zel_ConnectionPoint.h"
#include "zel_ModelSchemaSupport.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"

using namespace zel_schema;

zel_ObjectWithGraphic::zel_ObjectWithGraphic() : pCreationDateTime(0), pUpdateDateTime(0), pWOptions(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_ObjectWithGraphic>::Pointer()->vppConstruct(this);
}

zel_ObjectWithGraphic::zel_ObjectWithGraphic(_V_ACT* act)
    : zel_PropertyObject(act), pGraphicEntry(act), pConnectionPoints(act), pObjGraphics(act), pLayoutGraphics(act)
{}

zel_ObjectWithGraphic::~zel_ObjectWithGraphic() noexcept(false) {}

int zel_ObjectWithGraphic::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_ObjectWithGraphic> p(obj);
    zel_ObjectWithGraphic* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_ObjectWithGraphic>::Pointer(), 27);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGraphicEntry, "pGraphicEntry", 8, -1, "ow_GraphicEntry");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pCreationDateTime, "pCreationDateTime", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pUpdateDateTime, "pUpdateDateTime", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pWOptions, "pWOptions", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pConnectionPoints, "pConnectionPoints");
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pObjGraphics, "pObjGraphics");
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pLayoutGraphics, "pLayoutGraphics");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_ObjectWithGraphic, 14)

// The inverse pairs of the two-way links this class declares.
const int zel_ObjectWithGraphic::s_pairObjGraphics = register_bilink_inverse(
    PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_XObjectGraphic>::Pointer(),
    memberOffset(&zel_ObjectWithGraphic::pObjGraphics), memberOffset(&zel_XObjectGraphic::pGraphicObj));
const int zel_ObjectWithGraphic::s_pairConnectionPoints = register_bilink_inverse(
    PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_ConnectionPoint>::Pointer(),
    memberOffset(&zel_ObjectWithGraphic::pConnectionPoints), memberOffset(&zel_ConnectionPoint::pGraphicObj));
const int zel_ObjectWithGraphic::s_pairLayoutGraphics = register_bilink_inverse(
    PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_XLayoutGraphic>::Pointer(),
    memberOffset(&zel_ObjectWithGraphic::pLayoutGraphics), memberOffset(&zel_XLayoutGraphic::pViewportObj));
