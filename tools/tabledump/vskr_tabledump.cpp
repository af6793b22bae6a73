// vskr_tabledump: prints the table an object table of the system would show
// for the objects of a project.
//
//   vskr_tabledump [-sort <column>] [-sortdown <column>] [-sum <column>] <database> <project> <columns>
//
// Reads the environment as the benchmark does (VOSKARE_INI, VERSANT_DB,
// VERSANT_DBID), connects the database, finds the project by its name and
// shows every object below it (project, structure and composite links, each
// object once, depth first) in a table model whose columns are the property
// names of <columns> (separated by ";"). -sort and -sortdown (may be given
// several times, in priority order) sort by a column index; -sum condenses
// the rows by a column as the table's sum mode does. Prints the column titles
// and then one line per shown row, the cells separated by tabs. Nothing is
// written into the database.

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "schema_registration.h"
#include "tool_common.h"
#include "tool_session.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_Project.h"
#include "zel_TableModel.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string utf8(const zel_UcString& text)
{
    return std::string(vc_String(text.asWChar()).asChar());
}

int columnArgument(const std::string& text)
{
    std::size_t used = 0;
    int value = -1;
    try {
        value = std::stoi(text, &used);
    } catch (...) {
    }
    if (used != text.size() || value < 0 || value > 1000)
        throw tools::UsageError{"a column is a number from 0 to 1000"};
    return value;
}

}  // namespace

int main(int argc, char** argv)
{
    zel_startUp();
    return tools::run(
        "vskr_tabledump", "[-sort <column>] [-sortdown <column>] [-sum <column>] <database> <project> <columns>", [&] {
            const std::vector<std::string> a = tools::argumentsOf(argc, argv);
            std::vector<std::pair<int, bool>> sortKeys;
            int sumColumn = -1;
            std::size_t i = 0;
            for (; i + 1 < a.size() && (a[i] == "-sort" || a[i] == "-sortdown" || a[i] == "-sum"); i += 2) {
                if (a[i] == "-sum")
                    sumColumn = columnArgument(a[i + 1]);
                else
                    sortKeys.emplace_back(columnArgument(a[i + 1]), a[i] == "-sort");
            }
            if (a.size() != i + 3)
                throw tools::UsageError{"the arguments are the options, the database, the project and the columns"};
            const vc_String dbName(tools::databaseArgument(a[i]).c_str());
            const vc_String projectName(tools::plainArgument(a[i + 1], "the project name").c_str());
            const std::string columns = tools::plainArgument(a[i + 2], "the columns");

            ow_Database& database = *getDatabaseMgr()->getDatabase();
            database.initDatabaseEnvironment();
            database.openSession();
            // The session ends here on every way out, without a commit.
            tools::SessionEnd sessionEnd{database};
            zel_Project* project = tools::connectedProject(database, dbName, projectName);

            vc_Collection<zel_PropertyObject> objects;
            project->collectSubObjectsDeep(objects,
                                           ow_LinkKind::PROJECT | ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                           zel_TypeNumberList(), zel_TypeNumberList(), -1);
            zel_TableModel model;
            model.setObjects(&objects, true);
            model.setColumnProperties(zel_TokenString(columns.c_str(), ";"));
            model.setColumnTitles(zel_UcTokenString(zel_UcString(columns.c_str()), L";"), 0);
            if (sumColumn >= 0)
                model.sumByColumn(sumColumn);
            for (const auto& [column, up] : sortKeys)
                model.toggleSortColumn(column, up);
            model.sort();

            std::string text;
            for (int c = 0; c < model.columnCount(); ++c)
                text += (c ? "\t" : "") + utf8(model.columnTitle(c));
            text += "\n";
            for (int r = 0; r < model.rowCount(); ++r) {
                for (int c = 0; c < model.columnCount(); ++c)
                    text += (c ? "\t" : "") + utf8(model.cellText(r, c));
                text += "\n";
            }
            std::fputs(text.c_str(), stdout);
            std::fflush(stdout);

            database.disconnectDatabase(dbName);
            database.closeSession(false);
        });
}
