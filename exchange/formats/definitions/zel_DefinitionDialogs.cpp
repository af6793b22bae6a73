#include "zel_DefinitionDialogs.h"

namespace zel_DefinitionDialogs_cpp {

zel_DefinitionDialogs*& installed()
{
    static zel_DefinitionDialogs* dialogs = nullptr;
    return dialogs;
}

}  // namespace zel_DefinitionDialogs_cpp

zel_DefinitionDialogs::~zel_DefinitionDialogs() = default;

bool zel_DefinitionDialogs::askYesNo(const vc_String&, const vc_String&, bool defaultYes)
{
    return defaultYes;
}

zel_DefinitionDialogs& zel_DefinitionDialogs::instance()
{
    static zel_DefinitionDialogs headless;
    zel_DefinitionDialogs* dialogs = zel_DefinitionDialogs_cpp::installed();
    return dialogs ? *dialogs : headless;
}

zel_DefinitionDialogs* zel_DefinitionDialogs::install(zel_DefinitionDialogs* dialogs)
{
    zel_DefinitionDialogs* previous = zel_DefinitionDialogs_cpp::installed();
    zel_DefinitionDialogs_cpp::installed() = dialogs;
    return previous;
}
