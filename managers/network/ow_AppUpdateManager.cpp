// ow_AppUpdateManager: its construction and its stored layout.

#include "ow_AppUpdateManager.h"

#include "zel_SchemaListTypes.h"
#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_AppUpdateManager::ow_AppUpdateManager() : pTransId1(0), pTransId2(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_AppUpdateManager>::Pointer()->vppConstruct(this);
}

ow_AppUpdateManager::ow_AppUpdateManager(_V_ACT* act)
    : zel_PropertyObject(act), pMajorObjs(act), pSubObjs(act), pLinkTyp(act), pActionTyp(act), pChangeObject(act),
      pAttribute(act), pNewObject(act), pDelObjectId(act), pLoidAndAcadHandles(act), pDBUpdtMgrs(act)
{}

ow_AppUpdateManager::~ow_AppUpdateManager() noexcept(false)
{
    // The inbox of a client that ended without closing its session is
    // deleted by another client: no register keeps it, and the texts it
    // holds go with it.
    detachFromDBUpdateManagers();
    deleteTexts();
}

void ow_AppUpdateManager::transactionId(uint32_t& low, uint32_t& high) const
{
    low = static_cast<uint32_t>(pTransId1);
    high = static_cast<uint32_t>(pTransId2);
}

void ow_AppUpdateManager::setTransactionId(uint32_t low, uint32_t high)
{
    if (!prepareChange())
        return;
    pTransId1 = static_cast<o_4b>(low);
    pTransId2 = static_cast<o_4b>(high);
}

int ow_AppUpdateManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_AppUpdateManager> p(obj);
    ow_AppUpdateManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_AppUpdateManager>::Pointer(), 36);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pTransId1, "pTransId1", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pTransId2, "pTransId2", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pMajorObjs, "pMajorObjs", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pSubObjs, "pSubObjs", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pLinkTyp, "pLinkTyp");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pActionTyp, "pActionTyp");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pChangeObject, "pChangeObject", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pAttribute, "pAttribute", 8, -1, "zel_String");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNewObject, "pNewObject", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pDelObjectId, "pDelObjectId");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLoidAndAcadHandles, "pLoidAndAcadHandles", 8, -1, "zel_String");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pDBUpdtMgrs, "pDBUpdtMgrs");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_AppUpdateManager, 63)
