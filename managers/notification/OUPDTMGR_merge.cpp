// zel_UpdateManager::optimizeActions: the merge of the first queue set before
// the observers see it (source unit "OUPDTMGR" in error reports).
//
// Records that a later record makes pointless are dropped and deleted: the
// changes and repeated deletions of an object deleted after them (the delete
// record keeps the old values of those changes for the undo), every
// change of an object created in the same batch, all but the latest change
// of one property, and links added and removed again. The survivors keep
// their order of queuing.
//
// A record whose object is none (its object was purged, or is gone) is never
// merged with another: each delete record carries the snapshot of its own
// object, and observers of deletions count on one record per deleted object.

#include "zel_UpdateManager.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

enum Kind : int32_t { kDelete = 1, kCreated = 2, kChange = 3 };

// One record in the work arrays: where it stood in its queue, its kind and
// its object as it is now (read once: the test of a live object is not free).
struct QueuedEntry {
    vc_Action* record;
    uint32_t position;
    int32_t kind;
    const zel_PropertyObject* object;
    bool dropped;
    // A change's property name as its place among the names of the merge
    // (equal names, equal ranks): compared instead of the texts.
    uint32_t nameRank = 0;
};

struct LinkEntry {
    vc_LinkAction* record;
    uint32_t position;
    const zel_PropertyObject* object;
    const zel_PropertyObject* linked;
    bool dropped;
};

int comparePointers(const void* a, const void* b)
{
    if (a == b)
        return 0;
    return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b) ? -1 : 1;
}

// Shell sort with halving gaps; an element moves back while the one before it
// compares greater. Equal elements keep the order this sort leaves them in.
template <class T, class Compare>
void shellSort(std::vector<T>& items, Compare compare)
{
    const size_t n = items.size();
    for (size_t gap = n / 2; gap > 0; gap /= 2) {
        for (size_t i = gap; i < n; ++i) {
            for (size_t j = i; j >= gap && compare(items[j - gap], items[j]) > 0; j -= gap)
                std::swap(items[j - gap], items[j]);
        }
    }
}

// Back in queue order. Positions are unique within a queue; entries of
// different queues (equal positions) go back each to its own queue, so their
// order among each other does not matter.
template <class T>
void restoreQueueOrder(std::vector<T>& items)
{
    std::sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.position < b.position; });
}

bool sameObject(const zel_PropertyObject* a, const zel_PropertyObject* b)
{
    return a != nullptr && a == b;
}

}  // namespace

// Deletes, created and changes: object, then kind (delete, created, change);
// changes of one object by property name, the latest of a name first.
static int compareQueuedActions(const QueuedEntry& a, const QueuedEntry& b)
{
    if (const int byObject = comparePointers(a.object, b.object))
        return byObject;
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.kind != kChange)
        return 0;
    if (a.nameRank != b.nameRank)
        return a.nameRank < b.nameRank ? -1 : 1;
    return a.position == b.position ? 0 : (a.position > b.position ? -1 : 1);
}

// Links: object, linked object, link kind; the latest of equal keys first.
static int compareLinkActions(const LinkEntry& a, const LinkEntry& b)
{
    if (const int byObject = comparePointers(a.object, b.object))
        return byObject;
    if (const int byLinked = comparePointers(a.linked, b.linked))
        return byLinked;
    if (a.record->linkKind() != b.record->linkKind())
        return a.record->linkKind() < b.record->linkKind() ? -1 : 1;
    return a.position == b.position ? 0 : (a.position > b.position ? -1 : 1);
}

