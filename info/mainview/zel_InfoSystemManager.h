#pragma once
// zel_InfoSystemManager: the information-system operations with their
// working behaviour. Message boxes and questions go to the installed boxes
// (mi_MessageBoxes), which the manager owns; without them they answer 0,
// false or an empty text. The boxes are a service of their own: whether
// they are installed changes nothing of the outside implementation's road.
//
// Switches. Per dialog a per-user value "INVOKE_OLD_<word>" chooses between
// the outside implementation ("0", or no value) and the layer's own dialog
// (any other value). The outside one is used only when one is installed;
// without it the operations answer null, 0 or false and the callers use the
// layer's own dialog where they have one.

#include "zel_InfoManager.h"

#include <memory>

class giu_PopupUtil;
class zel_NewObjectManagerInfo;

class zel_InfoSystemManager : public zel_InfoManager {
    V_CLASS(zel_InfoSystemManager)
public:
    zel_InfoSystemManager();
    explicit zel_InfoSystemManager(bool topLevel);
    ~zel_InfoSystemManager() override;

    using zel_InfoManager::askText;
    using zel_InfoManager::askWithButtons;
    using zel_InfoManager::askWithButtonsDefault;
    using zel_InfoManager::askYesNo;
    using zel_InfoManager::askYesNoDefaultNo;
    using zel_InfoManager::askYesNoPlain;
    using zel_InfoManager::errorBox;
    using zel_InfoManager::errorBoxCaption;
    using zel_InfoManager::infoBox;
    using zel_InfoManager::warningBox;

    // The manager owns the boxes from then on (a second one replaces and
    // deletes the first).
    void setMessageBoxes(mi_MessageBoxes* boxes) override;
    mi_MessageBoxes* messageBoxes() override { return m_boxes; }
    // The manager owns the implementation from then on (a second one
    // replaces and deletes the first).
    void setMfcInfoSystem(mi_MFCInfoSystem* system) override;
    mi_MFCInfoSystem* mfcInfoSystem() override { return m_mfc; }
    int registerMfcWindow(std::uintptr_t window, int showCode) override;

