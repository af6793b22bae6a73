#pragma once
// zel_TipHelp: the layer's one tooltip object (globalTipHelp). Controls
// with a tip text report the mouse moving over them (arm); when the mouse
// then rests for one second on the same window, the tip text pops up in a
// light-yellow box (zel_NoFocus) with its left edge at the cursor and its
// top 15 pixels below it. Every new position removes a shown box and starts
// the second again. A key press in a control, or a left click in a control
// with a tip text, or the mouse leaving such a control, deletes the tooltip
// object (and its box); the next mouse move over a control with a tip text
// makes a new one.
//
// Lifetimes: the window the mouse rests on is kept by its handle, never by
// its address, so a window deleted while the second runs or while the box
// shows is simply not found again. The box is owned here; when its owner
// window goes first, the box hides at once and is deleted at the next
// arming, showing or deletion of this object.
//
// The kit's controls reach the object through hooks the layer installs at
// start-up (installHooks). Everything runs on the user-interface thread.

#include "kit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class zel_NoFocus;

class zel_TipHelp : public VObject {
    V_CLASS(zel_TipHelp)
public:
    // The most characters of a tip kept; a longer text is cut there.
    static constexpr std::size_t kTextLimit = 511;
    // How long the mouse has to rest.
    static constexpr int kDelayMs = 1000;
    // The box's background colour.
    static constexpr std::int32_t kBackgroundRgb = 0xFFFFB4;

    zel_TipHelp();
    ~zel_TipHelp() override;

    // The mouse at (x, y) of control's client area over a control with the
    // tip text. Nothing for no control, an empty text or the position of the
    // last arming.
    void arm(VControl* control, const wchar_t* text, int x, int y);
    // The one-shot timer: shows the box when the mouse still rests where it
    // was armed, over the same window.
    void onTimer();

    const std::wstring& armedText() const { return m_armedText; }
    // The window the mouse rested on when armed; null when none or gone.
    VWindow* hoverWindow() const;
    // The box while it exists.
    zel_NoFocus* tipPopup() const { return m_tipPopup.get(); }
    bool isArmed() const { return m_tipTimer.isRunning(); }
    const VBrush& tipBrush() const { return *m_tipBrush; }

    // Puts the kit's hooks of controls and application views in place (the
    // layer's start-up); removeHooks takes them away.
    static void installHooks();
    static void removeHooks();
    // Deletes the global object, when there is one (errors are ignored).
    static void deleteGlobal();

private:
    void deletePopup();
    void forgetGonePopup();

    std::optional<std::pair<int, int>> m_last;
    std::wstring m_armedText;
    ui::Handle m_hoverWindow = 0;
    std::unique_ptr<zel_NoFocus> m_tipPopup;
    bool m_popupOrphaned = false;
    std::unique_ptr<VFont> m_drawFont;
    std::unique_ptr<VBrush> m_tipBrush;
    VTimer m_tipTimer;
};

// The one tooltip object; none at program start. Whoever deletes the object
// through it sets it to none.
extern zel_TipHelp* globalTipHelp;
