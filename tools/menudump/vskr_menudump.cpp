// vskr_menudump: prints the popup menus the system builds for the objects of
// a project, as a user sees them.
//
//   vskr_menudump [-user <name>] [-readonly] [-window tree|table] [-type <code>]... <database> <project>
//
// Reads the environment as the benchmark does (VOSKARE_INI, VERSANT_DB,
// VERSANT_DBID), connects the database, finds the project by its name and
// prints, each under a line "== <type code> <name>", the popup menu of the
// database's root projects, of the project, of the objects below it
// (project, structure and composite links, each object once, depth first;
// only those of the -type codes when any are given), of the database's waste
// baskets and delete pools, and of the entries of the database network. The
// menus are built as the popup dialog builds them and printed with their
// language keys: one line per entry, " (greyed)" after a disabled one,
// " (checked)" after a checked one, "--" for a separator, the entries of a
// submenu indented by two blanks.
//
// -window tree prints the popups as the project tree window's tree builds
// them, -window table as the table below it builds them for the object's
// row (both: the object's own entries of the popup builder, then the
// window's); without it, the popup builder's alone, as the popup dialog
// shows them.
//
// -user logs the user of that name (from the system database) in: its named
// rights, then its rights in the project as its project role gives them
// (class accounts included); without it the rights are those of an
// administrator login. -readonly makes the session read-only. Nothing is
// written into the database.

#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "giu_MenuDump.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "schema_registration.h"
#include "tool_common.h"
#include "tool_session.h"
#include "vc_String.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    zel_startUp();
    return tools::run(
        "vskr_menudump", "[-user <name>] [-readonly] [-window tree|table] [-type <code>]... <database> <project>", [&] {
            const std::vector<std::string> a = tools::argumentsOf(argc, argv);
            std::string userName;
            bool readOnly = false;
            std::vector<std::string> types;
            giu_MenuWindow window = giu_MenuWindow::PopupDialog;
            std::size_t i = 0;
            for (; i < a.size(); ++i) {
                if (a[i] == "-readonly") {
                    readOnly = true;
                } else if (a[i] == "-window" && i + 1 < a.size()) {
                    if (a[i + 1] == "tree")
                        window = giu_MenuWindow::ProjectTree;
                    else if (a[i + 1] == "table")
                        window = giu_MenuWindow::Table;
                    else
                        throw tools::UsageError{"the window is tree or table"};
                    ++i;
                } else if ((a[i] == "-user" || a[i] == "-type") && i + 1 < a.size()) {
                    const std::string value = tools::plainArgument(a[i + 1], a[i] == "-user" ? "the user" : "the type");
                    if (a[i] == "-user")
                        userName = value;
                    else
                        types.push_back(value);
                    ++i;
                } else {
                    break;
                }
            }
            if (a.size() != i + 2)
                throw tools::UsageError{"the arguments are the options, the database and the project"};
            const vc_String dbName(tools::databaseArgument(a[i]).c_str());
            const vc_String projectName(tools::plainArgument(a[i + 1], "the project name").c_str());

            ow_Database& database = *getDatabaseMgr()->getDatabase();
            database.initDatabaseEnvironment();
            database.openSession();
            // The session ends here on every way out, without a commit.
            tools::SessionEnd sessionEnd{database};
            zel_Project* project = tools::connectedProject(database, dbName, projectName);
            database.setDefaultDatabase(dbName);
            const vc_String systemDb = database.systemDbName();
            const bool network = !systemDb.isEmpty() && database.connectDatabase(systemDb);

            // One login, as the program has: an administrator's evaluation
            // before the user's would leave the user every right the user
            // does not store.
            if (userName.empty())
                ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
            else if (!(network && giu_logInMenuUser(systemDb, vc_String(userName.c_str()))))
                throw PError(PError::BadArgument, "no user " + userName);
            // The rights in the project as the user's project role gives them.
            ow_GlobalContext::instance().setCurrentProject(project, true);
            ow_KernelState::instance().setReadOnly(readOnly);
            // The menus show their keys.
            zel_LangInterface::clear();
            const std::string text =
                giu_dumpProjectMenus(dbName, project, types, network ? systemDb : vc_String(), window);
            std::fputs(text.c_str(), stdout);
            std::fflush(stdout);

            ow_KernelState::instance().setReadOnly(false);
            ow_GlobalContext::instance().setCurrentProject(nullptr, false);
            database.closeSession(false);
        });
}
