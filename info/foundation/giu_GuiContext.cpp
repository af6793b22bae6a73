#include "giu_GuiContext.h"

#include "kit.h"
#include "ow_DependencyTable.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_Dialog.h"
#include "zel_InfoManager.h"
#include "zel_ObjectManager.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

VBrush* giu_whiteBrush = nullptr;
VBrush* giu_faceBrush = nullptr;
uint32_t giu_closeMfcDialogsMessage = 0;
uint32_t giu_closeMfcDialogMessage = 0;
uint32_t giu_searchNextReplaceMessage = 0;
uint32_t giu_searchReplaceMessage = 0;
uint32_t giu_searchReplaceAllMessage = 0;
uint32_t giu_searchMessage = 0;

namespace {

struct Values {
    zel_InfoManager* mainView = nullptr;
    giu_SearchDialog* searchDialog = nullptr;
    gi_ChangeManageInfo* changeOrderInfo = nullptr;
    vc_Collection<zel_UcTokenString> treeDefinitions;
    vc_Collection<zel_UcTokenString> spareTreeDefinitions;
    vc_Collection<zel_UcTokenString> preferredTreeDefinitions;
    int32_t appMode = 0;
    vc_String iconName{L"APPICON"};
    zel_PropertyObject* transferSource = nullptr;

    ~Values()
    {
        treeDefinitions.clearAndDestroy();
        spareTreeDefinitions.clearAndDestroy();
        preferredTreeDefinitions.clearAndDestroy();
    }
};

Values& values()
{
    static Values shared;
    return shared;
}

}  // namespace

giu_GuiContext& giu_GuiContext::instance()
{
    static giu_GuiContext* context = new giu_GuiContext();
    return *context;
}

zel_InfoManager* giu_GuiContext::mainView() const
{
    return values().mainView;
}

void giu_GuiContext::setMainView(zel_InfoManager* view)
{
    values().mainView = view;
}

VWindow* giu_GuiContext::dialogParent() const
{
    VNotifier& notifier = VNotifier::instance();
    if (notifier.hasModalStack()) {
        VWindow* top = notifier.modalTop();
        if (top != nullptr && notifier.isLive(top) && !top->isKindOf(zel_PopupDialog::classRecord()))
            return top;
    }
    return values().mainView;
}

void giu_GuiContext::beginBusy()
{
    VNotifier::instance().beginBusy();
}

void giu_GuiContext::endBusy()
{
    VNotifier::instance().endBusy();
}

bool giu_GuiContext::chooseFile(bool open, const vc_String& title, const vc_String& initialPath,
                                const vc_String& filter, vc_String& path)
{
    path = vc_String();
    ui::FileChoice choice;
    choice.open = open;
    choice.title = title.wstr();
    // The dialog shows the system's files: a stored path (a drawing's name,
    // a project's folder) is built with "\", which it would take for one
    // file name in the working folder.
    choice.initialPath = win::ToNativePath(initialPath.wstr());
    choice.filter = filter.wstr();
    VWindow* owner = dialogParent();
    std::wstring chosen;
    if (!ui::Core::instance().chooseFile(owner ? owner->topLevelWindow()->handle() : 0, choice, chosen))
        return false;
    if (open && !win::FileExists(chosen))
        return false;
    path = vc_String(chosen);
    return true;
}

bool giu_GuiContext::clipboardText(vc_String& text)
{
    std::wstring held;
    const bool has = ui::Core::instance().clipboardText(held);
    text = vc_String(held);
    return has;
}

giu_SearchDialog* giu_GuiContext::searchDialog() const
{
    return values().searchDialog;
}

void giu_GuiContext::setSearchDialog(giu_SearchDialog* dialog)
{
    values().searchDialog = dialog;
}

gi_ChangeManageInfo* giu_GuiContext::changeOrderInfo() const
{
    return values().changeOrderInfo;
}

void giu_GuiContext::setChangeOrderInfo(gi_ChangeManageInfo* info)
{
    values().changeOrderInfo = info;
}

vc_Collection<zel_UcTokenString>& giu_GuiContext::treeDefinitions()
{
    return values().treeDefinitions;
}

void giu_GuiContext::copyTreeDefinitions(vc_Collection<zel_UcTokenString>& target)
{
    target.clearAndDestroy();
    const vc_Collection<zel_UcTokenString>& source = values().treeDefinitions;
    for (std::uint32_t i = 0; i < source.count(); ++i)
        target.append(new zel_UcTokenString(*source.at(i)));
}

void giu_GuiContext::clearTreeDefinitions()
{
    values().treeDefinitions.clearAndDestroy();
}

void giu_GuiContext::addTreeDefinition(zel_UcTokenString* definition)
{
    if (definition != nullptr)
        values().treeDefinitions.append(definition);
}

vc_Collection<zel_UcTokenString>& giu_GuiContext::spareTreeDefinitions()
{
    return values().spareTreeDefinitions;
}

void giu_GuiContext::addSpareTreeDefinition(zel_UcTokenString* definition)
{
    if (definition != nullptr)
        values().spareTreeDefinitions.append(definition);
}

void giu_GuiContext::clearSpareTreeDefinitions()
{
    values().spareTreeDefinitions.clearAndDestroy();
}

vc_Collection<zel_UcTokenString>& giu_GuiContext::preferredTreeDefinitions()
{
    return values().preferredTreeDefinitions;
}

int32_t giu_GuiContext::appMode() const
{
    return values().appMode;
}

void giu_GuiContext::setAppMode(int32_t mode)
{
    values().appMode = mode;
}

const vc_String& giu_GuiContext::iconName() const
{
    return values().iconName;
}

void giu_GuiContext::setIconName(const vc_String& name)
{
    values().iconName = name;
}

zel_PropertyObject* giu_GuiContext::transferSource() const
{
    return values().transferSource;
}

void giu_GuiContext::setTransferSource(zel_PropertyObject* object)
{
    values().transferSource = object;
}

void giu_collectLinkableTypes(const vc_String& type, vc_Collection<vc_String>& result)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_ObjectManager* manager = context.objectManager();
    if (manager == nullptr)
        return;
    if (context.linkDependencies() == nullptr)
        manager->readLinkDependence();
    ow_DependencyTable* table = context.linkDependencies();
    if (table == nullptr)
        return;
    // The templates, one per type: default objects may be missing for a
    // type or stand several times for one.
    vc_Collection<zel_WorldObject> templates;
    manager->definitionObjects(templates);
    const zel_String partner(type.asChar());
    for (std::uint32_t i = 0; i < templates.count(); ++i) {
        zel_WorldObject* object = templates.at(i);
        if (object != nullptr && table->lookup(object->type(), partner) != 0)
            result.append(new vc_String(object->type().asChar()));
    }
}
