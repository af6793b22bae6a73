#pragma once
// What every bench program prints so that its figures can be read against
// the machine they came from: the load and the CPUs at the start of the run,
// and a rate written the same way in every report.
//
// A shared build machine swings the absolute figures by tens of percent; the
// ratio to the reference of the same run is what one compares, and the load
// line says how much the rates beside it can be trusted.

#include <cstdio>
#include <fstream>
#include <string>

#include <sched.h>
#include <unistd.h>

namespace bench {

struct MachineLoad {
    double load1 = -1;    // the 1-minute load average, -1 when unreadable
    long online = 0;      // CPUs online
    int allowed = 0;      // CPUs this process may run on
    std::string cpuList;  // those CPUs as ranges ("2-5,8")
};

// The CPUs of the set as ranges ("0-3,6"), in their order.
inline std::string cpuRanges(const cpu_set_t& set)
{
    std::string text;
    for (int cpu = 0; cpu < CPU_SETSIZE;) {
        if (!CPU_ISSET(cpu, &set)) {
            ++cpu;
            continue;
        }
        int last = cpu;
        while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &set))
            ++last;
        if (!text.empty())
            text += ',';
        text += std::to_string(cpu);
        if (last > cpu)
            text += '-' + std::to_string(last);
        cpu = last + 1;
    }
    return text;
}

inline MachineLoad machineLoad()
{
    MachineLoad m;
    std::ifstream loadavg("/proc/loadavg");
    if (!(loadavg >> m.load1))
        m.load1 = -1;
    m.online = ::sysconf(_SC_NPROCESSORS_ONLN);
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        m.allowed = CPU_COUNT(&set);
        m.cpuList = cpuRanges(set);
    }
    return m;
}

// One line at the start of a run: "machine: load 8.57 (1 min), 15 CPUs
// online, this process may run on 4 (2-5)". Flushed, so that it comes
// before anything a child process prints.
inline void printMachine(std::FILE* out = stdout)
{
    const MachineLoad m = machineLoad();
    if (m.load1 >= 0)
        std::fprintf(out, "machine: load %.2f (1 min), ", m.load1);
    else
        std::fprintf(out, "machine: load unknown, ");
    std::fprintf(out, "%ld CPUs online, this process may run on %d (%s)\n", m.online, m.allowed,
                 m.cpuList.empty() ? "?" : m.cpuList.c_str());
    std::fflush(out);
}

// A rate of count items in seconds, short: "812", "45.3k", "1.66M"; "-"
// when nothing was timed.
inline std::string rate(double count, double seconds)
{
    if (!(seconds > 0))
        return "-";
    const double r = count / seconds;
    char text[32];
    if (r >= 1e9)
        std::snprintf(text, sizeof text, "%.2fG", r / 1e9);
    else if (r >= 1e6)
        std::snprintf(text, sizeof text, "%.2fM", r / 1e6);
    else if (r >= 1e3)
        std::snprintf(text, sizeof text, "%.1fk", r / 1e3);
    else
        std::snprintf(text, sizeof text, "%.0f", r);
    return text;
}

// The same from milliseconds, as most tables keep their times.
inline std::string rateMs(double count, double ms)
{
    return rate(count, ms / 1000.0);
}

}  // namespace bench
