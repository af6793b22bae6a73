// The tree view's owner commands: assigning objects of the project below
// the selected object, linking it below an additional owner, and taking
// the objects selected in the table beside the tree into it or merging
// them into it. The link kind between an owner and an object is always
// the one the drop rules give (linkKindForDrop); a refused link is skipped
// without a word.
#include "zel_TreeView.h"

#include "giu_GuiContext.h"
#include "giu_PopupDataCommands.h"
#include "giu_SpecialLink.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_MergeInfo.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"
#include "zel_TipHelp.h"
#include "zel_TokenString.h"
#include "zel_TreeDialog.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <cstdint>
#include <exception>
#include <memory>

namespace zel_TreeView_owners_cpp {

constexpr int kKindWorld = 1;

bool quintarOn()
{
    return settings::Quintar.on();
}

// Sets the interactive-selection flag of the kernel in Quintar mode and
// clears it again on every way out of the scope.
class InteractiveSelection {
public:
    InteractiveSelection() : m_on(quintarOn())
    {
        if (m_on)
            ow_KernelState::instance().setInteractiveSelection(true);
    }
    ~InteractiveSelection()
    {
        if (m_on)
            ow_KernelState::instance().setInteractiveSelection(false);
    }
    InteractiveSelection(const InteractiveSelection&) = delete;
    InteractiveSelection& operator=(const InteractiveSelection&) = delete;

private:
    bool m_on;
};

// The plant object an owner command works on and its project; false (the
// command does nothing) in a read-only session, for anything but a plant
// object, without project or without object manager. The session's object
// manager is that of the definition database until another is registered:
// it is looked up when none is registered yet (the link rules are its).
bool plantObjectInProject(zel_PropertyObject* object, zel_PropertyObject*& project)
{
    if (ow_KernelState::instance().isReadOnly() || dynamic_cast<zel_WorldObject*>(object) == nullptr)
        return false;
    project = object->project();
    return project != nullptr && owu_DefaultObjectUtil::ensureObjectManager();
}

// The tree dialog kept for the next owner choice.
zel_TreeDialog* g_registeredTreeDialog = nullptr;

// The owner picked in a tree dialog that has been run: the first object
// selected in its list when only the list is enabled, else the tree's.
zel_PropertyObject* pickedOwner(zel_TreeDialog& dialog)
{
    if (dialog.wasAccepted() == 0)
        return nullptr;
    zel_TableView* list = dialog.listView();
    zel_TreeView* tree = dialog.treeView();
    if (list != nullptr && list->isEnabled() && (tree == nullptr || !tree->isEnabled())) {
        vc_Collection<zel_PropertyObject> selected;
        list->selectedObjects(selected);
        return selected.count() > 0 ? selected.at(0) : nullptr;
    }
    return dialog.selectedObject();
}

// Why a command of the owners did not do its work, in a box.
void tell(const wchar_t* key)
{
    zel_ReportScope scope;
    if (scope)
        scope->showMessage(zel_LangInterface::langStr(vc_String(key)).wstr().c_str());
}

}  // namespace zel_TreeView_owners_cpp

namespace tvo = zel_TreeView_owners_cpp;

bool zel_TreeView::chooseObjects(VWindow* parent, const wchar_t* title, vc_Collection<zel_PropertyObject>& candidates,
                                 vc_Collection<zel_PropertyObject>& chosen)
{
    zel_TableDialog dialog(parent);
    dialog.runSelection(chosen, title, candidates, zel_UcTokenString(L"", L";"), zel_TokenString("", ";"), 1, -1, false,
                        false);
    return dialog.wasAccepted() != 0;
}

