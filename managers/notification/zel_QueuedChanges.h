#pragma once
// zel_QueuedChanges: the property changes an update manager has queued and
// not yet merged, kept compactly. Each change is the fields its record will
// have (object, identity, key, time, index) in one array and its three texts
// in two text stores, as the setter gave them: queuing a change allocates
// nothing most of the time, and a change the merge is sure to drop is
// forgotten without ever being made into a record. The records are made, in
// queue order, when the changes are merged, handed on or delivered.
//
// A change given narrow texts keeps their bytes and the ANSI code page of the
// moment: its record holds the same wide texts as one made at once.
//
// A long queue (a big import, a generator making a large project in one
// transaction) grows in blocks that stay where they are, never copied to a
// bigger array, and a text met again shortly after (a property name, a marker
// every filing sets) is kept once and shared.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vc_Action.h"
#include "vc_Collection.h"

class zel_PropertyObject;

class zel_QueuedChanges {
public:
    void add(zel_PropertyObject* object, const char* name, const wchar_t* oldValue, const wchar_t* newValue,
             int32_t index);
    void add(zel_PropertyObject* object, const char* name, const char* oldValue, const char* newValue, int32_t index);

    uint32_t count() const { return static_cast<uint32_t>(m_count); }
    bool empty() const { return m_count == 0; }

    // The object and identity the record of change i will hold.
    zel_PropertyObject* objectAt(uint32_t i) const { return at(i).object; }
    int64_t identityAt(uint32_t i) const { return at(i).identity; }

    // Appends to target the records of the changes for which drop(i) is
    // false, in queue order, and forgets every change. When the records
    // cannot be made (no memory) it throws and nothing has changed.
    template <class Drop>
    void moveTo(vc_Collection<vc_ChangeAction>& target, Drop drop);
    void moveTo(vc_Collection<vc_ChangeAction>& target)
    {
        moveTo(target, [](uint32_t) { return false; });
    }

    // Every change of the object (same address and, when persistent, same
    // identity) loses it and its key, as vc_Action::setObject(nullptr) and
    // setObjectKey(0) do to a record.
    void forget(const zel_PropertyObject* object);
    // Takes over the changes of later after its own; later is left empty.
    void append(zel_QueuedChanges& later);
    // Forgets every change; a large store is given back.
    void clear();

private:
    // No default member values: a block of changes is made without writing
    // to it (each change is written whole when queued); Text{} is empty.
    struct Text {
        std::size_t at;
        std::size_t length;
    };
    struct Change {
        zel_PropertyObject* object;
        // Also the record's key: equal when queued, both 0 once forgotten.
        int64_t identity;
        vc_ActionTime time;
        Text name;
        Text oldValue;
        Text newValue;
        int32_t index;
        // The ANSI code page of the narrow texts; the values are narrow as
        // well when narrowValues is set.
        uint16_t codePage;
        bool narrowValues;
    };

    // Queues one change with its texts; when a text cannot be kept (no
    // memory) it throws and the queue is as it was.
    template <class Char>
    void addChange(zel_PropertyObject* object, const char* name, const Char* oldValue, const Char* newValue,
                   int32_t index);
    Text keepNarrow(const char* text);
    // The property name: mostly a literal of the caller, given again from
    // the same address.
    Text keepName(const char* name);
    Text keepWide(const wchar_t* text);
    // An empty text (most old values of a new object's texts) is kept
    // without a look at the stores.
    Text keep(const char* text) { return text && *text ? keepNarrow(text) : Text{m_narrow.size(), 0}; }
    Text keep(const wchar_t* text) { return text && *text ? keepWide(text) : Text{m_wide.size(), 0}; }
    vc_ChangeAction* recordOf(const Change& change) const;

    // Changes in blocks of kBlock: change i is in block i / kBlock.
    static constexpr std::size_t kBlockShift = 10;
    static constexpr std::size_t kBlock = std::size_t(1) << kBlockShift;
    Change& at(std::size_t i) { return m_blocks[i >> kBlockShift][i & (kBlock - 1)]; }
    const Change& at(std::size_t i) const { return m_blocks[i >> kBlockShift][i & (kBlock - 1)]; }
    void push(const Change& change);
    // Where the next change goes (its block is made when needed); the
    // change counts once it is written and m_count raised. Inline: asked at
    // every change, and a new block is needed once in kBlock changes.
    Change& nextSlot()
    {
        if ((m_count >> kBlockShift) == m_blocks.size())
            addBlock();
        return at(m_count);
    }
    void addBlock();

    // Where a short text was kept last, by a hash of its characters: a text
    // is shared when the same characters are found there.
    static constexpr std::size_t kRecent = 64;
    static constexpr std::size_t kShortText = 64;
    std::array<Text, kRecent> m_recentNarrow{};
    std::array<Text, kRecent> m_recentWide{};
    // Where a name given at an address was kept, by the address: used when
    // the characters there are still those kept.
    struct NameAt {
        const char* pointer;
        Text text;
    };
    static constexpr std::size_t kNamesAt = 32;
    std::array<NameAt, kNamesAt> m_namesAt{};

    std::vector<std::unique_ptr<Change[]>> m_blocks;
    std::size_t m_count = 0;
    std::string m_narrow;
    std::wstring m_wide;
};

template <class Drop>
void zel_QueuedChanges::moveTo(vc_Collection<vc_ChangeAction>& target, Drop drop)
{
    std::vector<vc_ChangeAction*> made;
    try {
        made.reserve(m_count);
        for (uint32_t i = 0; i < m_count; ++i)
            if (!drop(i))
                made.push_back(recordOf(at(i)));
        target.reserve(target.count() + static_cast<uint32_t>(made.size()));
    } catch (...) {
        for (vc_ChangeAction* record : made)
            delete record;
        throw;
    }
    for (vc_ChangeAction* record : made)
        target.append(record);
    clear();
}
