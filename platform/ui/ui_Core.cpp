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

bool offers(const std::vector<MenuItem>& items, int chosen)
{
    for (const MenuItem& item : items) {
        if (item.separator || !item.enabled)
            continue;
        if (item.children.empty() ? item.id == chosen : offers(item.children, chosen))
            return true;
    }
    return false;
}

}  // namespace

Core& Core::instance()
{
    static Core core;
    return core;
}

Core::Core()
    : m_uiThread(std::this_thread::get_id()), m_realStart(std::chrono::steady_clock::now()),
      m_screens{Rect{0, 0, 1920, 1080}}, m_script(*this)
{
}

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
    target->style = newStyle;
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

// ===== the user's input =====

Handle Core::dialogOf(Handle window) const
{
    const WindowInfo* at = find(window);
    while (at != nullptr && !at->topLevel && at->kind != ControlKind::Dialog)
        at = find(at->parent);
    return at ? at->handle : 0;
}

Handle Core::notifyTarget(const WindowInfo& window) const
{
    // A kit window takes its own notifications; a control of a dialog
    // template tells its dialog.
    return window.kit ? window.handle : window.parent;
}

bool Core::canTakeInput(const WindowInfo* window) const
{
    if (window == nullptr || !window->visible || !window->enabled)
        return false;
    // The window and every container up to its top-level window take input.
    const WindowInfo* at = window;
    while (!at->topLevel && at->kind != ControlKind::Dialog) {
        at = find(at->parent);
        if (at == nullptr || !at->visible || !at->enabled)
            return false;
    }
    // A modal dialog keeps the input from the windows below it.
    return m_modals.empty() || topModal() == at->handle;
}

bool Core::click(Handle button)
{
    const WindowInfo* target = find(button);
    if (!canTakeInput(target))
        return false;
    const bool kitButton = target->kit && (target->kind == ControlKind::PushButton || target->kind == ControlKind::CheckBox);
    if (target->kind != ControlKind::PushButton && !kitButton)
        return false;
    const Handle receiver = notifyTarget(*target);
    const int id = target->id;
    setFocus(button);
    send(receiver, Message{MsgKind::Command, id, kNotifyClicked, button});
    return true;
}

bool Core::type(Handle edit, const std::wstring& text)
{
    WindowInfo* target = find(edit);
    const bool typable = target != nullptr && (target->kind == ControlKind::Edit ||
                                               (target->kind == ControlKind::ComboBox && (target->style & style::Editable) != 0));
    if (!canTakeInput(target) || !typable || (target->style & style::ReadOnly) != 0)
        return false;
    if (target->textLimit > 0 && text.size() > static_cast<std::size_t>(target->textLimit))
        return false;
    setFocus(edit);
    doSetText(*target, text, true);
    return true;
}

bool Core::chooseItem(Handle comboBox, int index)
{
    WindowInfo* target = find(comboBox);
    if (!canTakeInput(target) || target->kind != ControlKind::ComboBox || index < 0 ||
        index >= static_cast<int>(target->items.size()))
        return false;
    setFocus(comboBox);
    doSetText(*target, target->items[static_cast<std::size_t>(index)], true);
    send(notifyTarget(*target), Message{MsgKind::Command, target->id, kNotifySelChange, comboBox});
    return true;
}

bool Core::requestClose(Handle dialog)
{
    const WindowInfo* target = find(dialog);
    if (!canTakeInput(target) || target->kind != ControlKind::Dialog)
        return false;
    send(dialog, Message{MsgKind::Close, 0, 0, 0});
    return true;
}

bool Core::chooseSystemMenuItem(Handle dialog, int commandId)
{
    const WindowInfo* target = find(dialog);
    if (!canTakeInput(target) || (target->style & style::SysMenu) == 0)
        return false;
    const bool listed = std::any_of(target->systemMenu.begin(), target->systemMenu.end(),
                                    [&](const MenuItem& item) { return !item.separator && item.id == commandId; });
    if (!listed && commandId != kSysCommandClose)
        return false;
    send(dialog, Message{MsgKind::SysCommand, commandId, 0, 0});
    return true;
}

