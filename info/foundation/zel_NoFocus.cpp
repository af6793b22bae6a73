#include "zel_NoFocus.h"

V_CLASS_DEFINE(zel_NoFocus, VPopupWindow)

zel_NoFocus::zel_NoFocus() = default;

zel_NoFocus::zel_NoFocus(const std::wstring& name, const VFrame& frame, VWindow* parent, const std::wstring& text)
    : VPopupWindow(frame, parent, ui::style::Popup), m_popupText(text.substr(0, kTextLimit))
{
    setName(name);
    setFont(&m_font);
}

std::pair<int, int> zel_NoFocus::measure(const std::wstring& text, const VFont& font)
{
    const ui::Size size = core().textExtent(text, font.face(), font.size(), font.bold());
    return {size.width, size.height};
}

void zel_NoFocus::drawTip(const std::wstring& text, int w, int h)
{
    // The kit's drawing of the box is its window text and the lines of its
    // frame, over its background.
    setText(text);
    const ui::Polyline frame{{{w + 3, 0}, {w + 3, h + 3}, {0, h + 3}, {0, 0}, {w + 3, 0}}, 1};
    core().setLines(handle(), {frame});
}

int zel_NoFocus::paint()
{
    const VFont font = tipFont();
    const auto [w, h] = measure(m_popupText, font);
    drawTip(m_popupText, w, h);
    return 0;
}

void zel_NoFocus::ownerGone()
{
    hide();
    if (m_ownerGone) {
        auto handler = m_ownerGone;
        handler();
    }
}
