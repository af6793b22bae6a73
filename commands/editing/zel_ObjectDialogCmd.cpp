#include "zel_ObjectDialogCmd.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

zel_ObjectDialogCmd::zel_ObjectDialogCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}

zel_ObjectDialogCmd::zel_ObjectDialogCmd() = default;

zel_ObjectDialogCmd::~zel_ObjectDialogCmd() = default;

zel_ObjectDialogCmd::zel_ObjectDialogCmd(const zel_ObjectDialogCmd& other) : zel_Command(other)
{
    zel_ReportScope errors(true);
    errors->report(zel_UcString(L"zel_ObjectDialogCmd operator= not implemented"));
}

int zel_ObjectDialogCmd::step()
{
    zel_XCadEvent* cad = ow_UtilityContext::instance().cadApplication();
    if (cad == nullptr)
        return 1;
    switch (m_step) {
    case 1:
        return cad->selectObject(zel_UcString(L"Selektieren Sie ein Objekt")) != 0 ? 0 : 1;
    case 2: {
        vc_Collection<zel_UcString> classes;
        zel_UcString worldObject(L"zel_WorldObject");
        classes.append(&worldObject);
        cad->selectedObjectsOfTypes(classes, m_objects);
        return 0;
    }
    case 3:
        if (m_objects.count() != 0)
            if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
                view->editObject(m_objects.at(0), 0, false);
        return 1;
    default:
        stepHook();
        return 1;
    }
}
