// Source unit OCADDOC: the CAD-side objects of a drawing: membership, the walks over them, the plant
// objects placed in the drawing, their automatic assignment and the drawing's clean-up.
//
// Every walk that gathers objects into a result "unless present" keeps a set of what the result holds, so
// a drawing with many objects costs one look-up per object, never a scan of the result per object.

#include "zel_CadDrawing.h"

#include "vc_AddressSet.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_ValueCollection.h"

#include "PError.h"
#include "PQuery.h"
#include "ow_DirtyHelper.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManagerRules.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_XCadObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr const char* kDrawingContentsUnit = "OCADDOC";
// The link kind under which the drawing gives its CAD-side objects themselves.
constexpr int kCadObjectsKind = 0x10;

struct DrawingTextFields : zel_XPropertyText {
    static constexpr auto graphic = &DrawingTextFields::pObjGra;
};
struct DrawingMarkerFields : zel_XConnectionMarker {
    static constexpr auto graphic = &DrawingMarkerFields::pObjectGraphic;
};
struct DrawingOwnerFields : zel_ObjectWithGraphic {
    static constexpr auto graphics = &DrawingOwnerFields::pObjGraphics;
};
struct DrawingGraphicFields : zel_XObjectGraphic {
    static constexpr auto entry = &DrawingGraphicFields::pGraEntry;
};

// A collection that takes each object once: the objects it held at the start count as present. The
// presence set is a flat table of addresses, not a node per object: a walk over a drawing of many
// objects then touches one slot per object instead of allocating and chasing a node.
template <class T, class Base = T>
class UniqueAppender {
public:
    explicit UniqueAppender(vc_Collection<Base>& target) : m_target(target)
    {
        for (std::uint32_t i = 0; i < target.count(); ++i)
            m_present.insert(target.at(i));
    }
    bool append(T* object)
    {
        if (!object || !m_present.insert(static_cast<const Base*>(object)))
            return false;
        m_target.append(object);
        return true;
    }

private:
    vc_Collection<Base>& m_target;
    vc_AddressSet m_present;
};

// The plant object behind a CAD-side object: the object an object graphic shows, or the owner of the
// graphic that a property text or a connection marker belongs to; null for any other object.
zel_ObjectWithGraphic* ownerOfCadObject(zel_XCadObject* object)
{
    zel_XObjectGraphic* graphic = nullptr;
    if (auto* own = dynamic_cast<zel_XObjectGraphic*>(object))
        graphic = own;
    else if (auto* text = dynamic_cast<zel_XPropertyText*>(object))
        graphic = (text->*DrawingTextFields::graphic).get();
    else if (auto* marker = dynamic_cast<zel_XConnectionMarker*>(object))
        graphic = (marker->*DrawingMarkerFields::graphic).get();
    return graphic ? graphic->graphicObject() : nullptr;
}

void reportContentsLine(const wchar_t* key, int32_t line)
{
    vc_String text = zel_LangInterface::langStr(key);
    vc_String suffix;
    suffix.format(L"  ( %hs / %d )", kDrawingContentsUnit, line);
    text += suffix;
    zel_ReportScope scope;
    scope->reportFormatted(L"%s", text.asWChar());
}

bool typeListed(zel_PropertyObject* object, const char* types, const char* separator)
{
    const std::string list = types;
    const std::string code = object->type().asChar();
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = list.find(separator, start);
        if (list.substr(start, end == std::string::npos ? std::string::npos : end - start) == code)
            return true;
        if (end == std::string::npos)
            break;
        start = end + std::strlen(separator);
    }
    return false;
}

}  // namespace

void zel_CadDrawing::readXCadObjects()
{
    ow_model::guardAccess(this, kDrawingContentsUnit, __LINE__, [&] { readLinkVector(pXCadObjects.links()); });
}

// --- membership -------------------------------------------------------------------------------------------------

