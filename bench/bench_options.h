#pragma once
// The command line of the bench programs: counts, lists of counts and the
// one loop that answers --help and refuses what it does not know. No
// dependency beyond the standard library, so every bench can take it.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

// The counts of a ","-separated list ("10000,100000"), in its order, each
// from 1 to 10,000,000; false for an empty list, an empty item or anything
// that is not such a count.
inline bool countList(const std::string& list, std::vector<long>& counts)
{
    counts.clear();
    for (std::size_t p = 0; p <= list.size();) {
        const std::size_t q = std::min(list.find(',', p), list.size());
        const std::string item = list.substr(p, q - p);
        char* end = nullptr;
        const long value = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || value < 1 || value > 10000000)
            return false;
        counts.push_back(value);
        p = q + 1;
    }
    return !counts.empty();
}

// One count from 1 to max; false for anything else.
inline bool readCount(const std::string& text, long max, long& value)
{
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= 1 && value <= max;
}

// The command line of a bench: "--help" / "-h" prints the usage and ends
// with 0; options of Google Benchmark (--benchmark_...) are passed over;
// every other argument goes to take, which answers an empty text for an
// option it knows and the reason otherwise. A refused argument prints the
// reason and the usage and ends with 2. Returns -1 when the bench is to run.
template <class Take>
int readOptions(int argc, char** argv, const char* program, const char* usage, Take take)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg.rfind("--benchmark_", 0) == 0)
            continue;
        const std::string why = take(arg);
        if (!why.empty()) {
            std::fprintf(stderr, "%s: %s: %s\n%s", program, arg.c_str(), why.c_str(), usage);
            return 2;
        }
    }
    return -1;
}

}  // namespace bench
