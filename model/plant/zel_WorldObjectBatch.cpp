// Many world objects made in one call, and the answers its steps share while
// it runs (zel_CreationBatch.h). Source unit "OWORLDOB" in error reports.

#include "zel_CreationBatch.h"
#include "zel_FilingPasses.h"
#include "zel_WorldObject.h"

#include "PClass.h"
#include "PLink.h"
#include "ow_Property.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "win_codepage.h"
#include "zel_LangInterface.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zel_creation {

namespace {

// Answers by key text, kept in one flat table: the keys lie one after the
// other in one text and each slot holds a key's hash, its place and its
// answer's index, so a look-up reads a slot and the key it names (a
// node-based map reads a bucket, a node and the key's own block, each a
// cache miss once the table is large). A key is never empty.
template <class Value>
class KeyedAnswers {
public:
    Value* find(std::string_view key)
    {
        if (m_slots.empty())
            return nullptr;
        const std::uint64_t hash = hashOf(key);
        for (std::size_t i = hash & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot& slot = m_slots[i];
            if (slot.size == 0)
                return nullptr;
            if (slot.hash == hash && keyAt(slot) == key)
                return &m_values[slot.index];
        }
    }

    // The answer of the key, made (value-initialised) when the key is new.
    Value& operator[](std::string_view key)
    {
        if (Value* known = find(key))
            return *known;
        if ((m_values.size() + 1) * 2 > m_slots.size())
            grow();
        const std::uint64_t hash = hashOf(key);
        std::size_t i = hash & (m_slots.size() - 1);
        while (m_slots[i].size != 0)
            i = (i + 1) & (m_slots.size() - 1);
        m_slots[i] = Slot{hash, m_keys.size(), key.size(), m_values.size()};
        m_keys.append(key);
        return m_values.emplace_back();
    }

    void clear()
    {
        // The blocks go with the call: a large call must not keep them.
        std::vector<Slot>().swap(m_slots);
        std::string().swap(m_keys);
        std::vector<Value>().swap(m_values);
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t offset = 0;
        std::size_t size = 0;  // 0: a free slot
        std::size_t index = 0;
    };

    static std::uint64_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }
    std::string_view keyAt(const Slot& slot) const { return std::string_view(m_keys).substr(slot.offset, slot.size); }

    void grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        for (const Slot& slot : old) {
            if (slot.size == 0)
                continue;
            std::size_t i = slot.hash & (m_slots.size() - 1);
            while (m_slots[i].size != 0)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;  // a power of two, at most half of them taken
    std::string m_keys;
    std::vector<Value> m_values;
};

}  // namespace

class Batch {
public:
    // Pooled values by manager, name, type and text (the units, byte for byte).
    KeyedAnswers<odb::Loid> pooled;
    struct Counting {
        std::size_t definitions = 0;
        bool answer = false;
    };
    KeyedAnswers<Counting> counting;
    // The length of the definition list when no definition of a name and
    // type was found, by manager, name and type.
    KeyedAnswers<std::size_t> noDefinition;
    // Where a search for a name's value ended, by the name and the links
    // of the list searched.
    KeyedAnswers<long> valuePlaces;
    // The manager and the length of its list when a new object's first
    // values were found missing.
    const ow_PropertyManager* noCreationValuesManager = nullptr;
    std::size_t noCreationValuesDefinitions = 0;
    // Wide forms of texts by their units.
    KeyedAnswers<std::wstring> wideTexts;
    // Type numbers by type manager and code.
    KeyedAnswers<int> typeNumbers;
    // Access types of stored values' definitions, by the value's link.
    KeyedAnswers<int> accessTypes;
    // Few names: searched one by one.
    std::vector<std::pair<std::wstring, bool>> settings;
    int updateMode = -1;    // -1: not asked yet in this call
    bool timeRead = false;  // for the object made now
    std::int64_t time = 0;
    struct TreeTextPlace {
        long position = 0;
        std::uint64_t marker = 0;
    };
    // By a hash of the type code, without the code: a place is only a guess
    // that the caller proves by the marker found there, so two types that
    // meet in a slot only cost a search now and then.
    static constexpr std::size_t kTreeTextSlots = 1024;
    std::array<TreeTextPlace, kTreeTextSlots> treeTexts{};
    // The values of the first new object, by manager and type, then by the
    // names and texts asked for (compared in place: no key text is built).
    struct NewValues {
        const void* token = nullptr;
        std::vector<std::string> names;
        std::vector<std::u16string> texts;
        std::vector<NewValue> values;
    };
    KeyedAnswers<std::vector<NewValues>> newValues;
    std::string scratch;
    // The access record of the last database asked for (one in practice).
    std::string accessDatabase;
    void* accessRecord = nullptr;

