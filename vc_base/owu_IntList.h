#pragma once
// owu_IntList: a list of 32-bit integers kept beside a collection of objects,
// one integer per element at the same position.
//
// Access by position never fails: a position outside the list reads and writes
// one spare integer shared by every list. What is written there stays and is
// what the next invalid read of any list yields.

#include <cstdint>
#include <vector>

class owu_IntList {
public:
    std::int32_t count() const { return static_cast<std::int32_t>(m_values.size()); }

    bool isValidIndex(std::int32_t position) const { return position >= 0 && position < count(); }

    std::int32_t& at(std::int32_t position)
    {
        return isValidIndex(position) ? m_values[static_cast<std::size_t>(position)] : s_spare;
    }

    const std::int32_t& at(std::int32_t position) const
    {
        return isValidIndex(position) ? m_values[static_cast<std::size_t>(position)] : s_spare;
    }

    void append(std::int32_t value) { m_values.push_back(value); }

    // Nothing when the position is not valid.
    void removeAt(std::int32_t position)
    {
        if (isValidIndex(position))
            m_values.erase(m_values.begin() + position);
    }

    void clear() { m_values.clear(); }

private:
    std::vector<std::int32_t> m_values;

    // Stands in for every position outside every list.
    static inline std::int32_t s_spare = 0;
};
