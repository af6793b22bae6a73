// The commands that build the user structure of the system database: users,
// user groups, roles, states and their access records, the links between
// them, passwords, the standard state of a role and the active change order.
#include "gi_ChangeManageInfo.h"
#include "giu_GuiContext.h"
#include "zel_WorldObjectInfo.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "kit.h"
#include "mfc_infoDialog.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_User.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_SaveRestore.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectSorter.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"

#include <string>

namespace zel_WorldObjectInfo_useradmin_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

using Busy = giu_BusyPhase;

// The direct structure parents (or children) of a type, in link order.
vc_Collection<zel_PropertyObject> linkedOfType(zel_PropertyObject* object, const char* code, bool children)
{
    vc_Collection<zel_PropertyObject> all;
    if (children)
        object->collectSubObjects(all, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    else
        object->collectMajorObjects(all, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    vc_Collection<zel_PropertyObject> typed;
    for (std::uint32_t i = 0; i < all.count(); ++i)
        if (typeIs(all.at(i), code))
            typed.append(all.at(i));
    return typed;
}

vc_Collection<zel_PropertyObject> structureParents(zel_PropertyObject* object, const char* code)
{
    return linkedOfType(object, code, false);
}

vc_Collection<zel_PropertyObject> structureChildren(zel_PropertyObject* object, const char* code)
{
    return linkedOfType(object, code, true);
}

// Sets the integer "DEFAULT" of a state and stores it; false when the state
// has no such property.
bool setDefaultFlag(zel_PropertyObject* state, int value, bool onlyWhenDifferent)
{
    zel_OwnedProperty flag(state, zel_UcString(L"DEFAULT"));
    if (!flag)
        return false;
    if (!onlyWhenDifferent || flag->intValue() != value) {
        flag->setIntValue(value);
        state->setProperty(flag.get(), true);
    }
    return true;
}

// Removes the object from its structure parents of a type. Removing a link
// also shortens the object's own parent list, so the parents are taken
// first and each is visited once.
void removeFromParents(zel_PropertyObject* object, const char* code)
{
    vc_Collection<zel_PropertyObject> parents = structureParents(object, code);
    for (std::uint32_t i = parents.count(); i > 0; --i)
        parents.at(i - 1)->removeSubObject(object, ow_LinkKind::STRUCTURE);
}

ui::Handle ownerHandle()
{
    VWindow* parent = giu_GuiContext::instance().dialogParent();
    return parent != nullptr ? parent->handle() : 0;
}

// The default objects the user picks classes from, in the order of their
// translated type names; the caller's selection of them.
vc_Collection<zel_PropertyObject> pickClasses(vc_Collection<zel_PropertyObject>& classes)
{
    const zel_UcTokenString columns(zel_UcString(L"P_translatedtype"), zel_UcString(L";"));
    const std::wstring title = text(L"SELECT_OBJ_CLASS");
    vc_Collection<zel_PropertyObject> chosen;
    const bool accepted =
        zel_TableDialog::runShared(giu_GuiContext::instance().dialogParent(), [&](zel_TableDialog& dialog) {
            dialog.runSelectionWithLabel(chosen, title.c_str(), classes, columns, columns, 1, -1, false, false);
        });
    if (!accepted)
        chosen.clear();
    return chosen;
}

}  // namespace zel_WorldObjectInfo_useradmin_cpp

namespace wua = zel_WorldObjectInfo_useradmin_cpp;

// ===== making objects of the user structure ==========================================================

zel_WorldObject* zel_WorldObjectInfo::createInSystemDatabase(const wchar_t* typeCode)
{
    zel_ObjectManager* manager = giu_sessionObjectManager();
    if (manager == nullptr)
        return nullptr;
    const vc_SaveRestoreBy inSystem(theDatabase(), &ow_Database::defaultDatabaseName, &ow_Database::setDefaultDatabase,
                                    theDatabase().systemDbName());
    return manager->createObjectOfType(typeCode);
}

void zel_WorldObjectInfo::discardNew(zel_WorldObject* made)
{
    if (made == nullptr)
        return;
    zel_ObjectDeleter deleter(true);
    deleter.deleteObject(made, 0, false, false, true);
}

bool zel_WorldObjectInfo::keepEdited(zel_WorldObject* made)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    // Without an object editor nobody confirmed the new object.
    if (view != nullptr && view->editObject(made, 0, 0))
        return true;
    discardNew(made);
    return false;
}