    std::unique_ptr<zel_UcString> library;
    std::unique_ptr<zel_UcString> user;

    void clear()
    {
        library.reset();
        user.reset();
        accessDatabase.clear();
        accessRecord = nullptr;
        pooled.clear();
        counting.clear();
        noDefinition.clear();
        typeNumbers.clear();
        accessTypes.clear();
        noCreationValuesManager = nullptr;
        noCreationValuesDefinitions = 0;
        valuePlaces.clear();
        wideTexts.clear();
        settings.clear();
        updateMode = -1;
        timeRead = false;
        treeTexts.fill(TreeTextPlace{});
        newValues.clear();
    }
};

namespace {

// The thread's batch and how many calls are making it: a call made inside
// another one (from a step of it) shares the outer call's answers, which
// hold for it as well; the answers go when the outermost call returns.
thread_local Batch t_batch;
thread_local int t_depth = 0;

}  // namespace

Scope::Scope(bool share) : m_active(share)
{
    if (m_active && t_depth++ == 0) {
        t_batch.clear();
        detail::t_current = &t_batch;
    }
}

Scope::~Scope()
{
    if (m_active && --t_depth == 0) {
        detail::t_current = nullptr;
        t_batch.clear();
    }
}

namespace {

void appendPart(std::string& key, const void* bytes, std::size_t size)
{
    key.append(static_cast<const char*>(bytes), size);
}

// The key in the batch's scratch text (no allocation once it is long enough);
// owner is the manager whose answer it keys.
const std::string& keyOf(Batch& batch, const void* owner, const char* name, const zel_String& type)
{
    std::string& key = batch.scratch;
    key.clear();
    appendPart(key, &owner, sizeof owner);
    key += name;
    key += '\0';
    key += type.asChar();
    key += '\0';
    return key;
}

const std::string& keyOf(Batch& batch, const ow_PropertyManager* manager, const char* name, const zel_String& type,
                         const zel_UcString& text)
{
    keyOf(batch, manager, name, type);
    appendPart(batch.scratch, text.units(), std::size_t(text.length()) * sizeof(*text.units()));
    return batch.scratch;
}

std::u16string_view unitsOf(const zel_UcString& text)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.units()), std::size_t(text.length()));
}

bool sameNewValues(const Batch::NewValues& entry, const void* token, const char* const* names,
                   const zel_UcString* const* texts, std::size_t count)
{
    if (entry.names.size() != count)
        return false;
    if (token && entry.token == token)
        return true;
    for (std::size_t i = 0; i < count; ++i)
        if (entry.names[i] != names[i] || entry.texts[i] != unitsOf(*texts[i]))
            return false;
    return true;
}

}  // namespace

ow_Property* knownPooledValue(Batch& batch, const ow_PropertyManager* manager, const char* name, const zel_String& type,
                              const zel_UcString& text)
{
    const odb::Loid* found = batch.pooled.find(keyOf(batch, manager, name, type, text));
    if (!found)
        return nullptr;
    // Read through the link: the object may have been read again meanwhile.
    return Link<ow_Property>(PLink::fromLoid(*found)).get();
}

void rememberPooledValue(Batch& batch, const ow_PropertyManager* manager, const char* name, const zel_String& type,
                         const zel_UcString& text, ow_Property* value)
{
    if (value)
        batch.pooled[keyOf(batch, manager, name, type, text)] = PLink(value).loid();
}

bool knownCounterDefinition(Batch& batch, const ow_PropertyManager* manager, const zel_String& type, bool withFill,
                            std::size_t definitions, bool& known)
{
    const Batch::Counting* found = batch.counting.find(keyOf(batch, manager, withFill ? "1" : "0", type));
    known = found && found->definitions == definitions;
    return known && found->answer;
}

void rememberCounterDefinition(Batch& batch, const ow_PropertyManager* manager, const zel_String& type, bool withFill,
                               std::size_t definitions, bool answer)
{
    batch.counting[keyOf(batch, manager, withFill ? "1" : "0", type)] = Batch::Counting{definitions, answer};
}

const std::vector<NewValue>* knownNewValues(Batch& batch, const ow_PropertyManager* manager, const zel_String& type,
                                            const char* const* names, const zel_UcString* const* texts,
                                            std::size_t count, const void* token)
{
    const std::vector<Batch::NewValues>* found = batch.newValues.find(keyOf(batch, manager, "", type));
    if (!found)
        return nullptr;
    for (const Batch::NewValues& entry : *found)
        if (sameNewValues(entry, token, names, texts, count))
            return &entry.values;
    return nullptr;
}

