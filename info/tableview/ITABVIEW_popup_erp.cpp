// The ERP and Movex submenus of the table view's object menu: when the SAP
// interface is on, the ERP commands for the selected objects by the
// interface's customer variant, the request switches and the configured
// commands, and for the Movex variant the Movex commands.
#include "ITABVIEW_popup.h"
#include "vc_Split.h"
#include "zel_TableView.h"

#include "ErpInterface.h"
#include "giu_PopupRules.h"
#include "kit_Menu.h"
#include "ow_DbNetwork.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "vc_Settings.h"
#include "vc_ValueCollection.h"
#include "zel_PropertyObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ITABVIEW_popup_erp_cpp {

namespace gps = giu_PopupUtil_sections_cpp;
namespace tvp = ITABVIEW_popup_h;

// The request switches of the section: each on when its entry is not
// empty. Read at the first ERP submenu of a variant other than "SC_PM" and
// kept for the process.
struct Switches {
    bool read = false;
    bool materialRequest = false;
    bool deleteRequest = false;
    bool commercialSplit = false;
    bool noCommercialSplit = false;
};

Switches g_switches;

const Switches& switches()
{
    if (!g_switches.read) {
        const auto on = [](const vc_TextSetting& setting) { return !setting.text().isEmpty(); };
        g_switches.materialRequest = on(settings::SapBanfMatAnl);
        g_switches.deleteRequest = on(settings::SapBanfLoe);
        g_switches.commercialSplit = on(settings::SapBanfAnlCs);
        g_switches.noCommercialSplit = on(settings::SapBanfAnlNcs);
        g_switches.read = true;
    }
    return g_switches;
}

bool hasValue(zel_PropertyObject* object, const wchar_t* property)
{
    return bool(zel_OwnedProperty(object, zel_UcString(property)));
}

bool anyHasValue(const vc_Collection<zel_PropertyObject>& objects, const wchar_t* property)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (hasValue(objects.at(i), property))
            return true;
    return false;
}

// A single document, document group or network entry has no ERP commands.
bool singleWithoutErp(const vc_Collection<zel_PropertyObject>& objects)
{
    if (objects.count() != 1)
        return false;
    zel_PropertyObject* object = objects.at(0);
    return gps::isKind<ow_Document>(object) || gps::isKind<ow_DocuGroup>(object) || gps::isKind<ow_DbNetwork>(object);
}

bool offered(const vc_Collection<zel_PropertyObject>& selection, const std::wstring& variant)
{
    const bool needsRequest = variant == L"YOK_TBS" || variant == L"KQD-SAP";
    if (selection.count() == 1) {
        if (singleWithoutErp(selection))
            return false;
        return !needsRequest || hasValue(selection.at(0), L"SAP_BANFNO");
    }
    if (needsRequest)
        return anyHasValue(selection, L"SAP_BANFNO");
    if (variant == L"PDV-A")
        return std::string(ow_GlobalContext::instance().applicationName().asChar()) == "Kovel";
    return true;
}

void addEntry(VMenu* menu, const std::wstring& label, const std::wstring& help, int datum,
              std::function<void(VMenuItem&)> command)
{
    VMenuItem* item = menu->addItem(label, std::move(command), datum);
    item->setHelp(help);
}

void addCode(VMenu* menu, zel_TableView* view, const wchar_t* key, const wchar_t* help, int code)
{
    addEntry(menu, tvp::text(key), tvp::text(help), code, [view](VMenuItem& item) { view->onErpCommand(item); });
}

bool commandApplies(ErpInterface& erp, const CustomSAPCommand& command, const std::vector<std::wstring>& types,
                    const vc_Collection<zel_PropertyObject>& selection)
{
    if (command.onlyTreeCmd)
        return false;
    const std::vector<std::wstring> allowed = vc_split(command.objectTypes.wstr(), L';', vc_Pieces::nonEmpty);
    bool typeMatch = types.empty() || allowed.empty();
    for (const std::wstring& type : types)
        for (const std::wstring& code : allowed)
            typeMatch = typeMatch || type == code;
    if (!typeMatch)
        return false;
    if (command.objectFilter.isEmpty())
        return true;
    for (std::uint32_t i = 0; i < selection.count(); ++i)
        if (!erp.matchesFilter(selection.at(i), vc_String(command.objectFilter)))
            return false;
    return true;
}

void addConfiguredCommands(ErpInterface& erp, VMenu* menu, zel_TableView* view,
                           const vc_Collection<zel_PropertyObject>& selection)
{
    std::vector<std::wstring> types;
    for (std::uint32_t i = 0; i < selection.count(); ++i) {
        const std::wstring type = vc_String(selection.at(i)->type().asChar()).wstr();
        bool known = false;
        for (const std::wstring& seen : types)
            known = known || seen == type;
        if (!known)
            types.push_back(type);
    }
    vc_Collection<CustomSAPCommand>& commands = erp.customCommands();
    if (commands.count() > 0 && menu->count() > 0)
        menu->addSeparator();
    for (std::uint32_t i = 0; i < commands.count(); ++i) {
        const CustomSAPCommand& command = *commands.at(i);
        if (commandApplies(erp, command, types, selection))
            addEntry(menu, command.menuText.wstr(), command.helpText.wstr(), command.number,
                     [view](VMenuItem& item) { view->onErpMenuCommand(item); });
    }
}

