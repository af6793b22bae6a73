// vskr_infodemo: makes a demo database of the demo generator a project
// database that the information program's start dialog shows.
//
//   vskr_infodemo <database>
//
// Reads the environment as the demo generator does and files the
// database's projects below its root project (made when missing). Projects
// filed already stay as they are, so a second run changes nothing.

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "VskrInfoDemo.h"
#include "ow_Database.h"
#include "schema_registration.h"
#include "tool_common.h"

#include <string>

int main(int argc, char** argv)
{
    zel_startUp();
    return tools::run("vskr_infodemo", "<database>", [&] {
        const std::vector<std::string> a = tools::argumentsOf(argc, argv);
        if (a.size() != 1)
            throw tools::UsageError{"the argument is the database"};
        const vc_String name(tools::databaseArgument(a[0]).c_str());
        ow_Database& database = theDatabase();
        database.initDatabaseEnvironment();
        database.openSession();
        const int filed = vskrinfo::fileProjectsBelowRoot(name);
        database.closeSession(true);
        if (filed < 0)
            throw PError(PError::NotConnected, "cannot file the projects of the database " + a[0]);
        tools::say("filed " + std::to_string(filed) + " project(s) below the root project of " + a[0]);
    });
}
