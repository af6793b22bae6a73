#include "zel_EditLine.h"

#include "ui_Types.h"

V_CLASS_DEFINE(zel_EditLine, VEditLine)

namespace zel_EditLine_cpp {
constexpr int kKeyLeft = 37;
constexpr int kKeyDown = 40;
constexpr int kCtrlLeft = ui::kKeyFlagControl | kKeyLeft;
constexpr int kCtrlDown = ui::kKeyFlagControl | kKeyDown;
constexpr int kShiftTab = ui::kKeyFlagShift | ui::kKeyTab;

// The keys a single-line field leaves to its parent control.
bool isNavigationKey(int key)
{
    return key == ui::kKeyEscape || key == ui::kKeyTab || key == ui::kKeyReturn || key == kShiftTab ||
           (key >= kKeyLeft && key <= kKeyDown) || (key >= kCtrlLeft && key <= kCtrlDown);
}
}  // namespace zel_EditLine_cpp

// A default instance gets its style from the layout that creates it.
zel_EditLine::zel_EditLine() = default;

zel_EditLine::zel_EditLine(const VFrame& frame, VWindow* parent, int kitStyle)
    : VEditLine(frame, parent, windowStyle(kitStyle))
{}

std::uint32_t zel_EditLine::windowStyle(int kitStyle)
{
    std::uint32_t style = ui::style::Visible | ui::style::TabStop;
    if ((kitStyle & kThinBorder) != 0)
        style |= ui::style::Border;
    if ((kitStyle & kAutoHScroll) != 0)
        style |= ui::style::AutoHScroll;
    if ((kitStyle & kAutoVScroll) != 0)
        style |= ui::style::AutoVScroll;
    if ((kitStyle & kMultiLine) != 0)
        style |= ui::style::MultiLine | ui::style::WantReturn | ui::style::VScroll;
    if ((kitStyle & kReadOnly) != 0)
        style |= ui::style::ReadOnly;
    return style;
}

bool zel_EditLine::isMultiLine() const
{
    return (style() & ui::style::MultiLine) != 0;
}

void zel_EditLine::setEnterHandler(void* client, ClientFunction function)
{
    m_enterClient = client;
    m_enterFunction = function;
}

void zel_EditLine::setRightClickHandler(void* client, PointFunction function)
{
    m_rightClickClient = client;
    m_rightClickFunction = function;
}

void zel_EditLine::setFocusLostHandler(void* client, ClientFunction function)
{
    m_focusLostClient = client;
    m_focusLostFunction = function;
}

void zel_EditLine::created()
{
    VEditLine::created();
    setReadOnly(false);
    setTextLimit(kLayoutTextLimit);
}

int zel_EditLine::enter()
{
    if (m_enterClient != nullptr && m_enterFunction != nullptr)
        m_enterFunction(m_enterClient);
    return isMultiLine() ? 0 : 1;
}

int zel_EditLine::rightButtonDown(int x, int y)
{
    if (m_rightClickClient != nullptr && m_rightClickFunction != nullptr)
        m_rightClickFunction(m_rightClickClient, x, y);
    // Handled in every case: the kit's own right-button handling stays out.
    return 1;
}

int zel_EditLine::focusLost()
{
    if (m_focusLostClient != nullptr && m_focusLostFunction != nullptr)
        m_focusLostFunction(m_focusLostClient);
    return 0;
}

int zel_EditLine::keyPress(int key)
{
    if (key == ui::kKeyF2 || (!isMultiLine() && zel_EditLine_cpp::isNavigationKey(key)))
        return toParent(key);
    return ownKey(key);
}

int zel_EditLine::toParent(int key)
{
    VWindow* parent = parentWindow();
    return parent != nullptr && !isTopLevel() ? parent->keyPress(key) : 0;
}

int zel_EditLine::ownKey(int key)
{
    if (key != ui::kKeyReturn)
        return 1;  // the edit control takes the key itself
    if (enter() != 0)
        return 1;
    // Not handled: a multi-line field breaks the line.
    if (!isReadOnly())
        setText(text() + L"\r\n");
    return 1;
}
