#pragma once
// NameValueList: an ordered list of narrow name and value texts, in which
// database profiles and the options of the administration calls travel.
//
// A name may appear more than once (a profile lists every data volume as its
// own "datavol" entry). An entry may have no value at all, which is not the
// same as an empty value: writers of profile files skip such entries.
//
// The walking calls (get_first_name, get_next_name, get_current_value) hand
// out copies that the caller releases with NameValueList::free; they return
// null at the end of the list, or when there is no current entry or it has
// no value.

#include "odb_types.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class NameValueList {
public:
    NameValueList() = default;
    NameValueList(const NameValueList&) = default;
    NameValueList& operator=(const NameValueList&) = default;
    NameValueList(NameValueList&&) noexcept = default;
    NameValueList& operator=(NameValueList&&) noexcept = default;
    ~NameValueList() = default;

    // Appends an entry; a null value makes an entry without value. A null or
    // empty name raises PError BadArgument.
    void add(const char* name, const char* value);
    // Sets the value of the occurrence-th entry of that name (0: the first);
    // appends the entry when the list has no such occurrence. A null or empty
    // name or a negative occurrence raises PError BadArgument.
    void replace(const char* name, o_4b occurrence, const char* value);
    // Removes every entry of that name; the number removed.
    std::size_t remove(const char* name);
    void clear() noexcept;

    // --- walking ---------------------------------------------------------------------------
    // Copies (released with NameValueList::free), or null.
    char* get_first_name();
    char* get_next_name();
    char* get_current_value() const;
    static void free(char* text) noexcept;

    // --- direct access ---------------------------------------------------------------------
    std::size_t size() const noexcept { return m_entries.size(); }
    bool empty() const noexcept { return m_entries.empty(); }
    const std::string& name_at(std::size_t i) const { return m_entries.at(i).name; }
    // Null when the entry has no value.
    const char* value_at(std::size_t i) const;
    // The value of the first entry of that name; null when there is none or
    // it has no value.
    const char* find(const char* name) const;

    // Same entries in the same order (the walk position does not count).
    bool operator==(const NameValueList& other) const { return m_entries == other.m_entries; }

private:
    struct Entry {
        std::string name;
        std::optional<std::string> value;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> m_entries;
    std::size_t m_cursor = 0;  // of the walk; size() when past the end
    bool m_walking = false;
};
