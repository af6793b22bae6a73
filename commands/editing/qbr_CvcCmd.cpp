#include "qbr_CvcCmd.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_CvcTableDialog.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_TableDialog.h"

#include <memory>
#include <string>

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
    if (!checked) {
        tellWhyNotChecked();
        return 1;
    }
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

void qbr_CvcCmd::tellWhyNotChecked()
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    const auto lang = [](const wchar_t* key) { return zel_LangInterface::langStr(vc_String(key)).wstr(); };
    std::wstring name;
    std::wstring text;
    switch (m_util.configurationProblem(name)) {
    case owu_CvcUtil::ConfigurationProblem::None:
        return;
    case owu_CvcUtil::ConfigurationProblem::NoProject:
        text = lang(L"INFO_CVC_NOPROJECT");
        break;
    case owu_CvcUtil::ConfigurationProblem::NoneNamed:
        text = lang(L"INFO_CVC_NOCONFIGURATION");
        break;
    case owu_CvcUtil::ConfigurationProblem::NotFound:
        // The name, then each file it was looked for as, on lines of their own.
        text = lang(L"INFO_CVC_CONFIGURATIONNOTFOUND") + L"\n" + name;
        for (const vc_String& candidate : owu_CvcUtil::configurationCandidates(name))
            text += L"\n" + win::ToNativePath(candidate.wstr());
        break;
    }
    view->infoBox(lang(L"MENU_STARTCCC").c_str(), text.c_str(), zel_MessageArgs());
}
