#pragma once
// vc_AddressSet: a set of addresses for walks that ask, for every object they
// meet, whether they met it before. Open addressing with linear probing; a
// null slot is free (null is never held). It grows at half load, so a probe
// stays short, and clear keeps the slots for the next walk.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class vc_AddressSet {
public:
    bool contains(const void* p) const
    {
        if (m_slots.empty() || !p)
            return false;
        for (std::size_t i = slotOf(p);; i = (i + 1) & m_mask) {
            if (m_slots[i] == p)
                return true;
            if (!m_slots[i])
                return false;
        }
    }

    // Adds p (null is ignored); true when it was not held before.
    bool insert(const void* p)
    {
        if (!p)
            return false;
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        std::size_t i = slotOf(p);
        for (; m_slots[i]; i = (i + 1) & m_mask)
            if (m_slots[i] == p)
                return false;
        m_slots[i] = p;
        ++m_count;
        return true;
    }

    std::size_t size() const { return m_count; }

    void clear()
    {
        std::fill(m_slots.begin(), m_slots.end(), nullptr);
        m_count = 0;
    }

private:
    std::size_t slotOf(const void* p) const
    {
        auto x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        return static_cast<std::size_t>(x) & m_mask;
    }

    void grow()
    {
        std::vector<const void*> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 1024 : old.size() * 2, nullptr);
        m_mask = m_slots.size() - 1;
        m_count = 0;
        for (const void* p : old)
            if (p)
                insert(p);
    }

    std::vector<const void*> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
};
