// The ERP settings as the rest of the system sees them: the entries of the
// section "SAP-INITIALISIERUNG", the completion of ERP file names and the
// name of the user who sends a request.

#include "ErpInterface.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

namespace {

const wchar_t kSapSection[] = L"SAP-INITIALISIERUNG";

// An entry that a command or its parameter file names, read from the named
// section directly, so the environment's current section is never switched:
// no caller, and no other thread asking a setting meanwhile, sees it changed.
vc_String entry(const vc_String& key)
{
    return vc_Environment::getEntry(vc_String(kSapSection), key);
}

}  // namespace

bool ErpInterface::isSapOn()
{
    return settings::SapOn.on();
}

vc_String ErpInterface::sapLogin()
{
    return settings::SapLogin.text();
}

vc_String ErpInterface::sapPasswordEntry()
{
    return settings::SapPwd.text();
}

vc_String ErpInterface::sapSystem()
{
    return settings::SapSystem.text();
}

vc_String ErpInterface::sapDefaultPath()
{
    return settings::SapDefaultPath.text();
}

bool ErpInterface::isSapUpdateOnOpen()
{
    return settings::SapUpdateAtOpen.on();
}

bool ErpInterface::isSapFastUpdate()
{
    return settings::SapFastUpdate.on();
}

bool ErpInterface::useChangeManager()
{
    // An observation file of blanks names no file (as the object deleter,
    // which reads the two itself, has it).
    return settings::UseChangeManager.on() && !vc_trimmed(settings::ErpObservation.text().wstr(), L" \t").empty();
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
    // A name with a drive, or one from the root of this system's file tree,
    // is a path of its own.
    if (name.find(L':') >= 0 || name.wstr().starts_with(L'/'))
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
