#include "mi_DummyWindow.h"

V_CLASS_DEFINE(mi_DummyWindow, VWindow)
