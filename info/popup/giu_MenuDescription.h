#pragma once
// The reshaping step of the object popups: after a window has built a popup
// in full, the site's menu description files hide, show, gather and sort its
// entries.

class VPopupMenu;
class zel_PropertyObject;

// mode is the position mode of the caller: 0 the tree view's right-button
// menu, 1 the tree view's tree menu and the table view's popup, 2 the popup
// dialog. object is the object the menu is for (null for the empty-space
// menu); applicationName is the application the lines are looked up for
// (null: the running application).
void giu_applyMenuDescription(VPopupMenu* menu, int mode, zel_PropertyObject* object,
                              const wchar_t* applicationName = nullptr);
