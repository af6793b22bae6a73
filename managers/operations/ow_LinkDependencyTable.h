#pragma once
// ow_LinkDependencyTable: how many objects of a dependent type a major object
// may hold ("1:n", "1:1"), by the dependent type (the key) and the major type.
// The object manager fills it once from its link definitions and keeps it in
// the application context; it then only asks it.
//
// Four parallel collections, entry i being the i-th element of each: the key,
// the list of types the entry holds for ("," separated), the cardinality text
// and a second list (":" separated) that the table carries for its caller.
// The keys stay in ascending byte order (strcmp); equal keys lie next to each
// other. The table owns every text it holds.

#include "vc_Collection.h"
#include "zel_String.h"
#include "zel_TokenString.h"

#include <cstdint>

class ow_LinkDependencyTable {
public:
    ow_LinkDependencyTable() = default;
    ~ow_LinkDependencyTable();
    ow_LinkDependencyTable(const ow_LinkDependencyTable&) = delete;
    ow_LinkDependencyTable& operator=(const ow_LinkDependencyTable&) = delete;

    // Copies of the four values, inserted as one entry at the key's sorted
    // place (before an equal key met by the search).
    void add(const zel_String& key, const zel_TokenString& types, const zel_String& cardinality,
             const zel_TokenString& second);
    // The cardinality of the entry of the key whose type list holds the type,
    // with the entry's two lists copied to the outputs. "0" when the key is not
    // present and the empty text when none of its entries holds the type; the
    // outputs are then untouched. The entries of one key are tried from the
    // one the search meets towards the front, nearest first, then after it.
    zel_String find(const zel_String& key, const zel_String& type, zel_TokenString& types,
                    zel_TokenString& second) const;

    std::uint32_t count() const { return m_keys.count(); }
    // The key of entry i, in table order; null past the end.
    const zel_String* keyAt(std::uint32_t i) const { return m_keys.at(i); }

private:
    // True with the index of an equal key, else false with the index of the
    // first greater key (or the count).
    bool position(const char* key, std::uint32_t& index) const;
    // Whether entry i holds the type; when it does, its lists go to the outputs.
    bool holds(std::uint32_t i, const zel_String& type, zel_TokenString& types, zel_TokenString& second) const;

    vc_Collection<zel_String> m_keys;
    vc_Collection<zel_TokenString> m_typeLists;
    vc_Collection<zel_String> m_cardinalities;
    vc_Collection<zel_TokenString> m_secondLists;
};
