// The menu description files of the object popups: any bytes as a file give
// a reshaped menu that holds each of its first entries at most once (hidden,
// moved into a group or sorted, never doubled), and every damaged line is
// named with a line number inside the file.

#include "fuzz_support.h"
#include "giu_MenuDescriptionSteps.h"
#include "giu_MenuFile.h"
#include "kit_Menu.h"

#include <set>
#include <string>
#include <vector>

namespace {

const wchar_t* const kKeys[] = {L"MENU_A", L"MENU_B", L"MENU_C", L"MENU_D", L"MENU_E", L"MENU_F", L"MENU_G"};

// The labels of the original entries anywhere in the menu; false when one
// shows twice.
bool collect(const VMenu& menu, std::multiset<std::wstring>& seen)
{
    for (std::size_t i = 0; i < menu.count(); ++i) {
        const VMenuItem* item = menu.itemAt(i);
        if (item->submenu() != nullptr) {
            if (!collect(*item->submenu(), seen))
                return false;
        } else if (!item->isSeparator()) {
            seen.insert(item->label());
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::scratchFolder() + "/site.mnu";
    fuzz::writeFile(path, data, size);
    const vc_String file(path.c_str());

    std::size_t lines = 1;
    for (size_t i = 0; i < size; ++i)
        lines += data[i] == '\n' ? 1 : 0;
    giu_MenuFile read(vc_String(L"HLV"), vc_String(L"ZEL-PIPE"), false);
    read.readFile(file);
    for (const giu_MenuFile::Problem& problem : read.problems())
        fuzz::require(problem.line >= 1 && static_cast<std::size_t>(problem.line) <= lines + 1,
                      "a damaged line is named outside the file");

    for (int mode = 0; mode < 3; ++mode) {
        VPopupMenu menu;
        for (const wchar_t* key : kKeys)
            menu.addItem(key, nullptr);
        menu.addSeparator();
        giu_MenuDescriptionSteps::apply(menu, vc_String(L"ZEL-PIPE"), mode, vc_String(L"HLV"), false, {file});
        std::multiset<std::wstring> seen;
        fuzz::require(collect(menu, seen), "walk failed");
        for (const wchar_t* key : kKeys)
            fuzz::require(seen.count(key) <= 1, "an entry shows twice");
    }
    return 0;
}
