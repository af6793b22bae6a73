#include "vc_SortedStringDictionary.h"

#include <algorithm>

void vc_SortedStringDictionary::add(const vc_String& key, const vc_String& value)
{
    if (m_sorted && !m_entries.empty() && !(m_entries.back().first < key.wstr()))
        m_sorted = false;
    m_entries.emplace_back(key.wstr(), value.wstr());
}

int vc_SortedStringDictionary::count() const
{
    settle();
    return static_cast<int>(m_entries.size());
}

vc_String vc_SortedStringDictionary::getValueAndIndex(const vc_String& key, int& index) const
{
    settle();
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), key.wstr(),
                                     [](const auto& entry, const std::wstring& k) { return entry.first < k; });
    if (at == m_entries.end() || at->first != key.wstr()) {
        index = -1;
        return vc_String();
    }
    index = static_cast<int>(at - m_entries.begin());
    return vc_String(at->second);
}

void vc_SortedStringDictionary::settle() const
{
    if (m_sorted)
        return;
    // Stable, so that of equal keys the one added first comes first and stays.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    m_entries.end());
    m_sorted = true;
}
