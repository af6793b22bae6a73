// The user manager object of the system database and its first administrator.

#include "ow_Database.h"

#include "ow_DatabaseDetail.h"
#include "ow_ModelStandins.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_User.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_WorldObject.h"

#include <cstring>

using odbase::kUnit;

namespace {

constexpr int kReplayCheckMode = 2;

// The user manager object of the system database; null when there is none.
zel_WorldObject* findUserManager(const vc_String& systemDb)
{
    PLinkVstr found;
    {
        ow_DirtyHelper guard;
        const PPredicate isManager(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("VCS-UMGR"));
        found = PClassObject<zel_WorldObject>::Pointer()->select(odbase::ascii(systemDb).c_str(), 0, isManager);
    }
    return found.size() > 0 ? static_cast<zel_WorldObject*>(found[0].get()) : nullptr;
}

bool holdsUser(zel_WorldObject* manager)
{
    for (zel_PropertyObject* object : odbase::subObjectsOf(manager))
        if (std::strcmp(odbase::typeOf(object), "VCS-USER") == 0)
            return true;
    return false;
}

// The first object manager of the definition database; null when there is none.
zel_ObjectManager* definitionObjectManager(const vc_String& definitionDb)
{
    PLinkVstr found;
    {
        ow_DirtyHelper guard;
        found = PClassObject<zel_ObjectManager>::Pointer()->select(odbase::ascii(definitionDb).c_str(), 0, PPredicate());
    }
    return found.size() > 0 ? static_cast<zel_ObjectManager*>(found[0].get()) : nullptr;
}

}  // namespace

bool ow_Database::hasUserObjects()
{
    if (m_systemDbName.isEmpty())
        return false;
    try {
        zel_WorldObject* manager = findUserManager(m_systemDbName);
        return manager && holdsUser(manager);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    // When it cannot be told, the login must not take the installation for
    // one without users.
    return true;
}

zel_WorldObject* ow_Database::userManagerObject()
{
    if (m_systemDbName.isEmpty())
        return nullptr;
    zel_WorldObject* manager = nullptr;
    vc_String previous;
    bool switched = false;
    try {
        manager = findUserManager(m_systemDbName);
        if (manager && holdsUser(manager))
            return manager;
        if (m_definitionDbName.isEmpty())
            return nullptr;
        zel_ObjectManager* objects = definitionObjectManager(m_definitionDbName);
        if (!objects)
            return nullptr;
        ow_GlobalContext::instance().setObjectManager(objects);

        // What follows is stored in the system database.
        previous = defaultDatabaseName();
        setDefaultDatabase(m_systemDbName);
        switched = true;

        if (!manager) {
            manager = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
            odbase::setNameOf(manager, zel_LangInterface::langStr(vc_String(L"TEXT_USERMANAGER")));
            odbase::setTypeOf(manager, "VCS-UMGR");
        }

        auto* user = static_cast<ow_User*>(odbase::createObject(objects, "VCS-USER"));
        if (!user) {
            setDefaultDatabase(previous);
            return nullptr;
        }
        vc_String administrator;
        if (odbase::propertyValue(user, "ADMINISTRATOR", administrator))
            odbase::setPropertyText(user, vc_String(L"ADMINISTRATOR"), vc_String(L"1"));
        odbase::setNameOf(user, vc_String(L"Administrator"));
        odbase::setUserPassword(user, vc_Environment::getEnvironment(vc_String(L"ADMIN_INITIAL_PASSWORD")));
        odbase::assignNewUid(user);

        ow_KernelState& state = odbase::kernelState();
        const int32_t checkMode = state.checkMode();
        state.setCheckMode(kReplayCheckMode);
        try {
            odbase::addSubObject(manager, user);
        } catch (...) {
            state.setCheckMode(checkMode);
            throw;
        }
        state.setCheckMode(checkMode);

        setDefaultDatabase(previous);
        return manager;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    if (switched)
        setDefaultDatabase(previous);
    return manager;
}
