// ui::Core: the windows, the input, the timers and the modal dialogs of the headless user-interface core (the
// header tells the rules of its threads and its determinism; this file is how they are kept).
//
// Every window, a dialog or a control of one, is a WindowInfo in m_windows by its handle: kind, id and name,
// text, style, states, geometry, its parent and children, and its WindowHandler, which takes the window's
// messages. A dialog is made from its template in one step, its controls with it. The map changes only under
// m_lock; the state of a window is read and written on the user-interface thread alone. An operation called on
// another thread becomes a Call in m_queue (invoke), which that thread carries out when it handles its queue
// (processMessages), the caller waiting on m_callsDone; a call to a window that is gone fails at once, and
// destroyWindow fails every call queued for the window or its controls, so no caller waits for a window that
// will not answer. Every change is told to the presenter, when one is set (notify), which shows it.
//
// The user's input (click, type, pressKey, the mouse) goes the way a presenter's events go: only to a visible,
// enabled window whose containers are visible and enabled, only into the topmost modal dialog while there is
// one, and as the messages a window of that kind sends its dialog. Timers keep their due times on a virtual
// clock that advance() moves, firing once for every period passed, or on real time with a presenter. A modal
// dialog is pushed on m_modals for its loop (runModal: the presenter's loop, or the script's without one) and
// leaves it, and is destroyed unless kept, on every way out of the loop.
//
// Here the windows and the calls of other threads; the user's input and the scroll bars are in
// ui_Core_input.cpp, the timers in ui_Core_timers.cpp, the modal dialogs in ui_Core_modals.cpp.

#include "ui_Core.h"

#include "ui_Presenter.h"
#include "vc_Text.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

namespace {

// The dialog base units of the templates' font at 96 dots per inch: a dialog
// unit is a quarter of the average character width and an eighth of the
// character height. The presenter measures the real font instead.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

}  // namespace

Core& Core::instance()
{
    static Core core;
    return core;
}

Core::Core()
    : m_uiThread(std::this_thread::get_id()),
      m_realStart(std::chrono::steady_clock::now()), m_screens{Rect{0, 0, 1920, 1080}}, m_script(*this)
{}

Core::~Core()
{
    reset();
}

void Core::reset()
{
    std::vector<Call> failed;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        failed.assign(std::make_move_iterator(m_queue.begin()), std::make_move_iterator(m_queue.end()));
        m_queue.clear();
        for (Call& call : failed) {
            call.state->finished = true;
            call.state->carriedOut = false;
        }
        m_windows.clear();
        m_presenter = nullptr;
        m_uiThread = std::this_thread::get_id();
    }
    m_callsDone.notify_all();
    m_focus = 0;
    m_activeTop = 0;
    m_timers.clear();
    m_realTime = false;
    m_virtualNow = 0;
    m_realStart = std::chrono::steady_clock::now();
    m_modals.clear();
    m_messageBoxes.clear();
    m_iconDrawings.clear();
    m_questions.clear();
    m_keys.clear();
    m_cursorX = m_cursorY = 0;
    m_screens = {Rect{0, 0, 1920, 1080}};
    m_metrics = Metrics{};
    m_clipboard.clear();
    m_hasClipboard = false;
    m_busy = false;
    m_script.clear();
}

bool Core::isUiThread() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return std::this_thread::get_id() == m_uiThread;
}

void Core::setPresenter(Presenter* presenter)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_presenter = presenter;
}

Presenter* Core::presenter() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_presenter;
}

// ===== windows =====

WindowInfo* Core::find(Handle window)
{
    auto found = m_windows.find(window);
    return found == m_windows.end() ? nullptr : found->second.get();
}

const WindowInfo* Core::find(Handle window) const
{
    auto found = m_windows.find(window);
    return found == m_windows.end() ? nullptr : found->second.get();
}

const WindowInfo* Core::info(Handle window) const
{
    return find(window);
}

bool Core::isLiveLocked(Handle window) const
{
    return m_windows.count(window) != 0;
}

