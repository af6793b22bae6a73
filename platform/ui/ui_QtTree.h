#pragma once
// The Qt form of a tree window: a QTreeView over the window's node store
// (ui_Tree.h), with the nodes' icons and state marks, bold nodes, expand
// buttons for children not read yet, and the user's expanding, collapsing
// and choosing of nodes handed back to the store. Seen only by the presenter.

#include "ui_Core.h"

class QWidget;

namespace ui {

QWidget* makeTree(Core& core, Handle window, QWidget* parent);
// The window's node store came or went (Change::Tree): the view follows it.
void attachTree(Handle window, QWidget* shown);
// The screen point of a point of a tree window, or of a window that holds
// one, while the tree's menu press is handled: the point the tree handed the
// window (the point of the pressed item) is where the user pressed, or, for
// the keyboard's menu, the middle of the item. False for another point or
// window, or between presses.
bool treePointToScreen(QWidget* shown, int& x, int& y);

}  // namespace ui