void zel_CadDrawing::addXCadObject(zel_XCadObject* object)
{
    if (!object || object->pDrawing.link() == PLink(this))
        return;
    if (!prepareChange() || !object->prepareChange())
        return;
    zel_CadDrawing* former = nullptr;
    ow_model::guardAccess(this, kDrawingContentsUnit, __LINE__, [&] { former = object->pDrawing.get(); });
    if (former)
        former->removeXCadObject(object);
    pXCadObjects.add(object);
    zel_ChangeNotices::current()->linkAdded(this, object, ow_LinkKind::STRUCTURE);
    noteChangeDone();
}

void zel_CadDrawing::removeXCadObject(zel_XCadObject* object)
{
    if (!object || !prepareChange() || !object->prepareChange())
        return;
    if (pXCadObjects.remove(object)) {
        zel_ChangeNotices::current()->linkRemoved(this, object, ow_LinkKind::STRUCTURE);
        noteChangeDone();
    }
}

void zel_CadDrawing::getXCadObjects(vc_Collection<zel_XCadObject>& objects)
{
    const std::size_t entries = pXCadObjects.size();
    objects.reserve(static_cast<std::uint32_t>(objects.count() + entries));
    for (std::size_t i = entries; i-- > 0;) {
        try {
            objects.append(pXCadObjects.relative(i));
        } catch (vc_Exception*) {
            throw;
        } catch (...) {
            reportContentsLine(L"WARNING_INVALID_LINK_IN_CADDRAWING", __LINE__);
        }
    }
}

// --- walks ------------------------------------------------------------------------------------------------------

int zel_CadDrawing::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_WorldObject::refresh(refreshed);
    if (result != 1 || pXCadObjects.size() == 0)
        return result;
    std::vector<PObject*> resident(pXCadObjects.size(), nullptr);
    pXCadObjects.links().resident_objects(PClassObject<zel_XCadObject>::Pointer(), resident.data());
    for (PObject* object : resident)
        if (object)
            ow_model::guardAccess(this, kDrawingContentsUnit, __LINE__,
                                  [&] { static_cast<zel_XCadObject*>(object)->refresh(refreshed); });
    return result;
}

void zel_CadDrawing::collectGraphics(vc_Collection<zel_PersistentObject>& objects,
                                     vc_Collection<vc_LinkAction>& actions)
{
    zel_WorldObject::collectGraphics(objects, actions);
    readXCadObjects();
    UniqueAppender<zel_PersistentObject> result(objects);
    for (std::size_t i = 0; i < pXCadObjects.size(); ++i)
        ow_model::guardAccess(this, kDrawingContentsUnit, __LINE__, [&] { result.append(pXCadObjects.relative(i)); });
}

bool zel_CadDrawing::hasDependents()
{
    return pXCadObjects.size() != 0;
}

void zel_CadDrawing::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                       const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    UniqueAppender<zel_PropertyObject> out(result);
    if (linkKinds & (ow_LinkKind::STRUCTURE | kCadObjectsKind))
        readXCadObjects();
    if (linkKinds & ow_LinkKind::STRUCTURE) {
        for (std::size_t i = 0; i < pXCadObjects.size(); ++i)
            ow_model::guardAccess(this, kDrawingContentsUnit, __LINE__, [&] {
                zel_XCadObject* object = pXCadObjects.relative(i);
                zel_ObjectWithGraphic* owner = object ? ownerOfCadObject(object) : nullptr;
                if (!owner || owner == this || owner->type() == "VCS-REVI" || owner->type() == "VCS-DGRP")
                    return;
                if (zel_admitsType(listB, owner))
                    out.append(owner);
            });
    }
    if (linkKinds & kCadObjectsKind) {
        for (std::size_t i = 0; i < pXCadObjects.size(); ++i)
            ow_model::guardAccess(this, kDrawingContentsUnit, __LINE__, [&] {
                zel_XCadObject* object = pXCadObjects.relative(i);
                if (object && zel_admitsType(listB, object))
                    out.append(object);
            });
    }
    vc_Collection<zel_PropertyObject> own;
    zel_WorldObject::collectSubObjects(own, linkKinds, listA, listB);
    for (std::uint32_t i = 0; i < own.count(); ++i)
        out.append(own.at(i));
}

