#pragma once
// The GUI class kit's windows on the user-interface core: the base window,
// views, popup windows and dialogs, the controls, and the application views.
//
// A kit window object and its window in the core (ui::Core::createWindow)
// go together: the object makes the window when it is constructed with a
// frame, or later through create (the class table's default instances,
// which layouts fill in). Events of the core reach the object's virtual
// operations on the user-interface thread.
//
// Ownership. A child window object belongs to its parent and is deleted with
// it, so children are made with new. A top-level window (a dialog, an
// application view) belongs to whoever made it; its owner only knows it.
// Deleting a window object destroys its children and its core window.
//
// All operations run on the user-interface thread.

#include "kit_Graphics.h"
#include "ui_Core.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class VDialog;

class VWindow : public VObject, public ui::WindowHandler {
    V_CLASS(VWindow)
public:
    VWindow();
    // A child of parent, made at once.
    VWindow(const VFrame& frame, VWindow* parent, std::uint32_t style = ui::style::Visible);
    ~VWindow() override;

    // Makes the window of a default instance: a child of parent, or, for the
    // top-level classes, a window owned by parent (none when null). False
    // when the window exists already or a child has no parent.
    bool create(VWindow* parent, const VFrame& frame, std::uint32_t style);
    bool exists() const;
    ui::Handle handle() const { return m_handle; }
    // The window object of a core window; null when none.
    static VWindow* fromHandle(ui::Handle handle);
    // Whether the object is a live window object of the kit.
    static bool isLive(const VObject* object);

    // A child's container, or the owner of a top-level window.
    VWindow* parentWindow() const { return m_parent; }
    bool isTopLevel() const { return m_topLevel; }
    // The top-level window the window lies in (itself when top-level).
    VWindow* topLevelWindow();
    // Children in the kit's child order (the order they were made).
    const std::vector<VWindow*>& childWindows() const { return m_children; }
    // The first descendant of that name, depth first in child order.
    VWindow* findWindow(const std::wstring& name) const;
    // The child below which this one lies in its parent's stacking order;
    // null for the bottom one.
    VWindow* previousSibling() const;

    std::wstring name() const;
    void setName(const std::wstring& name);
    std::wstring text() const;
    void setText(const std::wstring& text);
    std::uint32_t style() const;
    void setStyle(std::uint32_t style);

    void show();
    void hide();
    // Shows or hides without repainting (the same here).
    void showNoRepaint(bool visible) { visible ? show() : hide(); }
    bool isHidden() const;
    void enable();
    void disable();
    bool isEnabled() const;
    // The kit refuses a window that is hidden or disabled, or lies in one.
    bool setFocus();
    bool hasFocus() const;

    VFrame frame() const;
    void move(const VFrame& frame);
    std::pair<int, int> clientSize() const;
    // A top-level window: maximized with its normal frame, or restored.
    void setPlacement(bool maximized, const VFrame& normalFrame);
    bool isMaximized() const;
    VFrame normalFrame() const;
    bool isMinimized() const;

    // Stacking among the parent's children.
    void raise();
    void placeBelow(VWindow* sibling);

    // Look. The brush and the font stay their owners'.
    void setBackground(VBrush* brush);
    VBrush* background() const { return m_background; }
    void setTextColour(int colourNumber);
    int textColour() const { return m_textColour; }
    void setFont(VFont* font);
    VFont* font() const { return m_font; }
    void setTipText(const std::wstring& text);
    std::wstring tipText() const;
    // The window's status text, which the kit passes to its parent
    // (showStatus) when the mouse enters the window.
    void setStatusText(const std::wstring& text);
    void clearStatusText();
    const std::wstring* statusText() const { return m_hasStatus ? &m_statusText : nullptr; }
    void setIcon(const VIcon& icon);

    // The two sheet masks every window keeps (0 when made).
    std::uint32_t sheetMask(int which) const { return which == 0 ? m_sheetMask1 : m_sheetMask2; }
    void setSheetMask(int which, std::uint32_t mask) { (which == 0 ? m_sheetMask1 : m_sheetMask2) = mask; }

    // Repainting: invalidate marks the window, and its paint comes from the
    // message queue, as a window system's paint message does; update paints
    // a marked window at once, repaintNow any window (both counted by the core).
    void invalidate();
    void update();
    void repaintNow();
    std::uint32_t repaints() const;

    // A top-level window this one owned was deleted before it (its owner
    // is then none); nothing here. Windows that must not outlive their owner
    // on the screen hide themselves.
    virtual void ownerGone() {}

