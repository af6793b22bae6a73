// ow_DocuGroup: its construction and its stored layout.

#include "ow_DocuGroup.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

// A document group joins no project by itself: whoever files it decides where it goes.
ow_DocuGroup::ow_DocuGroup() : zel_WorldObject(false)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_DocuGroup>::Pointer()->vppConstruct(this);
}

ow_DocuGroup::ow_DocuGroup(_V_ACT* act) : zel_WorldObject(act) {}

ow_DocuGroup::~ow_DocuGroup() noexcept(false) {}

int ow_DocuGroup::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_DocuGroup> p(obj);
    ow_DocuGroup* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_DocuGroup>::Pointer(), 40);
    int rc = describeBase(ctx, s, static_cast<zel_WorldObject*>(s), "zel_WorldObject",
                          &zel_WorldObject::_V_pclass_init);
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_WorldObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_DocuGroup, 84)
