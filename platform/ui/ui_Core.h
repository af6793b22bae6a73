#pragma once
// The headless user-interface core: windows and their controls (found by id
// and by name), texts, enabled and visible states, focus, the system menu,
// edit selections, icons, timers, the modal stack and the message queue.
//
// Threads. The core belongs to one user-interface thread (the thread that
// last called reset(); the program's main thread). Window state is only ever
// touched there. Every operation on a window may be called from any thread:
// called from another thread it is queued, the user-interface thread carries
// it out when it next handles its queue (in a modal loop, or when a presenter
// is woken), and the caller waits until it is done, like a message sent to a
// window of another thread.
//
// The rule that keeps such calls from deadlocking: a call to a window that
// does not exist fails at once (false, nothing done), and destroying a window
// fails every call queued for it or its controls and releases their callers.
// So a thread that waits in a call while the window closes goes on at once;
// the user-interface thread never waits for another thread while it has
// windows that such a thread may call.
//
// Determinism. Without a presenter, modal loops follow the script (ui_Script.h)
// and time is a virtual clock that only advance() moves; a timer fires once
// for every period that passes. With a presenter, the presenter runs the loops
// and real time drives the timers (fireDueTimers).

#include "ui_Script.h"
#include "ui_Types.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ui {

class Presenter;

// Receives a window's messages, on the user-interface thread.
class WindowHandler {
public:
    virtual ~WindowHandler() = default;
    // The answer to the message; 0 unless the message asks for one.
    virtual std::intptr_t handleMessage(Handle window, const Message& message) = 0;
};

// One window as the core keeps it. Read it on the user-interface thread only.
struct WindowInfo {
    Handle handle = 0;
    Handle parent = 0;  // the dialog of a control; the owner of a dialog
    ControlKind kind = ControlKind::Static;
    int id = kNoControlId;
    std::wstring name;
    std::wstring text;
    std::uint32_t style = 0;
    Rect rect;  // dialog units
    bool enabled = true;
    bool visible = false;
    std::vector<Handle> children;  // controls of a dialog, in tab order
    // Dialogs.
    int templateId = 0;
    std::wstring fontName;
    int fontPoints = 8;
    std::vector<MenuItem> systemMenu;
    IconId bigIcon = IconId::None;
    IconId smallIcon = IconId::None;
    bool iconic = false;
    Size clientPixels;  // set by the presenter; else from the standard base units
    // Edits: the selection (start <= end, both within the text).
    int selectionStart = 0;
    int selectionEnd = 0;
    std::uint32_t caretScrolls = 0;  // times the caret was scrolled into view
    // Icon controls: the icon shown.
    IconId icon = IconId::None;
    WindowHandler* handler = nullptr;
};

struct MessageBoxRecord {
    Handle owner = 0;
    std::wstring text;
    std::wstring caption;
    std::uint32_t flags = 0;
    int answer = 0;
};

struct IconDrawing {
    Handle window = 0;
    int x = 0;
    int y = 0;
    IconId icon = IconId::None;
};

class Core {
public:
    // The process's core.
    static Core& instance();

    Core();
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Forgets every window, timer, queued call (their callers are released),
    // script step and record; the calling thread becomes the user-interface
    // thread; the virtual clock starts at 0; no presenter.
    void reset();
    bool isUiThread() const;

    void setPresenter(Presenter* presenter);
    Presenter* presenter() const;

    // ===== windows =====
    // Creates a hidden dialog with the template's controls; handler receives
    // the dialog's messages (the controls' notifications go to the dialog).
    Handle createDialog(const DialogTemplate& dialog, Handle owner, WindowHandler* handler);
    // Destroys a window with its controls; kills their timers and fails the
    // calls queued for them. False when there is no such window.
    bool destroyWindow(Handle window);
    void setHandler(Handle window, WindowHandler* handler);
    // Takes handler away from the window if it is the window's handler (an
    // object that goes before its window).
    void releaseHandler(Handle window, WindowHandler* handler);

    // Any thread.
    bool isWindow(Handle window) const;
    Handle parent(Handle window) const;
    Handle dialogItem(Handle dialog, int id) const;  // 0 when none
    Handle findByName(Handle dialog, const std::wstring& name) const;
    int controlId(Handle window) const;  // kNoControlId when none

    // Any thread; false (or an empty answer) when the window does not exist.
    bool setText(Handle window, const std::wstring& text);
    bool getText(Handle window, std::wstring& text);
    bool enable(Handle window, bool enabled);
    bool isEnabled(Handle window);
    bool show(Handle window, bool visible);
    bool isVisible(Handle window);
    bool setFocus(Handle window);
    // User-interface thread only.
    Handle focus() const { return m_focus; }
    // Edits: positions beyond the text stand for its end; scroll brings the
    // caret into view.
    bool setSelection(Handle edit, int start, int end, bool scroll);
    bool selection(Handle edit, int& start, int& end);
    bool setIcon(Handle window, bool big, IconId icon);
    IconId icon(Handle window, bool big);
    bool appendMenuItem(Handle window, const MenuItem& item);
    std::vector<MenuItem> systemMenu(Handle window);
    bool isIconic(Handle window);
    Size clientSize(Handle window);
    // Sends a message to the window's handler and answers its answer; 0 when
    // the window does not exist.
    std::intptr_t send(Handle window, const Message& message);
    // Runs call on the user-interface thread for the window (at once when
    // already there); false, and call not run, when the window does not exist
    // or is destroyed before its turn comes.
    bool invoke(Handle window, const std::function<void()>& call);