void Core::notify(Handle window, Change what)
{
    if (Presenter* shown = presenter())
        shown->windowChanged(window, what);
}

void Core::notifyTimers()
{
    if (Presenter* shown = presenter())
        shown->timersChanged();
}

Handle Core::createDialog(const DialogTemplate& dialog, Handle owner, WindowHandler* handler)
{
    if (!isUiThread()) {
        Handle made = 0;
        // A window belongs to the user-interface thread; another thread has
        // it made there (through the owner, which must exist).
        invoke(owner, [&] { made = createDialog(dialog, owner, handler); });
        return made;
    }
    auto window = std::make_unique<WindowInfo>();
    window->kind = ControlKind::Dialog;
    window->parent = owner;
    window->text = dialog.title;
    window->style = dialog.style;
    window->rect = Rect{0, 0, dialog.size.width, dialog.size.height};
    window->enabled = (dialog.style & style::Disabled) == 0;
    window->visible = false;
    window->topLevel = true;
    window->templateId = dialog.id;
    window->fontName = dialog.fontName;
    window->fontPoints = dialog.fontPoints;
    window->handler = handler;

    std::vector<std::unique_ptr<WindowInfo>> controls;
    for (const ControlTemplate& item : dialog.controls) {
        auto control = std::make_unique<WindowInfo>();
        control->kind = item.kind;
        control->id = item.id;
        control->name = item.name;
        control->text = item.text;
        control->style = item.style;
        control->rect = item.rect;
        control->enabled = (item.style & style::Disabled) == 0;
        control->visible = (item.style & style::Visible) != 0;
        control->icon = item.icon;
        controls.push_back(std::move(control));
    }

    Handle handle = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        handle = m_nextHandle++;
        window->handle = handle;
        for (auto& control : controls) {
            control->handle = m_nextHandle++;
            control->parent = handle;
            window->children.push_back(control->handle);
            const Handle controlHandle = control->handle;
            m_windows.emplace(controlHandle, std::move(control));
        }
        m_windows.emplace(handle, std::move(window));
    }
    notify(handle, Change::Created);
    return handle;
}

void Core::collectFamily(Handle window, std::vector<Handle>& family) const
{
    const WindowInfo* found = find(window);
    if (found == nullptr)
        return;
    for (Handle child : found->children)
        collectFamily(child, family);
    family.push_back(window);
}

bool Core::destroyWindow(Handle window)
{
    if (!isUiThread())
        return invoke(window, [&] { destroyWindow(window); });
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;

    std::vector<Handle> gone;
    collectFamily(window, gone);
    auto isGone = [&](Handle h) { return std::find(gone.begin(), gone.end(), h) != gone.end(); };

    // A child leaves its parent's lists; a top-level window is in none.
    if (!target->topLevel) {
        if (WindowInfo* container = find(target->parent)) {
            std::erase(container->children, window);
            std::erase(container->stacking, window);
        }
    }
    if (isGone(m_focus))
        m_focus = 0;
    const auto timersBefore = m_timers.size();
    std::erase_if(m_timers, [&](const Timer& timer) { return isGone(timer.window); });
    for (Handle h : gone)
        if (Modal* modal = modalOf(h))
            modal->ended = true;

    std::vector<Call> failed;
    std::vector<std::unique_ptr<WindowInfo>> removed;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (Handle h : gone) {
            auto found = m_windows.find(h);
            if (found != m_windows.end()) {
                removed.push_back(std::move(found->second));
                m_windows.erase(found);
            }
        }
        for (auto call = m_queue.begin(); call != m_queue.end();) {
            if (call->target != 0 && isGone(call->target)) {
                call->state->finished = true;
                call->state->carriedOut = false;
                failed.push_back(std::move(*call));
                call = m_queue.erase(call);
            } else {
                ++call;
            }
        }
    }
    m_callsDone.notify_all();
    notify(window, Change::Destroyed);
    if (m_timers.size() != timersBefore)
        notifyTimers();
    return true;
}

