#pragma once
// A text picture of a menu, for golden files and for looking at what a
// window is about to show: one line per entry, in menu order.
//
//     MENU_COPY
//     MENU_DELETE [greyed]
//     ----
//     MENU_GROUP >
//       MENU_PASTE [checked]
//
// Separators print as "----"; an entry that opens a submenu ends with " >"
// and its entries follow, indented by two blanks per level; an entry that is
// not enabled is marked " [greyed]", a checked one " [checked]" (greyed
// first). Lines end with "\n"; labels are written as UTF-8.

#include <string>

class VMenu;

std::string giu_dumpMenu(const VMenu& menu);
