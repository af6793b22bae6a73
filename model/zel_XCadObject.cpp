// Source unit XCADOBJ: zel_XCadObject, its construction and its stored layout.

#include "zel_XCadObject.h"

#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_UcString.h"

#include <cstring>
#include <string>

using namespace zel_schema;

zel_XCadObject::zel_XCadObject() : pXOptions(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_XCadObject>::Pointer()->vppConstruct(this);
}

zel_XCadObject::zel_XCadObject(_V_ACT* act)
    : zel_PropertyObject(act), pOrigin(act), pHandles(act), pGraphicData(act), pDrawing(act)
{}

zel_XCadObject::~zel_XCadObject() noexcept(false) {}

zel_UcString& zel_XCadObject::getHandle(zel_UcString& handle) const
{
    const char* text = pHandles.asChar();
    const char* end = std::strchr(text, ';');
    const std::string first = end ? std::string(text, std::size_t(end - text)) : std::string(text);
    handle = first.c_str();
    return handle;
}

int zel_XCadObject::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_XCadObject> p(obj);
    zel_XCadObject* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_XCadObject>::Pointer(), 34);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describePoint(ctx, s, s->pOrigin, "pOrigin");
    if (rc == 0)
        rc = describeTokenString(ctx, s, s->pHandles, "pHandles");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGraphicData, "pGraphicData", 8, 1, "zel_BinData");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pXOptions, "pXOptions", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pDrawing, "pDrawing");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_XCadObject, 73)
