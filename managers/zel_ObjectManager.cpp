// zel_ObjectManager: its construction and its stored layout.

#include "zel_ObjectManager.h"

#include "vc_KeySearch.h"
#include "zel_SchemaSupport.h"
#include "zel_WorldObject.h"

using namespace zel_schema;

zel_ObjectManager::zel_ObjectManager() : pSelectedObject(nullptr)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_ObjectManager>::Pointer()->vppConstruct(this);
}

zel_ObjectManager::zel_ObjectManager(_V_ACT* act)
    : zel_PropertyObject(act), pDefaultObjects(act), pDefinitionObjects(act), pLinkTypes(act), pGraphicLinkTypes(act),
      pPlaceCommands(act), pConnectionTypes(act), pHiddenTypes(act)
{}

zel_ObjectManager::~zel_ObjectManager() noexcept(false) {}

int zel_ObjectManager::findUseCountPosition(const vc_Collection<zel_PropertyObject>& objects, int32_t count,
                                            int32_t& position, const int32_t* offsets)
{
    return vc_findKeyPosition(objects, count, position, offsets, [](zel_PropertyObject* object) {
        auto* world = dynamic_cast<zel_WorldObject*>(object);
        return world ? world->defaultObjectCount() : 0;
    }) ? 1 : 0;
}

int zel_ObjectManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_ObjectManager> p(obj);
    zel_ObjectManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_ObjectManager>::Pointer(), 32);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pSelectedObject, "pSelectedObject", 8, 1, "o_ptr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefaultObjects, "pDefaultObjects", 8, -1, "zel_WorldObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefinitionObjects, "pDefinitionObjects", 8, -1, "zel_WorldObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLinkTypes, "pLinkTypes", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGraphicLinkTypes, "pGraphicLinkTypes", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPlaceCommands, "pPlaceCommands", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pConnectionTypes, "pConnectionTypes", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = describeTokenString(ctx, s, s->pHiddenTypes, "pHiddenTypes");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_ObjectManager, 39)
