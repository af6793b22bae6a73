#include "ui_QtScrollBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>

namespace ui {

namespace {

// A bar that runs up and down but is too short for a thumb between its
// arrows (the arrows of a number control, about as high as a line of
// text): drawn as a pair of arrow buttons, as a native up-down control is,
// the upper half a step back, the lower half a step on. A longer bar is an
// ordinary scroll bar.
class ArrowPairBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    bool isPair() const { return orientation() == Qt::Vertical && height() < 3 * width(); }

    void paintEvent(QPaintEvent* event) override
    {
        if (!isPair()) {
            QScrollBar::paintEvent(event);
            return;
        }
        QPainter painter(this);
        const int half = height() / 2;
        const QRect halves[] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
        for (int i = 0; i < 2; ++i) {
            QStyleOptionButton button;
            button.initFrom(this);
            button.rect = halves[i];
            button.state |= (m_pressed == i ? QStyle::State_Sunken : QStyle::State_Raised);
            style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
            QStyleOption arrow;
            arrow.initFrom(this);
            arrow.rect = halves[i].adjusted(2, 1, -2, -1);
            style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow,
                                   &painter, this);
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (!isPair()) {
            QScrollBar::mousePressEvent(event);
            return;
        }
        event->accept();
        if (event->button() != Qt::LeftButton)
            return;
        m_pressed = event->position().y() < height() / 2 ? 0 : 1;
        update();
        triggerAction(m_pressed == 0 ? SliderSingleStepSub : SliderSingleStepAdd);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!isPair()) {
            QScrollBar::mouseReleaseEvent(event);
            return;
        }
        event->accept();
        m_pressed = -1;
        update();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!isPair())
            QScrollBar::mouseMoveEvent(event);
        else
            event->accept();
    }

private:
    int m_pressed = -1;  // the half held down, -1 for none
};

}  // namespace

QWidget* makeScrollBar(Core& core, Handle bar, QWidget* parent)
{
    const WindowInfo* info = core.info(bar);
    const bool horizontal = info == nullptr || info->frame.width >= info->frame.height;
    auto* shown = new ArrowPairBar(horizontal ? Qt::Horizontal : Qt::Vertical, parent);
    // A click takes the focus to the bar itself, which the core hands on as
    // the bar's window decides (a number control's arrows give it back to
    // its field); a bar that refused it would have Qt give the focus to the
    // first window around it that takes one (the editor of a table's cell,
    // which closes when it loses the focus again).
    shown->setFocusPolicy(Qt::ClickFocus);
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
