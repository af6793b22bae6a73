// ow_DbVersion: its construction and its stored layout.

#include "ow_DbVersion.h"

#include "zel_ModelSchemaSupport.h"

using namespace zel_schema;

ow_DbVersion::ow_DbVersion() : m_currentVersion(0.0), m_needMinVersion(9.001)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_DbVersion>::Pointer()->vppConstruct(this);
}

ow_DbVersion::ow_DbVersion(_V_ACT* act) : zel_PropertyObject(act) {}

ow_DbVersion::~ow_DbVersion() noexcept(false) {}

int ow_DbVersion::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_DbVersion> p(obj);
    ow_DbVersion* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_DbVersion>::Pointer(), 19);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->m_currentVersion, "m_currentVersion", 8, 1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->m_needMinVersion, "m_needMinVersion", 8, 1, "o_double");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_DbVersion, 85)
