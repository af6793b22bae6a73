#include "giu_OnlineCheckFindings.h"

#include "giu_GuiContext.h"
#include "owu_OnlineCheckManager.h"
#include "vc_String.h"
#include "zel_InfoManager.h"
#include "zel_TableDialog.h"
#include "zel_UcTokenString.h"

namespace {

void showFindings(const vc_String& title, vc_Collection<zel_PropertyObject>& rows, const zel_UcTokenString& label)
{
    // Only the main view offers the table; a program without one shows no findings of several objects.
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    void* shared = view != nullptr ? view->newTableDialog() : nullptr;
    if (shared == nullptr)
        return;
    vc_Collection<zel_PropertyObject> chosen;
    static_cast<zel_TableDialog*>(shared)->runSelectionWithLabel(chosen, title.asWChar(), rows, label, label, 1, -1,
                                                                 false, false);
    view->deleteTableDialog(shared);
}

}  // namespace

void giu_installOnlineCheckFindings()
{
    owu_OnlineCheckManager::setFindingsTable(&showFindings);
}
