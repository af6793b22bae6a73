// Source unit iwobjinf: the information object of plant objects and its
// popup; the entries of the user structure.
#include "zel_WorldObjectInfo.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_ReportUtil.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalElements.h"
#include "ow_UserManager.h"
#include "vc_Settings.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <utility>

V_CLASS_DEFINE(zel_WorldObjectInfo, zel_ObjectWithGraphicInfo)

namespace {

std::wstring worldText(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

std::vector<vc_String>& keptNames()
{
    static std::vector<vc_String> names;
    return names;
}

constexpr int kEntriesPerLevel = 40;

}  // namespace

zel_WorldObjectInfo::zel_WorldObjectInfo() : m_parentTypes("", ";")
{
    const vc_String mode = settings::ZelUseCatalog.text().toUpper();
    m_catalogueMode = mode == vc_String(L"SELEKTOR") || mode == vc_String(L"SELECTOR") ? 1 : 0;
}

zel_WorldObjectInfo::zel_WorldObjectInfo(VWindow* owner) : zel_ObjectWithGraphicInfo(owner), m_parentTypes("", ";")
{
    const vc_String mode = settings::ZelUseCatalog.text().toUpper();
    m_catalogueMode = mode == vc_String(L"SELEKTOR") || mode == vc_String(L"SELECTOR") ? 1 : 0;
}

zel_WorldObjectInfo::~zel_WorldObjectInfo() noexcept = default;

const std::vector<vc_String>& zel_WorldObjectInfo::keptGroupNames()
{
    return keptNames();
}

void zel_WorldObjectInfo::setPopupObject(zel_PropertyObject* object)
{
    m_worldObject = static_cast<zel_WorldObject*>(object);
    zel_InfoObject::setObject(object);
}

void zel_WorldObjectInfo::setObject(zel_PersistentObject* object)
{
    if (object != nullptr && object->is_instance_of(PClassObject<zel_WorldObject>::Pointer(), 1))
        m_worldObject = static_cast<zel_WorldObject*>(object);
    if (object != nullptr && object->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1))
        zel_InfoObject::setObject(static_cast<zel_PropertyObject*>(object));
}

VMenu* zel_WorldObjectInfo::showPopupMenuForSeveral(int x, int y, VMenu* menu, int show,
                                                    vc_Collection<zel_PropertyObject> selection)
{
    m_selected.clear();
    for (std::uint32_t i = 0; i < selection.count(); ++i)
        m_selected.append(selection.at(i));
    return showPopupMenu(x, y, menu, show);
}

void zel_WorldObjectInfo::showSelectionPopupMenu(int x, int y, VMenu* menu, int show,
                                                 vc_Collection<zel_PropertyObject> objects)
{
    showPopupMenuForSeveral(x, y, menu, show, std::move(objects));
}

VMenuItem* zel_WorldObjectInfo::addEntry(VMenu* menu, const wchar_t* label, const wchar_t* help,
                                         void (zel_WorldObjectInfo::*handler)(VMenuItem&), int datum)
{
    VMenuItem* item = menu->addItem(
        worldText(label), [this, handler](VMenuItem& chosen) { (this->*handler)(chosen); }, datum);
    item->setHelp(worldText(help));
    return item;
}

VMenu* zel_WorldObjectInfo::showPopupMenu(int x, int y, VMenu* menu, int show)
{
    if (menu == nullptr) {
        m_ownMenu = std::make_unique<VPopupMenu>();
        menu = m_ownMenu.get();
    }
    bool done = false;
    if (addUserManagementEntries(menu, done) || done)
        return menu;
    // The project manager shows no commands of plant objects.
    if (giu_GuiContext::instance().appMode() == 1)
        return menu;
    if (m_worldObject != nullptr)
        addEntriesBeforeBase(menu);
    addBaseEntries(x, y, menu, show);
    if (m_worldObject != nullptr) {
        addEntriesAfterBase(menu);
        addErpEntries(menu);
    }
    return menu;
}

// ===== the user structure =========================================================================

