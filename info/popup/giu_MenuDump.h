#pragma once
// Popup menus as text, for the menu-dump tool and for comparisons: one line
// per entry with its label, " (greyed)" when it is disabled and
// " (checked)" when it carries the check mark; "--" for a separator; the
// entries of a submenu follow it, indented by two blanks per level.

#include <string>
#include <vector>

class VMenu;
class vc_String;
class zel_Project;

std::string giu_menuDump(const VMenu& menu);

// The window whose popups a dump shows: the popup dialog (the popup
// builder's entries alone), the project tree window's tree, or the table
// below it (the row of the object, no row selection). The tree's and the
// table's are built as those windows build them: the main view's entries
// for the object (a main view is registered for the dump when none is),
// then the window's own.
enum class giu_MenuWindow { PopupDialog, ProjectTree, Table };

// The popup menus, as the window builds them, each under a line
// "== <type code> <name>": of the database's root projects, of the project,
// of the objects below it (project, structure and composite links, each
// object once, depth first; only those of the type codes when any are
// given), of the database's waste baskets and delete pools, and of the
// entries of the database network in systemDb (none when it is empty).
std::string giu_dumpProjectMenus(const vc_String& database, zel_Project* project, const std::vector<std::string>& types,
                                 const vc_String& systemDb, giu_MenuWindow window = giu_MenuWindow::PopupDialog);

// Logs the user of that name (letter case aside) of the system database in
// as far as the menus' rights go: its identity and named rights. False when
// there is no such user.
bool giu_logInMenuUser(const vc_String& systemDb, const vc_String& name);
