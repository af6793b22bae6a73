#pragma once
// The Qt form of a scroll bar: a QScrollBar over the core's range, steps and
// value (horizontal when the bar is wider than high); a value the user moves
// the thumb to is handed to the core (Core::scroll). Seen only by the presenter.

#include "ui_Core.h"

class QWidget;

namespace ui {

QWidget* makeScrollBar(Core& core, Handle bar, QWidget* parent);
// Shows the bar's range, steps and value as the core has them now; false
// when shown is no scroll bar.
bool showScrollBar(const WindowInfo& info, QWidget* shown);

}  // namespace ui
