#include "ui_Core.h"

#include "ui_Presenter.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

namespace {

// The dialog base units of the templates' font at 96 dots per inch: a dialog
// unit is a quarter of the average character width and an eighth of the
// character height. The presenter measures the real font instead.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        const auto u = static_cast<std::uint32_t>(c);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

}  // namespace

Core& Core::instance()
{
    static Core core;
    return core;
}

Core::Core() : m_uiThread(std::this_thread::get_id()), m_realStart(std::chrono::steady_clock::now()), m_script(*this)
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

bool Core::destroyWindow(Handle window)
{
    if (!isUiThread())
        return invoke(window, [&] { destroyWindow(window); });
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;

    std::vector<Handle> gone = target->children;
    gone.push_back(window);
    auto isGone = [&](Handle h) { return std::find(gone.begin(), gone.end(), h) != gone.end(); };

    if (isGone(m_focus))
        m_focus = 0;
    const auto timersBefore = m_timers.size();
    std::erase_if(m_timers, [&](const Timer& timer) { return isGone(timer.window); });
    if (Modal* modal = modalOf(window))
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
            if (isGone(call->target)) {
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
    const Handle dialog = window.parent;
    const int id = window.id;
    notify(handle, Change::Text);
    // An edit tells its dialog about every change; a multi-line edit only
    // about the user's, not about text set by the program.
    if (edit && (byUser || !multiLine))
        send(dialog, Message{MsgKind::Command, id, kNotifyChange, 0});
}

bool Core::setText(Handle window, const std::wstring& text)
{
    return invoke(window, [&] { doSetText(*find(window), text, false); });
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
    return invoke(window, [&] {
        if (m_focus == window)
            return;
        m_focus = window;
        notify(window, Change::Focus);
    });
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
            if (!isLiveLocked(call.target)) {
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

bool Core::canTakeInput(const WindowInfo* window) const
{
    if (window == nullptr || !window->visible || !window->enabled)
        return false;
    Handle dialog = window->handle;
    if (window->kind != ControlKind::Dialog) {
        const WindowInfo* owner = find(window->parent);
        if (owner == nullptr || !owner->visible || !owner->enabled)
            return false;
        dialog = owner->handle;
    }
    // A modal dialog keeps the input from the windows below it.
    return m_modals.empty() || topModal() == dialog;
}

bool Core::click(Handle button)
{
    const WindowInfo* target = find(button);
    if (!canTakeInput(target) || target->kind != ControlKind::PushButton)
        return false;
    const Handle dialog = target->parent;
    const int id = target->id;
    setFocus(button);
    send(dialog, Message{MsgKind::Command, id, kNotifyClicked, 0});
    return true;
}

bool Core::type(Handle edit, const std::wstring& text)
{
    WindowInfo* target = find(edit);
    if (!canTakeInput(target) || target->kind != ControlKind::Edit || (target->style & style::ReadOnly) != 0)
        return false;
    setFocus(edit);
    doSetText(*target, text, true);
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
    if (!canTakeInput(find(dialog)))
        return false;
    send(dialog, Message{MsgKind::Command, kIdCancel, kNotifyClicked, 0});
    return true;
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
    invoke(dialog, [&] { find(dialog)->clientPixels = pixels; });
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

int Core::runModal(Handle dialog)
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
            core.destroyWindow(dialog);
        }
    };
    int result = -1;
    {
        Leave leave{*this, dialog};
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
            throw ScriptError("the modal dialog \"" + narrow(window ? window->text : std::wstring()) +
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
            throw ScriptError("the script answers a message box, but none is shown");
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
            throw ScriptError("the message box \"" + narrow(text) +
                              "\" is shown, and the script's next step is not its answer");
        }
        record.answer = m_script.take().answer;
    }
    m_messageBoxes.push_back(record);
    return record.answer;
}

}  // namespace ui
