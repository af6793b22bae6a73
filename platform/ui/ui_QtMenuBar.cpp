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