namespace {

// A property name's hash from its length and a few of its characters: the
// names of one merge are few and differ early or late ("P_viewstring",
// "P_DESCRIPTION" ...), while the changes are many, and hashing every
// character of every change's name was most of the ranking's time. Equal
// hashes are told apart by comparing the texts, as before.
struct NameHash {
    std::size_t operator()(std::wstring_view name) const noexcept
    {
        const std::size_t n = name.size();
        if (n == 0)
            return 0;
        std::size_t h = n * 0x9E3779B97F4A7C15ull;
        for (std::size_t i : {std::size_t(0), std::size_t(1), n / 2, n - 2, n - 1})
            if (i < n)
                h = (h ^ std::size_t(name[i])) * 0x100000001B3ull;
        return h ^ (h >> 29);
    }
};

// Gives each change the rank of its property name in the exact order of the
// texts, so that the sort compares numbers: a merge holds many changes and
// few distinct names.
void rankPropertyNames(std::vector<QueuedEntry>& items)
{
    const auto nameOf = [](const QueuedEntry& entry) -> const vc_String& {
        return static_cast<const vc_ChangeAction*>(entry.record)->propertyName();
    };
    // One look-up per change: each name first gets the number of its first
    // sight, then the numbers are turned into ranks in the texts' order.
    // The views point into the records, which outlive the merge's ranking.
    std::unordered_map<std::wstring_view, uint32_t, NameHash> seen;
    std::vector<const vc_String*> names;
    for (QueuedEntry& entry : items) {
        if (entry.kind != kChange)
            continue;
        const vc_String& name = nameOf(entry);
        const auto [it, inserted] = seen.try_emplace(name.wstr(), uint32_t(names.size()));
        if (inserted)
            names.push_back(&name);
        entry.nameRank = it->second;
    }
    std::vector<uint32_t> order(names.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return names[a]->compare(*names[b], 1) < 0; });
    std::vector<uint32_t> rankOf(names.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        rankOf[order[i]] = i;
    for (QueuedEntry& entry : items)
        if (entry.kind == kChange)
            entry.nameRank = rankOf[entry.nameRank];
}

// The order the shell sort gives, found in n log n: when no two entries
// compare equal the sorted order is the only one; only equal entries (two
// deletions or two creations of one object) leave their order to the shell
// sort itself. The sort runs on keys that order as compareQueuedActions
// does (object, kind, then for changes the name's rank and the latest
// first), compared inline: a merge sorts every record queued since the last
// one, and the comparisons were most of its time.
void sortQueuedEntries(std::vector<QueuedEntry>& items)
{
    struct Key {
        uintptr_t object;
        uint64_t kindAndName;
        uint32_t newerFirst;
        uint32_t index;
        bool operator<(const Key& b) const
        {
            if (object != b.object)
                return object < b.object;
            if (kindAndName != b.kindAndName)
                return kindAndName < b.kindAndName;
            return newerFirst < b.newerFirst;
        }
        bool sameOrder(const Key& b) const
        {
            return object == b.object && kindAndName == b.kindAndName && newerFirst == b.newerFirst;
        }
    };
    std::vector<Key> keys(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const QueuedEntry& e = items[i];
        const bool change = e.kind == kChange;
        keys[i] = {reinterpret_cast<uintptr_t>(e.object),
                   (uint64_t(uint32_t(e.kind)) << 32) | (change ? e.nameRank : 0u), change ? ~e.position : 0u,
                   uint32_t(i)};
    }
    std::sort(keys.begin(), keys.end());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (keys[i - 1].sameOrder(keys[i])) {
            shellSort(items, compareQueuedActions);
            return;
        }
    }
    std::vector<QueuedEntry> sorted;
    sorted.reserve(items.size());
    for (const Key& k : keys)
        sorted.push_back(items[k.index]);
    items.swap(sorted);
}

// Of the changes of one property, the latest stands for all, with the old
// value of the first: the undo writes that value back, and the observers see
// the change as a whole. The items are sorted.
void mergeChangesOfOneProperty(std::vector<QueuedEntry>& items)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind != kChange || items[i].dropped || !items[i].object)
            continue;
        auto* latest = static_cast<vc_ChangeAction*>(items[i].record);
        const vc_ChangeAction* oldest = nullptr;
        for (size_t k = i + 1; k < items.size() && sameObject(items[k].object, items[i].object); ++k) {
            if (items[k].dropped || items[k].kind != kChange)
                continue;
            if (items[k].nameRank != items[i].nameRank)
                break;
            const auto* older = static_cast<const vc_ChangeAction*>(items[k].record);
            items[k].dropped = true;
            oldest = older;
        }
        if (oldest)
            latest->setOldValue(oldest->oldValue());
    }
}

