#include "kit_Window.h"

#include "kit_Notifier.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// The live window objects, by core window and by address (user-interface
// thread only).
std::map<ui::Handle, VWindow*>& windowsByHandle()
{
    static std::map<ui::Handle, VWindow*> map;
    return map;
}

std::set<const VObject*>& liveWindows()
{
    static std::set<const VObject*> set;
    return set;
}

constexpr std::uint32_t kChildStyle = ui::style::Visible;

}  // namespace

V_CLASS_DEFINE(VWindow, VObject)
V_CLASS_DEFINE(VView, VWindow)
V_CLASS_DEFINE(VPopupWindow, VView)
V_CLASS_DEFINE(VDialog, VPopupWindow)
V_CLASS_DEFINE(VControl, VWindow)
V_CLASS_DEFINE(VButton, VControl)
V_CLASS_DEFINE(VPushButton, VButton)
V_CLASS_DEFINE(VCheckBox, VButton)
V_CLASS_DEFINE(VBitMapButton, VButton)
V_CLASS_DEFINE(VEditLine, VControl)
V_CLASS_DEFINE(VEditBox, VEditLine)
V_CLASS_DEFINE(VTextBox, VControl)
V_CLASS_DEFINE(VListBox, VControl)
V_CLASS_DEFINE(VMultiListBox, VListBox)
V_CLASS_DEFINE(VComboBox, VControl)
V_CLASS_DEFINE(VUserControl, VControl)
V_CLASS_DEFINE(VScrollBar, VControl)
V_CLASS_DEFINE(VToolBar, VControl)
V_CLASS_DEFINE(VSash, VControl)
V_CLASS_DEFINE(VShadeControl, VControl)
V_CLASS_DEFINE(VGroup, VControl)
V_CLASS_DEFINE(VStatusBar, VControl)
V_CLASS_DEFINE(VAppView, VView)
V_CLASS_DEFINE(VStdMdiAppView, VAppView)

// ===== VWindow =====

VWindow::VWindow()
{
    liveWindows().insert(this);
}

VWindow::VWindow(const VFrame& frame, VWindow* parent, std::uint32_t style) : VWindow()
{
    create(parent, frame, style);
}

VWindow::~VWindow()
{
    // Children first; each leaves this window's list as it goes.
    while (!m_children.empty())
        delete m_children.back();
    // The owned windows learn it once they are no longer in the list.
    const std::vector<VWindow*> owned = std::move(m_owned);
    m_owned.clear();
    for (VWindow* window : owned)
        window->m_parent = nullptr;
    for (VWindow* window : owned)
        if (liveWindows().count(window) != 0)
            window->ownerGone();
    if (m_handle != 0) {
        windowsByHandle().erase(m_handle);
        core().releaseHandler(m_handle, this);
        core().destroyWindow(m_handle);
    }
    detachFromParent();
    liveWindows().erase(this);
}

void VWindow::detachFromParent()
{
    if (m_parent == nullptr)
        return;
    auto& list = m_topLevel ? m_parent->m_owned : m_parent->m_children;
    std::erase(list, this);
    m_parent = nullptr;
}

bool VWindow::create(VWindow* parent, const VFrame& frame, std::uint32_t style)
{
    if (m_handle != 0)
        return false;
    if (!m_topLevel && (parent == nullptr || parent->m_handle == 0))
        return false;
    ui::WindowSpec spec;
    spec.kind = m_kind;
    spec.frame = ui::Rect{frame.x, frame.y, frame.width, frame.height};
    spec.style = style;
    spec.topLevel = m_topLevel;
    m_handle = core().createWindow(spec, parent ? parent->m_handle : 0, this);
    if (m_handle == 0)
        return false;
    windowsByHandle()[m_handle] = this;
    m_parent = parent;
    if (parent != nullptr)
        (m_topLevel ? parent->m_owned : parent->m_children).push_back(this);
    created();
    return true;
}

bool VWindow::exists() const
{
    return m_handle != 0 && core().isWindow(m_handle);
}

