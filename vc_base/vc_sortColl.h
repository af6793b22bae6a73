#pragma once
// vc_SortCollection<T>: a pointer collection kept in the order of the element
// type's own operators, searched by bisection on the pointed-to values.
//
// Every element must be non-null. The order holds as long as elements enter only
// through insert and insertIfAbsent; the inherited members that place an element
// at a position (append, insertAt, replaceAt, ...) and the address sort ignore it.
//
// Which operator decides each step, with which operand on the left, is fixed
// below, so that element types whose equality and order disagree (texts that
// differ only in how a number is written) still get a defined result.

#include <cstdint>

#include "vc_Collection.h"
#include "vc_Exception.h"

template <class T>
class vc_SortCollection : public vc_Collection<T> {
public:
    vc_SortCollection() = default;
    vc_SortCollection(const vc_SortCollection&) = default;
    vc_SortCollection& operator=(const vc_SortCollection&) = default;
    ~vc_SortCollection() override = default;

    // Stores x at its sorted position: in front of an equal element met by the
    // bisection or at the front, behind an equal last (or only) element.
    T* insert(T* x)
    {
        if (this->m_count >= this->m_capacity && !this->growSlots())
            throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
        this->m_error = false;

        T** e = this->m_items;
        const std::uint32_t n = this->m_count;
        if (n == 0) {
            storeAtEnd(x);
            return x;
        }
        if (n == 1) {
            if (*e[0] > *x) {
                e[1] = e[0];
                e[0] = x;
                this->m_count = 2;
            } else {
                storeAtEnd(x);
            }
            return x;
        }
        // Ascending input is placed by these two comparisons without moving a slot.
        if (*x <= *e[0]) {
            this->insertAt(0, x);
            return x;
        }
        if (*x >= *e[n - 1]) {
            storeAtEnd(x);
            return x;
        }
        std::uint32_t lo = 0;
        std::uint32_t hi = n - 1;
        for (;;) {
            const std::uint32_t mid = (lo + hi) / 2;
            if (*x == *e[mid]) {
                this->insertAt(mid, x);
                return x;
            }
            if (*x < *e[mid]) {
                if (mid == 0) {
                    this->insertAt(0, x);
                    return x;
                }
                if (*e[mid - 1] <= *x) {
                    this->insertAt(mid, x);
                    return x;
                }
                hi = mid - 1;
            } else {
                if (mid + 1 == n) {
                    storeAtEnd(x);
                    return x;
                }
                if (*e[mid + 1] >= *x) {
                    this->insertAt(mid + 1, x);
                    return x;
                }
                lo = mid + 1;
            }
        }
    }

    // Null, with nothing changed, when an equal element is found.
    T* insertIfAbsent(T* x)
    {
        if (find(x))
            return nullptr;
        return insert(x);
    }

    // The stored element found equal to x, or null. Touches neither flag nor cursor.
    T* find(const T* x) const
    {
        const std::int32_t position = indexOf(x);
        return position == -1 ? nullptr : this->m_items[position];
    }

    // The position of the element found equal to x, or -1.
    std::int32_t indexOf(const T* x) const
    {
        T* const* e = this->m_items;
        const std::uint32_t n = this->m_count;
        if (n == 0)
            return -1;
        if (n == 1)
            return *e[0] == *x ? 0 : -1;
        std::uint32_t lo = 0;
        std::uint32_t hi = n - 1;
        std::uint32_t mid = (lo + hi) / 2;
        while (lo <= hi && !(*e[mid] == *x)) {
            if (*x < *e[mid]) {
                if (mid == 0)
                    return -1;
                hi = mid - 1;
            } else {
                if (mid == n - 1)
                    return -1;
                lo = mid + 1;
            }
            mid = (lo + hi) / 2;
        }
        return *e[mid] == *x ? static_cast<std::int32_t>(mid) : -1;
    }

    // Takes out the element found equal to x and returns it (not deleted); null
    // when there is none. Touches neither flag nor cursor.
    T* remove(const T* x)
    {
        const std::int32_t position = indexOf(x);
        if (position == -1)
            return nullptr;
        T* removed = this->m_items[position];
        this->closeGap(static_cast<std::uint32_t>(position));
        return removed;
    }

private:
    // Room has been made by insert.
    void storeAtEnd(T* x) { this->m_items[this->m_count++] = x; }
};
