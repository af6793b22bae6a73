// The connection-marker index of ConnectionPointUtil: the markers of a drawing sorted by their origins, so
// that the markers along a line segment and the markers that meet at one point are found by binary search.
//
// Two origins are equal when every coordinate differs by at most 1e-4. That tolerance does not order
// anything by itself: "equal" is not transitive, so a comparison that calls two origins equal within it is
// not a strict weak order, and sorting by it is undefined. The index therefore sorts by keys made from
// chains: per axis, the coordinates of all entries are sorted and neighbours closer than twice the tolerance
// form one chain. Every coordinate belongs to exactly one chain, chains lie more than twice the tolerance
// apart, and a key is the chain of x, y and z (then the exact coordinates, then the order in which the
// entries came, so that no two keys are equal). Markers that agree within the tolerance share their chains
// and so stand together; markers apart by more than the tolerance in the first coordinate in which they
// differ stand in that coordinate's order as the tolerance order would put them, except inside a chain
// spread out by many nearby values, where the next axis decides.
//
// While connection lines are cut, the index is kept in an ordered form of its own: a marker that comes,
// goes or moves takes or leaves its place at once, and the search along a segment reads that form, so that
// cutting many lines costs no full sort per line. The array and its positions are brought up to date (one
// full sort) when the cutting ends or when anyone asks for a position.

#include "ConnectionPointUtil.h"
#include "owu_ConnectionSupport.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vskr_XRefData.h"
#include "zel_CadDrawing.h"
#include "zel_PropertyObject.h"
#include "zel_XConnectionMarker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <new>
#include <numeric>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using owu_connections::kReportMode;
using owu_connections::kTolerance;
using owu_connmgr::kUnit;

// Two coordinates within this distance are equal.
// Coordinates closer than this belong to one chain; so the tolerance zones of two chains never overlap.
constexpr double kChainGap = 2 * kTolerance;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A coordinate as the keys order it: a coordinate that is not a number stands after every number.
double ordered(double value)
{
    return std::isnan(value) ? kInfinity : value;
}

// The chains of one axis, ascending; each has the first value it was made from as its representative,
// which stays inside it as it grows.
class AxisChains {
public:
    void build(std::vector<double> values)
    {
        m_chains.clear();
        values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
                     values.end());
        std::sort(values.begin(), values.end());
        for (double v : values) {
            if (m_chains.empty() || v - m_chains.back().high > kChainGap)
                m_chains.push_back({v, v, v});
            else
                m_chains.back().high = v;
        }
    }

    // The representative of the chain an entry's coordinate lies in; the coordinate itself when it lies in
    // none (an origin that moved since the chains were made).
    double entryRep(double value) const
    {
        if (std::isnan(value))
            return kInfinity;
        const Chain* chain = lastStartingAtOrBelow(value);
        return chain && value <= chain->high ? chain->rep : value;
    }

    // The chain whose tolerance zone holds a point's coordinate, else the coordinate: it then lies between
    // two chains and orders there.
    double queryRep(double value) const
    {
        if (std::isnan(value))
            return kInfinity;
        const Chain* chain = lastStartingAtOrBelow(value + kTolerance);
        return chain && value <= chain->high + kTolerance ? chain->rep : value;
    }

    // Makes room for a new coordinate: it joins the chain it lies in or next to, or starts one of its own.
    // False when it would join two chains into one: then the keys of their entries change and everything
    // must be ordered anew.
    bool admit(double value)
    {
        if (std::isnan(value))
            return true;
        auto above = std::upper_bound(m_chains.begin(), m_chains.end(), value,
                                      [](double v, const Chain& c) { return v < c.low; });
        Chain* left = above == m_chains.begin() ? nullptr : &*(above - 1);
        if (left && value <= left->high)
            return true;
        Chain* right = above == m_chains.end() ? nullptr : &*above;
        const bool nearLeft = left && value - left->high <= kChainGap;
        const bool nearRight = right && right->low - value <= kChainGap;
        if (nearLeft && nearRight)
            return false;
        if (nearLeft)
            left->high = value;
        else if (nearRight)
            right->low = value;
        else
            m_chains.insert(above, Chain{value, value, value});
        return true;
    }

