// The layer's own forms of the popup commands' dialogs.
#include "giu_PopupCommandDialogs.h"

#include "gi_CheckSt.h"
#include "giu_GuiContext.h"
#include "vc_TokenString.h"
#include "zel_InfoManager.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManagerInfo.h"

namespace giu_PopupCommandDialogs_cpp {

class StandardDialogs : public giu_PopupCommandDialogs {
public:
    int runCheck(vc_Collection<zel_PropertyObject>& objects, bool revision) override
    {
        if (objects.count() == 0)
            return 0;
        // The check dialog shows one object; a selection is checked on its
        // first object, which stands for the others in the dialog's boxes.
        gi_CheckSt check(giu_GuiContext::instance().dialogParent());
        check.runCheck(objects.at(0), revision);
        if (check.wasCancelled())
            return -1;
        return check.wasAccepted() ? 1 : 0;
    }
    int yesNo(const vc_String& text) override
    {
        if (zel_UpdateManagerInfo* info = zel_UpdateManagerInfo::instance())
            info->flushPending();
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        // Without the main view nobody can answer: the question counts as
        // refused.
        if (view == nullptr)
            return 0;
        return view->askYesNoPlain(L"%s", text.wstr()) ? Yes : 0;
    }
    bool chooseLines(vc_Collection<zel_PropertyObject>& lines, const zel_UcTokenString& columns,
                     vc_Collection<zel_PropertyObject>& chosen) override
    {
        zel_TableDialog dialog(giu_GuiContext::instance().dialogParent());
        vc_Collection<zel_PropertyObject> result;
        dialog.runSelectionWithLabel(result, lines, columns, columns, 1);
        if (dialog.wasAccepted() == 0)
            return false;
        for (std::uint32_t i = 0; i < result.count(); ++i)
            chosen.append(result.at(i));
        return true;
    }
    // Stand-in: the common file dialog of the desktop is not part of the
    // layer yet, so nothing is chosen.
    int getFileName(int, const vc_String&, const vc_String&, int, int, vc_TokenString&) override { return 0; }
};

giu_PopupCommandDialogs* g_installed = nullptr;

}  // namespace giu_PopupCommandDialogs_cpp

giu_PopupCommandDialogs& giu_PopupCommandDialogs::current()
{
    static giu_PopupCommandDialogs_cpp::StandardDialogs standard;
    return giu_PopupCommandDialogs_cpp::g_installed != nullptr ? *giu_PopupCommandDialogs_cpp::g_installed : standard;
}

void giu_PopupCommandDialogs::install(giu_PopupCommandDialogs* dialogs)
{
    giu_PopupCommandDialogs_cpp::g_installed = dialogs;
}
