#include "giu_MenuDump.h"

#include "kit_Menu.h"
#include "win_codepage.h"

namespace giu_MenuDump_cpp {

// A submenu holds its own items, so the depth of the walk is the depth the
// menus were built with; menus nest a handful of levels at most.
void dumpLevel(const VMenu& menu, int depth, std::string& out)
{
    for (std::size_t i = 0; i < menu.count(); ++i) {
        const VMenuItem* item = menu.itemAt(i);
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        if (item->isSeparator()) {
            out += "----\n";
            continue;
        }
        out += win::wideToUtf8(item->label());
        if (item->submenu() != nullptr)
            out += " >";
        if (!item->isEnabled())
            out += " [greyed]";
        if (item->isChecked())
            out += " [checked]";
        out += '\n';
        if (item->submenu() != nullptr)
            dumpLevel(*item->submenu(), depth + 1, out);
    }
}

} // namespace giu_MenuDump_cpp

std::string giu_dumpMenu(const VMenu& menu)
{
    std::string out;
    giu_MenuDump_cpp::dumpLevel(menu, 0, out);
    return out;
}