private:
    struct Chain {
        double low;
        double high;
        double rep;
    };
    const Chain* lastStartingAtOrBelow(double value) const
    {
        auto above = std::upper_bound(m_chains.begin(), m_chains.end(), value,
                                      [](double v, const Chain& c) { return v < c.low; });
        return above == m_chains.begin() ? nullptr : &*(above - 1);
    }
    std::vector<Chain> m_chains;
};

struct IndexKey {
    double chain[3];
    double exact[3];
    uint64_t serial;
};

bool sameChains(const IndexKey& a, const IndexKey& b)
{
    return a.chain[0] == b.chain[0] && a.chain[1] == b.chain[1] && a.chain[2] == b.chain[2];
}

bool chainsBefore(const IndexKey& a, const IndexKey& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (a.chain[axis] != b.chain[axis])
            return a.chain[axis] < b.chain[axis];
    return false;
}

// Chains, then exact coordinates: the order of two entries apart from the order they came in.
bool placeBefore(const IndexKey& a, const IndexKey& b)
{
    if (!sameChains(a, b))
        return chainsBefore(a, b);
    for (int axis = 0; axis < 3; ++axis)
        if (a.exact[axis] != b.exact[axis])
            return a.exact[axis] < b.exact[axis];
    return false;
}

struct KeyLess {
    bool operator()(const IndexKey& a, const IndexKey& b) const
    {
        if (placeBefore(a, b))
            return true;
        if (placeBefore(b, a))
            return false;
        return a.serial < b.serial;
    }
};

// The stored origin: the index orders by what the markers hold, it asks no host.
void coordinates(zel_XConnectionMarker* marker, double (&xyz)[3])
{
    const zel_Point& origin = marker->storedOrigin();
    xyz[0] = origin.x();
    xyz[1] = origin.y();
    xyz[2] = origin.z();
}

}  // namespace

struct ConnectionPointUtil::MarkerOrder {
    AxisChains axes[3];
    // The keys of the array's entries as the last full sort made them, position by position.
    std::vector<IndexKey> keys;
    bool keysAligned = false;
    // Where each marker stands in the array, so that a marker is found without a walk and without reading
    // it (it may be gone). The positions are those the array had when the map was made; entries removed
    // since are kept as their former positions, and every later position counts them off.
    std::unordered_map<zel_XConnectionMarker*, int32_t> positions;
    std::vector<int32_t> removedPositions;
    bool positionsValid = false;
    // The ordered form kept while lines are cut.
    std::map<IndexKey, zel_XConnectionMarker*, KeyLess> entries;
    std::unordered_map<zel_XConnectionMarker*, std::map<IndexKey, zel_XConnectionMarker*, KeyLess>::iterator> places;
    uint64_t nextSerial = 0;

    IndexKey entryKey(const double (&xyz)[3], uint64_t serial) const
    {
        IndexKey key{};
        for (int axis = 0; axis < 3; ++axis) {
            key.chain[axis] = axes[axis].entryRep(xyz[axis]);
            key.exact[axis] = ordered(xyz[axis]);
        }
        key.serial = serial;
        return key;
    }
    IndexKey queryKey(const zel_Point& point) const
    {
        const double xyz[3] = {point.x(), point.y(), point.z()};
        IndexKey key{};
        for (int axis = 0; axis < 3; ++axis) {
            key.chain[axis] = axes[axis].queryRep(xyz[axis]);
            key.exact[axis] = -kInfinity;
        }
        key.serial = 0;
        return key;
    }
    bool aligned(int32_t count) const { return keysAligned && keys.size() == std::size_t(count); }

    void mapPositions(const std::vector<zel_XConnectionMarker*>& array, int32_t count)
    {
        positions.clear();
        positions.reserve(std::size_t(count));
        removedPositions.clear();
        for (int32_t i = 0; i < count; ++i)
            if (array[std::size_t(i)])
                positions.emplace(array[std::size_t(i)], i);
        positionsValid = true;
    }
    // The array's position now of a position in the map.
    int32_t current(int32_t mapped) const
    {
        const auto before = std::lower_bound(removedPositions.begin(), removedPositions.end(), mapped);
        return mapped - int32_t(before - removedPositions.begin());
    }
    // The position in the map of a position of the array now.
    int32_t mapped(int32_t now) const
    {
        int32_t position = now;
        for (int32_t removed : removedPositions) {
            if (removed > position)
                break;
            ++position;
        }
        return position;
    }
    void noteAppended(zel_XConnectionMarker* marker, int32_t now)
    {
        if (positionsValid)
            positions.emplace(marker, now + int32_t(removedPositions.size()));
    }
    void noteRemoved(zel_XConnectionMarker* marker, int32_t now, int32_t count)
    {
        if (!positionsValid)
            return;
        const int32_t position = mapped(now);
        auto entry = positions.find(marker);
        if (entry != positions.end() && entry->second == position)
            positions.erase(entry);
        removedPositions.insert(std::upper_bound(removedPositions.begin(), removedPositions.end(), position), position);
        // Many removals make every look-up count them off: the map is made anew on the next one.
        if (removedPositions.size() > 64 + std::size_t(count) / 16)
            positionsValid = false;
    }

