// ow_Document: its construction and its stored layout.

#include "ow_Document.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_Document::ow_Document() : pDate(0), pSize(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_Document>::Pointer()->vppConstruct(this);
}

ow_Document::ow_Document(_V_ACT* act)
    : zel_WorldObject(act), pFileName(act), pUcFileName(act), pFileContents(act), pFileContentsPtr(act)
{}

ow_Document::~ow_Document() noexcept(false) {}

int ow_Document::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_Document> p(obj);
    ow_Document* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_Document>::Pointer(), 52);
    int rc = describeBase(ctx, s, static_cast<zel_WorldObject*>(s), "zel_WorldObject",
                          &zel_WorldObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDate, "pDate", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pSize, "pSize", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pFileName, "pFileName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcFileName, "pUcFileName");
    if (rc == 0)
        rc = describeBinData(ctx, s, s->pFileContents, "pFileContents");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pFileContentsPtr, "pFileContentsPtr", 8, 1, "zel_BinData");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_WorldObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_Document, 20)
