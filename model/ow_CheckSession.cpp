// ow_CheckSession: its construction and its stored layout.

#include "ow_CheckSession.h"

#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaListTypes.h"
#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_CheckSession::ow_CheckSession()
    : pNewIndFrom(0), pDelIndFrom(0), pLinkIndFrom(0), pChgIndFrom(0), pNewIndTo(0), pDelIndTo(0), pLinkIndTo(0),
      pChgIndTo(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_CheckSession>::Pointer()->vppConstruct(this);
}

ow_CheckSession::ow_CheckSession(_V_ACT* act)
    : zel_PropertyObject(act), pCheckObjects(act), pNewObj(act), pDelObj(act), pMajObj(act), pSubObj(act),
      pLinkTyp(act), pChgObj(act), pChgStr(act), pCheckPrjMgr(act)
{}

ow_CheckSession::~ow_CheckSession() noexcept(false) {}

int ow_CheckSession::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_CheckSession> p(obj);
    ow_CheckSession* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_CheckSession>::Pointer(), 45);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pCheckObjects, "pCheckObjects", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNewObj, "pNewObj", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pDelObj, "pDelObj");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pMajObj, "pMajObj");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pSubObj, "pSubObj");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pLinkTyp, "pLinkTyp");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pChgObj, "pChgObj");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pChgStr, "pChgStr", 8, -1, "zel_String");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNewIndFrom, "pNewIndFrom", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDelIndFrom, "pDelIndFrom", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLinkIndFrom, "pLinkIndFrom", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pChgIndFrom, "pChgIndFrom", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNewIndTo, "pNewIndTo", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDelIndTo, "pDelIndTo", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLinkIndTo, "pLinkIndTo", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pChgIndTo, "pChgIndTo", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pCheckPrjMgr, "pCheckPrjMgr");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_CheckSession, 64)