Handle Core::createWindow(const WindowSpec& spec, Handle parent, WindowHandler* handler)
{
    if (!isUiThread()) {
        Handle made = 0;
        invoke(parent, [&] { made = createWindow(spec, parent, handler); });
        return made;
    }
    WindowInfo* container = nullptr;
    if (parent != 0) {
        container = find(parent);
        if (container == nullptr)
            return 0;
    } else if (!spec.topLevel) {
        return 0;  // a child needs its parent
    }
    auto window = std::make_unique<WindowInfo>();
    window->kind = spec.kind;
    window->id = spec.id;
    window->name = spec.name;
    window->text = spec.text;
    window->style = spec.style;
    window->parent = parent;
    window->kit = true;
    window->topLevel = spec.topLevel;
    window->frame = spec.frame;
    window->normalFrame = spec.frame;
    window->rect = spec.frame;
    window->enabled = (spec.style & style::Disabled) == 0;
    window->visible = (spec.style & style::Visible) != 0;
    window->handler = handler;
    Handle handle = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        handle = m_nextHandle++;
        window->handle = handle;
        m_windows.emplace(handle, std::move(window));
    }
    if (!spec.topLevel && container != nullptr) {
        container->children.push_back(handle);
        container->stacking.push_back(handle);
    }
    notify(handle, Change::Created);
    return handle;
}

void Core::setHandler(Handle window, WindowHandler* handler)
{
    invoke(window, [&] { find(window)->handler = handler; });
}

void Core::releaseHandler(Handle window, WindowHandler* handler)
{
    invoke(window, [&] {
        WindowInfo* target = find(window);
        if (target->handler == handler)
            target->handler = nullptr;
    });
}

bool Core::isWindow(Handle window) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return isLiveLocked(window);
}

Handle Core::parent(Handle window) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const WindowInfo* found = find(window);
    return found ? found->parent : 0;
}

Handle Core::dialogItem(Handle dialog, int id) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const WindowInfo* found = find(dialog);
    if (found == nullptr)
        return 0;
    for (Handle child : found->children) {
        const WindowInfo* control = find(child);
        if (control != nullptr && control->id == id)
            return child;
    }
    return 0;
}

Handle Core::findByName(Handle dialog, const std::wstring& name) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const WindowInfo* found = find(dialog);
    if (found == nullptr || name.empty())
        return 0;
    for (Handle child : found->children) {
        const WindowInfo* control = find(child);
        if (control != nullptr && control->name == name)
            return child;
    }
    return 0;
}

Handle Core::findDescendant(Handle window, const std::wstring& name) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (name.empty())
        return 0;
    std::function<Handle(Handle)> search = [&](Handle at) -> Handle {
        const WindowInfo* found = find(at);
        if (found == nullptr)
            return 0;
        for (Handle child : found->children) {
            const WindowInfo* control = find(child);
            if (control == nullptr)
                continue;
            if (control->name == name)
                return child;
            if (Handle deeper = search(child))
                return deeper;
        }
        return 0;
    };
    return search(window);
}

std::vector<Handle> Core::children(Handle window) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const WindowInfo* found = find(window);
    return found ? found->children : std::vector<Handle>{};
}

int Core::controlId(Handle window) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const WindowInfo* found = find(window);
    return found ? found->id : kNoControlId;
}

void Core::doSetText(WindowInfo& window, const std::wstring& text, bool byUser)
{
    window.text = text;
    const Handle handle = window.handle;
    const bool edit = window.kind == ControlKind::Edit;
    const bool multiLine = (window.style & style::MultiLine) != 0;
    if (edit) {
        const int end = byUser ? static_cast<int>(text.size()) : 0;
        window.selectionStart = end;
        window.selectionEnd = end;
    }
    const Handle target = notifyTarget(window);
    const int id = window.id;
    notify(handle, Change::Text);
    // An edit tells its dialog about every change; a multi-line edit only
    // about the user's, not about text set by the program.
    if (edit && (byUser || !multiLine))
        send(target, Message{MsgKind::Command, id, kNotifyChange, handle});
}

bool Core::setText(Handle window, const std::wstring& text)
{
    return invoke(window, [&] { doSetText(*find(window), text, false); });
}

