// Stand-in: the menu description files are not read yet; the menu stays as
// the builder made it.
#include "giu_MenuDescription.h"

void giu_applyMenuDescription(VPopupMenu*, int, zel_PropertyObject*, const wchar_t*) {}
