// sch2db: loads a schema file into a database.
//
//   sch2db -y -f -D <database> <schema file>   defines the classes of a new database
//   sch2db -y -e -D <database> <schema file>   also evolves classes whose layout changed,
//                                              converting their objects
//
// "-y" confirms the run (nothing is asked). The schema file is the one the
// program writes (odb::writeSchemaFile; format in odb_admin.h).

#include "engine/schema_file.h"
#include "tool_common.h"

int main(int argc, char** argv)
{
    return tools::run("sch2db", "-y -e|-f -D <database> <schema file>", [&] {
        const std::vector<std::string> a = tools::argumentsOf(argc, argv);
        if (a.size() != 5 || a[0] != "-y" || (a[1] != "-e" && a[1] != "-f") || a[2] != "-D")
            throw tools::UsageError{"the arguments are -y, -e or -f, -D, the database and the schema file"};
        const bool evolve = a[1] == "-e";
        const std::string database = tools::databaseArgument(a[3]);
        const std::string file = tools::plainArgument(a[4], "schema file");
        const odb::SchemaLoad load = odb::loadSchema(database, odb::readSchemaFile(file), evolve);
        for (const std::string& c : load.defined)
            tools::say("class " + c + " defined");
        for (const std::string& c : load.evolved)
            tools::say("class " + c + " evolved");
        tools::say(std::to_string(load.defined.size()) + " classes defined, " + std::to_string(load.evolved.size()) +
                   " evolved (" + std::to_string(load.converted) + " objects converted), " +
                   std::to_string(load.unchanged.size()) + " unchanged in database " + database);
    });
}
