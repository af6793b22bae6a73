// ow_NamedContainer: its construction and its stored layout.

#include "ow_NamedContainer.h"

#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_ChangeNotices.h"
#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_NamedContainer::ow_NamedContainer()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_NamedContainer>::Pointer()->vppConstruct(this);
    setPropertyText(vc_String(L"P_creationuser"), vc_Environment::userName(), false);
    if (is_persistent())
        zel_ChangeNotices::current()->objectCreated(this);
}

ow_NamedContainer::ow_NamedContainer(_V_ACT* act) : zel_PropertyObject(act), pObjects(act) {}

ow_NamedContainer::~ow_NamedContainer() noexcept(false)
{
    try {
        deleteDoneContainer();
    } catch (...) {
        // A done container that cannot be read is left to the clean-up.
    }
}

int ow_NamedContainer::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_NamedContainer> p(obj);
    ow_NamedContainer* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_NamedContainer>::Pointer(), 18);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pObjects, "pObjects", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_NamedContainer, 52)
