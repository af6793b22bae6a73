// Stand-in: the popup-menu builder, its menu description files and its
// commands are not built yet; the menu stays as the caller made it.
#include "giu_PopupUtil.h"

void giu_PopupUtil::buildMenu(VWindow*, VPopupMenu*, zel_PropertyObject*, int) {}
