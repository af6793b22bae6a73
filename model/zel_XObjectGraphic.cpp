// Source unit XOBJGRA: zel_XObjectGraphic, its construction and its stored layout.

#include "zel_XObjectGraphic.h"

#include "ObjectPairMap.h"
#include "PError.h"
#include "ow_ModelGuards.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_XConnectionMarker.h"
#include "zel_XPropertyText.h"

using namespace zel_schema;

namespace {

// The owners of object graphics join the source set of a group copy.
zel_PersistentObject* ownerOfGraphic(zel_PersistentObject* object)
{
    auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object);
    return graphic ? graphic->graphicObject() : nullptr;
}

[[maybe_unused]] const bool s_ownerLookupInstalled = (ObjectPairMap::setGraphicOwnerLookup(&ownerOfGraphic), true);

}  // namespace

zel_XObjectGraphic::zel_XObjectGraphic()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_XObjectGraphic>::Pointer()->vppConstruct(this);
}

zel_XObjectGraphic::zel_XObjectGraphic(_V_ACT* act)
    : zel_XCadObject(act), pGraEntry(act), pPropertyTexts(act), pConnectionMarker(act), pGraphicObj(act)
{}

zel_XObjectGraphic::~zel_XObjectGraphic() noexcept(false) {}

zel_ObjectWithGraphic* zel_XObjectGraphic::graphicObject()
{
    zel_ObjectWithGraphic* owner = nullptr;
    ow_model::guardAccess(this, "XOBJGRA", 1117, [&] { owner = pGraphicObj.get(); });
    return owner;
}

int zel_XObjectGraphic::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_XObjectGraphic> p(obj);
    zel_XObjectGraphic* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_XObjectGraphic>::Pointer(), 41);
    int rc = describeBase(ctx, s, static_cast<zel_XCadObject*>(s), "zel_XCadObject", &zel_XCadObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGraEntry, "pGraEntry", 8, 1, "ow_GraphicEntry");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pPropertyTexts, "pPropertyTexts");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pConnectionMarker, "pConnectionMarker");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pGraphicObj, "pGraphicObj");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_XCadObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_XObjectGraphic, 75)

// The inverse pairs of the two-way links this class declares.
const int zel_XObjectGraphic::s_pairConnectionMarker = register_bilink_inverse(
    PClassObject<zel_XObjectGraphic>::Pointer(), PClassObject<zel_XConnectionMarker>::Pointer(),
    memberOffset(&zel_XObjectGraphic::pConnectionMarker), memberOffset(&zel_XConnectionMarker::pObjectGraphic));
const int zel_XObjectGraphic::s_pairPropertyTexts = register_bilink_inverse(
    PClassObject<zel_XObjectGraphic>::Pointer(), PClassObject<zel_XPropertyText>::Pointer(),
    memberOffset(&zel_XObjectGraphic::pPropertyTexts), memberOffset(&zel_XPropertyText::pObjGra));
