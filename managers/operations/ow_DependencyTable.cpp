// ow_DependencyTable: sorted entries, binary search by key.

#include "ow_DependencyTable.h"

#include <cstring>

bool ow_DependencyTable::findKey(const char* key, int& position) const
{
    int low = 0;
    int high = static_cast<int>(m_entries.size()) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order = std::strcmp(m_entries[middle].key.c_str(), key);
        if (order == 0) {
            position = middle;
            return true;
        }
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    position = low;
    return false;
}

bool ow_DependencyTable::find(const zel_String& type, int& position) const
{
    return findKey(type.asChar() ? type.asChar() : "", position);
}

int ow_DependencyTable::lookup(const zel_String& type, const zel_String& partner) const
{
    return lookup(type.asChar(), partner.asChar());
}

int ow_DependencyTable::lookup(const char* type, const char* partner) const
{
    if (!type || !partner)
        return 0;
    int hit = 0;
    if (!findKey(type, hit))
        return 0;
    for (int i = hit; i >= 0 && m_entries[i].key == type; --i)
        if (m_entries[i].partner == partner)
            return m_entries[i].kinds;
    for (int i = hit + 1; i < static_cast<int>(m_entries.size()) && m_entries[i].key == type; ++i)
        if (m_entries[i].partner == partner)
            return m_entries[i].kinds;
    return 0;
}

void ow_DependencyTable::insert(const zel_String& type, const zel_String& partner, int kinds)
{
    const char* key = type.asChar() ? type.asChar() : "";
    int position = 0;
    findKey(key, position);
    // Before the first entry of an equal key.
    while (position > 0 && m_entries[position - 1].key == key)
        --position;
    m_entries.insert(m_entries.begin() + position, Entry{key, partner.asChar() ? partner.asChar() : "", kinds});
}

void ow_DependencyTable::insertAll(const zel_String& type, const zel_TokenString& partners, int kinds)
{
    const int words = partners.wordNumber();
    for (int i = 0; i < words; ++i)
        insert(type, partners.word(i), kinds);
}

int ow_DependencyTable::linkKindOf(const char* word)
{
    static const struct {
        const char* word;
        int bit;
    } kWords[] = {{"PROJECT", 1},  {"DOCUMENT", 2},   {"COMPOSITE", 4}, {"STRUCTURE", 8},
                  {"GRAPHIC", 16}, {"CONNECTED", 32}, {"CON_OUT", 64},  {"CON_IN", 128}};
    if (!word || !*word)
        return 8;
    for (const auto& entry : kWords)
        if (std::strcmp(entry.word, word) == 0)
            return entry.bit;
    return 0;
}
