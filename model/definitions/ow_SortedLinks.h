#pragma once
// Binary search over a shared pool's sorted link list (graphic entries,
// articles). A link that cannot be read, or reads as nothing, is a dead
// entry: the list drops it (after beforeDrop, which makes the owner
// writable) and the search starts again over the whole list.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "PError.h"
#include "zel_ErrorManager.h"

namespace ow_model {

// compare(listed) answers < 0, 0 or > 0 as the searched item sorts before,
// at or after listed. True with position at the item when found; otherwise
// false with position where it would be inserted, or position = failure
// when compare answered that value (a comparison that could not be made).
// unit and line name the caller in the report of an unreadable link.
template <class List, class Compare, class BeforeDrop>
bool findInSortedLinks(List& list, const char* unit, int32_t line, Compare&& compare, BeforeDrop&& beforeDrop,
                       int& position, std::optional<int> failure = std::nullopt)
{
    int low = 0;
    int high = int(list.size()) - 1;
    int middle = 0;
    while (high >= low) {
        middle = (low + high) / 2;
        decltype(list[0].get()) listed = nullptr;
        bool readable = true;
        try {
            listed = list[std::size_t(middle)].get();
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, unit, line);
            readable = false;
        } catch (...) {
            reportCaughtException(unit, line);
            readable = false;
        }
        if (!readable || !listed) {
            beforeDrop();
            list.remove_at(std::size_t(middle));
            low = 0;
            high = int(list.size()) - 1;
            middle = 0;
            continue;
        }
        const int r = compare(listed);
        if (r == 0) {
            position = middle;
            return true;
        }
        if (failure && r == *failure) {
            position = *failure;
            return false;
        }
        if (r < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
            middle = middle + 1;
        }
    }
    position = middle;
    return false;
}

// The clean-up of a pool's link list: true when a link is dead (reads as
// nothing, or cannot be read while repairing); with repair each dead link is
// dropped, after beforeDrop, which makes the owner writable.
template <class List, class BeforeDrop>
bool dropDeadLinks(List& list, bool repair, BeforeDrop&& beforeDrop)
{
    bool found = false;
    for (std::size_t i = list.size(); i-- > 0;) {
        bool dead = false;
        try {
            dead = list[i].get() == nullptr;
        } catch (...) {
            dead = repair;
        }
        if (!dead)
            continue;
        found = true;
        if (repair) {
            beforeDrop();
            list.remove_at(i);
        }
    }
    return found;
}

}  // namespace ow_model
