#include "zel_SheetButton.h"

#include "giu_Environment.h"
#include "ui_Picture.h"

#include <memory>

V_CLASS_DEFINE(zel_SheetButton, VControl)

zel_SheetButton::zel_SheetButton()
{
    build();
}

zel_SheetButton::zel_SheetButton(const VFrame& frame, VWindow* parent, std::uint32_t style, const std::wstring& name)
{
    build();
    // Style 0 from the sheet line still means a visible tab.
    create(parent, frame, style | ui::style::Visible);
    setName(name);
}

zel_SheetButton::~zel_SheetButton() = default;

void zel_SheetButton::created()
{
    core().setPaintOnExpose(handle(), true);
}

void zel_SheetButton::build()
{
    m_brush = std::make_unique<VBrush>(VPattern::Background, VColor::Black, VColor::ButtonFace);
    m_font = std::make_unique<VFont>(giu_sheetFont().wstr(), 8);
}

void zel_SheetButton::setSelected(int selected)
{
    const int flag = selected != 0 ? 1 : 0;
    if (flag == m_selected)
        return;
    m_selected = flag;
    repaintNow();
}

void zel_SheetButton::setHighlighted(int highlighted)
{
    m_highlighted = highlighted != 0 ? 1 : 0;
}

int zel_SheetButton::leftButtonDown(int, int)
{
    m_press.call(this);
    return 0;
}

int zel_SheetButton::rightButtonDown(int, int)
{
    m_rightPress.call(this);
    return 0;
}

int zel_SheetButton::paint()
{
    const auto [w, h] = clientSize();
    const std::int32_t white = VColor::rgb(VColor::White);
    const std::int32_t black = VColor::rgb(VColor::Black);
    auto picture = std::make_shared<ui::Picture>();
    picture->width = w;
    picture->height = h;
    picture->fillRect(0, 0, w, h, m_brush->fillRgb());
    const int left = 1;
    const int top = 1;
    const int right = w - 2;
    const int bottom = h - 2;
    picture->line(left, top, right, top, white);
    picture->line(right, top, right, bottom, black);
    // The selected tab has no bottom edge: it opens towards its page.
    if (m_selected == 0)
        picture->line(right, bottom, left, bottom, white);
    picture->line(left, bottom, left, top, white);
    picture->line(right - 1, top + 1, right - 1, bottom - 1, VColor::rgb(VColor::Grey));
    // Disabled tabs grey, marked ones red, the others black.
    const int caption = !isEnabled() ? VColor::Grey : m_highlighted != 0 ? VColor::Red : VColor::Black;
    picture->text(10, 5, text(), VColor::rgb(caption), m_font->face(), m_font->size(), m_selected != 0);
    core().setPicture(handle(), std::move(picture));
    return 1;
}
