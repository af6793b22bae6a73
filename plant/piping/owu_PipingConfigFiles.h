#pragma once
// The configuration files of the piping connection manager lie in the
// suite's global configuration folder; their names are written with a
// leading "\" as the suite names its configuration files.

#include "vc_Environment.h"
#include "win_path.h"

#include <string>

namespace owu_piping {

// The path of the file on disk (found whatever its letter case); empty when no folder is configured.
inline std::wstring globalCfgFile(const wchar_t* name)
{
    const std::wstring folder = vc_Environment::globalCfgPath().wstr();
    if (folder.empty())
        return {};
    std::wstring file(name);
    while (!file.empty() && (file.front() == L'\\' || file.front() == L'/'))
        file.erase(0, 1);
    return win::PathOnDiskNoCase(folder + L"/" + file);
}

}  // namespace owu_piping
