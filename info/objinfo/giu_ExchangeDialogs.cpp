#include "giu_ExchangeDialogs.h"

#include "giu_GuiContext.h"
#include "giu_SuiteDialogs_kit.h"
#include "kit_Notifier.h"
#include "ow_GlobalContext.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_TableDialog.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManagerInfo.h"

#include <string>

void giu_ExchangeDialogs::processPendingChanges()
{
    zel_UpdateManagerInfo::instance()->flushPending();
}

vc_String giu_ExchangeDialogs::startFolderOf(const vc_String& startPath)
{
    std::wstring path = win::ToNativePath(startPath.wstr());
    const std::size_t slash = path.find_last_of(L'/');
    const std::wstring last = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (last.find_first_of(L"*?") != std::wstring::npos)
        path.erase(slash == std::wstring::npos ? 0 : slash + 1);
    return vc_String(path.c_str());
}

int giu_ExchangeDialogs::getFileName(int mode, const vc_String& startPath, const vc_String& filter, int /*flags*/,
                                     int /*options*/, vc_TokenString& result)
{
    // The system's dialog takes pairs of description and pattern; the
    // pattern describes itself.
    const std::wstring pattern = filter.wstr();
    const vc_String pairs(pattern.empty() ? L"" : (pattern + L"|" + pattern + L"||").c_str());
    const bool open = mode != 0;
    const vc_String title =
        zel_LangInterface::langStr(vc_String(open ? L"TITLE_EXCHANGEFILE_OPEN" : L"TITLE_EXCHANGEFILE_WRITE"));
    vc_String chosen;
    if (!giu_GuiContext::instance().chooseFile(open, title, startFolderOf(startPath), pairs, chosen))
        return 0;
    result.assign(chosen);
    return 1;
}

int giu_ExchangeDialogs::getDirectory(const vc_String& title, const vc_String& startFolder, vc_String& folder)
{
    giu_FolderDialog dialog(giu_GuiContext::instance().dialogParent());
    return dialog.run(title, startFolder, folder);
}

bool giu_ExchangeDialogs::runSelection(const vc_String& title, Objects& rows, const zel_UcTokenString& titles,
                                       const zel_TokenString& columns, int mode, Objects& preselected, Objects& chosen)
{
    Objects picked;
    const bool accepted =
        zel_TableDialog::runShared(giu_GuiContext::instance().dialogParent(), [&](zel_TableDialog& dialog) {
            dialog.runSelection(picked, title.wstr().c_str(), rows, titles, columns, mode, preselected);
        });
    if (!accepted)
        return false;
    for (uint32_t i = 0; i < picked.count(); ++i)
        chosen.append(picked.at(i));
    return true;
}

void giu_ExchangeDialogs::beginBusy()
{
    giu_GuiContext::instance().beginBusy();
}

void giu_ExchangeDialogs::endBusy()
{
    giu_GuiContext::instance().endBusy();
}

void giu_ExchangeDialogs::tell(const vc_String& text)
{
    // The text is shown whole, as it stands: the folder and file names in
    // it are what the user needs to read.
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(text.asWChar());
}

void giu_ErpWaitHost::setBusy(bool busy)
{
    // The cursor the wait replaced comes back: a wait inside a busy phase
    // of its caller leaves that phase on.
    if (busy) {
        m_wasBusy = VNotifier::instance().isBusy();
        if (!m_wasBusy)
            giu_GuiContext::instance().beginBusy();
    } else if (!m_wasBusy) {
        giu_GuiContext::instance().endBusy();
    }
}

bool giu_ErpWaitHost::chooseFile(const vc_String& title, const vc_String& initialFolder, const vc_String& filter,
                                 vc_String& path)
{
    // The user is asked under the plain cursor, also inside a busy phase of
    // the command, which goes on busy afterwards.
    giu_GuiContext& gui = giu_GuiContext::instance();
    const bool busy = VNotifier::instance().isBusy();
    if (busy)
        gui.endBusy();
    const bool chosen = gui.chooseFile(true, title, initialFolder, filter, path);
    if (busy)
        gui.beginBusy();
    return chosen;
}