VWindow* VWindow::fromHandle(ui::Handle handle)
{
    auto found = windowsByHandle().find(handle);
    return found == windowsByHandle().end() ? nullptr : found->second;
}

bool VWindow::isLive(const VObject* object)
{
    return object != nullptr && liveWindows().count(object) != 0;
}

VWindow* VWindow::topLevelWindow()
{
    VWindow* at = this;
    while (!at->m_topLevel && at->m_parent != nullptr)
        at = at->m_parent;
    return at;
}

VWindow* VWindow::findWindow(const std::wstring& name) const
{
    if (name.empty())
        return nullptr;
    for (VWindow* child : m_children) {
        if (child->name() == name)
            return child;
        if (VWindow* deeper = child->findWindow(name))
            return deeper;
    }
    return nullptr;
}

VWindow* VWindow::previousSibling() const
{
    const ui::WindowInfo* parentInfo = m_parent && !m_topLevel ? core().info(m_parent->m_handle) : nullptr;
    if (parentInfo == nullptr)
        return nullptr;
    const auto& stack = parentInfo->stacking;
    auto at = std::find(stack.begin(), stack.end(), m_handle);
    if (at == stack.end() || at == stack.begin())
        return nullptr;
    return fromHandle(*(at - 1));
}

std::wstring VWindow::name() const
{
    return core().name(m_handle);
}

void VWindow::setName(const std::wstring& name)
{
    core().setName(m_handle, name);
}

std::wstring VWindow::text() const
{
    std::wstring text;
    core().getText(m_handle, text);
    return text;
}

void VWindow::setText(const std::wstring& text)
{
    core().setText(m_handle, text);
}

std::uint32_t VWindow::style() const
{
    const ui::WindowInfo* info = core().info(m_handle);
    return info ? info->style : 0;
}

void VWindow::setStyle(std::uint32_t style)
{
    core().setStyle(m_handle, style);
}

void VWindow::show()
{
    core().show(m_handle, true);
}

void VWindow::hide()
{
    core().show(m_handle, false);
}

bool VWindow::isHidden() const
{
    const ui::WindowInfo* info = core().info(m_handle);
    return info == nullptr || !info->visible;
}

void VWindow::enable()
{
    core().enable(m_handle, true);
}

void VWindow::disable()
{
    core().enable(m_handle, false);
}

bool VWindow::isEnabled() const
{
    const ui::WindowInfo* info = core().info(m_handle);
    return info != nullptr && info->enabled;
}

bool VWindow::setFocus()
{
    for (const VWindow* at = this; at != nullptr; at = at->m_topLevel ? nullptr : at->m_parent)
        if (!at->exists() || at->isHidden() || !at->isEnabled())
            return false;
    if (!core().setFocus(m_handle))
        return false;
    if (auto* dialog = kit_cast<VDialog>(topLevelWindow()); dialog != nullptr && dialog != this)
        dialog->noteFocus(this);
    return true;
}

bool VWindow::hasFocus() const
{
    return m_handle != 0 && core().focus() == m_handle;
}

VFrame VWindow::frame() const
{
    const ui::Rect rect = core().frame(m_handle);
    return VFrame{rect.x, rect.y, rect.width, rect.height};
}

void VWindow::move(const VFrame& frame)
{
    core().setFrame(m_handle, ui::Rect{frame.x, frame.y, frame.width, frame.height});
}

std::pair<int, int> VWindow::clientSize() const
{
    const ui::Size size = core().kitClientSize(m_handle);
    return {size.width, size.height};
}

void VWindow::setPlacement(bool maximized, const VFrame& normalFrame)
{
    core().setPlacement(m_handle, maximized,
                        ui::Rect{normalFrame.x, normalFrame.y, normalFrame.width, normalFrame.height});
}

bool VWindow::isMaximized() const
{
    const ui::WindowInfo* info = core().info(m_handle);
    return info != nullptr && info->maximized;
}

