#include "ui_QtMenuBar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QWidget>

namespace ui_QtMenuBar_cpp {

void fill(QMenu* menu, const std::vector<ui::MenuNode>& entries)
{
    for (const ui::MenuNode& entry : entries) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        const QString text = QString::fromStdWString(entry.text);
        if (!entry.children.empty()) {
            QMenu* sub = menu->addMenu(text);
            sub->setEnabled(entry.enabled);
            fill(sub, entry.children);
            continue;
        }
        QAction* action = menu->addAction(text);
        action->setEnabled(entry.enabled);
        if (entry.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (entry.chosen)
            QObject::connect(action, &QAction::triggered, action, [chosen = entry.chosen] { chosen(); });
    }
}

}  // namespace ui_QtMenuBar_cpp

namespace ui {

QMenuBar* showMenuBar(QWidget* window, const std::vector<MenuNode>& menus)
{
    if (window == nullptr)
        return nullptr;
    for (QMenuBar* old : window->findChildren<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    auto* bar = new QMenuBar(window);
    for (const MenuNode& menu : menus) {
        QMenu* shown = bar->addMenu(QString::fromStdWString(menu.text));
        shown->setEnabled(menu.enabled);
        ui_QtMenuBar_cpp::fill(shown, menu.children);
    }
    bar->setGeometry(0, 0, window->width(), bar->sizeHint().height());
    bar->show();
    bar->raise();
    return bar;
}

}  // namespace ui