void zel_TreeView::assignObjects()
{
    zel_PropertyObject* owner = selectedObject();
    zel_PropertyObject* project = nullptr;
    if (!tvo::plantObjectInProject(owner, project))
        return;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    vc_Collection<zel_PropertyObject> collected;
    project->collectObjectsBySpec(collected, zel_TokenString("name;SUB;STRUCTURE;;;", ";"), 0);
    tvo::InteractiveSelection interactive;
    vc_Collection<zel_PropertyObject> candidates;
    for (std::uint32_t i = 0; i < collected.count(); ++i) {
        zel_PropertyObject* candidate = collected.at(i);
        if (dynamic_cast<zel_WorldObject*>(candidate) != nullptr && linkKindForDrop(owner, candidate) != 0)
            candidates.append(candidate);
    }
    gui.endBusy();
    vc_Collection<zel_PropertyObject> chosen;
    const vc_String title = zel_LangInterface::langStr(vc_String(L"TITLE_ASSIGN_OBJS"));
    if (!chooseObjects(this, title.wstr().c_str(), candidates, chosen))
        return;
    gui.beginBusy();
    for (std::uint32_t i = 0; i < chosen.count(); ++i) {
        // The kind is asked again: an earlier link may have changed it.
        const unsigned kind = linkKindForDrop(owner, chosen.at(i));
        if (kind != 0)
            owner->addSubObject(chosen.at(i), static_cast<int>(kind));
    }
    gui.endBusy();
}

void zel_TreeView::addTableSelection()
{
    zel_PropertyObject* owner = selectedObject();
    if (m_menuContext == nullptr || owner == nullptr) {
        tvo::tell(L"INFO_CHOOSE_OBJECT_FIRST");
        return;
    }
    if (ow_KernelState::instance().isReadOnly()) {
        tvo::tell(L"INFO_SESSION_READONLY");
        return;
    }
    // The link rules decide the kinds: looked up when none is registered yet.
    owu_DefaultObjectUtil::ensureObjectManager();
    vc_Collection<zel_PropertyObject> objects;
    m_menuContext->selectedObjects(objects);
    tvo::InteractiveSelection interactive;
    if (owner->kindCode() != tvo::kKindWorld && dynamic_cast<zel_Project*>(owner) == nullptr) {
        tvo::tell(L"INFO_ADDTABSEL_NOOWNER");
        return;
    }
    // The table's selection is linked below the tree's object. What does
    // not get a new link is counted by its reason: the user learns why the
    // table did not change.
    int added = 0;
    int below = 0;
    int refused = 0;
    int failed = 0;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (object == nullptr || object == owner)
            continue;
        const unsigned kind = linkKindForDrop(owner, object);
        if (kind == 0) {
            ++refused;
            continue;
        }
        vc_Collection<zel_PropertyObject> subs;
        owner->collectSubObjects(subs, static_cast<int>(kind), zel_TypeNumberList(), zel_TypeNumberList());
        if (subs.indexOf(object) >= 0) {
            ++below;
            continue;
        }
        if (owner->addSubObject(object, static_cast<int>(kind)) != 0)
            ++added;
        else
            ++failed;
    }
    if (refused + failed == 0) {
        if (added == 0)
            tvo::tell(below > 0 ? L"INFO_ADDTABSEL_ALREADYBELOW" : L"INFO_ADDTABSEL_NOSELECTION");
        return;
    }
    if (failed == 0)
        tvo::tell(added + below > 0 ? L"ERROR_SOMEOBJNOTADDED" : L"INFO_ADDTABSEL_NOTALLOWED");
    else
        tvo::tell(L"ERROR_OBJNOTADDED");
}

zel_TreeDialog* zel_TreeView::registeredTreeDialog()
{
    return tvo::g_registeredTreeDialog;
}

void zel_TreeView::setRegisteredTreeDialog(zel_TreeDialog* dialog)
{
    if (dialog == tvo::g_registeredTreeDialog)
        return;
    delete tvo::g_registeredTreeDialog;
    tvo::g_registeredTreeDialog = dialog;
}

