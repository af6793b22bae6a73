// The work-copy submenu of a property object's popup and the object command
// buttons of its dialog: show in the drawing, pan, preview, highlight, all
// graphics and the tree dialog.
#include "zel_PropertyObjectInfo.h"

#include "PClass.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_PopupUtil.h"
#include "giu_UserManagement.h"
#include "kit_Menu.h"
#include "kit_Object.h"
#include "kit_Window.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Settings.h"
#include "zel_GraphicManagementInfo.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_TreeDialog.h"
#include "zel_TreeView.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <memory>
#include <string>

namespace zel_PropertyObjectInfo_workcopy_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

// The work-copy entries in menu order; the last has no rights test.
const struct {
    const wchar_t* key;
    int (zel_PropertyObjectInfo::*handler)();
} kWorkCopyEntries[] = {
    {L"MENU_CHECK_OUT", &zel_PropertyObjectInfo::onCheckOut},
    {L"MENU_CHECK_IN", &zel_PropertyObjectInfo::onCheckIn},
    {L"MENU_CHECK_SYNC", &zel_PropertyObjectInfo::onCheckSync},
    {L"MENU_CHECK_IN_DWG", &zel_PropertyObjectInfo::onCheckInDrawing},
    {L"MENU_CHECK_COPY", &zel_PropertyObjectInfo::onCheckCopy},
    {L"MENU_DEL_LOCKS", &zel_PropertyObjectInfo::onDeleteLocks},
    {L"MENU_SET_LOCKS", &zel_PropertyObjectInfo::onSetLocks},
    {L"MENU_DEL_ACTIVECHECKOUT", &zel_PropertyObjectInfo::onDeleteActiveCheckOut},
};

// The current object of a dialog, the attached object of a menu builder.
zel_PropertyObject* shownObject(const zel_PropertyObjectInfo& info)
{
    return info.currentObject() != nullptr ? info.currentObject() : info.object();
}

// One operation of a popup utility made for the call.
int runOnUtil(zel_PropertyObjectInfo& info, int (giu_PopupUtil::*operation)(zel_PropertyObject*), bool busy)
{
    zel_PropertyObject* object = shownObject(info);
    if (object == nullptr)
        return 1;
    giu_PopupUtil util;
    if (busy)
        giu_GuiContext::instance().beginBusy();
    (util.*operation)(object);
    if (busy)
        giu_GuiContext::instance().endBusy();
    return 1;
}

// Whether the window's kit class, or one of its bases, has that name.
bool isKindOfName(const VObject* window, const char* name)
{
    if (window == nullptr)
        return false;
    for (const VClass* record = &window->classOf(); record != nullptr; record = record->base())
        if (record->name() == name)
            return true;
    return false;
}

// The deletion of the active check-out has no rights test of its own; it
// is off in a read-only session like the whole submenu.
bool isEntryAllowed(giu_UserManagement& rights, const wchar_t* key)
{
    if (std::wstring(key) == L"MENU_DEL_ACTIVECHECKOUT")
        return !ow_KernelState::instance().isReadOnly();
    return rights.isMenuAllowed(key);
}

bool isEntryAllowed(zel_PropertyObject* object, const wchar_t* key)
{
    if (object == nullptr || ow_KernelState::instance().isReadOnly())
        return false;
    giu_UserManagement rights(object);
    return isEntryAllowed(rights, key);
}

bool isOfClass(zel_PropertyObject* object, PClass* kind)
{
    return object != nullptr && object->is_instance_of(kind, 1);
}

// A chain of dialogs is never deeper than this; the walk stops there.
constexpr int kMaxChainDepth = 64;

}  // namespace zel_PropertyObjectInfo_workcopy_cpp

namespace zpow = zel_PropertyObjectInfo_workcopy_cpp;

VMenu* zel_PropertyObjectInfo::showPopupMenu(int x, int y, VMenu* menu, int show)
{
    if (menu == nullptr) {
        auto made = std::make_unique<VPopupMenu>();
        menu = made.get();
        ownedObjects().push_back(std::move(made));
    }
    if (settings::Quintar.on()) {
        zel_PropertyObject* shown = zpow::shownObject(*this);
        giu_UserManagement rights(shown);
        // Only a tree asks for the work-copy entries.
        const bool fromTree = zpow::isKindOfName(owner(), "zel_TreeView");
        if (shown != nullptr && ow_UtilityContext::instance().cadApplication() == nullptr &&
            giu_GuiContext::instance().appMode() != 1 && fromTree) {
            const bool readOnly = ow_KernelState::instance().isReadOnly();
            menu->addSeparator();
            VPopupMenu* work = menu->addSubmenu(zpow::text(L"MENU_WORK_COPY"), zpow::text(L"MENU_WORK_COPY_HELP"));
            for (const auto& entry : zpow::kWorkCopyEntries) {
                const auto handler = entry.handler;
                const wchar_t* key = entry.key;
                VMenuItem* item = work->addItem(zpow::text(key), [this, handler, key](VMenuItem&) {
                    // Asked again when chosen: the rights or the session may
                    // have changed since the menu was made.
                    if (zpow::isEntryAllowed(zpow::shownObject(*this), key))
                        (this->*handler)();
                });
                item->enable(zpow::isEntryAllowed(rights, key));
            }
            if (readOnly)
                menu->itemAt(menu->count() - 1)->enable(false);
        }
    }
    return zel_PersistentObjectInfo::showPopupMenu(x, y, menu, show);
}