int zel_CadDrawing::addSubObject(zel_PropertyObject* object, int linkKind)
{
    if (auto* cadObject = dynamic_cast<zel_XCadObject*>(object)) {
        addXCadObject(cadObject);
        return 1;
    }
    if (object && (linkKind & ow_LinkKind::STRUCTURE)) {
        bool shown = false;
        for (std::size_t i = 0; !shown && i < pXCadObjects.size(); ++i)
            ow_model::guardAccess(this, kDrawingContentsUnit, __LINE__, [&] {
                zel_XCadObject* entry = pXCadObjects.relative(i);
                shown = entry && ownerOfCadObject(entry) == object;
            });
        if (shown)
            return 0;
    }
    return zel_WorldObject::addSubObject(object, linkKind);
}

int zel_CadDrawing::removeSubObject(zel_PropertyObject* object, int linkKind)
{
    if (linkKind == ow_LinkKind::STRUCTURE)
        if (auto* cadObject = dynamic_cast<zel_XCadObject*>(object))
            removeXCadObject(cadObject);
    return zel_WorldObject::removeSubObject(object, linkKind);
}

// --- placed objects and their assignment --------------------------------------------------------------------

void zel_CadDrawing::collectPlacedObjects(vc_Collection<zel_PropertyObject>& objects)
{
    readXCadObjects();
    UniqueAppender<zel_PropertyObject> out(objects);
    for (std::size_t i = 0; i < pXCadObjects.size(); ++i) {
        ow_model::guardAccess(this, kDrawingContentsUnit, __LINE__, [&] {
            zel_XCadObject* object = pXCadObjects.relative(i);
            if (!object || dynamic_cast<zel_XPropertyText*>(object))
                return;
            if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object)) {
                if (ow_GraphicEntry* entry = (graphic->*DrawingGraphicFields::entry).get()) {
                    const int reality = ow_GraphicEntry::reality(entry->getGraphicKey());
                    if (reality == 3 || reality == 4)
                        return;
                }
            }
            if (zel_ObjectWithGraphic* owner = ownerOfCadObject(object))
                out.append(owner);
            else
                reportContentsLine(L"Graphic without Object", __LINE__);
        });
    }
}

void zel_CadDrawing::autoAssign(vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_PropertyObject>* excluded,
                                const char* types, const char* separator)
{
    if (getPropertyValue(L"SUBNOAUTOASSIGN").wstr() == L"1")
        return;
    vc_Collection<zel_PropertyObject> majors;
    collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    zel_PropertyObject* target = nullptr;
    for (std::uint32_t i = 0; !target && i < majors.count(); ++i)
        if (majors.at(i) && typeListed(majors.at(i), types, separator))
            target = majors.at(i);
    if (!target || (excluded && excluded->indexOf(target) != -1))
        return;
    zel_ObjectManagerRules& rules = zel_ObjectManagerRules::current();
    if (!rules.hasObjectManager())
        return;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        auto* object = dynamic_cast<zel_ObjectWithGraphic*>(objects.at(i));
        if (!object)
            continue;
        if (const int kind = rules.mayAssign(target, object))
            target->addSubObject(object, kind);
    }
}

void zel_CadDrawing::autoAssignToArea(vc_Collection<zel_PropertyObject>& objects,
                                      vc_Collection<zel_PropertyObject>* excluded)
{
    autoAssign(objects, excluded, "ZEL-AREA,ZEL-CABI,ZEL-REGI,ZEL-ROOM", ",");
}

void zel_CadDrawing::autoAssignToPlant(vc_Collection<zel_PropertyObject>& objects,
                                       vc_Collection<zel_PropertyObject>* excluded)
{
    autoAssign(objects, excluded, "ZEL-PLNT", ";");
}

// --- clean-up ---------------------------------------------------------------------------------------------------

