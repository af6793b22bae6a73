// Source unit owpropmgr: the property manager's sorted definitions, its
// lookups and the value objects made through it, and its stored layout. The
// passes over a whole list or database are in ow_PropertyManagerPasses.cpp.

#include "ow_PropertyManager.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "zel_ChangeNotices.h"
#include "zel_CreationBatch.h"
#include "zel_ErrorManager.h"
#include "zel_SchemaSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace zel_schema;

namespace {

const char kManagerUnit[] = "owpropmgr";

// The order of the list: object type first, then name, byte by byte.
int compareKey(const char* type, const char* name, const ow_PropertyDefinition* definition)
{
    const int c = std::strcmp(type, definition->objectType().asChar());
    return c != 0 ? c : std::strcmp(name, definition->name().asChar());
}

// A definition the manager made and could not enter goes again without the
// value-deletion reports of its pool.
void deleteQuietly(ow_PropertyDefinition* definition)
{
    ow_KernelState& state = ow_KernelState::instance();
    const bool previous = state.setMakingProperty(true);
    try {
        delete definition;
    } catch (...) {
        state.setMakingProperty(previous);
        throw;
    }
    state.setMakingProperty(previous);
}

// Where a key was found last in a manager's list, or where it would stand,
// tried before the binary search: the same few names are looked up for every
// object made, most of them names the object's type defines no value for,
// and each probe of the search reads a definition through its link. A hint is
// taken only when the list still bears it out (sorted, one entry per key: the
// entry there holds the key, or its neighbours enclose it), so a stale one
// costs a probe or two.
class DefinitionHints {
public:
    struct Hint {
        int32_t index = -1;
        bool found = false;
    };
    // The key of a look-up: the manager, the type and the name. Held in an
    // open-addressed table of fixed slots (one or two cache lines read per
    // look-up); keys too long for a slot are not remembered.
    class Key {
    public:
        Key(const void* manager, const char* type, const char* name)
            : m_manager(manager), m_type(type), m_name(name), m_typeLength(std::strlen(type)),
              m_nameLength(std::strlen(name))
        {
            std::uint64_t h = 0xcbf29ce484222325ull ^ reinterpret_cast<std::uintptr_t>(manager);
            const auto mix = [&h](const char* text, std::size_t n) {
                for (std::size_t i = 0; i < n; ++i)
                    h = (h ^ static_cast<unsigned char>(text[i])) * 0x100000001b3ull;
                h = (h ^ 0xff) * 0x100000001b3ull;
            };
            mix(type, m_typeLength);
            mix(name, m_nameLength);
            m_hash = (h ^ (h >> 29)) | (std::uint64_t(1) << 63);  // 0 marks a free slot; the low bits place it
        }

    private:
        friend class DefinitionHints;
        const void* m_manager;
        const char* m_type;
        const char* m_name;
        std::size_t m_typeLength;
        std::size_t m_nameLength;
        std::uint64_t m_hash = 0;
    };