    // Hooks of the user's mouse, beside the virtual operations.
    void uponMouseEnter(std::function<void(bool buttonHeld)> hook) { m_mouseEnterHook = std::move(hook); }
    void uponLeftButton(std::function<void()> hook) { m_leftHook = std::move(hook); }
    void uponRightButton(std::function<void()> hook) { m_rightHook = std::move(hook); }

    // ===== the kit's virtual operations; answers non-zero when handled =====
    // The client size changed (not while minimized): layoutChildren here.
    virtual int sizeChanged(int width, int height);
    // Arranges the children after a size change; nothing here.
    virtual int layoutChildren(int width, int height, int flag);
    // The window is closed (its close box, Escape in a dialog): hidden here.
    virtual int close();
    virtual int paint();
    virtual int leftButtonDown(int x, int y);
    // The left button released over the window; nothing here.
    virtual int leftButtonUp(int x, int y);
    // The second press of a double click; nothing here.
    virtual int leftButtonDoubleClick(int x, int y);
    virtual int rightButtonDown(int x, int y);
    // The mouse moved over the window (a point of its client area), or left
    // it; nothing here.
    virtual int mouseMove(int x, int y);
    virtual int mouseLeave();
    virtual int focusLost();
    // The window took the input focus; passed to the parent here, so that a
    // window hears of the focus going to one of its controls.
    virtual int focusGained();
    // The focus entered this top-level window from another one; it may move
    // the focus to one of its controls. Nothing here.
    virtual int activated();
    // A key (code with the kit's modifier flags); passed to the parent here.
    virtual int keyPress(int key);
    // Entering with the mouse: the hook, then the status text to the parent.
    virtual int mouseEnter(bool buttonHeld);
    // A child's status text; passed to the parent here.
    virtual int showStatus(const std::wstring& text);
    // The kit's error report: a message box titled "ERROR!" with an OK
    // button, after the mouse capture is released; the box's answer.
    virtual int reportError(const std::wstring& text);
    // A click on a button; a text typed into an edit line.
    virtual int clicked();
    virtual int textChanged();

    std::intptr_t handleMessage(ui::Handle window, const ui::Message& message) override;

    // Bitmaps drawn on the window (their names and places), in order.
    struct Drawing {
        std::wstring bitmap;
        int x = 0;
        int y = 0;
    };
    void drawBitmap(const VBitMap& bitmap, int x, int y);
    void clearBitmaps();
    const std::vector<Drawing>& drawings() const { return m_drawings; }

protected:
    // Called at the end of create, once the window exists: classes that are
    // made of several windows make their inner ones here.
    virtual void created() {}
    void setKind(ui::ControlKind kind) { m_kind = kind; }
    // Tells a presenter that the window's data beside the core (a tree's
    // node store) came or went.
    void announceData();
    void setTopLevelKind() { m_topLevel = true; }
    ui::ControlKind kind() const { return m_kind; }
    static ui::Core& core() { return ui::Core::instance(); }

private:
    void detachFromParent();
    void applyAppearance();

    ui::Handle m_handle = 0;
    ui::ControlKind m_kind = ui::ControlKind::View;
    bool m_topLevel = false;
    VWindow* m_parent = nullptr;
    std::vector<VWindow*> m_children;
    std::vector<VWindow*> m_owned;  // top-level windows this one owns
    std::uint32_t m_sheetMask1 = 0;
    std::uint32_t m_sheetMask2 = 0;
    VBrush* m_background = nullptr;
    VFont* m_font = nullptr;
    int m_textColour = -1;
    std::wstring m_tipText;
    std::wstring m_statusText;
    bool m_hasStatus = false;
    bool m_invalid = false;
    std::function<void(bool)> m_mouseEnterHook;
    std::function<void()> m_leftHook;
    std::function<void()> m_rightHook;
    std::vector<Drawing> m_drawings;
};

class VView : public VWindow {
    V_CLASS(VView)
public:
    VView();
    VView(const VFrame& frame, VWindow* parent, std::uint32_t style = ui::style::Visible);
};

// A top-level window.
class VPopupWindow : public VView {
    V_CLASS(VPopupWindow)
public:
    VPopupWindow();
    VPopupWindow(const VFrame& frame, VWindow* owner, std::uint32_t style);
};

// Buttons and other windows bound to a dialog's accelerator keys.
struct VAccelerator {
    int key = 0;
    VWindow* target = nullptr;
};

class VDialog : public VPopupWindow {
    V_CLASS(VDialog)
public:
    // The kit's dialog style: a caption with a close box and a modal frame.
    static constexpr std::uint32_t kDialogStyle =
        ui::style::Caption | ui::style::SysMenu | ui::style::ModalFrame | ui::style::Popup;