void rememberNewValues(Batch& batch, const ow_PropertyManager* manager, const zel_String& type,
                       const char* const* names, const zel_UcString* const* texts, std::size_t count, const void* token,
                       std::vector<NewValue> values)
{
    std::vector<Batch::NewValues>& entries = batch.newValues[keyOf(batch, manager, "", type)];
    for (Batch::NewValues& entry : entries)
        if (sameNewValues(entry, nullptr, names, texts, count)) {
            entry.values = std::move(values);
            return;
        }
    Batch::NewValues entry;
    entry.token = token;
    for (std::size_t i = 0; i < count; ++i) {
        entry.names.emplace_back(names[i]);
        entry.texts.emplace_back(unitsOf(*texts[i]));
    }
    entry.values = std::move(values);
    entries.push_back(std::move(entry));
}

bool knownNoDefinition(Batch& batch, const ow_PropertyManager* manager, const char* name, const zel_String& type,
                       std::size_t definitions)
{
    const std::size_t* found = batch.noDefinition.find(keyOf(batch, manager, name, type));
    return found && *found == definitions;
}

void rememberNoDefinition(Batch& batch, const ow_PropertyManager* manager, const char* name, const zel_String& type,
                          std::size_t definitions)
{
    batch.noDefinition[keyOf(batch, manager, name, type)] = definitions;
}

namespace {

// Lists up to this many links are kept (a new object's list is short).
constexpr std::size_t kMostPlaceLinks = 32;

const std::string& placeKeyOf(Batch& batch, const char* name, const std::uint64_t* links, std::size_t count)
{
    std::string& key = batch.scratch;
    key.clear();
    key += name;
    key += '\0';
    appendPart(key, links, count * sizeof *links);
    return key;
}

}  // namespace

bool knownNewValuePlace(Batch& batch, const char* name, const std::uint64_t* links, std::size_t count, long& position)
{
    if (count > kMostPlaceLinks)
        return false;
    const long* found = batch.valuePlaces.find(placeKeyOf(batch, name, links, count));
    if (!found)
        return false;
    position = *found;
    return true;
}

void rememberNewValuePlace(Batch& batch, const char* name, const std::uint64_t* links, std::size_t count, long position)
{
    if (count <= kMostPlaceLinks)
        batch.valuePlaces[placeKeyOf(batch, name, links, count)] = position;
}

bool knownNoCreationValues(Batch& batch, const ow_PropertyManager* manager, std::size_t definitions)
{
    return manager && batch.noCreationValuesManager == manager && batch.noCreationValuesDefinitions == definitions;
}

void rememberNoCreationValues(Batch& batch, const ow_PropertyManager* manager, std::size_t definitions)
{
    batch.noCreationValuesManager = manager;
    batch.noCreationValuesDefinitions = definitions;
}

const std::wstring& wideTextOf(Batch& batch, std::u16string_view units)
{
    const std::string_view key(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t));
    if (std::wstring* known = batch.wideTexts.find(key))
        return *known;
    std::wstring& made = batch.wideTexts[key];
    made = win::utf16ToWide(units);
    return made;
}

int knownTypeNumber(Batch& batch, const ow_TypeManager* manager, const zel_String& type)
{
    const int* found = batch.typeNumbers.find(keyOf(batch, manager, "", type));
    return found ? *found : 0;
}

void rememberTypeNumber(Batch& batch, const ow_TypeManager* manager, const zel_String& type, int number)
{
    if (number != 0)
        batch.typeNumbers[keyOf(batch, manager, "", type)] = number;
}

