#pragma once
// zel_PersistentObjectInfo: the base of the information objects of persistent
// objects. It records the popup utility that made it, so that the popup
// entries can tell whether the popup was opened on several objects, and it
// hands a popup on to the information object's base, which keeps the menu.

#include "zel_InfoObject.h"

class VMenu;
class giu_PopupUtil;

class zel_PersistentObjectInfo : public zel_InfoObject {
    V_CLASS(zel_PersistentObjectInfo)
public:
    zel_PersistentObjectInfo();
    explicit zel_PersistentObjectInfo(VWindow* owner);
    ~zel_PersistentObjectInfo() noexcept override;

    // Keeps the menu (and tracks it at x, y when show is not 0); the menu.
    virtual VMenu* showPopupMenu(int x, int y, VMenu* menu, int show);

    // The popup utility that made this information object (not owned).
    void setPopupUtil(giu_PopupUtil* util) { m_popupUtil = util; }
    giu_PopupUtil* popupUtil() const { return m_popupUtil; }
    // Whether that popup utility was opened on several objects; false
    // without one.
    bool isSeveralPopup() const;

private:
    giu_PopupUtil* m_popupUtil = nullptr;
};
