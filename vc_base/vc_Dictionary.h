#pragma once
// vc_Dictionary<K, V>: a map from keys to values, both held by pointer. The keys
// stand in a sorted collection; the values stand beside them in a pointer
// collection, at the same positions, so iterating positions 0 to count - 1 gives
// the pairs in ascending key order.
//
// The dictionary keeps the pointers it is given; only clearAndDestroy deletes
// them. A key or value that insert refuses stays with the caller.

#include <cstdint>

#include "vc_Collection.h"
#include "vc_sortColl.h"

template <class K, class V>
class vc_Dictionary {
public:
    vc_Dictionary() = default;

    std::uint32_t count() const { return m_keys.count(); }

    // The value now stored under the key, or null (nothing changed) when an equal
    // key is present. When the value list cannot grow, the key is taken out again
    // before the exception passes on, so keys and values stay paired.
    V* insert(K* key, V* value)
    {
        if (!m_keys.insertIfAbsent(key))
            return nullptr;
        const std::uint32_t position = positionOfKey(key);
        try {
            if (position == m_values.count())
                m_values.append(value);
            else
                m_values.insertAt(position, value);
        } catch (...) {
            m_keys.removeAt(position);
            throw;
        }
        return m_values.at(position);
    }

    // The value stored under a key equal to the given one, or null.
    V* find(const K* key) const
    {
        const std::int32_t position = m_keys.indexOf(key);
        return position == -1 ? nullptr : m_values.at(static_cast<std::uint32_t>(position));
    }

    K* keyAt(std::uint32_t position) const { return m_keys.at(position); }
    V* valueAt(std::uint32_t position) const { return m_values.at(position); }

    // Deletes every key, then every value. A value that is itself a dictionary is
    // only destroyed: its own keys and values are not deleted.
    void clearAndDestroy()
    {
        m_keys.clearAndDestroy();
        m_values.clearAndDestroy();
    }

private:
    // Where the key just inserted stands. The bisection finds it for any type whose
    // equality and order agree; for texts where they disagree it may meet another
    // key that it takes as equal, so the position is confirmed by the pointer.
    std::uint32_t positionOfKey(const K* key) const
    {
        std::int32_t position = m_keys.indexOf(key);
        if (position == -1 || m_keys.at(static_cast<std::uint32_t>(position)) != key)
            position = m_keys.vc_Collection<K>::indexOf(key);
        return static_cast<std::uint32_t>(position);
    }

    vc_SortCollection<K> m_keys;
    vc_Collection<V> m_values;
};
