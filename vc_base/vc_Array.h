#pragma once
// vc_Array<T>: a growable array that stores the values themselves, copies them
// in by assignment and constructs and destroys them as objects.
//
// Every slot of its storage is a constructed T (zero-filled first, then default-
// constructed), also the slots past the elements. Unlike the pointer collections,
// a position outside the elements is an error that throws: a vc_Exception* with
// code OutOfRange. A storage block that cannot be had throws code NoMemory.

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "vc_Exception.h"
#include "vc_Heap.h"

template <class T>
class vc_Array {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                  "the storage comes from the array allocation operator without an alignment");

public:
    // A new array has room for this many elements; a full one grows by as many.
    static constexpr std::uint32_t kGrowthStep = 256;

    vc_Array()
    {
        m_data = makeBlock(kGrowthStep);
        if (!m_data)
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        m_capacity = kGrowthStep;
    }

    // The same elements, with the other's capacity, as assignment gives them.
    vc_Array(const vc_Array& other)
    {
        m_data = makeBlock(other.m_capacity);
        if (!m_data)
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        m_capacity = other.m_capacity;
        try {
            copyElements(m_data, other.m_data, other.m_count);
        } catch (...) {
            destroyBlock(m_data, m_capacity);
            throw;
        }
        m_count = other.m_count;
    }

    // Destroys every slot, elements and spare ones alike, and gives the block back.
    ~vc_Array() { destroyBlock(m_data, m_capacity); }

    // Builds a new block of the other's capacity before giving the old one back, so
    // a failure leaves this array as it was. Flag and cursor are not copied.
    vc_Array& operator=(const vc_Array& other)
    {
        if (this == &other)
            return *this;
        T* block = makeBlock(other.m_capacity);
        if (!block)
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        try {
            copyElements(block, other.m_data, other.m_count);
        } catch (...) {
            destroyBlock(block, other.m_capacity);
            throw;
        }
        destroyBlock(m_data, m_capacity);
        m_data = block;
        m_capacity = other.m_capacity;
        m_count = other.m_count;
        return *this;
    }

    // Does not touch the flag on success.
    T& operator[](std::uint32_t position)
    {
        if (position >= m_count) {
            m_error = true;
            throw vc_Exception::getExceptionObject(vc_Exception::OutOfRange, __FILE__, __LINE__);
        }
        return m_data[position];
    }

    const T& operator[](std::uint32_t position) const
    {
        if (position >= m_count) {
            m_error = true;
            throw vc_Exception::getExceptionObject(vc_Exception::OutOfRange, __FILE__, __LINE__);
        }
        return m_data[position];
    }

    // Clears the flag on success.
    T& at(std::uint32_t position)
    {
        if (position >= m_count) {
            m_error = true;
            throw vc_Exception::getExceptionObject(vc_Exception::OutOfRange, __FILE__, __LINE__);
        }
        m_error = false;
        return m_data[position];
    }

    const T& at(std::uint32_t position) const
    {
        if (position >= m_count) {
            m_error = true;
            throw vc_Exception::getExceptionObject(vc_Exception::OutOfRange, __FILE__, __LINE__);
        }
        m_error = false;
        return m_data[position];
    }

    // When the storage cannot grow the flag is set and the array keeps its block,
    // capacity, count and elements.
    void append(const T& value)
    {
        m_error = false;
        if (m_count < m_capacity) {
            m_data[m_count] = value;
            ++m_count;
            return;
        }
        T* block = m_capacity <= UINT32_MAX - kGrowthStep ? makeBlock(m_capacity + kGrowthStep) : nullptr;
        if (!block) {
            m_error = true;
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        }
        const std::uint32_t capacity = m_capacity + kGrowthStep;
        try {
            copyElements(block, m_data, m_count);
            // Assigned before the old block goes: value may be one of its elements.
            block[m_count] = value;
        } catch (...) {
            destroyBlock(block, capacity);
            throw;
        }
        destroyBlock(m_data, m_capacity);
        m_data = block;
        m_capacity = capacity;
        ++m_count;
    }

    void setAt(std::uint32_t position, const T& value)
    {
        if (position >= m_count) {
            m_error = true;
            throw vc_Exception::getExceptionObject(vc_Exception::OutOfRange, __FILE__, __LINE__);
        }
        m_error = false;
        m_data[position] = value;
    }

    // The later elements move down one place. Always true: a bad position throws.
    bool removeAt(std::uint32_t position)
    {
        if (position >= m_count) {
            m_error = true;
            throw vc_Exception::getExceptionObject(vc_Exception::OutOfRange, __FILE__, __LINE__);
        }
        const std::uint32_t behind = m_count - position - 1;
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (behind != 0)
                std::memmove(m_data + position, m_data + position + 1, std::size_t(behind) * sizeof(T));
        } else {
            for (std::uint32_t i = position; i + 1 < m_count; ++i)
                m_data[i] = m_data[i + 1];
        }
        --m_count;
        m_error = false;
        return true;
    }

    std::uint32_t count() const { return m_count; }

    // Forgets the elements; the slots keep their values until they are assigned again.
    void clear() { m_count = 0; }

private:
    // A block of capacity slots, each zero-filled and default-constructed; null when
    // the memory is refused.
    static T* makeBlock(std::uint32_t capacity)
    {
        const std::size_t bytes = std::size_t(capacity) * sizeof(T);
        void* raw = vc_detail::arrayBlockAlloc(bytes);
        if (!raw)
            return nullptr;
        std::memset(raw, 0, bytes);
        T* slots = static_cast<T*>(raw);
        std::uint32_t built = 0;
        try {
            for (; built < capacity; ++built)
                ::new (static_cast<void*>(slots + built)) T();
        } catch (...) {
            while (built != 0)
                slots[--built].~T();
            vc_detail::arrayBlockFree(raw);
            throw;
        }
        return slots;
    }

    static void destroyBlock(T* slots, std::uint32_t capacity) noexcept
    {
        for (std::uint32_t i = 0; i < capacity; ++i)
            slots[i].~T();
        vc_detail::arrayBlockFree(slots);
    }

    static void copyElements(T* target, const T* source, std::uint32_t count)
    {
        for (std::uint32_t i = 0; i < count; ++i)
            target[i] = source[i];
    }

    mutable bool m_error = false;
    std::uint32_t m_cursor = 0;  // kept for the shared layout; nothing reads it
    std::uint32_t m_count = 0;
    T* m_data = nullptr;
    std::uint32_t m_capacity = 0;
};
