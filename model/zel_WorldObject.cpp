// Source unit OWRLDOBJ: zel_WorldObject, its construction and its stored layout.

#include "zel_WorldObject.h"

#include "zel_ModelSchemaSupport.h"
#include "zel_SchemaLinkTypes.h"

using namespace zel_schema;

zel_WorldObject::zel_WorldObject()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_WorldObject>::Pointer()->vppConstruct(this);
}

zel_WorldObject::zel_WorldObject(_V_ACT* act)
    : zel_ObjectWithGraphic(act), pCalculationProperties(act), pReadOnlyProperties(act), pArticle(act),
      pStructureObjects(act), pWorldObjects(act), pTypeMaster(act), pCompositeSubObjects(act),
      pCompositeMajorObjects(act)
{}

zel_WorldObject::~zel_WorldObject() noexcept(false) {}

int zel_WorldObject::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_WorldObject> p(obj);
    zel_WorldObject* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_WorldObject>::Pointer(), 40);
    int rc = describeBase(ctx, s, static_cast<zel_ObjectWithGraphic*>(s), "zel_ObjectWithGraphic",
                          &zel_ObjectWithGraphic::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pCalculationProperties, "pCalculationProperties", 8, -1, "ow_Property");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pReadOnlyProperties, "pReadOnlyProperties", 8, -1, "ow_Property");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pArticle, "pArticle", 8, 1, "ow_Article");
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pStructureObjects, "pStructureObjects");
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pWorldObjects, "pWorldObjects");
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pTypeMaster, "pTypeMaster");
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pCompositeSubObjects, "pCompositeSubObjects");
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pCompositeMajorObjects, "pCompositeMajorObjects");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_WorldObject, 18)

// The inverse pairs of the two-way links this class declares.
const int zel_WorldObject::s_pairCompositeSubObjects = register_bilink_inverse(
    PClassObject<zel_WorldObject>::Pointer(), PClassObject<zel_WorldObject>::Pointer(),
    memberOffset(&zel_WorldObject::pCompositeSubObjects), memberOffset(&zel_WorldObject::pCompositeMajorObjects));
const int zel_WorldObject::s_pairStructureObjects = register_bilink_inverse(
    PClassObject<zel_WorldObject>::Pointer(), PClassObject<zel_WorldObject>::Pointer(),
    memberOffset(&zel_WorldObject::pStructureObjects), memberOffset(&zel_WorldObject::pWorldObjects));