bool Core::appendText(Handle window, const std::wstring& text)
{
    return invoke(window, [&] {
        WindowInfo& target = *find(window);
        target.text += text;
        const bool edit = target.kind == ControlKind::Edit;
        if (edit) {
            target.selectionStart = 0;
            target.selectionEnd = 0;
        }
        notify(window, Change::TextAppended);
        if (edit && (target.style & style::MultiLine) == 0)
            send(notifyTarget(target), Message{MsgKind::Command, target.id, kNotifyChange, window});
    });
}

bool Core::getText(Handle window, std::wstring& text)
{
    text.clear();
    return invoke(window, [&] { text = find(window)->text; });
}

bool Core::enable(Handle window, bool enabled)
{
    return invoke(window, [&] {
        WindowInfo* target = find(window);
        if (target->enabled == enabled)
            return;
        target->enabled = enabled;
        if (!enabled && m_focus == window)
            m_focus = 0;
        notify(window, Change::Enabled);
    });
}

bool Core::isEnabled(Handle window)
{
    bool enabled = false;
    invoke(window, [&] { enabled = find(window)->enabled; });
    return enabled;
}

bool Core::show(Handle window, bool visible)
{
    return invoke(window, [&] {
        WindowInfo* target = find(window);
        if (target->visible == visible)
            return;
        target->visible = visible;
        notify(window, Change::Visible);
    });
}

bool Core::isVisible(Handle window)
{
    bool visible = false;
    invoke(window, [&] { visible = find(window)->visible; });
    return visible;
}

bool Core::setFocus(Handle window)
{
    bool taken = false;
    const bool done = invoke(window, [&] {
        if (refusesFocus(window))
            return;
        taken = true;
        if (m_focus == window)
            return;
        // The focus entering another top-level window activates it first, so
        // that it may choose where its focus goes; a window the user chose in
        // it (a click into a field) then takes the focus all the same.
        const Handle top = topLevelOf(window);
        if (top != m_activeTop) {
            m_activeTop = top;
            const Handle before = m_focus;
            const WindowInfo* activated = find(top);
            if (activated != nullptr && activated->kit)
                send(top, Message{MsgKind::Activated, 0, 0, 0});
            if (find(window) == nullptr || m_activeTop != top)
                return;
            if (window == top && m_focus != before)
                return;
            if (m_focus == window)
                return;
        }
        const Handle previous = m_focus;
        m_focus = window;
        notify(window, Change::Focus);
        const WindowInfo* left = find(previous);
        if (left != nullptr && left->kit)
            send(previous, Message{MsgKind::FocusLost, 0, 0, 0});
        const WindowInfo* taking = find(window);
        if (taking != nullptr && taking->kit && m_focus == window)
            send(window, Message{MsgKind::FocusGained, 0, 0, 0});
    });
    return done && taken;
}

Handle Core::topLevelOf(Handle window) const
{
    const WindowInfo* at = find(window);
    while (at != nullptr && !at->topLevel) {
        const WindowInfo* up = find(at->parent);
        if (up == nullptr)
            break;
        at = up;
    }
    return at ? at->handle : 0;
}

bool Core::refusesFocus(Handle window) const
{
    // A no-focus popup, or a window inside one.
    const WindowInfo* at = find(window);
    while (at != nullptr && !at->topLevel)
        at = find(at->parent);
    return at != nullptr && at->kit && at->kind == ControlKind::Frame && (at->style & style::Popup) != 0;
}

bool Core::setSelection(Handle edit, int start, int end, bool scroll)
{
    return invoke(edit, [&] {
        WindowInfo* target = find(edit);
        const int length = static_cast<int>(target->text.size());
        auto clamp = [length](int position) { return position < 0 || position > length ? length : position; };
        int from = clamp(start);
        int to = clamp(end);
        if (from > to)
            std::swap(from, to);
        target->selectionStart = from;
        target->selectionEnd = to;
        if (scroll)
            ++target->caretScrolls;
        notify(edit, Change::Selection);
    });
}

