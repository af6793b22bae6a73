#pragma once
// The steps of reshaping a finished popup menu by the menu description files
// (giu_PopupUtil::applyMenuDescription runs them in order): the labels entries are found
// by, the hiding, the gathering into submenus and the sorting.

#include "vc_String.h"

#include <vector>

class VMenu;
class giu_MenuFile;

class giu_MenuDescriptionSteps {
public:
    // The label a menu shows for key on a menu for typeCode ("NULL" without
    // object), derived from the language texts as the menus derive theirs.
    static vc_String entryLabel(const vc_String& key, const vc_String& typeCode);
    // The top-level index of the first entry whose label (a submenu's title)
    // equals label; -1 when none. Separators and empty labels never match;
    // isSubmenu (when given) tells whether the entry opens a submenu.
    static int findMenuEntry(const VMenu& menu, const vc_String& label, bool* isSubmenu = nullptr);
    // The application key the lines' first word is compared with: the given
    // name when it is not empty, else the running application's.
    static vc_String applicationKey(const wchar_t* applicationName);

    // Removes the entries of the hide list's keys from the menu; the keys
    // found leave the list.
    static void hideMenuEntries(VMenu& menu, giu_MenuFile& lines, const vc_String& typeCode);
    // Moves the entries of each ADD line into a new submenu at the end.
    static void addMenuGroups(VMenu& menu, const giu_MenuFile& lines, const vc_String& typeCode);
    // Moves the entries of the SORT line to the front; startCount is the
    // menu's size before any change.
    static void sortMenuEntries(VMenu& menu, const std::vector<vc_String>& keys, const vc_String& typeCode, int mode,
                                std::size_t startCount);

    // The whole reshaping on menu with the files listed in files.
    static void apply(VMenu& menu, const vc_String& typeCode, int mode, const vc_String& applicationKey, bool design,
                      const std::vector<vc_String>& files);
};
