// The data version of a database and the schema update through the schema tool.

#include "ow_Database.h"

#include "ow_DatabaseAdmin.h"
#include "ow_DatabaseDetail.h"
#include "ow_DatabaseStandins.h"
#include "ow_ModelStandins.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "ow_DbVersion.h"
#include "ow_DirtyHelper.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "zel_ErrorManager.h"

#include <vector>

using odbase::kUnit;

namespace {

// The database does not know the class as this release stores it: its schema
// has to be loaded first. The engine also says so with a stored layout that
// differs from the program's.
bool needsSchema(const PError& e)
{
    return e.get_error_number() == PError::UnknownClass || e.get_error_number() == PError::SchemaMismatch;
}

}  // namespace

namespace {

// A new version record in the named database; null when it cannot be made.
ow_DbVersion* newVersionRecord(ow_Database& db, const vc_String& name)
{
    const vc_String previous = db.defaultDatabaseName();
    db.setDefaultDatabase(name);
    ow_DbVersion* record = nullptr;
    try {
        odbase::setUpdateMode(0);
        record = new (PClassObject<ow_DbVersion>::Pointer()) ow_DbVersion();
        // Every database of this system is made by this program with data of
        // the current version: one that has no record yet gets its record at
        // that version. Only databases that already carry an older record go
        // through the update chain.
        if (!record->setVersions(ow_DbVersion::kProgramVersion, record->neededVersion()))
            record = nullptr;
    } catch (...) {
        record = nullptr;
    }
    odbase::setUpdateMode(1);
    db.setDefaultDatabase(previous);
    return record;
}

}  // namespace

int ow_Database::checkDatabaseVersion(const vc_String& name, unsigned char& newer)
{
    newer = 0;
    const std::string database = odbase::ascii(name);
    PLinkVstr records;
    try {
        ow_DirtyHelper guard;
        records = PClassObject<ow_DbVersion>::Pointer()->select(database.c_str(), 0, PPredicate());
    } catch (const PError& e) {
        if (needsSchema(e))
            return -1;
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        return 0;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        return 0;
    }

    try {
        ow_DbVersion* record = nullptr;
        if (records.size() == 0) {
            record = newVersionRecord(*this, name);
            if (!record)
                return -1;
        } else {
            record = static_cast<ow_DbVersion*>(records[0].get());
        }
        bool isNewer = false;
        const int answer = record->checkVersion(isNewer, nullptr);
        newer = isNewer ? 1 : 0;
        return answer;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return 0;
}


bool ow_Database::updateSchema(const vc_String& name, bool evolve)
{
    if (!hasSchemaFile()) {
        odbase::showInfo("INFO_NOVALIDSCHEMAFILE");
        return false;
    }
    // The database name is an argument of its own after "-D": it never
    // reaches the tool as an option.
    std::vector<vc_String> output;
    return odbase::runServerTool(L"sch2db",
                                 {vc_String(L"-y"), vc_String(evolve ? L"-e" : L"-f"), vc_String(L"-D"), name,
                                  vc_Environment::schemaFile()},
                                 &output);
}

bool ow_Database::hasSchemaFile()
{
    const vc_String file = vc_Environment::schemaFile();
    return !file.isEmpty() && win::FileExists(file.wstr());
}
