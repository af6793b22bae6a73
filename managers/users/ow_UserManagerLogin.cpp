// Source unit owusrmgr: the login, the operating-system account of the
// process and the users' accounts in the global context.

#include "ow_UserManager.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "engine/password.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_User.h"
#include "ow_UserWalks.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "win_codepage.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

std::atomic<const ow_OsAccount*> g_installedAccount{nullptr};

// Whether the password matches the hash kept in the setting; false when the
// setting is not there (no built-in password).
bool matchesSettingHash(const vc_TextSetting& setting, const vc_String& password)
{
    const std::string hash = setting.text().copyAsUTF8();
    if (hash.empty() || password.isEmpty())
        return false;
    std::string secret = password.copyAsUTF8();
    const bool matches = odb::verifyPassword(secret, hash);
    odb::wipeSecret(secret);
    return matches;
}

// Without a user database: "ADMINISTRATOR" (any capitals) with the
// installation's initial administrator password, with every basic right and
// no identity.
int initialAdministrator(const vc_String& upperName, const vc_String& password)
{
    if (upperName.wstr() != L"ADMINISTRATOR" || !matchesSettingHash(settings::AdminInitialPasswordHash, password))
        return 0;
    ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
    return 1;
}

// The identity, autosave interval and rights of an admitted user.
void makeCurrent(ow_User* user)
{
    ow_UserManager& manager = *ow_UserManager::instance();
    const vc_String uid = user->uid();
    const zel_String loid = theDatabase().loidText(user);
    manager.setCurrentUser(loid, user->name(), uid.asWChar());
    if (zel_Property* saveTime = user->getStoredProperty(zel_String("SAVETIME"))) {
        manager.setAutosaveInterval(saveTime->intValue());
        user->deleteProperty(saveTime);
    }
    manager.evaluateRights(user, nullptr);
}

// How a user is admitted: by its binding to the process's account (when
// bindings count), else by its password, which a bound user never uses.
bool admits(ow_User* user, const vc_String& password, const vc_String& account, bool bindingsCount)
{
    const bool bound = user->getPropertyValue(L"NTSECURITY").wstr() == L"1";
    if (!bindingsCount)
        return user->checkPassword(password);
    if (bound)
        return !account.isEmpty() && vc_upper(user->name().asWChar()) == vc_upper(account);
    return user->checkPassword(password);
}

// The first user of the list whose name equals the name given, capitals aside.
ow_User* firstNamed(const std::vector<zel_PropertyObject*>& objects, const vc_String& upperName)
{
    for (zel_PropertyObject* object : objects) {
        try {
            auto* user = dynamic_cast<ow_User*>(object);
            if (user && vc_upper(user->name().asWChar()) == upperName)
                return user;
        } catch (const PError& error) {
            owusr::reportAccessFailure(error, object, __LINE__);
        }
    }
    return nullptr;
}

std::vector<zel_PropertyObject*> linkedUsers(zel_PropertyObject* manager, const char* type)
{
    return owusr::subObjects(manager, type);
}

// The check of one user once found: the password it is to take (only when the
// process's account already vouches for it), then admission.
bool checkUser(ow_User* user, const vc_String& password, bool storePassword, bool renameToAccount, bool bindingsCount)
{
    const vc_String account = ow_OsAccount::current().processAccountName();
    // A new password is taken only from a caller whose user the system has
    // already authenticated: the one bound to the account the process runs
    // under. Anyone else would take over an account by its name alone.
    if (storePassword && bindingsCount && admits(user, password, account, true) &&
        user->getPropertyValue(L"NTSECURITY").wstr() == L"1") {
        if (renameToAccount)
            user->setName(zel_UcString(account.asWChar()));
        user->setPassword(password);
    }
    return admits(user, password, account, bindingsCount);
}