bool knownAccessType(Batch& batch, std::uint64_t value, int& access)
{
    const int* found = batch.accessTypes.find(std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
    if (!found)
        return false;
    access = *found;
    return true;
}

void rememberAccessType(Batch& batch, std::uint64_t value, int access)
{
    if (value != 0)
        batch.accessTypes[std::string_view(reinterpret_cast<const char*>(&value), sizeof value)] = access;
}

bool knownSetting(Batch& batch, const wchar_t* name, bool& known)
{
    for (const auto& [setting, on] : batch.settings)
        if (setting == name) {
            known = true;
            return on;
        }
    known = false;
    return false;
}

void rememberSetting(Batch& batch, const wchar_t* name, bool on)
{
    batch.settings.emplace_back(name, on);
}

void* knownAccessRecord(Batch& batch, const std::string& database)
{
    return batch.accessRecord && batch.accessDatabase == database ? batch.accessRecord : nullptr;
}

void rememberAccessRecord(Batch& batch, const std::string& database, void* record)
{
    batch.accessDatabase = database;
    batch.accessRecord = record;
}

void newObjectTexts(Batch& batch, const zel_UcString*& library, const zel_UcString*& user)
{
    if (!batch.library) {
        batch.library = std::make_unique<zel_UcString>(zel_LangInterface::langStr(vc_String(L"defaultbib")).asWChar());
        batch.user = std::make_unique<zel_UcString>(vc_Environment::userName().asWChar());
    }
    library = batch.library.get();
    user = batch.user.get();
}

std::int64_t objectTime(Batch& batch)
{
    if (!batch.timeRead) {
        batch.time = vc_DateTime::now();
        batch.timeRead = true;
    }
    return batch.time;
}

void startObject(Batch& batch)
{
    batch.timeRead = false;
}

bool knownUpdateMode(Batch& batch, bool& known)
{
    known = batch.updateMode != -1;
    return batch.updateMode == 1;
}

void rememberUpdateMode(Batch& batch, bool on)
{
    batch.updateMode = on ? 1 : 0;
}

namespace {

Batch::TreeTextPlace& treeTextSlot(Batch& batch, const zel_String& type)
{
    std::uint32_t hash = 2166136261u;
    for (const char* c = type.asChar(); *c; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    return batch.treeTexts[hash % Batch::kTreeTextSlots];
}

}  // namespace

bool knownTreeTextPlace(Batch& batch, const zel_String& type, long& position, std::uint64_t& marker)
{
    const Batch::TreeTextPlace& slot = treeTextSlot(batch, type);
    if (slot.marker == 0)
        return false;
    position = slot.position;
    marker = slot.marker;
    return true;
}

void rememberTreeTextPlace(Batch& batch, const zel_String& type, long position, std::uint64_t marker)
{
    treeTextSlot(batch, type) = Batch::TreeTextPlace{position, marker};
}

}  // namespace zel_creation

void zel_WorldObject::makeWorldObjects(const std::vector<NewObject>& wanted, std::vector<zel_WorldObject*>& made)
{
    // The engine's lock held once for the whole call: each of the hundred or
    // so engine calls a made object costs then only counts one deeper. The
    // call waits for no other thread, so nothing here can wait for the lock.
    const odb::EngineHold hold;
    const std::size_t first = made.size();
    // With a commit after every filing the answers are not shared: a commit
    // that fails may take back what the call made before it.
    const bool shareAnswers = !settings::UpdateAfterAddWorldObject.on();
    const zel_creation::Scope batch(shareAnswers);
    // The majors of the part are recalculated once each when the call ends
    // (zel_FilingPasses.h), not once per filing below them: only when no pass
    // reaches sub objects and none commits (zel_filing::passesMayWait).
    const zel_filing::DeferredPasses passes(shareAnswers && zel_filing::passesMayWait());
    // The names, texts and types of the call in the forms the steps take,
    // each converted once (the same text converts to the same forms).
    struct Forms {
        explicit Forms(const wchar_t* text) : wide(text), narrow(wide.asChar()), units(wide.asWChar()) {}
        vc_String wide;
        std::string narrow;
        zel_UcString units;
    };
    // Keyed by the text up to its first null, as the conversions read it
    // (a view into wanted, which outlives the tables).
    std::unordered_map<std::wstring_view, Forms> forms;
    const auto formsOf = [&](const std::wstring& text) -> const Forms& {
        const wchar_t* const start = text.c_str();
        return forms.try_emplace(std::wstring_view(start), start).first->second;
    };
    std::unordered_map<std::string_view, zel_String> types;
    zel_creation::Batch* const shared = zel_creation::current();
    // One string for the names: each set holds what a string made from the
    // text holds (the units and their terminator, nothing of the one before).
    zel_UcString objectName;
    for (const NewObject& one : wanted) {
        if (shared)
            zel_creation::startObject(*shared);
        const char* const typeText = one.type.c_str();
        const zel_String& type = types.try_emplace(std::string_view(typeText), typeText).first->second;
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(type, one.kind);
        made.push_back(object);
        objectName = one.name.c_str();
        object->setName(objectName);
        // The object is a zel_WorldObject, whose setPropertyText is its base's.
        for (const auto& [name, text] : one.texts) {
            const Forms& nameForms = formsOf(name);
            const Forms& textForms = formsOf(text);
            object->setPropertyTextGiven(nameForms.wide, nameForms.narrow.c_str(), textForms.wide, textForms.units);
        }
        for (const NewObject::Filing& filing : one.filings) {
            zel_WorldObject* major = filing.major;
            if (!major && filing.madeMajor >= 0 && std::size_t(filing.madeMajor) < made.size() - first)
                major = made[first + std::size_t(filing.madeMajor)];
            if (major)
                major->addSubObject(object, filing.linkKind);
        }
    }
}
