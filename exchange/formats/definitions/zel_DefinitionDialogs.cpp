#include "zel_DefinitionDialogs.h"

#include "vc_TokenString.h"
#include "zel_ErrorManager.h"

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

void zel_DefinitionDialogs::infoBox(const vc_String&, const vc_String& text)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->showMessage(text.asWChar());
}

int zel_DefinitionDialogs::initDialog(vc_TokenString& options)
{
    options.assign(vc_String(L"1;1;0;0;0;0;0"));
    return 0;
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
