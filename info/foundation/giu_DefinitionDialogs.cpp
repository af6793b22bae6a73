// The dialogs of the definition-file commands (see the header).
#include "giu_DefinitionDialogs.h"

#include "giu_GuiContext.h"
#include "mfc_infoDialog.h"
#include "mfc_initdialog.h"
#include "vc_TokenString.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_UpdateManagerInfo.h"

bool giu_DefinitionDialogs::askYesNo(const vc_String& caption, const vc_String& question, bool defaultYes)
{
    // The texts are final: passed without arguments, a "%" in them stays.
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        return view->askYesNo(defaultYes, caption.asWChar(), question.asWChar(), zel_MessageArgs());
    const vc_String yes = zel_LangInterface::langStr(L"BUTTON_YES");
    const vc_String no = zel_LangInterface::langStr(L"BUTTON_NO");
    const int answer =
        mfc_infoDialog(4, caption.asWChar(), L"", question.asWChar(), yes.asWChar(), no.asWChar(), nullptr, 4);
    if (answer == mfc_info::kFirstButton)
        return true;
    if (answer == mfc_info::kFirstButton + 1)
        return false;
    return defaultYes;
}

void giu_DefinitionDialogs::infoBox(const vc_String& caption, const vc_String& text)
{
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        view->infoBox(caption.asWChar(), text.asWChar(), zel_MessageArgs());
    else
        zel_DefinitionDialogs::infoBox(caption, text);
}

int giu_DefinitionDialogs::initDialog(vc_TokenString& options)
{
    // The dialog opens on what a headless run would choose.
    vc_TokenString defaults(vc_String(L""), options.token());
    zel_DefinitionDialogs::initDialog(defaults);
    // The changes made so far reach the views and the database first: the
    // initialisation that follows works on them.
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();
    if (mfc_initdialog(defaults) != 0)
        return 1;
    options.assign(defaults);
    return 0;
}
