// The last submenus of a plant object's popup: the ERP submenu of the
// configured SAP variant (with its configured commands), the Movex submenu
// and the isometric list submenu. Each entry carries its command number as
// datum; the handlers run the command of that number.
#include "zel_WorldObjectInfo.h"

#include "ErpInterface.h"
#include "giu_GuiContext.h"
#include "giu_PopupRules.h"
#include "giu_PopupUtil.h"
#include "kit_Menu.h"
#include "ow_DbNetwork.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "owu_IsometExport.h"
#include "vc_Settings.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <memory>
#include <string>

namespace zel_WorldObjectInfo_erpmenu_cpp {

// The requisition settings of the ERP section: -1 until read, then 1 when
// the entry is not empty, else 0. Read once for the program's run.
struct RequisitionSettings {
    int materialCreation = -1;
    int requisitionDeletion = -1;
    int commercialSplit = -1;
    int noCommercialSplit = -1;
};

RequisitionSettings g_requisitions;

const RequisitionSettings& requisitions()
{
    if (g_requisitions.materialCreation == -1) {
        const auto set = [](const vc_TextSetting& setting) { return setting.text().isEmpty() ? 0 : 1; };
        g_requisitions.materialCreation = set(settings::SapBanfMatAnl);
        g_requisitions.requisitionDeletion = set(settings::SapBanfLoe);
        g_requisitions.commercialSplit = set(settings::SapBanfAnlCs);
        g_requisitions.noCommercialSplit = set(settings::SapBanfAnlNcs);
    }
    return g_requisitions;
}

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

// The system key, from a fresh reading of the ERP settings.
std::wstring systemKey()
{
    ErpInterface erp;
    return erp.sapSystem().wstr();
}

using giu_PopupUtil_sections_cpp::isKind;

// Whether the object has the stored property (the transient copy released).
bool hasProperty(zel_PropertyObject* object, const wchar_t* name)
{
    zel_OwnedProperty property(object, zel_UcString(name));
    if (!property)
        return false;
    return true;
}

// The popup was opened from a tree view of the main view: the builder that
// builds the menu (and made this information object) says so.
bool treePopup(const giu_PopupUtil* builder)
{
    return giu_GuiContext::instance().mainView() != nullptr && builder != nullptr &&
           builder->getSourceKind() == giu_PopupUtil::TreeView;
}

bool oneOf(const std::wstring& key, std::initializer_list<const wchar_t*> keys)
{
    for (const wchar_t* candidate : keys)
        if (key == candidate)
            return true;
    return false;
}

}  // namespace zel_WorldObjectInfo_erpmenu_cpp

namespace zwe = zel_WorldObjectInfo_erpmenu_cpp;

void zel_WorldObjectInfo::forgetRequisitionSettings()
{
    zwe::g_requisitions = zwe::RequisitionSettings();
}

void zel_WorldObjectInfo::addErpEntries(VMenu* menu)
{
    if (menu == nullptr)
        return;
    addSapEntries(menu);
    addMovexEntries(menu);
    addIsometricEntries(menu);
}

