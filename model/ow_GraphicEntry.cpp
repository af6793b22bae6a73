// ow_GraphicEntry: its construction and its stored layout.

#include "ow_GraphicEntry.h"

#include "vc_String.h"

#include "PError.h"
#include "ow_ModelGuards.h"
#include "zel_Property.h"
#include "zel_SchemaSupport.h"
#include "zel_TokenString.h"

#include <cstring>
#include <cwchar>

using namespace zel_schema;

ow_GraphicEntry::ow_GraphicEntry()
    : pGraphicType(0), pIsDefaultEntry(0), pDefaultScaleX(0), pDefaultScaleY(0), pDefaultScaleZ(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_GraphicEntry>::Pointer()->vppConstruct(this);
}

ow_GraphicEntry::ow_GraphicEntry(_V_ACT* act)
    : zel_PropertyObject(act), pGraphicKey(act), pGraphicFileName(act), pUcGraphicFileName(act), pObjectType(act),
      pUserLayer(act), pUcUserLayer(act), pGraphicElementName(act), pPropertyAssignment(act), pVariantDefinition(act),
      m_sAutoGraphicExchangePropName(act), m_sAutoGraphicExchangePropValue(act)
{}

ow_GraphicEntry::ow_GraphicEntry(const ow_GraphicEntry& other)
    : zel_PropertyObject(), pGraphicType(0), pIsDefaultEntry(0), pDefaultScaleX(0), pDefaultScaleY(0),
      pDefaultScaleZ(0)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_GraphicEntry>::Pointer()->vppConstruct(this);
    copyFrom(other);
}

namespace {

const char kGraphicEntryUnit[] = "owgraentry";

void deleteEntryTokenStrings(LinkVstr<zel_TokenString>& links)
{
    for (std::size_t i = links.size(); i-- > 0;) {
        try {
            delete links[i].get();
        } catch (...) {
            // A token string that cannot be read any more is gone already.
        }
    }
    links.set_size_bytes(0);
}

// Copies of the other entry's token strings, linked in order. Only a stored
// entry can link them: a transient one keeps none.
void copyEntryTokenStrings(ow_GraphicEntry* owner, LinkVstr<zel_TokenString>& to, const LinkVstr<zel_TokenString>& from)
{
    if (!owner->checkPersistent() || from.size() == 0)
        return;
    ow_model::DefaultDatabaseSwitch here(owner);
    for (std::size_t i = 0; i < from.size(); ++i) {
        ow_model::guardAccess(owner, kGraphicEntryUnit, __LINE__, [&] {
            if (zel_TokenString* text = from[i].get())
                to.add(new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(*text));
        });
    }
}

int entrySign(double a, double b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

// Longer list greater; else the texts pair by pair, byte-wise. A pair that
// cannot be read is reported and skipped.
int compareEntryTokenLists(ow_GraphicEntry* owner, const LinkVstr<zel_TokenString>& a,
                      const LinkVstr<zel_TokenString>& b)
{
    if (a.size() != b.size())
        return a.size() > b.size() ? 1 : -1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int r = 0;
        ow_model::guardAccess(owner, kGraphicEntryUnit, __LINE__, [&] {
            zel_TokenString* x = a[i].get();
            zel_TokenString* y = b[i].get();
            if (x && y)
                r = std::strcmp(x->asChar(), y->asChar());
        });
        if (r != 0)
            return r;
    }
    return 0;
}

// The exchange texts: both present, wide comparison; only one present and
// not empty, that entry is the smaller. Absent and empty are equal.
int compareEntryExchangeText(const zel_UcString& a, const zel_UcString& b)
{
    const bool hasA = a.length() > 0;
    const bool hasB = b.length() > 0;
    if (hasA && hasB)
        return std::wcscmp(a.asWChar(), b.asWChar());
    if (hasA)
        return -1;
    if (hasB)
        return 1;
    return 0;
}

}  // namespace

ow_GraphicEntry::~ow_GraphicEntry() noexcept(false)
{
    if (!checkPersistent())
        return;
    deleteEntryTokenStrings(pPropertyAssignment);
    deleteEntryTokenStrings(pVariantDefinition);
}

void ow_GraphicEntry::copyFrom(const ow_GraphicEntry& other)
{
    if (&other == this || !prepareChange())
        return;
    pGraphicKey.assign(other.pGraphicKey);
    pUcGraphicFileName = other.pUcGraphicFileName;
    pObjectType = other.pObjectType;
    pGraphicType = other.pGraphicType;
    pIsDefaultEntry = other.pIsDefaultEntry;
    pDefaultScaleX = other.pDefaultScaleX;
    pDefaultScaleY = other.pDefaultScaleY;
    pDefaultScaleZ = other.pDefaultScaleZ;
    pUcUserLayer = other.pUcUserLayer;
    pGraphicElementName = other.pGraphicElementName;
    if (checkPersistent()) {
        deleteEntryTokenStrings(pVariantDefinition);
        deleteEntryTokenStrings(pPropertyAssignment);
    }
    copyEntryTokenStrings(this, pVariantDefinition, other.pVariantDefinition);
    copyEntryTokenStrings(this, pPropertyAssignment, other.pPropertyAssignment);
    m_sAutoGraphicExchangePropName = other.m_sAutoGraphicExchangePropName;
    m_sAutoGraphicExchangePropValue = other.m_sAutoGraphicExchangePropValue;
    copyContents(other);
    noteChangeDone();
}

