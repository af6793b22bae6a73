// Source unit OPROJECT: zel_Project, its construction and its stored layout.

#include "zel_Project.h"

#include "ow_CheckPrjManager.h"
#include "ow_TypeMaster.h"
#include "zel_ModelSchemaSupport.h"
#include "zel_SchemaLinkTypes.h"

using namespace zel_schema;

zel_Project::zel_Project() : pFixed(0), pInDB(0), pProjectNumber(0), pAutoNumber(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_Project>::Pointer()->vppConstruct(this);
}

zel_Project::zel_Project(_V_ACT* act)
    : zel_WorldObject(act), pWholePath(act), pUcWholePath(act), pTypeMasters(act), pCheckPrjMgr(act), pAddOnDatas(act),
      pProjectState(act)
{}

zel_Project::~zel_Project() noexcept(false) {}

int zel_Project::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_Project> p(obj);
    zel_Project* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_Project>::Pointer(), 58);
    int rc = describeBase(ctx, s, static_cast<zel_WorldObject*>(s), "zel_WorldObject",
                          &zel_WorldObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pFixed, "pFixed", 1, 1, "char");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pInDB, "pInDB", 1, 1, "char");
    if (rc == 0)
        rc = describeString(ctx, s, s->pWholePath, "pWholePath");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcWholePath, "pUcWholePath");
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pTypeMasters, "pTypeMasters");
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pCheckPrjMgr, "pCheckPrjMgr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pAddOnDatas, "pAddOnDatas", 8, -1, "zel_AddOnData");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pProjectNumber, "pProjectNumber", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pAutoNumber, "pAutoNumber", 1, 1, "char");
    if (rc == 0)
        rc = describeString(ctx, s, s->pProjectState, "pProjectState");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_WorldObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_Project, 23)

// The inverse pairs of the two-way links this class declares.
const int zel_Project::s_pairTypeMasters = register_bilink_inverse(
    PClassObject<zel_Project>::Pointer(), PClassObject<ow_TypeMaster>::Pointer(),
    memberOffset(&zel_Project::pTypeMasters), memberOffset(&ow_TypeMaster::pProject));
const int zel_Project::s_pairCheckPrjMgr = register_bilink_inverse(
    PClassObject<zel_Project>::Pointer(), PClassObject<ow_CheckPrjManager>::Pointer(),
    memberOffset(&zel_Project::pCheckPrjMgr), memberOffset(&ow_CheckPrjManager::pProject));
