// Source unit XOBJGRA: copies of an object graphic, their relinking after a copy of objects, the consistency
// check of its links and the deletion that takes its markers and texts with it.

#include "zel_XObjectGraphic.h"

#include "CadEntityInterface.h"
#include "ConnectionServices.h"
#include "ObjectPairMap.h"
#include "PError.h"
#include "ow_CheckEntries.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_SchemaSupport.h"
#include "zel_UcString.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XPropertyText.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr const char* kCopiesUnit = "XOBJGRA";
constexpr int kGraphicLinkKind = 16;

struct TextBackLink : zel_XPropertyText {
    using zel_XPropertyText::pObjGra;
};
struct MarkerBackLink : zel_XConnectionMarker {
    using zel_XConnectionMarker::pObjectGraphic;
};
struct OwnerGraphics : zel_ObjectWithGraphic {
    using zel_ObjectWithGraphic::pObjGraphics;
};

bool isTextReality(zel_XObjectGraphic* graphic)
{
    ow_GraphicEntry* entry = graphic ? graphic->graphicEntry() : nullptr;
    return entry && entry->getGraphicKey().getReality() == zel_GraphicKey::Text;
}

// A check of one two-way list whose entries must name this graphic back. Entries are taken from the last to
// the first; a wrong back link is a finding and, with a mode of 1 or 2, is taken out only with repair (a check
// without repair writes nothing); with mode 2 and repair it is added again so that its back link names this
// graphic.
template <class T, class BackLink>
bool checkSubList(zel_XObjectGraphic* graphic, BiLinkVstr<T>& list, bool repair, int mode, BackLink backLink)
{
    bool found = false;
    vc_Collection<T> remembered;
    for (std::size_t i = list.size(); i-- > 0;) {
        try {
            if (list[i].is_null())
                throw PError(PError::NoSuchObject, "empty sub-object link");
            T* object = list[i].template as<T>();
            if (!object)
                throw PError(PError::NoSuchObject, "sub-object gone");
            if ((mode == 1 || mode == 2) && backLink(object) != graphic) {
                found = true;
                if (repair) {
                    graphic->dirty();
                    list.shift_over_index(i);
                    if (mode == 2)
                        remembered.append(object);
                }
            }
        } catch (...) {
            found = true;
            if (repair) {
                graphic->dirty();
                list.shift_over_index(i);
            }
        }
    }
    for (std::uint32_t i = 0; i < remembered.count(); ++i) {
        T* object = remembered.at(i);
        if (!object->prepareChange())
            continue;
        list.add(object);
        object->noteChangeDone();
    }
    return found;
}

// A stored copy of the text in its own class, or null: a copy of another
// class is deleted again rather than left behind unlinked.
zel_PersistentObject* copyOfText(zel_XPropertyText* text)
{
    zel_PersistentObject* copy = text->copyPersistent();
    if (!dynamic_cast<zel_XPropertyText*>(copy)) {
        if (copy)
            copy->deleteObject();
        return nullptr;
    }
    return copy;
}

}  // namespace

// --- copies ------------------------------------------------------------------------------------------------------

zel_XObjectGraphic::zel_XObjectGraphic(const zel_XObjectGraphic& source) : zel_XCadObject()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_XObjectGraphic>::Pointer()->vppConstruct(this);
    pGraEntry = nullptr;
    copyFrom(source);
}

zel_XObjectGraphic& zel_XObjectGraphic::copyFrom(const zel_XObjectGraphic& constSource)
{
    auto& source = const_cast<zel_XObjectGraphic&>(constSource);
    if (&source == this || !prepareChange())
        return *this;
    ow_model::guardAccess(this, kCopiesUnit, __LINE__, [&] {
        ow_GraphicEntry* entry = source.pGraEntry.get();
        if (!entry)
            return;
        // The copy links the entry its own database shares for it: into another database the target's.
        ow_GraphicEntryManager* manager = graphicEntryManager();
        pGraEntry = manager ? manager->graphicEntryFor(entry) : entry;
    });
    zel_XCadObject::copyFrom(source);
    noteChangeDone();
    return *this;
}

zel_XObjectGraphic* zel_XObjectGraphic::copyPersistent() const
{
    try {
        return new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic(*this);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kCopiesUnit, __LINE__);
    }
    return nullptr;
}

