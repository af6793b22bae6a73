#pragma once
// The kit's menus as the Qt presenter's menu-bar nodes, for the tests that
// draw a window's menu bar offscreen.

#include "kit.h"
#include "ui_QtMenuBar.h"

#include <utility>
#include <vector>

namespace infotest {

inline std::vector<ui::MenuNode> menuNodesOf(const VMenu& menu)
{
    std::vector<ui::MenuNode> nodes;
    for (std::size_t i = 0; i < menu.count(); ++i) {
        const VMenuItem* item = menu.itemAt(i);
        ui::MenuNode node;
        node.text = item->label();
        node.separator = item->isSeparator();
        node.enabled = item->isEnabled();
        node.checked = item->isChecked();
        if (item->submenu() != nullptr)
            node.children = menuNodesOf(*item->submenu());
        nodes.push_back(std::move(node));
    }
    return nodes;
}

}  // namespace infotest
