// The report menu: one entry per report template folder below the report
// path (a folder holding "start.tpl" or "start.rtf"), in the folders'
// order, then the user's favourite templates. The favourites operations
// serve the document menu too.

#include "giu_ReportUtil.h"

#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "kit_Window.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "vc_FileTree.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"

#include <string>

namespace {

// The shared template tree: built once, on first need, and kept until the
// process ends (template folders added later show after a restart).
vc_FileTree* sharedTemplateTree = nullptr;

vc_FileTree* templateTree(const wchar_t* patterns)
{
    if (sharedTemplateTree == nullptr)
        sharedTemplateTree = new vc_FileTree(vc_Environment::reportPath() + L"\\", vc_String(patterns));
    return sharedTemplateTree;
}

}  // namespace

void giu_ReportUtil::forgetTemplateFolders()
{
    delete sharedTemplateTree;
    sharedTemplateTree = nullptr;
}

namespace {

// The handler an entry calls: a member of the utility the target is, else
// the owner's report handler, else the member on this utility.
std::function<void(VMenuItem&)> entryHandler(giu_ReportUtil* self, VObject* target,
                                             void (giu_ReportUtil::*handler)(VMenuItem&))
{
    giu_ReportUtil* util = kit_cast<giu_ReportUtil>(target);
    if (util == nullptr && self->ownerReportHandler)
        return self->ownerReportHandler;
    if (util == nullptr)
        util = self;
    return [util, handler](VMenuItem& item) { (util->*handler)(item); };
}

// Where no template offers a report, the menu's one entry says so: a
// submenu without entries would leave the user guessing. Choosing it tells
// where templates are looked for.
void tellNoTemplates(VMenuItem&)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    const std::wstring text = zel_LangInterface::langStr(vc_String(L"INFO_NO_REPORT_TEMPLATES")).wstr() + L"\n" +
                              win::ToNativePath(vc_Environment::reportPath().wstr());
    const std::wstring title = zel_LangInterface::langStr(vc_String(L"MENU_REPORTS")).wstr();
    view->infoBox(title.c_str(), text.c_str(), zel_MessageArgs());
}

// Every top-level template folder, then the favourites.
void fillFromTemplateTree(giu_ReportUtil& util, VMenu* menu)
{
    vc_FileTree* tree = templateTree(L"start.tpl;start.rtf");
    if (menu == nullptr)
        return;
    const std::size_t before = menu->count();
    for (vc_FileTreeItem* item = tree->getRoot(); item != nullptr; item = tree->getNextSibling(item))
        if (tree->getChilds(item) != nullptr)
            util.addTemplateFolder(menu, tree, item);
    VObject* target = util.owner != nullptr ? static_cast<VObject*>(util.owner) : &util;
    util.addFavourites(menu, vc_String(L"REP_FAVOUR"), util.reportTemplates, util.reportFavourites, target,
                       &giu_ReportUtil::chooseReport, false);
    if (menu->count() == before) {
        const vc_String label = zel_LangInterface::langStr(vc_String(L"MENU_NO_REPORT_TEMPLATES"));
        VMenuItem* item = menu->addItem(label.wstr(), tellNoTemplates, -1);
        item->setHelp(zel_LangInterface::langStr(vc_String(L"MENUHELP_NO_REPORT_TEMPLATES")).wstr());
    }
}

void addEntry(VMenu* menu, const vc_String& label, std::function<void(VMenuItem&)> handler, int data)
{
    VMenuItem* item = menu->addItem(label.wstr(), std::move(handler), data);
    item->setHelp(label.wstr());
}

std::wstring withSlashes(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'\\')
            c = L'/';
    return path;
}

}  // namespace

bool giu_ReportUtil::mayUseTemplateFolder(const vc_String& folderName)
{
    if (!folderName.wstr().starts_with(L"!"))
        return true;
    const ow_UserManager* users = ow_UserManager::instance();
    return users->mayAccessProtectedData() || users->isAdministrator();
}

bool giu_ReportUtil::mayUseTemplatePath(const vc_String& path)
{
    // Only the folders below the report folder count: the report folder
    // itself may lie anywhere.
    std::wstring rest = withSlashes(path.wstr());
    std::wstring root = withSlashes(vc_Environment::reportPath().wstr());
    while (!root.empty() && root.back() == L'/')
        root.pop_back();
    if (!root.empty() && rest.size() > root.size() && rest[root.size()] == L'/' &&
        win::EqualsNoCase(std::wstring_view(rest).substr(0, root.size()), root))
        rest = rest.substr(root.size() + 1);
    std::size_t start = 0;
    for (std::size_t end = rest.find(L'/'); end != std::wstring::npos; end = rest.find(L'/', start)) {
        if (!mayUseTemplateFolder(vc_String(rest.substr(start, end - start))))
            return false;
        start = end + 1;
    }
    return true;
}