VFrame VWindow::normalFrame() const
{
    const ui::WindowInfo* info = core().info(m_handle);
    if (info == nullptr)
        return VFrame{};
    return VFrame{info->normalFrame.x, info->normalFrame.y, info->normalFrame.width, info->normalFrame.height};
}

bool VWindow::isMinimized() const
{
    const ui::WindowInfo* info = core().info(m_handle);
    return info != nullptr && info->iconic;
}

void VWindow::raise()
{
    core().raise(m_handle);
}

void VWindow::placeBelow(VWindow* sibling)
{
    if (sibling != nullptr)
        core().placeBelow(m_handle, sibling->m_handle);
}

void VWindow::applyAppearance()
{
    const ui::WindowInfo* info = core().info(m_handle);
    if (info == nullptr)
        return;
    ui::Appearance look = info->appearance;
    look.textColour = m_textColour < 0 ? -1 : VColor::rgb(m_textColour);
    if (m_background != nullptr) {
        look.backgroundColour = m_background->backgroundRgb();
        look.patternColour = m_background->patternRgb();
        look.pattern = m_background->pattern();
    } else {
        look.backgroundColour = -1;
        look.patternColour = -1;
        look.pattern = 0;
    }
    if (m_font != nullptr) {
        look.fontFace = m_font->face();
        look.fontPoints = m_font->size();
        look.bold = m_font->bold();
    } else {
        look.fontFace.clear();
        look.fontPoints = 0;
        look.bold = false;
    }
    look.tooltip = m_tipText;
    core().setAppearance(m_handle, look);
}

void VWindow::setBackground(VBrush* brush)
{
    m_background = brush;
    applyAppearance();
}

void VWindow::setTextColour(int colourNumber)
{
    m_textColour = colourNumber;
    applyAppearance();
}

void VWindow::setFont(VFont* font)
{
    m_font = font;
    applyAppearance();
}

void VWindow::setTipText(const std::wstring& text)
{
    m_tipText = text;
    applyAppearance();
}

std::wstring VWindow::tipText() const
{
    return m_tipText;
}

void VWindow::setStatusText(const std::wstring& text)
{
    m_statusText = text;
    m_hasStatus = true;
}

void VWindow::clearStatusText()
{
    m_statusText.clear();
    m_hasStatus = false;
}

void VWindow::setIcon(const VIcon& icon)
{
    if (icon.hasHandle())
        core().setIcon(m_handle, true, static_cast<ui::IconId>(1));
}

void VWindow::invalidate()
{
    if (m_invalid || m_handle == 0)
        return;
    m_invalid = true;
    const ui::Handle handle = m_handle;
    core().post([handle] {
        VWindow* window = VWindow::fromHandle(handle);
        if (window != nullptr && window->m_invalid) {
            window->m_invalid = false;
            core().repaint(handle);
        }
    });
}

void VWindow::update()
{
    if (m_invalid) {
        m_invalid = false;
        core().repaint(m_handle);
    }
}

void VWindow::repaintNow()
{
    m_invalid = false;
    core().repaint(m_handle);
}

std::uint32_t VWindow::repaints() const
{
    const ui::WindowInfo* info = core().info(m_handle);
    return info ? info->repaints : 0;
}

int VWindow::sizeChanged(int width, int height)
{
    return layoutChildren(width, height, 0);
}

int VWindow::layoutChildren(int, int, int)
{
    return 0;
}

int VWindow::close()
{
    hide();
    return 1;
}

int VWindow::paint()
{
    return 0;
}

int VWindow::leftButtonUp(int, int)
{
    return 0;
}

int VWindow::leftButtonDoubleClick(int, int)
{
    return 0;
}

int VWindow::leftButtonDown(int, int)
{
    if (m_leftHook) {
        m_leftHook();
        return 1;
    }
    return 0;
}

int VWindow::rightButtonDown(int, int)
{
    if (m_rightHook) {
        m_rightHook();
        return 1;
    }
    return 0;
}

int VWindow::focusLost()
{
    return 0;
}

int VWindow::activated()
{
    return 0;
}

