// Components from catalogue sub-items: each sub-item becomes a plant object
// below the object, reusing a sub-object of the same catalogue identity or a
// free one of its type, and takes over the sub-item's article, graphic
// entries and, in turn, its own components.
#include "giu_WorldObjectUtil.h"

#include "PClass.h"
#include "PError.h"
#include "giu_WorldObjectUtil_scope.h"
#include "ow_GlobalContext.h"
#include "vc_KelvornObject.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <vector>

namespace giu_WorldObjectUtil_components_cpp {

const char kUnit[] = "iwoutil";
const int kComposite = 4;
const int kStructure = 8;

// The link kind the object manager grants, COMPOSITE when it grants none.
int grantedLink(zel_PropertyObject* owner, zel_PropertyObject* member)
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    const int kind = manager != nullptr ? manager->mayLink(owner, member) : 0;
    return kind != 0 ? kind : kComposite;
}

// What identifies a sub-item's component.
struct Identity {
    vc_String typeCode;
    vc_String guid;
    vc_String syncId;
};

Identity identityOf(vc_Collection<vc_TokenString>& lines, bool byGuid)
{
    Identity identity;
    int found = 0;
    for (std::uint32_t i = 0; i < lines.count() && found < 2; ++i) {
        const vc_TokenString* line = lines.at(i);
        if (line == nullptr)
            continue;
        const vc_String name = line->word(1);
        if (name == vc_String(L"P_type")) {
            identity.typeCode = line->word(0);
            ++found;
        } else if (byGuid && name == vc_String(L"CATALOG_GUID")) {
            identity.guid = line->word(0);
            ++found;
        } else if (!byGuid && name == vc_String(L"SYNC_ID")) {
            identity.syncId = line->word(0);
            ++found;
        }
    }
    return identity;
}

// The result of the search over the candidates.
struct Found {
    zel_WorldObject* component = nullptr;
    int freePosition = -1;
    zel_WorldObject* foreign = nullptr;
};

// Below a sub-object of another type: its direct sub-objects of the type
// that carry the synchronisation id.
zel_WorldObject* matchBelow(zel_WorldObject* candidate, const Identity& identity)
{
    vc_Collection<zel_PropertyObject> below;
    candidate->collectSubObjectsBySpec(below, kStructure | kComposite, zel_TokenString(), zel_TokenString());
    for (std::uint32_t i = 0; i < below.count(); ++i) {
        zel_PropertyObject* sub = below.at(i);
        if (!typeIs(sub, identity.typeCode.asChar()))
            continue;
        std::wstring sync;
        if (propertyText(sub, L"SYNC_ID", sync) && sync == identity.syncId.wstr())
            if (auto* world = dynamic_cast<zel_WorldObject*>(sub))
                return world;
    }
    return nullptr;
}

Found search(vc_Collection<zel_PropertyObject>& candidates, const Identity& identity)
{
    Found found;
    const bool withGuid = !identity.guid.isEmpty();
    const bool withSync = !withGuid && !identity.syncId.isEmpty();
    for (std::uint32_t i = 0; i < candidates.count(); ++i) {
        zel_PropertyObject* candidate = candidates.at(i);
        if (candidate == nullptr)
            continue;
        try {
            bool free = true;
            if (withGuid) {
                std::wstring guid;
                const bool has = propertyText(candidate, L"CATALOG_GUID", guid);
                if (has && guid == identity.guid.wstr()) {
                    if (auto* world = dynamic_cast<zel_WorldObject*>(candidate)) {
                        found.component = world;
                        return found;
                    }
                } else if (has && !guid.empty()) {
                    free = false;
                }
            } else if (withSync) {
                std::wstring sync;
                const bool has = propertyText(candidate, L"SYNC_ID", sync);
                auto* world = dynamic_cast<zel_WorldObject*>(candidate);
                if (has && sync == identity.syncId.wstr() && world != nullptr) {
                    if (typeIs(world, identity.typeCode.asChar())) {
                        found.component = world;
                        return found;
                    }
                    if (zel_WorldObject* below = matchBelow(world, identity)) {
                        found.component = below;
                        return found;
                    }
                    found.foreign = world;
                } else if (has && !sync.empty() && sync != identity.syncId.wstr()) {
                    free = false;
                }
            }
            if (free && typeIs(candidate, identity.typeCode.asChar())) {
                found.freePosition = int(i);
                if (!withGuid && !withSync)
                    return found;
            }
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, kUnit, __LINE__);
        }
    }
    return found;
}

}  // namespace giu_WorldObjectUtil_components_cpp

namespace giu_components = giu_WorldObjectUtil_components_cpp;

void giu_WorldObjectUtil::takeOverSubItems(zel_PropertyObject* object, vc_Collection<vc_KelvornObject>& subItems)
{
    std::vector<const vc_KelvornObject*> path;
    takeOverSubItemsAt(object, subItems, 0, path);
}

void giu_WorldObjectUtil::takeOverSubItemsAt(zel_PropertyObject* object, vc_Collection<vc_KelvornObject>& subItems,
                                             int depth, std::vector<const vc_KelvornObject*>& path)
{
    if (object == nullptr || subItems.count() == 0 || depth >= kMaxComponentDepth)
        return;
    giu_DefaultDatabaseScope inObjectDatabase(object->databaseName());
    vc_Collection<zel_PropertyObject> candidates;
    object->collectSubObjectsBySpec(candidates, giu_components::kStructure, zel_TokenString(), zel_TokenString());
    object->collectSubObjectsBySpec(candidates, giu_components::kComposite, zel_TokenString(), zel_TokenString());

    for (std::uint32_t s = 0; s < subItems.count(); ++s) {
        vc_KelvornObject* subItem = subItems.at(s);
        // A catalogue item that contains itself is taken over once.
        if (subItem == nullptr || std::find(path.begin(), path.end(), subItem) != path.end())
            continue;
        const giu_components::Identity identity = giu_components::identityOf(subItem->properties, catalogUpdate);
        if (identity.typeCode.isEmpty())
            continue;
        giu_components::Found found = giu_components::search(candidates, identity);
        zel_WorldObject* component = found.component;
        if (component == nullptr && found.freePosition >= 0) {
            component = dynamic_cast<zel_WorldObject*>(candidates.at(std::uint32_t(found.freePosition)));
            if (component != nullptr)
                candidates.removeAt(std::uint32_t(found.freePosition));
        }
        if (component == nullptr) {
            if (zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager())
                component = manager->createObject(identity.typeCode.asWChar());
        }
        // A type without a default object is made plainly, but only under
        // the create right the object manager asks (it has told a user
        // without it): a sub-item no object may be made for is passed over.
        if (component == nullptr && zel_ObjectManager::userMayCreate(zel_String(identity.typeCode.asChar())))
            component = new (PClassObject<zel_WorldObject>::Pointer())
                zel_WorldObject(zel_String(identity.typeCode.asChar()), 2);
        if (component == nullptr)
            continue;
        object->addSubObject(component, giu_components::grantedLink(object, component));
        if (found.foreign != nullptr && found.foreign != component)
            found.foreign->addSubObject(component, giu_components::grantedLink(found.foreign, component));
        if (zel_OwnedProperty id{component, zel_UcString(L"CATALOG_ID")}) {
            id->setValue(catalogId.asWChar());
            component->setProperty(id.get(), true);
        }
        takeOverProperties(component, subItem->properties);
        vc_String unusedType;
        takeOverGraphicEntries(component, subItem->nestedLists, unusedType);
        path.push_back(subItem);
        takeOverSubItemsAt(component, subItem->children, depth + 1, path);
        path.pop_back();
    }
}
