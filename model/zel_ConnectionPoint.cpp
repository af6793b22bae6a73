// Source unit OCONNPNT: zel_ConnectionPoint, its construction and its stored layout.

#include "zel_ConnectionPoint.h"

#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_XConnectionMarker.h"

using namespace zel_schema;

zel_ConnectionPoint::zel_ConnectionPoint()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_ConnectionPoint>::Pointer()->vppConstruct(this);
}

zel_ConnectionPoint::zel_ConnectionPoint(_V_ACT* act)
    : zel_PropertyObject(act), pGraphicObj(act), pConPoints(act), pConMarks(act)
{}

zel_ConnectionPoint::zel_ConnectionPoint(const zel_ConnectionPoint& other) : zel_PropertyObject()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_ConnectionPoint>::Pointer()->vppConstruct(this);
    *this = other;
}

zel_ConnectionPoint::~zel_ConnectionPoint() noexcept(false) {}

zel_ConnectionPoint& zel_ConnectionPoint::operator=(const zel_ConnectionPoint& other)
{
    if (&other == this || !prepareChange())
        return *this;
    copyContents(other);
    noteChangeDone();
    return *this;
}

int zel_ConnectionPoint::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_ConnectionPoint> p(obj);
    zel_ConnectionPoint* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_ConnectionPoint>::Pointer(), 23);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pGraphicObj, "pGraphicObj");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pConPoints, "pConPoints");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pConMarks, "pConMarks");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_ConnectionPoint, 35)

// The inverse pairs of the two-way links this class declares.
const int zel_ConnectionPoint::s_pairConMarks = register_bilink_inverse(
    PClassObject<zel_ConnectionPoint>::Pointer(), PClassObject<zel_XConnectionMarker>::Pointer(),
    memberOffset(&zel_ConnectionPoint::pConMarks), memberOffset(&zel_XConnectionMarker::pConPnt));
const int zel_ConnectionPoint::s_pairConPoints = register_bilink_inverse(
    PClassObject<zel_ConnectionPoint>::Pointer(), PClassObject<zel_ConnectionPoint>::Pointer(),
    memberOffset(&zel_ConnectionPoint::pConPoints), memberOffset(&zel_ConnectionPoint::pConPoints));
