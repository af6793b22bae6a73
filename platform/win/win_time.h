#pragma once
// The Windows clock services: the 32-bit millisecond tick counter, Sleep and
// the local time.

#include <cstdint>

namespace win {

// Milliseconds since an arbitrary start, in 32 bits: like the Windows counter it
// wraps to 0 after about 49.7 days. Differences of two readings taken less than
// 2^32 ms apart are right in unsigned 32-bit arithmetic (end - start), also
// across the wrap; TickDiff spells that out.
uint32_t GetTickCount();
// The same clock without the wrap.
uint64_t GetTickCount64();

inline uint32_t TickDiff(uint32_t start, uint32_t end)
{
    return end - start;
}

// Suspends the calling thread for at least the given milliseconds; 0 yields.
void Sleep(uint32_t milliseconds);

// The local wall-clock time, broken down as Windows' SYSTEMTIME.
struct LocalTime {
    uint16_t year = 0;
    uint16_t month = 0;      // 1..12
    uint16_t dayOfWeek = 0;  // 0 Sunday .. 6 Saturday
    uint16_t day = 0;        // 1..31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
};
LocalTime GetLocalTime();

namespace testing {
// Moves the 32-bit counter so that it reads `value` now and runs on from there;
// tests use it to start just below 2^32 and watch the wrap. Affects
// GetTickCount only, never GetTickCount64.
void SetTickCount(uint32_t value);
// Back to the plain clock.
void ResetTickCount();
}  // namespace testing

}  // namespace win
