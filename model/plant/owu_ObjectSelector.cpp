// Source unit owu_Constructor: the object selector. The owners of stored values come from queries of the
// database, whose values are bound parameters; the other selections read the objects' properties.

#include "owu_ObjectSelector.h"

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "vc_Collection.h"
#include "zel_ObjectManagerRules.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <map>
#include <string>
#include <unordered_map>

namespace owu_objectselector {

struct StoredValues : zel_PropertyObject {
    using zel_PropertyObject::pProperties;
};

// The property of the name, released when the holder goes.
class FetchedProperty {
public:
    FetchedProperty(zel_PropertyObject* object, const zel_UcString& name)
        : m_object(object), m_value(object ? object->getProperty(name) : nullptr)
    {}
    ~FetchedProperty()
    {
        if (m_value)
            m_object->deleteProperty(m_value);
    }
    FetchedProperty(const FetchedProperty&) = delete;
    FetchedProperty& operator=(const FetchedProperty&) = delete;

    zel_Property* get() const { return m_value; }

private:
    zel_PropertyObject* m_object;
    zel_Property* m_value;
};

// The match of the objects' properties one name after the other under the mode: compare answers whether
// the property of name i matches, or is absent (takes no part).
enum class Outcome { Absent, Match, Mismatch };

template <class Compare>
bool matchByMode(std::uint32_t names, int mode, Compare&& compare)
{
    for (std::uint32_t i = 0; i < names; ++i) {
        const Outcome outcome = compare(i);
        if (outcome == Outcome::Absent)
            continue;
        if (mode == owu_ObjectSelector::AllOf && outcome == Outcome::Mismatch)
            return false;
        if (mode != owu_ObjectSelector::AllOf && outcome == Outcome::Match)
            return true;
    }
    return mode == owu_ObjectSelector::AllOf;
}

bool hasType(zel_PropertyObject* object, const zel_String* type)
{
    return object && type && object->type() == *type;
}

}  // namespace owu_objectselector

bool owu_ObjectSelector::selectPropertyOwners(const zel_PersistentObject* value, PLinkVstr& owners) const
{
    try {
        const vc_String database = theDatabase().databaseNameOf(value);
        if (database.isEmpty())
            return false;
        // A query may clean the session's changed objects: they are marked
        // changed again afterwards.
        ow_DirtyHelper guard;
        const PPredicate holdsValue(PAttribute("zel_PropertyObject::pProperties") == PBuffer(value));
        owners = PClassObject<zel_PropertyObject>::Pointer()->select(database.asChar(), 1, holdsValue);
        return true;
    } catch (...) {
        return false;
    }
}

bool owu_ObjectSelector::selectPropertyOwnersOfValues(const std::vector<const zel_PersistentObject*>& values,
                                                      std::vector<PLinkVstr>& owners) const
{
    using owu_objectselector::StoredValues;
    try {
        // The values by database, and where each value's LOID stands in the list.
        std::map<std::string, std::unordered_map<odb::Loid, std::vector<std::size_t>>> byDatabase;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const vc_String database = theDatabase().databaseNameOf(values[i]);
            if (database.isEmpty())
                return false;
            byDatabase[database.asChar()][PLink(values[i]).loid()].push_back(i);
        }
        std::vector<PLinkVstr> found(values.size());
        ow_DirtyHelper guard;
        // One query per database: the property objects that store any value at all (the null link is the
        // bound value); which of the values each holds is read from its own list.
        const PPredicate storesValues(PAttribute("zel_PropertyObject::pProperties") != PBuffer(nullptr));
        for (const auto& [database, positions] : byDatabase) {
            const PLinkVstr candidates =
                PClassObject<zel_PropertyObject>::Pointer()->select(database.c_str(), 1, storesValues);
            for (std::size_t c = 0; c < candidates.size(); ++c) {
                auto* candidate = static_cast<zel_PropertyObject*>(candidates[c].get());
                if (!candidate)
                    continue;
                const PLinkVstr& stored = candidate->*(&StoredValues::pProperties);
                const odb::Loid* loids = stored.loids();
                for (std::size_t k = 0; k < stored.size(); ++k) {
                    const auto at = positions.find(loids[k]);
                    if (at == positions.end())
                        continue;
                    for (const std::size_t i : at->second) {
                        PLinkVstr& list = found[i];
                        // An owner that stores the value twice is listed once, as the query lists it.
                        if (list.size() == 0 || list[list.size() - 1] != candidates[c])
                            list.add(candidates[c]);
                    }
                }
            }
        }
        owners.swap(found);
        return true;
    } catch (...) {
        return false;
    }
}