vc_FileTree* giu_ReportUtil::reportTemplateTree()
{
    return templateTree(L"start.tpl");
}

bool giu_ReportUtil::fillReportMenu(zel_PropertyObject* object, VMenu* menu)
{
    currentObject = object;
    reportTemplates.clearAndDestroy();
    reportFavourites.clearAndDestroy();
    objects.clear();
    fillFromTemplateTree(*this, menu);
    return true;
}

bool giu_ReportUtil::fillReportMenuForObjects(vc_Collection<zel_PropertyObject> list, VMenu* menu)
{
    objects.clear();
    objects.appendAll(list);
    reportTemplates.clearAndDestroy();
    reportFavourites.clearAndDestroy();
    currentObject = objects.count() > 0 ? objects.at(0) : nullptr;
    fillFromTemplateTree(*this, menu);
    return true;
}

bool giu_ReportUtil::addTemplateFolder(VMenu* menu, vc_FileTree* tree, vc_FileTreeItem* folder)
{
    if (menu == nullptr || tree == nullptr || folder == nullptr)
        return false;
    const vc_String name = tree->getItemName(folder);
    if (!mayUseTemplateFolder(name))
        return false;
    VObject* target = owner != nullptr ? static_cast<VObject*>(owner) : this;
    VMenu* current = menu;
    bool fileTaken = false;
    bool first = true;
    for (vc_FileTreeItem* child = tree->getChilds(folder); child != nullptr; child = tree->getNextSibling(child)) {
        const bool isFirst = first;
        first = false;
        if (tree->isDirectory(child)) {
            if (isFirst) {
                // A folder that begins with a sub-folder becomes a submenu of
                // its own name; its template and further sub-folders go in it.
                VPopupMenu* submenu = current->addSubmenu(name.wstr(), name.wstr());
                addTemplateFolder(submenu, tree, child);
                current = submenu;
            } else {
                addTemplateFolder(current, tree, child);
            }
            continue;
        }
        if (fileTaken)
            continue;
        fileTaken = true;
        addEntry(current, name, entryHandler(this, target, &giu_ReportUtil::chooseReport),
                 static_cast<int>(reportTemplates.count()));
        reportTemplates.append(new vc_TokenString(tree->getItemAndPath(child)));
    }
    return true;
}

void giu_ReportUtil::addFavourites(VMenu* menu, const vc_String& registryKey, vc_Collection<vc_TokenString>& paths,
                                   vc_Collection<vc_String>& favourites, VObject* target,
                                   void (giu_ReportUtil::*handler)(VMenuItem&), bool byFileName)
{
    const vc_TokenString stored(vc_Environment::getRegUserVar(vc_String(), registryKey), vc_String(L";"));
    // Only templates the menu offers count; the paths added below are not
    // compared.
    const uint32_t offered = paths.count();
    const int words = stored.wordNumber();
    for (int w = 0; w < words; ++w) {
        const vc_String word = stored.word(w);
        for (uint32_t i = 0; i < offered; ++i) {
            const vc_TokenString* path = paths.at(i);
            if (path != nullptr && path->wstr() == word.wstr()) {
                favourites.append(new vc_String(word));
                break;
            }
        }
    }
    if (menu == nullptr || favourites.count() == 0)
        return;
    menu->addSeparator();
    for (uint32_t i = 0; i < favourites.count(); ++i) {
        const vc_String& path = *favourites.at(i);
        const win::PathParts parts = win::SplitPath(path.wstr());
        std::wstring label;
        if (byFileName) {
            label = parts.name;
        } else {
            // The name of the folder that holds the template.
            std::wstring folderPart = parts.dir;
            while (!folderPart.empty() && win::IsPathSeparator(folderPart.back()))
                folderPart.pop_back();
            std::size_t cut = folderPart.size();
            while (cut > 0 && !win::IsPathSeparator(folderPart[cut - 1]))
                --cut;
            label = folderPart.substr(cut);
        }
        addEntry(menu, vc_String(label), entryHandler(this, target, handler), static_cast<int>(paths.count()));
        paths.append(new vc_TokenString(path));
    }
}

void giu_ReportUtil::rememberFavourite(const vc_String& registryKey, vc_Collection<vc_String>& favourites,
                                       const vc_String& path)
{
    favourites.insertAt(0, new vc_String(path));
    for (uint32_t i = favourites.count(); i-- > 1;) {
        vc_String* entry = favourites.at(i);
        if (entry != nullptr && entry->wstr() == path.wstr()) {
            favourites.removeAt(i);
            delete entry;
        }
    }
    std::wstring value;
    for (uint32_t i = 0; i < favourites.count() && i < 10; ++i) {
        if (i > 0)
            value += L';';
        if (favourites.at(i) != nullptr)
            value += favourites.at(i)->wstr();
    }
    vc_Environment::setRegUserVar(vc_String(), registryKey, vc_String(value));
}
