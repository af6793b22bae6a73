// Creating databases, the database administrator account, the administrator
// of a database and its free space.

#include "ow_Database.h"

#include "ow_DatabaseAdmin.h"
#include "ow_DatabaseDetail.h"

#include "NameValueList.h"
#include "PDOM.h"
#include "PError.h"
#include "odb_admin.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"

#include <cstdlib>
#include <cstring>
#include <string>

using odbase::kUnit;

namespace {

constexpr o_8b kMinFreeSpace = 10000;

// The users of a database, released with free; listing raises PError.
struct UserList {
    o_userdesc* users = nullptr;
    o_4b count = 0;
    ~UserList() { std::free(users); }
};

void listUsers(const std::string& database, UserList& list)
{
    NameValueList options;
    options.add("-list", "");
    odbase::client().dbuser(database.c_str(), &options, &list.users, &list.count, &odbase::plainAllocate);
}

}  // namespace

bool ow_Database::createDatabase(const vc_String& name, NameValueList* profile, uint32_t need)
{
    const uint32_t size = uint32_t(volumeSize(false));
    if (!hasSchemaFile()) {
        odbase::showInfo("INFO_NOVALIDSCHEMAFILE");
        return false;
    }
    PDOM& client = odbase::client();
    const vc_String database = odbase::withHostNode(*this, name);
    const std::string narrow = odbase::ascii(database);
    try {
        client.utility(O_UTIL_MAKEDB, "-g -nofeprofile", narrow.c_str());
        const bool profileWritten = writeBackendProfile(name, profile);
        client.utility(O_UTIL_CREATEDB, "", narrow.c_str());
        client.utility(O_UTIL_DBUSER, "-add -P", narrow.c_str());
        const zel_String target(narrow.c_str());
        ensureDbaAccount(target);
        if (need > 0) {
            // Each further system volume takes one volume size of the need;
            // the system volume of the profile takes the first.
            for (int number = 2; need > size; ++number, need -= size)
                addVolume(target, zel_String(("system" + std::to_string(number)).c_str()));
        } else if (!profileWritten) {
            addVolume(target, zel_String("system2"));
        }
        return true;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return false;
}

bool ow_Database::ensureDbaAccount(const zel_String& name)
{
    const std::string database = name.asChar();
    const std::string account = odbase::ascii(vc_Environment::dbaAccount());
    try {
        UserList list;
        listUsers(database, list);
        for (o_4b i = 0; i < list.count; ++i)
            if (account == list.users[i].name)
                return true;
    } catch (const PError& e) {
        // The account is added all the same.
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    // Without a configured password there is no account to make: one with
    // an empty password would be refused, and one with a made-up password
    // could never be used. The database stays without it, quietly, as on
    // every connect of a set-up that does not administer its databases.
    std::string password = vc_Environment::dbaPassword().asChar();
    if (password.empty())
        return false;
    // The option text carries the password: it goes to the client in this
    // process only, is never logged and is wiped once the tool has run.
    std::string options = "-add -n " + account + " -passwd " + password + " -role DBA";
    bool added = false;
    try {
        odbase::client().utility(O_UTIL_DBUSER, options.c_str(), database.c_str());
        added = true;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    explicit_bzero(options.data(), options.size());
    explicit_bzero(password.data(), password.size());
    return added;
}

bool ow_Database::findDbaUser(const vc_String& name, vc_String& user)
{
    user.clear();
    const std::string account = odbase::ascii(vc_Environment::dbaAccount());
    try {
        UserList list;
        listUsers(odbase::ascii(name), list);
        for (o_4b i = 0; i < list.count; ++i) {
            if (list.users[i].role != O_ROLE_DBA)
                continue;
            user = vc_String(list.users[i].name);
            // An administrator other than the system's own account is the one
            // to name to the user.
            if (account != list.users[i].name)
                return true;
        }
        return !user.isEmpty();
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        return false;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        return false;
    }
}

bool ow_Database::hasDiskSpace(const zel_String& name)
{
    if (!odbase::hasClient())
        return false;
    return freeSpace(name) > kMinFreeSpace;
}

int64_t ow_Database::freeSpace(const zel_String& name)
{
    if (!odbase::hasClient())
        return 0;
    const std::string database = odbase::ascii(odbase::withAddressNode(*this, vc_String(name.asChar())));
    o_8b space = 0;
    dom->diskfree(database.c_str(), &space);
    return int64_t(space);
}
