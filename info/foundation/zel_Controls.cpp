#include "zel_EditLines.h"
#include "zel_StepLine.h"

V_CLASS_DEFINE(zel_StepLine, VControl)
V_CLASS_DEFINE(zel_InfoLine, zel_Dialog)
V_CLASS_DEFINE(zel_TipHelp, VObject)
V_CLASS_DEFINE(zel_NoFocus, VPopupWindow)
