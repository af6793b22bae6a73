#pragma once
// vc_findKeyPosition: bisection over a pointer collection that is kept in
// ascending order of an integer key per element, such as the object
// manager's default objects ordered by use count.
//
// The key of element i is keyOf(element i), plus offsets[i] when an array of
// offsets is given (one entry per element, at the same positions). Keys are
// added in 64 bits, so a count and its offset never wrap.
//
// True when an element with the wanted key is found: position is that
// element's, which may be any of several with an equal key. False otherwise:
// position is where the wanted key keeps the order when inserted (0 for an
// empty list, the count when every key is smaller). Each step reads the key of
// one element once.

#include <cstdint>

#include "vc_Collection.h"

template <class T, class KeyOf>
bool vc_findKeyPosition(const vc_Collection<T>& list, std::int32_t wanted, std::int32_t& position,
                        const std::int32_t* offsets, KeyOf&& keyOf)
{
    std::int32_t low = 0;
    std::int32_t high = static_cast<std::int32_t>(list.count()) - 1;
    std::int32_t mid = 0;
    while (low <= high) {
        mid = (low + high) / 2;
        std::int64_t key = keyOf(list[mid]);
        if (offsets)
            key += offsets[mid];
        if (key == wanted) {
            position = mid;
            return true;
        }
        if (key < wanted) {
            low = mid + 1;
            mid = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    position = mid;
    return false;
}
