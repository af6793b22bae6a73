// The module definition files of the installation's default folder.

#include "zel_ModuleFiles.h"

#include "vc_Environment.h"

#include <algorithm>
#include <cwctype>
#include <string>

namespace zel_ModuleFiles_cpp {

zel_ModuleFiles::Files filesOf(const wchar_t* extension)
{
    zel_ModuleFiles::Files files =
        vc_Environment::getFilesWithExtension(vc_Environment::defaultPath(), vc_String(extension));
    zel_ModuleFiles::sortFilesForModules(files, false);
    return files;
}

// 0 for "SYSTEM", 1 for "CMN_OBJ", 2 for every other module.
int baseRank(const vc_String& path)
{
    const std::wstring module = zel_ModuleFiles::moduleName(path).wstr();
    if (module == L"SYSTEM")
        return 0;
    return module == L"CMN_OBJ" ? 1 : 2;
}

}  // namespace zel_ModuleFiles_cpp

using namespace zel_ModuleFiles_cpp;

zel_ModuleFiles::Files zel_ModuleFiles::getUnitFiles()
{
    return filesOf(L"uni");
}
zel_ModuleFiles::Files zel_ModuleFiles::getTabFiles()
{
    return filesOf(L"tab");
}
zel_ModuleFiles::Files zel_ModuleFiles::getObjFiles()
{
    return filesOf(L"obj");
}
zel_ModuleFiles::Files zel_ModuleFiles::getRelFiles()
{
    return filesOf(L"rel");
}
zel_ModuleFiles::Files zel_ModuleFiles::getConFiles()
{
    return filesOf(L"con");
}
zel_ModuleFiles::Files zel_ModuleFiles::getTblFiles()
{
    return filesOf(L"otb");
}
zel_ModuleFiles::Files zel_ModuleFiles::getLstFiles()
{
    return filesOf(L"vtp");
}
zel_ModuleFiles::Files zel_ModuleFiles::getCpdFiles()
{
    return filesOf(L"cpd");
}

vc_String zel_ModuleFiles::moduleName(const vc_String& path)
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

void zel_ModuleFiles::sortFilesForModules(Files& files, bool baseModulesFirst)
{
    std::stable_sort(files.begin(), files.end(),
                     [](const vc_String& a, const vc_String& b) { return a.wstr() < b.wstr(); });
    if (baseModulesFirst)
        std::stable_sort(files.begin(), files.end(),
                         [](const vc_String& a, const vc_String& b) { return baseRank(a) < baseRank(b); });
}