    Hint find(const Key& key) const
    {
        if (m_slots.empty())
            return Hint{};
        for (std::size_t i = key.m_hash & kMask;; i = (i + 1) & kMask) {
            const Slot& slot = m_slots[i];
            if (slot.hash == 0)
                return Hint{};
            if (holds(slot, key))
                return Hint{slot.index, slot.found};
        }
    }
    void remember(const Key& key, int32_t index, bool found)
    {
        if (key.m_typeLength + key.m_nameLength > sizeof(Slot::text))
            return;
        if (m_slots.empty())
            m_slots.resize(kSlots);
        std::size_t i = key.m_hash & kMask;
        for (; m_slots[i].hash != 0; i = (i + 1) & kMask) {
            if (holds(m_slots[i], key)) {
                m_slots[i].index = index;
                m_slots[i].found = found;
                return;
            }
        }
        if (m_used >= kMaxHints) {
            std::fill(m_slots.begin(), m_slots.end(), Slot{});
            m_used = 0;
            i = key.m_hash & kMask;
        }
        Slot& slot = m_slots[i];
        slot.hash = key.m_hash;
        slot.manager = key.m_manager;
        slot.index = index;
        slot.found = found;
        slot.typeLength = static_cast<std::uint8_t>(key.m_typeLength);
        slot.nameLength = static_cast<std::uint8_t>(key.m_nameLength);
        std::memcpy(slot.text, key.m_type, key.m_typeLength);
        std::memcpy(slot.text + key.m_typeLength, key.m_name, key.m_nameLength);
        ++m_used;
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        const void* manager = nullptr;
        int32_t index = -1;
        bool found = false;
        std::uint8_t typeLength = 0;
        std::uint8_t nameLength = 0;
        char text[44] = {};  // the type, then the name, without terminators
    };
    static bool holds(const Slot& slot, const Key& key)
    {
        return slot.hash == key.m_hash && slot.manager == key.m_manager && slot.typeLength == key.m_typeLength &&
               slot.nameLength == key.m_nameLength && std::memcmp(slot.text, key.m_type, key.m_typeLength) == 0 &&
               std::memcmp(slot.text + key.m_typeLength, key.m_name, key.m_nameLength) == 0;
    }

    // At most half the slots taken: the table is emptied when full, as the
    // remembered hints are only hints.
    static constexpr std::size_t kSlots = 8192;
    static constexpr std::size_t kMask = kSlots - 1;
    static constexpr std::size_t kMaxHints = kSlots / 2;
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

DefinitionHints& definitionHints()
{
    thread_local DefinitionHints hints;
    return hints;
}

}  // namespace

ow_PropertyManager::ow_PropertyManager() : pDefMgr(nullptr)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_PropertyManager>::Pointer()->vppConstruct(this);
}

ow_PropertyManager::ow_PropertyManager(_V_ACT* act) : zel_PropertyObject(act), pPropDefs(act) {}

ow_PropertyManager::~ow_PropertyManager() noexcept(false)
{
    deleteDefinitions();
}

// --- the list ------------------------------------------------------------------------------------------------

ow_PropertyDefinition* ow_PropertyManager::definitionAt(std::size_t index) const
{
    try {
        return pPropDefs[index].get();
    } catch (const PError& e) {
        if (ow_model::isGoneForGood(e))
            return nullptr;
        throw;
    }
}

bool ow_PropertyManager::dropDanglingEntry(std::size_t index)
{
    // Only under the manager's own lock; without it the entry stays for
    // the search of a client that may change the manager.
    if (!prepareChange())
        return false;
    pPropDefs.remove_at(index);
    noteChangeDone();
    return true;
}

void ow_PropertyManager::insertEntry(std::size_t index, ow_PropertyDefinition* definition)
{
    if (index >= pPropDefs.size())
        pPropDefs.add(definition);
    else
        pPropDefs.insert(index, PLink(definition));
}