void zel_XObjectGraphic::changeHook(ObjectPairMap& pairs)
{
    zel_XCadObject::changeHook(pairs);
    if (!prepareChange())
        return;
    auto* source = dynamic_cast<zel_XObjectGraphic*>(pairs.firstOf(this));
    if (!source) {
        noteChangeDone();
        return;
    }
    ow_GlobalContext& global = ow_GlobalContext::instance();

    zel_ObjectWithGraphic* sourceOwner = nullptr;
    ow_model::guardAccess(this, kCopiesUnit, __LINE__, [&] { sourceOwner = source->pGraphicObj.get(); });
    if (sourceOwner) {
        if (auto* ownerCopy = dynamic_cast<zel_ObjectWithGraphic*>(pairs.secondOf(sourceOwner))) {
            ownerCopy->addObjectGraphic(this);
        } else {
            bool withObject = true;
            ow_model::guardAccess(this, kCopiesUnit, __LINE__, [&] {
                if (!isTextReality(this))
                    return;
                withObject = false;
                vc_Collection<zel_XObjectGraphic> graphics;
                sourceOwner->getObjectGraphics(graphics);
                for (std::uint32_t i = 0; i < graphics.count() && !withObject; ++i) {
                    auto* copy = dynamic_cast<zel_XObjectGraphic*>(pairs.secondOf(graphics.at(i)));
                    if (copy && !isTextReality(copy))
                        withObject = true;
                }
            });
            if (withObject) {
                ow_model::guardAccess(this, kCopiesUnit, __LINE__, [&] {
                    zel_ObjectWithGraphic* target = nullptr;
                    if (global.kernelState().isLoidCopy())
                        target = dynamic_cast<zel_ObjectWithGraphic*>(loidCopyPartner(sourceOwner, this));
                    if (target) {
                        target->addObjectGraphic(this);
                        return;
                    }
                    const vc_String mine = databaseName();
                    if (dynamic_cast<zel_CadDrawing*>(sourceOwner)) {
                        target = sourceOwner;
                    } else {
                        // A copy of the plant object is made only where this graphic can join it: a copy that
                        // could not take the graphic (another database) would stay behind as an orphan.
                        const vc_String theirs = sourceOwner->databaseName();
                        if (!mine.isEmpty() && !theirs.isEmpty() && mine != theirs)
                            return;
                        target = dynamic_cast<zel_ObjectWithGraphic*>(
                            static_cast<const zel_PersistentObject*>(sourceOwner)->copyPersistent());
                    }
                    if (!target)
                        return;
                    const vc_String theirs = target->databaseName();
                    if (mine.isEmpty() || theirs.isEmpty() || mine == theirs)
                        target->addObjectGraphic(this);
                    if (target != sourceOwner)
                        pairs.add(sourceOwner, pGraphicObj.get(), false);
                });
            } else if (global.kernelState().checkMode() == 0) {
                sourceOwner->addObjectGraphic(this);
            }
        }
    }

    if (ow_UtilityContext::instance().isSubObjectCopyEnabled()) {
        CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
        for (std::size_t i = 0; i < source->pPropertyTexts.size(); ++i)
            ow_model::guardAccess(this, kCopiesUnit, __LINE__, [&] {
                auto* text = source->pPropertyTexts[i].as<zel_XPropertyText>();
                if (!text || pairs.secondOf(text))
                    return;
                zel_PersistentObject* copy = nullptr;
                if (text->isSubGraphic()) {
                    zel_UcString oldHandle;
                    text->getHandle(oldHandle);
                    zel_UcString newHandle;
                    if (entities) {
                        zel_UcString mine;
                        getHandle(mine);
                        entities->findSubEntityByMarkerName(mine, text->name(), newHandle);
                    }
                    vc_Collection<zel_UcString> oldHandles;
                    vc_Collection<zel_UcString> newHandles;
                    oldHandles.append(&oldHandle);
                    if (newHandle.length() != 0)
                        newHandles.append(&newHandle);
                    copy = text->copyForHandles(0, newHandles);
                } else {
                    copy = copyOfText(text);
                }
                if (copy)
                    pairs.add(text, copy, false);
            });
    }

    const bool isLine = dynamic_cast<zel_XConnection*>(this) != nullptr;
    for (std::size_t i = 0; i < source->pConnectionMarker.size(); ++i)
        ow_model::guardAccess(this, kCopiesUnit, __LINE__, [&] {
            auto* marker = source->pConnectionMarker[i].as<zel_XConnectionMarker>();
            if (!marker || pairs.secondOf(marker))
                return;
            zel_PersistentObject* copy = nullptr;
            if (marker->isSubGraphic()) {
                vc_Collection<zel_UcString> none;
                copy = marker->copyForHandles(0, none);
            } else {
                zel_ConnectionPoint* point = marker->getConnectionPoint();
                const bool external = point && std::strcmp(point->type().asChar(), "VCS-CPLC") == 0 &&
                                      std::wcsncmp(point->name().asWChar(), L"EXTERNAL_", 9) == 0;
                if (external && isLine) {
                    if (auto* owner = dynamic_cast<zel_PropertyObject*>(getGraphicObject())) {
                        const std::wstring name = std::wstring(L"CONNECTION_") + point->name().asWChar();
                        if (zel_OwnedProperty value{owner, zel_UcString(name.c_str())}) {
                            owner->resetProperty(value.get());
                        }
                    }
                    return;
                }
                copy = static_cast<const zel_PersistentObject*>(marker)->copyPersistent();
            }
            if (copy)
                pairs.add(marker, copy, false);
        });
    noteChangeDone();
}

