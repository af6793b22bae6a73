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
            const vc_String previous = defaultDatabaseName();
            setDefaultDatabase(name);
            try {
                odbase::setUpdateMode(0);
                record = new (PClassObject<ow_DbVersion>::Pointer()) ow_DbVersion();
                odbase::setUpdateMode(1);
            } catch (...) {
                odbase::setUpdateMode(1);
                setDefaultDatabase(previous);
                return -1;
            }
            setDefaultDatabase(previous);
        } else {
            record = static_cast<ow_DbVersion*>(records[0].get());
        }
        return odbase::checkAndUpdate(record, newer);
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
