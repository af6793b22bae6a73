// vsettle: the commits over several databases that a database holds and
// that cannot be settled, and setting one of them aside.
//
//   vsettle -d <database>
//   vsettle -d <database> -setaside <commit> <file>
//
// The first lists them, one a line: the commit, its rows, its deciding
// database, its writer and why it is left. Every commit that writes one of
// their objects is refused until it is settled; a commit whose deciding
// database can never be had (it is no database name, or not where this
// installation keeps it) or whose rows cannot be written never is. The
// second writes such a commit, its rows with their bytes, into a new file
// and drops it from the database: its objects can be written again, and
// its rows are kept for whoever decides what becomes of them.

#include "engine/admin.h"
#include "tool_common.h"

int main(int argc, char** argv)
{
    return tools::run("vsettle", "-d <database> [-setaside <commit> <file>]", [&] {
        const std::vector<std::string> a = tools::argumentsOf(argc, argv);
        if ((a.size() != 2 && a.size() != 5) || a[0] != "-d" || (a.size() == 5 && a[2] != "-setaside"))
            throw tools::UsageError{"the arguments are -d and the database, then optionally -setaside, the commit "
                                    "and the file"};
        const std::string database = tools::databaseArgument(a[1]);
        if (a.size() == 5) {
            const std::string commit = tools::plainArgument(a[3], "commit");
            const std::string file = tools::plainArgument(a[4], "file");
            odb::setAsideCommit(database, commit, file);
            tools::say("commit " + commit + " set aside into " + file);
            return;
        }
        const std::vector<odb::HeldCommit> held = odb::heldCommits(database);
        for (const odb::HeldCommit& h : held)
            tools::say("commit " + odb::oneLineText(h.id) + " rows " + std::to_string(h.rows) + " writer " +
                       std::to_string(h.writer.pid) + "@" + odb::oneLineText(h.writer.host) + " made " +
                       std::to_string(h.made) + ": " + odb::oneLineText(h.why));
        tools::say("commits held " + std::to_string(held.size()));
    });
}
