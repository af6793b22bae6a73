#include "ui_QtTipWindow.h"

#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "ui_QtTree.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

namespace ui {

namespace ui_QtTipWindow_cpp {

class NoFocusPopup : public QWidget {
public:
    NoFocusPopup(Core& core, Handle window)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_core(core),
          m_window(window)
    {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        setAttribute(Qt::WA_DeleteOnClose, false);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const WindowInfo* info = m_core.info(m_window);
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        if (info == nullptr)
            return;
        painter.setPen(QPen(Qt::black, 1));
        painter.setFont(font());
        painter.drawText(QRect(1, 1, width() - 1, height() - 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromStdWString(info->text));
        for (const Polyline& line : info->lines) {
            QPolygon points;
            for (const auto& [x, y] : line.points)
                points << QPoint(x, y);
            painter.setPen(QPen(Qt::black, line.penWidth));
            painter.drawPolyline(points);
        }
    }
    void changeEvent(QEvent* event) override
    {
        // The text is the window's title in the kit: a new one is drawn.
        if (event->type() == QEvent::WindowTitleChange)
            update();
        QWidget::changeEvent(event);
    }

private:
    Core& m_core;
    Handle m_window;
};

QFont fontOf(const std::wstring& face, int points, bool bold)
{
    QFont font = QApplication::font();
    if (!face.empty())
        font.setFamily(QString::fromStdWString(face));
    if (points > 0)
        font.setPointSize(points);
    font.setBold(bold);
    return font;
}

}  // namespace ui_QtTipWindow_cpp

bool isNoFocusPopup(const WindowInfo& info)
{
    return info.kit && info.topLevel && info.kind == ControlKind::Frame && (info.style & style::Popup) != 0;
}

QWidget* createNoFocusPopup(Core& core, Handle window)
{
    return new ui_QtTipWindow_cpp::NoFocusPopup(core, window);
}

bool QtPresenter::clientToScreen(Handle window, int& x, int& y)
{
    QWidget* shown = widget(window);
    if (shown == nullptr)
        return false;
    // A tree's press: where the user pressed, not the item's point.
    if (treePointToScreen(shown, x, y))
        return true;
    const QPoint global = shown->mapToGlobal(QPoint(x, y));
    x = global.x();
    y = global.y();
    return true;
}

bool QtPresenter::windowAt(int x, int y, Handle& window)
{
    window = 0;
    for (QWidget* at = QApplication::widgetAt(x, y); at != nullptr; at = at->parentWidget()) {
        const Handle shown = at->property("kitHandle").toUInt();
        if (shown != 0) {
            window = shown;
            break;
        }
        if (at->isWindow())
            break;
    }
    return true;
}

bool QtPresenter::textExtent(const std::wstring& text, const std::wstring& face, int points, bool bold, Size& size)
{
    const QFontMetrics metrics(ui_QtTipWindow_cpp::fontOf(face, points, bold));
    size.width = metrics.horizontalAdvance(QString::fromStdWString(text));
    size.height = metrics.height();
    return true;
}

bool QtPresenter::windowTextExtent(Handle window, const std::wstring& text, Size& size)
{
    const QWidget* shown = widget(window);
    if (shown == nullptr)
        return false;
    const QFontMetrics metrics(shown->font());
    size.width = metrics.horizontalAdvance(QString::fromStdWString(text));
    size.height = metrics.height();
    return true;
}

}  // namespace ui