bool Core::pressEnter(Handle dialog)
{
    const WindowInfo* target = find(dialog);
    if (!canTakeInput(target))
        return false;
    if (target->kit)
        return pressKey(dialog, kKeyReturn);
    for (Handle child : target->children) {
        const WindowInfo* control = find(child);
        if (control != nullptr && control->kind == ControlKind::PushButton &&
            (control->style & style::DefaultButton) != 0)
            return click(child);
    }
    send(dialog, Message{MsgKind::Command, kIdOk, kNotifyClicked, 0});
    return true;
}

bool Core::pressEscape(Handle dialog)
{
    const WindowInfo* target = find(dialog);
    if (!canTakeInput(target))
        return false;
    if (target->kit)
        return pressKey(dialog, kKeyEscape);
    send(dialog, Message{MsgKind::Command, kIdCancel, kNotifyClicked, 0});
    return true;
}

bool Core::pressKey(Handle window, int key)
{
    const WindowInfo* target = find(window);
    if (!canTakeInput(target))
        return false;
    // The key goes to the focused window when it lies in the same top-level window.
    Handle receiver = window;
    if (m_focus != 0 && m_focus != window && dialogOf(m_focus) == dialogOf(window) && canTakeInput(find(m_focus)))
        receiver = m_focus;
    int code = key;
    if (keyDown(kKeyShift))
        code |= kKeyFlagShift;
    if (keyDown(kKeyControl))
        code |= kKeyFlagControl;
    if (keyDown(kKeyMenu))
        code |= kKeyFlagAlt;
    send(receiver, Message{MsgKind::Key, code, 0, 0});
    return true;
}

bool Core::mouseEnter(Handle window, bool buttonHeld)
{
    if (!canTakeInput(find(window)))
        return false;
    send(window, Message{MsgKind::MouseEnter, 0, 0, buttonHeld ? 1u : 0u});
    return true;
}

bool Core::leftButtonDown(Handle window, int x, int y)
{
    if (!canTakeInput(find(window)))
        return false;
    send(window, Message{MsgKind::LeftButtonDown, x, static_cast<std::uint32_t>(y), 0});
    return true;
}

bool Core::leftButtonUp(Handle window, int x, int y)
{
    if (!canTakeInput(find(window)))
        return false;
    send(window, Message{MsgKind::LeftButtonUp, x, static_cast<std::uint32_t>(y), 0});
    return true;
}

bool Core::leftButtonDoubleClick(Handle window, int x, int y)
{
    if (!canTakeInput(find(window)))
        return false;
    send(window, Message{MsgKind::LeftButtonDoubleClick, x, static_cast<std::uint32_t>(y), 0});
    return true;
}

bool Core::setTextLimit(Handle edit, int limit)
{
    WindowInfo* target = find(edit);
    if (target == nullptr || target->kind != ControlKind::Edit)
        return false;
    target->textLimit = limit > 0 ? limit : 0;
    return true;
}

bool Core::setRows(Handle list, std::vector<std::wstring> titles, std::vector<int> widths,
                   std::vector<std::vector<std::wstring>> rows)
{
    WindowInfo* target = find(list);
    if (target == nullptr || (target->kind != ControlKind::ListBox && target->kind != ControlKind::Table))
        return false;
    target->columnTitles = std::move(titles);
    target->columnWidths = std::move(widths);
    target->rows = std::move(rows);
    target->chosenRow = -1;
    notify(list, Change::Rows);
    return true;
}

bool Core::setTableCells(Handle table, TableCells cells)
{
    WindowInfo* target = find(table);
    if (target == nullptr || target->kind != ControlKind::Table)
        return false;
    target->table = std::move(cells);
    notify(table, Change::Rows);
    return true;
}

bool Core::setChosenRow(Handle list, int row)
{
    WindowInfo* target = find(list);
    if (target == nullptr || target->kind != ControlKind::ListBox)
        return false;
    const int chosen = row >= 0 && static_cast<std::size_t>(row) < target->rows.size() ? row : -1;
    if (chosen != target->chosenRow) {
        target->chosenRow = chosen;
        notify(list, Change::Rows);
    }
    return true;
}

