#pragma once
// ObjectPairMap: the pairs (first, second) that a group copy makes, in the
// order it made them, with a flag per pair and an index of each side by
// address, so that the copy of a source and the source of a copy are both
// found by bisection.
//
// The copy runs put the source on the first side and its copy on the second,
// then hand the map to changeHook of every copy in pair order; the hooks find
// their source (firstOf), the copies of linked objects (secondOf), mark copies
// as handled (setFlagOfSecond, flagOfSecond) and ask the two sets: the source
// set (every source given to addAll and, for an object graphic among them, the
// plant object that owns the graphic) and the skip set (objects the run hands
// in and the hooks leave alone).
//
// Pointers are compared by address only. The map never deletes, locks or
// changes an object, and reads one only in addAll (whether it is an object
// graphic, and its owner). Pairs are never moved: removing a pair empties its
// slots in place, so the positions the indexes hold stay valid.
//
// A pointer added a second time on one side stays indexed to the earliest pair
// that holds it; the later pair is reached by position only.

#include <cstdint>

#include "vc_Collection.h"
#include "vc_ValueCollection.h"

class zel_PersistentObject;

class ObjectPairMap {
public:
    // The plant object that owns an object graphic, or null for any other
    // object (or a graphic without owner). The object model installs it at
    // start-up; without it addAll puts only the sources into the source set.
    using GraphicOwnerLookup = zel_PersistentObject* (*)(zel_PersistentObject* object);
    static void setGraphicOwnerLookup(GraphicOwnerLookup lookup);
    static GraphicOwnerLookup graphicOwnerLookup();

    // Every member empty.
    ObjectPairMap();
    // Every member empty, then addAll of the two lists.
    ObjectPairMap(const vc_Collection<zel_PersistentObject>& firsts,
                  const vc_Collection<zel_PersistentObject>& seconds);
    // Deletes no object.
    ~ObjectPairMap();
    ObjectPairMap(const ObjectPairMap&) = delete;
    ObjectPairMap& operator=(const ObjectPairMap&) = delete;

    // Appends the pair and indexes each side unless that address is indexed
    // already. All or nothing: when a list cannot grow the map is left as it
    // was and the collection's exception passes on.
    void add(zel_PersistentObject* first, zel_PersistentObject* second, bool flag);
    // Pairs element i of firsts with element i of seconds (null when seconds
    // is shorter), flag false, and fills the source set. firsts should hold
    // no null pointer.
    void addAll(const vc_Collection<zel_PersistentObject>& firsts, const vc_Collection<zel_PersistentObject>& seconds);

    // The partner of an indexed pointer; null when it is not indexed.
    zel_PersistentObject* secondOf(const zel_PersistentObject* first) const;
    zel_PersistentObject* firstOf(const zel_PersistentObject* second) const;
    // The flag of the pair that the second side's index entry names; false
    // when the second is not indexed.
    bool flagOfSecond(const zel_PersistentObject* second) const;
    // Nothing when the second is not indexed.
    void setFlagOfSecond(const zel_PersistentObject* second, bool flag);

    // Empties the pair of an indexed pointer (null, null, false, kept in
    // place) and drops both of its sides from the indexes. Nothing when the
    // pointer is not indexed.
    void removeByFirst(const zel_PersistentObject* first);
    void removeBySecond(const zel_PersistentObject* second);

    // The number of pairs, emptied ones included.
    std::uint32_t count() const { return m_firsts.count(); }
    // Null, with that list's error flag set, for a position not below count;
    // null also for an emptied pair.
    zel_PersistentObject* firstAt(std::uint32_t position) const { return m_firsts.at(position); }
    zel_PersistentObject* secondAt(std::uint32_t position) const { return m_seconds.at(position); }
    // The two sides in pair order.
    const vc_Collection<zel_PersistentObject>& firsts() const { return m_firsts; }
    const vc_Collection<zel_PersistentObject>& seconds() const { return m_seconds; }

    // Forgets the pairs and the indexes (capacities kept); the two sets stay.
    void reset();

    bool isSource(const zel_PersistentObject* object) const;
    bool isSkipped(const zel_PersistentObject* object) const;
    // The map keeps its own copy of the pointers; the objects are shared.
    void setSkipSet(const vc_SSPCollection<zel_PersistentObject>& skipped);

    // The names the plant objects' hooks know these operations by.
    bool flagOf(const zel_PersistentObject* second) const { return flagOfSecond(second); }
    void setFlag(const zel_PersistentObject* second, bool flag) { setFlagOfSecond(second, flag); }
    bool inFirstSet(const zel_PersistentObject* object) const { return isSource(object); }
    bool inSecondSet(const zel_PersistentObject* object) const { return isSkipped(object); }

private:
    // Bisection by address: true with the entry's position, or false with the
    // position at which the address keeps the order when inserted.
    static bool find(const vc_Collection<zel_PersistentObject>& index, const zel_PersistentObject* object,
                     std::uint32_t& position);
    // The pair that the index entry of object names, or -1.
    static std::int64_t pairOf(const vc_Collection<zel_PersistentObject>& index,
                               const vc_ValueCollection<std::int32_t>& pairs, const zel_PersistentObject* object);
    // Indexes object for the pair unless it is indexed already; true when an
    // entry was inserted (at position).
    static bool indexObject(vc_Collection<zel_PersistentObject>& index, vc_ValueCollection<std::int32_t>& pairs,
                            zel_PersistentObject* object, std::int32_t pair, std::uint32_t& position);
    static void unindex(vc_Collection<zel_PersistentObject>& index, vc_ValueCollection<std::int32_t>& pairs,
                        const zel_PersistentObject* object, std::int32_t pair);
    void removeBy(vc_Collection<zel_PersistentObject>& ownIndex, vc_ValueCollection<std::int32_t>& ownPairs,
                  vc_Collection<zel_PersistentObject>& otherIndex, vc_ValueCollection<std::int32_t>& otherPairs,
                  const vc_Collection<zel_PersistentObject>& otherSide, const zel_PersistentObject* object);

    vc_Collection<zel_PersistentObject> m_firsts;
    vc_Collection<zel_PersistentObject> m_seconds;
    vc_ValueCollection<bool> m_flags;
    vc_Collection<zel_PersistentObject> m_firstIndex;
    vc_ValueCollection<std::int32_t> m_firstPairs;
    vc_Collection<zel_PersistentObject> m_secondIndex;
    vc_ValueCollection<std::int32_t> m_secondPairs;
    vc_SSPCollection<zel_PersistentObject> m_sourceSet;
    vc_SSPCollection<zel_PersistentObject> m_skipSet;
};