    VDialog();
    VDialog(const VFrame& frame, VWindow* owner, std::uint32_t style);
    VDialog(const VFrame& frame, VWindow* owner, const std::wstring& title);
    ~VDialog() override;

    // Runs the dialog modally: it is pushed on the kit's modal stack, shown,
    // and the user's input is handled until endModal; the dialog stays
    // (hidden) afterwards. The result given to endModal; -1 when the window
    // is missing or destroyed.
    int modal();
    // Ends this dialog's modal run (it leaves the stack wherever it stands)
    // and hides it.
    void endModal(int result = 0);
    bool isRunningModal() const;

    // The kit's close: ends the modal run and hides the dialog.
    int close() override;
    // Tab and Shift+Tab move the focus (focusNext, focusPrevious), Enter is
    // defaultAction, Escape closes, Alt and a key clicks its accelerator.
    int keyPress(int key) override;
    virtual int defaultAction();
    virtual int focusNext();
    virtual int focusPrevious();

    void addAccelerator(int key, VWindow* target);
    const std::vector<VAccelerator>& accelerators() const { return m_accelerators; }
    // The child that last had the focus; null when none (or it is gone).
    VWindow* lastFocusedChild() const;
    void noteFocus(VWindow* child) { m_lastFocused = child; }

private:
    std::vector<VAccelerator> m_accelerators;
    VWindow* m_lastFocused = nullptr;
    int m_runs = 0;
};

class VControl;
class VAppView;

// What a higher layer adds to the kit's handling of controls and
// application views (the information layer's tooltips), installed at
// start-up. Each hook that is set runs first; the kit's own handling of the
// event goes on unchanged. A control's tip text is its window's
// (VWindow::setTipText).
struct VControlHooks {
    // Every control constructed.
    void (*controlCreated)(VControl* control) = nullptr;
    // A key pressed in the control, a left button going down over it, the
    // mouse moving over it (a point of its client area), the mouse leaving it.
    void (*keyPressed)(VControl* control, int key) = nullptr;
    void (*leftButtonDown)(VControl* control) = nullptr;
    void (*mouseMoved)(VControl* control, int x, int y) = nullptr;
    void (*mouseLeft)(VControl* control) = nullptr;
    // An application view made, and going.
    void (*appViewStarting)(VAppView* view) = nullptr;
    void (*appViewEnding)(VAppView* view) = nullptr;

    // Replaces the hooks (an empty set takes them away).
    static void install(const VControlHooks& hooks);
    static const VControlHooks& installed();
};

class VControl : public VWindow {
    V_CLASS(VControl)
public:
    VControl();
    VControl(const VFrame& frame, VWindow* parent, std::uint32_t style = ui::style::Visible);
};

class VButton : public VControl {
    V_CLASS(VButton)
public:
    VButton();
    VButton(const VFrame& frame, VWindow* parent, std::uint32_t style = ui::style::Visible);

    // The client binding: called on every click.
    void uponClick(std::function<void()> handler) { m_onClick = std::move(handler); }
    // The kit's pressed (down) state of the button.
    void setPressedState(bool pressed);
    bool isPressed() const;
    int clicked() override;

private:
    std::function<void()> m_onClick;
};

class VPushButton : public VButton {
    V_CLASS(VPushButton)
public:
    VPushButton();
    VPushButton(const VFrame& frame, VWindow* parent, std::uint32_t style = ui::style::Visible);
    // Marked as the dialog's default button by its layout.
    bool isDefault() const { return (style() & ui::style::DefaultButton) != 0; }
};

class VCheckBox : public VButton {
    V_CLASS(VCheckBox)
public:
    VCheckBox();
    VCheckBox(const VFrame& frame, VWindow* parent, std::uint32_t style = ui::style::Visible);
    void setChecked(bool checked) { setPressedState(checked); }
    bool isChecked() const { return isPressed(); }
    // A click toggles the mark, then calls the binding.
    int clicked() override;
};

class VBitMapButton : public VButton {
    V_CLASS(VBitMapButton)
public:
    VBitMapButton();
};

class VEditLine : public VControl {
    V_CLASS(VEditLine)
public:
    VEditLine();
    VEditLine(const VFrame& frame, VWindow* parent, std::uint32_t style = ui::style::Visible);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return (style() & ui::style::ReadOnly) != 0; }
    // The most characters the user may type (0: no limit).
    void setTextLimit(int limit);
    int textLimit() const;
    // The client binding: called on every change of the text.
    void uponTextChange(std::function<void()> handler) { m_onTextChange = std::move(handler); }
    int textChanged() override;

