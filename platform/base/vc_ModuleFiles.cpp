// The order of module file lists.

#include "vc_ModuleFiles.h"

#include <algorithm>
#include <cwctype>
#include <string>

namespace vc_ModuleFiles_cpp {

// 0 for "SYSTEM", 1 for "CMN_OBJ", 2 for every other module.
int baseRank(const vc_String& path)
{
    const std::wstring module = vc_ModuleFiles::moduleName(path).wstr();
    if (module == L"SYSTEM")
        return 0;
    return module == L"CMN_OBJ" ? 1 : 2;
}

}  // namespace vc_ModuleFiles_cpp

vc_String vc_ModuleFiles::moduleName(const vc_String& path)
{
    std::wstring name = path.wstr();
    const size_t slash = name.find_last_of(L"/\\");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    for (wchar_t& c : name)
        c = wchar_t(std::towupper(c));
    return vc_String(name.c_str());
}

void vc_ModuleFiles::sortFilesForModules(std::vector<vc_String>& files, bool baseModulesFirst)
{
    std::stable_sort(files.begin(), files.end(),
                     [](const vc_String& a, const vc_String& b) { return a.wstr() < b.wstr(); });
    if (baseModulesFirst)
        std::stable_sort(files.begin(), files.end(), [](const vc_String& a, const vc_String& b) {
            return vc_ModuleFiles_cpp::baseRank(a) < vc_ModuleFiles_cpp::baseRank(b);
        });
}
