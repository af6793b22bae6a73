// Lists of the databases that the database server knows: the project
// databases, whether a database exists, and the information lines of the
// database dialogs.

#include "ow_Database.h"

#include "ow_DatabaseAdmin.h"
#include "ow_DatabaseDetail.h"
#include "ow_DatabaseServices.h"

#include "PDOM.h"
#include "PError.h"
#include "odb_admin.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectSorter.h"

#include <cstdlib>
#include <cstring>
#include <string>

using odbase::kUnit;

namespace {

// One answer of the database list, freed with the answer.
struct ListAnswer {
    o_dblistdesc* records = nullptr;
    int count = 0;
    ~ListAnswer() { std::free(records); }
};

enum class Reporting { All, SilentOnDatabaseError };

// The database list for db and options; an empty list when the client
// cannot answer (reported as the caller asks).
void readList(const std::string& db, const char* options, ListAnswer& answer, Reporting reporting)
{
    try {
        answer.count = odbase::client().dblist(db.c_str(), options, &answer.records, &odbase::plainAllocate);
    } catch (const PError& e) {
        if (reporting == Reporting::All)
            reportCaughtDatabaseError(e, kUnit, __LINE__);
        answer.count = 0;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        answer.count = 0;
    }
    if (answer.count < 0)
        answer.count = 0;
}

// The project databases of the system database's server into six lists.
void collectProjectDatabases(const vc_String& systemDb, vc_Collection<zel_String>& names, vc_Collection<int>& ids,
                             vc_Collection<int>& types, vc_Collection<zel_String>& owners,
                             vc_Collection<zel_String>& created, vc_Collection<zel_String>& versions)
{
    ListAnswer answer;
    readList(odbase::ascii(systemDb), "-all", answer, Reporting::All);
    for (int i = 0; i < answer.count; ++i) {
        const o_dblistdesc& record = answer.records[i];
        if (!std::strstr(record.dbname, ".prj"))
            continue;
        names.append(new zel_String(record.dbname));
        ids.append(new int(record.dbid));
        types.append(new int(record.dbtype));
        owners.append(new zel_String(record.owner));
        created.append(new zel_String(record.created));
        versions.append(new zel_String(record.version));
    }
    zel_ObjectSorter().sortParallelLists(names, ids, types, owners, created, versions);
}

}  // namespace

vc_String ow_Database::projectDatabaseNames()
{
    databaseListCache.clear();
    collectProjectDatabases(m_systemDbName, databaseListCache.names, databaseListCache.ids, databaseListCache.types,
                            databaseListCache.owners, databaseListCache.created, databaseListCache.versions);
    vc_TokenString result(vc_String(), vc_String(L";"));
    for (uint32_t i = 0; i < databaseListCache.names.count(); ++i)
        result.addWord(vc_String(databaseListCache.names.at(i)->asChar()));
    return vc_String(result);
}

bool ow_Database::projectDatabaseList(vc_Collection<zel_String>& names, vc_Collection<int>& ids,
                                      vc_Collection<int>& types, vc_Collection<zel_String>& owners,
                                      vc_Collection<zel_String>& created, vc_Collection<zel_String>& versions)
{
    names.clear();
    collectProjectDatabases(m_systemDbName, names, ids, types, owners, created, versions);
    return true;
}

vc_String ow_Database::projectDatabasesOnNode(const vc_String& node)
{
    ListAnswer answer;
    readList(odbase::ascii(vc_String(L"@") + node), " -all", answer, Reporting::SilentOnDatabaseError);
    vc_TokenString result(vc_String(), vc_String(L";"));
    for (int i = 0; i < answer.count; ++i) {
        const vc_String name(answer.records[i].dbname);
        vc_String database, ignored;
        odbase::splitName(name, database, ignored);
        if (database.wildCardCheck(vc_String(L"*.prj"), true))
            result.addWord(name);
    }
    zel_ObjectSorter().sortTokenWords(result);
    return vc_String(result);
}

vc_String ow_Database::localProjectDatabases()
{
    const vc_String node = localHostName();
    ListAnswer answer;
    readList(odbase::ascii(vc_String(L"@") + node), "-dir", answer, Reporting::All);
    const vc_String wanted = vc_String(L".prj@") + node;
    vc_TokenString result(vc_String(), vc_String(L";"));
    for (int i = 0; i < answer.count; ++i) {
        const vc_String name(answer.records[i].dbname);
        if (name.strstr(wanted) && answer.records[i].dbid == -1)
            result.addWord(name);
    }
    return vc_String(result);
}

