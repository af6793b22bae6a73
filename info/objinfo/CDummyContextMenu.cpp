// The placeholder source window of context menus.
#include "CDummyContextMenu.h"

#include "kit_Menu.h"

V_CLASS_DEFINE(CDummyContextMenu, VWindow)

void CDummyContextMenu::typeChosen(VMenuItem&) {}
