#pragma once
// zel_NoFocus: the small box that shows a tip text beside the mouse. A kit
// popup window without caption or border (the kit's style 4096) that is
// never activated and never takes the keyboard focus, so that a tip never
// takes the keyboard from the control the user is typing in. It paints its
// text in black at (1, 1) with a one-pixel black frame round it, on the
// background brush it was given.
//
// The box belongs to the tooltip object (zel_TipHelp); its owner window is
// the window the mouse rests on. It must not outlive that window on the
// screen: when the owner goes first, the box hides and tells its tooltip
// object, which deletes it later (ownerGone).

#include "kit.h"

#include <functional>
#include <string>

class zel_NoFocus : public VPopupWindow {
    V_CLASS(zel_NoFocus)
public:
    // The most characters of a tip the box takes.
    static constexpr std::size_t kTextLimit = 510;

    // For the class table.
    zel_NoFocus();
    // Named name, at frame on the screen, owned by parent; keeps at most 510
    // characters of text.
    zel_NoFocus(const std::wstring& name, const VFrame& frame, VWindow* parent, const std::wstring& text);

    const std::wstring& popupText() const { return m_popupText; }
    // Draws text at (1, 1) and the frame round a text of w x h pixels.
    void drawTip(const std::wstring& text, int w, int h);
    // The font of a tip: "Helv", 8 points, normal weight.
    static VFont tipFont() { return VFont(L"Helv", 8); }
    // The size of a line of text in the tip font.
    static std::pair<int, int> measure(const std::wstring& text, const VFont& font);

    // Told when the owner window went first.
    void uponOwnerGone(std::function<void()> handler) { m_ownerGone = std::move(handler); }

    // The kit's operations: a paint draws the box's own text. (The core
    // itself refuses the focus to a window of the popup style.)
    int paint() override;
    void ownerGone() override;

private:
    std::wstring m_popupText;
    VFont m_font = tipFont();
    std::function<void()> m_ownerGone;
};