// --- consistency check ---------------------------------------------------------------------------------------------

bool zel_XObjectGraphic::clean(bool repair, int mode)
{
    bool found = zel_XCadObject::clean(repair, mode);
    // Repairs are changes like any other: made under the graphic's lock, or not at all (then only checked).
    const bool changing = repair && prepareChange();
    repair = changing;
    found = checkSubList(this, pPropertyTexts, repair, mode,
                         [](zel_XPropertyText* text) -> zel_XObjectGraphic* {
                             return (text->*(&TextBackLink::pObjGra)).get();
                         }) ||
            found;
    found = checkSubList(this, pConnectionMarker, repair, mode,
                         [](zel_XConnectionMarker* marker) -> zel_XObjectGraphic* {
                             return (marker->*(&MarkerBackLink::pObjectGraphic)).get();
                         }) ||
            found;
    if (!pGraphicObj.is_null()) {
        try {
            zel_ObjectWithGraphic* owner = pGraphicObj.get();
            if (!owner)
                throw PError(PError::NoSuchObject, "plant object gone");
            if (!(owner->*(&OwnerGraphics::pObjGraphics)).contains(this)) {
                found = true;
                if (repair) {
                    dirty();
                    pGraphicObj.clear();
                    if (mode == 2 && owner->prepareChange()) {
                        pGraphicObj = owner;  // the two-way link lists the graphic at its object again
                        owner->noteChangeDone();
                    }
                }
            }
        } catch (...) {
            found = true;
            if (repair) {
                dirty();
                pGraphicObj.clear();
            }
        }
    }
    if (!pGraEntry.is_null()) {
        try {
            if (!pGraEntry.get())
                throw PError(PError::NoSuchObject, "graphic entry gone");
        } catch (...) {
            found = true;
            if (repair) {
                dirty();
                pGraEntry = nullptr;
            }
        }
    }
    if (changing)
        noteChangeDone();
    return found;
}

// --- deletion --------------------------------------------------------------------------------------------------------

zel_XObjectGraphic::~zel_XObjectGraphic() noexcept(false)
{
    if (vpp_o_during_scap_p())
        return;
    ow_UtilityContext& context = ow_UtilityContext::instance();
    ConnectionServices* connections = context.connectionServices();
    const int mode = context.operationMode();
    if (mode != 0 && connections)
        connections->closeLinesAtRemovedGraphic(this, false, mode == 16);
    vc_Collection<zel_XObjectGraphic> connected;
    if ((mode == 1 || mode == 2) && connections) {
        connections->collectMarkerConnectedGraphics(this, connected);
        vc_Collection<zel_XConnectionMarker> markers;
        getConnectionMarkers(markers);
        for (std::uint32_t i = markers.count(); i-- > 0;)
            ow_model::guardAccess(this, kCopiesUnit, __LINE__, [&] { connections->disconnectMarker(markers.at(i)); });
    }
    for (std::size_t i = pConnectionMarker.size(); i-- > 0;) {
        if (i >= pConnectionMarker.size())
            continue;
        ow_model::guardAccess(this, kCopiesUnit, __LINE__, [&] {
            // A delete runs the marker's own destructor, which takes it out of this list.
            if (auto* marker = pConnectionMarker[i].as<zel_XConnectionMarker>())
                delete marker;
            else
                pConnectionMarker.shift_over_index(i);
        });
    }
    for (std::size_t i = pPropertyTexts.size(); i-- > 0;) {
        if (i >= pPropertyTexts.size())
            continue;
        try {
            if (auto* text = pPropertyTexts[i].as<zel_XPropertyText>())
                delete text;
            else
                pPropertyTexts.shift_over_index(i);
        } catch (...) {
            ow_check::reportKey("ERROR_IN_CATCH", kCopiesUnit, __LINE__);
        }
    }
    ow_model::guardAccess(this, kCopiesUnit, __LINE__, [&] {
        zel_ObjectWithGraphic* owner = pGraphicObj.get();
        if (!owner)
            return;
        zel_ChangeNotices::current()->linkRemoved(owner, this, kGraphicLinkKind);
        owner->dirty();
        (owner->*(&OwnerGraphics::pObjGraphics)).remove(this);
    });
    if (mode == 1) {
        if (connections)
            connections->updateGraphics(ow_GlobalContext::instance().currentDrawing(), connected, 0, 1);
    } else if (mode == 2) {
        // The object operations delete in this mode; their manipulator updates the connections once at the end.
        for (std::uint32_t i = 0; i < connected.count(); ++i)
            ow_GlobalContext::instance().addGraphicToUpdate(connected.at(i));
    }
}