bool Core::selection(Handle edit, int& start, int& end)
{
    start = end = 0;
    return invoke(edit, [&] {
        const WindowInfo* target = find(edit);
        start = target->selectionStart;
        end = target->selectionEnd;
    });
}

bool Core::setIcon(Handle window, bool big, IconId icon)
{
    return invoke(window, [&] {
        WindowInfo* target = find(window);
        (big ? target->bigIcon : target->smallIcon) = icon;
        notify(window, Change::Icon);
    });
}

IconId Core::icon(Handle window, bool big)
{
    IconId shown = IconId::None;
    invoke(window, [&] {
        const WindowInfo* target = find(window);
        shown = big ? target->bigIcon : target->smallIcon;
    });
    return shown;
}

bool Core::appendMenuItem(Handle window, const MenuItem& item)
{
    return invoke(window, [&] {
        find(window)->systemMenu.push_back(item);
        notify(window, Change::Menu);
    });
}

std::vector<MenuItem> Core::systemMenu(Handle window)
{
    std::vector<MenuItem> items;
    invoke(window, [&] { items = find(window)->systemMenu; });
    return items;
}

bool Core::isIconic(Handle window)
{
    bool iconic = false;
    invoke(window, [&] { iconic = find(window)->iconic; });
    return iconic;
}

Size Core::clientSize(Handle window)
{
    Size size;
    invoke(window, [&] {
        const WindowInfo* target = find(window);
        if (target->clientPixels.width > 0 && target->clientPixels.height > 0) {
            size = target->clientPixels;
            return;
        }
        size.width = target->rect.width * kBaseUnitX / 4;
        size.height = target->rect.height * kBaseUnitY / 8;
    });
    return size;
}

Size Core::kitClientSize(Handle window) const
{
    const WindowInfo* target = find(window);
    if (target == nullptr)
        return Size{};
    int borderX = 0;
    int borderY = 0;
    int caption = 0;
    if (target->topLevel) {
        if ((target->style & (style::SizingBorder | style::ModalFrame)) != 0) {
            borderX = m_metrics.frameX + m_metrics.borderX;
            borderY = m_metrics.frameY + m_metrics.borderY;
        }
        if ((target->style & style::Caption) != 0)
            caption = m_metrics.caption;
    }
    return Size{std::max(0, target->frame.width - 2 * borderX),
                std::max(0, target->frame.height - 2 * borderY - caption)};
}

bool Core::setFrame(Handle window, const Rect& frame)
{
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;
    const bool sized = target->frame.width != frame.width || target->frame.height != frame.height;
    const bool moved = sized || target->frame.x != frame.x || target->frame.y != frame.y;
    target->frame = frame;
    target->rect = frame;
    if (!target->maximized)
        target->normalFrame = frame;
    if (moved)
        notify(window, Change::Frame);
    if (sized && !target->iconic) {
        const Size client = kitClientSize(window);
        send(window, Message{MsgKind::Size, client.width, static_cast<std::uint32_t>(client.height), 0});
    }
    return true;
}

Rect Core::frame(Handle window) const
{
    const WindowInfo* target = find(window);
    return target ? target->frame : Rect{};
}

bool Core::setName(Handle window, const std::wstring& name)
{
    return invoke(window, [&] { find(window)->name = name; });
}

std::wstring Core::name(Handle window) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const WindowInfo* target = find(window);
    return target ? target->name : std::wstring();
}

bool Core::setStyle(Handle window, std::uint32_t newStyle)
{
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;
    const bool readOnlyChanged = ((target->style ^ newStyle) & style::ReadOnly) != 0;
    target->style = newStyle;
    // An edit made read-only (or writable) after it was shown shows so.
    if (readOnlyChanged)
        notify(window, Change::Appearance);
    return true;
}

bool Core::raise(Handle window)
{
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;
    if (!target->topLevel) {
        if (WindowInfo* container = find(target->parent)) {
            std::erase(container->stacking, window);
            container->stacking.push_back(window);
        }
    }
    notify(window, Change::ZOrder);
    return true;
}

