// Source unit XPROPTXT: zel_XPropertyText, its construction and its stored layout.

#include "zel_XPropertyText.h"

#include "vc_String.h"

#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"

using namespace zel_schema;

zel_XPropertyText::zel_XPropertyText()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_XPropertyText>::Pointer()->vppConstruct(this);
}

zel_XPropertyText::zel_XPropertyText(_V_ACT* act)
    : zel_XCadObject(act), pPropertyName(act), pUcPropertyName(act), pObjGra(act)
{}

zel_XPropertyText::~zel_XPropertyText() noexcept(false) {}

bool zel_XPropertyText::convertToWide()
{
    if (!prepareChange())
        return false;
    try {
        if (pUcPropertyName.length() == 0 && pPropertyName.length() > 0) {
            pUcPropertyName = vc_String(pPropertyName.asChar()).asWChar();
            pPropertyName = "";
        }
    } catch (...) {
        return false;
    }
    return true;
}

int zel_XPropertyText::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_XPropertyText> p(obj);
    zel_XPropertyText* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_XPropertyText>::Pointer(), 42);
    int rc = describeBase(ctx, s, static_cast<zel_XCadObject*>(s), "zel_XCadObject", &zel_XCadObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pPropertyName, "pPropertyName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcPropertyName, "pUcPropertyName");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pObjGra, "pObjGra");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_XCadObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_XPropertyText, 80)
