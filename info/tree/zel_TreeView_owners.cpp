// The tree view's owner commands: assigning objects of the project below
// the selected object, and taking the objects selected in the table beside
// the tree into it. The link kind between an owner and an object is always
// the one the drop rules give (linkKindForDrop); a refused link is skipped
// without a word.
#include "zel_TreeView.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <cstdint>

namespace zel_TreeView_owners_cpp {

constexpr int kKindWorld = 1;

bool quintarOn()
{
    return vc_Environment::getEnvironment(vc_String(L"QUINTAR")).wstr() == L"ON";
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

}  // namespace zel_TreeView_owners_cpp

namespace tvo = zel_TreeView_owners_cpp;

bool zel_TreeView::chooseObjects(VWindow* parent, const wchar_t* title, vc_Collection<zel_PropertyObject>& candidates,
                                 vc_Collection<zel_PropertyObject>& chosen)
{
    zel_TableDialog dialog(parent);
    dialog.runSelection(chosen, title, candidates, zel_UcTokenString(L"", L";"), zel_TokenString("", ";"), 1, -1,
                        false, false);
    return dialog.wasAccepted() != 0;
}

void zel_TreeView::assignObjects()
{
    if (ow_KernelState::instance().isReadOnly())
        return;
    zel_PropertyObject* owner = selectedObject();
    if (owner == nullptr || dynamic_cast<zel_WorldObject*>(owner) == nullptr)
        return;
    zel_PropertyObject* project = owner->project();
    if (project == nullptr || ow_GlobalContext::instance().objectManager() == nullptr)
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
    if (m_menuContext == nullptr || owner == nullptr)
        return;
    vc_Collection<zel_PropertyObject> objects;
    m_menuContext->selectedObjects(objects);
    tvo::InteractiveSelection interactive;
    if (owner->kindCode() != tvo::kKindWorld && dynamic_cast<zel_Project*>(owner) == nullptr)
        return;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        const unsigned kind = linkKindForDrop(owner, objects.at(i));
        if (kind != 0)
            owner->addSubObject(objects.at(i), static_cast<int>(kind));
    }
}
