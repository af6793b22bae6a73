#include "ui_QtTablePrint.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <algorithm>

namespace ui_QtTablePrint_cpp {

QString qt(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

}  // namespace ui_QtTablePrint_cpp

namespace ui {

bool writeTablePdf(const std::wstring& path, const PrintedTable& table)
{
    using ui_QtTablePrint_cpp::qt;
    QPdfWriter writer(qt(path));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(96);
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QRect page = painter.viewport();
    const int columns = std::max(table.columns, 0);
    int tableWidth = 0;
    for (int c = 0; c < columns; ++c)
        tableWidth += c < static_cast<int>(table.widths.size()) ? table.widths[static_cast<std::size_t>(c)] : 100;
    // Wider tables are scaled down to the page's width.
    const double scale = tableWidth > page.width() && tableWidth > 0 ? double(page.width()) / tableWidth : 1.0;
    const auto width = [&](int c) {
        const int w = c < static_cast<int>(table.widths.size()) ? table.widths[static_cast<std::size_t>(c)] : 100;
        return std::max(1, static_cast<int>(w * scale));
    };
    const auto height = [&](int r) {
        const int h = r < static_cast<int>(table.heights.size()) ? table.heights[static_cast<std::size_t>(r)] : 20;
        return std::max(12, h);
    };
    const auto cell = [&](int r, int c) {
        const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c);
        return at < table.cells.size() ? qt(table.cells[at]) : QString();
    };
    const auto drawRow = [&](int r, int y, bool bold) {
        QFont font = painter.font();
        font.setBold(bold);
        painter.setFont(font);
        int x = 0;
        for (int c = 0; c < columns; ++c) {
            const QRect box(x, y, width(c), height(r));
            painter.drawRect(box);
            painter.drawText(box.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, cell(r, c));
            x += width(c);
        }
        return y + height(r);
    };
    const auto startPage = [&]() {
        int y = 0;
        if (!table.title.empty()) {
            painter.drawText(QRect(0, 0, page.width(), 24), Qt::AlignLeft | Qt::AlignVCenter, qt(table.title));
            y = 32;
        }
        return table.rows > 0 ? drawRow(0, y, true) : y;
    };
    int y = startPage();
    for (int r = 1; r < table.rows; ++r) {
        if (y + height(r) > page.height()) {
            writer.newPage();
            y = startPage();
        }
        y = drawRow(r, y, false);
    }
    painter.end();
    return QFile::exists(qt(path));
}

}  // namespace ui