// ===== the commands ====================================================================================

void zel_WorldObjectInfo::addUser(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    wua::Busy busy;
    zel_WorldObject* made = createInSystemDatabase(L"VCS-USER");
    if (made == nullptr)
        return;
    if (auto* user = dynamic_cast<ow_User*>(made))
        user->newUid();
    if (!keepEdited(made))
        return;
    m_worldObject->addSubObject(made, ow_LinkKind::STRUCTURE);
    if (typeIs(m_worldObject, "VCS-ROLE")) {
        vc_Collection<zel_PropertyObject> parents;
        m_worldObject->collectMajorObjects(parents, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        if (parents.count() > 0)
            parents.at(0)->addSubObject(made, ow_LinkKind::STRUCTURE);
    }
}

void zel_WorldObjectInfo::addRole(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    wua::Busy busy;
    zel_WorldObject* made = createInSystemDatabase(L"VCS-ROLE");
    if (made == nullptr || !keepEdited(made))
        return;
    m_worldObject->addSubObject(made, ow_LinkKind::STRUCTURE);
}

void zel_WorldObjectInfo::addUserGroup(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    wua::Busy busy;
    zel_WorldObject* made = createInSystemDatabase(L"VCS-UGRP");
    if (made == nullptr || !keepEdited(made))
        return;
    ow_GlobalContext::instance().assignNewUid(made);
    m_worldObject->addSubObject(made, ow_LinkKind::STRUCTURE);
}

void zel_WorldObjectInfo::removeFromRoles(VMenuItem&)
{
    if (m_worldObject != nullptr)
        wua::removeFromParents(m_worldObject, "VCS-ROLE");
}

void zel_WorldObjectInfo::removeFromUserGroups(VMenuItem&)
{
    if (m_worldObject != nullptr)
        wua::removeFromParents(m_worldObject, "VCS-UGRP");
}

void zel_WorldObjectInfo::addState(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    zel_WorldObject* state = createInSystemDatabase(L"VCS-STAT");
    if (state == nullptr)
        return;
    // The first state of a role is its standard state.
    if (wua::structureChildren(m_worldObject, "VCS-STAT").count() == 0)
        wua::setDefaultFlag(state, 1, false);
    zel_WorldObject* access = createInSystemDatabase(L"VCS-SACC");
    if (access != nullptr)
        state->addSubObject(access, ow_LinkKind::STRUCTURE);
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr || !view->editObject(state, 0, 0)) {
        discardNew(access);
        discardNew(state);
        return;
    }
    m_worldObject->addSubObject(state, ow_LinkKind::STRUCTURE);
}

void zel_WorldObjectInfo::addStateAccess(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    if (zel_WorldObject* access = createInSystemDatabase(L"VCS-SACC"))
        m_worldObject->addSubObject(access, ow_LinkKind::STRUCTURE);
}

