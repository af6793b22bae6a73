#pragma once
// The settings a fuzz target of the model's readers runs under: an INI file of
// its own in the scratch folder, and the per-user folders there too, so that a
// run reads nothing of the caller's installation.

#include "fuzz_support.h"
#include "vc_Environment.h"

#include <cstdlib>
#include <string>

namespace fuzz {

// Writes "[GLOBAL]" with the lines given (each ending in a line feed) as the
// program's INI file and makes the environment read it.
inline void useGlobalSettings(const std::string& lines)
{
    const std::string& scratch = scratchFolder();
    const std::string ini = "[GLOBAL]\n" + lines;
    writeFile(scratch + "/voskare.ini", reinterpret_cast<const uint8_t*>(ini.data()), ini.size());
    ::setenv("VOSKARE_INI", (scratch + "/voskare.ini").c_str(), 1);
    ::setenv("HOME", scratch.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
    vc_Environment::reload();
}

}  // namespace fuzz
