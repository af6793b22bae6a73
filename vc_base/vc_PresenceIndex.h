#pragma once
// vc_PresenceIndex: whether a collection holds an object, for walks that add
// objects to the collection as they go. While the collection is short the
// answer is a search; from a few dozen elements on, the elements are kept in
// an address set that grows with the collection, so a walk that asks once for
// every object it adds stays linear.
//
// The index reads the collection it was made for and catches up with it
// before each question, so elements appended by anyone count; a collection
// that was shortened is indexed afresh.

#include "vc_AddressSet.h"
#include "vc_Collection.h"

#include <cstdint>

template <class T>
class vc_PresenceIndex {
public:
    explicit vc_PresenceIndex(const vc_Collection<T>& list) : m_list(list) {}

    const vc_Collection<T>& list() const { return m_list; }

    bool holds(const void* object)
    {
        const std::uint32_t count = m_list.count();
        if (count < m_indexed) {
            m_seen.clear();
            m_indexed = 0;
        }
        if (count < kLinearLimit && m_indexed == 0) {
            for (std::uint32_t i = 0; i < count; ++i)
                if (static_cast<const void*>(m_list.at(i)) == object)
                    return true;
            return false;
        }
        for (; m_indexed < count; ++m_indexed)
            m_seen.insert(m_list.at(m_indexed));
        return m_seen.contains(object);
    }

private:
    static constexpr std::uint32_t kLinearLimit = 16;
    const vc_Collection<T>& m_list;
    vc_AddressSet m_seen;
    std::uint32_t m_indexed = 0;
};
