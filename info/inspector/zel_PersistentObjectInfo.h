#pragma once
// zel_PersistentObjectInfo: the base of the information objects that stand
// for one persistent object. Such an object is used either as a dialog (a
// derived class loads its layout, binds the object with bindObject, runs
// modally and stores on OK) or only as the builder of the object's popup
// menu, for which the popup utility attaches the object without any layout
// (attachObject), hands itself over and asks for the menu.
//
// The OK protocol: okPressed stores the controls once through storeValues
// (as the derived class overrides it), then closes accepted. Derived
// classes override storeValues and showValues and call these at their end.

#include "vc_Collection.h"
#include "zel_InfoObject.h"

class VMenu;
class giu_PopupUtil;
class zel_PersistentObject;
class zel_PropertyObject;

class zel_PersistentObjectInfo : public zel_InfoObject {
    V_CLASS(zel_PersistentObjectInfo)
public:
    zel_PersistentObjectInfo();
    explicit zel_PersistentObjectInfo(VWindow* owner);
    ~zel_PersistentObjectInfo() noexcept override;

    // Keeps the menu (and tracks it at x, y when show is not 0); without a
    // menu a new empty one is made, kept and answered.
    virtual VMenu* showPopupMenu(int x, int y, VMenu* menu, int show);

    // The popup utility that made this information object (not owned).
    virtual void setPopupUtil(giu_PopupUtil* util) { m_popupUtil = util; }
    giu_PopupUtil* popupUtil() const { return m_popupUtil; }
    // Whether that popup utility was opened on several objects; false
    // without one.
    bool popupHasSelection() const;

    // ===== the shown object and its menus =====
    // Sets the shown object when the object is a property object.
    virtual void setObject(zel_PersistentObject* object);
    // The menu for several selected objects: nothing on this base; the
    // selection is a copy and goes with the call.
    virtual void showSelectionPopupMenu(int x, int y, VMenu* menu, int show, vc_Collection<zel_PropertyObject> objects);
    // Copies the controls into the object (applyValues here) and shows them
    // (fillControls here); derived classes call these at their end.
    virtual void storeValues();
    virtual void showValues();
    // Stores once, then closes accepted (also when accepted before).
    void okPressed() override;
    // The object and the standard controls of the loaded layout.
    void bindObject(zel_PropertyObject* object);
    // The object only, no control: the binding of a menu builder.
    void attachObject(zel_PropertyObject* object);
    zel_PersistentObject* persistentObject() const { return m_persistentObject; }
    void setPersistentObject(zel_PersistentObject* object) { m_persistentObject = object; }

private:
    giu_PopupUtil* m_popupUtil = nullptr;
    zel_PersistentObject* m_persistentObject = nullptr;
};
