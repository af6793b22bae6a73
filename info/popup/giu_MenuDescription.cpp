#include "giu_PopupUtil.h"

#include "giu_MenuDescriptionSteps.h"
#include "giu_MenuFile.h"

#include "kit_Menu.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"

#include <string>
#include <utility>

namespace giu_MenuDescription_cpp {

// A language text used as a format with one text argument. The text comes
// from a language file, so only "%s" (and its wide spellings) takes the
// argument and "%%" gives "%"; anything else after a "%" stays as it is.
std::wstring formatOne(const std::wstring& format, const std::wstring& argument)
{
    std::wstring out;
    bool used = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == L'%') {
            out += L'%';
            ++i;
        } else if (!used && (format[i + 1] == L's' || format[i + 1] == L'S')) {
            out += argument;
            used = true;
            ++i;
        } else if (!used && format[i + 1] == L'l' && i + 2 < format.size() && format[i + 2] == L's') {
            out += argument;
            used = true;
            i += 2;
        } else {
            out += format[i];
        }
    }
    return out;
}

// A separator word of an ADD or SORT line is recorded as a position unless
// it would follow the last one directly.
struct SeparatorPositions {
    std::vector<std::size_t> positions;
    std::size_t last = 0;
    bool lastWordRecorded = false;

    void record(std::size_t position)
    {
        if (position == last + 1)
            return;
        positions.push_back(position);
        last = position;
        lastWordRecorded = true;
    }
    void insertInto(VMenu& menu, bool dropLast)
    {
        if (dropLast && !positions.empty())
            positions.pop_back();
        for (std::size_t position : positions)
            menu.insertSeparator(position);
    }
};

}  // namespace giu_MenuDescription_cpp

vc_String giu_MenuDescriptionSteps::entryLabel(const vc_String& key, const vc_String& typeCode)
{
    const std::wstring& k = key.wstr();
    if (k == L"TEXT_DELETE") {
        const std::wstring text = giu_MenuDescription_cpp::formatOne(zel_LangInterface::langStr(key).wstr(),
                                                                     zel_LangInterface::langStr(typeCode).wstr());
        return zel_LangInterface::langStr(vc_String(text));
    }
    const wchar_t* second = nullptr;
    if (k == L"MENU_ADDTABSELOBJS_TEXT1")
        second = L"MENU_ADDTABSELOBJS_TEXT2";
    else if (k == L"MENU_MERGETABSELOBJS_TEXT1")
        second = L"MENU_MERGETABSELOBJS_TEXT2";
    if (second == nullptr)
        return zel_LangInterface::langStr(key);
    const vc_String text = zel_LangInterface::langStr(key) + L" " + zel_LangInterface::langStr(typeCode) +
                           zel_LangInterface::langStr(vc_String(second));
    return zel_LangInterface::langStr(text);
}

int giu_MenuDescriptionSteps::findMenuEntry(const VMenu& menu, const vc_String& label, bool* isSubmenu)
{
    if (isSubmenu != nullptr)
        *isSubmenu = false;
    if (label.isEmpty())
        return -1;
    for (std::size_t i = 0; i < menu.count(); ++i) {
        const VMenuItem* item = menu.itemAt(i);
        if (item->isSeparator() || item->label().empty() || item->label() != label.wstr())
            continue;
        if (isSubmenu != nullptr)
            *isSubmenu = item->submenu() != nullptr;
        return static_cast<int>(i);
    }
    return -1;
}

vc_String giu_MenuDescriptionSteps::applicationKey(const wchar_t* applicationName)
{
    const std::string running = ow_GlobalContext::instance().applicationName().asChar();
    vc_String key;
    if (applicationName != nullptr && applicationName[0] != L'\0')
        key = applicationName;
    else if (running == "Halvard")
        key = L"HLV";
    else if (running == "Kovel")
        key = L"Kovel";
    else if (running == "Voskare-Veltrin")
        key = L"Veltrin";
    else if (ow_UtilityContext::instance().cadApplication() != nullptr)
        key = L"Sarvik";
    if (running == "UMA-PDV")
        key = L"Kovel";
    return key;
}

void giu_MenuDescriptionSteps::hideMenuEntries(VMenu& menu, giu_MenuFile& lines, const vc_String& typeCode)
{
    std::size_t i = 0;
    while (i < lines.hideList().size()) {
        const int at = findMenuEntry(menu, entryLabel(lines.hideList()[i], typeCode));
        if (at < 0) {
            ++i;
            continue;
        }
        lines.unhide(i);
        menu.remove(static_cast<std::size_t>(at));
    }
}

