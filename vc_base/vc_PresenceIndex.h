#pragma once
// vc_PresenceIndex: whether a collection holds an object, for walks that add
// objects to the collection as they go. While the collection is short the
// answer is a search; from a few dozen elements on, the elements are kept in
// an address set that grows with the collection, so a walk that asks once for
// every object it adds stays linear.
//
// The index reads the collection it was made for; elements are only ever
// appended to it while the index is in use.

#include "vc_Collection.h"

#include <cstdint>
#include <unordered_set>

template <class T>
class vc_PresenceIndex {
public:
    explicit vc_PresenceIndex(const vc_Collection<T>& list) : m_list(list) {}

    bool holds(const void* object)
    {
        if (m_list.count() < kLinearLimit && m_indexed == 0) {
            for (std::uint32_t i = 0; i < m_list.count(); ++i)
                if (static_cast<const void*>(m_list.at(i)) == object)
                    return true;
            return false;
        }
        for (; m_indexed < m_list.count(); ++m_indexed)
            m_seen.insert(m_list.at(m_indexed));
        return m_seen.count(object) != 0;
    }

private:
    static constexpr std::uint32_t kLinearLimit = 16;
    const vc_Collection<T>& m_list;
    std::unordered_set<const void*> m_seen;
    std::uint32_t m_indexed = 0;
};
