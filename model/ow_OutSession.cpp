// ow_OutSession: its construction and its stored layout.

#include "ow_OutSession.h"

#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_OutSession::ow_OutSession() : pNewInd(0), pDelInd(0), pLinkInd(0), pChgInd(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_OutSession>::Pointer()->vppConstruct(this);
}

ow_OutSession::ow_OutSession(_V_ACT* act)
    : zel_WorldObject(act), pCheckObjects(act), pDatabase(act), pCheckSourcePrjMgr(act), pCheckTargetPrjMgr(act)
{}

ow_OutSession::~ow_OutSession() noexcept(false) {}

int ow_OutSession::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_OutSession> p(obj);
    ow_OutSession* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_OutSession>::Pointer(), 52);
    int rc =
        describeBase(ctx, s, static_cast<zel_WorldObject*>(s), "zel_WorldObject", &zel_WorldObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pCheckObjects, "pCheckObjects", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNewInd, "pNewInd", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDelInd, "pDelInd", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLinkInd, "pLinkInd", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pChgInd, "pChgInd", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pDatabase, "pDatabase");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pCheckSourcePrjMgr, "pCheckSourcePrjMgr");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pCheckTargetPrjMgr, "pCheckTargetPrjMgr");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_WorldObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_OutSession, 65)