void giu_MenuDescriptionSteps::addMenuGroups(VMenu& menu, const giu_MenuFile& lines, const vc_String& typeCode)
{
    for (const std::vector<vc_String>& line : lines.addList()) {
        std::unique_ptr<VMenuItem> group = VMenuItem::makeSubmenu(zel_LangInterface::langStr(line.front()).wstr());
        VPopupMenu& submenu = *group->submenu();
        std::size_t moved = 0;
        std::size_t missed = 0;
        std::size_t skipped = 0;
        giu_MenuDescription_cpp::SeparatorPositions separators;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const vc_String label = entryLabel(line[i + 1], typeCode);
            if (label.isEmpty()) {
                // i - missed (before this word) is the number of entries moved
                // so far, less the leading separators already dropped.
                const long c = static_cast<long>(i - missed) - static_cast<long>(skipped);
                ++missed;
                if (c <= 0)
                    ++skipped;
                else
                    separators.record(static_cast<std::size_t>(c) + separators.positions.size());
                continue;
            }
            const int at = findMenuEntry(menu, label);
            if (at < 0) {
                ++missed;
                continue;
            }
            separators.lastWordRecorded = false;
            ++moved;
            if (std::unique_ptr<VMenuItem> entry = menu.remove(static_cast<std::size_t>(at)))
                submenu.append(std::move(entry));
        }
        if (moved > 1)
            separators.insertInto(submenu, separators.lastWordRecorded);
        if (moved > 0)
            menu.append(std::move(group));
    }
}

void giu_MenuDescriptionSteps::sortMenuEntries(VMenu& menu, const std::vector<vc_String>& keys,
                                               const vc_String& typeCode, int mode, std::size_t startCount)
{
    const long first = mode == 1 ? 0 : 1;
    const long extra = mode == 2 ? 1 : 0;
    long placed = 0;
    long skipped = 0;
    long target = first;
    giu_MenuDescription_cpp::SeparatorPositions separators;
    for (const vc_String& key : keys) {
        target = first + placed;
        const vc_String label = entryLabel(key, typeCode);
        if (label.isEmpty()) {
            if (target - skipped > first - extra)
                separators.record(static_cast<std::size_t>(target) + separators.positions.size());
            else
                ++skipped;
            continue;
        }
        const int at = findMenuEntry(menu, label);
        if (at < 0)
            continue;
        separators.lastWordRecorded = false;
        ++placed;
        if (std::unique_ptr<VMenuItem> entry = menu.remove(static_cast<std::size_t>(at)))
            menu.insertAt(static_cast<std::size_t>(target), std::move(entry));
    }
    if (placed > 1)
        separators.insertInto(menu, separators.lastWordRecorded && static_cast<std::size_t>(target + 1) > startCount);
}

void giu_MenuDescriptionSteps::apply(VMenu& menu, const vc_String& typeCode, int mode, const vc_String& applicationKey,
                                     bool design, const std::vector<vc_String>& files)
{
    if (menu.count() == 0)
        return;
    const std::size_t startCount = menu.count();
    // The files are read again only when one changed: a right click does
    // not wait for a long file it has read before.
    bool fresh = false;
    giu_MenuFile lines = giu_MenuFile::lines(applicationKey, typeCode, design, files, &fresh);

    // Nothing is shown to the user for a damaged line, but an administrator
    // finds it in the log with its file and line, once each time it is read.
    zel_ErrorManager* errors = fresh ? ow_GlobalContext::instance().errorManager() : nullptr;
    if (errors != nullptr) {
        for (const giu_MenuFile::Problem& problem : lines.problems()) {
            vc_String text;
            text.format(L"%s(%d): %s", problem.file, problem.line, problem.reason);
            errors->log(zel_String(text.copyAsUTF8().c_str()));
        }
    }

    hideMenuEntries(menu, lines, typeCode);
    addMenuGroups(menu, lines, typeCode);
    hideMenuEntries(menu, lines, typeCode);
    if (!lines.hasSortList())
        return;
    sortMenuEntries(menu, lines.sortList(), typeCode, mode, startCount);
    if (!design)
        return;
    menu.addSeparator();
    menu.addItem(typeCode.wstr(), nullptr);
    for (const vc_String& file : lines.fileNames())
        menu.addItem(file.wstr(), nullptr);
    menu.addItem(lines.sortText().wstr(), nullptr);
    for (const vc_String& text : lines.addTexts())
        menu.addItem(text.wstr(), nullptr);
    for (const vc_String& text : lines.hideShowTexts())
        menu.addItem(text.wstr(), nullptr);
}

void giu_PopupUtil::applyMenuDescription(VMenu* menu, zel_PropertyObject* object, int positionMode,
                                         const wchar_t* applicationName)
{
    if (menu == nullptr || menu->count() == 0)
        return;
    const vc_String typeCode = object != nullptr ? vc_String(object->type().asChar()) : vc_String(L"NULL");
    const bool design = settings::MenuDesign.on();
    giu_MenuDescriptionSteps::apply(*menu, typeCode, positionMode,
                                    giu_MenuDescriptionSteps::applicationKey(applicationName), design,
                                    vc_Environment::getMnuFiles());
}
