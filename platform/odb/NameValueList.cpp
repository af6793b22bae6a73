#include "NameValueList.h"

#include "PError.h"

#include <cstdlib>
#include <cstring>

namespace {

char* copyOf(const std::string& text)
{
    char* p = static_cast<char*>(std::malloc(text.size() + 1));
    if (!p)
        throw PError(PError::NoMemory, "no memory for a profile text");
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = '\0';
    return p;
}

void checkName(const char* name)
{
    if (!name || !*name)
        throw PError(PError::BadArgument, "a name-value entry needs a name");
}

}  // namespace

void NameValueList::add(const char* name, const char* value)
{
    checkName(name);
    Entry e;
    e.name = name;
    if (value)
        e.value = value;
    m_entries.push_back(std::move(e));
}

void NameValueList::replace(const char* name, o_4b occurrence, const char* value)
{
    checkName(name);
    if (occurrence < 0)
        throw PError(PError::BadArgument, "a negative occurrence of a name-value entry");
    o_4b seen = 0;
    for (Entry& e : m_entries) {
        if (e.name != name)
            continue;
        if (seen++ == occurrence) {
            if (value)
                e.value = value;
            else
                e.value.reset();
            return;
        }
    }
    add(name, value);
}

std::size_t NameValueList::remove(const char* name)
{
    if (!name)
        return 0;
    std::size_t removed = 0;
    for (std::size_t i = 0; i < m_entries.size();) {
        if (m_entries[i].name == name) {
            m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
            ++removed;
            if (m_cursor > i)
                --m_cursor;
        } else {
            ++i;
        }
    }
    return removed;
}

void NameValueList::clear() noexcept
{
    m_entries.clear();
    m_cursor = 0;
    m_walking = false;
}

char* NameValueList::get_first_name()
{
    m_walking = true;
    m_cursor = 0;
    return m_entries.empty() ? nullptr : copyOf(m_entries[0].name);
}

char* NameValueList::get_next_name()
{
    if (!m_walking)
        return get_first_name();
    if (m_cursor < m_entries.size())
        ++m_cursor;
    return m_cursor < m_entries.size() ? copyOf(m_entries[m_cursor].name) : nullptr;
}

char* NameValueList::get_current_value() const
{
    if (!m_walking || m_cursor >= m_entries.size() || !m_entries[m_cursor].value)
        return nullptr;
    return copyOf(*m_entries[m_cursor].value);
}

void NameValueList::free(char* text) noexcept
{
    std::free(text);
}

const char* NameValueList::value_at(std::size_t i) const
{
    const Entry& e = m_entries.at(i);
    return e.value ? e.value->c_str() : nullptr;
}

const char* NameValueList::find(const char* name) const
{
    if (!name)
        return nullptr;
    for (const Entry& e : m_entries)
        if (e.name == name)
            return e.value ? e.value->c_str() : nullptr;
    return nullptr;
}
