#pragma once
// The show-properties submenu of the tree view's popup: the show-properties
// files to choose from (the one in use checked) and the commands that edit,
// save and delete them, each usable by the user's rights.

#include "vc_String.h"

#include <functional>
#include <vector>

class VMenu;
class VMenuItem;
class zel_PersistentObject;
class zel_TreeView;

struct giu_ShowPropertiesHandlers {
    // Chooses the file whose index in the list is the item's datum.
    std::function<void(VMenuItem&)> select;
    std::function<void(VMenuItem&)> edit;
    std::function<void(VMenuItem&)> save;
    std::function<void(VMenuItem&)> remove;
};

// The entry label of a show-properties file: its name without folder and
// without everything from its first ".".
vc_String giu_showPropertiesLabel(const vc_String& path);

// Appends "MENU_SHOWPROPERTIES" to menu for the object of a tree view's
// popup, with the files given (the popup util's addShowPropertiesMenu gives
// those of vc_Environment::getShpFiles); activeFile is the path of the file
// in use. Nothing without view, menu or a property object.
void giu_addShowPropertiesMenu(zel_TreeView* view, VMenu* menu, zel_PersistentObject* object,
                               const vc_String& activeFile, const giu_ShowPropertiesHandlers& handlers,
                               const std::vector<vc_String>& files);
