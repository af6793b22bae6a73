// The new-document menu of an object: adding existing files, one entry per
// document template (".tpl") under the template folder with a submenu per
// sub-folder, and the user's favourite templates.

#include "giu_ReportUtil.h"

#include "kit_Menu.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_LangInterface.h"

#include <string>

namespace {
namespace docmenu {

// Folders of drawing frames, title blocks, legends and the parts of other
// modules: never offered as document templates.
bool isLeftOutFolder(const std::wstring& name)
{
    for (const wchar_t* other : {L"BORDERS", L"TITLES", L"LEGEND", L"ETAP", L"VODUZU"})
        if (win::EqualsNoCase(name, other))
            return true;
    return false;
}

// A file of the template folders whose name ends in ".tpl".
bool isTemplateFileName(const std::wstring& name, std::wstring& label)
{
    const std::wstring extension = L".tpl";
    if (name.size() <= extension.size() || !win::EqualsNoCase(name.substr(name.size() - extension.size()), extension))
        return false;
    label = name.substr(0, name.size() - extension.size());
    return true;
}

// The menu offers a file whose name's second "."-word is "tpl", under its
// first word: "Pump.tpl" and "Pump.tpl.bak" as "Pump", never "A.B.tpl".
bool isMenuTemplateName(const std::wstring& name, std::wstring& label)
{
    const std::size_t first = name.find(L'.');
    if (first == std::wstring::npos)
        return false;
    const std::size_t second = name.find(L'.', first + 1);
    const std::size_t end = second == std::wstring::npos ? name.size() : second;
    if (name.compare(first + 1, end - first - 1, L"tpl") != 0)
        return false;
    label = name.substr(0, first);
    return true;
}

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

void collectTemplateFiles(const std::wstring& folder, vc_Collection<vc_String>& files)
{
    for (const win::FindData& entry : win::FindFiles(win::JoinPath(folder, L"*.*"))) {
        const std::wstring path = folder + L"\\" + entry.name;
        std::wstring label;
        if (entry.isDirectory && !entry.isSymbolicLink)
            collectTemplateFiles(path, files);
        else if (!entry.isDirectory && isTemplateFileName(entry.name, label))
            files.append(new vc_String(path.c_str()));
    }
}

}  // namespace docmenu
}  // namespace

vc_String giu_ReportUtil::documentTemplateFolder()
{
    std::wstring folder = settings::ZelPatPath.text().wstr();
    while (folder.size() > 1 && win::IsPathSeparator(folder.back()))
        folder.pop_back();
    return vc_String(folder);
}

void giu_ReportUtil::documentTemplateFiles(vc_Collection<vc_String>& files)
{
    const std::wstring folder = documentTemplateFolder().wstr();
    if (!folder.empty() && win::DirectoryExists(folder))
        docmenu::collectTemplateFiles(folder, files);
}

bool giu_ReportUtil::fillDocumentMenu(zel_PropertyObject* object, VMenu* menu)
{
    currentObject = object;
    documentTemplates.clearAndDestroy();
    documentFavourites.clearAndDestroy();
    if (menu == nullptr)
        return true;
    VMenuItem* files = menu->addItem(
        docmenu::text(L"MENU_SELECTFILE"), [this](VMenuItem& item) { newDocumentFromTemplate(item); }, -1);
    files->setHelp(docmenu::text(L"MENUHELP_CREATEDRAWING"));
    addDrawingTemplates(menu, documentTemplateFolder());
    addFavourites(menu, vc_String(L"DOC_FAVOUR"), documentTemplates, documentFavourites, this,
                  &giu_ReportUtil::newDocumentFromTemplate, true);
    return true;
}

bool giu_ReportUtil::addDrawingTemplates(VMenu* menu, const vc_String& folderPath)
{
    const std::wstring folder = folderPath.wstr();
    // An empty path would search the file system's root.
    if (menu == nullptr || folder.empty() || !win::DirectoryExists(folder))
        return false;
    for (const win::FindData& entry : win::FindFiles(win::JoinPath(folder, L"*.*"))) {
        const std::wstring path = folder + L"\\" + entry.name;
        if (!entry.isDirectory) {
            std::wstring label;
            if (!docmenu::isMenuTemplateName(entry.name, label))
                continue;
            VMenuItem* item = menu->addItem(
                label, [this](VMenuItem& chosen) { newDocumentFromTemplate(chosen); },
                static_cast<int>(documentTemplates.count()));
            item->setHelp(label);
            documentTemplates.append(new vc_TokenString(vc_String(path.c_str())));
            continue;
        }
        if (entry.name == L"." || entry.name == L".." || docmenu::isLeftOutFolder(entry.name))
            continue;
        if (!mayUseTemplateFolder(vc_String(entry.name)))
            continue;
        // A linked folder may lead anywhere, also back up the tree: the
        // templates offered stay those that lie inside the template folder.
        if (entry.isSymbolicLink || !win::DirectoryExists(path))
            continue;
        VPopupMenu* submenu = menu->addSubmenu(entry.name, entry.name);
        addDrawingTemplates(submenu, vc_String(path.c_str()));
    }
    return true;
}
