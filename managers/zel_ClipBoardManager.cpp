// zel_ClipBoardManager: its construction and its stored layout.

#include "zel_ClipBoardManager.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

zel_ClipBoardManager::zel_ClipBoardManager()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_ClipBoardManager>::Pointer()->vppConstruct(this);
}

zel_ClipBoardManager::zel_ClipBoardManager(_V_ACT* act) : zel_PropertyObject(act), pClipBoards(act) {}

zel_ClipBoardManager::~zel_ClipBoardManager() noexcept(false) {}

int zel_ClipBoardManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_ClipBoardManager> p(obj);
    zel_ClipBoardManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_ClipBoardManager>::Pointer(), 18);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pClipBoards, "pClipBoards", 8, -1, "zel_ClipBoard");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_ClipBoardManager, 38)
