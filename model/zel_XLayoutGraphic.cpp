// zel_XLayoutGraphic: its construction and its stored layout.

#include "zel_XLayoutGraphic.h"

#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"

using namespace zel_schema;

zel_XLayoutGraphic::zel_XLayoutGraphic() : m_lt(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_XLayoutGraphic>::Pointer()->vppConstruct(this);
}

zel_XLayoutGraphic::zel_XLayoutGraphic(_V_ACT* act) : zel_XObjectGraphic(act), pViewportObj(act) {}

zel_XLayoutGraphic::~zel_XLayoutGraphic() noexcept(false) {}

int zel_XLayoutGraphic::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_XLayoutGraphic> p(obj);
    zel_XLayoutGraphic* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_XLayoutGraphic>::Pointer(), 44);
    int rc = describeBase(ctx, s, static_cast<zel_XObjectGraphic*>(s), "zel_XObjectGraphic",
                          &zel_XObjectGraphic::_V_pclass_init);
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pViewportObj, "pViewportObj");
    if (rc == 0)
        rc = attribute(ctx, s, &s->m_lt, "m_lt", 4, 1, "o_4b");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_XCadObject>::Pointer(), PClassObject<zel_XObjectGraphic>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_XLayoutGraphic, 76)