int ow_GraphicEntry::compare(ow_GraphicEntry* other)
{
    if (!other)
        return 1;
    if (int r = entrySign(pGraphicType, other->pGraphicType))
        return r;
    if (int r = entrySign(pDefaultScaleX, other->pDefaultScaleX))
        return r;
    if (int r = entrySign(pDefaultScaleY, other->pDefaultScaleY))
        return r;
    if (int r = entrySign(pDefaultScaleZ, other->pDefaultScaleZ))
        return r;
    if (int r = entrySign(pIsDefaultEntry != 0, other->pIsDefaultEntry != 0))
        return r;
    if (int r = pGraphicKey.compare(other->pGraphicKey))
        return r;
    if (int r = std::strcmp(pObjectType.asChar(), other->pObjectType.asChar()))
        return r;
    if (int r = std::wcscmp(pUcUserLayer.asWChar(), other->pUcUserLayer.asWChar()))
        return r;
    if (int r = std::wcscmp(pUcGraphicFileName.asWChar(), other->pUcGraphicFileName.asWChar()))
        return r;
    if (int r = std::strcmp(pGraphicElementName.asChar(), other->pGraphicElementName.asChar()))
        return r;
    if (int r = compareEntryTokenLists(this, pPropertyAssignment, other->pPropertyAssignment))
        return r;
    if (int r = compareEntryTokenLists(this, pVariantDefinition, other->pVariantDefinition))
        return r;
    if (int r = compareEntryExchangeText(m_sAutoGraphicExchangePropName, other->m_sAutoGraphicExchangePropName))
        return r;
    if (int r = compareEntryExchangeText(m_sAutoGraphicExchangePropValue, other->m_sAutoGraphicExchangePropValue))
        return r;
    const zel_UcString stampName(L"P_timestamp");
    zel_Property* mine = getProperty(stampName);
    zel_Property* theirs = other->getProperty(stampName);
    int r = 0;
    if (mine && theirs)
        r = std::wcscmp(mine->value().asWChar(), theirs->value().asWChar());
    else if (mine)
        r = -1;
    else if (theirs)
        r = 1;
    deleteProperty(mine);
    other->deleteProperty(theirs);
    return r;
}

bool ow_GraphicEntry::convertToWide()
{
    if (!prepareChange())
        return false;
    try {
        if (pUcGraphicFileName.length() == 0 && pGraphicFileName.length() > 0) {
            pUcGraphicFileName = vc_String(pGraphicFileName.asChar()).asWChar();
            pGraphicFileName = "";
        }
        if (pUcUserLayer.length() == 0 && pUserLayer.length() > 0) {
            pUcUserLayer = vc_String(pUserLayer.asChar()).asWChar();
            pUserLayer = "";
        }
    } catch (...) {
        return false;
    }
    return true;
}

int ow_GraphicEntry::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_GraphicEntry> p(obj);
    ow_GraphicEntry* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_GraphicEntry>::Pointer(), 55);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pGraphicKey, "zel_GraphicKey", "pGraphicKey",
                              PClassObject<zel_GraphicKey>::Pointer(), &zel_GraphicKey::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pGraphicFileName, "pGraphicFileName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcGraphicFileName, "pUcGraphicFileName");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGraphicType, "pGraphicType", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pObjectType, "pObjectType");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pIsDefaultEntry, "pIsDefaultEntry", 1, 1, "char");
    if (rc == 0)
        rc = describeString(ctx, s, s->pUserLayer, "pUserLayer");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcUserLayer, "pUcUserLayer");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefaultScaleX, "pDefaultScaleX", 8, 1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefaultScaleY, "pDefaultScaleY", 8, 1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefaultScaleZ, "pDefaultScaleZ", 8, 1, "o_double");
    if (rc == 0)
        rc = describeString(ctx, s, s->pGraphicElementName, "pGraphicElementName");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPropertyAssignment, "pPropertyAssignment", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pVariantDefinition, "pVariantDefinition", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->m_sAutoGraphicExchangePropName, "m_sAutoGraphicExchangePropName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->m_sAutoGraphicExchangePropValue, "m_sAutoGraphicExchangePropValue");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_GraphicEntry, 45)
