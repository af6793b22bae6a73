#pragma once
// VDate: a calendar date value.

class VDate {
public:
    // Today (local time).
    VDate();
    // No check beyond what the fields hold: callers pass real dates.
    VDate(int year, int month, int day) noexcept : m_year(year), m_month(month), m_day(day) {}

    int day_of_month() const noexcept { return m_day; }
    int month() const noexcept { return m_month; }  // 1..12
    int year() const noexcept { return m_year; }    // four digits

    bool operator==(const VDate& o) const noexcept
    {
        return m_year == o.m_year && m_month == o.m_month && m_day == o.m_day;
    }
    bool operator!=(const VDate& o) const noexcept { return !(*this == o); }

private:
    int m_year;
    int m_month;
    int m_day;
};