    void insert(zel_XConnectionMarker* marker, const IndexKey& key)
    {
        places[marker] = entries.emplace(key, marker).first;
    }
    // The ordered form anew from its markers (and one more): chains from their origins, in their order.
    void rebuild(zel_XConnectionMarker* extra)
    {
        std::vector<zel_XConnectionMarker*> markers;
        markers.reserve(entries.size() + 1);
        for (const auto& entry : entries)
            markers.push_back(entry.second);
        if (extra)
            markers.push_back(extra);
        std::vector<double> values[3];
        std::vector<std::array<double, 3>> origins(markers.size());
        for (std::size_t i = 0; i < markers.size(); ++i) {
            double xyz[3];
            coordinates(markers[i], xyz);
            for (int axis = 0; axis < 3; ++axis) {
                origins[i][std::size_t(axis)] = xyz[axis];
                values[axis].push_back(xyz[axis]);
            }
        }
        for (int axis = 0; axis < 3; ++axis)
            axes[axis].build(std::move(values[axis]));
        entries.clear();
        places.clear();
        nextSerial = 0;
        for (std::size_t i = 0; i < markers.size(); ++i) {
            const double xyz[3] = {origins[i][0], origins[i][1], origins[i][2]};
            insert(markers[i], entryKey(xyz, nextSerial++));
        }
    }
    // A marker joins the ordered form at its place.
    void enter(zel_XConnectionMarker* marker)
    {
        double xyz[3];
        coordinates(marker, xyz);
        bool fits = true;
        for (int axis = 0; axis < 3; ++axis)
            fits = axes[axis].admit(xyz[axis]) && fits;
        if (!fits) {
            rebuild(marker);
            return;
        }
        insert(marker, entryKey(xyz, nextSerial++));
    }
    bool leave(zel_XConnectionMarker* marker)
    {
        auto place = places.find(marker);
        if (place == places.end())
            return false;
        entries.erase(place->second);
        places.erase(place);
        return true;
    }
};

ConnectionPointUtil::MarkerOrder& ConnectionPointUtil::order()
{
    if (!m_order)
        m_order = std::make_shared<MarkerOrder>();
    return *m_order;
}

// --- the array ---------------------------------------------------------------------------------------------

void ConnectionPointUtil::clearMarkerIndex()
{
    m_ordered = false;
    if (m_order) {
        m_order->entries.clear();
        m_order->places.clear();
        m_order->keys.clear();
        m_order->keysAligned = false;
        m_order->positions.clear();
        m_order->removedPositions.clear();
        m_order->positionsValid = true;
    }
    std::fill(m_index.begin(), m_index.begin() + std::min<std::size_t>(m_index.size(), std::size_t(m_indexCount)),
              nullptr);
    m_indexCount = 0;
    m_indexSorted = 0;
}

