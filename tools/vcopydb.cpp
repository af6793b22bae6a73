// vcopydb: copies a database's objects into another database.
//
//   vcopydb -nocreate <source> <target>
//
// The target must exist (made and created); "-nocreate" says so.

#include "engine/stream.h"
#include "tool_common.h"

int main(int argc, char** argv)
{
    return tools::run("vcopydb", "-nocreate <source> <target>", [&] {
        const std::vector<std::string> a = tools::argumentsOf(argc, argv);
        if (a.size() != 3 || a[0] != "-nocreate")
            throw tools::UsageError{"the arguments are -nocreate, the source and the target database"};
        const std::string source = tools::databaseArgument(a[1]);
        const std::string target = tools::databaseArgument(a[2]);
        const odb::StreamCount n = odb::copyDatabase(source, target);
        tools::say(std::to_string(n.objects) + " objects of " + std::to_string(n.classes) + " classes copied from " +
                   source + " to " + target);
    });
}
