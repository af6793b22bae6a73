#pragma once
// The pointer collections every layer keeps its lists of objects in:
//   vc_Collection<T>        an ordered list of T* with an iteration cursor and an error flag
//   vc_ObjectCollection<T>  the same list, deleting its elements when it is destroyed
//   vc_SSPCollection<T>     a set of distinct pointers kept in ascending address order
//
// A collection holds pointers and never owns what they point to, except through
// clearAndDestroy and the owning collection. Out-of-range positions and running
// off either end of an iteration return null and set the error flag (noError);
// only a failed allocation throws: a vc_Exception* with code NoMemory.
//
// The field order and widths, and the C heap for the slot array, are shared with
// the suite's own libraries, which fill collections handed to them by reference.
//
// Reading members (at, first, next, indexOf, ...) may be called on a const
// collection: the error flag and the cursor are the state of the last access,
// not part of the contents.

#include <cstdint>
#include <cstring>

#include "vc_Exception.h"
#include "vc_Heap.h"

template <class T>
class vc_Collection {
public:
    // A new collection has room for this many elements; a full one grows by as many.
    static constexpr std::uint32_t kGrowthStep = 256;

    vc_Collection()
    {
        m_items = static_cast<T**>(vc_detail::heapAlloc(std::size_t(kGrowthStep) * sizeof(T*)));
        if (!m_items)
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        m_capacity = kGrowthStep;
    }

    // A capacity of 0 means the default of 256.
    explicit vc_Collection(std::uint32_t capacity)
    {
        if (capacity == 0)
            capacity = kGrowthStep;
        m_items = static_cast<T**>(vc_detail::heapAlloc(std::size_t(capacity) * sizeof(T*)));
        if (!m_items)
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        m_capacity = capacity;
    }

    // Shallow: the copy holds the same element pointers, with the other's capacity.
    vc_Collection(const vc_Collection& other)
    {
        m_items = static_cast<T**>(vc_detail::heapAlloc(sizeof(T*)));
        if (!m_items)
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        m_capacity = 1;
        try {
            *this = other;
        } catch (...) {
            vc_detail::heapFree(m_items);
            throw;
        }
    }

    // The elements stay alive.
    virtual ~vc_Collection()
    {
        if (m_capacity != 0 && m_items)
            vc_detail::heapFree(m_items);
    }

    // Shallow copy of the other's element pointers. The target takes the other's
    // capacity exactly, so assignment can shrink it. Flag and cursor are not copied.
    // When the array cannot be resized the target keeps its old array, is left
    // empty, and the assignment throws.
    vc_Collection& operator=(const vc_Collection& other)
    {
        if (this == &other)
            return *this;
        m_count = 0;
        if (!resizeSlots(other.m_capacity))
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        if (other.m_count != 0)
            std::memcpy(m_items, other.m_items, std::size_t(other.m_count) * sizeof(T*));
        m_count = other.m_count;
        return *this;
    }

    // Makes room for capacity elements; never shrinks.
    void reserve(std::uint32_t capacity)
    {
        if (capacity <= m_capacity)
            return;
        if (!resizeSlots(capacity))
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        m_error = false;
    }

    std::uint32_t count() const { return m_count; }

    T* at(std::uint32_t position) const
    {
        if (position < m_count) {
            m_error = false;
            return m_items[position];
        }
        m_error = true;
        return nullptr;
    }

    T* elementAt(std::uint32_t position) const { return at(position); }

    T* operator[](std::int32_t position) const
    {
        if (position < 0) {
            m_error = true;
            return nullptr;
        }
        return elementAt(static_cast<std::uint32_t>(position));
    }

    // Iteration with the one shared cursor: first/next upwards, last/prev downwards.
    T* first() const
    {
        m_cursor = 0;
        return cursorElement();
    }

    T* next() const
    {
        ++m_cursor;
        return cursorElement();
    }

    T* last() const
    {
        if (m_count == 0) {
            m_error = true;
            return nullptr;
        }
        m_cursor = m_count - 1;
        return cursorElement();
    }

    // From position 0 the cursor wraps to the largest position, which is out of range.
    T* prev() const
    {
        --m_cursor;
        return cursorElement();
    }

    bool noError() const { return !m_error; }

    T* append(T* element)
    {
        if (m_count >= m_capacity && !growSlots())
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        m_error = false;
        m_items[m_count++] = element;
        return element;
    }

    // Null when the pointer is held already.
    T* appendIfAbsent(T* element)
    {
        if (indexOf(element) != -1)
            return nullptr;
        return append(element);
    }

    // Appends the other's elements in order; returns how many. The other's count is
    // taken once, so appending a collection to itself doubles it.
    std::int32_t appendAll(const vc_Collection& other)
    {
        const std::uint32_t n = other.m_count;
        for (std::uint32_t i = 0; i < n; ++i)
            append(other.elementAt(i));
        return static_cast<std::int32_t>(n);
    }