int VWindow::focusGained()
{
    if (!m_topLevel && m_parent != nullptr)
        return m_parent->focusGained();
    return 0;
}

int VWindow::keyPress(int key)
{
    if (!m_topLevel && m_parent != nullptr)
        return m_parent->keyPress(key);
    return 0;
}

int VWindow::mouseEnter(bool buttonHeld)
{
    if (m_mouseEnterHook)
        m_mouseEnterHook(buttonHeld);
    if (m_hasStatus && !m_topLevel && m_parent != nullptr)
        m_parent->showStatus(m_statusText);
    return 1;
}

int VWindow::showStatus(const std::wstring& text)
{
    if (!m_topLevel && m_parent != nullptr)
        return m_parent->showStatus(text);
    return 0;
}

int VWindow::reportError(const std::wstring& text)
{
    VNotifier::instance().endBusy();
    return VReport::show(this, L"ERROR!", text, ui::kMessageBoxOk);
}

void VWindow::drawBitmap(const VBitMap& bitmap, int x, int y)
{
    if (!bitmap.isLoaded())
        return;
    m_drawings.push_back(Drawing{bitmap.name(), x, y});
    // A picture read from a file reaches the screen through the core.
    if (handle() != 0 && !bitmap.path().empty())
        core().drawBitmap(handle(), bitmap.path(), x, y);
}

void VWindow::clearBitmaps()
{
    m_drawings.clear();
    if (handle() != 0)
        core().clearBitmaps(handle());
}

int VWindow::clicked()
{
    return 0;
}

int VWindow::textChanged()
{
    return 0;
}

std::intptr_t VWindow::handleMessage(ui::Handle, const ui::Message& message)
{
    switch (message.kind) {
    case ui::MsgKind::Command:
        if (message.code == ui::kNotifyClicked) {
            if (auto* dialog = kit_cast<VDialog>(topLevelWindow()); dialog != nullptr && dialog != this)
                dialog->noteFocus(this);
            return clicked();
        }
        if (message.code == ui::kNotifyChange)
            return textChanged();
        return 0;
    case ui::MsgKind::Close:
        return close();
    case ui::MsgKind::Size:
        return sizeChanged(message.id, static_cast<int>(message.code));
    case ui::MsgKind::Key:
        if (auto* control = kit_cast<VControl>(this); control && VControlHooks::installed().keyPressed) {
            const ui::Handle self = handle();
            VControlHooks::installed().keyPressed(control, message.id);
            if (fromHandle(self) != this)
                return 1;
        }
        return keyPress(message.id);
    case ui::MsgKind::MouseEnter:
        return mouseEnter(message.param != 0);
    case ui::MsgKind::MouseMove: {
        const ui::Handle self = handle();
        const int answer = mouseMove(message.id, static_cast<int>(message.code));
        if (fromHandle(self) != this)
            return answer;
        if (auto* control = kit_cast<VControl>(this); control && VControlHooks::installed().mouseMoved)
            VControlHooks::installed().mouseMoved(control, message.id, static_cast<int>(message.code));
        return answer;
    }
    case ui::MsgKind::MouseLeave:
        if (auto* control = kit_cast<VControl>(this); control && VControlHooks::installed().mouseLeft) {
            const ui::Handle self = handle();
            VControlHooks::installed().mouseLeft(control);
            if (fromHandle(self) != this)
                return 1;
        }
        return mouseLeave();
    case ui::MsgKind::LeftButtonDown:
        if (auto* control = kit_cast<VControl>(this); control && VControlHooks::installed().leftButtonDown) {
            const ui::Handle self = handle();
            VControlHooks::installed().leftButtonDown(control);
            if (fromHandle(self) != this)
                return 1;
        }
        return leftButtonDown(message.id, static_cast<int>(message.code));
    case ui::MsgKind::LeftButtonUp:
        return leftButtonUp(message.id, static_cast<int>(message.code));
    case ui::MsgKind::RightButtonDown:
        return rightButtonDown(message.id, static_cast<int>(message.code));
    case ui::MsgKind::LeftButtonDoubleClick:
        return leftButtonDoubleClick(message.id, static_cast<int>(message.code));
    case ui::MsgKind::FocusLost:
        return focusLost();
    case ui::MsgKind::FocusGained:
        return focusGained();
    case ui::MsgKind::Activated:
        return activated();
    case ui::MsgKind::Paint:
        return paint();
    default:
        return 0;
    }
}

