#include "zel_EditLines.h"
#include "zel_StepLine.h"

V_CLASS_DEFINE(zel_StepLine, VControl)
