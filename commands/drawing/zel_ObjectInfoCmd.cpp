#include "zel_ObjectInfoCmd.h"

#include "giu_GuiContext.h"
#include "ow_UtilityContext.h"
#include "zel_InfoManager.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

zel_ObjectInfoCmd::zel_ObjectInfoCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter)
{
    if (zel_XCadEvent* cad = ow_UtilityContext::instance().cadApplication()) {
        int scratch = 0;
        cad->currentPoint(*m_point, scratch);
    }
}

zel_ObjectInfoCmd::zel_ObjectInfoCmd(const zel_ObjectInfoCmd& /*other*/) : zel_Command()
{
    reportNotCopyable("zel_ObjectInfoCmd");
}

zel_ObjectInfoCmd::~zel_ObjectInfoCmd()
{
    m_objects.clear();
}

int zel_ObjectInfoCmd::step()
{
    zel_XCadEvent* cad = ow_UtilityContext::instance().cadApplication();
    switch (m_step) {
    case 1:
        if (cad == nullptr)
            return 1;
        return cad->selectAtPoint(*m_point, 0) == 0 ? 1 : 0;
    case 2:
        if (cad != nullptr) {
            vc_Collection<zel_UcString> classNames;
            zel_UcString className(L"zel_ObjectWithGraphic");
            classNames.append(&className);
            cad->selectedObjectsOfTypes(classNames, m_objects);
        }
        return 0;
    case 3:
        // Without a main view nobody can show the information.
        if (m_objects.count() > 0)
            if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
                view->showObjectsInfo(&m_objects);
        return 1;
    default:
        stepHook();
        return 1;
    }
}
