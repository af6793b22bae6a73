#pragma once
// The GUI class kit's notifier and timers.
//
// The notifier is the kit's hub on the user-interface thread: the stack of
// modal windows, the focused window, the busy state (hourglass and mouse
// capture), the window messages registered by name and the handlers the
// program gives them, and the timers. Its operations run on the
// user-interface thread, except postMessage, which any thread may call.

#include "kit_Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class VWindow;
class VTimer;

class VNotifier : public VObject {
    V_CLASS(VNotifier)
public:
    static VNotifier& instance();

    // The window on top of the modal stack; null when no modal run is on.
    VWindow* modalTop() const;
    bool hasModalStack() const;
    // The windows on the modal stack, innermost last.
    std::vector<VWindow*> modalWindows() const;
    // Whether the window object is one of the kit's live windows.
    bool isLive(const VObject* window) const;
    VWindow* focusedWindow() const;

    // The busy state: the hourglass with the mouse captured. One endBusy
    // ends any number of beginBusy.
    void beginBusy();
    void endBusy();
    bool isBusy() const { return m_busy; }

    // A window message registered by name: the same number for the same name
    // in the whole process, from 0xC000 up (RegisterWindowMessageW).
    static std::uint32_t registerMessage(const std::wstring& name);
    // Sends a registered message to the window of the handle and answers the
    // window's answer (SendMessageW); 0 when no window has that handle. The
    // window gets it as ui::MsgKind::Registered.
    static std::intptr_t sendMessage(std::uintptr_t window, std::uint32_t message, std::uintptr_t wParam);
    // When a posted message of that number is taken from the queue, handler
    // is called with object. One handler per object and number.
    using MessageHandler = void (*)(VObject* object);
    void setMessageHandler(VObject* object, MessageHandler handler, std::uint32_t message);
    // Forgets every handler of the object.
    void removeMessageHandlers(VObject* object);
    // Any thread: posts the message to the user-interface thread's queue and
    // returns at once; its handlers run there (ui::Core::post).
    static void postMessage(std::uint32_t message);

    // The folder of the kit's bitmaps (VBitMap).
    void setResourceFolder(const std::wstring& folder) { m_resourceFolder = folder; }
    const std::wstring& resourceFolder() const { return m_resourceFolder; }

    // Timers (VTimer), run by a hidden window of the notifier.
    unsigned addTimer(VTimer* timer);
    void removeTimer(unsigned id);
    bool startTimer(unsigned id, int milliseconds);
    void stopTimer(unsigned id);
    bool isTimerRunning(unsigned id) const;

private:
    VNotifier() = default;
    void dispatch(std::uint32_t message);
    std::uintptr_t timerWindow();
    void fire(unsigned id);

    struct Registration {
        VObject* object;
        MessageHandler handler;
        std::uint32_t message;
    };
    std::vector<Registration> m_handlers;
    bool m_busy = false;
    std::wstring m_resourceFolder;
    std::map<unsigned, VTimer*> m_timers;
    unsigned m_nextTimer = 1;
    VWindow* m_timerWindow = nullptr;

    friend class NotifierTimerWindow;
};

// A timer on the user-interface thread. A started timer calls its handler
// every period (start) or once (startOnce); starting it again starts it
// anew with the new period, so a series of starts less than one period
// apart ends in one call, one period after the last start.
class VTimer {
public:
    VTimer();
    explicit VTimer(std::function<void()> handler);
    ~VTimer();
    VTimer(const VTimer&) = delete;
    VTimer& operator=(const VTimer&) = delete;

    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    void start(int milliseconds);
    void startOnce(int milliseconds);
    void stop();
    bool isRunning() const;

private:
    friend class VNotifier;
    void expired();

    std::function<void()> m_handler;
    unsigned m_id = 0;
    bool m_once = false;
};
