#pragma once
// vc_ValueCollection<T>: a growable array of plain values (numbers, flags,
// handles, untyped and function pointers), kept as raw memory on the C heap.
//
// It follows the pointer collection's conventions: capacity 256, growth by 256,
// an error flag that each accessor sets or clears instead of throwing, a cursor
// for first/next, and a vc_Exception* with code NoMemory only when memory runs
// out. It never releases what its values refer to; owners of handles release
// them before clearing or destroying the collection.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "vc_Exception.h"
#include "vc_Heap.h"

template <class T>
class vc_ValueCollection {
    static_assert(std::is_trivially_copyable_v<T>,
                  "values are moved and copied as raw memory, without constructors or destructors");

public:
    // A new collection has room for this many values; a full one grows by as many.
    static constexpr std::uint32_t kGrowthStep = 256;

    vc_ValueCollection()
    {
        m_items = static_cast<T*>(vc_detail::heapAlloc(std::size_t(kGrowthStep) * sizeof(T)));
        if (!m_items)
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        m_capacity = kGrowthStep;
        m_items[0] = T{};
    }

    // A capacity of 0 means the default of 256.
    explicit vc_ValueCollection(std::uint32_t capacity)
    {
        if (capacity == 0)
            capacity = kGrowthStep;
        m_items = static_cast<T*>(vc_detail::heapAlloc(std::size_t(capacity) * sizeof(T)));
        if (!m_items)
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        m_capacity = capacity;
        m_items[0] = T{};
    }

    // The same values, with the other's capacity, as assignment gives them.
    vc_ValueCollection(const vc_ValueCollection& other)
    {
        m_items = static_cast<T*>(vc_detail::heapAlloc(std::size_t(other.m_capacity) * sizeof(T)));
        if (!m_items)
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        m_capacity = other.m_capacity;
        m_items[0] = T{};
        if (other.m_count != 0)
            std::memcpy(m_items, other.m_items, std::size_t(other.m_count) * sizeof(T));
        m_count = other.m_count;
    }

    // Frees the block; the values are not touched.
    virtual ~vc_ValueCollection()
    {
        if (m_capacity != 0 && m_items)
            vc_detail::heapFree(m_items);
    }

    // Clears this collection, then takes the other's capacity exactly and its values.
    // When the block cannot be resized this collection keeps its old block, is left
    // empty, and the assignment throws.
    vc_ValueCollection& operator=(const vc_ValueCollection& other)
    {
        if (this == &other)
            return *this;
        clear();
        if (!resizeSlots(other.m_capacity))
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        if (other.m_count != 0)
            std::memcpy(m_items, other.m_items, std::size_t(other.m_count) * sizeof(T));
        m_count = other.m_count;
        return *this;
    }

    std::uint32_t count() const { return m_count; }

    T append(T value)
    {
        if (m_count >= m_capacity && !growSlots())
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        m_error = false;
        m_items[m_count++] = value;
        return value;
    }

    // Position == count appends. On success the error flag keeps its value; past the
    // end the flag is set, nothing changes and the zero value is returned.
    T insertAt(std::uint32_t position, T value)
    {
        if (position > m_count) {
            m_error = true;
            return T{};
        }
        if (m_count >= m_capacity && !growSlots())
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        if (position < m_count)
            std::memmove(m_items + position + 1, m_items + position, std::size_t(m_count - position) * sizeof(T));
        m_items[position] = value;
        ++m_count;
        return value;
    }

    T removeAt(std::uint32_t position)
    {
        if (position >= m_count) {
            m_error = true;
            return T{};
        }
        const T removed = m_items[position];
        const std::uint32_t behind = m_count - position - 1;
        if (behind != 0)
            std::memmove(m_items + position, m_items + position + 1, std::size_t(behind) * sizeof(T));
        --m_count;
        m_error = false;
        return removed;
    }

    // Returns the value that was there.
    T replaceAt(std::uint32_t position, T value)
    {
        if (position >= m_count) {
            m_error = true;
            return T{};
        }
        const T former = m_items[position];
        m_items[position] = value;
        m_error = false;
        return former;
    }

    T at(std::uint32_t position) const
    {
        if (position < m_count) {
            m_error = false;
            return m_items[position];
        }
        m_error = true;
        return T{};
    }

    // Out of range: the flag is set and the reference is to the first slot, which
    // always exists; writing through it does not change the count.
    T& operator[](std::uint32_t position) { return m_items[checkedSlot(position)]; }
    const T& operator[](std::uint32_t position) const { return m_items[checkedSlot(position)]; }

    // The lowest position holding an equal value, or -1 (a NaN is never found).
    // The error flag is not touched.
    std::int32_t indexOf(T value) const
    {
        for (std::uint32_t i = 0; i < m_count; ++i)
            if (m_items[i] == value)
                return static_cast<std::int32_t>(i);
        return -1;
    }

    T first() const
    {
        m_cursor = 0;
        return cursorValue();
    }

    // The cursor moves on even past the end.
    T next() const
    {
        ++m_cursor;
        return cursorValue();
    }

    bool noError() const { return !m_error; }

    // Forgets the values; the block and the capacity stay.
    void clear()
    {
        m_count = 0;
        m_cursor = 0;
        m_error = false;
    }

    // The same as clear: the values are not released.
    void clearAndDestroy() { clear(); }

private:
    bool growSlots() noexcept
    {
        if (m_capacity > UINT32_MAX - kGrowthStep)
            return false;
        return resizeSlots(m_capacity + kGrowthStep);
    }

    // The capacity changes only once the block has been obtained.
    bool resizeSlots(std::uint32_t capacity) noexcept
    {
        void* block = vc_detail::heapRealloc(m_items, std::size_t(capacity) * sizeof(T));
        if (!block)
            return false;
        m_items = static_cast<T*>(block);
        m_capacity = capacity;
        return true;
    }

    std::uint32_t checkedSlot(std::uint32_t position) const
    {
        if (position < m_count) {
            m_error = false;
            return position;
        }
        m_error = true;
        return 0;
    }

    T cursorValue() const
    {
        if (m_cursor < m_count) {
            m_error = false;
            return m_items[m_cursor];
        }
        m_error = true;
        return T{};
    }

    mutable bool m_error = false;
    mutable std::uint32_t m_cursor = 0;
    std::uint32_t m_count = 0;
    T* m_items = nullptr;
    std::uint32_t m_capacity = 0;
};
