#pragma once
// What the user sees of a long run while it keeps the program busy: the
// wait displays on the screen (the error manager's "Please wait" window and
// the layer's small progress window) and the texts their help lines show.
// A watch looks at the screen whenever the program lets it draw (each turn
// of the event loop, also within the run), as the user's eye does.

#include "VskrInfo_road.h"

#include "kit.h"
#include "zel_WaitCancelDialog.h"
#include "zel_WaitDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vskrinfo_user {

// The text a control's widget shows.
inline std::string textShown(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text().toStdString();
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text().toStdString();
    return "";
}

// A wait display on the screen: its window shown and exposed.
struct WaitSeen {
    bool small = false;  // the layer's small progress window (else "Please wait")
    std::string text;    // what its help line shows
    int step = 0;
};

// The wait displays on the screen now.
inline std::vector<WaitSeen> waitDisplaysShown()
{
    std::vector<WaitSeen> seen;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->windowHandle() == nullptr || !top->windowHandle()->isExposed())
            continue;
        VWindow* window = VWindow::fromHandle(top->property("kitHandle").toUInt());
        auto* info = dynamic_cast<zel_InfoObject*>(window);
        if (info == nullptr)
            continue;
        WaitSeen one;
        if (auto* wait = dynamic_cast<zel_WaitCancelDialog*>(info))
            one.step = wait->step();
        else if (auto* small = dynamic_cast<zel_WaitDialog*>(info)) {
            one.small = true;
            one.step = small->step();
        } else
            continue;
        one.text = textShown(vskrinfo_test::widgetOf(info->findControl(vc_String(L"help"))));
        seen.push_back(one);
    }
    return seen;
}

// Looks at the screen at every turn of the event loop while it lives (the
// program's own turns within a run included) and keeps each new sight.
class WaitWatch {
public:
    WaitWatch()
    {
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
            for (const WaitSeen& one : waitDisplaysShown()) {
                if (m_onSight)
                    m_onSight(one);
                if (m_sights.empty() || m_sights.back().text != one.text || m_sights.back().small != one.small)
                    m_sights.push_back(one);
            }
        });
        m_timer->start(0);
    }
    // Called at each sight (a key pressed in the display, say).
    void onSight(std::function<void(const WaitSeen&)> hook) { m_onSight = std::move(hook); }
    const std::vector<WaitSeen>& sights() const { return m_sights; }
    bool sawText(const std::string& text, bool small) const
    {
        for (const WaitSeen& one : m_sights)
            if (one.text == text && one.small == small)
                return true;
        return false;
    }
    bool sawTextBeginning(const std::string& text, bool small) const
    {
        for (const WaitSeen& one : m_sights)
            if (one.text.rfind(text, 0) == 0 && one.small == small)
                return true;
        return false;
    }
    std::string describe() const
    {
        std::string all;
        for (const WaitSeen& one : m_sights)
            all += (all.empty() ? "" : ", ") + std::string(one.small ? "small:" : "wait:") + "'" + one.text + "'";
        return all.empty() ? "no wait display" : all;
    }

private:
    std::unique_ptr<QTimer> m_timer;
    std::vector<WaitSeen> m_sights;
    std::function<void(const WaitSeen&)> m_onSight;
};

}  // namespace vskrinfo_user
