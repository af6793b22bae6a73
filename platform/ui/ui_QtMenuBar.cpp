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

using ShowHelp = std::function<void(const std::wstring&)>;

void fill(QMenu* menu, const std::vector<ui::MenuNode>& entries, const ShowHelp& showHelp);

// The entry's help text goes to the status line while it is highlighted.
void tellHelp(QAction* action, const ui::MenuNode& entry, const ShowHelp& showHelp)
{
    if (showHelp)
        QObject::connect(action, &QAction::hovered, action, [showHelp, help = entry.help] { showHelp(help); });
}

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
void show(QMenu* menu, const ui::MenuNode& node, const ShowHelp& showHelp, bool inBar = false)
{
    menu->setEnabled(node.enabled);
    // A title of the bar tells no help: the bar stays highlighted after its
    // menu closed (Escape) and says nothing when it lets go, so the title's
    // text would stay in the status line.
    if (!inBar)
        tellHelp(menu->menuAction(), node, showHelp);
    // A closed menu leaves no help text of its entries behind.
    if (showHelp)
        QObject::connect(menu, &QMenu::aboutToHide, menu, [showHelp] { showHelp(std::wstring()); });
    fill(menu, node.children, showHelp);
    if (!node.opening)
        return;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, opening = node.opening, showHelp] {
        const std::vector<ui::MenuNode> entries = opening();
        empty(menu);
        fill(menu, entries, showHelp);
    });
}

void fill(QMenu* menu, const std::vector<ui::MenuNode>& entries, const ShowHelp& showHelp)
{
    for (const ui::MenuNode& entry : entries) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        const QString text = QString::fromStdWString(entry.text);
        if (!entry.children.empty() || entry.opening) {
            show(menu->addMenu(text), entry, showHelp);
            continue;
        }
        QAction* action = menu->addAction(text);
        action->setEnabled(entry.enabled);
        tellHelp(action, entry, showHelp);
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

QMenuBar* showMenuBar(QWidget* window, const std::vector<MenuNode>& menus,
                      std::function<void(const std::wstring&)> showHelp)
{
    if (window == nullptr)
        return nullptr;
    for (QMenuBar* old : window->findChildren<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    auto* bar = new QMenuBar(window);
    for (const MenuNode& menu : menus) {
        ui_QtMenuBar_cpp::show(bar->addMenu(QString::fromStdWString(menu.text)), menu, showHelp, true);
    }
    bar->setGeometry(0, 0, window->width(), bar->sizeHint().height());
    bar->show();
    bar->raise();
    return bar;
}

}  // namespace ui