int ConnectionPointUtil::growMarkerIndex()
{
    try {
        m_index.resize(std::size_t(m_indexCapacity) + std::size_t(m_growStep), nullptr);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_indexCapacity += m_growStep;
    return 1;
}

int ConnectionPointUtil::addMarker(zel_XConnectionMarker* marker)
{
    if (!marker)
        return 0;
    bool admitted = false;
    ow_model::guardAccess(
        marker, kUnit, __LINE__,
        [&] {
            if (!marker->isOriginValid()) {
                marker->updateOrigin();
                if (!marker->isOriginValid())
                    return;
            }
            admitted = marker->getGraphicObject() != nullptr;
        },
        kReportMode);
    if (!admitted)
        return 0;
    if (m_ordered) {
        MarkerOrder& o = order();
        if (o.places.find(marker) == o.places.end())
            o.enter(marker);
        return 1;
    }
    if (m_indexCount >= m_indexCapacity && !growMarkerIndex())
        return 0;
    order().noteAppended(marker, m_indexCount);
    m_index[std::size_t(m_indexCount++)] = marker;
    m_indexSorted = 0;
    return 1;
}

int ConnectionPointUtil::sortMarkerIndex()
{
    if (m_ordered)
        endOrderedIndex();
    if (m_indexCapacity == 0)
        return 0;
    if (!m_indexSorted)
        sortFully();
    return 1;
}

// Drops empty and unreadable entries, markers without graphic and repeated ones, then orders the rest by
// their keys: one read of each origin, then a sort of plain values.
void ConnectionPointUtil::sortFully()
{
    MarkerOrder& o = order();
    ow_Database& db = theDatabase();
    std::vector<zel_XConnectionMarker*> kept;
    kept.reserve(std::size_t(m_indexCount));
    std::unordered_set<zel_XConnectionMarker*> seen;
    seen.reserve(std::size_t(m_indexCount));
    for (int32_t i = 0; i < m_indexCount; ++i) {
        zel_XConnectionMarker* marker = m_index[std::size_t(i)];
        if (!marker || !db.isValidObject(marker, true))
            continue;
        ow_model::guardAccess(
            marker, kUnit, __LINE__,
            [&] {
                if (marker->objectGraphic() && seen.insert(marker).second)
                    kept.push_back(marker);
            },
            kReportMode);
    }

    const std::size_t n = kept.size();
    std::vector<std::array<double, 3>> origins(n);
    std::vector<double> values[3];
    for (auto& v : values)
        v.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        double xyz[3];
        coordinates(kept[i], xyz);
        for (int axis = 0; axis < 3; ++axis) {
            origins[i][std::size_t(axis)] = xyz[axis];
            values[axis].push_back(xyz[axis]);
        }
    }
    for (int axis = 0; axis < 3; ++axis)
        o.axes[axis].build(std::move(values[axis]));

    std::vector<IndexKey> keys(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double xyz[3] = {origins[i][0], origins[i][1], origins[i][2]};
        keys[i] = o.entryKey(xyz, i);
    }
    std::vector<std::size_t> positions(n);
    std::iota(positions.begin(), positions.end(), std::size_t(0));
    std::sort(positions.begin(), positions.end(),
              [&](std::size_t a, std::size_t b) { return KeyLess()(keys[a], keys[b]); });

    o.keys.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        m_index[i] = kept[positions[i]];
        o.keys[i] = keys[positions[i]];
    }
    for (std::size_t i = n; i < std::size_t(m_indexCount); ++i)
        m_index[i] = nullptr;
    m_indexCount = int32_t(n);
    o.keysAligned = true;
    o.mapPositions(m_index, m_indexCount);
    m_indexSorted = 1;
}

int ConnectionPointUtil::findMarkerAt(const zel_Point& point, int32_t& index, int32_t start) const
{
    if (m_ordered)
        settleMarkerIndex();
    if (!m_indexSorted || m_indexCapacity == 0 || !m_order)
        return 0;
    if (start < 0)
        start = 0;
    if (start >= m_indexCount)
        return 0;
    const MarkerOrder& o = *m_order;
    const bool aligned = o.aligned(m_indexCount);
    auto keyAt = [&](int32_t i) {
        if (aligned)
            return o.keys[std::size_t(i)];
        double xyz[3] = {kInfinity, kInfinity, kInfinity};
        if (zel_XConnectionMarker* marker = m_index[std::size_t(i)])
            coordinates(marker, xyz);
        return o.entryKey(xyz, uint64_t(i));
    };
    const IndexKey wanted = o.queryKey(point);
    int32_t low = start;
    int32_t high = m_indexCount;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (chainsBefore(keyAt(middle), wanted))
            low = middle + 1;
        else
            high = middle;
    }
    for (int32_t i = low; i < m_indexCount && sameChains(keyAt(i), wanted); ++i) {
        zel_XConnectionMarker* marker = m_index[std::size_t(i)];
        if (marker && marker->compareOriginToPoint(point) == 0) {
            index = i;
            return 1;
        }
    }
    index = low;
    return 2;
}

