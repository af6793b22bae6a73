// Source unit XCONNECT: zel_XConnection, its construction and its stored layout.

#include "zel_XConnection.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

zel_XConnection::zel_XConnection()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_XConnection>::Pointer()->vppConstruct(this);
}

zel_XConnection::zel_XConnection(_V_ACT* act)
    : zel_XObjectGraphic(act), pPolyline(act), pStartSymbolHndl(act), pEndSymbolHndl(act)
{}

zel_XConnection::~zel_XConnection() noexcept(false) {}

int zel_XConnection::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_XConnection> p(obj);
    zel_XConnection* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_XConnection>::Pointer(), 61);
    int rc = describeBase(ctx, s, static_cast<zel_XObjectGraphic*>(s), "zel_XObjectGraphic",
                          &zel_XObjectGraphic::_V_pclass_init);
    if (rc == 0)
        rc = describePolyLine(ctx, s, s->pPolyline, "pPolyline");
    if (rc == 0)
        rc = describeString(ctx, s, s->pStartSymbolHndl, "pStartSymbolHndl");
    if (rc == 0)
        rc = describeString(ctx, s, s->pEndSymbolHndl, "pEndSymbolHndl");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_XCadObject>::Pointer(), PClassObject<zel_XObjectGraphic>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_XConnection, 82)