bool zel_WorldObjectInfo::addUserManagementEntries(VMenu* menu, bool& done)
{
    done = false;
    if (m_worldObject == nullptr)
        return false;
    const zel_String& type = m_worldObject->type();
    const auto is = [&type](const char* code) { return type == zel_String(code); };
    if (is("VCS-GACC")) {
        done = true;
        return true;
    }
    if (!(is("VCS-UMGR") || is("VCS-ROLE") || is("VCS-USER") || is("VCS-UGRP") || is("VCS-STAT") || is("VCS-SACC") ||
          is("VCS-CACC")))
        return false;
    if (ow_UserManager::instance()->isAdministrator() == 0)
        return false;
    const bool single = m_selected.count() == 0;
    vc_Collection<zel_PropertyObject> parents;
    m_worldObject->collectMajorObjects(parents, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    const bool severalParents = parents.count() > 1;
    using Self = zel_WorldObjectInfo;

    if (is("VCS-UMGR")) {
        addEntry(menu, L"MENU_ADDUSER", L"MENUHELP_ADDUSER", &Self::addUser);
        addEntry(menu, L"MENU_ADDUGRP", L"MENUHELP_ADDUGRP", &Self::addUserGroup);
        addEntry(menu, L"MENU_ADDROLE", L"MENUHELP_ADDROLE", &Self::addRole);
        addEntry(menu, L"MENU_WRITE_USR_DATA", L"MENUHELP_WRITE_USR_DATA", &Self::writeUserData);
        addEntry(menu, L"MENU_READ_USR_DATA", L"MENUHELP_READ_USR_DATA", &Self::readUserData);
        return true;
    }
    if (is("VCS-ROLE")) {
        if (!single)
            return false;
        addEntry(menu, L"MENU_ADDUSER", L"MENUHELP_ADDUSER", &Self::addUser);
        addEntry(menu, L"MENU_ADDSTAT", L"MENUHELP_ADDSTAT", &Self::addState);
        addEntry(menu, L"MENU_COPYROLE", L"MENUHELP_COPYROLE", &Self::copyUserOrRole);
        return true;
    }
    if (is("VCS-USER")) {
        if (!single)
            return false;
        addEntry(menu, L"MENU_CHGPWD", L"MENUHELP_CHGPWD", &Self::changePassword);
        if (severalParents) {
            addEntry(menu, L"MENU_DELUSERROLE", L"MENUHELP_DELUSERROLE", &Self::removeFromRoles);
            addEntry(menu, L"MENU_DELUSERGRP", L"MENUHELP_DELUSERGRP", &Self::removeFromUserGroups);
        }
        addEntry(menu, L"MENU_COPYUSER", L"MENUHELP_COPYUSER", &Self::copyUserOrRole);
        addEntry(menu, L"MENU_COPYUSER_CATALOG", L"MENUHELP_COPYUSER", &Self::copyUsersToCatalog);
        return true;
    }
    if (is("VCS-UGRP")) {
        if (severalParents)
            addEntry(menu, L"MENU_DELUSERROLE", L"MENUHELP_DELUSERROLE", &Self::removeFromRoles);
        if (single)
            addEntry(menu, L"MENU_COPYUSER", L"MENUHELP_COPYUSER", &Self::copyUserOrRole);
        return true;
    }
    if (is("VCS-STAT")) {
        VMenuItem* item =
            menu->addItem(worldText(L"MENU_STDSTAT"), [this](VMenuItem& chosen) { setStandardState(chosen); });
        item->setHelp(worldText(L"MENUHELP_STDSTAT"));
        zel_OwnedProperty standard(m_worldObject, zel_UcString(L"DEFAULT"));
        if (standard) {
            item->check(standard->intValue() == 1);
        }
        return true;
    }
    if (is("VCS-SACC")) {
        addEntry(menu, L"MENU_ADDCACC", L"MENUHELP_ADDCACC", &Self::addClassAccess);
        fillGroupAccounts(menu->addSubmenu(worldText(L"MENU_ADDGACC")), false);
        return true;
    }
    // "VCS-CACC"
    fillGroupAccounts(menu->addSubmenu(worldText(L"MENU_ADDGACC")), true);
    return true;
}

void zel_WorldObjectInfo::fillGroupAccounts(VPopupMenu* submenu, bool byObjectType)
{
    std::vector<vc_String>& kept = keptNames();
    kept.clear();
    zel_String filter;
    if (byObjectType) {
        zel_OwnedProperty objectType(m_worldObject, zel_UcString(L"OBJECTTYPE"));
        if (!objectType)
            return;
        filter = zel_String(objectType->value().asWChar());
    }
    ow_Database& db = theDatabase();
    try {
        PLinkVstr found;
        {
            ow_DirtyHelper keepDirty;
            found = PClassObject<ow_GlobalElements>::Pointer()->select(db.definitionDbName().asChar(), 0, PPredicate());
        }
        if (found.size() == 0)
            return;
        auto* elements = static_cast<ow_GlobalElements*>(found[0].get());
        vc_Collection<zel_String> names;
        elements->sheetNames(byObjectType ? &filter : nullptr, names);
        for (std::uint32_t i = 0; i < names.count(); ++i)
            kept.emplace_back(names.at(i)->asChar());
        names.clearAndDestroy();
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, "iwobjinf", __LINE__);
        return;
    }

    // The users see the groups' texts, in natural order; equal texts stay.
    std::vector<std::wstring> texts;
    for (const vc_String& name : kept)
        texts.push_back(zel_LangInterface::langStr(name).wstr());
    std::stable_sort(texts.begin(), texts.end(), [](const std::wstring& a, const std::wstring& b) {
        return compareNatural(a.c_str(), b.c_str()) < 0;
    });
    VPopupMenu* level = submenu;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0 && i % kEntriesPerLevel == 0)
            level = level->addSubmenu(worldText(L"OTHER_SHEETS"));
        VMenuItem* item = level->addItem(
            texts[i], [this](VMenuItem& chosen) { addPropertyGroupAccess(chosen); }, static_cast<int>(i));
        item->setHelp(worldText(L"MENUHELP_ADDGACC"));
    }
}
