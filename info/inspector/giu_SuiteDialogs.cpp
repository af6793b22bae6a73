#include "giu_SuiteDialogs.h"

namespace giu_SuiteDialogs_cpp {

giu_SuiteDialogs builtIn;
giu_SuiteDialogs* installed = nullptr;

}  // namespace giu_SuiteDialogs_cpp

int giu_SuiteDialogs::selectDirectory(const vc_String&, const vc_String&, vc_String&)
{
    return 0;
}

vc_String giu_SuiteDialogs::selectConfiguration(vc_String&, const ConfigurationCallbacks&, const vc_String&,
                                                const vc_String&)
{
    return vc_String();
}

giu_SuiteDialogs& giu_SuiteDialogs::instance()
{
    using namespace giu_SuiteDialogs_cpp;
    return installed != nullptr ? *installed : builtIn;
}

void giu_SuiteDialogs::install(giu_SuiteDialogs* dialogs)
{
    giu_SuiteDialogs_cpp::installed = dialogs;
}

// ===== memo editor =====

void giu_SuiteDialogs::editMemo(vc_String&, vc_String&, vc_String&, vc_String&, vc_String&, int&) {}