bool Core::chooseRow(Handle list, int row)
{
    WindowInfo* target = find(list);
    if (!canTakeInput(target) || target->kind != ControlKind::ListBox || row < 0 ||
        static_cast<std::size_t>(row) >= target->rows.size())
        return false;
    const Handle receiver = notifyTarget(*target);
    const int id = target->id;
    if (target->chosenRow != row) {
        target->chosenRow = row;
        notify(list, Change::Rows);
    }
    send(receiver, Message{MsgKind::Command, id, kNotifyRowChosen, list});
    return true;
}

bool Core::setLines(Handle window, std::vector<Polyline> lines)
{
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;
    if (target->lines != lines) {
        target->lines = std::move(lines);
        notify(window, Change::Drawing);
    }
    return true;
}

bool Core::setPaintOnExpose(Handle window, bool on)
{
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;
    target->paintsOnExpose = on;
    return true;
}

bool Core::setPicture(Handle window, std::shared_ptr<const Picture> picture)
{
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;
    const bool same = target->picture == picture ||
                      (target->picture != nullptr && picture != nullptr && *target->picture == *picture);
    if (!same) {
        target->picture = std::move(picture);
        notify(window, Change::Drawing);
    }
    return true;
}

bool Core::setItems(Handle comboBox, std::vector<std::wstring> items)
{
    WindowInfo* target = find(comboBox);
    if (target == nullptr || target->kind != ControlKind::ComboBox)
        return false;
    if (target->items != items) {
        target->items = std::move(items);
        notify(comboBox, Change::Items);
    }
    return true;
}

bool Core::rightButtonDown(Handle window, int x, int y)
{
    if (!canTakeInput(find(window)))
        return false;
    send(window, Message{MsgKind::RightButtonDown, x, static_cast<std::uint32_t>(y), 0});
    return true;
}

void Core::setKeyDown(int key, bool down)
{
    auto& state = m_keys[key];
    if (down && !state.first)
        state.second = true;
    state.first = down;
}

bool Core::keyDown(int key) const
{
    auto found = m_keys.find(key);
    return found != m_keys.end() && found->second.first;
}

short Core::asyncKeyState(int key)
{
    auto& state = m_keys[key];
    short answer = 0;
    if (state.first)
        answer = static_cast<short>(0x8000);
    if (state.second)
        answer = static_cast<short>(answer | 1);
    state.second = false;
    return answer;
}

void Core::setCursorPosition(int x, int y)
{
    m_cursorX = x;
    m_cursorY = y;
}

bool Core::mouseLeave(Handle window)
{
    if (find(window) == nullptr)
        return false;
    send(window, Message{MsgKind::MouseLeave, 0, 0, 0});
    return true;
}

bool Core::mouseMove(Handle window, int x, int y)
{
    if (!canTakeInput(find(window)))
        return false;
    send(window, Message{MsgKind::MouseMove, x, static_cast<std::uint32_t>(y), 0});
    return true;
}

bool Core::tableScrolled(Handle table, int firstRow, int firstColumn, bool byUser)
{
    WindowInfo* target = find(table);
    if (target == nullptr || target->kind != ControlKind::Table)
        return false;
    if (target->table.firstRow == firstRow && target->table.firstColumn == firstColumn)
        return true;
    target->table.firstRow = firstRow;
    target->table.firstColumn = firstColumn;
    send(table, Message{MsgKind::Scrolled, firstRow, static_cast<std::uint32_t>(firstColumn), byUser ? 1u : 0u});
    return true;
}

bool Core::filterLinePressed(Handle table, int column)
{
    const WindowInfo* target = find(table);
    if (target == nullptr || target->kind != ControlKind::Table || !target->table.filterRow || column < 0 ||
        !canTakeInput(target))
        return false;
    send(table, Message{MsgKind::FilterLinePressed, column, 0, 0});
    return true;
}

bool Core::tableCellRect(Handle table, int row, int column, Rect& rect) const
{
    return m_presenter != nullptr && m_presenter->tableCellRect(table, row, column, rect);
}

std::pair<int, int> Core::clientToScreen(Handle window, int x, int y) const
{
    if (m_presenter != nullptr && m_presenter->clientToScreen(window, x, y))
        return {x, y};
    for (const WindowInfo* at = find(window); at != nullptr; at = at->topLevel ? nullptr : find(at->parent)) {
        x += at->frame.x;
        y += at->frame.y;
        if (!at->topLevel)
            continue;
        if ((at->style & (style::SizingBorder | style::ModalFrame)) != 0) {
            x += m_metrics.frameX + m_metrics.borderX;
            y += m_metrics.frameY + m_metrics.borderY;
        }
        if ((at->style & style::Caption) != 0)
            y += m_metrics.caption;
    }
    return {x, y};
}

