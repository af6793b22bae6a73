// The check-in and check-out commands of the tree windows and the table
// view: the check dialogs, and the check-out marks and write protection of
// object trees.
#include "giu_PopupUtil.h"

#include "PClass.h"
#include "giu_CheckDialogs.h"
#include "giu_GuiContext.h"
#include "ow_Document.h"
#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_UpdateManager.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace giu_PopupUtil_checkout_cpp {

constexpr int kKindDrawing = 5;
constexpr int kKindDocument = 8;

// The read-only attribute of a document's file; a missing file is left
// alone, and a change the file system refuses is ignored.
void setFileReadOnly(zel_PropertyObject* object, bool readOnly)
{
    const int kind = object->kindCode();
    if ((kind != kKindDrawing && kind != kKindDocument) ||
        !object->is_instance_of(PClassObject<ow_Document>::Pointer(), 1))
        return;
    const std::wstring path = static_cast<ow_Document*>(object)->filePath().asWChar();
    if (path.empty() || !win::FileExists(path))
        return;
    if (readOnly == win::IsFileReadOnly(path))
        return;
    if (readOnly) {
        win::SetFileReadOnly(path);
        return;
    }
    std::error_code error;
    std::filesystem::permissions(win::ToOsPath(path), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, error);
}

}  // namespace giu_PopupUtil_checkout_cpp

namespace gco = giu_PopupUtil_checkout_cpp;

int giu_PopupUtil::runCheckDialog(zel_PropertyObject* object, bool checkOutDialog, int mode, bool flag,
                                  zel_PropertyObject* drawing)
{
    if (object == nullptr)
        return 1;
    // The layer's own dialogs serve both settings of USE_OLD_CHECK_IN_CHECK_OUT:
    // the main view has no check dialog of its own.
    std::unique_ptr<giu_CheckInOutDialog> dialog =
        giu_CheckDialogs::layerDialogs().newOwnDialog(giu_GuiContext::instance().dialogParent(), checkOutDialog);
    ow_KernelState& kernel = ow_KernelState::instance();
    kernel.setOldCheckInOut(true);
    if (dialog != nullptr) {
        if (checkOutDialog)
            dialog->checkOut(object, flag, mode != 0);
        else
            dialog->checkIn(object, mode, drawing);
    }
    dialog.reset();
    kernel.setOldCheckInOut(false);
    return 1;
}

int giu_PopupUtil::checkOut(zel_PropertyObject* object)
{
    return runCheckDialog(object, true, 0, object != nullptr && object->kindCode() == gco::kKindDrawing, nullptr);
}

int giu_PopupUtil::checkCopy(zel_PropertyObject* object)
{
    return runCheckDialog(object, true, 1, object != nullptr && object->kindCode() == gco::kKindDrawing, nullptr);
}

int giu_PopupUtil::checkIn(zel_PropertyObject* object)
{
    return runCheckDialog(object, false, 0, false, nullptr);
}

int giu_PopupUtil::checkSync(zel_PropertyObject* object)
{
    return runCheckDialog(object, false, 1, false, nullptr);
}

int giu_PopupUtil::checkInDrawing(zel_PropertyObject* object)
{
    if (object == nullptr)
        return 1;
    return runCheckDialog(object->project(), false, 1, false, object);
}

int giu_PopupUtil::changeLocks(zel_PropertyObject* object, bool lock)
{
    if (object == nullptr)
        return 1;
    vc_Collection<zel_PropertyObject> objects;
    object->collectSubObjectsDeep(objects, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE | ow_LinkKind::GRAPHIC,
                                  zel_TypeNumberList(), zel_TypeNumberList(), 0);
    objects.append(object);
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* each = objects.at(i);
        const bool readOnly = each->isReadOnly();
        const bool marked = each->hasCheckOutMark();
        ++m_lockObjectsLooked;
        if (lock ? (readOnly && marked) : !(readOnly || marked))
            continue;
        ++m_lockObjectsChanged;
        gco::setFileReadOnly(each, lock);
        each->setCheckOutMark(lock);
        each->setWriteProtected(lock);
        zel_UpdateManager::instance()->propertyChanged(each, "dummy", "d1", "d2", 0);
    }
    return 1;
}

void giu_PopupUtil::tellLockChanges(bool lock) const
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    const auto text = [](const wchar_t* key) { return zel_LangInterface::langStr(vc_String(key)).wstr(); };
    const std::wstring title = text(lock ? L"MENU_SET_LOCKS" : L"MENU_DEL_LOCKS");
    const std::wstring format = text(lock ? L"INFO_LOCKS_SET" : L"INFO_LOCKS_REMOVED");
    view->infoBox(title.c_str(), format.c_str(), zel_MessageArgs::of(m_lockObjectsChanged, m_lockObjectsLooked));
}

int giu_PopupUtil::deleteLocks(zel_PropertyObject* object)
{
    return changeLocks(object, false);
}

int giu_PopupUtil::setLocks(zel_PropertyObject* object)
{
    return changeLocks(object, true);
}

int giu_PopupUtil::deleteActiveCheckOut(zel_PropertyObject* object)
{
    if (object == nullptr)
        return 1;
    vc_Collection<zel_PropertyObject> objects;
    object->collectSubObjectsDeep(objects, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                  zel_TypeNumberList(), 0);
    objects.append(object);
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        objects.at(i)->setActiveCheckOut(false);
    return 1;
}
