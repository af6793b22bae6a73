// dropinst: removes every instance of classes from a database.
//
//   dropinst -D <database> -y <class> [<class> ...]
//
// The instances of each named class and of its subclasses go, in one
// transaction. "-y" confirms the run (nothing is asked).

#include "engine/admin.h"
#include "tool_common.h"

int main(int argc, char** argv)
{
    return tools::run("dropinst", "-D <database> -y <class> [<class> ...]", [&] {
        const std::vector<std::string> a = tools::argumentsOf(argc, argv);
        if (a.size() < 4 || a[0] != "-D" || a[2] != "-y")
            throw tools::UsageError{"the arguments are -D, the database, -y and one or more class names"};
        const std::string database = tools::databaseArgument(a[1]);
        std::vector<std::string> classes;
        for (std::size_t i = 3; i < a.size(); ++i)
            classes.push_back(tools::plainArgument(a[i], "class name"));
        const odb::DropResult r = odb::dropInstances(database, classes);
        for (const std::string& c : r.unknown)
            tools::say("class " + c + " has no instances in database " + database);
        tools::say(std::to_string(r.removed) + " instances of " + std::to_string(r.classes.size()) +
                   " classes removed from database " + database);
    });
}