// The survivors back into their queues, in the items' order (each queue's
// own order); the dropped records are deleted.
void putBack(const std::vector<QueuedEntry>& items, vc_Collection<vc_DeleteAction>& deletes,
             vc_Collection<vc_Action>& created, vc_Collection<vc_ChangeAction>& changes)
{
    // The queues keep their room, so putting the survivors back never fails.
    deletes.clear();
    created.clear();
    changes.clear();
    for (const QueuedEntry& entry : items) {
        switch (entry.kind) {
        case kDelete: {
            auto* record = static_cast<vc_DeleteAction*>(entry.record);
            if (entry.dropped)
                delete record;
            else
                deletes.append(record);
            break;
        }
        case kCreated:
            if (entry.dropped)
                delete entry.record;
            else
                created.append(entry.record);
            break;
        default: {
            auto* record = static_cast<vc_ChangeAction*>(entry.record);
            if (entry.dropped)
                delete record;
            else
                changes.append(record);
            break;
        }
        }
    }
}

// Slots of an open table for count entries: a power of two, at most half
// full.
size_t openTableSlots(uint32_t count)
{
    size_t slots = 16;
    while (slots < size_t(count) * 2)
        slots *= 2;
    return slots;
}

// Created objects by address with the identity each creation record holds:
// an open table in one array, looked up once per queued change (a merge of a
// long creation run goes over a million changes of some hundred thousand
// objects, and the nodes of a node-based map were most of its time).
class CreatedObjects {
public:
    explicit CreatedObjects(uint32_t count)
    {
        const size_t slots = openTableSlots(count);
        m_slots.assign(slots, Slot{nullptr, 0});
        m_mask = slots - 1;
    }
    // False when the object is there already.
    bool insert(const zel_PropertyObject* object, int64_t identity)
    {
        for (size_t i = slotOf(object);; i = (i + 1) & m_mask) {
            if (m_slots[i].object == object)
                return false;
            if (!m_slots[i].object) {
                m_slots[i] = {object, identity};
                ++m_count;
                return true;
            }
        }
    }
    // Leaves the object's slot to a stand-in that matches no object, so
    // the probes of the others go on past it.
    void erase(const zel_PropertyObject* object)
    {
        for (size_t i = slotOf(object); m_slots[i].object; i = (i + 1) & m_mask) {
            if (m_slots[i].object == object) {
                m_slots[i].object = erased();
                --m_count;
                return;
            }
        }
    }
    const int64_t* find(const zel_PropertyObject* object) const
    {
        for (size_t i = slotOf(object); m_slots[i].object; i = (i + 1) & m_mask)
            if (m_slots[i].object == object)
                return &m_slots[i].identity;
        return nullptr;
    }
    bool empty() const { return m_count == 0; }

private:
    struct Slot {
        const zel_PropertyObject* object;
        int64_t identity;
    };
    static const zel_PropertyObject* erased()
    {
        static const char stand_in = 0;
        return reinterpret_cast<const zel_PropertyObject*>(&stand_in);
    }
    size_t slotOf(const zel_PropertyObject* object) const
    {
        const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(object)) * 0x9E3779B97F4A7C15ull;
        return size_t(h >> 32) & m_mask;
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};

