// ow_CheckPrjManager: its construction and its stored layout.

#include "ow_CheckPrjManager.h"

#include "ow_CheckSession.h"
#include "ow_OutSession.h"
#include "zel_ModelSchemaSupport.h"
#include "zel_SchemaListTypes.h"

using namespace zel_schema;

ow_CheckPrjManager::ow_CheckPrjManager()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_CheckPrjManager>::Pointer()->vppConstruct(this);
}

ow_CheckPrjManager::ow_CheckPrjManager(_V_ACT* act)
    : zel_PropertyObject(act), pNewObj(act), pDelObj(act), pMajObj(act), pSubObj(act), pLinkTyp(act), pChgObj(act),
      pChgStr(act), pUcChgStr(act), pProject(act), pCheckSource(act), pCheckTarget(act), pClosedSessions(act)
{}

ow_CheckPrjManager::~ow_CheckPrjManager() noexcept(false) {}

int ow_CheckPrjManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_CheckPrjManager> p(obj);
    ow_CheckPrjManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_CheckPrjManager>::Pointer(), 43);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNewObj, "pNewObj", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = describeList(ctx, s, s->pDelObj, "pDelObj");
    if (rc == 0)
        rc = describeList(ctx, s, s->pMajObj, "pMajObj");
    if (rc == 0)
        rc = describeList(ctx, s, s->pSubObj, "pSubObj");
    if (rc == 0)
        rc = describeList(ctx, s, s->pLinkTyp, "pLinkTyp");
    if (rc == 0)
        rc = describeList(ctx, s, s->pChgObj, "pChgObj");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pChgStr, "pChgStr", 8, -1, "zel_String");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pUcChgStr, "pUcChgStr", 8, -1, "zel_UcString");
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pProject, "pProject");
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pCheckSource, "pCheckSource");
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pCheckTarget, "pCheckTarget");
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pClosedSessions, "pClosedSessions");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_CheckPrjManager, 68)

// The inverse pairs of the two-way links this class declares.
const int ow_CheckPrjManager::s_pairCheckSource = register_bilink_inverse(
    PClassObject<ow_CheckPrjManager>::Pointer(), PClassObject<ow_OutSession>::Pointer(),
    memberOffset(&ow_CheckPrjManager::pCheckSource), memberOffset(&ow_OutSession::pCheckSourcePrjMgr));
const int ow_CheckPrjManager::s_pairCheckTarget = register_bilink_inverse(
    PClassObject<ow_CheckPrjManager>::Pointer(), PClassObject<ow_OutSession>::Pointer(),
    memberOffset(&ow_CheckPrjManager::pCheckTarget), memberOffset(&ow_OutSession::pCheckTargetPrjMgr));
const int ow_CheckPrjManager::s_pairClosedSessions = register_bilink_inverse(
    PClassObject<ow_CheckPrjManager>::Pointer(), PClassObject<ow_CheckSession>::Pointer(),
    memberOffset(&ow_CheckPrjManager::pClosedSessions), memberOffset(&ow_CheckSession::pCheckPrjMgr));