bool owu_ObjectSelector::matchesValues(zel_PropertyObject* object, const vc_Collection<zel_UcString>& names,
                                       const vc_Collection<zel_UcString>& values, int mode) const
{
    using namespace owu_objectselector;
    if (names.count() == 0)
        return true;
    if (values.count() != names.count() || !object)
        return false;
    return matchByMode(names.count(), mode, [&](std::uint32_t i) {
        const zel_UcString* name = names.at(i);
        const zel_UcString* value = values.at(i);
        if (!name)
            return Outcome::Absent;
        FetchedProperty property(object, *name);
        if (!property.get())
            return Outcome::Absent;
        return property.get()->matches(value ? *value : zel_UcString(), 0) ? Outcome::Match : Outcome::Mismatch;
    });
}

bool owu_ObjectSelector::matchesObject(zel_PropertyObject* reference, zel_PropertyObject* candidate,
                                       const vc_Collection<zel_UcString>& names, int mode) const
{
    using namespace owu_objectselector;
    if (names.count() == 0)
        return true;
    if (!reference || !candidate)
        return false;
    return matchByMode(names.count(), mode, [&](std::uint32_t i) {
        const zel_UcString* name = names.at(i);
        if (!name)
            return Outcome::Absent;
        FetchedProperty own(reference, *name);
        FetchedProperty other(candidate, *name);
        if (!own.get() || !other.get())
            return Outcome::Absent;
        return own.get()->isEqual(*other.get()) ? Outcome::Match : Outcome::Mismatch;
    });
}

void owu_ObjectSelector::selectInStructure(zel_PropertyObject* root, zel_PropertyObject* reference,
                                           const vc_Collection<zel_UcString>& names, int mode, bool forceCompare,
                                           vc_Collection<zel_PropertyObject>& result) const
{
    if (!root || !reference)
        return;
    vc_Collection<zel_PropertyObject> structure;
    structure.append(root);
    vc_Collection<zel_PropertyObject> below;
    root->collectObjectsBySpec(below, zel_TokenString("name;SUB;STRUCTURE;;", ";"), 0);
    for (std::uint32_t i = 0; i < below.count(); ++i)
        if (below.at(i) != root)
            structure.append(below.at(i));
    vc_Collection<zel_PropertyObject> ofType;
    for (std::uint32_t i = 0; i < structure.count(); ++i)
        if (zel_PropertyObject* o = structure.at(i); o && o->type() == reference->type())
            ofType.append(o);
    if (ofType.count() == 1 && !forceCompare) {
        result.append(ofType.at(0));
        return;
    }
    for (std::uint32_t i = 0; i < ofType.count(); ++i)
        if (matchesObject(reference, ofType.at(i), names, mode))
            result.append(ofType.at(i));
}

void owu_ObjectSelector::selectFromHolder(zel_PropertyObject* holder, const vc_Collection<zel_String>& types,
                                          const vc_Collection<zel_UcString>& names,
                                          const vc_Collection<zel_UcString>& values, int mode,
                                          vc_Collection<zel_PropertyObject>& result) const
{
    if (!holder)
        return;
    vc_Collection<zel_PropertyObject> objects;
    holder->collectSubObjects(objects, ow_LinkKind::PROJECT | ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE,
                              zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        for (std::uint32_t t = 0; t < types.count(); ++t)
            if (owu_objectselector::hasType(objects.at(i), types.at(t)) &&
                matchesValues(objects.at(i), names, values, mode))
                result.append(objects.at(i));
}

void owu_ObjectSelector::selectDefaultObjects(const vc_Collection<zel_String>& types,
                                              const vc_Collection<zel_UcString>& names,
                                              const vc_Collection<zel_UcString>& values, int mode,
                                              vc_Collection<zel_PropertyObject>& result) const
{
    zel_ObjectManagerRules& manager = zel_ObjectManagerRules::current();
    if (!manager.hasObjectManager())
        return;
    vc_Collection<zel_WorldObject> defaults;
    manager.defaultObjects(defaults);
    for (std::uint32_t i = 0; i < defaults.count(); ++i)
        for (std::uint32_t t = 0; t < types.count(); ++t)
            if (owu_objectselector::hasType(defaults.at(i), types.at(t)) &&
                matchesValues(defaults.at(i), names, values, mode))
                result.append(defaults.at(i));
}
