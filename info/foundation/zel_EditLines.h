#pragma once
// The edit lines and small windows of the layer that layouts name:
// zel_EditLine, zel_PropertyEditLine (the in-place property editor; here
// the property it edits), zel_CheckBox, zel_InfoLine (the one-line tip),
// zel_TipHelp and zel_NoFocus (tooltips).

#include "kit.h"
#include "vc_String.h"
#include "zel_CheckBox.h"
#include "zel_Dialog.h"
#include "zel_EditLine.h"
#include "zel_InfoLine.h"
#include "zel_NoFocus.h"
#include "zel_PropertyEditLine.h"
#include "zel_TipHelp.h"