void zel_WorldObjectInfo::addClassAccess(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    zel_ObjectManager* manager = giu_sessionObjectManager();
    if (manager == nullptr)
        return;
    vc_Collection<zel_PropertyObject> classes;
    {
        wua::Busy busy;
        vc_Collection<zel_WorldObject> defaults;
        manager->defaultObjects(defaults);
        for (std::uint32_t i = 0; i < defaults.count(); ++i)
            classes.append(defaults.at(i));
        zel_ObjectSorter sorter(zel_TokenString("P_translatedtype", ";"));
        sorter.sort(classes);
    }
    vc_Collection<zel_PropertyObject> chosen = wua::pickClasses(classes);
    if (chosen.count() == 0)
        return;
    wua::Busy busy;
    for (std::uint32_t i = 0; i < chosen.count(); ++i) {
        zel_PropertyObject* type = chosen.at(i);
        zel_WorldObject* record = createInSystemDatabase(L"VCS-CACC");
        if (record == nullptr)
            continue;
        const vc_String translated = type->getPropertyValue(L"P_translatedtype");
        if (!translated.isEmpty())
            record->setName(zel_UcString(translated.wstr().c_str()));
        if (zel_OwnedProperty objectType{record, zel_UcString(L"OBJECTTYPE")}) {
            objectType.reset();
            record->setPropertyText(vc_String(L"OBJECTTYPE"), vc_String(type->type().asChar()), false);
        }
        m_worldObject->addSubObject(record, ow_LinkKind::STRUCTURE);
    }
}

void zel_WorldObjectInfo::changePassword(VMenuItem&)
{
    auto* user = dynamic_cast<ow_User*>(m_worldObject);
    if (user == nullptr)
        return;
    const std::wstring title = wua::text(L"TITLE_PASSWD") + L" " + user->name().asWChar();
    zel_UpdateManagerInfo::instance()->flushPending();
    // The stored value never reaches the dialog: the user object checks a
    // typed old password itself, and only an administrator may set a new
    // one without it.
    const ui::Handle owner = wua::ownerHandle();
    auto ask = [&title, owner](const wchar_t* key, std::wstring& answer) {
        ui::Question question;
        question.caption = title;
        question.text = wua::text(key);
        question.textInput = true;
        return ui::Core::instance().ask(owner, question, &answer) == 1;
    };
    if (ow_UserManager::instance()->isAdministrator() == 0) {
        std::wstring old;
        if (!ask(L"PASSWD_OLD", old))
            return;
        if (!user->checkPassword(vc_String(old))) {
            ui::Core::instance().messageBox(owner, wua::text(L"PASSWD_WRONG"), title, ui::kMessageBoxIconError);
            return;
        }
    }
    std::wstring fresh;
    std::wstring again;
    if (!ask(L"PASSWD_NEW", fresh) || !ask(L"PASSWD_REPEAT", again))
        return;
    if (fresh != again) {
        ui::Core::instance().messageBox(owner, wua::text(L"PASSWD_MISMATCH"), title, ui::kMessageBoxIconError);
        return;
    }
    user->setPassword(vc_String(fresh));
}

void zel_WorldObjectInfo::setStandardState(VMenuItem&)
{
    if (m_worldObject == nullptr || !wua::setDefaultFlag(m_worldObject, 1, true))
        return;
    vc_Collection<zel_PropertyObject> roles = wua::structureParents(m_worldObject, "VCS-ROLE");
    if (roles.count() == 0)
        return;
    vc_Collection<zel_PropertyObject> states = wua::structureChildren(roles.at(0), "VCS-STAT");
    for (std::uint32_t i = 0; i < states.count(); ++i)
        if (states.at(i) != m_worldObject)
            wua::setDefaultFlag(states.at(i), 0, false);
}

void zel_WorldObjectInfo::activateOrder(VMenuItem&)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_PropertyObject* project = context.currentProject();
    if (m_worldObject == nullptr || project == nullptr)
        return;
    if (typeIs(m_worldObject, "VCS-ORDR")) {
        // Through the change manager, which then stamps with this order.
        gi_ChangeManageInfo::install();
        giu_GuiContext::instance().changeOrderInfo()->setCurrentOrder(m_worldObject);
    }
    vc_SSPCollection<zel_PropertyObject> done;
    project->recalculate(done, true, true, true);
    zel_UpdateManagerInfo::instance()->flushPending();
    mfc_infoDialog(2, wua::text(L"TEXT_INFO").c_str(), wua::text(L"TEXT_INFOSHEET").c_str(),
                   wua::text(L"I1005_SETACTORDER").c_str(), wua::text(L"TEXT_OK").c_str(), L"", L"", 4);
}
