#include "zel_ReadTreeFormatCmd.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_String.h"
#include "zel_TreeFormatFile.h"
#include "zel_UcTokenString.h"

namespace zel_ReadTreeFormatCmd_cpp {

constexpr const wchar_t kWholeTree[] = L"WHOLETREE;SUB;PROJECT,STRUCTURE,COMPOSITE;;";

}  // namespace zel_ReadTreeFormatCmd_cpp

zel_ReadTreeFormatCmd::~zel_ReadTreeFormatCmd() = default;

int zel_ReadTreeFormatCmd::step()
{
    using namespace zel_ReadTreeFormatCmd_cpp;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.clearTreeDefinitions();
    const std::string application = ow_GlobalContext::instance().applicationName().asChar();
    bool any = false;
    for (const vc_String& path : vc_Environment::getTdfFiles()) {
        const std::wstring read = zel_TreeFormatFile::read(path);
        if (read.empty())
            continue;
        const std::wstring used = zel_TreeFormatFile::forApplication(read, application);
        if (used.empty())
            continue;
        gui.addTreeDefinition(new zel_UcTokenString(used.c_str(), L";"));
        any = true;
    }
    if (!any)
        gui.addTreeDefinition(new zel_UcTokenString(kWholeTree, L";"));
    return 1;
}
