#pragma once
// What several bench programs share: reading the object counts of the
// command line, and a throwaway folder with a settings file of its own, so a
// bench never reads or writes the user's configuration.

#include "bench_clock.h"
#include "bench_options.h"
#include "vc_Environment.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {

// The counts given as arguments (each from 1 to 10,000,000), else the
// defaults; false (after the usage line) for anything else.
inline bool readCounts(int argc, char** argv, const char* program, const std::vector<long>& defaults,
                       std::vector<long>& counts)
{
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::printf("usage: %s [<count> ...] (each from 1 to 10000000)\n", program);
            std::exit(0);
        }
        char* end = nullptr;
        const long value = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || value < 1 || value > 10000000) {
            std::fprintf(stderr, "usage: %s [<count> ...] (each from 1 to 10000000)\n", program);
            return false;
        }
        counts.push_back(value);
    }
    if (counts.empty())
        counts = defaults;
    return true;
}

// A new private folder below /tmp with "db" (the databases) and "prj" (the
// project path and home) and a settings file naming them, made the
// process's settings; empty when the folder could not be made.
inline std::filesystem::path makeWorkspace(const char* name)
{
    std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    const std::filesystem::path data(pattern);
    std::filesystem::create_directories(data / "db");
    std::filesystem::create_directories(data / "prj");
    {
        std::ofstream ini(data / "voskare.ini");
        ini << "[GLOBAL]\nPRJ_PATH=" << (data / "prj").string() << "\n";
    }
    ::setenv("VOSKARE_INI", (data / "voskare.ini").c_str(), 1);
    ::setenv("HOME", (data / "prj").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (data / "prj").c_str(), 1);
    vc_Environment::reload();
    return data;
}

}  // namespace bench
