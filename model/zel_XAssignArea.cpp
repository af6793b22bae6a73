// Source unit XASSAREA: zel_XAssignArea, its construction and its stored layout.

#include "zel_XAssignArea.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

zel_XAssignArea::zel_XAssignArea()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_XAssignArea>::Pointer()->vppConstruct(this);
}

zel_XAssignArea::zel_XAssignArea(_V_ACT* act) : zel_XObjectGraphic(act), pPolyline(act) {}

zel_XAssignArea::~zel_XAssignArea() noexcept(false) {}

int zel_XAssignArea::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_XAssignArea> p(obj);
    zel_XAssignArea* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_XAssignArea>::Pointer(), 55);
    int rc = describeBase(ctx, s, static_cast<zel_XObjectGraphic*>(s), "zel_XObjectGraphic",
                          &zel_XObjectGraphic::_V_pclass_init);
    if (rc == 0)
        rc = describePolyLine(ctx, s, s->pPolyline, "pPolyline");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_XCadObject>::Pointer(), PClassObject<zel_XObjectGraphic>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_XAssignArea, 83)