// The creation records of a merge without deletions by the address each
// keeps. Whether a record's object is still there (object() not null) is
// asked only for the addresses some change or another creation meets, once:
// a merge of a long creation run goes over every creation queued since the
// last delivery, and asking each one cost a look-up in the session's index
// per creation and merge. Two records of one address are asked at once, so
// an object created twice is known before anything is merged. Nothing the
// merge does changes whether an object is there.
class CreationsByAddress {
public:
    explicit CreationsByAddress(uint32_t count)
    {
        const size_t slots = openTableSlots(count);
        m_slots.assign(slots, Slot{nullptr, 0});
        m_mask = slots - 1;
    }
    // False when the record's object is another record's object: the object
    // was created twice. A record without an object is not kept.
    bool add(const vc_Action* record)
    {
        const zel_PropertyObject* address = record->keptAddress();
        if (!address)
            return true;
        Slot& slot = slotOf(address);
        if (!slot.address) {
            slot = {address, reinterpret_cast<uintptr_t>(record) | kUnknown};
            return true;
        }
        // At most one record of an address has its object there.
        const bool kept = there(slot);
        if (record->object() == nullptr)
            return true;
        if (kept)
            return false;
        slot.record = reinterpret_cast<uintptr_t>(record) | kThere;
        return true;
    }
    // The creation record whose object is there at that address; null when
    // no object created in the queues is.
    const vc_Action* of(const zel_PropertyObject* address)
    {
        if (!address)
            return nullptr;
        Slot& slot = slotOf(address);
        return slot.address && there(slot) ? recordOf(slot) : nullptr;
    }

private:
    static constexpr uintptr_t kUnknown = 0;
    static constexpr uintptr_t kThere = 1;
    static constexpr uintptr_t kGone = 2;
    static constexpr uintptr_t kStateBits = 3;
    struct Slot {
        const zel_PropertyObject* address;
        uintptr_t record;  // the record, its state in the low bits
    };
    static const vc_Action* recordOf(const Slot& slot)
    {
        return reinterpret_cast<const vc_Action*>(slot.record & ~kStateBits);
    }
    bool there(Slot& slot)
    {
        if ((slot.record & kStateBits) == kUnknown)
            slot.record |= recordOf(slot)->object() ? kThere : kGone;
        return (slot.record & kStateBits) == kThere;
    }
    // The address's slot, or the free one where it belongs.
    Slot& slotOf(const zel_PropertyObject* address)
    {
        const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(address)) * 0x9E3779B97F4A7C15ull;
        for (size_t i = size_t(h >> 32) & m_mask;; i = (i + 1) & m_mask)
            if (m_slots[i].address == address || !m_slots[i].address)
                return m_slots[i];
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

// The queued changes made into records, less the changes of an object
// created in the queues, which its creation drops whatever the rest of the
// queues hold (no deletion is queued): the other changes are merged after
// the records of earlier changes, as the full merge would. A change is its
// created object's when its record's object() would be that object: same
// address, and the object still the one of the change's identity. The
// creation record vouches for the identity it holds; another one is checked
// as the record would. Changes queued one after the other are mostly of one
// object: such a run is asked once.
void makeRecordsWithoutDeletions(CreationsByAddress& creations, zel_QueuedChanges& queued,
                                 vc_Collection<vc_ChangeAction>& changes)
{
    if (queued.empty())
        return;
    const zel_PropertyObject* lastObject = nullptr;
    int64_t lastIdentity = 0;
    bool lastDropped = false;
    queued.moveTo(changes, [&](uint32_t i) {
        zel_PropertyObject* object = queued.objectAt(i);
        const int64_t identity = queued.identityAt(i);
        if (i != 0 && object == lastObject && identity == lastIdentity)
            return lastDropped;
        const vc_Action* creation = creations.of(object);
        lastObject = object;
        lastIdentity = identity;
        lastDropped =
            creation && (identity == 0 || identity == creation->objectIdentity() || vc_stillThere(object, identity));
        return lastDropped;
    });
}

// Without deletions a creation drops every change of its object, whatever
// their order: those changes need no rank and no place in the sort, and
// only the others are sorted. The outcome is the full merge's when no
// object was created twice. No creation is dropped then, so the queue of
// creations stays as it is and only the changes are merged; the items are
// the changes in queue order.
void mergeWithoutDeletions(std::vector<QueuedEntry>& items, CreationsByAddress& creations)
{
    const auto isCreated = [&](const zel_PropertyObject* object) { return creations.of(object) != nullptr; };
    std::vector<QueuedEntry> rest;
    for (QueuedEntry& item : items) {
        if (isCreated(item.object))
            item.dropped = true;
        else
            rest.push_back(item);
    }
    if (rest.size() > 1) {
        rankPropertyNames(rest);
        sortQueuedEntries(rest);
        mergeChangesOfOneProperty(rest);
    }
    for (const QueuedEntry& e : rest)
        if (e.dropped)
            items[e.position].dropped = true;
}

// The surviving changes back into their queue, in queue order; the dropped
// records are deleted. The queue keeps its room, so this never fails.
void putBackChanges(const std::vector<QueuedEntry>& items, vc_Collection<vc_ChangeAction>& changes)
{
    changes.clear();
    for (const QueuedEntry& entry : items) {
        auto* record = static_cast<vc_ChangeAction*>(entry.record);
        if (entry.dropped)
            delete record;
        else
            changes.append(record);
    }
}

// The queued changes made into records before the merge, less those it is
// sure to drop whatever the rest of the queues: the changes of an object
// created once in the queue and not deleted in it. Such an object's
// creation drops every change of it, and nothing of those changes reaches
// another record (only a deletion keeps old values, only a kept change takes
// one). Forgetting them before the sort leaves the others in the same order
// when that order is the only sorted one: no two deletions or creations of
// one object (the objectless ones counted as one object). Otherwise the
// order the sort leaves such equal entries in depends on every entry, and
// every change is made into a record and merged. Without deletions the merge
// sorts no deletion or creation, and only an object created twice (which it
// merges in full) stops this. The items hold the deletions, then the
// creations, each with its object as it is now.
void makeRecordsOfQueuedChanges(const std::vector<QueuedEntry>& items, size_t deleteCount, zel_QueuedChanges& queued,
                                vc_Collection<vc_ChangeAction>& changes)
{
    if (queued.empty())
        return;
    if (items.size() == deleteCount) {
        queued.moveTo(changes);
        return;
    }
    // Each created object with the identity its creation record holds.
    CreatedObjects createdObjects(static_cast<uint32_t>(items.size() - deleteCount));
    bool objectlessCreation = false;
    for (size_t i = deleteCount; i < items.size(); ++i) {
        const zel_PropertyObject* object = items[i].object;
        if (!object) {
            if (objectlessCreation && deleteCount != 0) {
                queued.moveTo(changes);
                return;
            }
            objectlessCreation = true;
            continue;
        }
        if (!createdObjects.insert(object, items[i].record->objectIdentity())) {
            queued.moveTo(changes);
            return;
        }
    }
    if (deleteCount != 0) {
        std::unordered_set<const zel_PropertyObject*> deletedObjects;
        deletedObjects.reserve(deleteCount);
        for (size_t i = 0; i < deleteCount; ++i) {
            // The objectless deletions count as one object as well.
            if (!deletedObjects.insert(items[i].object).second) {
                queued.moveTo(changes);
                return;
            }
        }
        for (const zel_PropertyObject* object : deletedObjects)
            createdObjects.erase(object);
    }
    if (createdObjects.empty()) {
        queued.moveTo(changes);
        return;
    }
    // A change is its created object's when its record's object() would be
    // that object: same address, and the object still the one of the
    // change's identity. The creation record vouches for the identity it
    // holds; another one is checked as the record would.
    queued.moveTo(changes, [&](uint32_t i) {
        zel_PropertyObject* object = queued.objectAt(i);
        const int64_t* created = object ? createdObjects.find(object) : nullptr;
        if (!created)
            return false;
        const int64_t identity = queued.identityAt(i);
        return identity == 0 || identity == *created || vc_stillThere(object, identity);
    });
}

// The queued changes are made into records first (less those it is sure to
// drop) and merged after the records of earlier changes.
void mergeQueuedActions(vc_Collection<vc_DeleteAction>& deletes, vc_Collection<vc_Action>& created,
                        zel_QueuedChanges& queued, vc_Collection<vc_ChangeAction>& changes)
{
    std::vector<QueuedEntry> items;
    if (deletes.count() == 0) {
        CreationsByAddress creations(created.count());
        bool createdTwice = false;
        for (uint32_t i = 0; i < created.count() && !createdTwice; ++i)
            createdTwice = !creations.add(created.at(i));
        if (!createdTwice) {
            makeRecordsWithoutDeletions(creations, queued, changes);
            if (created.count() + changes.count() <= 1 || changes.count() == 0)
                return;
            items.reserve(changes.count());
            for (uint32_t i = 0; i < changes.count(); ++i)
                items.push_back({changes.at(i), i, kChange, changes.at(i)->object(), false});
            mergeWithoutDeletions(items, creations);
            putBackChanges(items, changes);
            return;
        }
    }
    items.reserve(deletes.count() + created.count());
    for (uint32_t i = 0; i < deletes.count(); ++i)
        items.push_back({deletes.at(i), i, kDelete, deletes.at(i)->object(), false});
    for (uint32_t i = 0; i < created.count(); ++i)
        items.push_back({created.at(i), i, kCreated, created.at(i)->object(), false});
    makeRecordsOfQueuedChanges(items, deletes.count(), queued, changes);
    const uint32_t n = deletes.count() + created.count() + changes.count();
    if (n <= 1)
        return;
    items.reserve(n);
    for (uint32_t i = 0; i < changes.count(); ++i)
        items.push_back({changes.at(i), i, kChange, changes.at(i)->object(), false});

    rankPropertyNames(items);
    sortQueuedEntries(items);

    // A deletion drops what happened to its object up to its own time.
    if (deletes.count() != 0) {
        for (size_t i = 0; i < items.size();) {
            const QueuedEntry& d = items[i];
            size_t end = i + 1;
            while (end < items.size() && sameObject(items[end].object, d.object))
                ++end;
            if (d.kind == kDelete && !d.dropped) {
                std::vector<const QueuedEntry*> earlier;
                for (size_t k = i + 1; k < end; ++k) {
                    if (!items[k].dropped && d.record->isSameObjectNotOlder(*items[k].record)) {
                        items[k].dropped = true;
                        if (items[k].kind != kCreated)
                            earlier.push_back(&items[k]);
                    }
                }
                // The deletion keeps the values from before the dropped
                // changes, the oldest of each property: those a dropped
                // deletion kept from an earlier merge first, then the
                // changes in the order they were queued.
                std::sort(earlier.begin(), earlier.end(), [](const QueuedEntry* a, const QueuedEntry* b) {
                    return a->kind != b->kind ? a->kind == kDelete : a->position < b->position;
                });
                auto* deletion = static_cast<vc_DeleteAction*>(d.record);
                for (const QueuedEntry* e : earlier) {
                    if (e->kind == kDelete) {
                        for (const auto& kept : static_cast<const vc_DeleteAction*>(e->record)->earlierValues())
                            deletion->keepEarlierValue(kept.propertyName, kept.oldValue);
                    } else if (e->kind == kChange) {
                        const auto* change = static_cast<const vc_ChangeAction*>(e->record);
                        deletion->keepEarlierValue(change->propertyName(), change->oldValue());
                    }
                }
            }
            i = end;
        }
    }
    // A created object reaches the observers as created, whatever changed after.
    if (created.count() != 0) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind != kCreated || items[i].dropped || !items[i].object)
                continue;
            for (size_t k = i + 1; k < items.size() && sameObject(items[k].object, items[i].object); ++k)
                items[k].dropped = true;
        }
    }
    if (changes.count() != 0)
        mergeChangesOfOneProperty(items);

    restoreQueueOrder(items);
    putBack(items, deletes, created, changes);
}

