// ow_Document: its construction and its stored layout.

#include "ow_Document.h"

#include "vc_String.h"

#include "ow_ModelGuards.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_SchemaSupport.h"

#include <string>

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

zel_UcString ow_Document::getFileName() const
{
    const std::wstring stored = pUcFileName.asWChar();
    const std::size_t last = stored.rfind(L'\\');
    return zel_UcString(last == std::wstring::npos ? stored.c_str() : stored.substr(last + 1).c_str());
}

// The folder of a document group or an owning document is not looked for here: a document lies in its
// project's folder.
void ow_Document::getFilePath(zel_UcString& path)
{
    path = zel_UcString(L"");
    if (pUcFileName.length() == 0)
        return;
    zel_PropertyObject* owner = project();
    if (!owner || !owner->is_instance_of(PClassObject<zel_Project>::Pointer())) {
        path = pUcFileName;
        return;
    }
    path = static_cast<zel_Project*>(owner)->getProjectPath();
    path += L"\\";
    path += getFileName();
}

bool ow_Document::hasNoFile()
{
    if (zel_Property* flag = getProperty(zel_UcString(L"DOC_HASNOFILE"))) {
        const bool none = flag->boolValue();
        deleteProperty(flag);
        return none;
    }
    return hasOptionBits(0x10);
}

bool ow_Document::convertToWide()
{
    if (!prepareChange())
        return false;
    try {
        if (pUcFileName.length() == 0 && pFileName.length() > 0) {
            pUcFileName = vc_String(pFileName.asChar()).asWChar();
            pFileName = "";
        }
    } catch (...) {
        return false;
    }
    return true;
}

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
