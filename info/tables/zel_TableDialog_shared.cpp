// The choice between the main view's shared table dialog and one of the
// caller's own.
#include "zel_TableDialog.h"

#include "giu_GuiContext.h"
#include "zel_InfoManager.h"

bool zel_TableDialog::runShared(VWindow* owner, const std::function<void(zel_TableDialog&)>& run)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    void* shared = view != nullptr ? view->newTableDialog() : nullptr;
    if (shared != nullptr) {
        auto* dialog = static_cast<zel_TableDialog*>(shared);
        run(*dialog);
        const bool accepted = dialog->wasAccepted() != 0;
        view->deleteTableDialog(shared);
        return accepted;
    }
    zel_TableDialog dialog(owner);
    run(dialog);
    return dialog.wasAccepted() != 0;
}
