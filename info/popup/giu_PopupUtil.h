#pragma once
// giu_PopupUtil: the builder of the popup menus of objects, from the menu
// description files and within the user's rights.

class VPopupMenu;
class VWindow;
class zel_PropertyObject;

class giu_PopupUtil {
public:
    // Fills menu with the commands for object; mode 2 for the popup dialog.
    static void buildMenu(VWindow* window, VPopupMenu* menu, zel_PropertyObject* object, int mode);
};
