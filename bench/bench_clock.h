#pragma once
// What every bench program's report needs: the clock its times are taken
// with, and the build type it was compiled in.

#include <chrono>

// The build type the bench was compiled in, for its report line (the CMake list defines it).
#ifndef BENCH_BUILD_TYPE
#define BENCH_BUILD_TYPE "unknown"
#endif

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace bench