    int messageBoxButtons(const wchar_t* text, const wchar_t* title, const wchar_t* button1, const wchar_t* button2,
                          const wchar_t* button3, int sixth) override;
    int messageBoxButtonsWithCheck(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                   const wchar_t* button2, const wchar_t* button3, const wchar_t* checkText) override;
    int messageBox(const wchar_t* text, const wchar_t* caption, int flags) override;
    int errorBox(const wchar_t* format, const zel_MessageArgs& args) override;
    int warningBox(const wchar_t* format, const zel_MessageArgs& args) override;
    int errorBoxCaption(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override;
    int infoBox(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override;
    bool askYesNo(bool defaultYes, const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override;
    bool askYesNoDefaultNo(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override;
    bool askYesNoPlain(const wchar_t* format, const zel_MessageArgs& args) override;
    int askWithButtonsDefault(bool threeButtons, const wchar_t* title, const wchar_t* button1, const wchar_t* button2,
                              const wchar_t* button3, int defaultButton, const wchar_t* format,
                              const zel_MessageArgs& args) override;
    int askWithButtons(bool threeButtons, const wchar_t* title, const wchar_t* button1, const wchar_t* button2,
                       const wchar_t* button3, const wchar_t* format, const zel_MessageArgs& args) override;
    zel_UcString askText(bool& confirmed, const wchar_t* caption, const wchar_t* defaultText, const wchar_t* format,
                         const zel_MessageArgs& args) override;

    // ===== the information system manager =====
    // Hands the outside implementation its forward request; nothing without one.
    void forwardToOutside();

    // Popup menus, filled by the manager's popup builder (made at the first
    // request and kept). With a CAD application attached, showObjectInfo
    // flushes the pending change notices once the menu is filled, before it
    // is shown. showObjectsInfo skips an empty collection and one whose
    // first object is no longer stored; otherwise it selects the first object
    // in the command system's project tree and hands it to the CAD
    // application, when one is attached, before the information is shown.
    void showObjectInfo(zel_PropertyObject* object) override;
    void showObjectsInfo(vc_Collection<zel_PropertyObject>* objects) override;
    void fillPopupMenu(VWindow* window, VPopupMenu* menu, zel_PropertyObject* object) override;
    void fillCollectionPopupMenu(VWindow* window, VPopupMenu* menu,
                                 vc_Collection<zel_PropertyObject>* objects) override;
    void fillPopupMenuList(VWindow* window, VPopupMenu* menu, vc_Collection<zel_PropertyObject> objects) override;
    // The popup builder's menu mode and second state value; 0 before the
    // first popup menu.
    int popupMenuMode() override;
    int popupMenuValue() override;
    giu_PopupUtil* popupUtil() const { return m_popupUtil.get(); }

    // "INVOKE_OLD_OBJECT_EDITOR": the outside input form and editor, or the
    // layer's dialog of a project, a drawing or a plant object. skipInputForm
    // leaves the outside input form out (unless the editor asks for it).
    bool editObject(zel_PropertyObject* object, int mode, int skipInputForm) override;
    // "INVOKE_OLD_TABLE_DIALOG".
    void* newTableDialogWithMode(int mode) override;
    void* newTableDialog() override;
    // "INVOKE_OLD_SETVISIBILITY_DLG".
    void* setVisibilityDialog() override;
    // The outside implementation's open visibility and rights dialogs,
    // whatever the switch (one opened before the switch changed is open too).
    void* findOpenVisibilityDialog() override;
    void closeFoundVisibilityDialog(void* dialog) override;
    void* findOpenRightsDialog() override;
    void closeFoundRightsDialog(void* dialog) override;
    // The outside dialogs without a switch, and their release operations.
    void deleteTableDialog(void* dialog) override;
    void* newDefaultGraphicDialog() override;
    void deleteDefaultGraphicDialog(void* dialog) override;
    void* newGraphicSearchDialog() override;
    void deleteGraphicSearchDialog(void* dialog) override;
    zel_ObjectViewer* newObjectViewer() override;

    // "INVOKE_OLD_OBJECT_MANAGER" "0" or no value, with an outside
    // implementation installed: the outside object manager, given the value
    // of setInfoSystemValue first (which then goes back to -1). "1", or "0"
    // and no value without one: the layer's object manager on the session's
    // object manager (that of the definition database when none is
    // registered), kept for later calls; a call made while it runs opens a
    // further one, kept until the outer call ends. Other values: nothing.
    void objectManager(vc_Collection<zel_PropertyObject>* result, const vc_String& typeCode,
                       const zel_UcTokenString& texts, bool flag1, zel_PropertyObject* object, bool flag2) override;
    void setInfoSystemValue(int value) override { m_objectManagerValue = value; }
    int infoSystemValue() const { return m_objectManagerValue; }
    // Deletes the kept object manager, then tells the outside implementation.
    void closeInfoSystem() override;
    zel_NewObjectManagerInfo* objectManagerDialog() const { return m_objectManagerDialog; }
    bool objectManagerIdle() const { return m_objectManagerIdle; }

private:
    // The outside implementation when the switch chooses it ("0" or no
    // value) and one is installed; else null.
    mi_MFCInfoSystem* outsideFor(const wchar_t* switchName) const;
    bool ownEditor(zel_PropertyObject* object);
    giu_PopupUtil& popupBuilder(VWindow* window);

    std::unique_ptr<giu_PopupUtil> m_popupUtil;
    bool m_flushAfterFill = false;
    zel_NewObjectManagerInfo* m_objectManagerDialog = nullptr;
    bool m_objectManagerIdle = true;
    int m_objectManagerValue = -1;

private:
    int box(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args, int flags);

    mi_MFCInfoSystem* m_mfc = nullptr;
    mi_MessageBoxes* m_boxes = nullptr;
};