    // A paint of the window records the icons it draws.
    void recordIconDrawing(Handle window, int x, int y, IconId icon);
    std::vector<IconDrawing> iconDrawings() const { return m_iconDrawings; }

    // User-interface thread only.
    const WindowInfo* info(Handle window) const;

    // ===== the user's input (user-interface thread) =====
    // Each false when the window cannot take the input (missing, hidden,
    // disabled, read-only, not a button ...).
    bool click(Handle button);
    bool type(Handle edit, const std::wstring& text);
    bool requestClose(Handle dialog);
    bool chooseSystemMenuItem(Handle dialog, int commandId);
    bool pressEnter(Handle dialog);
    bool pressEscape(Handle dialog);
    // The presenter reports minimising and the client area's size.
    void setIconic(Handle dialog, bool iconic);
    void setClientSize(Handle dialog, Size pixels);
    bool paint(Handle window);

    // ===== timers =====
    // A timer of the same window and id is replaced. Any thread.
    bool setTimer(Handle window, std::uintptr_t id, std::uint32_t periodMs);
    bool killTimer(Handle window, std::uintptr_t id);
    bool hasTimer(Handle window, std::uintptr_t id) const;
    std::optional<std::uint32_t> timerPeriod(Handle window, std::uintptr_t id) const;
    // The clock: virtual (tests) unless real time was switched on.
    void useRealTime(bool on);
    std::uint64_t now() const;
    // Virtual clock: moves time on by ms, firing each timer once for every
    // period that ends on the way, in time order.
    void advance(std::chrono::milliseconds time);
    // Real time: fires each due timer once (missed periods are not made up).
    void fireDueTimers();
    std::optional<std::uint64_t> nextTimerDue() const;

    // ===== modal dialogs =====
    // Sends InitDialog, shows the dialog and runs the loop until endDialog;
    // then destroys the dialog and answers the result (-1 when the dialog
    // is destroyed without endDialog).
    int runModal(Handle dialog);
    // Any thread.
    bool endDialog(Handle dialog, int result);
    bool isModalEnded(Handle dialog) const;
    Handle topModal() const;

    // Carries out the queued calls (user-interface thread); answers how many.
    int processMessages();
    // Calls waiting in the queue (any thread).
    std::size_t queuedCalls() const;

    // Message boxes (user-interface thread): the presenter's, or the script's
    // next answer. Every box is recorded.
    int messageBox(Handle owner, const std::wstring& text, const std::wstring& caption,
                   std::uint32_t flags);
    const std::vector<MessageBoxRecord>& messageBoxes() const { return m_messageBoxes; }

    Script& script() { return m_script; }

private:
    struct Timer {
        Handle window = 0;
        std::uintptr_t id = 0;
        std::uint32_t period = 0;
        std::uint64_t due = 0;
        std::uint64_t order = 0;
    };
    struct CallState {
        bool finished = false;
        bool carriedOut = false;
    };
    struct Call {
        Handle target = 0;
        std::function<void()> call;
        std::shared_ptr<CallState> state;
    };
    struct Modal {
        Handle dialog = 0;
        bool ended = false;
        int result = -1;
    };

    WindowInfo* find(Handle window);
    const WindowInfo* find(Handle window) const;
    bool isLiveLocked(Handle window) const;
    void notify(Handle window, Change what);
    void notifyTimers();
    Modal* modalOf(Handle dialog);
    const Modal* modalOf(Handle dialog) const;
    bool modalDone(Handle dialog) const;
    void runScriptedLoop(Handle dialog);
    void waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                   const std::string& what);
    void fireTimer(Timer timer);
    std::vector<Timer>::iterator findTimer(Handle window, std::uintptr_t id);
    std::vector<Timer>::const_iterator findTimer(Handle window, std::uintptr_t id) const;
    void finishCall(Call& call, bool carriedOut);
    bool canTakeInput(const WindowInfo* window) const;
    void doSetText(WindowInfo& window, const std::wstring& text, bool byUser);

    // Guards the set of windows (not their fields), the queue and the
    // presenter pointer.
    mutable std::mutex m_lock;
    std::condition_variable m_queueChanged;  // a call was queued
    std::condition_variable m_callsDone;     // a call was finished or failed
    std::map<Handle, std::unique_ptr<WindowInfo>> m_windows;
    std::deque<Call> m_queue;
    Presenter* m_presenter = nullptr;
    std::thread::id m_uiThread;
    Handle m_nextHandle = 1;

    Handle m_focus = 0;
    std::vector<Timer> m_timers;
    std::uint64_t m_timerOrder = 0;
    bool m_realTime = false;
    std::uint64_t m_virtualNow = 0;
    std::chrono::steady_clock::time_point m_realStart;
    std::vector<Modal> m_modals;  // the modal stack, innermost last
    std::vector<MessageBoxRecord> m_messageBoxes;
    std::vector<IconDrawing> m_iconDrawings;
    Script m_script;
};

}  // namespace ui
