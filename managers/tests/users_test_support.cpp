#include "users_test_support.h"

#include "PClass.h"
#include "PDOM.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "vc_TokenString.h"
#include "zel_WorldObject.h"

#include <new>

void ow_UserManagerTestAccess::reset()
{
    ow_UserManager* manager = ow_UserManager::instance();
    manager->~ow_UserManager();
    new (manager) ow_UserManager();
}

namespace userstest {

void UsersDbTest::SetUp()
{
    // The access records of the databases bring their property, type and
    // global-element managers with them.
    ManagersDbTest::SetUp();
    ow_UserManagerTestAccess::reset();
    userManager = world("VCS-UMGR", L"Users");
}

void UsersDbTest::TearDown()
{
    ow_UserManagerTestAccess::reset();
    ManagersDbTest::TearDown();
}

zel_WorldObject* UsersDbTest::world(const char* type, const wchar_t* name, const char* database)
{
    m_dom->set_default_db(database);
    auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
    m_dom->set_default_db("plant.sys");
    object->setType(type);
    object->setName(zel_UcString(name));
    return object;
}

ow_User* UsersDbTest::user(const wchar_t* name, const wchar_t* uid)
{
    auto* object = new (PClassObject<ow_User>::Pointer()) ow_User();
    object->setName(zel_UcString(name));
    if (uid)
        set(object, "P_uid", uid);
    hold(userManager, object);
    return object;
}

zel_WorldObject* UsersDbTest::group(const wchar_t* name, const wchar_t* uid)
{
    zel_WorldObject* object = world("VCS-UGRP", name);
    if (uid)
        set(object, "P_uid", uid);
    hold(userManager, object);
    return object;
}

zel_WorldObject* UsersDbTest::role(const wchar_t* name)
{
    zel_WorldObject* object = world("VCS-ROLE", name);
    hold(userManager, object);
    return object;
}

void UsersDbTest::hold(zel_PropertyObject* parent, zel_PropertyObject* child)
{
    static_cast<zel_WorldObject*>(parent)->addSubObject(static_cast<zel_WorldObject*>(child), ow_LinkKind::STRUCTURE);
}

void UsersDbTest::set(zel_PropertyObject* object, const char* name, const wchar_t* value)
{
    object->setPropertyText(vc_String(name), vc_String(value), false);
}

std::string UsersDbTest::value(zel_PropertyObject* object, const wchar_t* name)
{
    return object->getPropertyValue(name).asChar();
}

void UsersDbTest::login(ow_User* user)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    um().setCurrentUser(db->loidText(user), user->name(), user->uid().asWChar());
}

zel_WorldObject* UsersDbTest::roleState(zel_WorldObject* role, const wchar_t* state,
                                        const std::vector<std::pair<const char*, const wchar_t*>>& values)
{
    zel_WorldObject* stateObject = world("VCS-STAT", state);
    zel_WorldObject* container = world("VCS-ACON", L"accounts");
    for (const auto& [name, text] : values)
        set(container, name, text);
    hold(stateObject, container);
    hold(role, stateObject);
    return container;
}

std::vector<std::string> words(const vc_TokenString& list)
{
    std::vector<std::string> result;
    for (int i = 0; i < list.wordNumber(); ++i)
        result.push_back(list.word(i).asChar());
    return result;
}

std::string text(const vc_TokenString& list)
{
    std::string joined;
    for (int i = 0; i < list.wordNumber(); ++i)
        joined += (i ? ";" : "") + std::string(list.word(i).asChar());
    return joined;
}

}  // namespace userstest
