// vstats: statistics of a database.
//
//   vstats -database <database> [-transactions]
//
// Prints the database's id, state, objects per class, volumes and file size;
// with -transactions also whether another session is writing to it.

#include "engine/admin.h"
#include "tool_common.h"

int main(int argc, char** argv)
{
    return tools::run("vstats", "-database <database> [-transactions]", [&] {
        const std::vector<std::string> a = tools::argumentsOf(argc, argv);
        if (a.size() < 2 || a.size() > 3 || a[0] != "-database" || (a.size() == 3 && a[2] != "-transactions"))
            throw tools::UsageError{"the arguments are -database, the database and optionally -transactions"};
        const std::string database = tools::databaseArgument(a[1]);
        const odb::DatabaseStatistics s = odb::databaseStatistics(database, a.size() == 3);
        tools::say("database " + s.name);
        tools::say("id " + std::to_string(s.dbid));
        tools::say(std::string("state ") + (s.created ? "created" : "made"));
        tools::say("objects " + std::to_string(s.objects));
        for (const odb::ClassCount& c : s.classes)
            tools::say("class " + c.name + " " + std::to_string(c.objects));
        for (const odb::VolumeInfo& v : s.volumes)
            tools::say("volume " + v.name + " " + std::to_string(v.sizeKb) + "K");
        tools::say("file bytes " + std::to_string(s.fileBytes));
        if (a.size() == 3)
            tools::say(std::string("write transactions ") + (s.writeInProgress ? "1" : "0"));
    });
}
