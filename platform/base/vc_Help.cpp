#include "vc_Help.h"

#include "vc_Environment.h"
#include "vc_Settings.h"

#include <filesystem>
#include <system_error>

namespace vc_Help_cpp {

// The program's own help, shipped with it.
constexpr wchar_t kOwnHelp[] = L"voskare.html";

}  // namespace vc_Help_cpp

std::wstring vc_helpFolder()
{
    using vc_Help_cpp::kOwnHelp;
    const vc_String configured = settings::HelpPath.text();
    if (!configured.isEmpty())
        return configured.wstr();
    std::error_code error;
    const std::wstring root = vc_Environment::rootPath().wstr() + L"/help";
    if (!vc_Environment::rootPath().isEmpty() &&
        std::filesystem::is_regular_file(std::filesystem::path(root + L"/" + kOwnHelp), error))
        return root;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path shipped = self.parent_path().parent_path() / "share" / "voskare" / "help";
        if (std::filesystem::is_directory(shipped, error))
            return shipped.wstring();
    }
    return root;
}

std::wstring vc_programHelpFile()
{
    const vc_String configured = settings::HelpFile.text();
    return configured.isEmpty() ? vc_helpFolder() + L"/" + vc_Help_cpp::kOwnHelp : configured.wstr();
}