void mergeLinks(vc_Collection<vc_LinkAction>& links)
{
    const uint32_t m = links.count();
    if (m <= 1)
        return;
    uint32_t additions = 0;
    uint32_t removals = 0;
    for (uint32_t i = 0; i < m; ++i)
        ++(links.at(i)->removed() == 0 ? additions : removals);
    if (additions == 0 || removals == 0)
        return;

    std::vector<LinkEntry> items;
    items.reserve(m);
    for (uint32_t i = 0; i < m; ++i)
        items.push_back({links.at(i), i, links.at(i)->object(), links.at(i)->linkedObject(), false});
    // A total order (the latest of equal keys first, positions unique): the
    // only sorted order, whatever sort finds it.
    std::sort(items.begin(), items.end(),
              [](const LinkEntry& a, const LinkEntry& b) { return compareLinkActions(a, b) < 0; });

    for (size_t i = 0; i < items.size();) {
        const LinkEntry& latest = items[i];
        size_t end = i + 1;
        // A record that lost its owner or child stands alone.
        if (latest.object && latest.linked) {
            while (end < items.size() && items[end].object == latest.object && items[end].linked == latest.linked &&
                   items[end].record->linkKind() == latest.record->linkKind())
                ++end;
        }
        int additionRuns = 0;
        int removalRuns = 0;
        for (size_t k = i; k < end; ++k) {
            const bool added = items[k].record->removed() == 0;
            if (k == i || (items[k].record->removed() == 0) != (items[k - 1].record->removed() == 0))
                ++(added ? additionRuns : removalRuns);
            if (k != i)
                items[k].dropped = true;
        }
        if (additionRuns > 0 && additionRuns == removalRuns)
            items[i].dropped = true;
        i = end;
    }

    restoreQueueOrder(items);
    links.clear();
    for (const LinkEntry& entry : items) {
        if (entry.dropped)
            delete entry.record;
        else
            links.append(entry.record);
    }
}

