// The property check's dialogs: the choice of the rule files (step 2) and
// the table of the findings (step 4).
#include "zel_CheckPropertyCmd.h"

#include "cm_CheckFileDialog.h"
#include "giu_GuiContext.h"
#include "mi_CheckFileChoice.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "win_path.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyCheckDialog.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zel_CheckPropertyCmd_ui_cpp {

std::wstring W(const zel_UcString& text)
{
    const wchar_t* units = text.asWChar();
    return units != nullptr ? std::wstring(units) : std::wstring();
}

std::wstring lang(const std::wstring& key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// Without rule files there is nothing to choose and nothing to check: the
// user is told so in a box, with the folders the files are looked for in
// (the global configuration folder, and the site's when it is another), each
// on a line of its own.
void tellNoRuleFiles(zel_InfoManager* view)
{
    if (view == nullptr)
        return;
    std::wstring text = lang(L"INFO_PROPERTYCHECK_NORULEFILES");
    const std::wstring global = vc_Environment::globalCfgPath().wstr();
    const std::wstring site = vc_Environment::configPath().wstr();
    for (const std::wstring& folder : {global, site == global ? std::wstring() : site})
        if (!folder.empty())
            text += L"\n" + win::ToNativePath(folder);
    view->infoBox(lang(L"TITLE_PROPERTYCHECK").c_str(), text.c_str(), zel_MessageArgs());
}

}  // namespace zel_CheckPropertyCmd_ui_cpp

namespace pchkui = zel_CheckPropertyCmd_ui_cpp;

int zel_CheckPropertyCmd::chooseCheckFiles()
{
    giu_GuiContext& gui = giu_GuiContext::instance();
    zel_InfoManager* view = gui.mainView();
    if (m_checkFiles.count() == 0) {
        pchkui::tellNoRuleFiles(view);
        return 1;
    }
    if (!settings::InvokeOldLogicAnalyser.on()) {
        vc_Collection<vc_String> paths;
        if (view != nullptr) {
            // The main view's own choice; its answer is the step's result.
            void* answer = view->newLogicAnalyser(reinterpret_cast<std::intptr_t>(&m_checkFiles),
                                                  reinterpret_cast<std::intptr_t>(m_checkedObject),
                                                  reinterpret_cast<std::intptr_t>(&paths));
            const int result = static_cast<int>(reinterpret_cast<std::intptr_t>(answer));
            if (result != 0 || paths.count() != 0) {
                takeChosen(paths);
                paths.clearAndDestroy();
                return result;
            }
        }
        // The main view chose nothing: the choice of ours.
        int result = 0;
        if (mi_CheckFileChoice* installed = installFileChoice(nullptr)) {
            installFileChoice(installed);
            result = installed->choose(m_checkFiles, m_checkedObject, paths);
        } else {
            cm_CheckFileDialog dialog(gui.dialogParent());
            result = dialog.choose(m_checkFiles, m_checkedObject, paths);
        }
        if (result == 0)
            takeChosen(paths);
        paths.clearAndDestroy();
        return result;
    }

    // The table of the rule files: its rows are named by the files' paths.
    vc_Collection<zel_PropertyObject> lines;
    for (std::uint32_t i = 0; i < m_checkFiles.count(); ++i) {
        const zel_UcTokenString& entry = *m_checkFiles.at(i);
        auto* line = new zel_TableLine;
        line->setPropertyText(vc_String(L"Check_checkname"), vc_String(pchkui::lang(pchkui::W(entry.word(1)))), false);
        line->setPropertyText(vc_String(L"Check_checkfile"), vc_String(pchkui::W(entry.word(2))), false);
        line->setName(entry.word(2));
        lines.append(line);
    }
    const zel_UcTokenString titles(L"Check_checkname", L";");
    const zel_TokenString columns("Check_checkname", ";");
    vc_Collection<zel_PropertyObject> chosen;
    bool accepted = false;
    void* shared = view != nullptr ? view->newTableDialog() : nullptr;
    if (shared != nullptr) {
        auto* dialog = static_cast<zel_TableDialog*>(shared);
        dialog->runSelection(chosen, nullptr, lines, titles, columns, 1, -1, false, false);
        accepted = dialog->wasAccepted() != 0;
        view->deleteTableDialog(shared);
    } else {
        auto dialog = std::make_unique<zel_TableDialog>(gui.dialogParent());
        dialog->runSelection(chosen, nullptr, lines, titles, columns, 1, -1, false, false);
        accepted = dialog->wasAccepted() != 0;
    }
    if (accepted) {
        vc_Collection<vc_String> paths;
        for (std::uint32_t i = 0; i < chosen.count(); ++i)
            paths.append(new vc_String(pchkui::W(chosen.at(i)->name())));
        takeChosen(paths);
        paths.clearAndDestroy();
    }
    for (std::uint32_t i = 0; i < lines.count(); ++i)
        delete lines.at(i);
    return accepted ? 0 : 1;
}

void zel_CheckPropertyCmd::showFindings()
{
    std::wstring names = L"Check_checktype;Check_name;Check_checkequal;Check_checktext";
    for (std::uint32_t i = 0; i < m_extraColumns.count(); ++i)
        names += L";" + pchkui::W(*m_extraColumns.at(i));
    // The columns' titles are their language texts.
    std::wstring titleTexts;
    const zel_UcTokenString wide(names.c_str(), L";");
    for (int i = 0; i < wide.wordNumber(); ++i)
        titleTexts += (i == 0 ? L"" : L";") + pchkui::lang(pchkui::W(wide.word(i)));
    const zel_UcTokenString titles(titleTexts.c_str(), L";");
    const zel_TokenString narrow(vc_String(names).asChar(), ";");
    const std::wstring title = pchkui::lang(L"TITLE_PROPERTYCHECK");

    vc_Collection<zel_PropertyObject> rows;
    for (std::uint32_t i = 0; i < m_findingLines.count(); ++i)
        rows.append(m_findingLines.at(i));
    vc_Collection<zel_PropertyObject> subjects;
    subjects.appendAll(m_findingObjects);

    giu_GuiContext& gui = giu_GuiContext::instance();
    zel_InfoManager* view = gui.mainView();
    const bool modal = settings::TblDlgModalCheck.on();
    void* outside = nullptr;
    if (view != nullptr)
        outside = modal ? view->newTableDialogWithMode(3127) : view->newCheckTableDialog(3127);
    if (outside != nullptr) {
        // The lines and objects end with the command, so the main view's
        // dialog is run here and given back, modal or not.
        auto* dialog = static_cast<zel_PropertyCheckDialog*>(outside);
        dialog->setSubjects(&subjects);
        dialog->runSelection(title.c_str(), &rows, titles, narrow, 0);
        view->deleteTableDialog(outside);
        return;
    }
    zel_PropertyCheckDialog dialog(gui.dialogParent());
    dialog.setSubjects(&subjects);
    dialog.runSelection(title.c_str(), &rows, titles, narrow, 0);
}