Handle Core::childAt(Handle window, int x, int y) const
{
    // x, y in the window's client area; its children top first.
    const WindowInfo* at = find(window);
    if (at == nullptr)
        return 0;
    for (auto child = at->stacking.rbegin(); child != at->stacking.rend(); ++child) {
        const WindowInfo* inner = find(*child);
        if (inner == nullptr || !inner->visible || inner->kind == ControlKind::Shade)
            continue;
        const Rect& r = inner->frame;
        if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height)
            return childAt(*child, x - r.x, y - r.y);
    }
    return window;
}

Handle Core::windowAt(int x, int y) const
{
    if (Handle shown = 0; m_presenter != nullptr && m_presenter->windowAt(x, y, shown))
        return shown;
    for (auto entry = m_windows.rbegin(); entry != m_windows.rend(); ++entry) {
        const WindowInfo& top = *entry->second;
        if (!top.kit || !top.topLevel || !top.visible || top.iconic)
            continue;
        const Rect& r = top.frame;
        if (x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height)
            continue;
        const auto [originX, originY] = clientToScreen(top.handle, 0, 0);
        const Size client = kitClientSize(top.handle);
        if (x < originX || y < originY || x >= originX + client.width || y >= originY + client.height)
            return top.handle;  // on its border or caption bar
        return childAt(top.handle, x - originX, y - originY);
    }
    return 0;
}

Size Core::textExtent(const std::wstring& text, const std::wstring& face, int points, bool bold) const
{
    Size size;
    if (m_presenter != nullptr && m_presenter->textExtent(text, face, points, bold, size))
        return size;
    const int height = std::max(1, points) * 13 / 8;
    const int width = std::max(1, points * 3 / 4);
    return Size{static_cast<int>(text.size()) * width, height};
}

void Core::setScreens(const std::vector<Rect>& screens)
{
    m_screens = screens;
}

Rect Core::workArea() const
{
    return m_screens.empty() ? Rect{} : m_screens.front();
}

void Core::setIconic(Handle dialog, bool iconic)
{
    invoke(dialog, [&] {
        WindowInfo* target = find(dialog);
        if (target->iconic == iconic)
            return;
        target->iconic = iconic;
        notify(dialog, Change::Iconic);
    });
}

void Core::setClientSize(Handle dialog, Size pixels)
{
    invoke(dialog, [&] {
        WindowInfo* target = find(dialog);
        if (!target->kit) {
            target->clientPixels = pixels;
            return;
        }
        // A kit window keeps its outer frame: the new client size and the
        // same border around it.
        const Size client = kitClientSize(dialog);
        Rect frame = target->frame;
        frame.width += pixels.width - client.width;
        frame.height += pixels.height - client.height;
        setFrame(dialog, frame);
    });
}

bool Core::paint(Handle window)
{
    if (!isWindow(window))
        return false;
    send(window, Message{MsgKind::Paint, 0, 0, 0});
    return true;
}

// ===== timers =====

std::vector<Core::Timer>::iterator Core::findTimer(Handle window, std::uintptr_t id)
{
    return std::find_if(m_timers.begin(), m_timers.end(),
                        [&](const Timer& timer) { return timer.window == window && timer.id == id; });
}

std::vector<Core::Timer>::const_iterator Core::findTimer(Handle window, std::uintptr_t id) const
{
    return std::find_if(m_timers.begin(), m_timers.end(),
                        [&](const Timer& timer) { return timer.window == window && timer.id == id; });
}

bool Core::setTimer(Handle window, std::uintptr_t id, std::uint32_t periodMs)
{
    return invoke(window, [&] {
        // A zero period would fire without end; the shortest is one tick.
        const std::uint32_t period = std::max<std::uint32_t>(periodMs, 1);
        auto existing = findTimer(window, id);
        if (existing != m_timers.end())
            m_timers.erase(existing);
        m_timers.push_back(Timer{window, id, period, now() + period, ++m_timerOrder});
        notifyTimers();
    });
}