int VWindow::mouseMove(int, int)
{
    return 0;
}

int VWindow::mouseLeave()
{
    return 0;
}

void VWindow::announceData()
{
    if (m_handle != 0)
        core().announceData(m_handle);
}

// ===== views and popup windows =====

VView::VView()
{
    setKind(ui::ControlKind::View);
}

VView::VView(const VFrame& frame, VWindow* parent, std::uint32_t style) : VView()
{
    create(parent, frame, style);
}

VPopupWindow::VPopupWindow()
{
    setKind(ui::ControlKind::Frame);
    setTopLevelKind();
}

VPopupWindow::VPopupWindow(const VFrame& frame, VWindow* owner, std::uint32_t style) : VPopupWindow()
{
    create(owner, frame, style & ~ui::style::Visible);
}

// ===== dialogs =====

VDialog::VDialog()
{
    setKind(ui::ControlKind::Dialog);
}

VDialog::VDialog(const VFrame& frame, VWindow* owner, std::uint32_t style) : VDialog()
{
    create(owner, frame, style & ~ui::style::Visible);
}

VDialog::VDialog(const VFrame& frame, VWindow* owner, const std::wstring& title) : VDialog()
{
    if (create(owner, frame, kDialogStyle))
        setText(title);
}

VDialog::~VDialog()
{
    // A dialog deleted while it runs ends its run first.
    if (isRunningModal())
        endModal(-1);
}

int VDialog::modal()
{
    if (!exists())
        return -1;
    ++m_runs;
    const int result = core().runModal(handle(), true);
    --m_runs;
    return result;
}

void VDialog::endModal(int result)
{
    if (exists())
        core().endDialog(handle(), result);
}

bool VDialog::isRunningModal() const
{
    if (m_runs == 0 || !exists())
        return false;
    const std::vector<ui::Handle> stack = core().modalStack();
    return std::find(stack.begin(), stack.end(), handle()) != stack.end() && !core().isModalEnded(handle());
}

int VDialog::close()
{
    endModal(0);
    hide();
    return 1;
}

int VDialog::keyPress(int key)
{
    const int plain = key & ~(ui::kKeyFlagShift | ui::kKeyFlagControl | ui::kKeyFlagAlt);
    if (plain == ui::kKeyTab)
        return (key & ui::kKeyFlagShift) != 0 ? focusPrevious() : focusNext();
    if (plain == ui::kKeyReturn && (key & ui::kKeyFlagAlt) == 0)
        return defaultAction();
    if (plain == ui::kKeyEscape)
        return close();
    if ((key & ui::kKeyFlagAlt) != 0) {
        // Accelerators compare letters without case.
        auto upper = [](int k) {
            const int c = k & ~(ui::kKeyFlagShift | ui::kKeyFlagControl);
            return (c & 0xFF) >= 'a' && (c & 0xFF) <= 'z' ? c - 32 : c;
        };
        for (const VAccelerator& accelerator : m_accelerators) {
            if (upper(accelerator.key) == upper(key) && VWindow::isLive(accelerator.target)) {
                accelerator.target->clicked();
                return 1;
            }
        }
    }
    return 0;
}

int VDialog::defaultAction()
{
    return 0;
}

int VDialog::focusNext()
{
    return 0;
}

int VDialog::focusPrevious()
{
    return 0;
}

void VDialog::addAccelerator(int key, VWindow* target)
{
    m_accelerators.push_back(VAccelerator{key, target});
}

VWindow* VDialog::lastFocusedChild() const
{
    return VWindow::isLive(m_lastFocused) ? m_lastFocused : nullptr;
}

// ===== controls =====

