#pragma once
// The Qt form of a list box: a flat item view with a column per title of the
// core's list, its rows, and the chosen row; a row the user picks is handed
// to the core (Core::chooseRow). Seen only by the presenter.

#include "ui_Core.h"

class QWidget;

namespace ui {

QWidget* makeRowList(Core& core, Handle list, QWidget* parent);
// Shows the list's columns, rows and chosen row as the core has them now.
void showRows(const WindowInfo& info, QWidget* shown);

}  // namespace ui