bool Core::killTimer(Handle window, std::uintptr_t id)
{
    bool killed = false;
    invoke(window, [&] {
        auto existing = findTimer(window, id);
        if (existing == m_timers.end())
            return;
        m_timers.erase(existing);
        killed = true;
        notifyTimers();
    });
    return killed;
}

bool Core::hasTimer(Handle window, std::uintptr_t id) const
{
    return findTimer(window, id) != m_timers.end();
}

std::optional<std::uint32_t> Core::timerPeriod(Handle window, std::uintptr_t id) const
{
    auto existing = findTimer(window, id);
    if (existing == m_timers.end())
        return std::nullopt;
    return existing->period;
}

void Core::useRealTime(bool on)
{
    m_realTime = on;
    m_realStart = std::chrono::steady_clock::now() - std::chrono::milliseconds(m_virtualNow);
}

std::uint64_t Core::now() const
{
    if (!m_realTime)
        return m_virtualNow;
    const auto elapsed = std::chrono::steady_clock::now() - m_realStart;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::optional<std::uint64_t> Core::nextTimerDue() const
{
    if (m_timers.empty())
        return std::nullopt;
    auto first = std::min_element(m_timers.begin(), m_timers.end(),
                                  [](const Timer& a, const Timer& b) { return a.due < b.due; });
    return first->due;
}

void Core::fireTimer(Timer timer)
{
    if (isWindow(timer.window))
        send(timer.window, Message{MsgKind::Timer, 0, 0, timer.id});
}

void Core::advance(std::chrono::milliseconds time)
{
    if (m_realTime)
        throw std::logic_error("ui::Core::advance needs the virtual clock");
    const std::uint64_t target = m_virtualNow + static_cast<std::uint64_t>(time.count());
    for (;;) {
        auto next = m_timers.end();
        for (auto timer = m_timers.begin(); timer != m_timers.end(); ++timer) {
            if (timer->due > target)
                continue;
            if (next == m_timers.end() || timer->due < next->due ||
                (timer->due == next->due && timer->order < next->order))
                next = timer;
        }
        if (next == m_timers.end())
            break;
        m_virtualNow = std::max(m_virtualNow, next->due);
        next->due += next->period;
        fireTimer(*next);
    }
    m_virtualNow = target;
}

void Core::fireDueTimers()
{
    const std::uint64_t current = now();
    std::vector<Timer> due;
    for (const Timer& timer : m_timers)
        if (timer.due <= current)
            due.push_back(timer);
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (const Timer& timer : due) {
        auto live = findTimer(timer.window, timer.id);
        if (live == m_timers.end() || live->order != timer.order)
            continue;  // killed or set anew by an earlier handler
        live->due = current + live->period;
        fireTimer(*live);
    }
    notifyTimers();
}

// ===== modal dialogs =====

Core::Modal* Core::modalOf(Handle dialog)
{
    for (Modal& modal : m_modals)
        if (modal.dialog == dialog)
            return &modal;
    return nullptr;
}

const Core::Modal* Core::modalOf(Handle dialog) const
{
    for (const Modal& modal : m_modals)
        if (modal.dialog == dialog)
            return &modal;
    return nullptr;
}

bool Core::modalDone(Handle dialog) const
{
    const Modal* modal = modalOf(dialog);
    return modal == nullptr || modal->ended || find(dialog) == nullptr;
}

bool Core::isModalEnded(Handle dialog) const
{
    return modalDone(dialog);
}

Handle Core::topModal() const
{
    return m_modals.empty() ? 0 : m_modals.back().dialog;
}

bool Core::endDialog(Handle dialog, int result)
{
    return invoke(dialog, [&] {
        if (Modal* modal = modalOf(dialog)) {
            modal->ended = true;
            modal->result = result;
        }
        show(dialog, false);
        if (Presenter* shown = presenter())
            shown->modalEnded(dialog);
    });
}

std::vector<Handle> Core::modalStack() const
{
    std::vector<Handle> stack;
    for (const Modal& modal : m_modals)
        stack.push_back(modal.dialog);
    return stack;
}

int Core::runModal(Handle dialog, bool keep)
{
    if (!isUiThread())
        throw std::logic_error("ui::Core::runModal runs on the user-interface thread only");
    WindowInfo* window = find(dialog);
    if (window == nullptr)
        return -1;
    m_modals.push_back(Modal{dialog, false, -1});

    // Whatever way the loop is left, the dialog goes and leaves the stack.
    struct Leave {
        Core& core;
        Handle dialog;
        bool keep;
        int result = -1;
        ~Leave()
        {
            for (auto modal = core.m_modals.begin(); modal != core.m_modals.end(); ++modal) {
                if (modal->dialog == dialog) {
                    result = modal->result;
                    core.m_modals.erase(modal);
                    break;
                }
            }
            if (!keep)
                core.destroyWindow(dialog);
        }
    };
    int result = -1;
    {
        Leave leave{*this, dialog, keep};
        const std::intptr_t setDefaultFocus = send(dialog, Message{MsgKind::InitDialog, 0, 0, 0});
        if (setDefaultFocus != 0 && isWindow(dialog)) {
            for (Handle child : find(dialog)->children) {
                const WindowInfo* control = find(child);
                if (control != nullptr && (control->style & style::TabStop) != 0 && control->enabled &&
                    control->visible) {
                    setFocus(child);
                    break;
                }
            }
        }
        if (!modalDone(dialog)) {
            show(dialog, true);
            notify(dialog, Change::Shown);
            // A kit window paints as soon as it shows.
            if (const WindowInfo* shownWindow = find(dialog); shownWindow != nullptr && shownWindow->kit)
                send(dialog, Message{MsgKind::Paint, 0, 0, 0});
            if (Presenter* shown = presenter())
                shown->runModalLoop(dialog);
            else
                runScriptedLoop(dialog);
        }
        if (const Modal* modal = modalOf(dialog))
            result = modal->result;
    }
    return result;
}

void Core::runScriptedLoop(Handle dialog)
{
    while (!modalDone(dialog)) {
        if (processMessages() > 0)
            continue;
        if (m_script.empty()) {
            const WindowInfo* window = find(dialog);
            throw ScriptError("the modal dialog \"" + vc_toUtf8(window ? window->text : std::wstring()) +
                              "\" waits for the user, and the script has no step left");
        }
        Script::Step step = m_script.take();
        switch (step.kind) {
        case Script::StepKind::Action:
            step.action();
            break;
        case Script::StepKind::WaitUntil:
            waitUntil(step.condition, step.limit, step.what);
            break;
        case Script::StepKind::Answer:
            throw ScriptError("the script answers a message box or a question, but none is shown");
        }
    }
}

void Core::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                     const std::string& what)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        processMessages();
        if (condition())
            return;
        const auto current = std::chrono::steady_clock::now();
        if (current >= deadline)
            throw ScriptError("waited " + std::to_string(limit.count()) + " ms in vain for " + what);
        // Wakes for queued calls at once; otherwise looks at the condition
        // again in short steps (another thread may make it true by itself).
        std::unique_lock<std::mutex> lock(m_lock);
        m_queueChanged.wait_until(lock, std::min(deadline, current + std::chrono::milliseconds(5)),
                                  [&] { return !m_queue.empty(); });
    }
}

