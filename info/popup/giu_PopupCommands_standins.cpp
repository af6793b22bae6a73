// Stand-ins: the commands behind these popup entries are not part of the
// system yet. Their entries are shown (greyed where the rights say so);
// choosing one does nothing until its command is built.
#include "giu_PopupUtil.h"

// Opening a pipeline's layouts needs the main view's layout-graphic dialog.
void giu_PopupUtil::onOpenLayouts(VMenuItem&) {}