int ConnectionPointUtil::indexOfMarker(zel_XConnectionMarker* marker, int32_t& index, int32_t start) const
{
    if (m_ordered)
        settleMarkerIndex();
    index = -1;
    if (start < 0)
        start = 0;
    if (!marker)
        return 0;
    if (m_order) {
        MarkerOrder& o = *m_order;
        if (!o.positionsValid)
            o.mapPositions(m_index, m_indexCount);
        auto entry = o.positions.find(marker);
        if (entry != o.positions.end()) {
            const int32_t position = o.current(entry->second);
            if (position >= start && position < m_indexCount && m_index[std::size_t(position)] == marker) {
                index = position;
                return 1;
            }
        }
    }
    // Not in the map, or before the start: entries written into the array from outside, or a repeated one.
    for (int32_t i = start; i < m_indexCount; ++i) {
        if (m_index[std::size_t(i)] == marker) {
            index = i;
            return 1;
        }
    }
    return 0;
}

int ConnectionPointUtil::removeMarkerAt(int32_t position)
{
    if (m_ordered)
        endOrderedIndex();
    if (position < 0 || position >= m_indexCount)
        return 0;
    if (m_order)
        m_order->noteRemoved(m_index[std::size_t(position)], position, m_indexCount);
    std::move(m_index.begin() + position + 1, m_index.begin() + m_indexCount, m_index.begin() + position);
    m_index[std::size_t(m_indexCount - 1)] = nullptr;
    if (m_order && m_order->aligned(m_indexCount))
        m_order->keys.erase(m_order->keys.begin() + position);
    --m_indexCount;
    return 1;
}

int ConnectionPointUtil::removeMarker(zel_XConnectionMarker* marker)
{
    if (m_ordered)
        return order().leave(marker) ? 1 : 0;
    int32_t position = -1;
    if (!indexOfMarker(marker, position, 0))
        return 0;
    return removeMarkerAt(position);
}

// --- the ordered form while lines are cut ----------------------------------------------------------------------

void ConnectionPointUtil::beginOrderedIndex()
{
    if (m_ordered)
        return;
    MarkerOrder& o = order();
    if (m_indexSorted && !o.aligned(m_indexCount))
        m_indexSorted = 0;
    sortMarkerIndex();
    o.entries.clear();
    o.places.clear();
    if (o.aligned(m_indexCount)) {
        for (int32_t i = 0; i < m_indexCount; ++i) {
            zel_XConnectionMarker* marker = m_index[std::size_t(i)];
            o.places[marker] = o.entries.emplace_hint(o.entries.end(), o.keys[std::size_t(i)], marker);
        }
    }
    o.nextSerial = uint64_t(m_indexCount);
    o.keysAligned = false;
    m_ordered = true;
}

void ConnectionPointUtil::endOrderedIndex()
{
    if (!m_ordered)
        return;
    m_ordered = false;
    MarkerOrder& o = order();
    const std::size_t n = o.entries.size();
    while (std::size_t(m_indexCapacity) < n && growMarkerIndex()) {
    }
    std::fill(m_index.begin(), m_index.begin() + std::min<std::size_t>(m_index.size(), std::size_t(m_indexCount)),
              nullptr);
    std::size_t i = 0;
    for (const auto& entry : o.entries) {
        if (i >= std::size_t(m_indexCapacity))
            break;
        m_index[i++] = entry.second;
    }
    m_indexCount = int32_t(i);
    o.entries.clear();
    o.places.clear();
    // One full sort: it also takes in any origin that changed without the index being told.
    m_indexSorted = 0;
    if (m_indexCapacity > 0)
        sortFully();
}

void ConnectionPointUtil::settleMarkerIndex() const
{
    const_cast<ConnectionPointUtil*>(this)->endOrderedIndex();
}

void ConnectionPointUtil::reenterMarker(zel_XConnectionMarker* marker)
{
    if (!marker)
        return;
    if (!m_ordered) {
        m_indexSorted = 0;
        return;
    }
    if (order().leave(marker))
        addMarker(marker);
}

