#include "zel_TreeView.h"

V_CLASS_DEFINE(zel_TreeView, VView)
