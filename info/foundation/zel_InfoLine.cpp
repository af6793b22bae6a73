#include "zel_InfoLine.h"

#include "kit.h"

#include <algorithm>

V_CLASS_DEFINE(zel_InfoLine, zel_Dialog)

zel_InfoLine::zel_InfoLine() = default;

zel_InfoLine::zel_InfoLine(VWindow* parent)
    : zel_Dialog(VFrame{0, 0, 0, 0}, parent, ui::style::Popup | ui::style::NoActivate)
{
    m_lineFont = new VFont(L"Arial", 8, false);
    m_lineBrush = VBrush::solid(kNormalColour);
    m_edgeBrush = VBrush::solid(0x000000);
    setBackground(m_edgeBrush);
    m_linePort = new VTextBox(VFrame{1, 1, 0, 0}, this, ui::style::Visible);
    m_linePort->setFont(m_lineFont);
    m_linePort->setTextColour(0);
    m_linePort->setBackground(m_lineBrush);
}

zel_InfoLine::~zel_InfoLine()
{
    // The port is a child window: it goes before the brushes it shows.
    delete m_linePort;
    delete m_lineFont;
    delete m_lineBrush;
    delete m_edgeBrush;
}

std::int32_t zel_InfoLine::colourOf(int kind)
{
    switch (kind) {
    case Normal:
        return kNormalColour;
    case Allowed:
        return kAllowedColour;
    case Warning:
        return kWarningColour;
    default:
        return kRefusedColour;
    }
}

void zel_InfoLine::draw(const vc_String& text, int width, int height)
{
    if (m_linePort == nullptr)
        return;
    m_linePort->move(VFrame{1, 1, std::max(width - 2, 0), std::max(height - 2, 0)});
    m_linePort->setBackground(m_lineBrush);
    m_linePort->setText(text.wstr());
    m_linePort->repaintNow();
}

void zel_InfoLine::showText(const vc_String& text, int x, int y, int kind)
{
    if (m_lineFont == nullptr || m_lineBrush == nullptr)
        return;
    // A tip: the mouse passes through it, and it never takes the focus.
    disable();
    VBrush* previous = m_lineBrush;
    m_lineBrush = VBrush::solid(colourOf(kind));
    if (m_linePort != nullptr)
        m_linePort->setBackground(m_lineBrush);
    delete previous;
    const ui::Size extent = ui::Core::instance().textExtent(text.wstr(), m_lineFont->face(), m_lineFont->size());
    const int width = extent.width + 8;
    const int height = extent.height + 4;
    draw(text, width, height);
    move(VFrame{x, y, width, height});
    show();
    draw(text, width, height);
}

void showWindowAt(VWindow* window, int x, int y)
{
    if (window == nullptr)
        return;
    window->disable();
    const VFrame frame = window->frame();
    window->move(VFrame{x, y, frame.width, frame.height});
    window->show();
}