zel_PropertyObject* zel_TreeView::pickOwnerInTreeDialog(zel_PropertyObject* project, const vc_String& title,
                                                        const zel_TreeView* asking)
{
    zel_TreeDialog* registered = registeredTreeDialog();
    std::unique_ptr<zel_TreeDialog> own;
    zel_TreeDialog* dialog = nullptr;
    vc_String previousTitle;
    if (registered != nullptr && (asking == nullptr || registered->treeView() != asking)) {
        dialog = registered;
        previousTitle = vc_String(dialog->text().c_str());
        dialog->setText(title.wstr());
        dialog->setSelectionMode(true);
        dialog->showModal();
    } else {
        dialog = new zel_TreeDialog(giu_GuiContext::instance().dialogParent());
        if (registered == nullptr)
            setRegisteredTreeDialog(dialog);
        else
            own.reset(dialog);  // the registered one shows the asking view
        dialog->loadTreeDialogWithDefinition(project, title, zel_String(), previousTitle, true);
    }
    zel_TipHelp::deleteGlobal();
    dialog->setText(previousTitle.wstr());
    dialog->setSelectionMode(false);
    return tvo::pickedOwner(*dialog);
}

void zel_TreeView::linkBelowOwner(zel_PropertyObject* owner, zel_PropertyObject* object, zel_TreeView* view)
{
    if (owner == nullptr || object == nullptr || owner == object)
        return;
    tvo::InteractiveSelection interactive;
    giu_SpecialLink links;
    const bool special = links.isSpecialLink(owner, object);
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    const unsigned kind = view != nullptr      ? view->linkKindForDrop(owner, object)
                          : objects != nullptr ? static_cast<unsigned>(objects->mayLink(owner, object))
                                               : 0u;
    if (kind == 0 && !special)
        return;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    {
        zel_CommandActionScope action(L"OBJECT_LINK", object);
        if (special) {
            links.linkSpecial(owner, object);
            if (auto* window = view != nullptr ? dynamic_cast<zel_MdiTreeDialog*>(view->parentWindow()) : nullptr)
                window->fillTable(false);
        } else {
            links.linkOrMigrate(owner, object);
        }
    }
    gui.endBusy();
}

void zel_TreeView::selectAdditionalOwner()
{
    zel_PropertyObject* object = selectedObject();
    zel_PropertyObject* project = nullptr;
    if (!tvo::plantObjectInProject(object, project))
        return;
    try {
        const vc_String title = zel_LangInterface::langStr(vc_String(L"TITLE_SELECT_ADDITIONAL_OWNER"));
        const vc_String choice = vc_Environment::getRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING"));
        zel_PropertyObject* owner = nullptr;
        if (choice.wstr() == L"1") {
            owner = pickOwnerInTreeDialog(project, title, this);
        } else if (giu_AlternativeTreeDialogs* dialogs = giu_AlternativeTreeDialogs::current()) {
            if (giu_AlternativeTreeDialog* dialog = dialogs->newTreeDialog()) {
                dialog->show(project, 1, zel_UcString(L""));
                if (dialog->wasAccepted())
                    owner = dialog->chosenObject();
                dialogs->deleteTreeDialog(dialog);
            }
        }
        linkBelowOwner(owner, object, this);
    } catch (...) {
        // The command ends without a word, as a refused link does.
    }
}

void zel_TreeView::mergeTableSelection()
{
    zel_PropertyObject* target = selectedObject();
    if (m_menuContext == nullptr || target == nullptr)
        return;
    vc_Collection<zel_PropertyObject> selection;
    m_menuContext->selectedObjects(selection);
    vc_Collection<zel_PropertyObject> kept;
    for (std::uint32_t i = 0; i < selection.count(); ++i)
        if (dynamic_cast<zel_WorldObject*>(selection.at(i)) != nullptr)
            kept.append(selection.at(i));
    if (kept.count() == 0 || dynamic_cast<zel_WorldObject*>(target) == nullptr)
        return;
    zel_MergeInfo merge(this);
    merge.run(target, kept);
}
