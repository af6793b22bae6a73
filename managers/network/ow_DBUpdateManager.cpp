// ow_DBUpdateManager: its construction and its stored layout.

#include "ow_DBUpdateManager.h"

#include "ow_AppUpdateManager.h"
#include "zel_SchemaListTypes.h"
#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_DBUpdateManager::ow_DBUpdateManager()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_DBUpdateManager>::Pointer()->vppConstruct(this);
}

ow_DBUpdateManager::ow_DBUpdateManager(_V_ACT* act) : zel_PropertyObject(act), pAppMgrs(act) {}

ow_DBUpdateManager::~ow_DBUpdateManager() noexcept(false) {}

int ow_DBUpdateManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_DBUpdateManager> p(obj);
    ow_DBUpdateManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_DBUpdateManager>::Pointer(), 19);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pAppMgrs, "pAppMgrs");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_DBUpdateManager, 60)

// The inverse pairs of the two-way links this class declares.
const int ow_DBUpdateManager::s_pairAppMgrs = register_bilink_inverse(
    PClassObject<ow_DBUpdateManager>::Pointer(), PClassObject<ow_AppUpdateManager>::Pointer(),
    memberOffset(&ow_DBUpdateManager::pAppMgrs), memberOffset(&ow_AppUpdateManager::pDBUpdtMgrs));