private:
    std::function<void()> m_onTextChange;
};

class VEditBox : public VEditLine {
    V_CLASS(VEditBox)
public:
    VEditBox();
};

class VTextBox : public VControl {
    V_CLASS(VTextBox)
public:
    VTextBox();
    VTextBox(const VFrame& frame, VWindow* parent, std::uint32_t style = ui::style::Visible);
};

class VListBox : public VControl {
    V_CLASS(VListBox)
public:
    VListBox();
    // The columns (titles and widths in pixels) and the rows, a text per
    // column; no row is chosen afterwards.
    void setRows(std::vector<std::wstring> titles, std::vector<int> widths,
                 std::vector<std::vector<std::wstring>> rows);
    int rowCount() const;
    // The chosen row, -1 for none; choosing by program sends no message.
    int chosenRow() const;
    void setChosenRow(int row);
    // Runs when the user chooses a row.
    void uponRowChosen(std::function<void()> handler) { m_onRowChosen = std::move(handler); }
    // Runs on a double click in the list (after the row it chose).
    void uponDoubleClick(std::function<void()> handler) { m_onDoubleClick = std::move(handler); }
    int leftButtonDoubleClick(int x, int y) override;
    std::intptr_t handleMessage(ui::Handle window, const ui::Message& message) override;

private:
    std::function<void()> m_onRowChosen;
    std::function<void()> m_onDoubleClick;
};

class VMultiListBox : public VListBox {
    V_CLASS(VMultiListBox)
public:
    VMultiListBox();
};

class VComboBox : public VControl {
    V_CLASS(VComboBox)
public:
    VComboBox();
};

class VUserControl : public VControl {
    V_CLASS(VUserControl)
public:
    VUserControl();
};

class VScrollBar : public VControl {
    V_CLASS(VScrollBar)
public:
    VScrollBar();
    // The range and the steps of a line and a page.
    void setRange(int minimum, int maximum, int line = 1, int page = 1);
    int minimum() const;
    int maximum() const;
    // The value by program (kept within the range); the handler is not called.
    void setValue(int value);
    int value() const;
    // Runs with the new value when the user moves the thumb.
    void uponChange(std::function<void(int)> handler) { m_onChange = std::move(handler); }
    std::intptr_t handleMessage(ui::Handle window, const ui::Message& message) override;

private:
    std::function<void(int)> m_onChange;
};

class VToolBar : public VControl {
    V_CLASS(VToolBar)
public:
    VToolBar();
};

// A bar the user drags to share a window's room between the panes on either
// side of it: a press takes the bar, the mouse carries it (the window system
// keeps the mouse with the bar while the button is held), and the release
// hands the bar's new top left corner, in its parent's pixels, to the
// handler, which lays the panes out round it.
class VSash : public VControl {
    V_CLASS(VSash)
public:
    VSash();
    void setOnMoved(std::function<void(int x, int y)> moved) { m_onMoved = std::move(moved); }
    bool isDragged() const { return m_dragged; }
    int leftButtonDown(int x, int y) override;
    int leftButtonUp(int x, int y) override;

private:
    std::function<void(int, int)> m_onMoved;
    bool m_dragged = false;
    int m_grabX = 0;
    int m_grabY = 0;
};

class VShadeControl : public VControl {
    V_CLASS(VShadeControl)
public:
    VShadeControl();
};

class VGroup : public VControl {
    V_CLASS(VGroup)
public:
    VGroup();
};

// The status line of a frame window: one line of text (its window text)
// along the frame's bottom edge; the frame that makes it places it there.
class VStatusBar : public VControl {
    V_CLASS(VStatusBar)
public:
    // How high the bar is, in pixels.
    static constexpr int kHeight = 22;
    VStatusBar();
};

// The application's frame windows.
class VAppView : public VView {
    V_CLASS(VAppView)
public:
    VAppView();
    VAppView(const VFrame& frame, const std::wstring& title);
    ~VAppView() override;
};

class VStdMdiAppView : public VAppView {
    V_CLASS(VStdMdiAppView)
public:
    VStdMdiAppView();
    VStdMdiAppView(const VFrame& frame, const std::wstring& title);
};

// The kit's message box: an OK button (or the buttons of flags); the answer.
struct VReport {
    static int show(VWindow* owner, const std::wstring& title, const std::wstring& text,
                    std::uint32_t flags = ui::kMessageBoxOk);
};