int zel_PropertyObjectInfo::onCheckOut()
{
    return zpow::runOnUtil(*this, &giu_PopupUtil::checkOut, false);
}

int zel_PropertyObjectInfo::onCheckIn()
{
    return zpow::runOnUtil(*this, &giu_PopupUtil::checkIn, false);
}

int zel_PropertyObjectInfo::onCheckSync()
{
    return zpow::runOnUtil(*this, &giu_PopupUtil::checkSync, false);
}

int zel_PropertyObjectInfo::onCheckInDrawing()
{
    return zpow::runOnUtil(*this, &giu_PopupUtil::checkInDrawing, false);
}

int zel_PropertyObjectInfo::onCheckCopy()
{
    return zpow::runOnUtil(*this, &giu_PopupUtil::checkCopy, false);
}

int zel_PropertyObjectInfo::onDeleteLocks()
{
    return zpow::runOnUtil(*this, &giu_PopupUtil::deleteLocks, true);
}

int zel_PropertyObjectInfo::onSetLocks()
{
    return zpow::runOnUtil(*this, &giu_PopupUtil::setLocks, true);
}

int zel_PropertyObjectInfo::onDeleteActiveCheckOut()
{
    return zpow::runOnUtil(*this, &giu_PopupUtil::deleteActiveCheckOut, false);
}

// ----- the object command buttons -----------------------------------------------------------------

void zel_PropertyObjectInfo::bindObjectCommandButtons()
{
    const struct {
        const wchar_t* name;
        void (zel_PropertyObjectInfo::*handler)();
    } buttons[] = {
        {L"viewobjectindrawing", &zel_PropertyObjectInfo::onViewInDrawing},
        {L"panobject", &zel_PropertyObjectInfo::onPanObject},
        {L"openwithviewer", &zel_PropertyObjectInfo::onPreview},
        {L"highlightobjects", &zel_PropertyObjectInfo::onHighlightObjects},
        {L"allgraphics", &zel_PropertyObjectInfo::onAllGraphics},
        {L"treebutton", &zel_PropertyObjectInfo::onTreeButton},
    };
    for (const auto& b : buttons) {
        auto* button = kit_cast<VButton>(findControl(b.name));
        if (button == nullptr)
            continue;
        const auto handler = b.handler;
        button->uponClick([this, handler]() { (this->*handler)(); });
    }
}

void zel_PropertyObjectInfo::onViewInDrawing()
{
    runDrawingCommand(false);
}

void zel_PropertyObjectInfo::onPanObject()
{
    runDrawingCommand(true);
}

void zel_PropertyObjectInfo::runDrawingCommand(bool pan)
{
    disableOtherWindows();
    zel_PropertyObject* current = zpow::shownObject(*this);
    int result = 0;
    // A CAD-side graphic is zoomed to itself, an object with graphics to
    // its graphics.
    if (zpow::isOfClass(current, PClassObject<zel_XObjectGraphic>::Pointer()) ||
        zpow::isOfClass(current, PClassObject<zel_ObjectWithGraphic>::Pointer())) {
        if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
            result = commands->showInDrawing(
                pan ? VirtualCmdSystem::DrawingView::Pan : VirtualCmdSystem::DrawingView::Zoom, current, false);
    }
    finishObjectCommand(result);
}

void zel_PropertyObjectInfo::onPreview()
{
    zel_PropertyObject* current = zpow::shownObject(*this);
    if (current == nullptr)
        return;
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->showInDrawing(VirtualCmdSystem::DrawingView::Preview, current, false);
}

void zel_PropertyObjectInfo::onHighlightObjects()
{
    disableOtherWindows();
    int result = 0;
    if (auto* tree = kit_cast<zel_TreeView>(findControl(L"treeview"))) {
        if (zel_PropertyObject* selected = tree->selectedObject()) {
            if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
                result = commands->showInDrawing(VirtualCmdSystem::DrawingView::Highlight, selected, false);
        }
        tree->setFocus();
    }
    finishObjectCommand(result);
}

void zel_PropertyObjectInfo::onAllGraphics()
{
    zel_PropertyObject* current = zpow::shownObject(*this);
    if (!zpow::isOfClass(current, PClassObject<zel_WorldObject>::Pointer())) {
        // The tree may have led to an object that has no graphic entries
        // (a definition, a table line): the user is told why nothing opens.
        if (current != nullptr)
            if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
                view->infoBox(nullptr, zel_LangInterface::langStr(L"INFO_OBJECT_HAS_NO_GRAPHICS").wstr().c_str(),
                              zel_MessageArgs());
        return;
    }
    auto slides = std::make_unique<zel_GraphicManagementInfo>(this);
    slides->open(current, vc_String());
}

void zel_PropertyObjectInfo::onTreeButton()
{
    if (giu_GuiContext::instance().appMode() == 1 || m_rootObject == nullptr)
        return;
    auto tree = std::make_unique<zel_TreeDialog>(this);
    tree->loadTreeDialog(m_rootObject);
}

void zel_PropertyObjectInfo::finishObjectCommand(int result)
{
    if (result == 4)
        closeDialogChain();
    else
        enableOtherWindows();
}

void zel_PropertyObjectInfo::closeDialogChain()
{
    VWindow* mainView = giu_GuiContext::instance().mainView();
    VWindow* last = this;
    for (int depth = 0; depth < zpow::kMaxChainDepth; ++depth) {
        VWindow* parent = last->parentWindow();
        if (parent == nullptr || parent == mainView)
            break;
        last = parent;
    }
    last->close();
}
