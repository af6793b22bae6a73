#include "ui_QtRows.h"

#include "ui_QtPresenter.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <map>
#include <tuple>

namespace ui_QtRows_cpp {

QString toQt(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// A list's view as every list box of the core is made.
void setUp(QTreeWidget* view)
{
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAllColumnsShowFocus(true);
}

}  // namespace ui_QtRows_cpp

namespace ui {

QWidget* makeRowList(Core& core, Handle list, QWidget* parent)
{
    auto* view = new QTreeWidget(parent);
    ui_QtRows_cpp::setUp(view);
    QObject::connect(view, &QTreeWidget::itemSelectionChanged, view, [&core, list, view] {
        const QList<QTreeWidgetItem*> picked = view->selectedItems();
        if (!picked.isEmpty())
            core.chooseRow(list, view->indexOfTopLevelItem(picked.front()));
    });
    // The list hears of a double click after the row it chose.
    QObject::connect(view, &QTreeWidget::itemDoubleClicked, view,
                     [&core, list](QTreeWidgetItem*, int) { core.leftButtonDoubleClick(list, 0, 0); });
    if (const WindowInfo* info = core.info(list))
        showRows(*info, view);
    return view;
}

void showRows(const WindowInfo& info, QWidget* shown)
{
    auto* view = qobject_cast<QTreeWidget*>(shown);
    if (view == nullptr)
        return;
    const QSignalBlocker quiet(view);
    const std::size_t columns = std::max<std::size_t>(info.columnTitles.size(), 1);
    QStringList titles;
    for (const std::wstring& title : info.columnTitles)
        titles << ui_QtRows_cpp::toQt(title);
    // Same columns and rows: only the chosen row moves, so the view keeps its scrolling.
    bool same = view->columnCount() == int(columns) && view->topLevelItemCount() == int(info.rows.size());
    for (int r = 0; same && r < view->topLevelItemCount(); ++r)
        for (std::size_t c = 0; same && c < columns; ++c)
            same = view->topLevelItem(r)->text(int(c)) ==
                   (c < info.rows[r].size() ? ui_QtRows_cpp::toQt(info.rows[r][c]) : QString());
    if (!same) {
        view->clear();
        view->setColumnCount(int(columns));
        QList<QTreeWidgetItem*> items;
        for (const std::vector<std::wstring>& row : info.rows) {
            QStringList cells;
            for (std::size_t c = 0; c < columns; ++c)
                cells << (c < row.size() ? ui_QtRows_cpp::toQt(row[c]) : QString());
            items << new QTreeWidgetItem(cells);
        }
        view->addTopLevelItems(items);
    }
    if (titles.isEmpty())
        titles << QString();
    view->setHeaderLabels(titles);
    view->setHeaderHidden(info.columnTitles.empty());
    // A list of texts without heads is one column as wide as the list shows
    // it: a width given for it (the list's own, frame included) would only
    // add a scroll bar that takes a line's room.
    if (info.columnTitles.empty() && columns == 1) {
        view->header()->setStretchLastSection(true);
    } else {
        for (std::size_t c = 0; c < info.columnWidths.size() && c < columns; ++c)
            view->setColumnWidth(int(c), info.columnWidths[c]);
    }
    view->clearSelection();
    if (info.chosenRow >= 0 && info.chosenRow < view->topLevelItemCount()) {
        QTreeWidgetItem* chosen = view->topLevelItem(info.chosenRow);
        chosen->setSelected(true);
        view->setCurrentItem(chosen);
        view->scrollToItem(chosen);
    }
}

bool QtPresenter::listLineHeight(const std::wstring& face, int points, bool bold, int& height)
{
    // Measured once per font on a list made as the core's lists are.
    static std::map<std::tuple<std::wstring, int, bool>, int> measured;
    const auto key = std::make_tuple(face, points, bold);
    if (auto found = measured.find(key); found != measured.end()) {
        height = found->second;
        return true;
    }
    QTreeWidget probe;
    ui_QtRows_cpp::setUp(&probe);
    QFont font = QApplication::font();
    if (!face.empty())
        font.setFamily(ui_QtRows_cpp::toQt(face));
    if (points > 0)
        font.setPointSize(points);
    font.setBold(bold);
    probe.setFont(font);
    probe.setHeaderHidden(true);
    probe.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Xg")}));
    probe.ensurePolished();
    height = std::max(1, probe.sizeHintForRow(0));
    measured.emplace(key, height);
    return true;
}

}  // namespace ui
