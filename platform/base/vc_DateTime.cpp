#include "vc_DateTime.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <limits>
#include <string>

namespace {

constexpr std::int64_t NoTestTime = std::numeric_limits<std::int64_t>::min();
std::atomic<std::int64_t> g_testTime{NoTestTime};

bool readNumber(const std::wstring& s, std::size_t at, std::size_t digits, int& value)
{
    value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (i >= s.size() || s[i] < L'0' || s[i] > L'9')
            return false;
        value = value * 10 + (s[i] - L'0');
    }
    return true;
}

}  // namespace

std::int64_t vc_DateTime::now()
{
    const std::int64_t fixed = g_testTime.load(std::memory_order_acquire);
    if (fixed != NoTestTime)
        return fixed;
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

vc_String vc_DateTime::getTimeStampString() const
{
    return getTimeStampString(now());
}

vc_String vc_DateTime::getTimeStampString(std::int64_t time)
{
    const auto t = static_cast<std::time_t>(time);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return vc_String();
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return vc_String(text);
}

vc_String vc_DateTime::formatedActualDate()
{
    const auto t = static_cast<std::time_t>(now());
    std::tm local{};
    if (!localtime_r(&t, &local))
        return vc_String();
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return vc_String(text);
}

bool vc_DateTime::parseTimeStamp(const vc_String& stamp, std::int64_t& time)
{
    const std::wstring& s = stamp.wstr();
    // YYYY-MM-DD hh:mm:ss
    if (s.size() != 19 || s[4] != L'-' || s[7] != L'-' || s[10] != L' ' || s[13] != L':' || s[16] != L':')
        return false;
    int year, month, day, hour, minute, second;
    if (!readNumber(s, 0, 4, year) || !readNumber(s, 5, 2, month) || !readNumber(s, 8, 2, day) ||
        !readNumber(s, 11, 2, hour) || !readNumber(s, 14, 2, minute) || !readNumber(s, 17, 2, second))
        return false;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return false;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    // mktime rolls 30 February over into March: such a date is no stamp.
    if (local.tm_mday != day || local.tm_mon != month - 1)
        return false;
    time = static_cast<std::int64_t>(t);
    return true;
}

int vc_DateTime::compareTimeStamps(const vc_String& a, const vc_String& b)
{
    std::int64_t ta = 0, tb = 0;
    const bool okA = parseTimeStamp(a, ta);
    const bool okB = parseTimeStamp(b, tb);
    if (okA && okB)
        return ta < tb ? -1 : (ta > tb ? 1 : 0);
    if (okA != okB)
        return okA ? 1 : -1;
    const int c = a.compare(b, 1);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void vc_DateTime::setTestTime(std::int64_t time)
{
    g_testTime.store(time, std::memory_order_release);
}

void vc_DateTime::clearTestTime()
{
    g_testTime.store(NoTestTime, std::memory_order_release);
}

namespace {

// The day a date text names, as year * 10000 + month * 100 + day; -1 when
// the text is no date.
long dayOf(const vc_String& text)
{
    const std::wstring s = text.asWChar();
    int year = 0, month = 0, day = 0;
    wchar_t rest = 0;
    if (std::swscanf(s.c_str(), L"%4d-%2d-%2d", &year, &month, &day) == 3 ||
        (std::swscanf(s.c_str(), L"%d.%d.%d%lc", &day, &month, &year, &rest) >= 3)) {
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31 && year > 0)
            return long(year) * 10000 + month * 100 + day;
    }
    return -1;
}

}  // namespace

bool vc_DateTime::isDateEqual(const vc_String& a, const vc_String& b)
{
    const long x = dayOf(a);
    const long y = dayOf(b);
    if (x < 0 || y < 0)
        return x < 0 && y < 0 && a == b;
    return x == y;
}

bool vc_DateTime::compareDate(const vc_String& a, const vc_String& b)
{
    const long x = dayOf(a);
    const long y = dayOf(b);
    if (x < 0 && y < 0)
        return a.compare(b, 1) < 0;
    if (x < 0 || y < 0)
        return x < 0;
    return x < y;
}