bool ow_Database::databaseExists(const vc_String& name)
{
    try {
        vc_String fullName = name;
        if (name.find(L'@') < 0) {
            const vc_String node = localHostName();
            if (!node.isEmpty())
                fullName += L"@" + node;
        }
        const std::string options = "-d " + odbase::ascii(odbase::withHostNode(*this, fullName));

        o_dblistdesc* record = nullptr;
        const int count = databaseListEntry(nullptr, zel_String(options.c_str()), record);
        const bool known = count != -1 && record;
        std::free(record);
        if (known)
            return true;
        if (fullName.isEmpty())
            return false;
        try {
            ListAnswer answer;
            answer.count = odbase::client().dblist(odbase::ascii(fullName).c_str(), options.c_str(), &answer.records,
                                                   &odbase::plainAllocate);
            return answer.count != -1 && answer.records;
        } catch (...) {
            // Not known to the client: the database does not exist.
            return false;
        }
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return false;
}

bool ow_Database::isDbidNodeLocal(vc_String& reportedNode, vc_String& configuredNode)
{
    reportedNode = vc_String(dbidNodeName().asChar());
    configuredNode = settings::VersantDbidNode.text();
    return !reportedNode.isEmpty() && !configuredNode.isEmpty() && reportedNode == configuredNode;
}

// --- database information lines ------------------------------------------------------------------

namespace {

const wchar_t* kindText(int kind)
{
    switch (kind) {
    case O_DB_PERSONAL:
        return L"Personal DB";
    case O_DB_GROUP:
        return L"Group DB";
    case O_DB_UNIVERSAL:
        return L"Universal DB";
    default:
        return nullptr;
    }
}

// A new transient table line describing one database; every value read-only.
zel_TableLine* informationLine(const vc_String& name, int id, int kind, const vc_String& owner,
                               const vc_String& created, const vc_String& version)
{
    ow_DatabaseModel& model = ow_DatabaseModel::current();
    zel_TableLine* line = model.newTableLine(name);
    if (!line)
        return nullptr;
    model.addTableLineProperty(line, vc_String(L"P_dbname"), name, true);
    model.addTableLineProperty(line, vc_String(L"P_dbid"), vc_String(std::to_wstring(id)), true);
    if (const wchar_t* text = kindText(kind))
        model.addTableLineProperty(line, vc_String(L"P_dbtype"), vc_String(text), true);
    model.addTableLineProperty(line, vc_String(L"P_dbowner"), owner, true);
    model.addTableLineProperty(line, vc_String(L"P_dbcreationtime"), created, true);
    model.addTableLineProperty(line, vc_String(L"P_dbversion"), version, true);
    return line;
}

zel_TableLine* informationLine(const o_dblistdesc& record)
{
    return informationLine(vc_String(record.dbname), record.dbid, record.dbtype, vc_String(record.owner),
                           vc_String(record.created), vc_String(record.version));
}

}  // namespace

void ow_Database::listDatabases(vc_Collection<zel_TableLine>& lines)
{
    ListAnswer answer;
    try {
        answer.count = odbase::client().dblist(odbase::ascii(m_systemDbName).c_str(), "-all", &answer.records,
                                               &odbase::plainAllocate);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        return;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        return;
    }
    for (int i = 0; i < answer.count; ++i)
        if (zel_TableLine* line = informationLine(answer.records[i]))
            lines.append(line);
}

zel_TableLine* ow_Database::databaseInfoLine(const vc_String& name, const int* id, const int* type,
                                             const zel_String* owner, const zel_String* created,
                                             const zel_String* version)
{
    if (id && type && owner && created && version)
        return informationLine(name, *id, *type, vc_String(owner->asChar()), vc_String(created->asChar()),
                               vc_String(version->asChar()));

    const std::string narrow = odbase::ascii(name);
    o_dblistdesc* record = nullptr;
    int count = 0;
    try {
        count = databaseListEntry(narrow.c_str(), zel_String(("-d " + narrow).c_str()), record);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    zel_TableLine* line = count >= 1 && record ? informationLine(*record) : nullptr;
    std::free(record);
    return line;
}