bool ow_PropertyManager::findDefinitionIndex(const char* objectType, const char* name, int32_t& index)
{
    const char* type = objectType ? objectType : "";
    const char* wanted = name ? name : "";
    DefinitionHints& hints = definitionHints();
    const DefinitionHints::Key key(this, type, wanted);
    if (const DefinitionHints::Hint hint = hints.find(key); hint.index >= 0) {
        // The key compared with the entry at i; nothing when the entry cannot be read.
        const auto probe = [&](int32_t i) -> std::optional<int> {
            ow_PropertyDefinition* definition = nullptr;
            try {
                definition = definitionAt(std::size_t(i));
            } catch (...) {
                // The search below meets the failure again and reports it.
            }
            if (!definition)
                return std::nullopt;
            return compareKey(type, wanted, definition);
        };
        const int32_t size = int32_t(pPropDefs.size());
        if (hint.found) {
            if (hint.index < size && probe(hint.index) == 0) {
                index = hint.index;
                return true;
            }
        } else if (hint.index <= size && (hint.index == 0 || probe(hint.index - 1).value_or(0) > 0) &&
                   (hint.index == size || probe(hint.index).value_or(0) < 0)) {
            index = hint.index;
            return false;
        }
    }
    for (;;) {
        int32_t lo = 0;
        int32_t hi = int32_t(pPropDefs.size()) - 1;
        int32_t mid = 0;
        bool restart = false;
        while (lo <= hi) {
            mid = (lo + hi) / 2;
            ow_PropertyDefinition* definition = nullptr;
            try {
                definition = definitionAt(std::size_t(mid));
            } catch (const PError& e) {
                reportCaughtDatabaseError(e, kManagerUnit, 276);
                index = -1;
                return false;
            } catch (...) {
                reportCaughtException(kManagerUnit, 281);
                index = -1;
                return false;
            }
            if (!definition) {
                if (!dropDanglingEntry(std::size_t(mid))) {
                    index = -1;
                    return false;
                }
                restart = true;
                break;
            }
            const int c = compareKey(type, wanted, definition);
            if (c == 0) {
                index = mid;
                hints.remember(key, mid, true);
                return true;
            }
            if (c > 0) {
                lo = mid + 1;
                mid = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        if (!restart) {
            index = mid;
            hints.remember(key, mid, false);
            return false;
        }
    }
}

bool ow_PropertyManager::findObjectTypeIndex(const zel_String& objectType, int32_t& index)
{
    int32_t lo = 0;
    int32_t hi = int32_t(pPropDefs.size()) - 1;
    index = -1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        ow_PropertyDefinition* definition = nullptr;
        if (!ow_model::guardAccess(this, kManagerUnit, 382, [&] { definition = pPropDefs[std::size_t(mid)].get(); }))
            return false;
        if (!definition)
            return false;
        const int c = std::strcmp(objectType.asChar(), definition->objectType().asChar());
        if (c == 0) {
            index = mid;
            return true;
        }
        if (c > 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return false;
}

ow_PropertyDefinition* ow_PropertyManager::definition(const char* name, const zel_String& objectType)
{
    int32_t index = 0;
    if (!findDefinitionIndex(objectType.asChar(), name, index))
        return nullptr;
    ow_PropertyDefinition* found = nullptr;
    ow_model::guardAccess(this, kManagerUnit, 979, [&] { found = pPropDefs[std::size_t(index)].get(); });
    return found;
}

void ow_PropertyManager::lookUpDefinitionManager(int32_t databaseErrorLine, int32_t otherErrorLine)
{
    const vc_String database = theDatabase().definitionDbName();
    if (database.isEmpty())
        return;
    try {
        ow_DirtyHelper guard;
        const PLinkVstr found = PClassObject<ow_PropertyManager>::Pointer()->select(database.asChar(), 0, PPredicate());
        if (found.size() > 0)
            pDefMgr = static_cast<ow_PropertyManager*>(found[0].get());
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kManagerUnit, databaseErrorLine);
    } catch (...) {
        reportCaughtException(kManagerUnit, otherErrorLine);
    }
}

ow_Property* ow_PropertyManager::makeProperty(const char* name, const char* objectType, const zel_UcString& text)
{
    const char* type = objectType ? objectType : "";
    const char* wanted = name ? name : "";
    // The binding links stored definitions only: a transient manager (of
    // objects outside any database) makes none.
    if (!checkPersistent())
        return nullptr;
    const zel_ChangeNotices::ReadRecords reading;
    if (pPropDefs.size() == 0)
        updateFromDefinitionDatabase(false);
    int32_t index = 0;
    if (!findDefinitionIndex(type, wanted, index)) {
        if (index < 0)
            return nullptr;
        if (!pDefMgr)
            lookUpDefinitionManager(159, 163);
        ow_PropertyDefinition* source = nullptr;
        ow_PropertyManager* master = definitionManager();
        if (master && master != this) {
            ow_model::guardAccess(this, kManagerUnit, 176, [&] {
                int32_t at = 0;
                if (master->findDefinitionIndex(type, wanted, at))
                    source = master->pPropDefs[std::size_t(at)].get();
            });
        }
        ow_PropertyDefinition* made = nullptr;
        {
            ow_model::DefaultDatabaseSwitch here(this);
            auto* cls = PClassObject<ow_PropertyDefinition>::Pointer();
            made = source ? new (cls) ow_PropertyDefinition(*source)
                          : new (cls) ow_PropertyDefinition(zel_String(wanted), zel_String(type));
        }
        if (!addDefinition(made))
            deleteQuietly(made);
        if (!findDefinitionIndex(type, wanted, index))
            return nullptr;
    }
    ow_Property* value = nullptr;
    ow_model::guardAccess(this, kManagerUnit, 205, [&] {
        if (ow_PropertyDefinition* found = pPropDefs[std::size_t(index)].get())
            value = found->valueFor(text);
    });
    return value;
}

ow_Property* ow_PropertyManager::makeExistingProperty(const char* name, const zel_String& objectType,
                                                      const zel_UcString& text)
{
    ow_Property* value = nullptr;
    ow_model::guardAccess(this, kManagerUnit, 938, [&] {
        if (ow_PropertyDefinition* found = definition(name, objectType))
            value = found->valueFor(text);
    });
    return value;
}

bool ow_PropertyManager::valueWithoutStandard(const char* name, const zel_String& objectType, const zel_UcString& text,
                                              ow_Property*& value)
{
    value = nullptr;
    // Within a batch of new objects a pooled value found once is the answer
    // for the same definition and text until the batch ends: the definition
    // stays the one listed for the name and type, and its pool holds each text
    // once and only grows.
    zel_creation::Batch* batch = name ? zel_creation::current() : nullptr;
    if (batch) {
        if (ow_Property* known = zel_creation::knownPooledValue(*batch, this, name, objectType, text)) {
            value = known;
            return true;
        }
    }
    // makeProperty's conditions for taking a listed definition as it is.
    if (!checkPersistent() || pPropDefs.size() == 0)
        return false;
    int32_t index = 0;
    if (!findDefinitionIndex(objectType.asChar(), name ? name : "", index))
        return false;
    ow_PropertyDefinition* found = nullptr;
    try {
        found = pPropDefs[std::size_t(index)].get();
        if (!found || (found->isDefaultProperty() && found->standardProperty()))
            return false;
    } catch (...) {
        // The ordinary way reads it again and reports.
        return false;
    }
    ow_model::guardAccess(this, kManagerUnit, 205, [&] { value = found->valueFor(text); });
    if (batch && value)
        zel_creation::rememberPooledValue(*batch, this, name, objectType, text, value);
    return true;
}

ow_Property* ow_PropertyManager::standardProperty(const char* name, const zel_String& objectType)
{
    // Within a batch of new objects a name and type without a definition
    // stay without one while the list keeps its length: the call only adds
    // definitions.
    zel_creation::Batch* batch = name ? zel_creation::current() : nullptr;
    if (batch && zel_creation::knownNoDefinition(*batch, this, name, objectType, pPropDefs.size()))
        return nullptr;
    ow_Property* standard = nullptr;
    ow_model::guardAccess(this, kManagerUnit, 552, [&] {
        // definition(name, objectType), telling a clean miss of the search
        // (a place found for the key) from a failed one.
        int32_t index = 0;
        if (!findDefinitionIndex(objectType.asChar(), name, index)) {
            if (batch && index >= 0)
                zel_creation::rememberNoDefinition(*batch, this, name, objectType, pPropDefs.size());
            return;
        }
        ow_PropertyDefinition* found = nullptr;
        ow_model::guardAccess(this, kManagerUnit, 979, [&] { found = pPropDefs[std::size_t(index)].get(); });
        if (found && found->isDefaultProperty())
            standard = found->standardProperty();
    });
    return standard;
}

bool ow_PropertyManager::isStandardValue(const char* name, const zel_String& objectType, const zel_UcString& text)
{
    const ow_Property* standard = standardProperty(name, objectType);
    return standard && standard->ucValue() == text;
}

template <class Visit>
void ow_PropertyManager::walkObjectType(const zel_String& objectType, int32_t forwardLine, int32_t backwardLine,
                                        Visit&& visit, bool* failed)
{
    int32_t first = 0;
    if (!findObjectTypeIndex(objectType, first))
        return;
    // Forward from the entry the search hit, then backward: the caller puts
    // the backward ones in front, so the result keeps the list's order.
    const auto step = [&](int32_t i, int32_t line, bool front) {
        bool more = true;
        const bool read = ow_model::guardAccess(this, kManagerUnit, line, [&] {
            ow_PropertyDefinition* d = pPropDefs[std::size_t(i)].get();
            if (!d || !(d->objectType() == objectType)) {
                more = false;
                return;
            }
            visit(d, front);
        });
        if (!read && failed)
            *failed = true;
        return more;
    };
    for (int32_t i = first; i < int32_t(pPropDefs.size()); ++i)
        if (!step(i, forwardLine, false))
            break;
    for (int32_t i = first - 1; i >= 0; --i)
        if (!step(i, backwardLine, true))
            break;
}

void ow_PropertyManager::standardProperties(const zel_String& objectType, vc_Collection<ow_Property>& values)
{
    const uint32_t start = values.count();
    walkObjectType(objectType, 495, 509, [&](ow_PropertyDefinition* d, bool front) {
        if (!d->isDefaultProperty())
            return;
        ow_Property* standard = d->standardProperty();
        if (!standard)
            return;
        if (front)
            values.insertAt(start, standard);
        else
            values.append(standard);
    });
}

void ow_PropertyManager::definitionNames(const vc_String& objectType, vc_Collection<vc_String>& names)
{
    const uint32_t start = names.count();
    walkObjectType(zel_String(objectType.asChar()), 648, 662, [&](ow_PropertyDefinition* d, bool front) {
        auto* name = new vc_String(d->name().asChar());
        if (front)
            names.insertAt(start, name);
        else
            names.append(name);
    });
}

bool ow_PropertyManager::hasCounterDefinition(const zel_String& objectType, bool withFill)
{
    // Within a batch of new objects the answer is asked once per type while
    // the list of definitions stays as long (the batch adds definitions, it
    // changes or removes none); a walk that reported a failure is not kept.
    zel_creation::Batch* batch = zel_creation::current();
    if (batch) {
        bool known = false;
        const bool answer =
            zel_creation::knownCounterDefinition(*batch, this, objectType, withFill, pPropDefs.size(), known);
        if (known)
            return answer;
    }
    bool found = false;
    bool failed = false;
    walkObjectType(
        objectType, __LINE__, __LINE__,
        [&](ow_PropertyDefinition* d, bool) {
            const int access = d->accessType();
            if (access == ow_PropertyAccessType::COUNTABLE ||
                (withFill && access == ow_PropertyAccessType::COUNTANDFILL))
                found = true;
        },
        &failed);
    if (batch && !failed)
        zel_creation::rememberCounterDefinition(*batch, this, objectType, withFill, pPropDefs.size(), found);
    return found;
}

void ow_PropertyManager::collectValuesOf(const char* objectType, const vc_String& name,
                                         vc_Collection<ow_Property>& values)
{
    ow_model::guardAccess(this, kManagerUnit, 893, [&] {
        if (ow_PropertyDefinition* found = definition(name.asChar(), zel_String(objectType)))
            found->collectValues(values);
    });
}

int32_t ow_PropertyManager::collectDefinitions(vc_Collection<ow_PropertyDefinition>& definitions)
{
    for (std::size_t i = 0; i < pPropDefs.size(); ++i)
        ow_model::guardAccess(this, kManagerUnit, 1529, [&] {
            if (ow_PropertyDefinition* d = pPropDefs[i].get())
                definitions.append(d);
        });
    return int32_t(pPropDefs.size());
}

// --- changes -------------------------------------------------------------------------------------------------

bool ow_PropertyManager::addDefinition(ow_PropertyDefinition* definition)
{
    if (!definition || !prepareChange())
        return false;
    bool added = false;
    int32_t index = 0;
    if (!findDefinitionIndex(definition->objectType().asChar(), definition->name().asChar(), index) && index >= 0) {
        ow_PropertyDefinition* listed = definition;
        if (checkPersistent()) {
            ow_Database& db = theDatabase();
            const vc_String given = db.databaseNameOf(definition);
            if (given != db.databaseNameOf(this)) {
                {
                    ow_model::DefaultDatabaseSwitch here(this);
                    listed = new (PClassObject<ow_PropertyDefinition>::Pointer()) ow_PropertyDefinition(*definition);
                }
                // A transient definition passes into the list as its copy. One
                // stored in another database stays there: deleting it would
                // take its pool, which objects of that database link.
                if (given.isEmpty())
                    delete definition;
            }
        }
        // The binding links stored objects only.
        if (listed->checkPersistent()) {
            insertEntry(std::size_t(index), listed);
            added = true;
        }
    }
    noteChangeDone();
    return added;
}

bool ow_PropertyManager::removeDefinition(ow_PropertyDefinition* definition)
{
    if (!definition || !prepareChange())
        return false;
    int32_t index = 0;
    const bool found = findDefinitionIndex(definition->objectType().asChar(), definition->name().asChar(), index);
    if (found)
        pPropDefs.remove_at(std::size_t(index));
    noteChangeDone();
    return found;
}

bool ow_PropertyManager::clean(bool repair, int mode)
{
    bool wrong = zel_PropertyObject::clean(repair, mode);
    // Only a repair drops entries, and only those gone for good; a list out
    // of order is rebuilt whatever repair says, since the halving searches
    // miss entries in it.
    bool unreadable = false;
    for (std::size_t i = pPropDefs.size(); i-- > 0;) {
        ow_PropertyDefinition* d = nullptr;
        try {
            d = definitionAt(i);
        } catch (...) {
            wrong = true;
            unreadable = true;
            continue;
        }
        if (d)
            continue;
        wrong = true;
        if (repair) {
            dirty();
            pPropDefs.remove_at(i);
        }
    }
    if (unreadable)
        return wrong;
    bool broken = false;
    try {
        const ow_PropertyDefinition* previous = nullptr;
        for (std::size_t i = 0; i < pPropDefs.size() && !broken; ++i) {
            const ow_PropertyDefinition* d = definitionAt(i);
            if (!d)
                continue;
            if (previous && compareKey(previous->objectType().asChar(), previous->name().asChar(), d) >= 0)
                broken = true;
            previous = d;
        }
    } catch (...) {
        return true;
    }
    if (!broken)
        return wrong;
    wrong = true;
    // Rebuilt in the old order: each entry at its place, a later entry of a
    // key already listed left out (the definition itself stays).
    dirty();
    const LinkVstr<ow_PropertyDefinition> entries = pPropDefs;
    pPropDefs.set_size_bytes(0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ow_PropertyDefinition* d = nullptr;
        try {
            d = entries[i].get();
        } catch (...) {
        }
        if (!d)
            continue;
        int32_t index = 0;
        if (!findDefinitionIndex(d->objectType().asChar(), d->name().asChar(), index) && index >= 0)
            insertEntry(std::size_t(index), d);
    }
    return wrong;
}

// --- stored layout -----------------------------------------------------------------------------------------

int ow_PropertyManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_PropertyManager> p(obj);
    ow_PropertyManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_PropertyManager>::Pointer(), 19);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPropDefs, "pPropDefs", 8, -1, "ow_PropertyDefinition");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefMgr, "pDefMgr", 8, 1, "o_ptr");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_PropertyManager, 30)