bool Core::placeBelow(Handle window, Handle sibling)
{
    WindowInfo* target = find(window);
    if (target == nullptr || target->topLevel || window == sibling)
        return false;
    WindowInfo* container = find(target->parent);
    if (container == nullptr)
        return false;
    auto at = std::find(container->stacking.begin(), container->stacking.end(), sibling);
    if (at == container->stacking.end())
        return false;
    std::erase(container->stacking, window);
    at = std::find(container->stacking.begin(), container->stacking.end(), sibling);
    container->stacking.insert(at, window);
    notify(window, Change::ZOrder);
    return true;
}

bool Core::setAppearance(Handle window, const Appearance& appearance)
{
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;
    target->appearance = appearance;
    notify(window, Change::Appearance);
    return true;
}

bool Core::setPressed(Handle window, bool pressed)
{
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;
    if (target->pressed != pressed) {
        target->pressed = pressed;
        notify(window, Change::Pressed);
    }
    return true;
}

bool Core::setPlacement(Handle window, bool maximized, const Rect& normalFrame)
{
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;
    target->maximized = maximized;
    target->normalFrame = normalFrame;
    if (!maximized)
        setFrame(window, normalFrame);
    else if (!m_screens.empty())
        setFrame(window, workArea());
    target = find(window);
    if (target != nullptr) {
        target->maximized = maximized;
        target->normalFrame = normalFrame;
    }
    notify(window, Change::Placement);
    return true;
}

bool Core::repaint(Handle window)
{
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;
    ++target->repaints;
    send(window, Message{MsgKind::Paint, 0, 0, 0});
    notify(window, Change::Repaint);
    return true;
}

bool Core::announceData(Handle window)
{
    if (find(window) == nullptr)
        return false;
    notify(window, Change::Tree);
    return true;
}

std::intptr_t Core::send(Handle window, const Message& message)
{
    std::intptr_t answer = 0;
    invoke(window, [&] {
        if (WindowHandler* handler = find(window)->handler)
            answer = handler->handleMessage(window, message);
    });
    return answer;
}

bool Core::invoke(Handle window, const std::function<void()>& call)
{
    auto state = std::make_shared<CallState>();
    Presenter* shown = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!isLiveLocked(window))
            return false;
        if (std::this_thread::get_id() == m_uiThread) {
            // Already on the user-interface thread: carried out at once.
            shown = nullptr;
            state.reset();
        } else {
            m_queue.push_back(Call{window, call, state});
            shown = m_presenter;
        }
    }
    if (!state) {
        call();
        return true;
    }
    m_queueChanged.notify_all();
    if (shown != nullptr)
        shown->wake();
    std::unique_lock<std::mutex> lock(m_lock);
    m_callsDone.wait(lock, [&] { return state->finished; });
    return state->carriedOut;
}

void Core::finishCall(Call& call, bool carriedOut)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        call.state->finished = true;
        call.state->carriedOut = carriedOut;
    }
    m_callsDone.notify_all();
}

int Core::processMessages()
{
    int handled = 0;
    for (;;) {
        Call call;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_queue.empty())
                break;
            call = std::move(m_queue.front());
            m_queue.pop_front();
            if (call.target != 0 && !isLiveLocked(call.target)) {
                call.state->finished = true;
                call.state->carriedOut = false;
                m_callsDone.notify_all();
                continue;
            }
        }
        ++handled;
        try {
            call.call();
        } catch (...) {
            finishCall(call, true);
            throw;
        }
        finishCall(call, true);
    }
    return handled;
}

void Core::post(std::function<void()> call)
{
    Presenter* shown = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_queue.push_back(Call{0, std::move(call), std::make_shared<CallState>()});
        shown = m_presenter;
    }
    m_queueChanged.notify_all();
    if (shown != nullptr)
        shown->wake();
}

std::size_t Core::queuedCalls() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_queue.size();
}

void Core::recordIconDrawing(Handle window, int x, int y, IconId icon)
{
    m_iconDrawings.push_back(IconDrawing{window, x, y, icon});
}

}  // namespace ui
