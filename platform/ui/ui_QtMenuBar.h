#pragma once
// A window's menu bar on the Qt presenter: the menus and their entries as
// the program built them (titles, separators, disabled and checked marks,
// submenus), shown as a Qt menu bar along the window's top edge. A menu with
// an opening handler is a live view: each time it is about to show, the
// handler runs and the menu shows the entries it answers.

#include <functional>
#include <string>
#include <vector>

class QMenuBar;
class QWidget;

namespace ui {

struct MenuNode {
    std::wstring text;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    // What the entry does, for the window's status line.
    std::wstring help;
    std::vector<MenuNode> children;  // a submenu's entries
    // Runs when the user picks the entry; an entry without one only shows.
    std::function<void()> chosen;
    // A menu's opening handler: runs when the menu is about to show and
    // answers its entries as they are then (they replace children).
    std::function<std::vector<MenuNode>()> opening;
};

// Replaces the menu bar shown on the window (a widget of the presenter) by
// one of these menus; the bar belongs to the window. Its height is the
// bar's size hint.
// With showHelp, the help text of the menu entry the pointer or the keyboard
// highlights goes to it (a submenu's entry too, not the bar's titles), and
// an empty text when its menu closes.
QMenuBar* showMenuBar(QWidget* window, const std::vector<MenuNode>& menus,
                      std::function<void(const std::wstring&)> showHelp = nullptr);

}  // namespace ui
