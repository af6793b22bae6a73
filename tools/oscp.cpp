// oscp: the node of the installation.
//
//   oscp -n
//
// Prints the name of the node that holds the database-id registry (this
// machine: the registry lives in a folder of it).

#include "engine/admin.h"
#include "tool_common.h"

int main(int argc, char** argv)
{
    return tools::run("oscp", "-n", [&] {
        const std::vector<std::string> a = tools::argumentsOf(argc, argv);
        if (a.size() != 1 || a[0] != "-n")
            throw tools::UsageError{"the only argument is -n"};
        tools::say(odb::localHostName());
    });
}
