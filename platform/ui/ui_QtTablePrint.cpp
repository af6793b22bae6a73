#include "ui_QtTablePrint.h"

#include "win_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <algorithm>
#include <string_view>
#include <vector>

namespace ui_QtTablePrint_cpp {

QString qt(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

}  // namespace ui_QtTablePrint_cpp

namespace ui {

bool writeTablePdf(const std::wstring& path, const PrintedTable& table)
{
    return writeTablePdfPages(path, table) > 0;
}

int writeTablePdfPages(const std::wstring& path, const PrintedTable& table)
{
    using ui_QtTablePrint_cpp::qt;
    // The document is made in memory and then written whole in the file's
    // place: an existing file stays as it was until the new one is complete,
    // and a link at the name is replaced, never written through.
    QByteArray document;
    QBuffer buffer(&document);
    if (!buffer.open(QIODevice::WriteOnly))
        return -1;
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(table.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setResolution(96);
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    const QRect page(QPoint(0, 0), writer.pageLayout().paintRectPixels(writer.resolution()).size());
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
    const int titleHeight = table.title.empty() ? 0 : 32;
    const int headHeight = titleHeight + (table.rows > 0 ? height(0) : 0);
    // The first row of each page, found before anything is drawn so that
    // a range outside the table writes no file.
    std::vector<int> pageStarts{1};
    int y = headHeight;
    for (int r = 1; r < table.rows; ++r) {
        if (y + height(r) > page.height() && y > headHeight) {
            pageStarts.push_back(r);
            y = headHeight;
        }
        y += height(r);
    }
    const int pageCount = static_cast<int>(pageStarts.size());
    const int first = std::max(table.firstPage, 1);
    const int last = table.lastPage <= 0 ? pageCount : std::min(table.lastPage, pageCount);
    if (first > last)
        return 0;
    QPainter painter;
    if (!painter.begin(&writer))
        return -1;
    const auto cell = [&](int r, int c) {
        const std::size_t at =
            static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c);
        return at < table.cells.size() ? qt(table.cells[at]) : QString();
    };
    const auto drawRow = [&](int r, int top, bool bold) {
        QFont font = painter.font();
        font.setBold(bold);
        painter.setFont(font);
        int x = 0;
        for (int c = 0; c < columns; ++c) {
            const QRect box(x, top, width(c), height(r));
            painter.drawRect(box);
            painter.drawText(box.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, cell(r, c));
            x += width(c);
        }
        return top + height(r);
    };
    for (int p = first; p <= last; ++p) {
        if (p > first)
            writer.newPage();
        if (!table.title.empty())
            painter.drawText(QRect(0, 0, page.width(), 24), Qt::AlignLeft | Qt::AlignVCenter, qt(table.title));
        int top = titleHeight;
        if (table.rows > 0)
            top = drawRow(0, top, true);
        const int end = p < pageCount ? pageStarts[static_cast<std::size_t>(p)] : table.rows;
        for (int r = pageStarts[static_cast<std::size_t>(p - 1)]; r < end; ++r)
            top = drawRow(r, top, false);
    }
    if (!painter.end())
        return -1;
    buffer.close();
    win::ReplaceOptions options;
    options.link = win::ReplaceOptions::Link::Replace;
    if (document.isEmpty() ||
        !win::WriteFileAtomically(
            path, std::string_view(document.constData(), static_cast<std::size_t>(document.size())), options))
        return -1;
    return last - first + 1;
}

}  // namespace ui
