#include "owu_ConstructionSetUtil.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_TypeManager.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

namespace owu_ConstructionSetUtil_cpp {

constexpr int kConstructionSetGraphic = 4;
// Everything below a set through structure and composite links.
const char* const kMembersSpec = "xy;SUB;STRUCTURE,COMPOSITE;;;;";

// The shared list of graphic keys; its first key stands for the current view type.
vc_Collection<zel_GraphicKey>* sharedKeys()
{
    return ow_UtilityContext::instance().entryCollection();
}

// The object's graphic entries, released when the walk is done.
class Entries {
public:
    explicit Entries(zel_ObjectWithGraphic* object) { object->getGraphicEntries(&m_handles); }
    ~Entries() { zel_GraphicEntry::deleteAll(m_handles); }
    Entries(const Entries&) = delete;
    Entries& operator=(const Entries&) = delete;
    vc_Collection<zel_GraphicEntry>& handles() { return m_handles; }

private:
    vc_Collection<zel_GraphicEntry> m_handles;
};

void members(zel_PropertyObject* set, vc_Collection<zel_PropertyObject>& result)
{
    set->collectObjectsBySpec(result, zel_TokenString(kMembersSpec, ";"), 0);
}

bool hasGraphicInView(zel_ObjectWithGraphic* object, const zel_String& viewType, int depth)
{
    if (object == nullptr)
        return false;
    int firstType = 0;
    {
        Entries entries(object);
        if (entries.handles().count() == 0)
            return false;
        firstType = entries.handles().at(0)->graphicType();
    }
    if (firstType == kConstructionSetGraphic) {
        // Members that are sets themselves are asked in turn; the walk stops
        // at an absurd depth so that a set that holds itself cannot loop.
        if (depth > 64)
            return false;
        vc_Collection<zel_PropertyObject> below;
        members(object, below);
        for (std::uint32_t i = 0; i < below.count(); ++i)
            if (hasGraphicInView(dynamic_cast<zel_ObjectWithGraphic*>(below.at(i)), viewType, depth + 1))
                return true;
        return false;
    }
    vc_Collection<zel_XObjectGraphic> graphics;
    object->getObjectGraphics(graphics);
    for (std::uint32_t i = 0; i < graphics.count(); ++i) {
        zel_XObjectGraphic* graphic = graphics.at(i);
        // A graphic that lies in no drawing is left as it is: this is a question.
        if (graphic == nullptr || graphic->getDrawing() == nullptr)
            continue;
        ow_GraphicEntry* entry = graphic->graphicEntry();
        if (entry == nullptr)
            continue;
        const zel_GraphicKey& key = entry->getGraphicKey();
        if (key.getViewType() == viewType && key.getReality() != zel_GraphicKey::Text)
            return true;
    }
    return false;
}

}  // namespace owu_ConstructionSetUtil_cpp

o_2b owu_ConstructionSetUtil::s_typeNumber = 0;

owu_ConstructionSetUtil::owu_ConstructionSetUtil() = default;

owu_ConstructionSetUtil::~owu_ConstructionSetUtil() = default;

o_2b owu_ConstructionSetUtil::constructionSetType(zel_PropertyObject* object)
{
    // Asked of the object's own type manager on every use: the number is only
    // valid for the database that gave it.
    ow_TypeManager* manager = object != nullptr ? object->typeManager() : nullptr;
    s_typeNumber = manager != nullptr ? manager->typeNumber(zel_String("ZEL-CSET")) : 0;
    return s_typeNumber;
}

bool owu_ConstructionSetUtil::isExtensible(const zel_String& loid)
{
    using namespace owu_ConstructionSetUtil_cpp;
    auto* set = dynamic_cast<zel_WorldObject*>(theDatabase().objectFromLoid(loid));
    if (set == nullptr)
        return false;
    const o_2b wanted = constructionSetType(set);
    if (wanted == 0 || set->typeNumber() != wanted)
        return false;
    if (set->getPropertyValue(L"P_extensible") != vc_String(L"1"))
        return false;
    vc_Collection<zel_GraphicKey>* keys = sharedKeys();
    if (keys == nullptr || keys->count() == 0)
        return true;
    const zel_String viewType = keys->at(0)->getViewType();
    Entries entries(set);
    for (std::uint32_t i = 0; i < entries.handles().count(); ++i)
        if (entries.handles().at(i)->graphicKey().getViewType() == viewType)
            return false;
    return true;
}

void owu_ConstructionSetUtil::resetForReuse(zel_PropertyObject* constructionSet)
{
    using namespace owu_ConstructionSetUtil_cpp;
    if (constructionSet == nullptr)
        return;
    if (!constructionSet->getPropertyValue(L"P_extensible").isEmpty()) {
        zel_OwnedProperty value(constructionSet, zel_UcString(L"P_extensible"));
        if (value) {
            constructionSet->resetProperty(value.get());
        }
    }
    vc_Collection<zel_PropertyObject> below;
    members(constructionSet, below);
    for (std::uint32_t i = 0; i < below.count(); ++i)
        below.at(i)->setLoids(0, 0);
}

bool owu_ConstructionSetUtil::hasGraphicInCurrentView(zel_ObjectWithGraphic* object)
{
    using namespace owu_ConstructionSetUtil_cpp;
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (object == nullptr || drawing == nullptr)
        return false;
    vc_Collection<zel_GraphicKey> keys;
    drawing->getGraphicKeys(keys);
    if (keys.count() == 0)
        return false;
    const zel_String viewType = keys.at(0)->getViewType();
    keys.clearAndDestroy();
    return hasGraphicInView(object, viewType, 0);
}

int owu_ConstructionSetUtil::placementState(zel_ObjectWithGraphic* object, zel_GraphicKey* key)
{
    using namespace owu_ConstructionSetUtil_cpp;
    if (hasGraphicInCurrentView(object))
        return 3;
    if (object == nullptr)
        return 2;
    vc_Collection<zel_GraphicKey>* shared = sharedKeys();
    if (shared == nullptr)
        return 2;
    Entries entries(object);
    for (std::uint32_t k = 0; k < shared->count(); ++k) {
        const zel_GraphicKey* wanted = shared->at(k);
        for (std::uint32_t i = 0; i < entries.handles().count(); ++i)
            if (entries.handles().at(i)->graphicKey() == *wanted) {
                if (key != nullptr)
                    *key = *wanted;
                return 1;
            }
    }
    return 2;
}