int Core::messageBox(Handle owner, const std::wstring& text, const std::wstring& caption, std::uint32_t flags)
{
    if (!isUiThread()) {
        int answer = 0;
        if (!invoke(owner, [&] { answer = messageBox(owner, text, caption, flags); }))
            throw std::logic_error("ui::Core::messageBox from another thread needs an owner window");
        return answer;
    }
    MessageBoxRecord record{owner, text, caption, flags, 0};
    if (Presenter* shown = presenter()) {
        record.answer = shown->messageBox(owner, text, caption, flags);
    } else {
        if (m_script.empty() || m_script.next().kind != Script::StepKind::Answer) {
            m_messageBoxes.push_back(record);
            throw ScriptError("the message box \"" + vc_toUtf8(text) +
                              "\" is shown, and the script's next step is not its answer");
        }
        record.answer = m_script.take().answer;
    }
    m_messageBoxes.push_back(record);
    return record.answer;
}

int Core::takeAnswer(const std::string& what, std::wstring* text)
{
    if (m_script.empty() || m_script.next().kind != Script::StepKind::Answer)
        throw ScriptError(what + " is shown, and the script's next step is not its answer");
    Script::Step step = m_script.take();
    if (text != nullptr)
        *text = step.text;
    return step.answer;
}

int Core::ask(Handle owner, const Question& question, std::wstring* text)
{
    if (!isUiThread())
        throw std::logic_error("ui::Core::ask runs on the user-interface thread only");
    QuestionRecord record{owner, question, 0, {}};
    std::wstring entered = question.initialText;
    if (Presenter* shown = presenter()) {
        record.answer = shown->ask(owner, question, &entered);
    } else {
        try {
            record.answer = takeAnswer("the question \"" + vc_toUtf8(question.text) + "\"", &entered);
        } catch (...) {
            m_questions.push_back(record);
            throw;
        }
    }
    record.text = entered;
    m_questions.push_back(record);
    if (text != nullptr)
        *text = entered;
    return record.answer;
}

