// The database server's tools: removing, creating and emptying databases,
// the client's directories and nodes, and the other sessions of a database.

#include "ow_Database.h"

#include "ow_DatabaseAdmin.h"
#include "ow_DatabaseDetail.h"

#include "PDOM.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "odb_activity.h"
#include "odb_admin.h"
#include "ow_KernelState.h"
#include "vc_FileWriter.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "zel_ErrorManager.h"

#include <string>
#include <vector>

using odbase::kUnit;

namespace {

constexpr o_4b kToolConnectOptions = 0x200;

// Lets the background database check know that a database is being removed
// (it skips its work meanwhile); cleared whatever the removal's outcome.
class RemovalMark {
public:
    RemovalMark() { odbase::kernelState().setStatisticsRunning(true); }
    ~RemovalMark() { odbase::kernelState().setStatisticsRunning(false); }
    RemovalMark(const RemovalMark&) = delete;
    RemovalMark& operator=(const RemovalMark&) = delete;
};

// The transaction statistics of a database; what the tool prints is not used.
void runTransactionStatistics(const vc_String& database)
{
    std::vector<vc_String> output;
    odbase::runServerTool(L"vstats", {vc_String(L"-database"), database, vc_String(L"-transactions")}, &output);
}

}  // namespace

int ow_Database::deleteDatabase(const vc_String& name)
{
    int result = 0;
    vc_String database;
    {
        RemovalMark mark;
        try {
            PDOM& client = odbase::client();
            database = odbase::withHostNode(*this, name);
            runTransactionStatistics(database);
            runTransactionStatistics(m_definitionDbName);
            const std::string narrow = odbase::ascii(database);
            client.utility(O_UTIL_STOPDB, "", narrow.c_str());
            client.utility(O_UTIL_REMOVEDB, "-rmdir", narrow.c_str());
            result = 1;
        } catch (const PError& e) {
            // The client's refusal for want of the right to remove it; a
            // database in use, or any other failure, is 0.
            result = e.get_error_number() == PError::NoRemovalRight ? -1 : 0;
            reportCaughtDatabaseError(e, kUnit, __LINE__);
        } catch (...) {
            result = 0;
            reportCaughtException(kUnit, __LINE__);
        }
    }
    if (result == 1) {
        const std::string narrow = odbase::ascii(database);
        for (uint32_t row = 0; row < databaseListCache.names.count(); ++row) {
            if (narrow != databaseListCache.names.at(row)->asChar())
                continue;
            delete databaseListCache.names.removeAt(row);
            delete databaseListCache.ids.removeAt(row);
            delete databaseListCache.types.removeAt(row);
            delete databaseListCache.owners.removeAt(row);
            delete databaseListCache.created.removeAt(row);
            delete databaseListCache.versions.removeAt(row);
            break;
        }
    }
    return result;
}

zel_String ow_Database::databaseDirectory(const zel_String& name, bool rootOnly)
{
    vc_String database, node;
    odbase::splitName(vc_String(name.asChar()), database, node);
    try {
        PDOM& client = odbase::client();
        const std::string target = odbase::ascii(odbase::withAddressNode(*this, vc_String(name.asChar())));
        o_envinfo info = {};
        client.oscp(target.c_str(), "-d", &info);
        zel_String directory(info.dbroot);
        if (!rootOnly) {
            directory += "\\";
            directory += odbase::ascii(database).c_str();
        }
        return directory;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return rootOnly ? zel_String("") : zel_String(odbase::ascii(database).c_str());
}

zel_String ow_Database::dbidNodeName()
{
    try {
        odbase::client();
        std::vector<vc_String> output;
        if (odbase::runServerTool(L"oscp", {vc_String(L"-n")}, &output) && !output.empty())
            return zel_String(output.front().asChar());
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return zel_String("");
}

zel_String ow_Database::dbidNodeName(int)
{
    return dbidNodeName();
}

zel_String ow_Database::nodeDbidDirectory(const zel_String& node)
{
    try {
        o_envinfo info = {};
        const std::string target = std::string("@") + node.asChar();
        odbase::client().oscp(target.c_str(), " -o", &info);
        return zel_String(info.dbiddir);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    // Without an answer there is no directory to store.
    return zel_String("");
}

bool ow_Database::writeSysinfo()
{
    const vc_String dbidNode = settings::VersantDbidNode.text();
    const vc_String dbid = settings::VersantDbid.text();
    const vc_String db = settings::VersantDb.text();
    o_envinfo info = {};
    try {
        odbase::client().oscp("", "-i", &info);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        return false;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        return false;
    }
    vc_FileWriter file(vc_String(info.clientdir) + L"\\lib\\sysinfo", false);
    if (!file.isOpen())
        return false;
    file.writeLine(vc_String(L"VERSANT_DBID_NODE ") + dbidNode);
    file.writeLine(vc_String(L"VERSANT_DBID ") + dbid);
    file.writeLine(vc_String(L"VERSANT_DB ") + db);
    return file.close();
}

bool ow_Database::createOrEmptyDatabase(const zel_String& name)
{
    const vc_String database = odbase::withAddressNode(*this, vc_String(name.asChar()));
    const std::string narrow = odbase::ascii(database);
    if (getDatabaseMgr()->getDatabase()->createDatabase(database, nullptr, 0))
        return updateSchema(database, false) && connect(narrow.c_str());
    if (!connect(narrow.c_str()))
        return false;
    // The database exists: empty it of every persistent object.
    return odbase::runServerTool(
        L"dropinst", {vc_String(L"-D"), database, vc_String(L"-y"), vc_String(L"zel_PersistentObject")}, nullptr);
}

int ow_Database::countOtherSessions(const zel_String& name, zel_String& user, zel_String& host)
{
    const std::string wantedUser = vc_lower(user.asChar());
    const std::string wantedHost = vc_lower(host.asChar());
    const vc_String database(name.asChar());
    if (!prepareDatabase(database))
        return 0;

    const std::string narrow = name.asChar();
    // A database that the session has connected already stays connected.
    const bool connectsHere = !isConnected(narrow.c_str());
    std::vector<o_connectinfo> connections;
    bool listed = false;
    try {
        if (connectsHere)
            odbase::client().connectdb(narrow.c_str(), kToolConnectOptions);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        return 0;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        return 0;
    }
    try {
        odbase::client().getactivityinfo(narrow.c_str(), nullptr, nullptr, nullptr, &connections);
        listed = true;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }

    int count = 0;
    std::string firstUser, firstHost;
    for (const o_connectinfo& connection : connections) {
        if (connection.label != m_productName.asChar())
            continue;
        const std::string connectionUser = vc_lower(connection.user);
        if (connectionUser == wantedUser && vc_lower(connection.host) == wantedHost)
            continue;
        if (count++ == 0) {
            firstUser = connection.user;
            firstHost = connection.host;
        }
    }

    try {
        if (connectsHere)
            odbase::client().disconnectdb(narrow.c_str());
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        return listed ? count : 0;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        return listed ? count : 0;
    }
    if (!listed)
        return 0;
    if (count > 0) {
        user = firstUser.c_str();
        host = firstHost.c_str();
    }
    return count;
}
