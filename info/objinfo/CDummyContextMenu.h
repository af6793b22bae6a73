#pragma once
// CDummyContextMenu: the placeholder window that stands as the source of a
// context menu when the menu has no window of its own (an outside user
// interface opens it). A popup opened from it may list parent types; what
// choosing one does belongs to the outside window, so typeChosen does
// nothing here.

#include "kit_Window.h"

#include <cstdint>

class VMenuItem;
class zel_TreeView;

class CDummyContextMenu : public VWindow {
    V_CLASS(CDummyContextMenu)
public:
    CDummyContextMenu() = default;
    ~CDummyContextMenu() override = default;

    // A parent type was chosen (the type number is the item's datum).
    virtual void typeChosen(VMenuItem& item);

    // ===== the placeholders an outside implementation overrides =====
    // They answer 0 and do nothing here.
    virtual std::intptr_t contextValue(std::intptr_t /*argument*/) { return 0; }
    virtual void setContextValue(std::intptr_t /*argument*/) {}
    // The window to notify: -1 no host (the caller stops), 0 nothing to
    // notify, else the window the caller sends its notification to.
    virtual std::intptr_t hostWindowHandle() { return 0; }
    virtual std::intptr_t contextState() { return 0; }
    // The mode the popup-menu builder gets for a menu of the tree view.
    virtual int popupMenuMode(zel_TreeView* /*treeView*/) { return 0; }
};