int Core::trackPopupMenu(Handle owner, const std::vector<MenuItem>& items, int x, int y)
{
    if (!isUiThread())
        throw std::logic_error("ui::Core::trackPopupMenu runs on the user-interface thread only");
    int chosen = 0;
    if (Presenter* shown = presenter())
        chosen = shown->trackPopupMenu(owner, items, x, y);
    else
        chosen = takeAnswer("a popup menu", nullptr);
    // Only an enabled item of the menu or of an enabled submenu can be chosen.
    return offers(items, chosen) ? chosen : 0;
}

bool Core::chooseFile(Handle owner, const FileChoice& choice, std::wstring& path)
{
    if (!isUiThread())
        throw std::logic_error("ui::Core::chooseFile runs on the user-interface thread only");
    path.clear();
    if (Presenter* shown = presenter())
        return shown->chooseFile(owner, choice, path);
    std::wstring chosen;
    const int answer = takeAnswer("the file dialog \"" + vc_toUtf8(choice.title) + "\"", &chosen);
    if (answer == 0)
        return false;
    path = chosen;
    return true;
}

void Core::setClipboardText(const std::wstring& text)
{
    m_clipboard = text;
    m_hasClipboard = true;
}

bool Core::clipboardText(std::wstring& text) const
{
    text = m_hasClipboard ? m_clipboard : std::wstring();
    return m_hasClipboard;
}

void Core::clearClipboard()
{
    m_clipboard.clear();
    m_hasClipboard = false;
}

void Core::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    if (Presenter* shown = presenter())
        shown->busyChanged(busy);
}

// ===== scroll bars =====

bool Core::setScrollRange(Handle bar, int minimum, int maximum, int line, int page)
{
    WindowInfo* target = find(bar);
    if (target == nullptr || target->kind != ControlKind::ScrollBar)
        return false;
    target->scrollMinimum = minimum;
    target->scrollMaximum = maximum < minimum ? minimum : maximum;
    target->scrollLine = line > 0 ? line : 1;
    target->scrollPage = page > 0 ? page : 1;
    target->scrollValue = std::clamp(target->scrollValue, target->scrollMinimum, target->scrollMaximum);
    notify(bar, Change::Rows);
    return true;
}

bool Core::setScrollValue(Handle bar, int value)
{
    WindowInfo* target = find(bar);
    if (target == nullptr || target->kind != ControlKind::ScrollBar)
        return false;
    const int kept = std::clamp(value, target->scrollMinimum, target->scrollMaximum);
    if (kept != target->scrollValue) {
        target->scrollValue = kept;
        notify(bar, Change::Rows);
    }
    return true;
}

bool Core::scroll(Handle bar, int value)
{
    WindowInfo* target = find(bar);
    if (!canTakeInput(target) || target->kind != ControlKind::ScrollBar)
        return false;
    const int kept = std::clamp(value, target->scrollMinimum, target->scrollMaximum);
    if (kept == target->scrollValue)
        return true;
    target->scrollValue = kept;
    notify(bar, Change::Rows);
    const Handle receiver = notifyTarget(*target);
    send(receiver, Message{MsgKind::Command, target->id, kNotifyScroll, bar});
    return true;
}

}  // namespace ui
