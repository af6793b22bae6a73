// zel_ClipBoard: its construction and its stored layout.

#include "zel_ClipBoard.h"

#include "vc_String.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

zel_ClipBoard::zel_ClipBoard() : pPasteAsComponent(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_ClipBoard>::Pointer()->vppConstruct(this);
    pUcUserName = L"DefaultUser";
}

zel_ClipBoard::zel_ClipBoard(_V_ACT* act)
    : zel_PropertyObject(act), pClipList(act), pDwgList(act), pFileList(act), pUserName(act), pUcUserName(act)
{}

zel_ClipBoard::~zel_ClipBoard() noexcept(false) {}

bool zel_ClipBoard::convertToWide()
{
    if (!prepareChange())
        return false;
    try {
        if (pUcUserName.length() == 0 && pUserName.length() > 0) {
            pUcUserName = vc_String(pUserName.asChar()).asWChar();
            pUserName = "";
        }
    } catch (...) {
        return false;
    }
    return true;
}

int zel_ClipBoard::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_ClipBoard> p(obj);
    zel_ClipBoard* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_ClipBoard>::Pointer(), 27);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPasteAsComponent, "pPasteAsComponent", 1, 1, "char");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pClipList, "pClipList", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDwgList, "pDwgList", 8, -1, "zel_String");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pFileList, "pFileList", 8, -1, "zel_BinData");
    if (rc == 0)
        rc = describeString(ctx, s, s->pUserName, "pUserName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcUserName, "pUcUserName");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_ClipBoard, 37)
