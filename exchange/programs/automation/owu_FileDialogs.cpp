#include "owu_FileDialogs.h"

#include "vc_TokenString.h"

#include <atomic>

namespace owu_FileDialogs_cpp {
// (named: the unity build joins this file with others)

owu_FileDialogs g_headless;
std::atomic<owu_FileDialogs*> g_installed{nullptr};

}  // namespace owu_FileDialogs_cpp

owu_FileDialogs::~owu_FileDialogs() = default;

void owu_FileDialogs::processPendingChanges() {}

int owu_FileDialogs::getFileName(int /*mode*/, const vc_String& /*startPath*/, const vc_String& /*filter*/,
                                 int /*flags*/, int /*options*/, vc_TokenString& /*result*/)
{
    return 0;
}

int owu_FileDialogs::getDirectory(const vc_String& /*title*/, const vc_String& /*startFolder*/, vc_String& /*folder*/)
{
    return 0;
}

owu_FileDialogs& owu_FileDialogs::instance()
{
    owu_FileDialogs* installed = owu_FileDialogs_cpp::g_installed.load();
    return installed ? *installed : owu_FileDialogs_cpp::g_headless;
}

owu_FileDialogs* owu_FileDialogs::install(owu_FileDialogs* dialogs)
{
    return owu_FileDialogs_cpp::g_installed.exchange(dialogs);
}
