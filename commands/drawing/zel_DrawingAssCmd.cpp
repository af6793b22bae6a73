#include "zel_DrawingAssCmd.h"

#include "giu_GuiContext.h"
#include "ow_UtilityContext.h"
#include "zel_XExplorerInfo.h"

zel_DrawingAssCmd::zel_DrawingAssCmd(const zel_DrawingAssCmd& /*other*/) : zel_Command()
{
    reportNotCopyable("zel_DrawingAssCmd");
}

zel_DrawingAssCmd::~zel_DrawingAssCmd() = default;

void zel_DrawingAssCmd::showExplorerSettings()
{
    zel_XExplorerInfo dialog(giu_GuiContext::instance().dialogParent());
    dialog.open(ow_UtilityContext::instance().explorerSettings());
}

int zel_DrawingAssCmd::step()
{
    showExplorerSettings();
    return 1;
}
