#include "qbr_OjmWayToolsCmd.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "owu_DefaultObjectUtil.h"
#include "qbr_OjmWayTools.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <cstdint>

qbr_OjmWayToolsCmd::~qbr_OjmWayToolsCmd() = default;

int qbr_OjmWayToolsCmd::step()
{
    giu_GuiContext& gui = giu_GuiContext::instance();
    qbr_OjmWayTools tools;
    // A rebuilt way links its members through the session's object manager:
    // the definition database's when nothing has registered one yet.
    if (m_mode == 0 || m_mode == 1)
        owu_DefaultObjectUtil::ensureObjectManager();
    if (m_mode == 0) {
        gui.beginBusy();
        const bool rebuilt = tools.retraceWay(m_object);
        gui.endBusy();
        if (!rebuilt)
            if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
                errors->showText(zel_LangInterface::langStr(vc_String(L"INFO_NDS_NO_WAY_FOUND")).wstr().c_str());
    } else if (m_mode == 1) {
        gui.beginBusy();
        std::int64_t count = 0;
        tools.retraceWays(m_object, count);
        gui.endBusy();
    }
    return 1;
}
