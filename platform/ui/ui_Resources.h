#pragma once
// A resource module: the dialog templates, strings (per language) and icons of
// one program, as data of ours. The program fills its module at start-up;
// the facades look resources up by id.

#include "ui_Types.h"

#include <map>
#include <string>
#include <utility>

namespace ui {

class ResourceModule {
public:
    explicit ResourceModule(std::wstring name) : m_name(std::move(name)) {}

    // The program's name (the title of its message boxes).
    const std::wstring& name() const { return m_name; }

    void addDialog(DialogTemplate dialog);
    // Null when the module has no such template.
    const DialogTemplate* dialog(int id) const;

    void addString(int id, LanguageId language, std::wstring text);
    // The string in that language; when the module lacks that language, the
    // English one, else the first language it has. False when the id is unknown.
    bool string(int id, LanguageId language, std::wstring& text) const;
    // Only the exact language: false when the module lacks it.
    bool stringExact(int id, LanguageId language, std::wstring& text) const;

    void addIcon(int id, std::wstring description);
    bool hasIcon(int id) const { return m_icons.count(id) != 0; }

private:
    std::wstring m_name;
    std::map<int, DialogTemplate> m_dialogs;
    std::map<int, std::map<LanguageId, std::wstring>> m_strings;
    std::map<int, std::wstring> m_icons;
};

}  // namespace ui
