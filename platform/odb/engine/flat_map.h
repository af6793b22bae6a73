#pragma once
// A flat open-addressing hash map from a non-zero 64-bit key to a pointer
// (linear probing, backward-shift deletion, power-of-two capacity). It keeps
// no per-entry allocation, so a million-object cache costs one array.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace odb {

template <class V>
class FlatMap {
public:
    FlatMap() = default;
    FlatMap(const FlatMap&) = delete;
    FlatMap& operator=(const FlatMap&) = delete;
    ~FlatMap() { std::free(m_slots); }

    std::size_t size() const noexcept { return m_count; }
    bool empty() const noexcept { return m_count == 0; }

    V* find(uint64_t key) const noexcept
    {
        if (m_count == 0)
            return nullptr;
        for (std::size_t i = indexOf(key);; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.key == key)
                return s.value;
            if (s.key == 0)
                return nullptr;
        }
    }

    // Inserts or replaces.
    void insert(uint64_t key, V* value)
    {
        if ((m_count + 1) * 4 > m_capacity * 3)
            grow(m_capacity ? m_capacity * 2 : 64);
        for (std::size_t i = indexOf(key);; i = (i + 1) & m_mask) {
            Slot& s = m_slots[i];
            if (s.key == key) {
                s.value = value;
                return;
            }
            if (s.key == 0) {
                s.key = key;
                s.value = value;
                ++m_count;
                return;
            }
        }
    }

    bool erase(uint64_t key) noexcept
    {
        if (m_count == 0)
            return false;
        std::size_t i = indexOf(key);
        for (;; i = (i + 1) & m_mask) {
            if (m_slots[i].key == key)
                break;
            if (m_slots[i].key == 0)
                return false;
        }
        // Shift later members of the probe run back into the hole.
        std::size_t hole = i;
        for (std::size_t j = (i + 1) & m_mask; m_slots[j].key != 0; j = (j + 1) & m_mask) {
            const std::size_t home = indexOf(m_slots[j].key);
            const bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                m_slots[hole] = m_slots[j];
                hole = j;
            }
        }
        m_slots[hole] = Slot{};
        --m_count;
        return true;
    }

    void clear() noexcept
    {
        std::free(m_slots);
        m_slots = nullptr;
        m_capacity = m_mask = m_count = 0;
        m_shift = 64;
    }

    // Calls f(key, value) for every entry; f must not change the map.
    template <class F>
    void forEach(F&& f) const
    {
        for (std::size_t i = 0; i < m_capacity; ++i)
            if (m_slots[i].key != 0)
                f(m_slots[i].key, m_slots[i].value);
    }

    // Makes room for n entries in all, so that a bulk insert grows the table
    // once instead of rehashing at every doubling.
    void reserve(std::size_t n)
    {
        std::size_t cap = m_capacity ? m_capacity : 64;
        while (n * 4 > cap * 3)
            cap *= 2;
        if (cap > m_capacity)
            grow(cap);
    }

    // Shrinks the table to fit its entries.
    void compact()
    {
        std::size_t cap = 64;
        while (m_count * 4 > cap * 3)
            cap *= 2;
        if (cap < m_capacity)
            grow(cap);
        if (m_count == 0)
            clear();
    }

private:
    struct Slot {
        uint64_t key = 0;
        V* value = nullptr;
    };

    std::size_t indexOf(uint64_t key) const noexcept { return std::size_t((key * 0x9E3779B97F4A7C15ull) >> m_shift); }

    void grow(std::size_t capacity)
    {
        Slot* old = m_slots;
        const std::size_t oldCap = m_capacity;
        Slot* slots = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
        if (!slots)
            throw std::bad_alloc();
        m_slots = slots;
        m_capacity = capacity;
        m_mask = capacity - 1;
        int bits = 0;
        while ((std::size_t(1) << bits) < capacity)
            ++bits;
        m_shift = 64 - bits;
        m_count = 0;
        for (std::size_t i = 0; i < oldCap; ++i)
            if (old[i].key != 0)
                insert(old[i].key, old[i].value);
        std::free(old);
    }

    Slot* m_slots = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
    int m_shift = 64;
};

}  // namespace odb
