#pragma once
// ow_DependencyTable: the session's answer to "may an object of this type go
// with an object of that type, and as which link kind": entries of a key type
// code, a partner type code and a link-kind mask, kept sorted by key (byte
// order) so that a key is found by binary search. The object manager builds
// one table each from its link, graphic link and connection definitions.

#include "zel_String.h"
#include "zel_TokenString.h"

#include <string>
#include <vector>

class ow_DependencyTable {
public:
    ow_DependencyTable() = default;

    // True with the position of an entry of that key, else false with the
    // position the key would be inserted at.
    bool find(const zel_String& type, int& position) const;
    // The mask of the entry with that key and partner; 0 when none.
    int lookup(const zel_String& type, const zel_String& partner) const;
    int lookup(const char* type, const char* partner) const;
    // Before an entry of an equal key; pairs are not looked for first.
    void insert(const zel_String& type, const zel_String& partner, int kinds);
    // One entry per word of the partner list, in word order.
    void insertAll(const zel_String& type, const zel_TokenString& partners, int kinds);
    std::size_t size() const { return m_entries.size(); }

    // The bit of a link-kind word: "PROJECT" 1, "DOCUMENT" 2, "COMPOSITE" 4,
    // "STRUCTURE" 8, "GRAPHIC" 16, "CONNECTED" 32, "CON_OUT" 64, "CON_IN" 128,
    // the empty word 8, any other word (lower case too) 0.
    static int linkKindOf(const char* word);

private:
    struct Entry {
        std::string key;
        std::string partner;
        int kinds;
    };
    bool findKey(const char* key, int& position) const;
    std::vector<Entry> m_entries;
};