bool ConnectionPointUtil::markersBetween(double lowX, double highX, std::vector<zel_XConnectionMarker*>& markers)
{
    markers.clear();
    if (m_ordered) {
        MarkerOrder& o = order();
        if (o.entries.empty())
            return false;
        IndexKey low{};
        IndexKey high{};
        low.chain[0] = o.axes[0].queryRep(lowX);
        high.chain[0] = o.axes[0].queryRep(highX);
        for (int axis = 0; axis < 3; ++axis) {
            if (axis > 0) {
                low.chain[axis] = -kInfinity;
                high.chain[axis] = kInfinity;
            }
            low.exact[axis] = -kInfinity;
            high.exact[axis] = kInfinity;
        }
        low.serial = 0;
        high.serial = std::numeric_limits<uint64_t>::max();
        for (auto it = o.entries.lower_bound(low), end = o.entries.upper_bound(high); it != end; ++it)
            markers.push_back(it->second);
        return true;
    }
    if (!m_indexSorted || m_indexCount == 0)
        return false;
    // Entries written into the array from outside leave the keys behind: they are made anew.
    if (!order().aligned(m_indexCount))
        sortFully();
    const MarkerOrder& o = *m_order;
    const double lowRep = o.axes[0].queryRep(lowX);
    const double highRep = o.axes[0].queryRep(highX);
    auto first = std::lower_bound(o.keys.begin(), o.keys.end(), lowRep,
                                  [](const IndexKey& k, double rep) { return k.chain[0] < rep; });
    auto last =
        std::upper_bound(first, o.keys.end(), highRep, [](double rep, const IndexKey& k) { return rep < k.chain[0]; });
    for (auto it = first; it != last; ++it)
        if (zel_XConnectionMarker* marker = m_index[std::size_t(it - o.keys.begin())])
            markers.push_back(marker);
    return true;
}

// --- filling the index -------------------------------------------------------------------------------------------

namespace {

bool isExactMarker(zel_PersistentObject* object)
{
    return object && typeid(*object) == typeid(zel_XConnectionMarker);
}

bool ownerIs3dLocked(zel_XCadObject* object)
{
    zel_PropertyObject* owner = object->getGraphicObject();
    return owner && owner->is3dLocked();
}

// The markers of the drawings placed in the current one.
void placedDrawingMarkers(vc_Collection<zel_XConnectionMarker>& markers)
{
    if (vskr_XRefList* placed = ow_UtilityContext::instance().crossRefRecords())
        placed->collectConnectionMarkers(markers);
}

}  // namespace

int ConnectionPointUtil::fillMarkerIndex(vc_Collection<zel_XCadObject>& graphics, bool withPlaced)
{
    clearMarkerIndex();
    ow_Database& db = theDatabase();
    if (withPlaced) {
        vc_Collection<zel_XConnectionMarker> placed;
        placedDrawingMarkers(placed);
        for (uint32_t i = 0; i < placed.count(); ++i) {
            zel_XConnectionMarker* marker = placed.at(i);
            if (marker && db.isValidObject(marker, true) && isExactMarker(marker))
                addMarker(marker);
        }
    }
    for (uint32_t i = 0; i < graphics.count(); ++i) {
        zel_XCadObject* object = graphics.at(i);
        if (object && db.isValidObject(object, true) && isExactMarker(object))
            addMarker(static_cast<zel_XConnectionMarker*>(object));
    }
    sortMarkerIndex();
    return 1;
}

int ConnectionPointUtil::indexDrawingMarkers(zel_CadDrawing* drawing, bool withPlaced)
{
    if (!drawing)
        return 0;
    bool in3d = false;
    ow_model::guardAccess(
        drawing, kUnit, __LINE__, [&] { in3d = drawing->has3dGraphicKey(); }, kReportMode);
    clearMarkerIndex();
    ow_Database& db = theDatabase();
    if (withPlaced) {
        vc_Collection<zel_XConnectionMarker> placed;
        placedDrawingMarkers(placed);
        for (uint32_t i = 0; i < placed.count(); ++i) {
            zel_XConnectionMarker* marker = placed.at(i);
            if (!marker || !db.isValidObject(marker, true) || !isExactMarker(marker))
                continue;
            ow_model::guardAccess(
                marker, kUnit, __LINE__,
                [&] {
                    if (!in3d || !ownerIs3dLocked(marker))
                        addMarker(marker);
                },
                kReportMode);
        }
    }
    // Last to first, as the drawing lists its objects for its walks.
    vc_Collection<zel_XCadObject> objects;
    drawing->getXCadObjects(objects);
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_XCadObject* object = objects.at(i);
        if (!object || !db.isValidObject(object, true))
            continue;
        ow_model::guardAccess(
            object, kUnit, __LINE__,
            [&] {
                if (!isExactMarker(object) || (in3d && ownerIs3dLocked(object)))
                    return;
                addMarker(static_cast<zel_XConnectionMarker*>(object));
            },
            kReportMode);
    }
    sortMarkerIndex();
    return 1;
}
