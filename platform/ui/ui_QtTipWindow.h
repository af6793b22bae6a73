#pragma once
// The presenter's form of the kit's no-focus popups (a top-level kit window
// with the Popup style, such as the tooltip box): a frameless tool-tip
// window that is never activated and never takes the keyboard focus. It
// paints the window's background colour, its text at (1, 1) and the lines
// its last paint drew. It has no Qt parent, so only the presenter deletes it.
// Presenter sources only (Qt).

#include "ui_Types.h"

class QWidget;

namespace ui {

class Core;

bool isNoFocusPopup(const WindowInfo& info);
QWidget* createNoFocusPopup(Core& core, Handle window);

}  // namespace ui
