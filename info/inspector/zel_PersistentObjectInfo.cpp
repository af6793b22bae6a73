// The base of the information objects of persistent objects.
#include "zel_PersistentObjectInfo.h"

#include "giu_PopupUtil.h"
#include "kit_Menu.h"

V_CLASS_DEFINE(zel_PersistentObjectInfo, zel_InfoObject)

zel_PersistentObjectInfo::zel_PersistentObjectInfo() = default;

zel_PersistentObjectInfo::zel_PersistentObjectInfo(VWindow* owner) : zel_InfoObject(owner) {}

zel_PersistentObjectInfo::~zel_PersistentObjectInfo() noexcept = default;

VMenu* zel_PersistentObjectInfo::showPopupMenu(int x, int y, VMenu* menu, int show)
{
    zel_InfoObject::popupMenu(x, y, menu, show != 0);
    return menu;
}

bool zel_PersistentObjectInfo::isSeveralPopup() const
{
    return m_popupUtil != nullptr && m_popupUtil->isSeveralObjects();
}