void zel_WorldObjectInfo::addSapEntries(VMenu* menu)
{
    ErpInterface erp;
    if (!erp.isSapOn())
        return;
    const std::wstring key = zwe::systemKey();
    if (ow_GlobalContext::instance().applicationName() != zel_String("Kovel") && key == L"PDV-A")
        return;
    zel_WorldObject* w = m_worldObject;
    if (w == nullptr || zwe::isKind<ow_DocuGroup>(w) || zwe::isKind<ow_DbNetwork>(w))
        return;
    const bool project = zwe::isKind<zel_Project>(w);
    if (project && !zwe::oneOf(key, {L"YOK_TBS", L"KQD-SAP", L"PDV-A"}))
        return;
    if (!zwe::treePopup(popupUtil()))
        return;

    std::wstring label = key + L" Interface";
    std::wstring help = label;
    if (zwe::oneOf(key, {L"YOK_WS", L"YOK_TBS", L"SC_PM", L"YOK_TH", L"WUB_TARNEL"})) {
        label = zwe::text(L"MENU_SAPMENU");
        help = zwe::text(L"MENUHELP_SAPMENU");
    } else if (key == L"KORTE_MEIS") {
        label = zwe::text(L"MENU_MOVEXMENU");
        help = zwe::text(L"MENUHELP_MOVEXMENU");
    }
    std::unique_ptr<VMenuItem> holder = VMenuItem::makeSubmenu(label, help);
    VPopupMenu* sub = holder->submenu();
    int entries = 0;
    const auto command = [&](const wchar_t* labelKey, const wchar_t* helpKey, int number) {
        addEntry(sub, labelKey, helpKey, &zel_WorldObjectInfo::runErpCommand, number);
        ++entries;
    };
    const bool document = zwe::isKind<ow_Document>(w);

    if (key == L"SC_PM") {
        if (!document) {
            if (!typeIs(w, "QBR-SDEL"))
                command(L"MENU_SAP_SC_PM_NEWMOD", L"MENUHELP_SAP_SC_PM_NEWMOD", 16);
            command(L"MENU_SAP_SC_PM_DELETE_ALL", L"MENUHELP_SAP_SC_PM_DELETE_ALL", 128);
        }
    } else {
        const zwe::RequisitionSettings& on = zwe::requisitions();
        if (!document) {
            if (key == L"YOK_WS") {
                if (on.materialCreation == 1)
                    command(L"MENU_SAP_MAT_ANLEGEN", L"MENUHELP_SAP_MAT_ANLEGEN", 0);
            } else if (key == L"YOK_TBS") {
                const bool requisition = zwe::hasProperty(w, L"SAP_BANFNO");
                if (on.noCommercialSplit == 1 && requisition)
                    command(L"MENU_SAP_BANF_ANLEGEN_NO_COMMERCIAL_SPLIT",
                            L"MENUHELP_SAP_BANF_ANLEGEN_NO_COMMERCIAL_SPLIT", 4);
                if (requisition || project) {
                    command(L"MENU_SAP_BEST_UPDT", L"MENUHELP_SAP_BEST_UPDT", 300);
                    command(L"MENU_SAP_SHIP_INFO", L"MENUHELP_SAP_SHIP_INFO", 301);
                }
                if (on.requisitionDeletion == 1 && requisition)
                    command(L"MENU_SAP_BANF_LOESCHEN", L"MENUHELP_SAP_BANF_LOESCHEN", 8);
            } else {
                if (on.requisitionDeletion == 1)
                    command(L"MENU_SAP_BANF_LOESCHEN", L"MENUHELP_SAP_BANF_LOESCHEN", 8);
                if (!project) {
                    if (on.commercialSplit == 1)
                        command(L"MENU_SAP_BANF_ANLEGEN_COMMERCIAL_SPLIT",
                                L"MENUHELP_SAP_BANF_ANLEGEN_COMMERCIAL_SPLIT", 2);
                    if (on.noCommercialSplit == 1)
                        command(L"MENU_SAP_BANF_ANLEGEN_NO_COMMERCIAL_SPLIT",
                                L"MENUHELP_SAP_BANF_ANLEGEN_NO_COMMERCIAL_SPLIT", 4);
                }
            }
        }

        vc_Collection<CustomSAPCommand>& commands = erp.customCommands();
        if (!document && !project && commands.count() > 0 && entries > 0)
            sub->addSeparator();
        const vc_String type(w->type().asChar());
        int custom = 0;
        int atLastSeparator = 0;
        for (std::uint32_t i = 0; i < commands.count(); ++i) {
            const CustomSAPCommand& c = *commands.at(i);
            if (c.key == vc_String(L"MENU_SAP_CMD_SEPARATOR")) {
                if (custom > atLastSeparator)
                    sub->addSeparator();
                atLastSeparator = custom;
                continue;
            }
            const bool typeFits = type.isEmpty() || c.objectTypes.wordNumber() == 0 || c.objectTypes.hasWord(type);
            if (!typeFits)
                continue;
            if (!c.objectFilter.isEmpty() && !erp.matchesFilter(w, vc_String(c.objectFilter)))
                continue;
            VMenuItem* item = sub->addItem(
                c.menuText.wstr(), [this](VMenuItem& chosen) { runCustomErpCommand(chosen); }, c.number);
            item->setHelp(c.helpText.wstr());
            ++custom;
            ++entries;
        }
    }
    if (entries > 0)
        menu->append(std::move(holder));
}

void zel_WorldObjectInfo::addMovexEntries(VMenu* menu)
{
    ErpInterface erp;
    if (!erp.isSapOn() || zwe::systemKey() != L"KORTE_MEIS")
        return;
    zel_WorldObject* w = m_worldObject;
    if (w == nullptr || zwe::isKind<ow_Document>(w) || zwe::isKind<ow_DocuGroup>(w) || zwe::isKind<ow_DbNetwork>(w))
        return;
    if (!zwe::treePopup(popupUtil()))
        return;
    VPopupMenu* sub = menu->addSubmenu(zwe::text(L"MENU_MOVEXMENU"), zwe::text(L"MENUHELP_MOVEXMENU"));
    if (zwe::systemKey() != L"KORTE_MEIS")
        return;
    const bool item = zwe::hasProperty(w, L"KMST_ITEMID");
    const bool projectType = typeIs(w, "Project");
    const auto command = [&](const wchar_t* labelKey, const wchar_t* helpKey, int number) {
        addEntry(sub, labelKey, helpKey, &zel_WorldObjectInfo::runErpCommand, number);
    };
    if (typeIs(w, "ZEL-PLNT") || projectType)
        command(L"MENU_MOVEX_KM_PJST", L"MENUHELP_MOVEX_KM_PJST", 10);
    if (item || projectType || typeIs(w, "VCS-CPOS")) {
        command(L"MENU_MOVEX_KM_ITEM", L"MENUHELP_MOVEX_KM_ITEM", 11);
        command(L"MENU_MOVEX_KM_EXEC", L"MENUHELP_MOVEX_KM_EXEC", 12);
    }
    if (typeIs(w, "QBR-PROD") || projectType)
        command(L"MENU_MOVEX_KM_PROD", L"MENUHELP_MOVEX_KM_PROD", 13);
}

void zel_WorldObjectInfo::addIsometricEntries(VMenu* menu)
{
    {
        // Making an export reads the switch of the isometric section.
        owu_IsometExport reading;
    }
    zel_WorldObject* w = m_worldObject;
    if (!owu_IsometExport::isVazExportOn() || w == nullptr)
        return;
    if (!typeIs(w, "ZEL-PLIN") && !zwe::isKind<zel_Project>(w))
        return;
    VPopupMenu* sub = menu->addSubmenu(zwe::text(L"MENU_ISOMETMENU"), zwe::text(L"MENUHELP_ISOMETMENU"));
    addEntry(sub, L"MENU_ISOMET_VAZ_ADD", L"MENUHELP_ISOMET_VAZ_ADD", &zel_WorldObjectInfo::isometricListEntry, 0);
    addEntry(sub, L"MENU_ISOMET_VAZ_REMOVE", L"MENUHELP_ISOMET_VAZ_REMOVE", &zel_WorldObjectInfo::isometricListEntry,
             1);
}
