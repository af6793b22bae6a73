#include "ObjectPairMap.h"

#include "zel_PersistentObject.h"

#include <cstdint>

namespace {

// Installed once during start-up, before any copy runs.
constinit ObjectPairMap::GraphicOwnerLookup g_graphicOwnerLookup = nullptr;

}  // namespace

void ObjectPairMap::setGraphicOwnerLookup(GraphicOwnerLookup lookup)
{
    g_graphicOwnerLookup = lookup;
}

ObjectPairMap::GraphicOwnerLookup ObjectPairMap::graphicOwnerLookup()
{
    return g_graphicOwnerLookup;
}

ObjectPairMap::ObjectPairMap() = default;

ObjectPairMap::ObjectPairMap(const vc_Collection<zel_PersistentObject>& firsts,
                             const vc_Collection<zel_PersistentObject>& seconds)
{
    addAll(firsts, seconds);
}

ObjectPairMap::~ObjectPairMap() = default;

// --- the indexes ---------------------------------------------------------------------------------------

// The address-sorted set's own rule: the position ends where the address
// keeps the order (0 in an empty index, the count above every entry).
bool ObjectPairMap::find(const vc_Collection<zel_PersistentObject>& index, const zel_PersistentObject* object,
                         std::uint32_t& position)
{
    const std::uintptr_t wanted = reinterpret_cast<std::uintptr_t>(object);
    std::int32_t low = 0;
    std::int32_t high = static_cast<std::int32_t>(index.count()) - 1;
    std::int32_t mid = 0;
    while (low <= high) {
        mid = (low + high) / 2;
        const zel_PersistentObject* entry = index.elementAt(static_cast<std::uint32_t>(mid));
        if (object == entry) {
            position = static_cast<std::uint32_t>(mid);
            return true;
        }
        if (wanted > reinterpret_cast<std::uintptr_t>(entry)) {
            low = mid + 1;
            mid = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    position = static_cast<std::uint32_t>(mid);
    return false;
}

std::int64_t ObjectPairMap::pairOf(const vc_Collection<zel_PersistentObject>& index,
                                   const vc_ValueCollection<std::int32_t>& pairs, const zel_PersistentObject* object)
{
    std::uint32_t position = 0;
    if (!find(index, object, position))
        return -1;
    return pairs.at(position);
}

bool ObjectPairMap::indexObject(vc_Collection<zel_PersistentObject>& index, vc_ValueCollection<std::int32_t>& pairs,
                                zel_PersistentObject* object, std::int32_t pair, std::uint32_t& position)
{
    if (find(index, object, position))
        return false;
    index.insertAt(position, object);
    try {
        pairs.insertAt(position, pair);
    } catch (...) {
        index.removeAt(position);
        throw;
    }
    return true;
}

// Drops the index entry of object only when it names the given pair: an
// entry that names another pair holding the same pointer belongs to that
// pair, which stays.
void ObjectPairMap::unindex(vc_Collection<zel_PersistentObject>& index, vc_ValueCollection<std::int32_t>& pairs,
                            const zel_PersistentObject* object, std::int32_t pair)
{
    std::uint32_t position = 0;
    if (!find(index, object, position) || pairs.at(position) != pair)
        return;
    index.removeAt(position);
    pairs.removeAt(position);
}

// --- adding ----------------------------------------------------------------------------------------------

void ObjectPairMap::add(zel_PersistentObject* first, zel_PersistentObject* second, bool flag)
{
    const std::uint32_t pair = m_firsts.count();
    m_firsts.append(first);
    try {
        m_seconds.append(second);
    } catch (...) {
        m_firsts.removeAt(pair);
        throw;
    }
    try {
        m_flags.append(flag);
    } catch (...) {
        m_seconds.removeAt(pair);
        m_firsts.removeAt(pair);
        throw;
    }
    std::uint32_t firstPosition = 0;
    bool firstIndexed = false;
    try {
        firstIndexed = indexObject(m_firstIndex, m_firstPairs, first, static_cast<std::int32_t>(pair), firstPosition);
        std::uint32_t secondPosition = 0;
        indexObject(m_secondIndex, m_secondPairs, second, static_cast<std::int32_t>(pair), secondPosition);
    } catch (...) {
        if (firstIndexed) {
            m_firstIndex.removeAt(firstPosition);
            m_firstPairs.removeAt(firstPosition);
        }
        m_flags.removeAt(pair);
        m_seconds.removeAt(pair);
        m_firsts.removeAt(pair);
        throw;
    }
}

void ObjectPairMap::addAll(const vc_Collection<zel_PersistentObject>& firsts,
                           const vc_Collection<zel_PersistentObject>& seconds)
{
    const GraphicOwnerLookup ownerOf = g_graphicOwnerLookup;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(firsts.count()); ++i) {
        zel_PersistentObject* source = firsts.at(static_cast<std::uint32_t>(i));
        zel_PersistentObject* copy = seconds.at(static_cast<std::uint32_t>(i));
        add(source, copy, false);
        m_sourceSet.insert(source);
        if (!source || !ownerOf)
            continue;
        if (zel_PersistentObject* owner = ownerOf(source))
            m_sourceSet.insert(owner);
    }
}

// --- look-ups ------------------------------------------------------------------------------------------

zel_PersistentObject* ObjectPairMap::secondOf(const zel_PersistentObject* first) const
{
    const std::int64_t pair = pairOf(m_firstIndex, m_firstPairs, first);
    return pair < 0 ? nullptr : m_seconds.at(static_cast<std::uint32_t>(pair));
}

zel_PersistentObject* ObjectPairMap::firstOf(const zel_PersistentObject* second) const
{
    const std::int64_t pair = pairOf(m_secondIndex, m_secondPairs, second);
    return pair < 0 ? nullptr : m_firsts.at(static_cast<std::uint32_t>(pair));
}

bool ObjectPairMap::flagOfSecond(const zel_PersistentObject* second) const
{
    const std::int64_t pair = pairOf(m_secondIndex, m_secondPairs, second);
    return pair < 0 ? false : m_flags.at(static_cast<std::uint32_t>(pair));
}

void ObjectPairMap::setFlagOfSecond(const zel_PersistentObject* second, bool flag)
{
    const std::int64_t pair = pairOf(m_secondIndex, m_secondPairs, second);
    if (pair >= 0)
        m_flags.replaceAt(static_cast<std::uint32_t>(pair), flag);
}

// --- removing ------------------------------------------------------------------------------------------

void ObjectPairMap::removeBy(vc_Collection<zel_PersistentObject>& ownIndex, vc_ValueCollection<std::int32_t>& ownPairs,
                             vc_Collection<zel_PersistentObject>& otherIndex,
                             vc_ValueCollection<std::int32_t>& otherPairs,
                             const vc_Collection<zel_PersistentObject>& otherSide, const zel_PersistentObject* object)
{
    std::uint32_t position = 0;
    if (!find(ownIndex, object, position))
        return;
    const std::int32_t pair = ownPairs.at(position);
    const zel_PersistentObject* partner = otherSide.at(static_cast<std::uint32_t>(pair));
    ownIndex.removeAt(position);
    ownPairs.removeAt(position);
    m_firsts.replaceAt(static_cast<std::uint32_t>(pair), nullptr);
    m_seconds.replaceAt(static_cast<std::uint32_t>(pair), nullptr);
    m_flags.replaceAt(static_cast<std::uint32_t>(pair), false);
    unindex(otherIndex, otherPairs, partner, pair);
}

void ObjectPairMap::removeByFirst(const zel_PersistentObject* first)
{
    removeBy(m_firstIndex, m_firstPairs, m_secondIndex, m_secondPairs, m_seconds, first);
}

void ObjectPairMap::removeBySecond(const zel_PersistentObject* second)
{
    removeBy(m_secondIndex, m_secondPairs, m_firstIndex, m_firstPairs, m_firsts, second);
}

// --- reset and the two sets ----------------------------------------------------------------------------

void ObjectPairMap::reset()
{
    m_firsts.clear();
    m_seconds.clear();
    m_flags.clear();
    m_firstIndex.clear();
    m_firstPairs.clear();
    m_secondIndex.clear();
    m_secondPairs.clear();
}

bool ObjectPairMap::isSource(const zel_PersistentObject* object) const
{
    return m_sourceSet.contains(object) != nullptr;
}

bool ObjectPairMap::isSkipped(const zel_PersistentObject* object) const
{
    return m_skipSet.contains(object) != nullptr;
}

void ObjectPairMap::setSkipSet(const vc_SSPCollection<zel_PersistentObject>& skipped)
{
    m_skipSet = skipped;
}
