// Source unit XOBJGRA: zel_XObjectGraphic, its construction and its stored layout.

#include "zel_XObjectGraphic.h"

#include "ObjectPairMap.h"
#include "PError.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_XConnectionMarker.h"
#include "zel_XPropertyText.h"

#include <cstring>
#include <cwchar>
#include <string>

using namespace zel_schema;

namespace {

// The owners of object graphics join the source set of a group copy.
zel_PersistentObject* ownerOfGraphic(zel_PersistentObject* object)
{
    auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object);
    return graphic ? graphic->graphicObject() : nullptr;
}

[[maybe_unused]] const bool s_ownerLookupInstalled = (ObjectPairMap::setGraphicOwnerLookup(&ownerOfGraphic), true);

}  // namespace

namespace {

constexpr const char* kGraphicUnit = "XOBJGRA";

// The values every graphic holds from its creation: the raster position and what the layer and block
// operations read and write.
const char* const kInitialValues[] = {"P_rasterpos",   "P_rasterpos_x", "P_rasterpos_y", "P_blockfilename",
                                      "PropTextLayer", "UserLayer",     "LayerColor",    "LayerLock"};

constexpr uint32_t kReadOnlyBit = 0x2000;
constexpr uint32_t kAccessListBit = 0x100000;
constexpr uint32_t k3dLockBit = 0x200000;

const char* realityKeyword(int reality)
{
    static const char* const keywords[] = {"3D", "2D", "SYMBOL", "TEXT", "LAYOUT"};
    return reality >= 0 && reality <= 4 ? keywords[reality] : "";
}

}  // namespace

zel_XObjectGraphic::zel_XObjectGraphic()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_XObjectGraphic>::Pointer()->vppConstruct(this);
    initialize();
}

zel_XObjectGraphic::zel_XObjectGraphic(ow_GraphicEntry* entry) : zel_XObjectGraphic()
{
    if (!vpp_o_during_scap_p())
        setGraphicEntry(entry);
}

zel_XObjectGraphic::zel_XObjectGraphic(zel_GraphicEntry& handle) : zel_XObjectGraphic()
{
    if (!vpp_o_during_scap_p())
        setGraphicEntryFrom(handle);
}

zel_XObjectGraphic::zel_XObjectGraphic(_V_ACT* act)
    : zel_XCadObject(act), pGraEntry(act), pPropertyTexts(act), pConnectionMarker(act), pGraphicObj(act)
{}

void zel_XObjectGraphic::initialize()
{
    setType("ObjectGraphic");
    setNoAreaUpdate(false);
    setUpdatePending(false);
    pGraEntry = nullptr;
    for (const char* name : kInitialValues)
        setPropertyText(vc_String(name), vc_String(""), false);
}

zel_ObjectWithGraphic* zel_XObjectGraphic::graphicObject()
{
    zel_ObjectWithGraphic* owner = nullptr;
    ow_model::guardAccess(this, kGraphicUnit, 1117, [&] { owner = pGraphicObj.get(); });
    return owner;
}

int zel_XObjectGraphic::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_XCadObject::refresh(refreshed);
    if (result != 1)
        return result;
    // Only what the cache holds is brought up to date; nothing is read from the store for it.
    for (std::size_t i = 0; i < pPropertyTexts.size(); ++i)
        ow_model::guardAccess(this, kGraphicUnit, __LINE__, [&] {
            if (pPropertyTexts[i].is_pinned())
                if (auto* text = pPropertyTexts[i].as<zel_PropertyObject>())
                    text->zel_PropertyObject::refresh(refreshed);
        });
    for (std::size_t i = 0; i < pConnectionMarker.size(); ++i)
        ow_model::guardAccess(this, kGraphicUnit, __LINE__, [&] {
            if (pConnectionMarker[i].is_pinned())
                if (auto* marker = pConnectionMarker[i].as<zel_PropertyObject>())
                    marker->zel_PropertyObject::refresh(refreshed);
        });
    if (!pGraphicObj.is_null() && pGraphicObj.link().is_pinned())
        if (zel_ObjectWithGraphic* owner = pGraphicObj.get())
            owner->zel_PropertyObject::refresh(refreshed);
    return result;
}

bool zel_XObjectGraphic::isReadOnly()
{
    if (pOptions & kReadOnlyBit)
        return true;
    if (pOptions & kAccessListBit)
        return zel_PropertyObject::isAccessDenied();
    bool answer = false;
    ow_model::guardAccess(this, kGraphicUnit, __LINE__, [&] {
        if (zel_ObjectWithGraphic* owner = pGraphicObj.get())
            answer = owner->isReadOnly();
    });
    return answer;
}

