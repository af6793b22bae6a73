// ow_TypeMaster: its construction and its stored layout.

#include "ow_TypeMaster.h"

#include "zel_ModelSchemaSupport.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaListTypes.h"
#include "zel_WorldObject.h"

using namespace zel_schema;

ow_TypeMaster::ow_TypeMaster()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_TypeMaster>::Pointer()->vppConstruct(this);
}

ow_TypeMaster::ow_TypeMaster(_V_ACT* act) : zel_PropertyObject(act), pProject(act), pWorldObjects(act) {}

ow_TypeMaster::~ow_TypeMaster() noexcept(false) {}

int ow_TypeMaster::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_TypeMaster> p(obj);
    ow_TypeMaster* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_TypeMaster>::Pointer(), 21);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pProject, "pProject");
    if (rc == 0)
        rc = describeTwoWayLink(ctx, s, s->pWorldObjects, "pWorldObjects");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_TypeMaster, 58)

// The inverse pairs of the two-way links this class declares.
const int ow_TypeMaster::s_pairWorldObjects =
    register_bilink_inverse(PClassObject<ow_TypeMaster>::Pointer(), PClassObject<zel_WorldObject>::Pointer(),
                            memberOffset(&ow_TypeMaster::pWorldObjects), memberOffset(&zel_WorldObject::pTypeMaster));
