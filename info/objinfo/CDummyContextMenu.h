#pragma once
// CDummyContextMenu: the placeholder window that stands as the source of a
// context menu when the menu has no window of its own (an outside user
// interface opens it). A popup opened from it may list parent types; what
// choosing one does belongs to the outside window, so typeChosen does
// nothing here.

#include "kit_Window.h"

class VMenuItem;
class zel_TreeView;

class CDummyContextMenu : public VWindow {
    V_CLASS(CDummyContextMenu)
public:
    CDummyContextMenu() = default;
    ~CDummyContextMenu() override = default;

    // A parent type was chosen (the type number is the item's datum).
    virtual void typeChosen(VMenuItem& item);
    // The mode the information system manager hands the popup builder for
    // a menu of this window; 0 here.
    virtual int popupMenuMode(zel_TreeView* /*view*/) { return 0; }
};