bool zel_XObjectGraphic::isAccessDenied()
{
    if (pOptions & kAccessListBit)
        return zel_PropertyObject::isAccessDenied();
    bool answer = false;
    ow_model::guardAccess(this, kGraphicUnit, __LINE__, [&] {
        if (zel_ObjectWithGraphic* owner = pGraphicObj.get())
            answer = owner->isAccessDenied();
    });
    return answer;
}

bool zel_XObjectGraphic::is3dLocked() const
{
    if (pOptions & k3dLockBit)
        return true;
    auto* self = const_cast<zel_XObjectGraphic*>(this);
    bool answer = false;
    ow_model::guardAccess(self, kGraphicUnit, __LINE__, [&] {
        if (ow_GraphicEntry* entry = pGraEntry.get(); entry && entry->getGraphicKey().getReality() != 0)
            return;
        if (zel_ObjectWithGraphic* owner = pGraphicObj.get())
            answer = owner->is3dLocked();
    });
    return answer;
}

zel_XConnectionMarker* zel_XObjectGraphic::findConnectionMarker(const zel_String& name)
{
    if (name.length() == 0)
        return nullptr;
    const zel_UcString wanted(name.asChar());
    for (std::size_t i = 0; i < pConnectionMarker.size(); ++i) {
        zel_XConnectionMarker* found = nullptr;
        ow_model::guardAccess(this, kGraphicUnit, __LINE__, [&] {
            zel_XConnectionMarker* marker = pConnectionMarker[i].as<zel_XConnectionMarker>();
            if (marker && std::wcscmp(marker->name().asWChar(), wanted.asWChar()) == 0)
                found = marker;
        });
        if (found)
            return found;
    }
    return nullptr;
}

void zel_XObjectGraphic::getConnectionMarkers(vc_Collection<zel_XConnectionMarker>& markers)
{
    for (std::size_t i = 0; i < pConnectionMarker.size(); ++i)
        ow_model::guardAccess(this, kGraphicUnit, __LINE__, [&] {
            if (zel_XConnectionMarker* marker = pConnectionMarker[i].as<zel_XConnectionMarker>())
                markers.append(marker);
        });
}

ow_GraphicEntry* zel_XObjectGraphic::graphicEntry()
{
    ow_GraphicEntry* entry = nullptr;
    ow_model::guardAccess(this, kGraphicUnit, __LINE__, [&] { entry = pGraEntry.get(); });
    return entry;
}

void zel_XObjectGraphic::setGraphicEntry(ow_GraphicEntry* entry)
{
    if (!prepareChange())
        return;
    pGraEntry = entry;
    if (entry) {
        const std::string key = std::string("TEXT_") + realityKeyword(entry->getGraphicKey().getReality());
        const vc_String text = zel_LangInterface::langStr(vc_String(key.c_str()));
        setName(zel_UcString(text.asWChar()));
    }
    noteChangeDone();
}

void zel_XObjectGraphic::setGraphicEntryFrom(zel_GraphicEntry& handle)
{
    setGraphicEntry(handle.entry());
}

int zel_XObjectGraphic::reality()
{
    ow_GraphicEntry* entry = graphicEntry();
    return entry ? entry->getGraphicKey().getReality() : int(zel_GraphicKey::Symbol);
}

int zel_XObjectGraphic::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_XObjectGraphic> p(obj);
    zel_XObjectGraphic* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_XObjectGraphic>::Pointer(), 41);
    int rc = describeBase(ctx, s, static_cast<zel_XCadObject*>(s), "zel_XCadObject", &zel_XCadObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGraEntry, "pGraEntry", 8, 1, "ow_GraphicEntry");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pPropertyTexts, "pPropertyTexts");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pConnectionMarker, "pConnectionMarker");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pGraphicObj, "pGraphicObj");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_XCadObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_XObjectGraphic, 75)

// The inverse pairs of the two-way links this class declares.
const int zel_XObjectGraphic::s_pairConnectionMarker = register_bilink_inverse(
    PClassObject<zel_XObjectGraphic>::Pointer(), PClassObject<zel_XConnectionMarker>::Pointer(),
    memberOffset(&zel_XObjectGraphic::pConnectionMarker), memberOffset(&zel_XConnectionMarker::pObjectGraphic));
const int zel_XObjectGraphic::s_pairPropertyTexts = register_bilink_inverse(
    PClassObject<zel_XObjectGraphic>::Pointer(), PClassObject<zel_XPropertyText>::Pointer(),
    memberOffset(&zel_XObjectGraphic::pPropertyTexts), memberOffset(&zel_XPropertyText::pObjGra));

void zel_XObjectGraphic::getPropertyTexts(vc_Collection<zel_XCadObject>& texts)
{
    for (std::size_t i = 0; i < pPropertyTexts.size(); ++i)
        if (zel_XPropertyText* text = pPropertyTexts[i].as<zel_XPropertyText>())
            texts.append(text);
}
