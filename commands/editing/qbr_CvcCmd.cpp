#include "qbr_CvcCmd.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_CvcTableDialog.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_TableDialog.h"

#include <memory>

qbr_CvcCmd::qbr_CvcCmd(zel_PropertyObject* object) : m_object(object) {}

qbr_CvcCmd::qbr_CvcCmd(const vc_Collection<zel_PropertyObject>& objects)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        m_objects.append(objects.at(i));
}

qbr_CvcCmd::~qbr_CvcCmd() = default;

int qbr_CvcCmd::step()
{
    if (m_object != nullptr)
        m_util.collectObjectTree(m_object);
    else
        m_util.addObjects(m_objects);

    giu_GuiContext& gui = giu_GuiContext::instance();
    vc_Collection<zel_PropertyObject> results;
    gui.beginBusy();
    const bool checked = m_util.selectCheckedObjects(results);
    gui.endBusy();
    if (!checked)
        return 1;
    if (results.count() == 0) {
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
            errors->showText(zel_LangInterface::langStr(vc_String(L"CCC_NOTHING_TO_CHECK")).wstr().c_str());
        return 1;
    }

    const vc_String oldDialog = vc_Environment::getRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_TABLE_DIALOG"));
    if (oldDialog.wstr() == L"1") {
        auto dialog = std::make_unique<zel_CvcTableDialog>(gui.dialogParent());
        dialog->runTable(&results);
        return 1;
    }
    zel_InfoManager* view = gui.mainView();
    if (void* shared = view != nullptr ? view->newTableDialog() : nullptr) {
        vc_Collection<zel_PropertyObject> chosen;
        static_cast<zel_TableDialog*>(shared)->runSelection(chosen, results, nullptr, 1);
        view->deleteTableDialog(shared);
    }
    return 1;
}