    void appendAllIfAbsent(const vc_Collection& other)
    {
        const std::uint32_t n = other.m_count;
        for (std::uint32_t i = 0; i < n; ++i)
            appendIfAbsent(other.elementAt(i));
    }

    // Position == count appends. Leaves the error flag as it was unless the
    // position is past the end (flag set, null returned, nothing changed).
    T* insertAt(std::uint32_t position, T* element)
    {
        if (position > m_count) {
            m_error = true;
            return nullptr;
        }
        if (m_count >= m_capacity && !growSlots())
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        if (position < m_count)
            std::memmove(m_items + position + 1, m_items + position, std::size_t(m_count - position) * sizeof(T*));
        m_items[position] = element;
        ++m_count;
        return element;
    }

    // Returns the element that was replaced.
    T* replaceAt(std::uint32_t position, T* element)
    {
        if (position >= m_count) {
            m_error = true;
            return nullptr;
        }
        m_error = false;
        T* former = m_items[position];
        m_items[position] = element;
        return former;
    }

    // Returns the element taken out; it is not deleted.
    T* removeAt(std::uint32_t position)
    {
        if (position >= m_count) {
            m_error = true;
            return nullptr;
        }
        T* removed = m_items[position];
        closeGap(position);
        m_error = false;
        return removed;
    }

    // Removes the first slot holding the pointer; nothing when absent.
    void remove(const T* element)
    {
        const std::int32_t position = indexOf(element);
        if (position != -1)
            closeGap(static_cast<std::uint32_t>(position));
    }

    // Searches compare pointers, never the pointed-to values.
    std::int32_t indexOf(const T* element) const
    {
        for (std::uint32_t i = 0; i < m_count; ++i)
            if (m_items[i] == element)
                return static_cast<std::int32_t>(i);
        return -1;
    }

    T* find(const T* element) const
    {
        const std::int32_t position = indexOf(element);
        return position == -1 ? nullptr : m_items[position];
    }

    // Forgets the elements; they stay alive and the slots stay allocated.
    void clear() { m_count = 0; }

    // Deletes every non-null element (each must be held once), then empties the list.
    virtual void clearAndDestroy()
    {
        static_assert(sizeof(T) > 0, "clearAndDestroy needs the complete element type to delete it");
        // Emptied first, so an element whose destructor looks the list up finds nothing.
        const std::uint32_t n = m_count;
        m_count = 0;
        for (std::uint32_t i = 0; i < n; ++i)
            if (m_items[i])
                delete m_items[i];
        m_cursor = 0;
        m_error = false;
    }

    // Reverses the order of the elements; flag and cursor are untouched.
    void reverse()
    {
        T** scratch = static_cast<T**>(vc_detail::heapAlloc(std::size_t(m_capacity) * sizeof(T*)));
        if (!scratch)
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        for (std::uint32_t i = 0; i < m_count; ++i)
            scratch[i] = m_items[m_count - 1 - i];
        if (m_count != 0)
            std::memcpy(m_items, scratch, std::size_t(m_count) * sizeof(T*));
        vc_detail::heapFree(scratch);
    }

    // Orders the pointers by address, in place. With all three flags set the list
    // becomes an ascending set of distinct, non-null pointers.
    void sort(bool ascending, bool unique, bool dropNulls)
    {
        if (m_count == 0)
            return;
        if (dropNulls) {
            std::uint32_t kept = 0;
            for (std::uint32_t i = 0; i < m_count; ++i)
                if (m_items[i])
                    m_items[kept++] = m_items[i];
            m_count = kept;
        }
        shellSortByAddress(ascending);
        if (unique && m_count > 1) {
            std::uint32_t kept = 1;
            for (std::uint32_t i = 1; i < m_count; ++i)
                if (m_items[i] != m_items[kept - 1])
                    m_items[kept++] = m_items[i];
            m_count = kept;
        }
    }

protected:
    // One growth step; false, with nothing changed, when the heap refuses.
    bool growSlots() noexcept
    {
        if (m_capacity > UINT32_MAX - kGrowthStep)
            return false;
        return resizeSlots(m_capacity + kGrowthStep);
    }

    // Moves the slots behind position one down and drops one from the count.
    void closeGap(std::uint32_t position) noexcept
    {
        const std::uint32_t behind = m_count - position - 1;
        if (behind != 0)
            std::memmove(m_items + position, m_items + position + 1, std::size_t(behind) * sizeof(T*));
        --m_count;
    }

    mutable bool m_error = false;
    mutable std::uint32_t m_cursor = 0;
    std::uint32_t m_count = 0;
    T** m_items = nullptr;
    std::uint32_t m_capacity = 0;

private:
    bool resizeSlots(std::uint32_t capacity) noexcept
    {
        void* block = vc_detail::heapRealloc(m_items, std::size_t(capacity) * sizeof(T*));
        if (!block)
            return false;
        m_items = static_cast<T**>(block);
        m_capacity = capacity;
        return true;
    }

