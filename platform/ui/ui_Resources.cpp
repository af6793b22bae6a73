#include "ui_Resources.h"

namespace ui {

void ResourceModule::addDialog(DialogTemplate dialog)
{
    const int id = dialog.id;
    m_dialogs[id] = std::move(dialog);
}

const DialogTemplate* ResourceModule::dialog(int id) const
{
    auto found = m_dialogs.find(id);
    return found == m_dialogs.end() ? nullptr : &found->second;
}

void ResourceModule::addString(int id, LanguageId language, std::wstring text)
{
    m_strings[id][language] = std::move(text);
}

bool ResourceModule::stringExact(int id, LanguageId language, std::wstring& text) const
{
    auto entry = m_strings.find(id);
    if (entry == m_strings.end())
        return false;
    auto translation = entry->second.find(language);
    if (translation == entry->second.end())
        return false;
    text = translation->second;
    return true;
}

bool ResourceModule::string(int id, LanguageId language, std::wstring& text) const
{
    if (stringExact(id, language, text) || stringExact(id, kLanguageEnglish, text))
        return true;
    auto entry = m_strings.find(id);
    if (entry == m_strings.end() || entry->second.empty())
        return false;
    text = entry->second.begin()->second;
    return true;
}

void ResourceModule::addIcon(int id, std::wstring description)
{
    m_icons[id] = std::move(description);
}

}  // namespace ui
