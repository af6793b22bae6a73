#pragma once
// The dialog framework facade on the user-interface core: everything a
// program written against the framework includes.

#include "mfc_App.h"
#include "mfc_Dialog.h"
#include "mfc_MessageMap.h"
#include "mfc_String.h"
#include "mfc_Types.h"
#include "mfc_Window.h"
