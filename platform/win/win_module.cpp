#include "win_module.h"

#include "win_path.h"

#include <climits>
#include <unistd.h>

namespace win {

std::wstring GetModuleFileName()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return std::wstring();
    return FromOsPath(std::string_view(buffer, std::size_t(n)));
}

}  // namespace win
