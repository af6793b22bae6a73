#pragma once
// The show-properties commands of a popup util as the handlers of the
// show-properties submenu (giu_addShowPropertiesMenu). Each is guarded by
// its entry's rule for the object, asked again when it is chosen.

#include "giu_ShowPropertiesMenu.h"

class giu_PopupUtil;
class zel_PropertyObject;

giu_ShowPropertiesHandlers giu_showPropertiesCommands(giu_PopupUtil& util, zel_PropertyObject* object);
