// The ERP settings as the rest of the system sees them: the entries of the
// section "SAP-INITIALISIERUNG", the completion of ERP file names and the
// name of the user who sends a request.

#include "ErpInterface.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

namespace {

const wchar_t kSapSection[] = L"SAP-INITIALISIERUNG";

// The entry is read from the named section directly, so the environment's
// current section is never switched: no caller, and no other thread asking a
// setting meanwhile, sees it changed.
vc_String entry(const wchar_t* key)
{
    return vc_Environment::getEntry(vc_String(kSapSection), vc_String(key));
}

vc_String entry(const vc_String& key)
{
    return vc_Environment::getEntry(vc_String(kSapSection), key);
}

}  // namespace

bool ErpInterface::isSapOn()
{
    return entry(L"SAP") == L"ON";
}

vc_String ErpInterface::sapLogin()
{
    return entry(L"SAP_LOGIN");
}

vc_String ErpInterface::sapPasswordEntry()
{
    return entry(L"SAP_PWD");
}

vc_String ErpInterface::sapSystem()
{
    return entry(L"SAP_SYSTEM");
}

vc_String ErpInterface::sapDefaultPath()
{
    return entry(L"SAP_DEFAULT_PATH");
}

bool ErpInterface::isSapUpdateOnOpen()
{
    return entry(L"SAP_UPDTATOPEN") == L"ON";
}

bool ErpInterface::isSapFastUpdate()
{
    return entry(L"SAP_FASTUPDATE") != L"OFF";
}

bool ErpInterface::useChangeManager()
{
    const vc_String observation = entry(L"OBSERVATION");
    vc_String use = entry(L"USE_CHANGE_MANAGER");
    return use.trim() == L"1" && !observation.isEmpty();
}

vc_String ErpInterface::sapEntry(const vc_String& key)
{
    return entry(key);
}

vc_String ErpInterface::sapFilePath(const vc_String& key)
{
    return resolvePath(sapDefaultPath(), entry(key));
}

vc_String ErpInterface::resolvePath(const vc_String& base, const vc_String& name)
{
    if (name.find(L':') >= 0)
        return name;
    vc_String path = base;
    if (path.isEmpty() || path.charAt(path.length() - 1) != L'\\')
        path += L'\\';
    path += name;
    return path;
}

vc_String ErpInterface::currentUserName()
{
    ow_UserManager* users = ow_UserManager::instance();
    const vc_String name(users->currentUserName().asWChar());
    if (!name.isEmpty())
        return name;

    ow_Database& database = *getDatabaseMgr()->getDatabase();
    const vc_String systemDb = database.systemDbName();
    // The user's object lies in the system database; a connection made only
    // for this look-up goes again, so the caller finds the connections as
    // they were.
    bool connectedHere = false;
    if (!systemDb.isEmpty() && !database.isConnected(systemDb))
        connectedHere = database.connectDatabase(systemDb);

    vc_String result;
    if (auto* user = dynamic_cast<zel_PropertyObject*>(database.objectFromLoid(users->currentUserLoid())))
        result = user->getPropertyValue(L"P_name");

    if (connectedHere)
        database.disconnectDatabase(systemDb);
    return result;
}

void ErpInterface::closeSapSharedMemory()
{
    // The login never travels through a shared memory block here, so a run
    // keeps no handle for the application's close to give back.
}
