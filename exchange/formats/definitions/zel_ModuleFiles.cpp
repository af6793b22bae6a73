// The module definition files of the installation's default folder.

#include "zel_ModuleFiles.h"

#include "vc_Environment.h"
#include "vc_ModuleFiles.h"

namespace zel_ModuleFiles_cpp {

zel_ModuleFiles::Files filesOf(const wchar_t* extension)
{
    zel_ModuleFiles::Files files =
        vc_Environment::getFilesWithExtension(vc_Environment::defaultPath(), vc_String(extension));
    vc_ModuleFiles::sortFilesForModules(files, false);
    return files;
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
