#include "zel_TipHelp.h"

#include "zel_NoFocus.h"

#include <cwchar>

V_CLASS_DEFINE(zel_TipHelp, VObject)

zel_TipHelp* globalTipHelp = nullptr;

zel_TipHelp::zel_TipHelp() : m_tipBrush(VBrush::solid(kBackgroundRgb))
{
    m_tipTimer.setHandler([this] { onTimer(); });
}

zel_TipHelp::~zel_TipHelp()
{
    m_tipTimer.stop();
    m_drawFont.reset();
    deletePopup();
}

VWindow* zel_TipHelp::hoverWindow() const
{
    // Handles are never used twice: a window deleted since is not found.
    return m_hoverWindow != 0 ? VWindow::fromHandle(m_hoverWindow) : nullptr;
}

void zel_TipHelp::deletePopup()
{
    m_tipPopup.reset();
    m_popupOrphaned = false;
}

void zel_TipHelp::forgetGonePopup()
{
    if (m_popupOrphaned)
        deletePopup();
}

void zel_TipHelp::arm(VControl* control, const wchar_t* text, int x, int y)
{
    if (control == nullptr || text == nullptr || text[0] == L'\0')
        return;
    if (m_last && m_last->first == x && m_last->second == y)
        return;
    m_last = std::make_pair(x, y);
    deletePopup();
    ui::Core& core = ui::Core::instance();
    const auto [cursorX, cursorY] = core.cursorPosition();
    const ui::Handle under = core.windowAt(cursorX, cursorY);
    m_hoverWindow = VWindow::fromHandle(under) != nullptr ? under : 0;
    m_armedText.assign(text, wcsnlen(text, kTextLimit));
    m_tipTimer.stop();
    m_tipTimer.startOnce(kDelayMs);
}

void zel_TipHelp::onTimer()
{
    m_tipTimer.stop();
    forgetGonePopup();
    VWindow* hover = hoverWindow();
    if (hover == nullptr || !m_last)
        return;
    ui::Core& core = ui::Core::instance();
    const auto [cursorX, cursorY] = core.cursorPosition();
    if (core.windowAt(cursorX, cursorY) != m_hoverWindow)
        return;
    // The mouse has not moved since the arming.
    const auto [armedX, armedY] = core.clientToScreen(m_hoverWindow, m_last->first, m_last->second);
    if (armedX != cursorX || armedY != cursorY)
        return;
    const ui::Handle focused = core.focus();
    if (m_tipPopup == nullptr) {
        m_tipPopup = std::make_unique<zel_NoFocus>(L"test", VFrame{10, 10, 10, 10}, hover, m_armedText);
        m_tipPopup->setBackground(m_tipBrush.get());
        m_tipPopup->uponOwnerGone([this] { m_popupOrphaned = true; });
    }
    m_drawFont = std::make_unique<VFont>(L"Helv", 8);
    const auto [w, h] = zel_NoFocus::measure(m_armedText, *m_drawFont);
    m_tipPopup->move(VFrame{cursorX, cursorY + 15, w + 4, h + 4});
    m_tipPopup->show();
    m_tipPopup->drawTip(m_armedText, w, h);
    m_drawFont.reset();
    if (VWindow* window = focused != 0 ? VWindow::fromHandle(focused) : nullptr;
        window != nullptr && !window->hasFocus())
        window->setFocus();
}

void zel_TipHelp::deleteGlobal()
{
    zel_TipHelp* gone = globalTipHelp;
    globalTipHelp = nullptr;
    delete gone;
}

namespace zel_TipHelp_cpp {

void controlCreated(VControl*)
{
    if (globalTipHelp == nullptr)
        globalTipHelp = new zel_TipHelp();
}

void keyPressed(VControl* control, int)
{
    // An edit box keeps the tooltip object: a key only takes a shown box
    // away and starts the second again.
    if (kit_cast<VEditLine>(control) != nullptr) {
        if (globalTipHelp != nullptr) {
            const std::wstring tip = control->tipText();
            if (!tip.empty())
                globalTipHelp->arm(control, L"x", 0, 0);
        }
        return;
    }
    zel_TipHelp::deleteGlobal();
}

void leftButtonDown(VControl* control)
{
    if (globalTipHelp != nullptr && !control->tipText().empty())
        zel_TipHelp::deleteGlobal();
}

// The mouse left a control with a tip text: its box goes, and a tip armed
// over it does not show any more.
void mouseLeft(VControl* control)
{
    if (globalTipHelp != nullptr && !control->tipText().empty())
        zel_TipHelp::deleteGlobal();
}

void mouseMoved(VControl* control, int x, int y)
{
    const std::wstring tip = control->tipText();
    if (tip.empty())
        return;
    try {
        if (globalTipHelp == nullptr)
            globalTipHelp = new zel_TipHelp();
        globalTipHelp->arm(control, tip.c_str(), x, y);
    } catch (...) {
        // The mouse move goes on as usual without a tooltip object.
        zel_TipHelp::deleteGlobal();
    }
}

void appViewStarting(VAppView*)
{
    if (globalTipHelp == nullptr)
        globalTipHelp = new zel_TipHelp();
}

void appViewEnding(VAppView*)
{
    zel_TipHelp::deleteGlobal();
}

}  // namespace zel_TipHelp_cpp

void zel_TipHelp::installHooks()
{
    VControlHooks hooks;
    hooks.controlCreated = zel_TipHelp_cpp::controlCreated;
    hooks.keyPressed = zel_TipHelp_cpp::keyPressed;
    hooks.leftButtonDown = zel_TipHelp_cpp::leftButtonDown;
    hooks.mouseMoved = zel_TipHelp_cpp::mouseMoved;
    hooks.mouseLeft = zel_TipHelp_cpp::mouseLeft;
    hooks.appViewStarting = zel_TipHelp_cpp::appViewStarting;
    hooks.appViewEnding = zel_TipHelp_cpp::appViewEnding;
    VControlHooks::install(hooks);
    ui::Core::instance().setOwnTooltips(true);
}

void zel_TipHelp::removeHooks()
{
    VControlHooks::install(VControlHooks{});
    ui::Core::instance().setOwnTooltips(false);
}
