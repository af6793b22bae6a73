#include "giu_ShowPropertiesMenu.h"

#include "giu_UserManagement.h"
#include "kit_Menu.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_TreeView.h"

#include <memory>
#include <string>
#include <utility>

vc_String giu_showPropertiesLabel(const vc_String& path)
{
    // Paths of this system use "\" as the folder separator; "/" ends a folder
    // as well, since files listed from Linux folders may carry it.
    const std::wstring& text = path.wstr();
    const std::size_t folder = text.find_last_of(L"\\/");
    std::wstring name = folder == std::wstring::npos ? text : text.substr(folder + 1);
    const std::size_t dot = name.find(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return vc_String(std::move(name));
}

void giu_addShowPropertiesMenu(zel_TreeView* view, VMenu* menu, zel_PersistentObject* object,
                               const vc_String& activeFile, const giu_ShowPropertiesHandlers& handlers,
                               const std::vector<vc_String>& files)
{
    auto* propertyObject = dynamic_cast<zel_PropertyObject*>(object);
    if (view == nullptr || menu == nullptr || propertyObject == nullptr)
        return;
    giu_UserManagement rights(propertyObject);
    const auto text = [](const wchar_t* key) { return zel_LangInterface::langStr(vc_String(key)).wstr(); };

    std::unique_ptr<VMenuItem> show =
        VMenuItem::makeSubmenu(text(L"MENU_SHOWPROPERTIES"), text(L"MENU_SHOWPROPERTIES"));
    std::unique_ptr<VMenuItem> select =
        VMenuItem::makeSubmenu(text(L"MENU_SELECTSHOWPROPERTIES"), text(L"MENU_SELECTSHOWPROPERTIES"));
    VPopupMenu& choices = *select->submenu();
    VMenuItem* active = nullptr;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::wstring label = giu_showPropertiesLabel(files[i]).wstr();
        VMenuItem* entry = choices.addItem(label, handlers.select, static_cast<int>(i));
        entry->setHelp(label);
        if (files[i].wstr() == activeFile.wstr())
            active = entry;
    }
    if (active != nullptr)
        active->check(true);
    select->enable(rights.isMenuAllowed(L"MENU_SELECTSHOWPROPERTIES"));
    show->submenu()->append(std::move(select));

    const std::pair<const wchar_t*, const std::function<void(VMenuItem&)>*> commands[] = {
        {L"MENU_EDITSHOWPROPS", &handlers.edit},
        {L"MENU_SAVESHOWPROPS", &handlers.save},
        {L"MENU_DELETESHOWPROPS", &handlers.remove},
    };
    for (const auto& [key, handler] : commands)
        show->submenu()->addItem(text(key), *handler)->enable(rights.isMenuAllowed(key));
    menu->append(std::move(show));
}
