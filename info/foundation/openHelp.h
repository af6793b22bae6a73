#pragma once
// openHelp: finds the help file and topic for a help text (the tag
// "helpfile") and opens it.

#include "vc_String.h"

void openHelp(const vc_String& helpText);
