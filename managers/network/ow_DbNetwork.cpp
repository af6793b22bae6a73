// ow_DbNetwork: its construction and its stored layout.

#include "ow_DbNetwork.h"

#include "PError.h"
#include "zel_ErrorManager.h"
#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_DbNetwork::ow_DbNetwork() : pStatus(0), pSearched(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_DbNetwork>::Pointer()->vppConstruct(this);
}

ow_DbNetwork::ow_DbNetwork(const zel_String& type, int status) : ow_DbNetwork()
{
    if (vpp_o_during_scap_p())
        return;
    setType(type.asChar());
    pStatus = status;
}

ow_DbNetwork::ow_DbNetwork(const ow_DbNetwork& source) : zel_WorldObject(source), pStatus(0), pSearched(0)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_DbNetwork>::Pointer()->vppConstruct(this);
    if (&source == this || !prepareChange())
        return;
    pStatus = source.pStatus;
}

ow_DbNetwork* ow_DbNetwork::copyPersistent() const
{
    try {
        return new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork(*this);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, "owdbnet", __LINE__);
    }
    return nullptr;
}

ow_DbNetwork::ow_DbNetwork(_V_ACT* act) : zel_WorldObject(act), pLoid(act) {}

ow_DbNetwork::~ow_DbNetwork() noexcept(false) {}

int ow_DbNetwork::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_DbNetwork> p(obj);
    ow_DbNetwork* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_DbNetwork>::Pointer(), 45);
    int rc =
        describeBase(ctx, s, static_cast<zel_WorldObject*>(s), "zel_WorldObject", &zel_WorldObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pStatus, "pStatus", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pSearched, "pSearched", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pLoid, "pLoid");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_WorldObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_DbNetwork, 70)
