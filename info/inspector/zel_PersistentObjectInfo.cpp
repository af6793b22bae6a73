// The base of the information objects of persistent objects.
#include "zel_PersistentObjectInfo.h"

#include "giu_PopupUtil.h"
#include "kit_Menu.h"
#include "zel_PropertyObject.h"

#include <memory>

V_CLASS_DEFINE(zel_PersistentObjectInfo, zel_InfoObject)

zel_PersistentObjectInfo::zel_PersistentObjectInfo() = default;

zel_PersistentObjectInfo::zel_PersistentObjectInfo(VWindow* owner) : zel_InfoObject(owner) {}

zel_PersistentObjectInfo::~zel_PersistentObjectInfo() noexcept = default;

VMenu* zel_PersistentObjectInfo::showPopupMenu(int x, int y, VMenu* menu, int show)
{
    if (menu == nullptr) {
        // The dialog keeps the menu it made.
        auto made = std::make_unique<VPopupMenu>();
        menu = made.get();
        ownedObjects().push_back(std::move(made));
    }
    zel_InfoObject::popupMenu(x, y, menu, show != 0);
    return menu;
}

bool zel_PersistentObjectInfo::popupHasSelection() const
{
    return m_popupUtil != nullptr && m_popupUtil->isSeveralObjects();
}

void zel_PersistentObjectInfo::setObject(zel_PersistentObject* object)
{
    if (object == nullptr) {
        zel_InfoObject::setObject(nullptr);
        return;
    }
    if (object->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1))
        zel_InfoObject::setObject(static_cast<zel_PropertyObject*>(object));
}

void zel_PersistentObjectInfo::showSelectionPopupMenu(int, int, VMenu*, int, vc_Collection<zel_PropertyObject>) {}

void zel_PersistentObjectInfo::storeValues()
{
    applyValues();
}

void zel_PersistentObjectInfo::showValues()
{
    fillControls();
}

void zel_PersistentObjectInfo::okPressed()
{
    // Every press stores exactly once: the base closes without storing
    // because the run is marked accepted first.
    storeValues();
    setAccepted(1);
    zel_InfoObject::okPressed();
}

void zel_PersistentObjectInfo::bindObject(zel_PropertyObject* object)
{
    m_persistentObject = object;
    bindStandardControls(object);
    showValues();
}

void zel_PersistentObjectInfo::attachObject(zel_PropertyObject* object)
{
    m_persistentObject = object;
    zel_InfoObject::setObject(object);
}