// Whether the menu holds an entry other than a separator.
bool hasEntries(const VMenu& menu)
{
    for (std::size_t i = 0; i < menu.count(); ++i)
        if (!menu.itemAt(i)->isSeparator())
            return true;
    return false;
}

void addErpMenu(ErpInterface& erp, VMenu* menu, zel_TableView* view, const vc_Collection<zel_PropertyObject>& selection,
                const std::wstring& variant)
{
    if (!offered(selection, variant))
        return;
    std::wstring label = variant + L" Interface";
    std::wstring help = label;
    if (variant == L"YOK_WS" || variant == L"YOK_TBS" || variant == L"SC_PM") {
        label = tvp::text(L"MENU_SAPMENU");
        help = tvp::text(L"MENUHELP_SAPMENU");
    } else if (variant == L"KORTE_MEIS") {
        label = tvp::text(L"MENU_MOVEXMENU");
        help = tvp::text(L"MENUHELP_MOVEXMENU");
    }
    std::unique_ptr<VMenuItem> holder = VMenuItem::makeSubmenu(label, help);
    VPopupMenu* sub = holder->submenu();
    if (variant == L"SC_PM") {
        bool deletion = false;
        for (std::uint32_t i = 0; i < selection.count(); ++i)
            deletion = deletion || typeIs(selection.at(i), "QBR-SDEL");
        if (!deletion)
            addCode(sub, view, L"MENU_SAP_SC_PM_NEWMOD", L"MENUHELP_SAP_SC_PM_NEWMOD", 32);
        addCode(sub, view, L"MENU_SAP_SC_PM_DELETE", L"MENUHELP_SAP_SC_PM_DELETE", 256);
    } else {
        const Switches& on = switches();
        if (variant == L"YOK_WS" && on.materialRequest)
            addCode(sub, view, L"MENU_SAP_MAT_ANLEGEN", L"MENUHELP_SAP_MAT_ANLEGEN", 0);
        if (on.deleteRequest)
            addCode(sub, view, L"MENU_SAP_BANF_LOESCHEN", L"MENUHELP_SAP_BANF_LOESCHEN", 8);
        if (on.commercialSplit)
            addCode(sub, view, L"MENU_SAP_BANF_ANLEGEN_COMMERCIAL_SPLIT", L"MENUHELP_SAP_BANF_ANLEGEN_COMMERCIAL_SPLIT",
                    2);
        if (on.noCommercialSplit)
            addCode(sub, view, L"MENU_SAP_BANF_ANLEGEN_NO_COMMERCIAL_SPLIT",
                    L"MENUHELP_SAP_BANF_ANLEGEN_NO_COMMERCIAL_SPLIT", 4);
        if (variant == L"YOK_TBS") {
            addCode(sub, view, L"MENU_SAP_BEST_UPDT", L"MENUHELP_SAP_BEST_UPDT", 300);
            addCode(sub, view, L"MENU_SAP_SHIP_INFO", L"MENUHELP_SAP_SHIP_INFO", 301);
        }
        addConfiguredCommands(erp, sub, view, selection);
    }
    if (hasEntries(*sub))
        menu->append(std::move(holder));
}

void addMovexMenu(VMenu* menu, zel_TableView* view, const vc_Collection<zel_PropertyObject>& selection)
{
    if (singleWithoutErp(selection))
        return;
    VPopupMenu* sub = menu->addSubmenu(tvp::text(L"MENU_MOVEXMENU"), tvp::text(L"MENUHELP_MOVEXMENU"));
    bool project = false;
    bool product = false;
    bool item = false;
    for (std::uint32_t i = selection.count(); i-- > 0;) {
        zel_PropertyObject* object = selection.at(i);
        if (typeIs(object, "ZEL-PLNT"))
            project = true;
        else if (typeIs(object, "QBR-PROD"))
            product = true;
        else if (hasValue(object, L"KMST_ITEMID"))
            item = true;
    }
    if (project)
        addCode(sub, view, L"MENU_MOVEX_KM_PJST", L"MENUHELP_MOVEX_KM_PJST", 10);
    if (item) {
        addCode(sub, view, L"MENU_MOVEX_KM_ITEM", L"MENUHELP_MOVEX_KM_ITEM", 11);
        addCode(sub, view, L"MENU_MOVEX_KM_EXEC", L"MENUHELP_MOVEX_KM_EXEC", 12);
    }
    if (product)
        addCode(sub, view, L"MENU_MOVEX_KM_PROD", L"MENUHELP_MOVEX_KM_PROD", 13);
}

}  // namespace ITABVIEW_popup_erp_cpp

namespace itve = ITABVIEW_popup_erp_cpp;

void zel_TableView::addErpMenus(VMenu* menu, const vc_Collection<zel_PropertyObject>& selection)
{
    if (menu == nullptr || itve::tvp::readOnly() || itve::tvp::userAdministration())
        return;
    std::wstring variant;
    {
        ErpInterface erp;
        if (!erp.isSapOn())
            return;
        variant = erp.sapSystem().wstr();
        itve::addErpMenu(erp, menu, this, selection, variant);
    }
    if (variant == L"KORTE_MEIS")
        itve::addMovexMenu(menu, this, selection);
}

void zel_TableView::forgetErpSwitches()
{
    itve::g_switches = itve::Switches();
}