namespace kit_Window_cpp {

VControlHooks& hooks()
{
    static VControlHooks installed;
    return installed;
}

}  // namespace kit_Window_cpp

void VControlHooks::install(const VControlHooks& hooks)
{
    kit_Window_cpp::hooks() = hooks;
}

const VControlHooks& VControlHooks::installed()
{
    return kit_Window_cpp::hooks();
}

VControl::VControl()
{
    setKind(ui::ControlKind::View);
    if (VControlHooks::installed().controlCreated)
        VControlHooks::installed().controlCreated(this);
}

VControl::VControl(const VFrame& frame, VWindow* parent, std::uint32_t style) : VControl()
{
    create(parent, frame, style);
}

VButton::VButton()
{
    setKind(ui::ControlKind::PushButton);
}

VButton::VButton(const VFrame& frame, VWindow* parent, std::uint32_t style) : VButton()
{
    create(parent, frame, style);
}

void VButton::setPressedState(bool pressed)
{
    core().setPressed(handle(), pressed);
}

bool VButton::isPressed() const
{
    const ui::WindowInfo* info = core().info(handle());
    return info != nullptr && info->pressed;
}

int VButton::clicked()
{
    if (m_onClick) {
        // The handler may delete the button's dialog: nothing of this object is used after it.
        auto handler = m_onClick;
        handler();
        return 1;
    }
    return 0;
}

VPushButton::VPushButton() = default;

VPushButton::VPushButton(const VFrame& frame, VWindow* parent, std::uint32_t style) : VPushButton()
{
    create(parent, frame, style);
}

VCheckBox::VCheckBox()
{
    setKind(ui::ControlKind::CheckBox);
}

VCheckBox::VCheckBox(const VFrame& frame, VWindow* parent, std::uint32_t style) : VCheckBox()
{
    create(parent, frame, style);
}

int VCheckBox::clicked()
{
    setChecked(!isChecked());
    VButton::clicked();
    return 1;
}

VBitMapButton::VBitMapButton() = default;

VEditLine::VEditLine()
{
    setKind(ui::ControlKind::Edit);
}

VEditLine::VEditLine(const VFrame& frame, VWindow* parent, std::uint32_t style) : VEditLine()
{
    create(parent, frame, style);
}

void VEditLine::setReadOnly(bool readOnly)
{
    setStyle(readOnly ? style() | ui::style::ReadOnly : style() & ~ui::style::ReadOnly);
}

void VEditLine::setTextLimit(int limit)
{
    core().setTextLimit(handle(), limit);
}

int VEditLine::textLimit() const
{
    const ui::WindowInfo* info = core().info(handle());
    return info != nullptr ? info->textLimit : 0;
}

int VEditLine::textChanged()
{
    if (m_onTextChange)
        m_onTextChange();
    return 0;
}

VEditBox::VEditBox() = default;

VTextBox::VTextBox()
{
    setKind(ui::ControlKind::Static);
}

VTextBox::VTextBox(const VFrame& frame, VWindow* parent, std::uint32_t style) : VTextBox()
{
    create(parent, frame, style);
}

VListBox::VListBox()
{
    setKind(ui::ControlKind::ListBox);
}

void VListBox::setRows(std::vector<std::wstring> titles, std::vector<int> widths,
                       std::vector<std::vector<std::wstring>> rows)
{
    ui::Core::instance().setRows(handle(), std::move(titles), std::move(widths), std::move(rows));
}

int VListBox::rowCount() const
{
    const ui::WindowInfo* info = ui::Core::instance().info(handle());
    return info != nullptr ? static_cast<int>(info->rows.size()) : 0;
}

int VListBox::chosenRow() const
{
    const ui::WindowInfo* info = ui::Core::instance().info(handle());
    return info != nullptr ? info->chosenRow : -1;
}

void VListBox::setChosenRow(int row)
{
    ui::Core::instance().setChosenRow(handle(), row);
}

