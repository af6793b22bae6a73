// ui::Core: the timers, due on the virtual clock that advance() moves or on real time with a
// presenter.

#include "ui_Core.h"

#include "ui_Presenter.h"

#include <algorithm>

namespace ui {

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
    std::sort(due.begin(), due.end(),
              [](const Timer& a, const Timer& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (const Timer& timer : due) {
        auto live = findTimer(timer.window, timer.id);
        if (live == m_timers.end() || live->order != timer.order)
            continue;  // killed or set anew by an earlier handler
        live->due = current + live->period;
        fireTimer(*live);
    }
    notifyTimers();
}

}  // namespace ui
