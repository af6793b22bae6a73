#include "zel_Dialog.h"

#include "giu_PopupUtil.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "zel_XCadEvent.h"

#include <algorithm>
#include <cmath>

V_CLASS_DEFINE(zel_Dialog, VDialog)
V_CLASS_DEFINE(zel_PopupDialog, zel_Dialog)

namespace {

// Per-user values without a section of their own.
const vc_String kNoSection;

int truncated(double value)
{
    return static_cast<int>(std::trunc(value));
}

struct Bounds {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

Bounds boundsOf(const VFrame& frame)
{
    return Bounds{frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
}

}  // namespace

// ===== zel_Dialog =====

zel_Dialog::zel_Dialog() = default;

zel_Dialog::zel_Dialog(const VFrame& frame, VWindow* parent, std::uint32_t style) : VDialog(frame, parent, style) {}

zel_Dialog::zel_Dialog(const VFrame& frame, VWindow* parent, const vc_String& title)
    : VDialog(frame, parent, title.wstr())
{
    setStyle(style() | ui::style::ClipChildren);
}

zel_Dialog::~zel_Dialog()
{
    m_rules.clearAndDestroy();
}

void zel_Dialog::restorePlacement(bool update)
{
    bool maximized = false;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    const bool named = m_resizable && !m_placementName.isEmpty();
    if (named && !m_embedded) {
        const vc_String stored = vc_Environment::getRegUserVar(kNoSection, L"DLG_" + m_placementName);
        if (!stored.isEmpty()) {
            const vc_TokenString words(stored, L";");
            x = words.word(0).asInt();
            y = words.word(1).asInt();
            w = words.word(2).asInt();
            h = words.word(3).asInt();
            if (w < 0 || h < 0) {
                maximized = true;
                w = std::abs(w);
                h = std::abs(h);
            }
        }
        if (w != 0 && h != 0) {
            // The union of the screens, grown from the empty rectangle at the
            // origin, so that it always holds the origin.
            Bounds screens;
            const std::vector<ui::Rect>& monitors = core().screens();
            for (const ui::Rect& monitor : monitors) {
                screens.left = std::min(screens.left, monitor.x);
                screens.top = std::min(screens.top, monitor.y);
                screens.right = std::max(screens.right, monitor.x + monitor.width);
                screens.bottom = std::max(screens.bottom, monitor.y + monitor.height);
            }
            const bool enumerated = !monitors.empty();
            if (enumerated &&
                (x < screens.left || y < screens.top || x + w > screens.right || y + h > screens.bottom)) {
                // Stored on a screen no longer attached: the current size,
                // centred on the screens' extent measured from the origin.
                const VFrame current = frame();
                w = current.width;
                h = current.height;
                x = std::max(0, (screens.right - screens.left) / 2 - w / 2);
                y = std::max(0, (screens.bottom - screens.top) / 2 - h / 2);
            }
            move(VFrame{x, y, w, h});
        }
    }
    if (!named && !m_embedded) {
        if (m_besideParent)
            placeBesideParent();
        else
            centreOverParent(nullptr);
    }

    if (!maximized) {
        show();
        if (update)
            repaintNow();
        return;
    }
    show();
    setPlacement(true, VFrame{x, y, w, h});
    if (update)
        repaintNow();
}

void zel_Dialog::addResizeRule(VWindow* control, int moveX, int moveY, int growWidth, int growHeight)
{
    if (control == nullptr)
        return;
    auto* rule = new ResizeData();
    rule->control = control;
    rule->moveX = moveX / 100.0;
    rule->moveY = moveY / 100.0;
    rule->growWidth = growWidth / 100.0;
    rule->growHeight = growHeight / 100.0;
    const VFrame at = control->frame();
    rule->x = at.x;
    rule->y = at.y;
    rule->width = at.width;
    rule->height = at.height;
    m_rules.append(rule);
}

void zel_Dialog::addResizeRuleByName(const vc_String& name, int moveX, int moveY, int growWidth, int growHeight)
{
    if (VWindow* control = findWindow(name.wstr()))
        addResizeRule(control, moveX, moveY, growWidth, growHeight);
}

void zel_Dialog::setResizeRule(VWindow* control, int moveX, int moveY, int growWidth, int growHeight)
{
    if (control == nullptr)
        return;
    for (std::uint32_t i = 0; i < m_rules.count(); ++i) {
        ResizeData* rule = m_rules.at(i);
        if (rule->control != control)
            continue;
        rule->moveX = moveX / 100.0;
        rule->moveY = moveY / 100.0;
        rule->growWidth = growWidth / 100.0;
        rule->growHeight = growHeight / 100.0;
        return;
    }
}

void zel_Dialog::updateResizeRule(VWindow* control, bool apply)
{
    for (std::uint32_t i = 0; i < m_rules.count(); ++i) {
        ResizeData* rule = m_rules.at(i);
        if (rule->control != control || control == nullptr)
            continue;
        const VFrame at = control->frame();
        rule->x = at.x;
        rule->y = at.y;
        rule->width = at.width;
        rule->height = at.height;
        const int dx = truncated(m_widthChange * rule->moveX);
        const int dy = truncated(m_heightChange * rule->moveY);
        const int dw = truncated(m_widthChange * rule->growWidth);
        const int dh = truncated(m_heightChange * rule->growHeight);
        if (apply) {
            control->move(VFrame{at.x + dx, at.y + dy, at.width + dw, at.height + dh});
            control->repaintNow();
        } else {
            rule->x -= dx;
            rule->y -= dy;
            rule->width -= dw;
            rule->height -= dh;
        }
        return;
    }
}

void zel_Dialog::applyResizeRules(int widthChange, int heightChange)
{
    for (std::uint32_t i = 0; i < m_rules.count(); ++i) {
        const ResizeData* rule = m_rules.at(i);
        // A control that is gone (deleted before its dialog) is left alone.
        if (rule->control == nullptr || !VWindow::isLive(rule->control))
            continue;
        if (rule->moveX == 0 && rule->moveY == 0 && rule->growWidth == 0 && rule->growHeight == 0)
            continue;
        rule->control->move(VFrame{rule->x + truncated(widthChange * rule->moveX),
                                   rule->y + truncated(heightChange * rule->moveY),
                                   rule->width + truncated(widthChange * rule->growWidth),
                                   rule->height + truncated(heightChange * rule->growHeight)});
    }
    if (m_rules.count() != 0)
        repaintNow();
}

void zel_Dialog::setUserValue(const vc_String& key, const vc_String& text)
{
    if (m_placementName.isEmpty())
        return;
    vc_Environment::setRegUserVar(kNoSection, L"DLG_" + m_placementName + L"_" + key, text);
}

void zel_Dialog::getUserValue(const vc_String& key, vc_String& out)
{
    out = vc_String();
    if (m_placementName.isEmpty())
        return;
    out = vc_Environment::getRegUserVar(kNoSection, L"DLG_" + m_placementName + L"_" + key);
}

void zel_Dialog::centreOverParent(VWindow* window)
{
    if (window == nullptr)
        window = parentWindow();
    const VFrame own = frame();
    const int w = own.width;
    const int h = own.height;
    Bounds bounds;
    Bounds centre;
    if (!isTopLevel()) {
        // A child dialog: within its parent's client area.
        const auto [clientWidth, clientHeight] = window ? window->clientSize() : std::pair<int, int>{0, 0};
        bounds = Bounds{0, 0, clientWidth, clientHeight};
        centre = window ? boundsOf(window->frame()) : bounds;
    } else {
        if (window != nullptr && (window->isHidden() || window->isMinimized()))
            window = nullptr;
        const ui::Rect work = core().workArea();
        bounds = Bounds{work.x, work.y, work.x + work.width, work.y + work.height};
        centre = window ? boundsOf(window->topLevelWindow()->frame()) : bounds;
    }
    int x = (centre.left + centre.right) / 2 - w / 2;
    if (x < bounds.left)
        x = bounds.left;
    else if (x + w > bounds.right)
        x = bounds.right - w;
    int y = (centre.top + centre.bottom) / 2 - h / 2;
    if (y < bounds.top)
        y = bounds.top;
    else if (y + h > bounds.bottom)
        y = bounds.bottom - h;
    move(VFrame{x, y, w, h});
}

void zel_Dialog::placeBesideParent()
{
    VWindow* window = parentWindow();
    if (window != nullptr && (window->isHidden() || window->isMinimized()))
        window = nullptr;
    if (window == nullptr || !isTopLevel()) {
        centreOverParent(nullptr);
        return;
    }
    const VFrame own = frame();
    const Bounds parent = boundsOf(window->topLevelWindow()->frame());
    const ui::Rect area = core().workArea();
    const Bounds work{area.x, area.y, area.x + area.width, area.y + area.height};
    const int roomRight = work.right - parent.right;
    const int roomLeft = parent.left - work.left;
    int x = 0;
    if (roomRight >= own.width)
        x = parent.right;
    else if (roomLeft >= own.width)
        x = parent.left - own.width;
    else if (roomRight >= roomLeft)
        x = work.right - own.width;
    else
        x = work.left;
    x = std::max(work.left, std::min(x, work.right - own.width));
    const int y = std::max(work.top, std::min(parent.top, work.bottom - own.height));
    move(VFrame{x, y, own.width, own.height});
}

int zel_Dialog::sizeChanged(int width, int height)
{
    if (m_referenceWidth == -1 || m_referenceHeight == -1) {
        m_referenceWidth = width;
        m_referenceHeight = height;
    } else {
        m_widthChange = width - m_referenceWidth;
        m_heightChange = height - m_referenceHeight;
    }
    return layoutChildren(width, height, 0);
}

int zel_Dialog::layoutChildren(int width, int height, int flag)
{
    if (m_resizable) {
        if (width != -1 && height != -1 && m_referenceWidth != -1 && m_referenceHeight != -1)
            applyResizeRules(m_widthChange, m_heightChange);
        return 1;
    }
    // The reference follows the window: the change values describe only
    // the last change.
    m_referenceWidth += m_widthChange;
    m_referenceHeight += m_heightChange;
    return VDialog::layoutChildren(width, height, flag);
}

int zel_Dialog::modal()
{
    const zel_HostModalRun hostFrame;
    return VDialog::modal();
}

int zel_Dialog::close()
{
    VDialog::close();
    if (!m_resizable || m_placementName.isEmpty() || m_embedded)
        return 1;
    VFrame at = frame();
    int w = at.width;
    int h = at.height;
    if (isMaximized()) {
        const VFrame normal = normalFrame();
        at.x = normal.x;
        at.y = normal.y;
        w = -normal.width;
        h = -normal.height;
    }
    if (w != 0 && h != 0) {
        vc_String text;
        text.format(L"%d;%d;%d;%d", at.x, at.y, w, h);
        vc_Environment::setRegUserVar(kNoSection, L"DLG_" + m_placementName, text);
    }
    return 1;
}

// ===== zel_PopupDialog =====

zel_PopupDialog::zel_PopupDialog() = default;

zel_PopupDialog::zel_PopupDialog(VWindow* parent) : zel_Dialog(VFrame{1, 1, 1, 1}, parent, vc_String(L"test")) {}

int zel_PopupDialog::paint()
{
    if (m_menu == nullptr) {
        close();
        return 1;
    }
    if (m_menuShowing)
        return 1;
    m_menuShowing = true;
    const auto [mouseX, mouseY] = core().cursorPosition();
    move(VFrame{mouseX, mouseY, 2, 2});
    giu_PopupUtil::buildMenu(this, m_menu, m_object, 2);
    addDataCommands(m_menu, m_fromObjectMenu);
    // While the menu is open a close (the focus going to the menu) is ignored.
    const bool wasClosing = m_closing;
    if (!wasClosing)
        m_closing = true;
    m_menu->track(this, mouseX, mouseY);
    if (!wasClosing)
        m_closing = false;
    m_menu = nullptr;
    invalidate();
    return 1;
}

int zel_PopupDialog::close()
{
    if (m_closing)
        return 1;
    m_closing = true;
    endModal(0);
    return 1;
}

int zel_PopupDialog::focusLost()
{
    close();
    return 1;
}

int zel_PopupDialog::leftButtonDown(int, int)
{
    return 1;
}