// Branch of an open session.
int loginInSession(const vc_String& name, const vc_String& password, bool storePassword)
{
    ow_Database& db = theDatabase();
    ow_KernelState& state = ow_KernelState::instance();
    ow_UserManager& manager = *ow_UserManager::instance();
    const vc_String upperName = vc_upper(name);
    const vc_String system = db.systemDbName();
    bool switchedLockFree = false;
    bool connected = false;
    auto cleanUp = [&] {
        if (connected)
            db.disconnectDatabase(system);
        if (switchedLockFree)
            state.setLockFree(false);
    };
    if (!db.isConnected(system)) {
        if (!state.isLockFree() && matchesSettingHash(settings::LockfreePasswordHash, password)) {
            state.setLockFree(true);
            switchedLockFree = true;
        }
        if (name.wstr() == L"WebGuest") {
            if (!manager.isWebGuestAllowed()) {
                cleanUp();
                return 0;
            }
            state.setLockFree(true);
            switchedLockFree = true;
        }
        connected = db.connectDatabase(system);
        if (switchedLockFree && !db.hasUserObjects()) {
            db.disconnectDatabase(system);
            state.setLockFree(false);
            switchedLockFree = false;
            connected = db.connectDatabase(system);
        }
    }
    int result = 0;
    try {
        zel_WorldObject* users = db.userManagerObject();
        if (!users) {
            cleanUp();
            return initialAdministrator(upperName, password);
        }
        if (ow_User* user = firstNamed(linkedUsers(users, nullptr), upperName))
            if (checkUser(user, password, storePassword, true, true)) {
                makeCurrent(user);
                result = 1;
            }
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
    return result;
}

// Branches without a session: the session is opened for the check.
int loginWithoutSession(const vc_String& name, const vc_String& password, bool storePassword)
{
    ow_Database& db = theDatabase();
    const vc_String upperName = vc_upper(name);
    db.initDatabaseEnvironment();
    const bool system = db.databaseExists(db.systemDbName());
    if (!system)
        return initialAdministrator(upperName, password);
    const bool definitions = db.databaseExists(db.definitionDbName());
    if (definitions) {
        db.openSession();
        db.connectDatabase(db.systemDbName());
    } else {
        db.openSessionOn(db.systemDbName());
    }
    int result = 0;
    zel_WorldObject* users = db.userManagerObject();
    if (!users) {
        result = initialAdministrator(upperName, password);
        // With the full set the application goes on in this session.
        if (!definitions)
            db.closeSession(true);
        return result;
    }
    if (ow_User* user = firstNamed(linkedUsers(users, "VCS-USER"), upperName))
        if (checkUser(user, password, storePassword, false, definitions)) {
            makeCurrent(user);
            result = 1;
        }
    db.closeSession(true);
    return result;
}

}  // namespace

vc_String ow_OsAccount::processAccountName() const
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // The real uid: who started the program, whatever it was given to run as.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return vc_String();
    return vc_String(win::utf8ToWide(found->pw_name).c_str());
}

const ow_OsAccount& ow_OsAccount::current()
{
    static const ow_OsAccount system;
    const ow_OsAccount* installed = g_installedAccount.load();
    return installed ? *installed : system;
}

void ow_OsAccount::install(const ow_OsAccount* account)
{
    g_installedAccount.store(account);
}

int login(const vc_String& name, const vc_String& password, bool storePassword)
{
    // Whoever logged in before leaves nothing: a refused login has no rights,
    // an admitted one only its own.
    ow_UserManager::instance()->forgetCurrentUser();
    if (theDatabase().isSessionOpen())
        return loginInSession(name, password, storePassword);
    return loginWithoutSession(name, password, storePassword);
}

int ow_UserManager::loadWindowsAccounts()
{
    const vc_String domain = vc_Environment::getRegUserVar(vc_String(), vc_String(L"LAST_DOMAIN"));
    if (domain.isEmpty())
        return 0;
    vc_Environment::setEnvSection(domain);
    ow_Database& db = theDatabase();
    db.initDatabaseEnvironment();
    if (!db.databaseExists(db.systemDbName()) || !db.databaseExists(db.definitionDbName()))
        return 0;
    // A session begun elsewhere in the process (tools, tests) serves as well.
    if (!db.isSessionOpen())
        db.openSession();
    bool connected = false;
    if (!db.isConnected(db.systemDbName()))
        connected = db.connectDatabase(db.systemDbName());
    zel_WorldObject* users = db.userManagerObject();
    ow_GlobalContext& context = ow_GlobalContext::instance();
    for (zel_PropertyObject* object : users ? linkedUsers(users, nullptr) : std::vector<zel_PropertyObject*>()) {
        try {
            auto* user = dynamic_cast<ow_User*>(object);
            if (!user)
                continue;
            const vc_String uid = user->getPropertyValue(L"P_uid");
            zel_UcTokenString words(zel_UcString(user->getPropertyValue(L"P_windowsid").asWChar()), L"<>");
            words.multiToken(true);
            context.setUserWindowsId(zel_UcString(uid.asWChar()), words.word(1));
        } catch (const PError& error) {
            owusr::reportAccessFailure(error, object, __LINE__);
            break;
        }
    }
    if (connected)
        db.disconnectDatabase(db.systemDbName());
    return 1;
}
