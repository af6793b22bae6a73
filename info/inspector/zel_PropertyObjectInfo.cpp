// The information object of property objects: the work-copy submenu of its
// popup and the change observer of its dialog.
#include "zel_PropertyObjectInfo.h"

#include "giu_GuiContext.h"
#include "giu_PopupUtil.h"
#include "giu_UserManagement.h"
#include "kit_Menu.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "vc_Environment.h"
#include "zel_LangInterface.h"
#include "zel_LabelDialog.h"
#include "zel_TableLine.h"
#include "zel_TreeView.h"

#include <cstdint>
#include <string>

V_CLASS_DEFINE(zel_PropertyObjectInfo, zel_PersistentObjectInfo)

namespace zel_PropertyObjectInfo_cpp {

bool isKindOfName(const VObject* window, const char* name)
{
    if (window == nullptr)
        return false;
    for (const VClass* record = &window->classOf(); record != nullptr; record = record->base())
        if (record->name() == name)
            return true;
    return false;
}

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

// The work-copy entries in menu order.
const wchar_t* const kWorkCopyKeys[] = {L"MENU_CHECK_OUT",    L"MENU_CHECK_IN",   L"MENU_CHECK_SYNC",
                                        L"MENU_CHECK_IN_DWG", L"MENU_CHECK_COPY", L"MENU_DEL_LOCKS",
                                        L"MENU_SET_LOCKS",    L"MENU_DEL_ACTIVECHECKOUT"};

}  // namespace zel_PropertyObjectInfo_cpp

namespace zpoi = zel_PropertyObjectInfo_cpp;

zel_PropertyObjectInfo::zel_PropertyObjectInfo() = default;

zel_PropertyObjectInfo::zel_PropertyObjectInfo(VWindow* owner) : zel_PersistentObjectInfo(owner) {}

zel_PropertyObjectInfo::~zel_PropertyObjectInfo() noexcept
{
    deleteTableLines();
    // The tree view goes with the loaded dialog, after this object.
    if (m_treeView != nullptr)
        m_treeView->setSelectionHandler(nullptr, nullptr);
}

VMenu* zel_PropertyObjectInfo::showPopupMenu(int x, int y, VMenu* menu, int show)
{
    zel_PropertyObject* shown = object();
    const bool workCopies = vc_Environment::getEnvironment(L"QUINTAR") == vc_String(L"ON") && shown != nullptr &&
                            ow_UtilityContext::instance().cadApplication() == nullptr &&
                            giu_GuiContext::instance().appMode() != 1 && zpoi::isKindOfName(owner(), "zel_TreeView");
    if (menu != nullptr && workCopies) {
        const bool readOnly = ow_KernelState::instance().isReadOnly();
        menu->addSeparator();
        VPopupMenu* work = menu->addSubmenu(zpoi::text(L"MENU_WORK_COPY"), zpoi::text(L"MENU_WORK_COPY_HELP"));
        giu_UserManagement rights(shown);
        for (const wchar_t* key : zpoi::kWorkCopyKeys) {
            VMenuItem* item = work->addItem(zpoi::text(key), [this, key](VMenuItem&) { runWorkCopy(key); });
            if (std::wstring(key) == L"MENU_DEL_ACTIVECHECKOUT")
                item->enable(!readOnly);
            else
                item->enable(rights.isMenuAllowed(key));
        }
        if (readOnly)
            menu->itemAt(menu->count() - 1)->enable(false);
    }
    return zel_PersistentObjectInfo::showPopupMenu(x, y, menu, show);
}

void zel_PropertyObjectInfo::runWorkCopy(const wchar_t* key)
{
    zel_PropertyObject* shown = object();
    if (shown == nullptr)
        return;
    // The rights are asked again now that the entry is chosen.
    giu_UserManagement rights(shown);
    const std::wstring k(key);
    if (k != L"MENU_DEL_ACTIVECHECKOUT" && !rights.isMenuAllowed(key))
        return;
    giu_PopupUtil& util = popupUtil() != nullptr ? *popupUtil() : giu_PopupUtil::shared();
    if (k == L"MENU_CHECK_OUT")
        util.checkOut(shown);
    else if (k == L"MENU_CHECK_IN")
        util.checkIn(shown);
    else if (k == L"MENU_CHECK_SYNC")
        util.checkSync(shown);
    else if (k == L"MENU_CHECK_IN_DWG")
        util.checkInDrawing(shown);
    else if (k == L"MENU_CHECK_COPY")
        util.checkCopy(shown);
    else if (k == L"MENU_DEL_LOCKS")
        util.deleteLocks(shown);
    else if (k == L"MENU_SET_LOCKS")
        util.setLocks(shown);
    else
        util.deleteActiveCheckOut(shown);
}

bool zel_PropertyObjectInfo::objectsChanged(const vc_Collection<vc_LinkAction>&,
                                            const vc_Collection<vc_ChangeAction>& changes,
                                            const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>& deletes)
{
    for (std::uint32_t i = 0; i < deletes.count(); ++i) {
        const vc_Action* gone = deletes.at(i);
        if (gone == nullptr)
            continue;
        const void* address = gone->keptAddress();
        forgetTakenObject(address);
        if (m_rootObject != nullptr && address == m_rootObject) {
            // The object the dialog was opened for is gone: nothing of it
            // may be written back any more.
            m_rootObject = nullptr;
            m_currentObject = nullptr;
            zel_InfoObject::setObject(nullptr);
            deleteTableLines();
            if (loadedDialog() != nullptr)
                zel_InfoObject::cancelPressed();
            return true;
        }
        if (m_currentObject != nullptr && address == m_currentObject) {
            m_currentObject = nullptr;
            deleteTableLines();
            if (m_rootObject != nullptr) {
                setObject(m_rootObject);
                selectRootInTree();
            }
        }
    }
    bool currentChanged = false;
    for (std::uint32_t i = 0; i < changes.count() && !currentChanged; ++i)
        currentChanged = changes.at(i) != nullptr && m_currentObject != nullptr &&
                         changes.at(i)->keptAddress() == m_currentObject;
    if (currentChanged && m_tableView != nullptr) {
        m_tableState = 0;
        writeBackTable();
        fillTable(true);
    }
    // A deletion may have taken the shown object: its controls are not read
    // again then.
    if (loadedDialog() != nullptr && object() != nullptr && deletes.count() == 0)
        fillControls();
    return true;
}

bool zel_PropertyObjectInfo::updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                                            const vc_Collection<vc_ChangeAction>& changes,
                                            const vc_Collection<vc_Action>& created,
                                            const vc_Collection<vc_DeleteAction>& deletes)
{
    if (context == nullptr)
        return false;
    return static_cast<zel_PropertyObjectInfo*>(context)->objectsChanged(links, changes, created, deletes);
}
