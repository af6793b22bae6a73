#pragma once
// zel_Dialog: the base of every dialog of the information layer. A kit
// dialog that remembers its window placement per dialog name as a per-user
// value ("DLG_" and the name: x;y;w;h of the outer frame, width and height
// negated for a maximized window) and restores it inside the screens; that
// moves and sizes registered controls when it is resized, by four
// percentages per control; and that keeps further per-dialog user values
// ("DLG_", the name, "_" and a key).
//
// zel_PopupDialog: a tiny dialog that exists only to pop up the menu of one
// object at the mouse position.
//
// Everything runs on the user-interface thread.

#include "kit.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_PropertyObject.h"

#include <cstdint>

class zel_PropertyObject;

// One resize rule: the fractions of the dialog's size change added to the
// control's position and size, and the control's frame at the reference size.
struct ResizeData {
    VWindow* control = nullptr;  // not owned
    double moveX = 0;
    double moveY = 0;
    double growWidth = 0;
    double growHeight = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class zel_Dialog : public VDialog {
    V_CLASS(zel_Dialog)
public:
    // For the class table's creator: no window yet, the change values 0.
    zel_Dialog();
    zel_Dialog(const VFrame& frame, VWindow* parent, std::uint32_t style);
    // The kit's dialog style, and child windows kept out of the dialog's own painting.
    zel_Dialog(const VFrame& frame, VWindow* parent, const vc_String& title);
    ~zel_Dialog() override;

    void setResizable(bool on) { m_resizable = on; }
    bool isResizable() const { return m_resizable; }
    void setPlacementName(const vc_String& name) { m_placementName = name; }
    const vc_String& placementName() const { return m_placementName; }
    // A dialog inside a host window of the CAD application; no code of the
    // system embeds one.
    void setEmbedded(bool on, std::uint64_t host)
    {
        m_embedded = on;
        m_host = host;
    }
    bool isEmbedded() const { return m_embedded; }

    // Places the dialog where its name's value says (within the screens),
    // or centres it over its parent, and shows it; update repaints it at once.
    void restorePlacement(bool update);
    // Percentages as whole numbers (100 is the whole change); a null control
    // is ignored. The rule keeps the control's current frame.
    void addResizeRule(VWindow* control, int moveX, int moveY, int growWidth, int growHeight);
    // The same for the descendant window of that name; nothing when none.
    void addResizeRuleByName(const vc_String& name, int moveX, int moveY, int growWidth, int growHeight);
    // The four percentages of the control's first rule.
    void setResizeRule(VWindow* control, int moveX, int moveY, int growWidth, int growHeight);
    // Re-bases the control's first rule on its current frame: with apply the
    // control is moved by the rule at once, else its frame counts as resized.
    void updateResizeRule(VWindow* control, bool apply);
    void applyResizeRules(int widthChange, int heightChange);
    // The dialog's own values under "DLG_" + name + "_" + key; nothing
    // without a name (getUserValue then yields an empty text).
    void setUserValue(const vc_String& key, const vc_String& text);
    void getUserValue(const vc_String& key, vc_String& out);
    // Centres the dialog over window, or over its parent or owner when null.
    void centreOverParent(VWindow* window);
    // Beside its parent window instead of over it (a dialog that works for
    // what its parent shows, which stays in sight): on the parent's right
    // where the work area has room for it, else on its left, else at the
    // edge of the work area on the side with more room; its top at the
    // parent's top, kept within the work area. Without a parent, or for a
    // dialog within another window, it is centred as always.
    void placeBesideParent();
    // Whether restorePlacement places the dialog beside its parent rather
    // than over it (a dialog without a stored place).
    void setPlacedBesideParent(bool on) { m_besideParent = on; }

    const vc_Collection<ResizeData>& resizeRules() const { return m_rules; }
    int32_t referenceWidth() const { return m_referenceWidth; }
    int32_t referenceHeight() const { return m_referenceHeight; }
    int32_t widthChange() const { return m_widthChange; }
    int32_t heightChange() const { return m_heightChange; }

    // The kit's modal run; inside a CAD host the host's interface is locked and its window disabled while
    // the dialog runs (zel_HostModalRun), and given back however the run ends. Every dialog of the
    // information layer runs through here.
    int modal();
    int sizeChanged(int width, int height) override;
    // The kit's close (the modal run ends, the window hides), then the
    // placement is saved.
    int close() override;
    int layoutChildren(int width, int height, int flag) override;

private:
    vc_Collection<ResizeData> m_rules;
    int32_t m_referenceWidth = -1;
    int32_t m_referenceHeight = -1;
    int32_t m_widthChange = 0;
    int32_t m_heightChange = 0;
    bool m_resizable = false;
    bool m_embedded = false;
    bool m_besideParent = false;
    vc_String m_placementName;
    std::uint64_t m_host = 0;
};

class zel_PopupDialog : public zel_Dialog {
    V_CLASS(zel_PopupDialog)
public:
    // For the class table's creator.
    zel_PopupDialog();
    // The kit dialog (1, 1, 1, 1) titled "test", on parent (the information manager).
    explicit zel_PopupDialog(VWindow* parent);

    // Set by the popup-menu code before it runs the dialog (not owned).
    void setObject(zel_PropertyObject* object) { m_object = object; }
    zel_PropertyObject* object() const { return m_object; }
    void setMenu(VPopupMenu* menu) { m_menu = menu; }
    VPopupMenu* menu() const { return m_menu; }
    bool isMenuShowing() const { return m_menuShowing; }
    bool isClosing() const { return m_closing; }

    // The first paint pops the menu up at the mouse; without a menu the
    // dialog closes itself.
    int paint() override;
    // Ends exactly this dialog's modal run, once.
    int close() override;
    int focusLost() override;
    int leftButtonDown(int x, int y) override;

    // ===== data commands (info/popup/giu_PopupCommands_data.cpp) =====
    // True when the popup was opened as the object's menu: it then gets no
    // data commands.
    void setFromObjectMenu(bool on) { m_fromObjectMenu = on; }
    bool isFromObjectMenu() const { return m_fromObjectMenu; }
    // Takes the frame off the window, keeps the menu and appends the
    // commands between the object, the CAD host's selection and the
    // object's owners.
    void addDataCommands(VMenu* menu, bool fromObjectMenu);
    // Closes the popup so that the CAD host gets the input.
    void endPopup() { close(); }
    // Index 0 the object, then its owners; the owner entries' data index it.
    const vc_Collection<zel_PropertyObject>& relatedObjects() const { return m_relatedObjects; }
    VMenu* popupMenu() const { return m_popupMenu; }
    void onDataFrom(VMenuItem& item);
    void onDataTo(VMenuItem& item);
    void onGraphicTo(VMenuItem& item);
    void onAddGraphics(VMenuItem& item);
    void onNonPlaced(VMenuItem& item);
    void onStartTree(VMenuItem& item);
    void onCadInspector(VMenuItem& item);
    void onRemoveFromMajor(VMenuItem& item);
    void onAssignOwnerByTree(VMenuItem& item);

private:
    vc_Collection<zel_PropertyObject> m_relatedObjects;
    VMenu* m_popupMenu = nullptr;
    bool m_fromObjectMenu = false;
    vc_Collection<zel_PropertyObject> m_list;  // stays empty
    zel_PropertyObject* m_object = nullptr;
    bool m_menuShowing = false;
    bool m_closing = false;
    VPopupMenu* m_menu = nullptr;
};