    T* cursorElement() const
    {
        if (m_cursor < m_count) {
            m_error = false;
            return m_items[m_cursor];
        }
        m_error = true;
        return nullptr;
    }

    static std::uintptr_t address(const T* element) { return reinterpret_cast<std::uintptr_t>(element); }

    // Shell sort with the gaps n/2, n/4, ..., 1; in place, no allocation.
    void shellSortByAddress(bool ascending) noexcept
    {
        const std::uint32_t n = m_count;
        for (std::uint32_t gap = n / 2; gap > 0; gap /= 2) {
            for (std::uint32_t i = gap; i < n; ++i) {
                for (std::int64_t j = std::int64_t(i) - gap; j >= 0; j -= gap) {
                    T*& lower = m_items[j];
                    T*& upper = m_items[j + gap];
                    const bool outOfOrder =
                        ascending ? address(lower) > address(upper) : address(lower) < address(upper);
                    if (!outOfOrder)
                        break;
                    T* swapped = lower;
                    lower = upper;
                    upper = swapped;
                }
            }
        }
    }
};

// A pointer collection that owns its elements: destroying it deletes them,
// unless setOwner(0) handed them to someone else. Removing or clearing never
// deletes. Copying is not offered: two lists would delete the same elements.
template <class T>
class vc_ObjectCollection : public vc_Collection<T> {
public:
    vc_ObjectCollection() = default;
    vc_ObjectCollection(const vc_ObjectCollection&) = delete;
    vc_ObjectCollection& operator=(const vc_ObjectCollection&) = delete;

    ~vc_ObjectCollection() override
    {
        if (m_owner == 1)
            vc_ObjectCollection::clearAndDestroy();
    }

    // Deletes the elements whatever the owner flag says.
    void clearAndDestroy() override { vc_Collection<T>::clearAndDestroy(); }

    // 1: the collection deletes its elements when destroyed; any other value: it does not.
    void setOwner(unsigned char owner) { m_owner = owner; }

private:
    unsigned char m_owner = 1;
};

// A set of distinct pointers in ascending address order, searched by bisection.
// The order is that of the addresses, not of the objects. Elements must enter
// through insert or add for the order to hold. A null pointer sorts first and
// may be held once.
template <class T>
class vc_SSPCollection {
public:
    vc_SSPCollection() = default;
    // Room for this many elements first (0: the default of 256).
    explicit vc_SSPCollection(std::uint32_t capacity) : m_collection(capacity) {}

    vc_SSPCollection(const vc_SSPCollection& other) { m_collection = other.m_collection; }

    virtual ~vc_SSPCollection() = default;

    // Shallow: the pointers are copied, the objects shared.
    vc_SSPCollection& operator=(const vc_SSPCollection& other)
    {
        if (this != &other)
            m_collection = other.m_collection;
        return *this;
    }

    // True with the element's position when held; false with the position where it
    // would keep the order if inserted.
    bool find(const T* element, std::uint32_t& position) const
    {
        const std::uintptr_t wanted = reinterpret_cast<std::uintptr_t>(element);
        std::int32_t low = 0;
        std::int32_t high = static_cast<std::int32_t>(m_collection.count()) - 1;
        std::int32_t mid = 0;
        while (low <= high) {
            mid = (low + high) / 2;
            const T* held = m_collection.elementAt(static_cast<std::uint32_t>(mid));
            if (element == held) {
                position = static_cast<std::uint32_t>(mid);
                return true;
            }
            if (wanted > reinterpret_cast<std::uintptr_t>(held)) {
                low = mid + 1;
                mid = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        position = static_cast<std::uint32_t>(mid);
        return false;
    }

    // Null, with nothing changed, when the pointer is held already.
    T* insert(T* element)
    {
        std::uint32_t position = 0;
        if (find(element, position))
            return nullptr;
        return m_collection.insertAt(position, element);
    }

    T* add(T* element) { return insert(element); }

    std::int32_t indexOf(const T* element) const
    {
        std::uint32_t position = 0;
        return find(element, position) ? static_cast<std::int32_t>(position) : -1;
    }

    T* contains(const T* element) const
    {
        std::uint32_t position = 0;
        return find(element, position) ? m_collection.at(position) : nullptr;
    }

    T* at(std::uint32_t position) const { return m_collection.at(position); }
    T* removeAt(std::uint32_t position) { return m_collection.removeAt(position); }
    std::uint32_t count() const { return m_collection.count(); }
    T* first() const { return m_collection.first(); }
    T* next() const { return m_collection.next(); }
    bool noError() const { return m_collection.noError(); }

    // Forgets the elements without deleting them.
    void clear() { m_collection.clear(); }

    // The elements in address order, for reading or for code that takes a plain collection.
    vc_Collection<T>& collection() { return m_collection; }
    const vc_Collection<T>& collection() const { return m_collection; }

    // Deletes every element and empties the set.
    virtual void clearAndDestroy() { m_collection.clearAndDestroy(); }

private:
    vc_Collection<T> m_collection;
};
