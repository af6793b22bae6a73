#include "VskrInfoDialogs.h"

#include "giu_GuiContext.h"
#include "giu_PopupDataCommands.h"
#include "giu_PopupUtil.h"
#include "vc_String.h"
#include "zel_GraphicSearchInfo.h"
#include "zel_LangInterface.h"
#include "zel_String.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"
#include "zel_TreeDialog.h"
#include "zel_TreeView.h"
#include "zel_UcString.h"

namespace VskrInfoDialogs_cpp {

// The visibility dialog: the popup's own chooser of the users and groups
// who may see the object.
class OwnVisibilityDialog : public giu_VisibilityDialog {
public:
    void show(giu_PopupUtil& util, zel_TreeView*, zel_PropertyObject* target, ow_DbNetwork* entry) override
    {
        util.chooseVisibility(target, entry);
    }
};

// One choice in a tree dialog of its own below the root, in selection
// mode (end and quit), modal on the dialog parent.
class OwnTreeDialog : public giu_AlternativeTreeDialog {
public:
    void show(zel_PropertyObject* root, int, const zel_UcString& text) override
    {
        m_accepted = false;
        m_chosen = nullptr;
        if (root == nullptr)
            return;
        const vc_String title = text.length() == 0
                                    ? zel_LangInterface::langStr(vc_String(L"TITLE_SELECT_ADDITIONAL_OWNER"))
                                    : vc_String(text.asWChar());
        zel_TreeDialog dialog(giu_GuiContext::instance().dialogParent());
        vc_String loadedTitle;
        dialog.loadTreeDialogWithDefinition(root, title, zel_String(), loadedTitle, true);
        m_accepted = dialog.wasAccepted() != 0;
        if (!m_accepted)
            return;
        // The list's pick when only the list takes part, else the tree's.
        zel_TableView* list = dialog.listView();
        zel_TreeView* tree = dialog.treeView();
        if (list != nullptr && list->isEnabled() && (tree == nullptr || !tree->isEnabled())) {
            vc_Collection<zel_PropertyObject> selected;
            list->selectedObjects(selected);
            m_chosen = selected.count() > 0 ? selected.at(0) : nullptr;
        } else {
            m_chosen = dialog.selectedObject();
        }
    }
    bool wasAccepted() override { return m_accepted; }
    zel_PropertyObject* chosenObject() override { return m_chosen; }
    void assign(zel_PropertyObject* object, zel_PropertyObject* chosen) override
    {
        zel_TreeView::linkBelowOwner(chosen, object, nullptr);
    }

private:
    bool m_accepted = false;
    zel_PropertyObject* m_chosen = nullptr;
};

class OwnTreeDialogs : public giu_AlternativeTreeDialogs {
public:
    giu_AlternativeTreeDialog* newTreeDialog() override { return new OwnTreeDialog; }
    void deleteTreeDialog(giu_AlternativeTreeDialog* dialog) override { delete dialog; }
};

}  // namespace VskrInfoDialogs_cpp

namespace vskrinfo {

using namespace VskrInfoDialogs_cpp;

OwnDialogsInformation::OwnDialogsInformation()
    : m_visibility(std::make_unique<OwnVisibilityDialog>()), m_trees(std::make_unique<OwnTreeDialogs>()),
      m_treesBefore(giu_AlternativeTreeDialogs::current())
{
    if (m_treesBefore == nullptr)
        giu_AlternativeTreeDialogs::install(m_trees.get());
}

OwnDialogsInformation::~OwnDialogsInformation()
{
    if (giu_AlternativeTreeDialogs::current() == m_trees.get())
        giu_AlternativeTreeDialogs::install(m_treesBefore);
    for (void* dialog : m_ownTables)
        delete static_cast<zel_TableDialog*>(dialog);
    for (void* dialog : m_ownSearches)
        delete static_cast<zel_GraphicSearchInfo*>(dialog);
}

void* OwnDialogsInformation::newTableDialog()
{
    if (void* outside = zel_InfoSystemManager::newTableDialog())
        return outside;
    auto* dialog = new zel_TableDialog(giu_GuiContext::instance().dialogParent());
    m_ownTables.insert(dialog);
    return dialog;
}

void OwnDialogsInformation::deleteTableDialog(void* dialog)
{
    if (m_ownTables.erase(dialog) > 0) {
        delete static_cast<zel_TableDialog*>(dialog);
        return;
    }
    zel_InfoSystemManager::deleteTableDialog(dialog);
}

void* OwnDialogsInformation::newGraphicSearchDialog()
{
    if (void* outside = zel_InfoSystemManager::newGraphicSearchDialog())
        return outside;
    auto* dialog = new zel_GraphicSearchInfo(giu_GuiContext::instance().dialogParent());
    m_ownSearches.insert(dialog);
    return dialog;
}

void OwnDialogsInformation::deleteGraphicSearchDialog(void* dialog)
{
    if (m_ownSearches.erase(dialog) > 0) {
        delete static_cast<zel_GraphicSearchInfo*>(dialog);
        return;
    }
    zel_InfoSystemManager::deleteGraphicSearchDialog(dialog);
}

void* OwnDialogsInformation::setVisibilityDialog()
{
    if (void* outside = zel_InfoSystemManager::setVisibilityDialog())
        return outside;
    return static_cast<giu_VisibilityDialog*>(m_visibility.get());
}

}  // namespace vskrinfo
