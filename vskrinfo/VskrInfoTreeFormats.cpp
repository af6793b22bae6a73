#include "VskrInfoTreeFormats.h"

#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_UcTokenString.h"

namespace vskrinfo {

void readTreeDefinitions()
{
    giu_GuiContext& context = giu_GuiContext::instance();
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    const bool installed = !vc_Environment::getTdfFiles().empty();
    if (!installed || commands == nullptr || !commands->runCommand("zel_ReadTreeFormatCmd", nullptr, nullptr)) {
        context.clearTreeDefinitions();
        for (const wchar_t* definition :
             {L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project,WasteBasket;;", L"TREE_CONNECTED;SUB;CONNECTED;;;"})
            context.addTreeDefinition(new zel_UcTokenString(definition, L";"));
    }
}

}  // namespace vskrinfo
