#pragma once
// Popup menus as text, for the menu-dump tool and for comparisons: one line
// per entry with its label, " (greyed)" when it is disabled and
// " (checked)" when it carries the check mark; "--" for a separator; the
// entries of a submenu follow it, indented by two blanks per level.

#include <string>

class VMenu;

std::string giu_menuDump(const VMenu& menu);
