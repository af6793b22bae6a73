// Source unit XCONMARK: zel_XConnectionMarker, its construction and its stored layout.

#include "zel_XConnectionMarker.h"

#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"

using namespace zel_schema;

zel_XConnectionMarker::zel_XConnectionMarker() : pPositionIndex(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_XConnectionMarker>::Pointer()->vppConstruct(this);
}

zel_XConnectionMarker::zel_XConnectionMarker(_V_ACT* act)
    : zel_XCadObject(act), pDepConMark(act), pIndepConMark(act), pConnVector(act), pObjectGraphic(act), pConPnt(act)
{}

zel_XConnectionMarker::~zel_XConnectionMarker() noexcept(false) {}

int zel_XConnectionMarker::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_XConnectionMarker> p(obj);
    zel_XConnectionMarker* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_XConnectionMarker>::Pointer(), 46);
    int rc = describeBase(ctx, s, static_cast<zel_XCadObject*>(s), "zel_XCadObject", &zel_XCadObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDepConMark, "pDepConMark", 8, -1, "zel_XConnectionMarker");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pIndepConMark, "pIndepConMark", 8, -1, "zel_XConnectionMarker");
    if (rc == 0)
        rc = describeVector(ctx, s, s->pConnVector, "pConnVector");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPositionIndex, "pPositionIndex", 1, 1, "o_u1b");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pObjectGraphic, "pObjectGraphic");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pConPnt, "pConPnt");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_XCadObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_XConnectionMarker, 79)
