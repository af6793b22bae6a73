#include "VskrInfoTreeFormats.h"

#include "giu_GuiContext.h"
#include "zel_UcTokenString.h"

namespace vskrinfo {

void ensureTreeDefinitions()
{
    giu_GuiContext& context = giu_GuiContext::instance();
    if (context.treeDefinitions().count() != 0)
        return;
    for (const wchar_t* definition : {L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;", L"TREE_CONNECTED;SUB;CONNECTED;;;"})
        context.addTreeDefinition(new zel_UcTokenString(definition, L";"));
}

}  // namespace vskrinfo
