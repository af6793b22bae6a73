#include "win_time.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sched.h>

namespace win {

namespace {
// Added to the low 32 bits of the monotonic clock; only tests change it.
std::atomic<uint32_t> g_tickShift{0};

uint64_t monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}
}  // namespace

uint32_t GetTickCount()
{
    return static_cast<uint32_t>(monotonicMs()) + g_tickShift.load(std::memory_order_relaxed);
}

uint64_t GetTickCount64()
{
    return monotonicMs();
}

void Sleep(uint32_t milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    timespec rest{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal cuts the sleep short; go on sleeping for what is left.
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

LocalTime GetLocalTime()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm parts{};
    localtime_r(&ts.tv_sec, &parts);
    LocalTime t;
    t.year = static_cast<uint16_t>(parts.tm_year + 1900);
    t.month = static_cast<uint16_t>(parts.tm_mon + 1);
    t.dayOfWeek = static_cast<uint16_t>(parts.tm_wday);
    t.day = static_cast<uint16_t>(parts.tm_mday);
    t.hour = static_cast<uint16_t>(parts.tm_hour);
    t.minute = static_cast<uint16_t>(parts.tm_min);
    // A leap second reads as 59, as Windows never shows 60.
    t.second = static_cast<uint16_t>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
    t.milliseconds = static_cast<uint16_t>(ts.tv_nsec / 1000000L);
    return t;
}

namespace testing {
void SetTickCount(uint32_t value)
{
    g_tickShift.store(value - static_cast<uint32_t>(monotonicMs()), std::memory_order_relaxed);
}

void ResetTickCount()
{
    g_tickShift.store(0, std::memory_order_relaxed);
}
}  // namespace testing

}  // namespace win
