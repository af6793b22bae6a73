#include "ui_QtScrollBar.h"

#include <QScrollBar>
#include <QSignalBlocker>

namespace ui {

QWidget* makeScrollBar(Core& core, Handle bar, QWidget* parent)
{
    const WindowInfo* info = core.info(bar);
    const bool horizontal = info == nullptr || info->frame.width >= info->frame.height;
    auto* shown = new QScrollBar(horizontal ? Qt::Horizontal : Qt::Vertical, parent);
    if (info != nullptr)
        showScrollBar(*info, shown);
    QObject::connect(shown, &QScrollBar::valueChanged, shown, [&core, bar, shown](int value) {
        // The core keeps the value within its range; show what it kept.
        core.scroll(bar, value);
        if (const WindowInfo* now = core.info(bar))
            showScrollBar(*now, shown);
    });
    return shown;
}

bool showScrollBar(const WindowInfo& info, QWidget* shown)
{
    auto* bar = qobject_cast<QScrollBar*>(shown);
    if (bar == nullptr)
        return false;
    const QSignalBlocker quiet(bar);
    bar->setRange(info.scrollMinimum, info.scrollMaximum);
    bar->setSingleStep(info.scrollLine);
    bar->setPageStep(info.scrollPage);
    bar->setValue(info.scrollValue);
    return true;
}

}  // namespace ui
