#include "kit_Notifier.h"

#include "kit_Window.h"

#include <algorithm>
#include <limits>

V_CLASS_DEFINE_ABSTRACT(VNotifier, VObject)

// The hidden window that runs the kit's timers.
class NotifierTimerWindow : public VPopupWindow {
public:
    NotifierTimerWindow() : VPopupWindow(VFrame{0, 0, 0, 0}, nullptr, 0) {}

    std::intptr_t handleMessage(ui::Handle window, const ui::Message& message) override
    {
        if (message.kind == ui::MsgKind::Timer) {
            VNotifier::instance().fire(static_cast<unsigned>(message.param));
            return 0;
        }
        return VPopupWindow::handleMessage(window, message);
    }
};

VNotifier& VNotifier::instance()
{
    static VNotifier* notifier = new VNotifier();
    return *notifier;
}

VWindow* VNotifier::modalTop() const
{
    return VWindow::fromHandle(ui::Core::instance().topModal());
}

bool VNotifier::hasModalStack() const
{
    return ui::Core::instance().topModal() != 0;
}

std::vector<VWindow*> VNotifier::modalWindows() const
{
    std::vector<VWindow*> windows;
    for (ui::Handle handle : ui::Core::instance().modalStack())
        if (VWindow* window = VWindow::fromHandle(handle))
            windows.push_back(window);
    return windows;
}

bool VNotifier::isLive(const VObject* window) const
{
    return VWindow::isLive(window);
}

VWindow* VNotifier::focusedWindow() const
{
    return VWindow::fromHandle(ui::Core::instance().focus());
}

void VNotifier::beginBusy()
{
    m_busy = true;
    ui::Core::instance().setBusy(true);
}

void VNotifier::endBusy()
{
    m_busy = false;
    ui::Core::instance().setBusy(false);
}

namespace {

std::mutex& messageLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::wstring, std::uint32_t>& messageNumbers()
{
    static std::map<std::wstring, std::uint32_t> numbers;
    return numbers;
}

}  // namespace

std::uint32_t VNotifier::registerMessage(const std::wstring& name)
{
    std::lock_guard<std::mutex> lock(messageLock());
    auto& numbers = messageNumbers();
    auto found = numbers.find(name);
    if (found != numbers.end())
        return found->second;
    const auto number = static_cast<std::uint32_t>(0xC000 + numbers.size());
    numbers.emplace(name, number);
    return number;
}

std::intptr_t VNotifier::sendMessage(std::uintptr_t window, std::uint32_t message, std::uintptr_t wParam)
{
    // Handles are 32 bits wide here: a wider number names no window.
    if (window > std::numeric_limits<ui::Handle>::max())
        return 0;
    return ui::Core::instance().send(static_cast<ui::Handle>(window),
                                     ui::Message{ui::MsgKind::Registered, 0, message, wParam});
}

void VNotifier::setMessageHandler(VObject* object, MessageHandler handler, std::uint32_t message)
{
    for (Registration& registration : m_handlers) {
        if (registration.object == object && registration.message == message) {
            registration.handler = handler;
            return;
        }
    }
    m_handlers.push_back(Registration{object, handler, message});
}

void VNotifier::removeMessageHandlers(VObject* object)
{
    std::erase_if(m_handlers, [&](const Registration& registration) { return registration.object == object; });
}

void VNotifier::postMessage(std::uint32_t message)
{
    ui::Core::instance().post([message] { VNotifier::instance().dispatch(message); });
}

void VNotifier::dispatch(std::uint32_t message)
{
    // A handler may register or remove handlers: take the list first, and
    // call only those still registered when their turn comes.
    const std::vector<Registration> handlers = m_handlers;
    for (const Registration& registration : handlers) {
        if (registration.message != message)
            continue;
        const bool still = std::any_of(m_handlers.begin(), m_handlers.end(), [&](const Registration& r) {
            return r.object == registration.object && r.message == message && r.handler == registration.handler;
        });
        if (still && registration.handler != nullptr)
            registration.handler(registration.object);
    }
}

std::uintptr_t VNotifier::timerWindow()
{
    // The core may have been reset (tests): the window is made again.
    if (m_timerWindow == nullptr || !m_timerWindow->exists()) {
        if (m_timerWindow != nullptr && !m_timerWindow->exists()) {
            // Its core window is gone with the core's state; the object goes too.
            delete m_timerWindow;
        }
        m_timerWindow = new NotifierTimerWindow();
    }
    return m_timerWindow->handle();
}

unsigned VNotifier::addTimer(VTimer* timer)
{
    const unsigned id = m_nextTimer++;
    m_timers[id] = timer;
    return id;
}

void VNotifier::removeTimer(unsigned id)
{
    stopTimer(id);
    m_timers.erase(id);
}

bool VNotifier::startTimer(unsigned id, int milliseconds)
{
    const auto window = static_cast<ui::Handle>(timerWindow());
    return ui::Core::instance().setTimer(window, id, static_cast<std::uint32_t>(std::max(milliseconds, 1)));
}

void VNotifier::stopTimer(unsigned id)
{
    if (m_timerWindow != nullptr && m_timerWindow->exists())
        ui::Core::instance().killTimer(m_timerWindow->handle(), id);
}

bool VNotifier::isTimerRunning(unsigned id) const
{
    return m_timerWindow != nullptr && m_timerWindow->exists() &&
           ui::Core::instance().hasTimer(m_timerWindow->handle(), id);
}

void VNotifier::fire(unsigned id)
{
    auto found = m_timers.find(id);
    if (found != m_timers.end())
        found->second->expired();
}

// ===== VTimer =====

VTimer::VTimer() : m_id(VNotifier::instance().addTimer(this)) {}

VTimer::VTimer(std::function<void()> handler) : VTimer()
{
    m_handler = std::move(handler);
}

VTimer::~VTimer()
{
    VNotifier::instance().removeTimer(m_id);
}

void VTimer::start(int milliseconds)
{
    m_once = false;
    VNotifier::instance().startTimer(m_id, milliseconds);
}

void VTimer::startOnce(int milliseconds)
{
    m_once = true;
    VNotifier::instance().startTimer(m_id, milliseconds);
}

void VTimer::stop()
{
    VNotifier::instance().stopTimer(m_id);
}

bool VTimer::isRunning() const
{
    return VNotifier::instance().isTimerRunning(m_id);
}

void VTimer::expired()
{
    if (m_once)
        stop();
    if (m_handler) {
        // The handler may delete the timer.
        auto handler = m_handler;
        handler();
    }
}
