// The data version of a database and the schema update through the schema tool.

#include "ow_Database.h"

#include "ow_DatabaseAdmin.h"
#include "ow_DatabaseDetail.h"
#include "ow_DatabaseServices.h"

#include "PError.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "zel_ErrorManager.h"

#include <vector>

using odbase::kUnit;

int ow_Database::checkDatabaseVersion(const vc_String& name, unsigned char& newer)
{
    newer = 0;
    return ow_DatabaseManagers::current().checkDatabaseVersion(*this, name, newer);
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
    if (!odbase::runServerTool(
            L"sch2db",
            {vc_String(L"-y"), vc_String(evolve ? L"-e" : L"-f"), vc_String(L"-D"), name, vc_Environment::schemaFile()},
            &output))
        return false;
    // The tool reports a failure in its output (" error"): a schema that was
    // not loaded is no success.
    bool failed = false;
    for (const vc_String& line : output) {
        if (!line.strstr(vc_String(L" error")))
            continue;
        // The tool's own words say what went wrong; they are text, never a format.
        zel_ReportScope scope;
        scope->reportFormatted(L"%s", line.asWChar());
        failed = true;
    }
    return !failed;
}

bool ow_Database::hasSchemaFile()
{
    const vc_String file = vc_Environment::schemaFile();
    return !file.isEmpty() && win::FileExists(file.wstr());
}
