#pragma once
// The base library's sorted dictionary of string pairs: keys with one value
// each, looked up by binary search. Keys compare exactly (code units, letter
// case counts). Entries may be added in any order; when a key is added more
// than once, the first value added stays and later ones are dropped.

#include "vc_String.h"

#include <string>
#include <utility>
#include <vector>

class vc_SortedStringDictionary {
public:
    vc_SortedStringDictionary() = default;

    void add(const vc_String& key, const vc_String& value);
    // The number of distinct keys.
    int count() const;
    // The value of key, and its entry's index in key order; index -1 and an
    // empty value when the key is not there.
    vc_String getValueAndIndex(const vc_String& key, int& index) const;

private:
    // Sorting is put off to the first look-up, so that filling the dictionary
    // from a file of any order costs n log n, not n squared.
    void settle() const;

    mutable std::vector<std::pair<std::wstring, std::wstring>> m_entries;
    mutable bool m_sorted = true;
};
