#pragma once
// The GUI class kit facade: the windows, controls, menus, timers, notifier,
// class table and layout files that the information layer is written
// against, on the headless user-interface core.

#include "kit_Graphics.h"
#include "kit_Layout.h"
#include "kit_Menu.h"
#include "kit_Notifier.h"
#include "kit_Object.h"
#include "kit_Window.h"