bool zel_CadDrawing::clean(bool repair, int mode)
{
    bool found = ow_Document::clean(repair, mode);

    // Graphic keys, from the last entry to the first.
    for (std::size_t i = pGraKeys.size(); i-- > 0;) {
        bool readable = false;
        try {
            readable = pGraKeys[i].get() != nullptr;
        } catch (...) {
        }
        if (readable)
            continue;
        found = true;
        if (repair && prepareChange()) {
            pGraKeys.remove_at(i);
            noteChangeDone();
        }
    }

    readXCadObjects();
    const PLink self(this);
    std::vector<std::size_t> unreadable;
    std::vector<zel_XCadObject*> elsewhere;
    std::vector<zel_XCadObject*> ownerless;
    for (std::size_t i = 0; i < pXCadObjects.size(); ++i) {
        zel_XCadObject* object = nullptr;
        try {
            object = pXCadObjects.relative(i);
        } catch (...) {
        }
        if (!object) {
            unreadable.push_back(i);
            continue;
        }
        bool owned = false;
        ow_model::guardAccess(this, kDrawingContentsUnit, __LINE__,
                              [&] { owned = ownerOfCadObject(object) != nullptr; });
        if (!owned)
            ownerless.push_back(object);
        else if (!(object->pDrawing.link() == self))
            elsewhere.push_back(object);
    }

    // The plant objects that list an ownerless object among their graphics, found with one query for all.
    std::unordered_set<odb::Loid> listed;
    if (!ownerless.empty()) {
        ow_model::guardAccess(this, kDrawingContentsUnit, __LINE__, [&] {
            ow_DirtyHelper guard;
            const PAttribute graphics("zel_ObjectWithGraphic::pObjGraphics.PBiLinkVstr::uvstr");
            PPredicate holdsOne(graphics == PBuffer(ownerless.front()));
            for (std::size_t k = 1; k < ownerless.size(); ++k)
                holdsOne = holdsOne || PPredicate(graphics == PBuffer(ownerless[k]));
            const std::string db = databaseName().asChar();
            PLinkVstr owners =
                PClassObject<zel_ObjectWithGraphic>::Pointer()->select(db.empty() ? nullptr : db.c_str(), 1, holdsOne);
            std::unordered_set<odb::Loid> candidates;
            for (zel_XCadObject* object : ownerless)
                candidates.insert(PLink(object).loid());
            for (std::size_t k = 0; k < owners.size(); ++k) {
                auto* owner = owners[k].as<zel_ObjectWithGraphic>();
                if (!owner)
                    continue;
                const PLinkVstr& links = (owner->*DrawingOwnerFields::graphics).links();
                for (std::size_t j = 0; j < links.size(); ++j)
                    if (candidates.count(links[j].loid()))
                        listed.insert(links[j].loid());
            }
            owners.release();
        });
    }
    std::vector<zel_XCadObject*> orphans;
    for (zel_XCadObject* object : ownerless) {
        if (listed.count(PLink(object).loid()) == 0)
            orphans.push_back(object);
        else if (!(object->pDrawing.link() == self))
            elsewhere.push_back(object);
    }

    found = found || !unreadable.empty() || !orphans.empty() || !elsewhere.empty();
    // The entry of an object that lies in another drawing is dropped from this list, also by a check
    // without repair: the object and its drawing stay as they are.
    if (!repair) {
        if (!elsewhere.empty() && prepareChange()) {
            for (zel_XCadObject* object : elsewhere)
                pXCadObjects.remove(object);
            noteChangeDone();
        }
        return found;
    }
    if ((unreadable.empty() && orphans.empty() && elsewhere.empty()) || !prepareChange())
        return found;
    // Unreadable entries go by position (the last first, before any other entry moves).
    for (std::size_t k = unreadable.size(); k-- > 0;)
        ow_model::guardAccess(this, kDrawingContentsUnit, __LINE__,
                              [&] { pXCadObjects.shift_over_index(unreadable[k]); });
    for (zel_XCadObject* object : elsewhere)
        pXCadObjects.remove(object);
    for (zel_XCadObject* object : orphans)
        ow_model::guardAccess(this, kDrawingContentsUnit, __LINE__, [&] {
            pXCadObjects.remove(object);
            if (object->prepareChange())
                delete object;
        });
    if (mode == 2)
        for (zel_XCadObject* object : elsewhere)
            ow_model::guardAccess(this, kDrawingContentsUnit, __LINE__, [&] {
                if (object->prepareChange())
                    pXCadObjects.add(object);
            });
    noteChangeDone();
    return found;
}
