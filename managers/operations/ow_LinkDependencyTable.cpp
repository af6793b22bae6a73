#include "ow_LinkDependencyTable.h"

#include <cstring>

ow_LinkDependencyTable::~ow_LinkDependencyTable()
{
    m_keys.clearAndDestroy();
    m_typeLists.clearAndDestroy();
    m_cardinalities.clearAndDestroy();
    m_secondLists.clearAndDestroy();
}

bool ow_LinkDependencyTable::position(const char* key, std::uint32_t& index) const
{
    // Signed bounds: hi goes below lo (to -1) when the key is the smallest.
    std::int64_t lo = 0;
    std::int64_t hi = std::int64_t(m_keys.count()) - 1;
    std::int64_t mid = 0;
    while (hi >= lo) {
        mid = (lo + hi) / 2;
        const int order = std::strcmp(key, m_keys.at(std::uint32_t(mid))->asChar());
        if (order == 0) {
            index = std::uint32_t(mid);
            return true;
        }
        if (order < 0) {
            hi = mid - 1;
        } else {
            mid = mid + 1;
            lo = mid;
        }
    }
    index = std::uint32_t(mid);
    return false;
}

void ow_LinkDependencyTable::add(const zel_String& key, const zel_TokenString& types, const zel_String& cardinality,
                                 const zel_TokenString& second)
{
    std::uint32_t index = 0;
    position(key.asChar(), index);
    m_keys.insertAt(index, new zel_String(key));
    m_typeLists.insertAt(index, new zel_TokenString(types));
    m_cardinalities.insertAt(index, new zel_String(cardinality));
    m_secondLists.insertAt(index, new zel_TokenString(second));
}

bool ow_LinkDependencyTable::holds(std::uint32_t i, const zel_String& type, zel_TokenString& types,
                                   zel_TokenString& second) const
{
    const zel_TokenString* list = m_typeLists.at(i);
    if (list->findWord(type, false) < 0)
        return false;
    types = *list;
    second = *m_secondLists.at(i);
    return true;
}

zel_String ow_LinkDependencyTable::find(const zel_String& key, const zel_String& type, zel_TokenString& types,
                                        zel_TokenString& second) const
{
    std::uint32_t found = 0;
    if (!position(key.asChar(), found))
        return zel_String("0");
    const char* wanted = key.asChar();
    for (std::int64_t i = found; i >= 0 && std::strcmp(m_keys.at(std::uint32_t(i))->asChar(), wanted) == 0; --i)
        if (holds(std::uint32_t(i), type, types, second))
            return *m_cardinalities.at(std::uint32_t(i));
    for (std::uint32_t i = found + 1; i < m_keys.count() && std::strcmp(m_keys.at(i)->asChar(), wanted) == 0; ++i)
        if (holds(i, type, types, second))
            return *m_cardinalities.at(i);
    return zel_String("");
}
