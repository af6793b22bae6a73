// Preparing a database before the session opens on it or connects it: the
// administrator account and the version gate; the database-list cache.

#include "ow_Database.h"

#include "ow_DatabaseAdmin.h"
#include "ow_DatabaseDetail.h"

#include "PDOM.h"
#include "PError.h"
#include "VSession.h"
#include "odb_admin.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectSorter.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <string>

using odbase::kUnit;

namespace {

constexpr o_4b kPrepareConnectOptions = 0x200;
// Versions compare by their first characters ("9.3.0" and "9.3.1 beta" are one release).
constexpr std::size_t kVersionChars = 5;

void copyField(char* field, std::size_t size, const char* text)
{
    std::strncpy(field, text, size - 1);
    field[size - 1] = 0;
}

}  // namespace

bool ow_Database::prepareDatabase(const vc_String& name)
{
    const std::string narrow = odbase::ascii(name);
    ensureDbaAccount(zel_String(narrow.c_str()));

    vc_String clientVersion;
    try {
        clientVersion = vc_String(odbase::client().sysvers());
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }

    o_dblistdesc* record = nullptr;
    const int found = databaseListEntry(narrow.c_str(), zel_String(("-d " + narrow).c_str()), record);
    if (found < 1 || !record) {
        std::free(record);
        return false;
    }
    const vc_String databaseVersion(record->version);
    std::free(record);

    if (std::wcsncmp(clientVersion.asWChar(), databaseVersion.asWChar(), kVersionChars) <= 0)
        return true;

    // The database is older than the client: it has to be converted, which
    // only its own node can do.
    vc_String database, node;
    odbase::splitName(name, database, node);
    if (node != localHostName()) {
        odbase::showInfo("INFO_NOCONVERTONREMOTE");
        return false;
    }
    odbase::showText(odbase::langTextWith("MSG_CONVERTDB", name));
    return false;
}

int ow_Database::databaseListEntry(const char* name, const zel_String& options, o_dblistdesc*& record)
{
    record = nullptr;
    const char* text = options.asChar();
    const std::string key = std::strlen(text) > 3 ? std::string(text + 3) : std::string();

    for (uint32_t row = 0; row < databaseListCache.names.count(); ++row) {
        if (key != databaseListCache.names.at(row)->asChar())
            continue;
        auto* hit = static_cast<o_dblistdesc*>(std::calloc(1, sizeof(o_dblistdesc)));
        if (!hit)
            return -1;
        copyField(hit->dbname, sizeof hit->dbname, databaseListCache.names.at(row)->asChar());
        hit->dbid = *databaseListCache.ids.at(row);
        hit->dbtype = *databaseListCache.types.at(row);
        copyField(hit->owner, sizeof hit->owner, databaseListCache.owners.at(row)->asChar());
        copyField(hit->created, sizeof hit->created, databaseListCache.created.at(row)->asChar());
        copyField(hit->version, sizeof hit->version, databaseListCache.versions.at(row)->asChar());
        record = hit;
        return 1;
    }

    int count = -1;
    try {
        count = odbase::client().dblist(name, text, &record, &odbase::plainAllocate);
    } catch (...) {
        // A database the list cannot answer for is treated as unknown by the callers.
        std::free(record);
        record = nullptr;
        return -1;
    }
    if (count > 0 && record) {
        databaseListCache.names.append(new zel_String(record->dbname));
        databaseListCache.ids.append(new int(record->dbid));
        databaseListCache.types.append(new int(record->dbtype));
        databaseListCache.owners.append(new zel_String(record->owner));
        databaseListCache.created.append(new zel_String(record->created));
        databaseListCache.versions.append(new zel_String(record->version));
        zel_ObjectSorter().sortParallelLists(databaseListCache.names, databaseListCache.ids, databaseListCache.types,
                                             databaseListCache.owners, databaseListCache.created,
                                             databaseListCache.versions);
    }
    return count;
}

bool ow_Database::attachDatabase(const vc_String& name)
{
    try {
        if (isSessionOpen()) {
            registerClient(name);
            return true;
        }
        if (!prepareDatabase(name))
            return false;
        const std::string narrow = odbase::ascii(name);
        m_session = new VSession(narrow.c_str(), m_productName.asChar(), 0, &std::set_terminate);
        registerClient(name);
        return true;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return false;
}

bool ow_Database::connectAndRegister(const vc_String& name)
{
    if (!isSessionOpen() || isConnected(name))
        return true;
    try {
        if (!prepareDatabase(name))
            return false;
        odbase::client().connectdb(odbase::ascii(name).c_str(), kPrepareConnectOptions);
        registerClient(name);
        return true;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return false;
}
