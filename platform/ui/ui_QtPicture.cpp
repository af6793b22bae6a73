#include "ui_QtPicture.h"

#include "ui_Picture.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <QString>

namespace ui {

namespace ui_QtPicture_cpp {

QColor colourOf(std::int32_t rgb)
{
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace ui_QtPicture_cpp

void paintPicture(QPainter& painter, const Picture& picture, const QRect& target, const QFont& font)
{
    using ui_QtPicture_cpp::colourOf;
    if (picture.width <= 0 || picture.height <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    const double sx = double(target.width()) / picture.width;
    const double sy = double(target.height()) / picture.height;
    const auto at = [&](const std::pair<int, int>& point) {
        return QPoint(target.left() + qRound(point.first * sx), target.top() + qRound(point.second * sy));
    };
    for (const PictureOp& op : picture.ops) {
        const QColor colour = colourOf(op.colour);
        switch (op.kind) {
        case PictureOp::Kind::FillRect:
            if (op.points.size() == 2) {
                const QPoint from = at(op.points[0]);
                const QPoint to = at(op.points[1]);
                painter.fillRect(QRect(from, to - QPoint(1, 1)), colour);
            }
            break;
        case PictureOp::Kind::Lines: {
            QPolygon points;
            for (const auto& point : op.points)
                points << at(point);
            painter.setPen(QPen(colour, 0));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(points);
            break;
        }
        case PictureOp::Kind::Polygon: {
            QPolygon points;
            for (const auto& point : op.points)
                points << at(point);
            painter.setPen(QPen(colour, 0));
            painter.setBrush(QBrush(colour));
            painter.drawPolygon(points);
            break;
        }
        case PictureOp::Kind::Text: {
            if (op.points.empty())
                break;
            QFont shown = font;
            if (!op.fontFace.empty())
                shown.setFamily(QString::fromStdWString(op.fontFace));
            if (op.fontPoints > 0)
                shown.setPointSize(op.fontPoints);
            shown.setBold(op.bold);
            painter.setFont(shown);
            painter.setPen(QPen(colour, 0));
            const QPoint from = at(op.points[0]);
            painter.drawText(QRect(from, target.bottomRight()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                             QString::fromStdWString(op.text));
            break;
        }
        }
    }
    painter.restore();
}

}  // namespace ui