// A link record of an object deleted at or after the link's time loses that
// object (its kept key stays). The deletions are looked up by object, so each
// link record is compared only with the deletions of its own two objects.
void forgetLinksOfDeletedObjects(const vc_Collection<vc_DeleteAction>& deletes, vc_Collection<vc_LinkAction>& links)
{
    if (deletes.count() == 0 || links.count() == 0)
        return;
    std::unordered_map<const zel_PropertyObject*, std::vector<const vc_DeleteAction*>> deletionsOf;
    for (uint32_t i = 0; i < deletes.count(); ++i) {
        const vc_DeleteAction* d = deletes.at(i);
        if (d->object())
            deletionsOf[d->object()].push_back(d);
    }
    if (deletionsOf.empty())
        return;
    const auto deletionsOfObject = [&](const zel_PropertyObject* object) -> const std::vector<const vc_DeleteAction*>* {
        const auto found = object ? deletionsOf.find(object) : deletionsOf.end();
        return found != deletionsOf.end() ? &found->second : nullptr;
    };
    for (uint32_t i = 0; i < links.count(); ++i) {
        vc_LinkAction* k = links.at(i);
        bool objectDeleted = false;
        bool linkedDeleted = false;
        if (const auto* ds = deletionsOfObject(k->object()))
            objectDeleted = std::any_of(ds->begin(), ds->end(),
                                        [k](const vc_DeleteAction* d) { return d->isSameObjectNotOlder(*k); });
        if (const auto* ds = deletionsOfObject(k->linkedObject()))
            linkedDeleted = std::any_of(ds->begin(), ds->end(),
                                        [k](const vc_DeleteAction* d) { return d->isLinkedObjectNotOlder(*k); });
        // Setting none keeps the kept keys: the undo reaches the objects through them.
        if (objectDeleted)
            k->setObject(nullptr);
        if (linkedDeleted)
            k->setLinkedObject(nullptr);
    }
}

}  // namespace

void zel_UpdateManager::optimizeActions()
{
    // Without room for the work arrays the merge stops where it is: the
    // phase it was in changes nothing, and the later ones do not run.
    try {
        mergeQueuedActions(m_deletes, m_created, m_queuedChanges, m_changes);
        mergeLinks(m_links);
    } catch (const std::bad_alloc&) {
        return;
    }
    forgetLinksOfDeletedObjects(m_deletes, m_links);
}
