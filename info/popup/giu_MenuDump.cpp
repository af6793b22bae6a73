#include "giu_MenuDump.h"

#include "kit_Menu.h"
#include "vc_String.h"

namespace giu_MenuDump_cpp {

void dumpInto(const VMenu& menu, const std::string& indent, std::string& out)
{
    for (std::size_t i = 0; i < menu.count(); ++i) {
        const VMenuItem* item = menu.itemAt(i);
        out += indent;
        if (item->isSeparator()) {
            out += "--\n";
            continue;
        }
        out += vc_String(item->label()).asChar();
        if (!item->isEnabled())
            out += " (greyed)";
        if (item->isChecked())
            out += " (checked)";
        out += '\n';
        if (item->submenu() != nullptr)
            dumpInto(*item->submenu(), indent + "  ", out);
    }
}

}  // namespace giu_MenuDump_cpp

std::string giu_menuDump(const VMenu& menu)
{
    std::string out;
    giu_MenuDump_cpp::dumpInto(menu, "", out);
    return out;
}
