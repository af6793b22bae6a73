#include "zel_MapEntry.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The ";"-separated words of a line, empty ones kept.
std::vector<std::wstring> mapWords(const wchar_t* line)
{
    std::vector<std::wstring> result(1);
    for (const wchar_t* c = line; *c; ++c) {
        if (*c == L';')
            result.emplace_back();
        else
            result.back() += *c;
    }
    return result;
}

int mapDirectionCode(const std::wstring& word)
{
    if (word == L">")
        return zel_MapEntry::Out;
    if (word == L"<")
        return zel_MapEntry::In;
    if (word == L"<>")
        return zel_MapEntry::Both;
    return zel_MapEntry::None;
}

int compareMapBytes(const zel_String& a, const zel_String& b)
{
    return std::strcmp(a.asChar(), b.asChar());
}

}  // namespace

zel_MapEntry::zel_MapEntry(const wchar_t* line)
{
    parse(line);
}

void zel_MapEntry::parse(const wchar_t* line)
{
    std::vector<std::wstring> w = line ? mapWords(line) : std::vector<std::wstring>{};
    w.resize(6);
    m_type = zel_String(w[0].c_str());
    m_property = zel_String(w[1].c_str());
    m_direction = mapDirectionCode(w[2]);
    m_point = zel_String(w[3].c_str());
    m_group = zel_String(w[4].c_str());
    m_sixth = zel_String(w[5].c_str());
}

int zel_MapEntry::compare(const zel_MapEntry& other, bool full) const
{
    if (int c = compareMapBytes(m_type, other.m_type))
        return c;
    if (int c = compareMapBytes(m_point, other.m_point))
        return c;
    if (!full)
        return 0;
    if (int c = compareMapBytes(m_group, other.m_group))
        return c;
    if (int c = compareMapBytes(m_property, other.m_property))
        return c;
    if (int c = compareMapBytes(m_sixth, other.m_sixth))
        return c;
    return m_direction == other.m_direction ? 0 : 1;
}

bool zel_MapEntry::operator==(const zel_MapEntry& other) const
{
    return m_direction == other.m_direction && compare(other, true) == 0;
}