int VListBox::leftButtonDoubleClick(int x, int y)
{
    if (!m_onDoubleClick)
        return VControl::leftButtonDoubleClick(x, y);
    m_onDoubleClick();
    return 1;
}

std::intptr_t VListBox::handleMessage(ui::Handle window, const ui::Message& message)
{
    if (message.kind == ui::MsgKind::Command && message.code == ui::kNotifyRowChosen) {
        if (m_onRowChosen)
            m_onRowChosen();
        return 0;
    }
    return VControl::handleMessage(window, message);
}

VMultiListBox::VMultiListBox() = default;

VComboBox::VComboBox()
{
    setKind(ui::ControlKind::ComboBox);
}

VUserControl::VUserControl() = default;
VScrollBar::VScrollBar()
{
    setKind(ui::ControlKind::ScrollBar);
}

void VScrollBar::setRange(int minimum, int maximum, int line, int page)
{
    ui::Core::instance().setScrollRange(handle(), minimum, maximum, line, page);
}

int VScrollBar::minimum() const
{
    const ui::WindowInfo* info = ui::Core::instance().info(handle());
    return info != nullptr ? info->scrollMinimum : 0;
}

int VScrollBar::maximum() const
{
    const ui::WindowInfo* info = ui::Core::instance().info(handle());
    return info != nullptr ? info->scrollMaximum : 0;
}

void VScrollBar::setValue(int value)
{
    ui::Core::instance().setScrollValue(handle(), value);
}

int VScrollBar::value() const
{
    const ui::WindowInfo* info = ui::Core::instance().info(handle());
    return info != nullptr ? info->scrollValue : 0;
}

std::intptr_t VScrollBar::handleMessage(ui::Handle window, const ui::Message& message)
{
    if (message.kind == ui::MsgKind::Command && message.code == ui::kNotifyScroll) {
        if (m_onChange)
            m_onChange(value());
        return 0;
    }
    return VControl::handleMessage(window, message);
}
VToolBar::VToolBar() = default;
VSash::VSash() = default;

int VSash::leftButtonDown(int x, int y)
{
    m_dragged = true;
    m_grabX = x;
    m_grabY = y;
    return 1;
}

int VSash::leftButtonUp(int x, int y)
{
    if (!m_dragged)
        return 0;
    m_dragged = false;
    const VFrame at = frame();
    if (m_onMoved)
        m_onMoved(at.x + x - m_grabX, at.y + y - m_grabY);
    return 1;
}
VShadeControl::VShadeControl()
{
    // Only a frame: the controls it lies round stay visible and clickable.
    setKind(ui::ControlKind::Shade);
}

VGroup::VGroup()
{
    setKind(ui::ControlKind::Group);
}

VStatusBar::VStatusBar()
{
    setKind(ui::ControlKind::StatusBar);
}

// ===== application views =====

VAppView::VAppView()
{
    setKind(ui::ControlKind::Frame);
    setTopLevelKind();
    if (VControlHooks::installed().appViewStarting)
        VControlHooks::installed().appViewStarting(this);
}

VAppView::~VAppView()
{
    if (VControlHooks::installed().appViewEnding)
        VControlHooks::installed().appViewEnding(this);
}

VAppView::VAppView(const VFrame& frame, const std::wstring& title) : VAppView()
{
    if (create(nullptr, frame, ui::style::Caption | ui::style::SysMenu | ui::style::SizingBorder))
        setText(title);
}

VStdMdiAppView::VStdMdiAppView() = default;

VStdMdiAppView::VStdMdiAppView(const VFrame& frame, const std::wstring& title) : VStdMdiAppView()
{
    if (create(nullptr, frame, ui::style::Caption | ui::style::SysMenu | ui::style::SizingBorder))
        setText(title);
}

// ===== message boxes =====

int VReport::show(VWindow* owner, const std::wstring& title, const std::wstring& text, std::uint32_t flags)
{
    ui::Handle handle = 0;
    if (owner != nullptr)
        handle = owner->topLevelWindow()->handle();
    return ui::Core::instance().messageBox(handle, text, title, flags);
}
