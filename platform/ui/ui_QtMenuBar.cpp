#include "ui_QtMenuBar.h"

#include "ui_Core.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QWidget>

namespace ui_QtMenuBar_cpp {

// The modifiers held as an entry is chosen go into the core's keyboard
// state first: a command may ask for them (Shift opens a linked tree
// window), and the menu's own key and mouse events reach no kit window.
void noteModifiers()
{
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    ui::Core& core = ui::Core::instance();
    core.setKeyDown(ui::kKeyShift, (held & Qt::ShiftModifier) != 0);
    core.setKeyDown(ui::kKeyControl, (held & Qt::ControlModifier) != 0);
    core.setKeyDown(ui::kKeyMenu, (held & Qt::AltModifier) != 0);
}

void fill(QMenu* menu, const std::vector<ui::MenuNode>& entries);

// The menu's entries go; its submenus, which the menu owns as children and
// not through their entries, go with them.
void empty(QMenu* menu)
{
    std::vector<QMenu*> submenus;
    for (QAction* action : menu->actions())
        if (QMenu* sub = action->menu(); sub != nullptr && sub->parent() == menu)
            submenus.push_back(sub);
    menu->clear();
    for (QMenu* sub : submenus)
        delete sub;
}

// A menu of the bar or a submenu: its entries now, and with an opening
// handler its entries refilled from the handler each time it opens.
void show(QMenu* menu, const ui::MenuNode& node)
{
    menu->setEnabled(node.enabled);
    fill(menu, node.children);
    if (!node.opening)
        return;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, opening = node.opening] {
        const std::vector<ui::MenuNode> entries = opening();
        empty(menu);
        fill(menu, entries);
    });
}

void fill(QMenu* menu, const std::vector<ui::MenuNode>& entries)
{
    for (const ui::MenuNode& entry : entries) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        const QString text = QString::fromStdWString(entry.text);
        if (!entry.children.empty() || entry.opening) {
            show(menu->addMenu(text), entry);
            continue;
        }
        QAction* action = menu->addAction(text);
        action->setEnabled(entry.enabled);
        if (entry.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (entry.chosen)
            QObject::connect(action, &QAction::triggered, action, [chosen = entry.chosen] {
                noteModifiers();
                chosen();
            });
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
        ui_QtMenuBar_cpp::show(bar->addMenu(QString::fromStdWString(menu.text)), menu);
    }
    bar->setGeometry(0, 0, window->width(), bar->sizeHint().height());
    bar->show();
    bar->raise();
    return bar;
}

}  // namespace ui
