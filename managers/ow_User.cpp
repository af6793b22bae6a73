// ow_User: its construction and its stored layout.

#include "ow_User.h"

#include "zel_Property.h"
#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_User::ow_User()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_User>::Pointer()->vppConstruct(this);
    pType = "VCS-USER";
}

ow_User::ow_User(_V_ACT* act) : zel_WorldObject(act), pPasswd(act), pUcPasswd(act) {}

ow_User::~ow_User() noexcept(false) {}

vc_String ow_User::uid()
{
    if (zel_Property* value = getStoredProperty(zel_String("P_uid"))) {
        const vc_String text(value->value().asWChar());
        deleteProperty(value);
        return text;
    }
    const vc_String own(name().asWChar());
    setPropertyText(vc_String(L"P_uid"), own, false);
    return getPropertyValue(L"P_uid");
}

int ow_User::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_User> p(obj);
    ow_User* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_User>::Pointer(), 46);
    int rc =
        describeBase(ctx, s, static_cast<zel_WorldObject*>(s), "zel_WorldObject", &zel_WorldObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pPasswd, "pPasswd");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcPasswd, "pUcPasswd");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_WorldObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_User, 71)
